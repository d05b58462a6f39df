#pragma once

// The channel player's pickers and its stream information, from the
// resolved stream's media streams and the engine's caption tracks: the entries of each picker, which one is current,
// what a choice means, and the rows of the information panel.

#include "playback/backend/mpv_player_backend.h"
#include "ui/components/dialogs/track_option.h"
#include "ui/components/player/stream_info.h"

#include "data/livetv/live_media_streams.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tarvo {

class AppLocalizations;

namespace livetvtracks {

using Streams = QList<LiveMediaStream>;

// The streams whose "Type" is the type.
Streams streamsOfType(const Streams &streams, const char *type);
// "DisplayTitle", else "Title", else "Language", else the fallback.
QString streamLabel(const LiveMediaStream &stream, const QString &fallback);

struct Picker {
    QList<TrackOption> entries;
    std::optional<int> selected;
};

// The audio streams; the current one is the manager's, else the default, else the first.
Picker audioPicker(const Streams &streams, std::optional<int> currentIndex, const AppLocalizations &l10n);
// Off, the server's subtitle streams, then the engine's caption tracks.
Picker subtitlePicker(const Streams &streams, const QList<EmbeddedCaptionTrack> &captions,
                      std::optional<int> subtitleIndex, std::optional<int> captionNumber, const AppLocalizations &l10n);
// What the subtitle entry at `choice` turns on.
struct SubtitlesOff {};
struct ServerSubtitle {
    LiveMediaStream stream;
};
struct CaptionTrack {
    int number = 0;
};
using SubtitleChoice = std::variant<SubtitlesOff, ServerSubtitle, CaptionTrack>;
SubtitleChoice subtitleChoice(int choice, const Streams &streams, const QList<EmbeddedCaptionTrack> &captions);

QString formatChannels(std::optional<int> channels, const AppLocalizations &l10n);
QString formatAudioCodec(const LiveMediaStream &stream, const AppLocalizations &l10n);
QString formatBitrate(std::optional<double> bitsPerSecond, const AppLocalizations &l10n);
QString formatVideoCodec(const LiveMediaStream &stream, const AppLocalizations &l10n);
QString hdrType(const LiveMediaStream &stream);

// The stream of a type with the index, else its default, else its first.
std::optional<LiveMediaStream> pickStream(const Streams &streams, const char *type, std::optional<int> index);

struct InfoInputs {
    QString channelNumber;
    QString channelName;
    QString programName;
    std::optional<StreamResolutionResult> resolution;
    std::optional<int> audioIndex;
    std::optional<int> subtitleIndex;
    QString playerName;
    bool playing = false;
    bool buffering = false;
    qint64 positionMs = 0;
    qint64 durationMs = 0;
};
QList<StreamInfoSection> streamInfoSections(const InfoInputs &in, const AppLocalizations &l10n);

} // namespace livetvtracks

} // namespace tarvo
