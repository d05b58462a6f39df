#pragma once

// The channel player's pickers and its stream information, from the
// resolved stream's media streams (raw maps with the server's keys) and the
// engine's caption tracks: the entries of each picker, which one is current,
// what a choice means, and the rows of the information panel.

#include "playback/backend/mpv_player_backend.h"
#include "ui/components/dialogs/track_option.h"
#include "ui/screens/playback/stream_info.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tarvo {

class AppLocalizations;

namespace livetvtracks {

// The streams whose "Type" is the type.
nlohmann::json streamsOfType(const nlohmann::json &streams, const char *type);
// "DisplayTitle", else "Title", else "Language", else the fallback.
QString streamLabel(const nlohmann::json &stream, const QString &fallback);
std::optional<int> streamIndex(const nlohmann::json &stream);

struct Picker {
    QList<TrackOption> entries;
    std::optional<int> selected;
};

// The audio streams; the current one is the manager's, else the default, else the first.
Picker audioPicker(const nlohmann::json &streams, std::optional<int> currentIndex, const AppLocalizations &l10n);
// Off, the server's subtitle streams, then the engine's caption tracks.
Picker subtitlePicker(const nlohmann::json &streams, const QList<EmbeddedCaptionTrack> &captions,
                      std::optional<int> subtitleIndex, std::optional<int> captionNumber, const AppLocalizations &l10n);
// What the subtitle entry at `choice` turns on.
struct SubtitlesOff {};
struct ServerSubtitle {
    nlohmann::json stream;
};
struct CaptionTrack {
    int number = 0;
};
using SubtitleChoice = std::variant<SubtitlesOff, ServerSubtitle, CaptionTrack>;
SubtitleChoice subtitleChoice(int choice, const nlohmann::json &streams, const QList<EmbeddedCaptionTrack> &captions);

// Automatic, 40, 20, 12, 8, 4 and 2 Mbps.
QList<std::optional<double>> bitrateValues();
Picker bitratePicker(std::optional<double> currentCap, const AppLocalizations &l10n);

QString formatChannels(const nlohmann::json &channels, const AppLocalizations &l10n);
QString formatAudioCodec(const nlohmann::json &stream, const AppLocalizations &l10n);
QString formatBitrate(const nlohmann::json &bitsPerSecond, const AppLocalizations &l10n);
QString formatVideoCodec(const nlohmann::json &stream, const AppLocalizations &l10n);
QString hdrType(const nlohmann::json &stream);

// The stream of a type with the index, else its default, else its first.
std::optional<nlohmann::json> pickStream(const nlohmann::json &streams, const char *type, std::optional<int> index);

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
