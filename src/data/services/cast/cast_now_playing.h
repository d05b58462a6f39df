#pragma once

// What the cast controls read of the item a target plays, and the track
// choice they send to a remote session.

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class AggregatedItem;
class MediaServerClient;

// One row of the cast controls' audio or subtitle list.
struct CastTrackRow {
    int index = 0;    // the stream's "Index", else its place among the rows
    QString title;    // "DisplayTitle", else "Title", else "Language", else "<Type> <n>"
    QString subtitle; // the language (beside a display title), the codec and the channels
    bool operator==(const CastTrackRow &) const = default;
};
QList<CastTrackRow> castTrackRows(const AggregatedItem &item, bool audio);

// The item's "RunTimeTicks" as a number or numeric text, never below 0; 0
// when it has none.
double castRunTimeTicks(const AggregatedItem &item);

// Plays the item again on the remote session from the position, with the
// audio or subtitle stream chosen.
QCoro::Task<void> sendCastTrackChoice(std::shared_ptr<MediaServerClient> client, QString session, QString itemId,
                                      qint64 ticks, std::optional<int> audio, std::optional<int> subtitle);

} // namespace tarvo
