#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo {

class Clock;

// Addresses handed to the desktop (trailers, links shown to the user). Only
// web addresses leave the application: http or https with a host. Anything
// else (file:, javascript:, custom schemes, a bare path) is refused with a
// logged reason, since the desktop's handler would open local files or
// start other programs.
namespace external_url {

inline constexpr std::chrono::milliseconds kAnswerLimit{5000};

// Why the address may not be opened; empty when it may.
QString refusalReason(const QString &address);

// Runs on a worker thread; answers whether the desktop took the address.
using Opener = std::function<bool(const QUrl &)>;

// Hands the address to the desktop's default handler (QDesktopServices
// unless `opener` is given). False when refused, when the handler fails, or
// when it has not answered within `limit` on the clock; never throws.
QCoro::Task<bool> open(QString address, std::shared_ptr<Clock> clock, Opener opener = {},
                       std::chrono::milliseconds limit = kAnswerLimit);

// Hands a file of the application's own (a downloaded book) to the desktop's
// default handler for its type, under the same rules of answer. Refused
// unless `path` is absolute and names an existing regular file that is not
// executable, and its suffix is among `suffixes` (lower case).
QCoro::Task<bool> openFile(QString path, QStringList suffixes, std::shared_ptr<Clock> clock, Opener opener = {},
                           std::chrono::milliseconds limit = kAnswerLimit);

} // namespace external_url
} // namespace tarvo
