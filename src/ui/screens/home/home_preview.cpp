/*
 * Plays a short preview of a home card, one at a time. schedule() waits out a delay, then start()
 * finds the client and the item to play, builds the stream address and opens the player. The
 * card's key moves from pending to active on the way, and readiness is reported once the stream
 * has opened. finish() is the common way out: it cancels the running flow, clears the keys and
 * stops the server's encoding. Since start() is a coroutine, it checks after each wait that the
 * object and its request still stand.
 */
#include "ui/screens/home/home_preview.h"

#include "auth/services/log_service.h"
#include <async_support/clock.h>
#include <async_support/flow_guard.h>
#include "data/tracks/language_utils.h"
#include "server_core/media_server_client.h"
#include "ui/screens/home/home_row_entries.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>
#include <exception>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHomePreview, "tarvotv.home.preview")

namespace tarvo {

namespace home {

// A saved position above zero wins. Otherwise a known runtime under 900,000,000 microseconds,
// which is 15 minutes, starts at 0, and anything else starts at 180 seconds. A 10 minute item
// begins at once; a 45 minute one, or one of unknown length, three minutes in.
Micros previewSeekPosition(const AggregatedItem &item)
{
    std::optional<Micros> resume;
    // A position that cannot be read counts as none, so bad metadata does not keep the preview
    // from starting.
    try {
        resume = item.playbackPosition();
    } catch (const std::exception &) {
        resume.reset();
    }
    if (resume && resume->count() > 0)
        return *resume;
    std::optional<Micros> runtime;
    try {
        runtime = item.runtime();
    } catch (const std::exception &) {
        runtime.reset();
    }
    if (runtime && runtime->count() > 0 && runtime->count() < 900'000'000)
        return Micros(0);
    return std::chrono::seconds(180);
}

// Returns the stream's own index from the media info, not its place among the audio streams; none
// when the item has no audio.
std::optional<int> preferredAudioIndex(const AggregatedItem &item, const QString &preferredLanguage)
{
    std::vector<const MediaStream *> audio;
    for (const MediaStream &stream : item.mediaStreams()) {
        if (stream.isAudio())
            audio.push_back(&stream);
    }
    if (audio.empty())
        return std::nullopt;
    std::vector<const MediaStream *> candidates = audio;
    if (!preferredLanguage.trimmed().isEmpty()) {
        const QString normalized = normalizeLanguage(preferredLanguage.trimmed());
        const QString iso3 = toIso3Language(normalized);
        std::vector<const MediaStream *> matching;
        for (const MediaStream *stream : audio) {
            if (languageMatchesPreferred(stream->language.trimmed(), normalized, iso3))
                matching.push_back(stream);
        }
        // When no stream has the preferred language, all audio streams stay in the running.
        if (!matching.empty())
            candidates = matching;
    }
    // A sole candidate wins even if it is a commentary. Otherwise the order is the first default
    // stream that is neither commentary nor audio description, then the first such stream without
    // the default mark, then the first candidate. With a default commentary, a plain stream and a
    // plain default stream, the third is chosen.
    const MediaStream *chosen = nullptr;
    if (candidates.size() == 1)
        chosen = candidates.front();
    const auto plain = [](const MediaStream *s) { return !s->isCommentary && !s->isAudioDescription; };
    for (const MediaStream *stream : candidates) {
        if (!chosen && stream->isDefault && plain(stream))
            chosen = stream;
    }
    for (const MediaStream *stream : candidates) {
        if (!chosen && plain(stream))
            chosen = stream;
    }
    if (!chosen)
        chosen = candidates.front();
    return chosen->index;
}

// Returns an empty string when the item has no id or the base address lacks a scheme or host;
// start() gives up on that.
QString buildPreviewUrl(const AggregatedItem &item, const PreviewStream &stream)
{
    if (item.id().isEmpty())
        return {};
    QUrl url(stream.baseUrl.trimmed());
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return {};
    // Keeps a base path and avoids a double slash: "/media/" and item 42 give
    // "/media/Videos/42/stream".
    QString path = url.path();
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/Videos/") + item.id() + QStringLiteral("/stream"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Static"), QStringLiteral("false"));
    query.addQueryItem(QStringLiteral("PlaySessionId"), stream.playId);
    if (!stream.deviceId.isEmpty())
        query.addQueryItem(QStringLiteral("DeviceId"), stream.deviceId);
    const std::pair<const char *, const char *> fixed[] = {
        {"videoCodec", "h264"},      {"audioCodec", "aac"},   {"maxVideoBitDepth", "8"},
        {"videoBitRate", "4000000"}, {"maxWidth", "1280"},    {"maxHeight", "720"},
        {"audioBitRate", "96000"},   {"audioChannels", "2"},  {"subtitleMethod", "Drop"}};
    for (const auto &[key, value] : fixed)
        query.addQueryItem(QString::fromLatin1(key), QString::fromLatin1(value));
    // Microseconds become ticks of 100 nanoseconds, hence the factor of ten: 180 seconds are
    // 180,000,000 microseconds and 1,800,000,000 ticks. A start at zero leaves the parameter out.
    if (stream.start.count() > 0)
        query.addQueryItem(QStringLiteral("StartTimeTicks"), QString::number(stream.start.count() * 10));
    if (const MediaSourceList &sources = item.mediaSources(); !sources.empty() && !sources.front().id.isEmpty())
        query.addQueryItem(QStringLiteral("MediaSourceId"), sources.front().id);
    if (stream.audioIndex)
        query.addQueryItem(QStringLiteral("AudioStreamIndex"), QString::number(*stream.audioIndex));
    if (stream.accessToken && !stream.accessToken->isEmpty())
        query.addQueryItem(QStringLiteral("ApiKey"), *stream.accessToken);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace home

// The defaults for the clock and the retiring players are needed, because the other methods use
// both timers and the retiring list without a null check.
HomePreview::HomePreview(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
{
    if (!m_c.timers)
        m_c.timers = Clock::system();
    if (!m_c.retiring)
        m_c.retiring = std::make_shared<RetiringPlayers>();
    m_startTimer = m_c.timers->createTimer(TimerAccuracy::precise);
    m_limitTimer = m_c.timers->createTimer(TimerAccuracy::precise);
}

HomePreview::~HomePreview()
{
    // Releasing hands the player to the retiring list instead of destroying it here with the
    // members.
    finish(true);
}

void HomePreview::schedule(const AggregatedItem &item, int rowIndex, double scrollOffset)
{
    // Stored even when the call returns early, because a waiting start reads the latest offset
    // when its timer fires.
    m_scheduledScrollOffset = scrollOffset;
    const QString key = home::previewKeyFor(item, rowIndex);
    // A start still in its delay has no pending key yet, so scheduling the same card again
    // restarts the delay.
    if (key == m_activeKey || key == m_pendingKey)
        return;
    m_startTimer->stop();
    // Ends the other card's preview before the new card is judged, so moving to a card without a
    // preview stops the old one too.
    if (!m_activeKey.isEmpty() || !m_pendingKey.isEmpty())
        finish();
    const bool enabled = m_c.enabled && m_c.enabled();
    if (!enabled || !home::supportsPreview(item) || m_mainPlaybackActive)
        return;
    m_startTimer->start(kStartDelay, false, [this, item, key] {
        if (m_c.mayPlay && !m_c.mayPlay())
            return;
        // Scrolling during the delay does not count: the tolerance in scrolled() is measured from
        // here.
        m_startScrollOffset = m_scheduledScrollOffset;
        // Must be set before start(), whose requestValid() checks compare against it.
        m_pendingKey = key;
        // The returned task is dropped on purpose: a QCoro task begins at once and runs on without
        // its handle. finish() ends it through the ticket and the keys.
        start(item, key);
    });
}

void HomePreview::stopFor(const AggregatedItem &item, int rowIndex)
{
    // Stopped whatever the key, as a start still in its delay has stored none to compare.
    m_startTimer->stop();
    const QString key = home::previewKeyFor(item, rowIndex);
    if (key == m_activeKey || key == m_pendingKey)
        finish();
}

void HomePreview::scrolled(double offset)
{
    m_scheduledScrollOffset = offset;
    if (!m_activeKey.isEmpty() && std::abs(offset - m_startScrollOffset) > kScrollTolerance)
        finish();
}

// The end of the main playback restarts nothing; the next schedule() does.
void HomePreview::setMainPlaybackActive(bool playing)
{
    if (playing == m_mainPlaybackActive)
        return;
    m_mainPlaybackActive = playing;
    if (playing)
        finish(true);
}

// The stream's address is the same with sound on or off, so changing the volume is enough and
// nothing is reopened.
void HomePreview::audioPreferenceChanged()
{
    if (!m_activeKey.isEmpty() && m_player)
        m_player->setVolume(m_c.audioEnabled && m_c.audioEnabled() ? 100 : 0);
}

// Can be called in any state, also when nothing runs. Without release the player is stopped but
// kept for the next preview; with release it is given away and the next start makes a new one.
void HomePreview::finish(bool release)
{
    m_startTimer->stop();
    m_limitTimer->stop();
    // Invalidates the ticket a suspended start() holds, so that it leaves at its next check.
    m_previews.cancel();
    if (m_player) {
        m_player->setVolume(0);
        m_player->stop();
    }
    if (release && m_player) {
        // The card's video item may still hold the picture's render context:
        // the engine goes only once the window's render thread freed it.
        m_player->onFailure(nullptr);
        // Moved out before the signal, so slots already see no player and let go of the old one.
        std::unique_ptr<PreviewPlayer> player = std::move(m_player);
        emit playerChanged();
        m_c.retiring->keep(std::move(player));
    }
    if (!m_activeKey.isEmpty() || m_ready || !m_pendingKey.isEmpty()) {
        setActiveKey({});
        setReady(false);
        m_pendingKey.clear();
    }
    stopEncoding();
    if (m_c.externalAudioActive)
        m_c.externalAudioActive(false);
}

// Takes the client and the play id out of the members before calling, so a second call finds
// nothing and one encoding is not stopped twice.
void HomePreview::stopEncoding()
{
    std::shared_ptr<MediaServerClient> client = std::move(m_encodingClient);
    const QString playId = std::exchange(m_encodingPlayId, QString());
    if (client && !playId.isEmpty() && m_c.stopEncoding)
        m_c.stopEncoding(client, playId);
}

void HomePreview::playerFailed()
{
    // A failure while the stream opens is the open's answer.
    if (!m_ready)
        return;
    if (m_c.log)
        m_c.log(QStringLiteral("Home preview: stopped: the stream failed while it played"));
    // Called from the player's own callback, so the player is stopped but not given away.
    finish();
}

// Accepts either key because start() runs under the pending key first and under the active one
// later. A missing mayPlay means yes.
bool HomePreview::requestValid(const FlowTicket &preview, const QString &key) const
{
    if (!preview)
        return false;
    if (key != m_pendingKey && key != m_activeKey)
        return false;
    return !m_c.mayPlay || m_c.mayPlay();
}

void HomePreview::setActiveKey(const QString &key)
{
    if (key == m_activeKey)
        return;
    m_activeKey = key;
    emit activeKeyChanged();
}

void HomePreview::setReady(bool ready)
{
    if (ready == m_ready)
        return;
    m_ready = ready;
    emit readyChanged();
}

// The item and key come by value: the coroutine outlives the caller, and references could dangle
// after the first wait.
QCoro::Task<void> HomePreview::start(AggregatedItem item, QString key)
{
    // Tells only whether this object still exists. It is tested first after each wait, because
    // requestValid() already reads members.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const bool mayPlay = !m_c.mayPlay || m_c.mayPlay();
    if (m_mainPlaybackActive || (m_c.mainPlaybackActive && m_c.mainPlaybackActive()) || !mayPlay) {
        finish(true);
        co_return;
    }
    const FlowTicket preview = m_previews.start(this);
    m_limitTimer->stop();
    if (m_player)
        m_player->stop();
    // Ends the previous preview's encoding before a new play id takes its place.
    stopEncoding();
    if (m_c.externalAudioActive)
        m_c.externalAudioActive(true);
    const std::shared_ptr<MediaServerClient> client = m_c.clientFor ? m_c.clientFor(item.serverId()) : nullptr;
    if (!client) {
        finish();
        co_return;
    }
    const auto log = m_c.log;
    try {
        std::optional<AggregatedItem> target;
        if (m_c.resolveTarget) {
            // A local copy keeps the function alive during the wait, even if this object and its
            // collaborators go.
            const auto resolve = m_c.resolveTarget;
            target = co_await resolve(client, item);
        } else {
            target = item;
        }
        // Leaves without finish(), since the keys and the player may by now belong to a newer
        // preview.
        if (!alive || !requestValid(preview, key))
            co_return;
        if (!target) {
            finish();
            co_return;
        }
        home::PreviewStream stream;
        stream.baseUrl = client->baseUrl();
        stream.deviceId = client->deviceInfo().deviceId;
        stream.accessToken = client->accessToken();
        stream.start = home::previewSeekPosition(*target);
        stream.playId = QString::number(m_c.timers->now().toMSecsSinceEpoch() * 1000);
        stream.audioIndex
            = home::preferredAudioIndex(*target, m_c.preferredAudioLanguage ? m_c.preferredAudioLanguage() : QString());
        const QString url = home::buildPreviewUrl(*target, stream);
        if (url.isEmpty()) {
            finish();
            co_return;
        }
        // Kept before the waits below, so a finish() during them can already tell the server which
        // encoding to stop.
        m_encodingClient = client;
        m_encodingPlayId = stream.playId;
        const bool audio = !m_c.audioEnabled || m_c.audioEnabled();
        if (log) {
            QString protocol = QStringLiteral("unknown");
            if (const MediaSourceList &sources = target->mediaSources(); !sources.empty() && !sources.front().protocol.isEmpty())
                protocol = sources.front().protocol;
            // The address carries the access token: it is masked before the line leaves.
            log(redactLogText(QStringLiteral("Home preview: item %1, %2 source, start at %3s on libmpv, %4")
                                  .arg(target->id(), protocol)
                                  .arg(std::chrono::duration_cast<std::chrono::seconds>(stream.start).count())
                                  .arg(url)));
        }
        if (m_c.acquireAudio) {
            const auto acquire = m_c.acquireAudio;
            co_await acquire();
            if (!alive || !requestValid(preview, key))
                co_return;
        }
        // The key becomes active before the pending one is cleared, so a slot that calls
        // schedule() for the same card still finds it and starts nothing anew.
        setActiveKey(key);
        m_pendingKey.clear();
        setReady(false);
        // The player from an earlier preview is reused; one is made only at first or after a
        // release.
        if (!m_player && m_c.makePlayer) {
            m_player = m_c.makePlayer();
            if (m_player)
                m_player->onFailure([this] { playerFailed(); });
            emit playerChanged();
        }
        if (!m_player) {
            finish();
            co_return;
        }
        m_player->setVolume(audio ? 100 : 0);
        // Remembered for the comparison after the wait: finish(true) may give the player away
        // while it opens, and the pointer is used only if m_player still holds it.
        PreviewPlayer *player = m_player.get();
        const bool opened = co_await player->open(url, kOpenLimit);
        if (!alive)
            co_return;
        if (!requestValid(preview, key)) {
            if (m_player.get() == player)
                player->stop();
            co_return;
        }
        if (!opened) {
            if (log)
                log(QStringLiteral("Home preview: could not start: the stream did not open"));
            finish();
            co_return;
        }
        if (audio)
            m_player->setVolume(100);
        // A stream shorter than the limit repeats until the timer ends it.
        m_player->setLooping(true);
        // The limit runs from the opened stream, so a slow open does not shorten the preview.
        m_limitTimer->start(kLimit, false, [this, preview, key, log] {
            if (!preview || key != m_activeKey)
                return;
            if (log)
                log(QStringLiteral("Home preview: stopping at the 30 second limit"));
            finish();
        });
        // Comes last, because playerFailed() ignores failures until this is set.
        setReady(true);
    } catch (const std::exception &error) {
        // An error from a preview that was already replaced or stopped is dropped, so it cannot
        // end the current one.
        if (alive && requestValid(preview, key)) {
            if (log)
                log(QStringLiteral("Home preview: could not start: %1").arg(QString::fromUtf8(error.what())));
            finish();
        }
    }
}

} // namespace tarvo
