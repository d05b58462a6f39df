/*
 * Presents the playback manager to the music player's page: getters read the manager, the cached
 * current item or local fields, and a change ends in publish(), which has this object, the queue
 * list and the keys announce their properties. The constructor only builds the parts; start() must
 * follow to subscribe to the manager and load the volume and lyrics. Queue changes refresh the
 * item first, since the parts work from it. Coroutines take a ticket from m_lifetime and look at
 * it after an await before they touch the state again.
 */
#include "ui/screens/playback/audio_player_state.h"

#include "data/text/error_description.h"
#include "data/text/time_labels.h"
#include "l10n/app_localizations.h"
#include "playback/services/music_queue_sources.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"
#include "playback_core/queue_service.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/player_item_texts.h"
#include "ui/components/player/player_speed_choices.h"
#include "ui/screens/playback/qml_key_input.h"
#include "ui/screens/playback/video_player_state.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAudioPlayer, "tarvotv.ui.audioplayer")

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Runs in the initialiser of m_c, before m_transport and the other parts dereference the manager.
// The exception leaves the constructor, and AudioPlayerScreenModel::build() catches it.
AudioPlayerCollaborators checked(AudioPlayerCollaborators c)
{
    if (!c.manager || !c.preferences || !c.clock || !c.server || !c.cast)
        throw std::invalid_argument("The music player needs its playback manager, preferences, clock, server and cast service");
    return c;
}

} // namespace

// Members are built in the order of their declaration: m_c comes first because the others draw on
// it, while m_item comes after the parts. The lambda given to the queue list therefore reads
// m_item when called and must not be called during construction; the same holds for the player
// reference given to the keys.
AudioPlayerState::AudioPlayerState(AudioPlayerCollaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(checked(std::move(collaborators)))
    , m_transport(*m_c.manager, m_c.preferences, lcAudioPlayer)
    , m_back(m_c.clock)
    , m_queue(new AudioQueueList(m_c.manager, m_c.server, [this] { return m_item; }, this))
    , m_lyrics(new AudioLyrics(m_c.manager, m_c.server, this))
    , m_keys(new AudioPlayerKeys(*this, *m_c.manager, [this] { publish(); }))
    , m_cast(new AudioCastControls(m_c.manager, m_c.cast, this))
    , m_radio(new AudioRadioContinuation(m_c.manager, m_c.server, this))
{
    makeBackSequence();
    connect(m_queue, &AudioQueueList::rowChosen, this, [this](int index) {
        // Key focus follows a row chosen by pointer in the wide layouts only.
        if (wide())
            m_keys->setQueueFocus(index);
    });
    connect(m_queue, &AudioQueueList::messageRequested, this, &AudioPlayerState::messageRequested);
    // The notifiers start last, when the parts that the properties read from exist.
    m_notifier.start();
    m_queue->startNotifier();
    m_keys->startNotifier();
}

// Closed before the members go, so a coroutine that resumes later finds its ticket invalid and
// leaves this object alone.
AudioPlayerState::~AudioPlayerState() { m_lifetime.close(); }

void AudioPlayerState::start()
{
    // A second run would double the connections, and with them the work done on a signal.
    if (m_started)
        return;
    m_started = true;
    PlaybackManager *manager = m_c.manager.get();
    // The item comes first, as the queue list asks for it through its lambda.
    refreshItem();
    m_queue->refresh();
    m_keys->start();

    connect(manager, &PlaybackManager::backendChanged, this, [this] {
        applyVolume();
        publish();
    });
    PlayerState *state = &manager->state();
    connect(state, &PlayerState::playingChanged, this, [this] { publish(); });
    connect(state, &PlayerState::positionChanged, this, [this] {
        // The active line is brought up to the new position before the properties are announced.
        m_lyrics->updateActive();
        publish();
    });
    connect(state, &PlayerState::durationChanged, this, [this] { publish(); });
    connect(state, &PlayerState::speedChanged, this, [this] { publish(); });
    connect(&manager->queue(), &QueueService::queueChanged, this, &AudioPlayerState::onQueueChanged);
    connect(&manager->queue(), &QueueService::recordUpdated, this, [this] {
        refreshItem();
        m_queue->refresh();
        publish();
    });
    connect(manager, &PlaybackManager::sessionEnded, this, [this] {
        // exitPlayback() itself stops the manager, so an end of session reported while it runs
        // starts nothing new.
        if (!m_exiting)
            runDetached(exitPlayback(), lcAudioPlayer, "leaving the music player");
    });
    connect(m_lyrics, &AudioLyrics::loaded, this, &AudioPlayerState::onLyricsLoaded);
    connect(m_cast, &AudioCastControls::messageRequested, this, &AudioPlayerState::messageRequested);

    const double stored = m_c.preferences->get(PreferenceDeclarations::playerVolume);
    // A stored value that is not finite becomes 100, and one out of range is clamped: 130 gives
    // 100, -5 gives 0.
    m_volume = std::clamp(std::isfinite(stored) ? stored : 100.0, 0.0, 100.0);
    // After a start at volume 0 there is no earlier level to return to, so unmuting goes to 100.
    m_lastAudible = m_volume > 0 ? m_volume : 100.0;
    applyVolume();
    m_lyrics->follow(m_item);
    publish();
    // At the start the list jumps to the focused row without animation.
    if (wide())
        emit m_keys->queueScrollRequested(m_keys->queueFocusRow(), false);
}

void AudioPlayerState::publish()
{
    // To be called after any change to a field that a property reads. The keys call it too,
    // through the callback they were given.
    m_notifier.publish();
    m_queue->publish();
    m_keys->publishOwn();
}

// ---- current item ----------------------------------------------------------

QString AudioPlayerState::title() const { return m_item ? m_item->name() : QString(); }
QString AudioPlayerState::artistLine() const { return m_item ? music::artistLine(*m_item) : QString(); }
QString AudioPlayerState::album() const { return m_item ? m_item->album().value_or(QString()) : QString(); }

QString audioArtwork(const PlaybackManager &manager, const AudioPlayerServer &server, const AggregatedItem &item)
{
    // A known poster path is not enough: when the file is gone, the server's artwork is used.
    if (const std::optional<QString> poster = music::offlinePosterPath(manager))
        if (QFileInfo::exists(*poster))
            return QUrl::fromLocalFile(*poster).toString();
    return server.artworkSource(item);
}

QString audioBackdrop(const AudioPlayerServer &server, const QString &artwork)
{
    // Local files and an empty address need no translation by the server.
    if (artwork.isEmpty() || artwork.startsWith(QLatin1String("file:")))
        return artwork;
    return server.imageSource(artwork);
}

QString AudioPlayerState::artwork() const { return m_item ? audioArtwork(*m_c.manager, *m_c.server, *m_item) : QString(); }

QString AudioPlayerState::backgroundImage() const { return audioBackdrop(*m_c.server, artwork()); }

QString AudioPlayerState::qualityText() const
{
    return m_item ? playertext::audioQualityParts(*m_item).join(QStringLiteral(" · ")) : QString();
}

bool AudioPlayerState::favorite() const
{
    if (!m_item)
        return false;
    // The override stands in for the item's own flag, since a refreshed record may still carry the
    // old one. It is tied to the id, so the next track shows its own flag.
    if (m_favoriteOverride && m_favoriteOverrideId == m_item->id())
        return *m_favoriteOverride;
    return m_item->isFavorite();
}

bool AudioPlayerState::audiobookView() const
{
    return m_c.audiobookRoute || (m_item && m_item->isAudiobook());
}

// m_item is a copy taken at this moment, so the item getters show a changed record only after this
// has run.
void AudioPlayerState::refreshItem() { m_item = music::currentItem(*m_c.manager); }

void AudioPlayerState::onQueueChanged()
{
    // The item, the list and the key focus are settled before publish(), so the properties are
    // announced from one consistent picture. Lyrics and the instant mix then follow the new item.
    refreshItem();
    m_queue->refresh();
    m_keys->queueChanged();
    publish();
    m_lyrics->follow(m_item);
    m_radio->queueChanged(m_item);
}

// ---- playback --------------------------------------------------------------

bool AudioPlayerState::playing() const { return m_transport.playing(); }

double AudioPlayerState::sliderMax() const
{
    const qint64 duration = m_c.manager->state().durationMs();
    // Kept above zero so the bar has a length before the duration is known; sliderValue() gives 0
    // then, so the bar is empty.
    return duration > 0 ? double(duration) : 1.0;
}

double AudioPlayerState::sliderValue() const
{
    const qint64 duration = m_c.manager->state().durationMs();
    if (duration <= 0)
        return 0;
    // A position reported past the end stays on the bar: 200,400 of 200,000 ms gives 200,000.
    return double(std::clamp<qint64>(m_c.manager->state().positionMs(), 0, duration));
}

QString AudioPlayerState::positionText() const
{
    return formatPlaybackDuration(microseconds(m_c.manager->state().positionMs() * 1000));
}

QString AudioPlayerState::trailingText() const
{
    const PlayerState &s = m_c.manager->state();
    return formatPlaybackTrailingTime(currentAppLocalizations(), microseconds(s.durationMs() * 1000),
                                      m_c.preferences->get(PreferenceDeclarations::musicPlaybackTimeDisplay),
                                      microseconds(s.positionMs() * 1000),
                                      m_c.preferences->get(PreferenceDeclarations::use24HourClock), s.speed(),
                                      m_c.clock->now());
}

bool AudioPlayerState::shuffled() const { return m_c.manager->queue().shuffled(); }

AudioPlayerState::Repeat AudioPlayerState::repeat() const
{
    switch (m_c.manager->queue().repeatMode()) {
    case RepeatMode::repeatAll: return Repeat::All;
    case RepeatMode::repeatOne: return Repeat::One;
    case RepeatMode::none: break;
    }
    return Repeat::Off;
}

int AudioPlayerState::selectedSpeedIndex() const
{
    // -1 selects nothing, for a speed that is not among the music choices.
    return PlayerSpeedChoices::music().indexOf(m_c.manager->state().speed()).value_or(-1);
}

void AudioPlayerState::togglePlay() { m_transport.togglePlay(); }
void AudioPlayerState::next() { m_transport.next(); }
void AudioPlayerState::previous() { m_transport.previous(); }

void AudioPlayerState::toggleShuffle()
{
    m_c.manager->toggleShuffle();
    publish();
}

void AudioPlayerState::toggleRepeat()
{
    m_c.manager->toggleRepeat();
    publish();
}

void AudioPlayerState::seek(double ms)
{
    // Before the duration is known the bar's whole length is 1.
    m_transport.seekTo(std::clamp<qint64>(qint64(std::llround(ms)), 0, std::max<qint64>(m_transport.durationMs(), 1)));
}

void AudioPlayerState::seekRelative(qint64 deltaMs)
{
    // Unlike seek(), a step is dropped while the length is unknown.
    if (m_transport.durationMs() > 0)
        m_transport.seekTo(m_transport.stepTarget(deltaMs));
}

// ---- volume ----------------------------------------------------------------

void AudioPlayerState::applyVolume()
{
    // Mute is judged on the rounded level, the one the backend gets: 0.4 rounds to 0 and is
    // reported as muted.
    const int volume = int(std::lround(m_volume));
    m_c.manager->reportVolumeState(volume == 0, volume);
    // A new backend starts at its own volume, which the manager's unchanged value would not touch.
    if (PlayerBackend *backend = m_c.manager->backend())
        backend->setVolume(volume);
}

void AudioPlayerState::setVolume(double volume)
{
    // A value that is not finite counts as 0.
    const double value = std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 100.0);
    // Zero is not remembered, so toggleMute() can go back: from 35 it sets 0 and keeps 35, and the
    // next call restores 35.
    if (value > 0)
        m_lastAudible = value;
    m_volume = value;
    publish();
    applyVolume();
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    // A new change replaces the pending timer, so dragging the slider does not write at each step.
    // The callback reads m_volume when it fires and so stores the latest level.
    m_volumeTimer = m_c.clock->singleShot(kVolumeWriteDelay, [this, preferences] {
        runDetached(preferences->set(PreferenceDeclarations::playerVolume, m_volume), lcAudioPlayer, "storing the volume");
    });
}

void AudioPlayerState::toggleMute() { setVolume(m_volume > 0 ? 0.0 : m_lastAudible); }

// ---- lyrics ----------------------------------------------------------------

void AudioPlayerState::onLyricsLoaded()
{
    // The keys adapt first; then a panel left without lyrics is closed, and one publish() tells
    // both.
    m_keys->lyricsLoaded();
    if (!m_lyrics->available())
        m_showLyrics = false;
    publish();
}

// ---- favourite -------------------------------------------------------------

void AudioPlayerState::toggleFavorite()
{
    if (!m_item)
        return;
    const bool before = favorite();
    // The new state shows at once, before the server has answered; sendFavorite() takes it back on
    // failure.
    m_favoriteOverrideId = m_item->id();
    m_favoriteOverride = !before;
    publish();
    runDetached(sendFavorite(*m_item, !before, before), lcAudioPlayer, "favourite");
}

// The item is taken by value because m_item may be another track by the time the server answers.
// On success the override stays in place.
QCoro::Task<void> AudioPlayerState::sendFavorite(AggregatedItem item, bool favorite, bool before)
{
    const FlowTicket ticket = m_lifetime.join();
    const std::shared_ptr<AudioPlayerServer> server = m_c.server;
    try {
        co_await server->setFavorite(item, favorite);
    } catch (const std::exception &error) {
        qCDebug(lcAudioPlayer) << "favourite not changed:" << error.what();
        // The state is gone, so no member may be touched from here on.
        if (!ticket)
            co_return;
        // If another track was toggled meanwhile, the override belongs to that one and must not be
        // rolled back by this failure.
        if (m_favoriteOverrideId == item.id())
            m_favoriteOverride = before;
        publish();
    }
}

// ---- sleep timer and speed -------------------------------------------------

void AudioPlayerState::setSleepTimer(std::optional<milliseconds> duration)
{
    // The earlier timer goes in any case, so a null, zero or negative duration just switches the
    // sleep timer off.
    m_sleepTimer.reset();
    if (duration && duration->count() > 0) {
        m_sleepTimer = m_c.clock->singleShot(*duration, [this] {
            // Cleared before publish(), as sleepTimerActive() only asks whether the pointer is
            // set.
            m_sleepTimer.reset();
            runDetached(m_c.manager->pause(), lcAudioPlayer, "sleep timer");
            publish();
        });
    }
    publish();
}

void AudioPlayerState::chooseSleep(SleepChoice choice)
{
    switch (choice) {
    case SleepChoice::Off: setSleepTimer(std::nullopt); break;
    case SleepChoice::Minutes15: setSleepTimer(milliseconds(900'000)); break;
    case SleepChoice::Minutes30: setSleepTimer(milliseconds(1'800'000)); break;
    case SleepChoice::Minutes60: setSleepTimer(milliseconds(3'600'000)); break;
    case SleepChoice::EndOfTrack: {
        const PlayerState &s = m_c.manager->state();
        // The remaining time is worked out once, on choosing: at 50,000 of 200,000 ms the timer
        // runs 150,000 ms. With no duration known the result is not positive, and no timer is set.
        setSleepTimer(milliseconds(s.durationMs() - s.positionMs()));
        break;
    }
    }
}

void AudioPlayerState::chooseSpeed(int index)
{
    // An index outside the choices yields no speed and changes nothing.
    if (const std::optional<double> speed = PlayerSpeedChoices::music().at(index))
        m_transport.setSpeed(*speed);
}

// ---- leaving ---------------------------------------------------------------

QCoro::Task<void> AudioPlayerState::exitPlayback()
{
    if (m_exiting)
        co_return;
    // Set before the first await, so a further call returns at once. It is not cleared again, as
    // the page is on its way out.
    m_exiting = true;
    const FlowTicket ticket = m_lifetime.join();
    const std::shared_ptr<PlaybackManager> manager = m_c.manager;
    try {
        co_await manager->stop(false);
    } catch (const std::exception &error) {
        // A failed stop is only logged; the page is still asked to leave.
        qCDebug(lcAudioPlayer) << "stop at the end of the session failed:" << error.what();
    }
    if (ticket)
        emit leaveRequested();
}

// ---- phone panels and back -------------------------------------------------

void AudioPlayerState::toggleQueuePanel()
{
    m_showQueue = !m_showQueue;
    // The two phone panels exclude each other: opening one closes the other, while closing one
    // leaves the other as it is.
    if (m_showQueue)
        m_showLyrics = false;
    publish();
}

void AudioPlayerState::toggleLyricsPanel()
{
    m_showLyrics = !m_showLyrics;
    if (m_showLyrics)
        m_showQueue = false;
    publish();
}

void AudioPlayerState::makeBackSequence()
{
    // The order counts: the wide panel gets the press first, then the hold, then the open queue
    // panel.
    m_back.add([this] { return m_keys->leavePanel(); });
    m_back.addHold();
    m_back.addWhen([this] { return m_showQueue; },
                   [this] {
                       // Only on TV does closing the queue start a hold, which takes further back
                       // presses for 280 ms so that a quick second one does not leave the page.
                       if (tv())
                           m_back.hold(kTvBackHold.count());
                       m_showQueue = false;
                       publish();
                   });
}

// ---- wide layout focus -----------------------------------------------------

bool AudioPlayerState::wide() const { return m_c.layout != PlayerLayout::phone; }
bool AudioPlayerState::tv() const { return m_c.layout == PlayerLayout::tv; }

} // namespace tarvo
