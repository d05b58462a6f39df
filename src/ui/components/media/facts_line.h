#pragma once

// The one-line facts of an item (year, episode code, age rating, runtime,
// resolution, community rating, genres), or a ready-made summary's parts.

#include <QList>
#include <QString>

namespace tarvo {

class AggregatedItem;

struct FactPart {
    enum Kind { Text, Badge, Rating };
    Kind kind = Text;
    QString text;
    bool operator==(const FactPart &other) const = default;
};

// `summary`, when it holds a non-blank piece, replaces the item's facts: its
// pieces between " • " separators, trimmed, blank ones dropped.
QList<FactPart> factParts(const AggregatedItem &item, bool showCommunityRating, const QString &summary = {});
// "2h 5m", "59m", "1h 0m".
QString runtimeLabel(qint64 micros);
// The parts' texts joined by " • ", badges in brackets ("2019 • [PG-13]").
QString describeFactParts(const QList<FactPart> &parts);

} // namespace tarvo
