#pragma once

// What a press on a detail page asks of playback: how to start (the primary
// press, resume at the saved position, from the beginning, or shuffled) and
// the page's own choices for the pressed item.

#include "data/models/aggregated_item.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tarvo {

class ItemDetailViewModel;

namespace DetailPlayModes {
Q_NAMESPACE
enum class Mode {
    Play,    // the primary press: resume or not as the item's watch state says
    Resume,  // at the saved position (for containers: at the child in progress)
    Restart, // from the beginning
    Shuffle  // the items behind the page's item in random order
};
Q_ENUM_NS(Mode)
} // namespace DetailPlayModes
using DetailPlayMode = DetailPlayModes::Mode;

struct DetailPlayRequest {
    DetailPlayMode mode = DetailPlayMode::Play;
    // A fixed start position (a chapter): the item alone, from there.
    std::optional<qint64> startMs;
    // The item by itself from its beginning, without pre-rolls (a trailer).
    bool alone = false;
    // The file version chosen on the page.
    std::optional<QString> mediaSourceId;
    // The page's explicit track choices (server stream indexes; -1 turns
    // subtitles off).
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    // Ask the server for a transcode, optionally capped (Mbps).
    bool forceTranscode = false;
    std::optional<int> maxBitrateMbps;
    // The page's loaded lists at the press, which shape the queue.
    QList<AggregatedItem> episodes; // of the shown season
    std::optional<AggregatedItem> nextUp;
    QList<AggregatedItem> tracks;   // of an album or playlist
    // The children of a collection the page had loaded (its label judged them).
    QList<AggregatedItem> children;
    // A press on a track of the page's list: the list from that track,
    // which starts at its saved position when asked (an audiobook's part)
    // and otherwise from its beginning.
    std::optional<int> startIndex;
    bool resumeStartTrack = false;
    std::optional<QString> effectiveSeasonId;
    // A track of a library row: its album's tracks from that track.
    bool withinAlbum = false;
    // A shuffle's queue prepared before the player opened.
    QList<AggregatedItem> prepared;
    // The page's view model, brought up to date once the player closed.
    QPointer<ItemDetailViewModel> viewModel;
};

} // namespace tarvo
