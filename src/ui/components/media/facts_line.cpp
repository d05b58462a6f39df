/*
 * Builds the ordered list of facts for one item, and can flatten such a list into a single string.
 * A summary that yields at least one piece is used alone; otherwise the parts are read from the
 * item, and a value it lacks adds no part.
 */
#include "ui/components/media/facts_line.h"

#include "data/text/time_labels.h"

#include "data/models/aggregated_item.h"
#include "server_core/json_readers.h"

#include <QStringList>

namespace tarvo {

namespace {
const QString kSeparator = QStringLiteral(" • ");
}

QString runtimeLabel(qint64 micros)
{
    return formatRuntimeShort(std::chrono::microseconds(micros), ZeroMinutes::Show);
}

QList<FactPart> factParts(const AggregatedItem &item, bool showCommunityRating, const QString &summary)
{
    QList<FactPart> parts;
    if (!summary.trimmed().isEmpty()) {
        // "2019 •  • Drama" splits into "2019", an empty piece and "Drama", which leaves two
        // parts.
        for (const QString &piece : summary.split(kSeparator)) {
            const QString text = piece.trimmed();
            if (!text.isEmpty())
                parts.append({FactPart::Text, text});
        }
        // A summary made of separators only passes the blank test above but yields no parts, so
        // the item's own facts are used.
        if (!parts.isEmpty())
            return parts;
    }
    if (const auto year = item.productionYear())
        parts.append({FactPart::Text, QString::number(*year)});
    if (item.rawType() == "Episode") {
        const auto season = item.parentIndexNumber();
        const auto episode = item.indexNumber();
        // The code needs both numbers, as in "S1:E4"; with one missing, neither is shown.
        if (season && episode)
            parts.append({FactPart::Text, QStringLiteral("S%1:E%2").arg(*season).arg(*episode)});
    }
    if (const auto rating = item.officialRating(); rating && !rating->isEmpty())
        parts.append({FactPart::Badge, *rating});
    if (const auto runtime = item.runtime())
        parts.append({FactPart::Text, runtimeLabel(runtime->count())});
    if (const auto resolution = item.videoResolution(); resolution && !resolution->isEmpty())
        parts.append({FactPart::Badge, *resolution});
    if (showCommunityRating) {
        if (const auto community = item.communityRating())
            parts.append({FactPart::Rating, QString::number(*community, 'f', 1)});
    }
    const QStringList genres = item.genres();
    // Up to three genres share one text part, so no separator comes between them.
    if (!genres.isEmpty())
        parts.append({FactPart::Text, genres.mid(0, 3).join(QStringLiteral(", "))});
    return parts;
}

QString describeFactParts(const QList<FactPart> &parts)
{
    QStringList texts;
    for (const FactPart &part : parts)
        texts.append(part.kind == FactPart::Badge ? QLatin1Char('[') + part.text + QLatin1Char(']') : part.text);
    return texts.join(kSeparator);
}

} // namespace tarvo
