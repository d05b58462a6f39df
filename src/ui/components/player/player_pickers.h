#pragma once

#include "data/models/item_records.h"
#include "data/tracks/remote_subtitles.h"
#include "ui/components/dialogs/track_option.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace tarvo {

class AppLocalizations;

// The audio or subtitle picker of the player: the rows, the streams in the
// order they are shown, and the row marked as current.
struct StreamPicker {
    bool audio = true;
    // Subtitles: the embedded and internal streams first, then the external
    // ones, each group in the server's order.
    MediaStreamList shown;
    bool offersDownload = false;
    QList<TrackOption> rows;
    std::optional<int> preselected;
};

// What a chosen row of a stream picker asks for.
struct StreamPickerChoice {
    enum class Kind { nothing, audio, subtitle, subtitlesOff, download };
    Kind kind = Kind::nothing;
    int serverIndex = -1;
    bool operator==(const StreamPickerChoice &) const = default;
};

namespace pickers {

// mediaStreams: the streams of the current stream, else of the item (only
// those of the picker's "Type" are used). currentIndex: the
// chosen audio index, or the subtitle index with -1 for off; the first
// default stream when none.
StreamPicker streamPicker(bool audio, const MediaStreamList &mediaStreams, std::optional<int> currentIndex, bool offerDownload,
                          const AppLocalizations &l10n);
// A row outside the list (a stale choice) asks for nothing.
StreamPickerChoice choiceFor(const StreamPicker &picker, int row);

// "None" for 0, else "+100 ms", "-250 ms".
QString formatDelay(double seconds, const AppLocalizations &l10n);
// One step of the delay adjuster: the sum rounded to tenths (halves away from
// zero) and kept within the bounds given.
double steppedDelay(double current, double step, std::optional<double> minDelay, std::optional<double> maxDelay);

// A remote subtitle search result: "Name", else "Author", else a fixed label;
// the details on at most two lines and the result's flags as badges.
TrackOption remoteSubtitleRow(const RemoteSubtitleResult &result, const AppLocalizations &l10n);

// The bitrate picker: automatic, then 40, 20, 12, 8, 4 and 2 Mbps.
const QList<std::optional<double>> &bitrateChoices();
QList<TrackOption> bitrateRows(const AppLocalizations &l10n);
// The row of the cap in force (automatic without one); none for another cap.
std::optional<int> bitratePreselected(std::optional<double> capMbps);

// The chapter picker's rows over an item's chapters, and where a chapter
// starts (0 when it does not say).
QList<TrackOption> chapterRows(const ItemChapterList &chapters, const AppLocalizations &l10n);
qint64 chapterStartMs(const ItemChapterList &chapters, int row);

} // namespace pickers
} // namespace tarvo
