#include "ui/screens/home/mediabar/media_bar_trailer.h"

#include "playback/services/sponsor_block_service.h"
#include "playback_core/playback_arbiter.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/screens/home/mediabar/trailer_preview_player.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <async_support/time_limit.h>
#include <server_core/errors.h>
#include <signal_wait/await_signal_once.h>

#include <QLoggingCategory>

#include <stdexcept>

namespace tarvo {

Q_LOGGING_CATEGORY(lcTrailerPreview, "tarvotv.mediabar.preview")

namespace {

using P = PreferenceDeclarations;

// Resumes once the player runs; the caller puts the time limit on it.
QCoro::Task<void> untilRunning(QPointer<TrailerPreviewPlayer> player, std::shared_ptr<Clock> clock)
{
    while (player && !player->running())
        co_await awaitSignalOnce(player.data(), &TrailerPreviewPlayer::runningChanged, clock.get(), std::chrono::minutes(10));
}

} // namespace

// The preview's place at the audio arbiter; it outlives the preview only
// as long as the arbiter holds it, and then does nothing.
class MediaBarTrailer::AudioOwner : public AudioOwnable {
public:
    explicit AudioOwner(MediaBarTrailer *trailer) : m_trailer(trailer) {}
    AudioProducer audioProducerId() const override { return AudioProducer::mediaBarTrailer; }
    QCoro::Task<void> onAudioRevoked(RevokeReason) override
    {
        if (m_trailer)
            m_trailer->revoked();
        co_return;
    }

private:
    QPointer<MediaBarTrailer> m_trailer;
};

MediaBarTrailer::MediaBarTrailer(MediaBarTrailerCollaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators))
{
    if (!m_c.preferences)
        throw std::invalid_argument("MediaBarTrailer needs the preferences");
    if (!m_c.sources)
        throw std::invalid_argument("MediaBarTrailer needs the trailer sources");
    if (!m_c.makePlayer)
        throw std::invalid_argument("MediaBarTrailer needs a way to make its player");
    if (!m_c.clock)
        m_c.clock = Clock::system();
    if (!m_c.retiring)
        m_c.retiring = std::make_shared<RetiringPlayers>();
    m_hardwareDecoding = m_c.preferences->get(P::hardwareDecoding);
    m_audioOwner = std::make_shared<AudioOwner>(this);
    if (m_c.arbiter)
        m_c.arbiter->registerOwner(m_audioOwner);
    if (m_c.mainPlayer) {
        m_mainActive = m_c.mainPlayer->isPlaying();
        connect(m_c.mainPlayer.data(), &PlayerState::playingChanged, this, &MediaBarTrailer::onMainPlaying);
    }
    m_prefsWatch = m_c.preferences->watch(this, [this] { onPreferencesChanged(); }, P::hardwareDecoding,
                                          P::mediaBarTrailerAudio, P::mediaBarTrailerPreview);
}

MediaBarTrailer::~MediaBarTrailer()
{
    m_lifetime.close();
    m_prepareTimer.reset();
    m_revealTimer.reset();
    m_mainIdleTimer.reset();
    m_idleTimer.reset();
    if (m_c.arbiter)
        m_c.arbiter->unregisterOwner(m_audioOwner);
    clearSegments();
    if (m_player) {
        m_player->disconnect(this);
        m_player->stop();
        m_c.retiring->keep(std::move(m_player));
    }
}

// ---- conditions ----------------------------------------------------------------------------------

bool MediaBarTrailer::previewEnabled() const { return m_c.preferences->derived().resolveMediaBarTrailerPreview(); }

bool MediaBarTrailer::shouldBeActive() const { return m_hostActive && !m_mainActive; }

void MediaBarTrailer::setHostActive(bool active)
{
    if (active == m_hostActive)
        return;
    m_hostActive = active;
    if (!active)
        cancel();
}

void MediaBarTrailer::setStyleAllowsPreview(bool allowed)
{
    if (allowed == m_styleAllows)
        return;
    m_styleAllows = allowed;
    if (!allowed)
        cancel();
}

void MediaBarTrailer::setScreensaverVisible(bool visible)
{
    if (visible == m_screensaverVisible)
        return;
    m_screensaverVisible = visible;
    if (visible)
        cancel();
}

void MediaBarTrailer::onPreferencesChanged()
{
    const bool hardware = m_c.preferences->get(P::hardwareDecoding);
    if (hardware != m_hardwareDecoding) {
        m_hardwareDecoding = hardware;
        releasePlayer();
        return;
    }
    if (!previewEnabled()) {
        cancel();
        return;
    }
    if (m_player && m_playing)
        m_player->setVolume(m_c.preferences->get(P::mediaBarTrailerAudio) ? 100 : 0);
}

// ---- main playback -------------------------------------------------------------------------------

void MediaBarTrailer::onMainPlaying(bool playing)
{
    if (playing) {
        m_mainIdleTimer.reset();
        setMainPlaybackActive(true);
        return;
    }
    if (m_mainActive && !m_mainIdleTimer) {
        m_mainIdleTimer = m_c.clock->singleShot(kMainPlaybackDebounce, [this] {
            m_mainIdleTimer.reset(); // a timer's callback may drop its timer
            setMainPlaybackActive(false);
        });
    }
}

void MediaBarTrailer::setMainPlaybackActive(bool active)
{
    if (active == m_mainActive)
        return;
    m_mainActive = active;
    if (active)
        cancel();
}

// ---- scheduling ----------------------------------------------------------------------------------

void MediaBarTrailer::schedule(Slide slide)
{
    if (!m_styleAllows) {
        cancel();
        return;
    }
    if (!previewEnabled() || !m_hostActive || m_mainActive || m_screensaverVisible || slide.id.isEmpty()
        || isBlocked(slide.id) || (m_active == slide.id && m_opacity > 0) || m_pending == slide.id)
        return;
    m_prepareTimer.reset();
    m_revealTimer.reset();
    const FlowTicket preview = m_previews.start(this);
    m_pending = slide.id;
    m_revealAllowed = false;
    noteBusy();
    m_prepareTimer = m_c.clock->singleShot(kPrepareDelay, [this, slide, preview] {
        if (!preview)
            return;
        runDetached(prepare(slide, preview), lcTrailerPreview, "a trailer preview's preparation");
    });
    const QString id = slide.id;
    m_revealTimer = m_c.clock->singleShot(kRevealDelay, [this, id, preview] {
        if (!preview || !previewEnabled())
            return;
        m_revealAllowed = true;
        runDetached(tryReveal(id, preview), lcTrailerPreview, "a trailer preview's reveal");
    });
}

TrailerPreviewPlayer *MediaBarTrailer::ensurePlayer()
{
    if (!m_player) {
        m_player = m_c.makePlayer(m_hardwareDecoding);
        connect(m_player.get(), &TrailerPreviewPlayer::ended, this, &MediaBarTrailer::onEnded);
        emit videoOutputChanged();
    }
    return m_player.get();
}

QObject *MediaBarTrailer::videoOutput() const { return m_player ? m_player->videoOutput() : nullptr; }

QCoro::Task<void> MediaBarTrailer::prepare(Slide slide, FlowTicket preview)
{
    const FlowTicket alive = m_lifetime.join(this);
    if (!shouldBeActive())
        co_return;
    const std::shared_ptr<MediaBarTrailerSources> sources = m_c.sources;
    const std::optional<TrailerCandidate> candidate = co_await sources->find(slide.id, slide.serverId, slide.remoteTrailers);
    if (!alive || !preview)
        co_return;
    if (!candidate) {
        // Nothing to play: asked again at the next schedule, never blocked.
        if (m_pending == slide.id)
            m_pending.clear();
        noteBusy();
        co_return;
    }
    // The player (libmpv with its threads) is made only now that there is a
    // trailer to play. Its picture's item attaches while the preview is
    // busy: a stream opened before the item first drew would play without a
    // picture, so the open waits for the picture (at most the open's limit).
    TrailerPreviewPlayer *player = ensurePlayer();
    if (!player->pictureReady()) {
        const QPointer<TrailerPreviewPlayer> made(player);
        co_await awaitSignalOnce(player, &TrailerPreviewPlayer::pictureReadyChanged, m_c.clock.get(), kOpenLimit);
        if (!alive || !preview || !made || made != m_player.get() || !shouldBeActive())
            co_return;
    }
    player->setVolume(0);
    player->preferAudioLanguage(candidate->audioLanguage);
    const QPointer<TrailerPreviewPlayer> opened(player);
    const FlowTicket open = m_opens.start(this);
    const bool loaded = co_await player->open(candidate->url, candidate->headers, kOpenLimit);
    if (!alive)
        co_return;
    // A later preview opened the player meanwhile: its stream is that one's
    // now, and whatever ended this wait says nothing of this trailer.
    if (!open)
        co_return;
    if (!loaded) {
        qCWarning(lcTrailerPreview).noquote() << "Trailer preview playback failed for" << slide.id
                                              << "(the stream did not start)";
        markFailed(slide.id);
        if (preview)
            cancel();
        else if (opened && opened == m_player.get() && m_active.isEmpty())
            opened->stop();
        co_return;
    }
    if (!preview || !shouldBeActive() || opened != m_player.get()) {
        if (opened && opened == m_player.get() && m_active.isEmpty())
            opened->stop();
        co_return;
    }
    m_active = slide.id;
    m_pending.clear();
    noteBusy();
    setOpacity(0);
    if (!candidate->videoId.isEmpty())
        startSegments(candidate->videoId, preview);
    else
        clearSegments();
    co_await tryReveal(slide.id, preview);
}

QCoro::Task<void> MediaBarTrailer::tryReveal(QString itemId, FlowTicket preview)
{
    const FlowTicket alive = m_lifetime.join(this);
    if (!preview || !m_revealAllowed || m_active != itemId || !shouldBeActive())
        co_return;
    if (const std::shared_ptr<PlaybackArbiter> arbiter = m_c.arbiter)
        co_await arbiter->acquire(AudioProducer::mediaBarTrailer);
    if (!alive || !preview)
        co_return;
    if (!shouldBeActive() || !m_player) {
        cancel();
        co_return;
    }
    const QPointer<TrailerPreviewPlayer> player(m_player.get());
    player->setVolume(m_c.preferences->get(P::mediaBarTrailerAudio) ? 100 : 0);
    player->play();
    setPlaying(true);
    emit rotationHeld();
    bool runs = player->running();
    if (!runs) {
        try {
            co_await withinTimeLimit(m_c.clock, kRunLimit, untilRunning(player, m_c.clock), "trailer start");
            runs = player && player->running();
        } catch (const OperationTimeout &) {
            runs = false;
        }
    }
    if (!alive || !preview)
        co_return;
    if (!shouldBeActive()) {
        cancel();
        co_return;
    }
    if (!runs) {
        qCWarning(lcTrailerPreview).noquote() << "Trailer preview of" << itemId << "did not start playing";
        markFailed(itemId);
        cancel();
        co_return;
    }
    setOpacity(1);
}

// ---- stopping ------------------------------------------------------------------------------------

void MediaBarTrailer::cancel(bool restartRotation) { cancelInternal(restartRotation); }

void MediaBarTrailer::cancelInternal(bool restartRotation)
{
    const bool wasPlaying = m_playing;
    m_prepareTimer.reset();
    m_revealTimer.reset();
    m_previews.cancel();
    m_revealAllowed = false;
    setPlaying(false);
    if (m_player)
        m_player->stop();
    m_active.clear();
    m_pending.clear();
    noteBusy();
    clearSegments();
    setOpacity(0);
    if (restartRotation && wasPlaying)
        emit rotationReleased();
}

void MediaBarTrailer::releasePlayer()
{
    cancelInternal(false);
    if (!m_player)
        return;
    clearSegments();
    std::unique_ptr<TrailerPreviewPlayer> player = std::move(m_player);
    player->disconnect(this);
    emit videoOutputChanged();
    player->stop();
    // Freed once its picture has left the window (freeing earlier let the
    // render thread read a freed picture output).
    m_c.retiring->keep(std::move(player));
}

void MediaBarTrailer::revoked()
{
    cancel();
    if (m_player)
        m_player->stop();
}

void MediaBarTrailer::onEnded()
{
    if (!m_playing || m_active.isEmpty())
        return;
    cancel();
    emit completed();
}

void MediaBarTrailer::noteBusy()
{
    if (busy() == m_busy)
        return;
    m_busy = busy();
    // A player that stays unused goes after a while: the next trailer makes another.
    if (m_busy)
        m_idleTimer.reset();
    else if (m_player && !m_idleTimer)
        m_idleTimer = m_c.clock->singleShot(kIdleRelease, [this] {
            m_idleTimer.reset(); // a timer's callback may drop its timer
            if (!busy())
                releasePlayer();
        });
    emit busyChanged();
}

void MediaBarTrailer::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    emit playingChanged();
}

void MediaBarTrailer::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    emit revealOpacityChanged();
}

// ---- failures ------------------------------------------------------------------------------------

void MediaBarTrailer::markFailed(const QString &itemId)
{
    if (itemId.isEmpty())
        return;
    if (!m_failures.contains(itemId))
        m_failureOrder.append(itemId);
    m_failures.insert(itemId, m_c.clock->now());
    while (m_failureOrder.size() > kFailureMemory)
        m_failures.remove(m_failureOrder.takeFirst());
}

void MediaBarTrailer::pruneFailures(const QStringList &currentIds)
{
    for (qsizetype i = m_failureOrder.size() - 1; i >= 0; --i) {
        if (!currentIds.contains(m_failureOrder.at(i)))
            m_failures.remove(m_failureOrder.takeAt(i));
    }
}

// ---- segments ------------------------------------------------------------------------------------

void MediaBarTrailer::startSegments(const QString &videoId, FlowTicket preview)
{
    clearSegments();
    const FlowTicket segments = m_segments.start(this);
    if (!m_player)
        return;
    m_positionWatch = connect(m_player.get(), &TrailerPreviewPlayer::positionChanged, this, &MediaBarTrailer::onPosition);
    if (m_c.segments)
        runDetached(fetchSegments(videoId, preview, segments), lcTrailerPreview, "a trailer's skip segments");
}

QCoro::Task<void> MediaBarTrailer::fetchSegments(QString videoId, FlowTicket preview, FlowTicket segmentsTicket)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SponsorBlockService> service = m_c.segments;
    QList<SponsorSegment> segments = co_await service->fetchSegments(videoId);
    if (!alive || !preview || !segmentsTicket)
        co_return;
    m_skips.setSegments(std::move(segments));
}

void MediaBarTrailer::clearSegments()
{
    m_segments.cancel();
    QObject::disconnect(m_positionWatch);
    m_positionWatch = {};
    m_seeking = false;
    m_skips.clear();
}

void MediaBarTrailer::onPosition(qint64 ms)
{
    if (m_seeking || !m_playing || !m_player)
        return;
    const SponsorBlockSkipDecision decision = m_skips.checkPosition(double(ms) / 1000.0);
    if (!decision.targetSeconds)
        return;
    const qint64 target = qint64(*decision.targetSeconds * 1000.0);
    if (target - ms <= kMinimumSkipMs)
        return;
    m_seeking = true;
    TrailerPreviewPlayer *player = m_player.get();
    auto done = std::make_shared<QMetaObject::Connection>();
    *done = connect(player, &TrailerPreviewPlayer::seekFinished, this, [this, done] {
        QObject::disconnect(*done);
        m_seeking = false;
    });
    player->seek(target);
}

} // namespace tarvo
