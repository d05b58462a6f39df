#pragma once

// The kinds of card a detail row lays out (DetailCardRow, `DetailCardKind.Cast`
// in QML): each has its card size, gap and row height; every kind not named
// here draws media cards.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

namespace DetailCardKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(DetailCardKind)
enum class Kind { Media, Cast, Chapters, Extras, Seasons, SeasonEpisodes, Similar, Collection };
Q_ENUM_NS(Kind)

// The card kind of a section's or a tab body's kind name ("cast",
// "seasonEpisodes", ...); Media for any other.
Kind fromName(QStringView name);
} // namespace DetailCardKinds
using DetailCardKind = DetailCardKinds::Kind;

} // namespace tarvo
