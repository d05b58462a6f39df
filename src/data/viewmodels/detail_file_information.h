#pragma once

// The facts of the media file a detail page would play, as its details
// section shows them: the file name, size and format, the date it was
// added, the video stream in one line, and the audio and subtitle tracks
// (the first two until the list is expanded) with the track playback would
// pick marked. Pure over the item and its chosen version.

#include "data/models/aggregated_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

class AppLocalizations;

struct DetailTrackLine {
    int index = -1; // the server's stream index
    QString text;   // "English 5.1 (ENG) [Default]"
    bool highlighted = false;
    bool operator==(const DetailTrackLine &) const = default;
};

struct DetailFileInformation {
    QString fileName;
    QString sizeLine; // "Size: 0.98 GB  •  Format: MKV"
    QString dateLine; // "Date Added: …"; empty without a date
    QString videoLine; // empty without a video stream
    QList<DetailTrackLine> audio;     // the shown lines
    int audioCount = 0;               // every audio track
    QString audioToggle;              // "Show All (3) Audio Tracks" / "Show Less"; empty for two or fewer
    QList<DetailTrackLine> subtitles;
    int subtitleCount = 0;
    QString subtitleToggle;
    bool operator==(const DetailFileInformation &) const = default;
};

// The last piece of a path split at "/" and then at "\".
QString detailFileName(const QString &path);
// "Unknown Size" below 1 byte; above 999 MiB in GB with two decimals, else whole MB.
QString detailFileSize(std::optional<std::int64_t> bytes, const AppLocalizations &l10n);
// "23.976 fps"; none for no rate.
std::optional<QString> detailFrameRate(std::optional<double> rate);

DetailFileInformation detailFileInformation(const AggregatedItem &item, const MediaSource &source,
                                            std::optional<int> highlightedAudio, std::optional<int> highlightedSubtitle,
                                            bool showAllAudio, bool showAllSubtitles, const AppLocalizations &l10n);

} // namespace tarvo
