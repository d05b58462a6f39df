#pragma once

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace tarvo {

class Clock;

class AppLocalizations;
class ItemsApi;
class MediaServerClient;
class UserPreferences;

// The language to search remote subtitles in: the preferred subtitle language
// unless it is empty, "auto" or "none"; else the first stream language (subtitle
// streams first); else "eng".
QString remoteSubtitleLanguage(const QString &preferredSubtitleLanguage, const std::vector<Json> &subtitleStreams,
                               const std::vector<Json> &audioStreams);
// The same with the setting "pref_subtitle_language".
QString remoteSubtitleLanguage(const UserPreferences &preferences, const std::vector<Json> &subtitleStreams,
                               const std::vector<Json> &audioStreams);
// The same over stream records.
QString remoteSubtitleLanguage(const UserPreferences &preferences, const MediaStreamList &subtitleStreams,
                               const MediaStreamList &audioStreams);

// Labels of one search result.
QStringList remoteSubtitleFlags(const Json &result, const AppLocalizations &l10n);
QString remoteSubtitleDetails(const Json &result, const AppLocalizations &l10n);
// One result of a remote subtitle search and the texts its row shows.
struct RemoteSubtitleResult {
    QString id;     // "Id" in text form; empty when absent
    QString name;   // "Name", else "Author"; empty when neither
    QString details;
    QStringList flags;
    bool operator==(const RemoteSubtitleResult &) const = default;
};
// The object entries of a search answer (a list); raises ItemDataError where
// a result's numbers are of another JSON type.
std::vector<RemoteSubtitleResult> remoteSubtitleResults(const Json &answer, const AppLocalizations &l10n);
// Searches the item's remote subtitles in the language; raises what the
// request raises. The items interface must outlive the task.
QCoro::Task<std::vector<RemoteSubtitleResult>> searchRemoteSubtitles(ItemsApi &api, QString itemId, QString language,
                                                                     AppLocalizations l10n);
// The same search on the client's server; the client must outlive the task.
QCoro::Task<std::vector<RemoteSubtitleResult>> searchRemoteSubtitles(MediaServerClient &client, QString itemId,
                                                                     QString language, AppLocalizations l10n);
// Asks the client's server to download the remote subtitle to the item; raises
// what the request raises. The client must outlive the task.
QCoro::Task<void> downloadRemoteSubtitle(MediaServerClient &client, QString itemId, QString subtitleId);

// "25" for 25 fps, "29.97", "23.976".
QString remoteSubtitleFrameRateText(double frameRate);

// One sentence for a failed search or download; action is the catalogue's
// search or download word.
QString remoteSubtitleErrorMessage(std::exception_ptr failure, const AppLocalizations &l10n, const QString &action);

// "Atmos", "DTS:X", "DTS-HD MA", ... or the codec in upper case; absent without a codec.
std::optional<QString> audioLabelFromProfileCodec(const std::optional<QString> &profile, const std::optional<QString> &codec);

// The waits between the 13 probes: 300 ms rising to 4 s, 19.3 s in all.
const std::vector<std::chrono::milliseconds> &subtitlePollDelays();

using SubtitleProbe = std::function<QCoro::Task<std::optional<MediaStream>>()>;
using StillWanted = std::function<bool()>;

// Runs the probe until it gives a result, at most once more than there are
// delays. stillWanted is asked before and after every run; false ends the poll
// with nothing. A failing probe counts as no result yet. The pauses run on the
// clock (none: the event loop's timers).
QCoro::Task<std::optional<MediaStream>> pollForSubtitleAppearance(SubtitleProbe probe, StillWanted stillWanted,
                                                            std::vector<std::chrono::milliseconds> delays = subtitlePollDelays(),
                                                            std::shared_ptr<Clock> clock = {});

using StreamsOf = std::function<MediaStreamList(const AggregatedItem &)>;

// Polls the item until a subtitle stream whose "Index" is not among the known
// ones is listed; that stream, or nothing. streamsOf picks the streams of the
// refetched item (its "MediaStreams" when not given). The items interface must
// outlive the task.
QCoro::Task<std::optional<MediaStream>> awaitNewSubtitleStream(ItemsApi &api, QSet<int> knownSubtitleIndexes,
                                                               AggregatedItem item, StillWanted stillWanted,
                                                               StreamsOf streamsOf = {},
                                                               std::vector<std::chrono::milliseconds> delays = subtitlePollDelays(),
                                                               std::shared_ptr<Clock> clock = {});
QCoro::Task<std::optional<MediaStream>> awaitNewSubtitleStream(MediaServerClient &client, QSet<int> knownSubtitleIndexes,
                                                               AggregatedItem item, StillWanted stillWanted,
                                                               StreamsOf streamsOf = {},
                                                               std::vector<std::chrono::milliseconds> delays = subtitlePollDelays(),
                                                               std::shared_ptr<Clock> clock = {});

// The first subtitle stream of a refetched item that is not among the known ones.
std::optional<MediaStream> findNewSubtitleStream(const MediaStreamList &streams, const QSet<int> &knownSubtitleIndexes);

} // namespace tarvo
