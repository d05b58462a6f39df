#pragma once

// The request service's media status, by the numbers its answers carry
// (`SeerrMediaStatus.Available` in QML).
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

namespace SeerrMediaStatus {
Q_NAMESPACE
QML_NAMED_ELEMENT(SeerrMediaStatus)
enum Status { Unknown = 1, Pending = 2, Processing = 3, PartiallyAvailable = 4, Available = 5,
              Blocklisted = 6, Deleted = 7 };
Q_ENUM_NS(Status)
} // namespace SeerrMediaStatus

} // namespace tarvo
