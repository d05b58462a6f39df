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
#include "ui/screens/playback/player_speed_choices.h"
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

QString describe(std::exception_ptr error) { return describeError(error, currentAppLocalizations()); }

AudioPlayerCollaborators checked(AudioPlayerCollaborators c)
{
    if (!c.manager || !c.preferences || !c.clock || !c.server || !c.cast)
        throw std::invalid_argument("The music player needs its playback manager, preferences, clock, server and cast service");
    return c;
}

} // namespace

AudioPlayerState::AudioPlayerState(AudioPlayerCollaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(checked(std::move(collaborators)))
    , m_transport(*m_c.manager, m_c.preferences, lcAudioPlayer)
    , m_back(m_c.clock)
    , m_queueModel(new RecordListModel<AudioQueueRow>({RecordListModel<AudioQueueRow>::field("queueIndex", &AudioQueueRow::queueIndex),
                                                       RecordListModel<AudioQueueRow>::field("title", &AudioQueueRow::title),
                                                       RecordListModel<AudioQueueRow>::field("subtitle", &AudioQueueRow::subtitle),
                                                       RecordListModel<AudioQueueRow>::field("artwork", &AudioQueueRow::artwork),
                                                       RecordListModel<AudioQueueRow>::field("current", &AudioQueueRow::current)},
                                                      this))
    , m_lyrics(new AudioLyrics(m_c.manager, m_c.server, this))
    , m_cast(new AudioCastControls(m_c.manager, m_c.cast, this))
    , m_radio(new AudioRadioContinuation(m_c.manager, m_c.server, this))
{
    makeBackSequence();
    m_notifier.start();
}

AudioPlayerState::~AudioPlayerState() { m_lifetime.close(); }

void AudioPlayerState::start()
{
    if (m_started)
        return;
    m_started = true;
    PlaybackManager *manager = m_c.manager.get();
    refreshItem();
    refreshQueueRows();
    m_queueFocus = queueStart();

    connect(manager, &PlaybackManager::backendChanged, this, [this] {
        applyVolume();
        publish();
    });
    PlayerState *state = &manager->state();
    connect(state, &PlayerState::playingChanged, this, [this] { publish(); });
    connect(state, &PlayerState::positionChanged, this, [this] {
        m_lyrics->updateActive();
        publish();
    });
    connect(state, &PlayerState::durationChanged, this, [this] { publish(); });
    connect(state, &PlayerState::speedChanged, this, [this] { publish(); });
    connect(&manager->queue(), &QueueService::queueChanged, this, &AudioPlayerState::onQueueChanged);
    connect(&manager->queue(), &QueueService::recordUpdated, this, [this] {
        refreshItem();
        refreshQueueRows();
        publish();
    });
    connect(manager, &PlaybackManager::sessionEnded, this, [this] {
        if (!m_exiting)
            runDetached(exitPlayback(), lcAudioPlayer, "leaving the music player");
    });
    connect(m_lyrics, &AudioLyrics::loaded, this, &AudioPlayerState::onLyricsLoaded);
    connect(m_cast, &AudioCastControls::messageRequested, this, &AudioPlayerState::messageRequested);

    const double stored = m_c.preferences->get(PreferenceDeclarations::playerVolume);
    m_volume = std::clamp(std::isfinite(stored) ? stored : 100.0, 0.0, 100.0);
    m_lastAudible = m_volume > 0 ? m_volume : 100.0;
    applyVolume();
    m_lyrics->follow(m_item);
    publish();
    if (wide())
        emit queueScrollRequested(queueFocusRow(), false);
}

// ---- current item ----------------------------------------------------------

QString AudioPlayerState::title() const { return m_item ? m_item->name() : QString(); }
QString AudioPlayerState::artistLine() const { return m_item ? music::artistLine(*m_item) : QString(); }
QString AudioPlayerState::album() const { return m_item ? m_item->album().value_or(QString()) : QString(); }

QString audioArtwork(const PlaybackManager &manager, const AudioPlayerServer &server, const AggregatedItem &item)
{
    if (const std::optional<QString> poster = music::offlinePosterPath(manager))
        if (QFileInfo::exists(*poster))
            return QUrl::fromLocalFile(*poster).toString();
    return server.artworkSource(item);
}

QString audioBackdrop(const AudioPlayerServer &server, const QString &artwork)
{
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
    if (m_favoriteOverride && m_favoriteOverrideId == m_item->id())
        return *m_favoriteOverride;
    return m_item->isFavorite();
}

bool AudioPlayerState::audiobookView() const
{
    return m_c.audiobookRoute || (m_item && m_item->isAudiobook());
}

void AudioPlayerState::refreshItem() { m_item = music::currentItem(*m_c.manager); }

void AudioPlayerState::onQueueChanged()
{
    refreshItem();
    refreshQueueRows();
    syncQueueFocus();
    publish();
    m_lyrics->follow(m_item);
    m_radio->queueChanged(m_item);
}

// ---- playback --------------------------------------------------------------

bool AudioPlayerState::playing() const { return m_transport.playing(); }

double AudioPlayerState::sliderMax() const
{
    const qint64 duration = m_c.manager->state().durationMs();
    return duration > 0 ? double(duration) : 1.0;
}

double AudioPlayerState::sliderValue() const
{
    const qint64 duration = m_c.manager->state().durationMs();
    if (duration <= 0)
        return 0;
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
    if (m_transport.durationMs() > 0)
        m_transport.seekTo(m_transport.stepTarget(deltaMs));
}

// ---- volume ----------------------------------------------------------------

void AudioPlayerState::applyVolume()
{
    const int volume = int(std::lround(m_volume));
    m_c.manager->reportVolumeState(volume == 0, volume);
    // A new backend starts at its own volume, which the manager's unchanged value would not touch.
    if (PlayerBackend *backend = m_c.manager->backend())
        backend->setVolume(volume);
}

void AudioPlayerState::setVolume(double volume)
{
    const double value = std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 100.0);
    if (value > 0)
        m_lastAudible = value;
    m_volume = value;
    publish();
    applyVolume();
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    m_volumeTimer = m_c.clock->singleShot(kVolumeWriteDelay, [this, preferences] {
        runDetached(preferences->set(PreferenceDeclarations::playerVolume, m_volume), lcAudioPlayer, "storing the volume");
    });
}

void AudioPlayerState::toggleMute() { setVolume(m_volume > 0 ? 0.0 : m_lastAudible); }

// ---- queue -----------------------------------------------------------------

int AudioPlayerState::queueStart() const
{
    const QueueService &queue = m_c.manager->queue();
    const int size = queue.size();
    const int current = queue.currentIndex();
    if (size == 0 || current < 1)
        return 0;
    return current < size ? current : size - 1;
}

bool AudioPlayerState::queueEmpty() const { return m_c.manager->queue().size() == 0; }

void AudioPlayerState::refreshQueueRows()
{
    const QueueService &queue = m_c.manager->queue();
    const QList<QueueEntry> items = queue.items();
    const AppLocalizations l10n = currentAppLocalizations();
    QList<AudioQueueRow> rows;
    for (int i = queueStart(); i < items.size(); ++i) {
        AudioQueueRow row;
        row.queueIndex = i;
        row.current = i == queue.currentIndex();
        if (const std::optional<AggregatedItem> item = music::itemOf(items[i])) {
            row.title = item->name();
            row.subtitle = music::artistLine(*item);
            row.artwork = m_c.server->artworkSource(*item);
        } else {
            row.title = l10n.trackNumber(i + 1);
        }
        rows << row;
    }
    m_queueModel->setRows(rows);
}

void AudioPlayerState::setHoveredRow(int row)
{
    if (row == m_hoveredRow)
        return;
    m_hoveredRow = row;
    emit hoveredRowChanged();
}

void AudioPlayerState::playRow(int row)
{
    const int index = queueStart() + row;
    if (row < 0 || index >= m_c.manager->queue().size())
        return;
    if (wide())
        setQueueFocus(index);
    runDetached(m_c.manager->playFromQueue(index), lcAudioPlayer, "playing from the queue");
}

void AudioPlayerState::moveRow(int from, int to)
{
    const int start = queueStart();
    m_c.manager->queue().reorder(start + from, start + to);
}

// ---- lyrics ----------------------------------------------------------------

void AudioPlayerState::onLyricsLoaded()
{
    m_lyricCursor = std::clamp(m_lyricCursor, 0, std::max(0, m_lyrics->lineCount() - 1));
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
    m_favoriteOverrideId = m_item->id();
    m_favoriteOverride = !before;
    publish();
    runDetached(sendFavorite(*m_item, !before, before), lcAudioPlayer, "favourite");
}

QCoro::Task<void> AudioPlayerState::sendFavorite(AggregatedItem item, bool favorite, bool before)
{
    const FlowTicket ticket = m_lifetime.join();
    const std::shared_ptr<AudioPlayerServer> server = m_c.server;
    try {
        co_await server->setFavorite(item, favorite);
    } catch (const std::exception &error) {
        qCDebug(lcAudioPlayer) << "favourite not changed:" << error.what();
        if (!ticket)
            co_return;
        if (m_favoriteOverrideId == item.id())
            m_favoriteOverride = before;
        publish();
    }
}

// ---- sleep timer and speed -------------------------------------------------

void AudioPlayerState::setSleepTimer(std::optional<milliseconds> duration)
{
    m_sleepTimer.reset();
    if (duration && duration->count() > 0) {
        m_sleepTimer = m_c.clock->singleShot(*duration, [this] {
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
        setSleepTimer(milliseconds(s.durationMs() - s.positionMs()));
        break;
    }
    }
}

void AudioPlayerState::chooseSpeed(int index)
{
    if (const std::optional<double> speed = PlayerSpeedChoices::music().at(index))
        m_transport.setSpeed(*speed);
}

// ---- playlist --------------------------------------------------------------

QString AudioPlayerState::playlistNameSuggestion() const
{
    const QString album = m_item ? m_item->album().value_or(QString()) : QString();
    return album.isEmpty() ? QStringLiteral("My Playlist") : album;
}

bool AudioPlayerState::canSaveQueue() const { return !music::queuedItemIds(m_c.manager->queue()).isEmpty(); }

void AudioPlayerState::saveQueueAsPlaylist(const QString &name)
{
    const QStringList ids = music::queuedItemIds(m_c.manager->queue());
    const QString trimmed = name.trimmed();
    if (ids.isEmpty() || trimmed.isEmpty() || !m_item)
        return;
    runDetached(createPlaylist(*m_item, ids, trimmed), lcAudioPlayer, "saving the queue");
}

QCoro::Task<void> AudioPlayerState::createPlaylist(AggregatedItem item, QStringList ids, QString name)
{
    const FlowTicket ticket = m_lifetime.join();
    const std::shared_ptr<AudioPlayerServer> server = m_c.server;
    try {
        co_await server->createPlaylist(item, ids, name);
    } catch (const std::exception &) {
        const QString text = QStringLiteral("Could not save playlist: ") + describe(std::current_exception());
        if (ticket)
            emit messageRequested(text);
        co_return;
    }
    if (ticket)
        emit messageRequested(QStringLiteral("Saved \"%1\"").arg(name));
}

// ---- leaving ---------------------------------------------------------------

QCoro::Task<void> AudioPlayerState::exitPlayback()
{
    if (m_exiting)
        co_return;
    m_exiting = true;
    const FlowTicket ticket = m_lifetime.join();
    const std::shared_ptr<PlaybackManager> manager = m_c.manager;
    try {
        co_await manager->stop(false);
    } catch (const std::exception &error) {
        qCDebug(lcAudioPlayer) << "stop at the end of the session failed:" << error.what();
    }
    if (ticket)
        emit leaveRequested();
}

// ---- phone panels and back -------------------------------------------------

void AudioPlayerState::toggleQueuePanel()
{
    m_showQueue = !m_showQueue;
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
    m_back.addWhen([this] { return wide() && m_area == FocusArea::PanelBody; },
                   [this] { setArea(FocusArea::ViewTabs); });
    m_back.addHold();
    m_back.addWhen([this] { return m_showQueue; },
                   [this] {
                       if (tv())
                           m_back.hold(kTvBackHold.count());
                       m_showQueue = false;
                       publish();
                   });
}

// ---- wide layout focus -----------------------------------------------------

bool AudioPlayerState::wide() const { return m_c.layout != PlayerLayout::phone; }
bool AudioPlayerState::tv() const { return m_c.layout == PlayerLayout::tv; }

void AudioPlayerState::setArea(FocusArea area)
{
    m_area = area;
    publish();
}

void AudioPlayerState::selectTab(int tab)
{
    m_tabIndex = std::clamp(tab, 0, 1);
    m_area = FocusArea::ViewTabs;
    publish();
}

bool AudioPlayerState::handleKeyEvent(QObject *keyEvent)
{
    const std::optional<DpadKeyInput> input = dpadInputFromQmlKeyEvent(keyEvent, false);
    return input && handleKey(*input);
}

bool AudioPlayerState::handleKey(const DpadKeyInput &input)
{
    if (!wide() || !input.isDownOrRepeat())
        return false;
    const bool repeat = input.phase == KeyPhase::Repeat;
    const int key = input.key;
    if (DpadKeys::isBackKey(key)) {
        if (m_area == FocusArea::PanelBody) {
            if (!repeat)
                setArea(FocusArea::ViewTabs);
            return true;
        }
        return repeat;
    }
    if (m_area == FocusArea::PanelBody) {
        if (lyricsTabShown()) {
            if (DpadKeys::isUpKey(key))
                setLyricCursor(m_lyricCursor - 1);
            else if (DpadKeys::isDownKey(key))
                setLyricCursor(m_lyricCursor + 1);
            else if (DpadKeys::isSelectKey(key))
                m_lyrics->seekTo(m_lyricCursor);
        } else {
            const int size = m_c.manager->queue().size();
            if (DpadKeys::isUpKey(key))
                setQueueFocus(m_queueFocus - 1);
            else if (DpadKeys::isDownKey(key))
                setQueueFocus(m_queueFocus + 1);
            else if (DpadKeys::isSelectKey(key) && size > 0)
                runDetached(m_c.manager->playFromQueue(std::clamp(m_queueFocus, 0, size - 1)), lcAudioPlayer,
                            "playing from the queue");
        }
        if (DpadKeys::isLeftKey(key))
            setArea(FocusArea::ViewTabs);
        return true;
    }
    if (DpadKeys::isLeftKey(key))
        moveHorizontal(-1);
    else if (DpadKeys::isRightKey(key))
        moveHorizontal(1);
    else if (DpadKeys::isUpKey(key))
        moveVertical(-1);
    else if (DpadKeys::isDownKey(key))
        moveVertical(1);
    else if (DpadKeys::isSelectKey(key))
        activateArea();
    else if (DpadKeys::isContextMenuKey(key))
        enterPanel();
    else
        return false;
    return true;
}

void AudioPlayerState::moveVertical(int step)
{
    FocusArea area = m_area;
    if (step < 0) {
        if (area == FocusArea::Transport)
            area = FocusArea::Progress;
        else if (area == FocusArea::Progress)
            area = FocusArea::ViewTabs;
        else if (area == FocusArea::ViewTabs)
            area = FocusArea::Favorite;
    } else {
        if (area == FocusArea::Favorite)
            area = FocusArea::ViewTabs;
        else if (area == FocusArea::ViewTabs)
            area = FocusArea::Progress;
        else if (area == FocusArea::Progress)
            area = FocusArea::Transport;
    }
    setArea(area);
}

void AudioPlayerState::moveHorizontal(int step)
{
    switch (m_area) {
    case FocusArea::Transport: m_transportIndex = std::clamp(m_transportIndex + step, 0, 4); break;
    case FocusArea::Progress: seekRelative(step * kProgressStepMs); break;
    case FocusArea::PanelBody:
        if (step < 0)
            m_area = FocusArea::ViewTabs;
        break;
    case FocusArea::ViewTabs: m_tabIndex = std::clamp(m_tabIndex + step, 0, tvTabCount() - 1); break;
    case FocusArea::Favorite: break;
    }
    publish();
}

void AudioPlayerState::activateArea()
{
    switch (m_area) {
    case FocusArea::Favorite: toggleFavorite(); break;
    case FocusArea::ViewTabs: enterPanel(); break;
    case FocusArea::Transport: runTransport(m_transportIndex); break;
    case FocusArea::Progress:
    case FocusArea::PanelBody: break;
    }
}

void AudioPlayerState::runTransport(int index)
{
    switch (index) {
    case 0: toggleShuffle(); break;
    case 1: previous(); break;
    case 2: togglePlay(); break;
    case 3: next(); break;
    case 4: toggleRepeat(); break;
    default: break;
    }
}

void AudioPlayerState::enterPanel()
{
    m_area = FocusArea::PanelBody;
    if (lyricsTabShown()) {
        m_lyricCursor = m_lyrics->currentLine();
        publish();
        emit lyricCursorScrollRequested(m_lyricCursor);
    } else {
        m_queueFocus = queueStart();
        publish();
        emit queueScrollRequested(queueFocusRow(), true);
    }
}

void AudioPlayerState::setLyricCursor(int line)
{
    if (m_lyrics->lineCount() == 0)
        return;
    const int next = std::clamp(line, 0, m_lyrics->lineCount() - 1);
    if (next == m_lyricCursor)
        return;
    m_lyricCursor = next;
    publish();
    emit lyricCursorScrollRequested(next);
}

void AudioPlayerState::setQueueFocus(int index)
{
    const int size = m_c.manager->queue().size();
    if (size == 0) {
        m_queueFocus = 0;
        publish();
        return;
    }
    const int next = std::clamp(index, queueStart(), size - 1);
    if (next == m_queueFocus)
        return;
    m_queueFocus = next;
    publish();
    emit queueScrollRequested(queueFocusRow(), true);
}

void AudioPlayerState::syncQueueFocus()
{
    if (!wide() || lyricsTabShown())
        return;
    const int size = m_c.manager->queue().size();
    if (size == 0) {
        m_queueFocus = 0;
        return;
    }
    const int next = std::clamp(m_queueFocus, queueStart(), size - 1);
    if (next == m_queueFocus)
        return;
    m_queueFocus = next;
    emit queueScrollRequested(queueFocusRow(), false);
}

} // namespace tarvo
