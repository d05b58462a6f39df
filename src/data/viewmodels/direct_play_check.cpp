/*
 * Finds out whether the server would play a file directly and keeps the answer for one key.
 * detailHighlightedTracks() works out the tracks, and detailDirectPlayVerdict() sends them with
 * the device profile and turns the reply into a verdict with reasons. DirectPlayCheck runs such a
 * request through its Fetch callback: show() notes the wanted key and starts run() if needed, and
 * run() compares its own key with the wanted one when the reply arrives. A failure blocks further
 * requests for the same key until retry() clears it and show() is called again.
 */
#include "data/viewmodels/direct_play_check.h"

#include "data/tracks/detail_playback_info.h"
#include "data/tracks/track_highlight.h"
#include "data/viewmodels/detail_technical.h"
#include "l10n/app_localizations.h"

#include <async_support/detached_task.h>
#include <server_core/media_server_client.h>
#include <server_core/models/playback_info.h>

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcDirectPlayCheck, "tarvotv.detail.directplay")

namespace tarvo {

namespace {

// The streams of the item's chosen version (its own list when the version
// lists none).
MediaStreamList streamsOfVersion(const AggregatedItem &item, const std::optional<QString> &mediaSourceId)
{
    const Json &raw = item.rawData();
    const Json *chosen = nullptr;
    if (const Json *sources = jsonread::find(raw, "MediaSources"); sources && sources->is_array()) {
        for (const Json &source : *sources) {
            if (!source.is_object())
                continue;
            // The first usable entry is the default; a later entry with the chosen id replaces it.
            if (!chosen)
                chosen = &source;
            // The test for a chosen id is needed because two empty optionals compare equal:
            // without it, an entry whose id reads as none would count as a match.
            if (mediaSourceId && jsonread::idText(jsonread::find(source, "Id")) == mediaSourceId) {
                chosen = &source;
                break;
            }
        }
    }
    const Json *streams = chosen ? jsonread::find(*chosen, "MediaStreams") : nullptr;
    if (!streams || !streams->is_array() || streams->empty())
        streams = jsonread::find(raw, "MediaStreams");
    return mediaStreamsOf(streams);
}

// The streams of the type as the server names it ("Audio", "Subtitle").
MediaStreamList namedType(const MediaStreamList &streams, QLatin1String type)
{
    MediaStreamList out;
    for (const MediaStream &stream : streams) {
        if (stream.type == type)
            out.push_back(stream);
    }
    return out;
}

} // namespace

DetailTrackChoice detailHighlightedTracks(const AggregatedItem &item, const std::optional<QString> &mediaSourceId,
                                          std::optional<int> playingAudio, std::optional<int> playingSubtitle,
                                          std::optional<int> pickedAudio, std::optional<int> pickedSubtitle,
                                          const TrackHighlightContext &context)
{
    const MediaStreamList streams = streamsOfVersion(item, mediaSourceId);
    const MediaStreamList audio = namedType(streams, QLatin1String("Audio"));
    const MediaStreamList subtitles = namedType(streams, QLatin1String("Subtitle"));
    const std::optional<QString> series = item.seriesId();
    DetailTrackChoice choice;
    // Audio has to be settled first, because the subtitle choice takes the resulting audio index
    // as input.
    choice.audio = highlightedAudioIndex(playingAudio, audio, pickedAudio, series, context);
    choice.subtitle = highlightedSubtitleIndex(choice.audio, playingSubtitle, audio, pickedSubtitle, series, subtitles, context);
    return choice;
}

QCoro::Task<DirectPlayVerdict> detailDirectPlayVerdict(std::shared_ptr<MediaServerClient> client,
                                                       const DeviceProfileSource &profiles,
                                                       DirectPlayFailureResolver resolver,
                                                       DirectPlayReasonPreferences preferences, AggregatedItem item,
                                                       DirectPlayKey key, DetailTrackChoice tracks)
{
    // This overload is not a coroutine. It reads the profile at once and passes it on by value, so
    // the reference to `profiles` is not held while the request is pending.
    return detailDirectPlayVerdict(std::move(client), profiles.currentDeviceProfile().value_or(Json::object()),
                                   std::move(resolver), std::move(preferences), std::move(item), std::move(key),
                                   tracks);
}

QCoro::Task<DirectPlayVerdict> detailDirectPlayVerdict(std::shared_ptr<MediaServerClient> client, Json deviceProfile,
                                                       DirectPlayFailureResolver resolver,
                                                       DirectPlayReasonPreferences preferences, AggregatedItem item,
                                                       DirectPlayKey key, DetailTrackChoice tracks)
{
    if (!client)
        throw std::runtime_error("no signed-in client for the item's server");
    // Presence decides, not the value: a picked index of 0, or a subtitle index of -1 for none,
    // still beats the suggested track.
    const std::optional<int> audio = key.audioStreamIndex ? key.audioStreamIndex : tracks.audio;
    const std::optional<int> subtitle = key.subtitleStreamIndex ? key.subtitleStreamIndex : tracks.subtitle;
    // Points into `item`, which this coroutine holds by value, so it stays valid across the await
    // below.
    const MediaSource *own = selectedMediaSourceForItem(item, key.mediaSourceId);
    const std::optional<QString> sourceId = own && !own->id.isEmpty() ? std::optional(own->id) : std::nullopt;
    const PlaybackInfoResult answer =
        co_await fetchDetailPlaybackInfo(*client, deviceProfile, audio, item.id(), sourceId, subtitle);
    DirectPlayVerdict verdict;
    // The default verdict has both flags false; hasSource tells this case apart from a source that
    // cannot play directly.
    if (answer.mediaSources.empty())
        co_return verdict;
    // The first source of the reply is judged when no version was chosen or the chosen one is not
    // in the reply.
    const PlaybackMediaSource *source = &answer.mediaSources.front();
    if (key.mediaSourceId) {
        for (const PlaybackMediaSource &candidate : answer.mediaSources) {
            if (candidate.id == *key.mediaSourceId) {
                source = &candidate;
                break;
            }
        }
    }
    verdict.hasSource = true;
    verdict.directPlay = source->supportsDirectPlay;
    if (verdict.directPlay)
        co_return verdict;
    DirectPlaySourceSummary summary;
    // What the server just answered comes first; the item's own data fills the gaps in streams,
    // container and bitrate.
    summary.streams = source->mediaStreams.empty() ? streamsOfVersion(item, key.mediaSourceId) : source->mediaStreams;
    if (source->container)
        summary.container = source->container;
    else if (own && !own->container.isEmpty())
        summary.container = own->container;
    if (source->bitrate)
        summary.bitrate = *source->bitrate;
    else if (own && own->bitrate)
        summary.bitrate = *own->bitrate;
    const std::optional<std::int64_t> cap = jsonread::toInt(jsonread::find(deviceProfile, "MaxStreamingBitrate"));
    verdict.reasons = buildDirectPlayReasonItems(deviceProfile, currentAppLocalizations(), cap, summary, preferences, audio,
                                                 subtitle, source->transcodingReasons, resolver);
    co_return verdict;
}

DirectPlayCheck::DirectPlayCheck(Fetch fetch, std::function<void()> changed)
    : m_fetch(std::move(fetch))
    , m_changed(std::move(changed))
{
}

// A run() still waiting for its reply then finds its ticket invalid and returns without touching
// the destroyed members.
DirectPlayCheck::~DirectPlayCheck() { m_lifetime.close(); }

DirectPlayCheck::State DirectPlayCheck::state() const
{
    // The order matters: a running request outranks the other flags, and idle is what remains when
    // nothing was asked or retry() cleared a failure.
    if (m_loading)
        return State::checking;
    if (m_failed)
        return State::failed;
    return m_verdict ? State::answered : State::idle;
}

void DirectPlayCheck::show(const DirectPlayKey &key)
{
    // Noted even while a request runs, because run() reads it at the end to see whether the page
    // has moved on.
    m_wanted = key;
    if (m_loading || !m_fetch)
        return;
    // A kept answer or failure for the same key starts nothing. Another key is asked at once, even
    // after a failure.
    if ((!m_verdict && !m_failed) || m_asked != key)
        runDetached(run(key), lcDirectPlayCheck, "checking direct play");
}

void DirectPlayCheck::retry()
{
    // Sends no request itself. It returns the state to idle and reports the change; the next
    // show() then finds neither verdict nor failure and asks.
    if (!m_failed)
        return;
    m_failed = false;
    m_failure = nullptr;
    if (m_changed)
        m_changed();
}

QCoro::Task<void> DirectPlayCheck::run(DirectPlayKey key)
{
    const FlowTicket ticket = m_lifetime.join();
    // A local copy, because the check and its m_fetch may be destroyed while the call is awaited.
    const Fetch fetch = m_fetch;
    // Set before m_changed() runs, so a listener that calls show() from there does not start a
    // second request.
    m_loading = true;
    m_failed = false;
    m_failure = nullptr;
    m_verdict.reset();
    m_asked = key;
    ++m_requests;
    if (m_changed)
        m_changed();
    std::optional<DirectPlayVerdict> answer;
    std::exception_ptr failure;
    try {
        answer = co_await fetch(key);
    } catch (const std::exception &error) {
        qCInfo(lcDirectPlayCheck) << "playback information failed:" << error.what();
        failure = std::current_exception();
    } catch (...) {
        qCInfo(lcDirectPlayCheck) << "playback information failed";
        failure = std::current_exception();
    }
    // Up to here only locals were touched after the await. Members may be used only once the
    // ticket has proved that the check still exists.
    if (!ticket)
        co_return;
    m_loading = false;
    if (m_wanted && *m_wanted != key) {
        // The page left this key meanwhile: its answer (or failure) is
        // dropped and the key shown now is asked.
        m_verdict.reset();
        m_failed = false;
        m_asked.reset();
        // If A was asked and B shown meanwhile, A's reply ends here and B is asked. No change is
        // reported for A; the new run() reports its own start.
        runDetached(run(*m_wanted), lcDirectPlayCheck, "checking direct play");
        co_return;
    }
    m_failed = !answer;
    m_failure = answer ? nullptr : failure;
    m_verdict = answer;
    if (m_changed)
        m_changed();
}

} // namespace tarvo
