/*
 * Runs the audiobook view over the shared playback manager: it finds the current book, drives the
 * transport, keeps a resume position and hands data to its parts. After start(), signals from the
 * player, queue, sleep timer, cast and mark services arrive here. Most lead to rebuild(), which
 * follows the current book, feeds the chapters and rows, and ends in publish(). Server and resume
 * work runs in detached coroutines that outlive their caller, so each one that touches this object
 * after an await first joins m_lifetime and then tests its ticket. Resume saves stay blocked until
 * the check for the stored position has ended for the same book.
 */
#include "ui/screens/playback/audiobook_player_state.h"

#include "playback/services/music_queue_sources.h"
#include "playback/services/sleep_timer_controller.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "playback_core/queue_service.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/video_player_state.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAudiobook, "tarvotv.ui.audiobook")

using namespace audiobook;

namespace {

// Runs in the initialiser list, so a missing collaborator throws before m_transport dereferences
// m_c.manager. This relies on m_c being declared ahead of m_transport.
AudiobookPlayerCollaborators checked(AudiobookPlayerCollaborators c)
{
    if (!c.manager || !c.preferences || !c.clock || !c.server || !c.cast || !c.bookmarks || !c.notes || !c.resume
        || !c.sleepTimer || !c.exports)
        throw std::invalid_argument("The audiobook player needs its playback manager, preferences, clock, server, cast "
                                    "service, bookmark, note and resume services, sleep timer and export folder");
    return c;
}

} // namespace

AudiobookPlayerState::AudiobookPlayerState(AudiobookPlayerCollaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(checked(std::move(collaborators)))
    , m_transport(*m_c.manager, m_c.preferences, lcAudiobook)
{
    // Each part gets a reference to this object while its siblings may still be null, so a part's
    // constructor must not reach another part through it.
    m_chapters = std::make_unique<AudiobookChaptersState>(*this);
    m_marks = std::make_unique<AudiobookMarksState>(*this);
    m_timeline = std::make_unique<AudiobookTimelineState>(*this);
    m_speed = std::make_unique<AudiobookSpeedState>(*this);
    m_sleep = std::make_unique<AudiobookSleepState>(*this);
    m_drawer = std::make_unique<AudiobookDrawerState>(*this);
    m_navigation = std::make_unique<AudiobookNavigationState>(*this);
    // The parts read each other, so each takes its first look once all exist.
    m_chapters->startNotifier();
    m_marks->startNotifier();
    m_timeline->startNotifier();
    m_speed->startNotifier();
    m_sleep->startNotifier();
    m_drawer->startNotifier();
    m_navigation->startNotifier();
    m_notifier.start();
}

// The parts go first and this object's own notifier last, because own properties such as sheetOpen
// are computed from the parts.
void AudiobookPlayerState::publish()
{
    m_chapters->publish();
    m_marks->publish();
    m_timeline->publish();
    m_speed->publish();
    m_sleep->publish();
    m_drawer->publish();
    m_navigation->publish();
    m_notifier.publish();
}

bool AudiobookPlayerState::sheetOpen() const
{
    return m_sleep->sheetOpen() || m_speed->sheetOpen() || m_marks->noteEditorOpen() || m_sleep->expiryOpen()
        || m_drawer->sheetOpen();
}

AudiobookPlayerState::~AudiobookPlayerState()
{
    // The last position is handed over while the book and collaborators can still be read. Closing
    // the lifetime then voids the tickets of flows still waiting, so they stop before touching
    // this object.
    if (m_started)
        saveResume();
    m_lifetime.close();
}

// Takes effect once; a second call would double every connection. The signals are connected before
// the closing rebuild(), so a mark list sent as soon as that rebuild starts watching is not lost,
// and a book already playing is picked up without waiting for a change.
void AudiobookPlayerState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_drawer->restore();

    PlaybackManager *manager = m_c.manager.get();
    PlayerState *state = &manager->state();
    connect(manager, &PlaybackManager::backendChanged, this, &AudiobookPlayerState::rebuild);
    connect(state, &PlayerState::playingChanged, this, [this](bool playing) {
        rebuild();
        // A pause saves at once instead of leaving up to five seconds of listening to the next
        // tick, which skips a paused player.
        if (!playing)
            saveResume();
    });
    // A moved position changes neither the book nor its marks, so the chapter rows are refreshed
    // and the full rebuild is left out.
    connect(state, &PlayerState::positionChanged, this, [this] {
        m_chapters->refreshRows();
        publish();
    });
    connect(state, &PlayerState::durationChanged, this, &AudiobookPlayerState::rebuild);
    connect(state, &PlayerState::speedChanged, this, [this] { publish(); });
    connect(&manager->queue(), &QueueService::queueChanged, this, &AudiobookPlayerState::rebuild);
    connect(m_c.sleepTimer.get(), &SleepTimerController::completed, m_sleep.get(), &AudiobookSleepState::timerCompleted);
    connect(m_c.sleepTimer.get(), &SleepTimerController::changed, this, &AudiobookPlayerState::rebuild);
    connect(m_c.cast.get(), &AudioCastService::changed, this, [this] { publish(); });
    connect(m_c.bookmarks.get(), &AudiobookBookmarksService::bookmarksChanged, this,
            [this](const QString &serverId, const QString &itemId, const QList<AudiobookBookmark> &list) {
                // The service reports by server and item, so lists for another book are dropped.
                // Before the first watch m_watchedItemId is empty and matches nothing.
                if (m_watchedItemId != itemId || m_watchedServerId != serverId)
                    return;
                m_marks->setBookmarks(list);
                refreshLists();
                publish();
            });
    connect(m_c.notes.get(), &AudiobookNotesService::notesChanged, this,
            [this](const QString &serverId, const QString &itemId, const QList<AudiobookNote> &list) {
                if (m_watchedItemId != itemId || m_watchedServerId != serverId)
                    return;
                m_marks->setNotes(list);
                refreshLists();
                publish();
            });
    m_resumeTimer = m_c.clock->repeating(kResumeSaveEvery, [this] {
        if (playing())
            saveResume();
    });

    const double stored = m_c.preferences->get(PreferenceDeclarations::audiobookDefaultSpeed);
    // Zero or less counts as no stored default. The tolerance avoids a needless change: with 1.0
    // playing, a stored 1.25 is applied and a stored 1.005 is not.
    if (stored > 0 && std::abs(stored - m_c.manager->state().speed()) > 0.01)
        m_transport.setSpeed(stored);
    rebuild();
}

// ---- the book -------------------------------------------------------------

std::optional<AggregatedItem> AudiobookPlayerState::book() const
{
    const std::optional<QueueEntry> entry = m_c.manager->queue().current();
    if (m_fullItem && entry && entry->id() == m_fullItem->id())
        return m_fullItem;
    return music::currentItem(*m_c.manager);
}

QString AudiobookPlayerState::title() const
{
    const std::optional<AggregatedItem> b = book();
    return b ? b->name() : QString();
}

// The first non-empty of series, album artist and first listed artist; a series that is present
// but empty falls through to the album artist.
QString AudiobookPlayerState::subtitle() const
{
    const std::optional<AggregatedItem> b = book();
    if (!b)
        return {};
    if (const std::optional<QString> series = b->seriesName(); series && !series->isEmpty())
        return *series;
    if (const std::optional<QString> artist = b->albumArtist(); artist && !artist->isEmpty())
        return *artist;
    const QStringList artists = b->artists();
    return artists.isEmpty() ? QString() : artists.first();
}

QString AudiobookPlayerState::headerTitle() const
{
    const std::optional<AggregatedItem> b = book();
    if (!b)
        return {};
    if (const std::optional<QString> album = b->album())
        return *album;
    return b->seriesName().value_or(QString());
}

QString AudiobookPlayerState::cover() const
{
    const std::optional<AggregatedItem> b = book();
    return b ? audioArtwork(*m_c.manager, *m_c.server, *b) : QString();
}

QString AudiobookPlayerState::backdrop() const { return audioBackdrop(*m_c.server, cover()); }

// Safe to call repeatedly: the subscriptions and the resume check each remember the book they last
// handled and return early for it. Without a book the chapters are emptied, and the lists and
// properties are still refreshed.
void AudiobookPlayerState::rebuild()
{
    std::optional<AggregatedItem> current = book();
    if (current) {
        updateStreamSubscriptions(*current);
        current = book(); // the full record may be at hand already
        runDetached(maybeApplyResume(), lcAudiobook, "applying the resume position");
    }
    m_chapters->setList(current ? chaptersOf(*current) : QList<Chapter>{});
    // The local favourite belongs to one book, so it is dropped when another becomes current and
    // the item's own flag counts again.
    if (current && m_favoriteOverrideItemId != current->id()) {
        m_favoriteOverride.reset();
        m_favoriteOverrideItemId = current->id();
    }
    refreshLists();
    publish();
}

void AudiobookPlayerState::updateStreamSubscriptions(const AggregatedItem &current)
{
    if (m_watchedItemId == current.id() && m_watchedServerId == current.serverId())
        return;
    // The ids are stored before the fetch starts. If the fetch finishes at once it calls
    // rebuild(), which comes back here and must find the book already watched, or it would fetch
    // again without end.
    m_watchedItemId = current.id();
    m_watchedServerId = current.serverId();
    m_fullItem.reset();
    m_marks->clear();
    runDetached(fetchFullItem(current), lcAudiobook, "fetching the audiobook's record");
    m_c.bookmarks->watch(current.serverId(), current.id());
    m_c.notes->watch(current.serverId(), current.id());
}

// The item is taken by value because the coroutine may outlive the caller's reference. On failure
// nothing is stored and book() goes on with the queue's item.
QCoro::Task<void> AudiobookPlayerState::fetchFullItem(AggregatedItem current)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<AudioPlayerServer> server = m_c.server;
    std::optional<AggregatedItem> full;
    try {
        full = co_await server->fullItem(current);
    } catch (const std::exception &error) {
        qCDebug(lcAudiobook) << "the audiobook's full record is not at hand:" << error.what();
        co_return;
    }
    // The ticket is tested first, as this object may be gone after the await. The id test drops a
    // late answer for a book that is no longer watched.
    if (!ticket || m_watchedItemId != current.id())
        co_return;
    m_fullItem = full;
    rebuild();
}

void AudiobookPlayerState::refreshLists()
{
    m_chapters->refreshRows();
    m_timeline->refreshRows();
    m_marks->refreshRows();
    m_drawer->refreshQueue();
}

// ---- resume ---------------------------------------------------------------

QCoro::Task<void> AudiobookPlayerState::maybeApplyResume()
{
    const std::optional<AggregatedItem> current = book();
    if (!current || m_resumeItemId == current->id())
        co_return;
    // With no duration yet the flow ends before marking the book, so the rebuild on
    // durationChanged can try again.
    if (m_c.manager->state().durationMs() <= 0)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const QString id = current->id();
    // Marked before loading, so further rebuilds don't seek a second time. Saves are off
    // meanwhile: with 3,600,000 ms stored and playback just begun at 0, a tick during the seek
    // could overwrite the hour with a few seconds.
    m_resumeItemId = id;
    m_resumeServerId = current->serverId();
    m_resumeReady = false;
    std::optional<qint64> stored;
    try {
        stored = m_c.resume->load(current->serverId(), id);
    } catch (const std::exception &error) {
        qCWarning(lcAudiobook) << "the resume position cannot be read:" << error.what();
        // m_resumeReady stays false here, so a position that could not be read is not overwritten
        // by the current one.
        co_return;
    }
    if (resumeApplies(stored, posMs())) {
        const std::shared_ptr<PlaybackManager> manager = m_c.manager;
        co_await manager->seekTo(*stored);
        if (!ticket)
            co_return;
    }
    // The current book may have changed during the seek; its own check then decides when saving
    // starts.
    if (m_resumeItemId == id)
        m_resumeReady = true;
}

void AudiobookPlayerState::saveResume()
{
    const std::optional<AggregatedItem> current = book();
    if (!current || !m_resumeReady || m_resumeItemId != current->id())
        return;
    runDetached(m_c.resume->save(current->serverId(), current->id(), posMs()), lcAudiobook,
                "saving the resume position");
}

// ---- playback ---------------------------------------------------------------

qint64 AudiobookPlayerState::posMs() const { return m_transport.positionMs(); }
bool AudiobookPlayerState::playing() const { return m_transport.playing(); }
double AudiobookPlayerState::durationMs() const { return double(m_transport.durationMs()); }

// From 0 on, and not held at the known duration as the shared transport holds its seeks.
void AudiobookPlayerState::seekTo(qint64 ms)
{
    runDetached(m_c.manager->seekTo(std::max<qint64>(0, ms)), lcAudiobook, "seeking in the audiobook");
}

void AudiobookPlayerState::togglePlay() { m_transport.togglePlay(); }

// Without a chapter target the transport's own previous takes over; nextChapter() mirrors this
// with next.
void AudiobookPlayerState::previousChapter()
{
    if (const std::optional<qint64> target = previousChapterTarget(m_chapters->list(), posMs()))
        seekTo(*target);
    else
        m_transport.previous();
}

void AudiobookPlayerState::nextChapter()
{
    if (const std::optional<qint64> target = nextChapterTarget(m_chapters->list(), posMs()))
        seekTo(*target);
    else
        m_transport.next();
}

// Near the start the target goes negative and seekTo() holds it at 0: at 4,000 ms a 10,000 ms skip
// gives -6,000, so playback lands on 0.
void AudiobookPlayerState::skipBack() { seekTo(posMs() - m_transport.skipBackMs()); }

void AudiobookPlayerState::skipForward() { seekTo(posMs() + m_transport.skipForwardMs()); }

void AudiobookPlayerState::seek(double ms) { seekTo(qint64(ms)); }

// ---- the action rail --------------------------------------------------------

int AudiobookPlayerState::skipBackSeconds() const { return int(m_transport.skipBackMs() / 1000); }

int AudiobookPlayerState::skipForwardSeconds() const { return int(m_transport.skipForwardMs() / 1000); }

bool AudiobookPlayerState::favorite() const
{
    const std::optional<AggregatedItem> b = book();
    if (!b)
        return false;
    if (m_favoriteOverride && m_favoriteOverrideItemId == b->id())
        return *m_favoriteOverride;
    return b->isFavorite();
}

bool AudiobookPlayerState::casting() const { return m_c.cast->activeKind() != AudioCastKind::None; }

void AudiobookPlayerState::toggleFavorite()
{
    const std::optional<AggregatedItem> b = book();
    if (!b)
        return;
    const bool value = !favorite();
    m_favoriteOverrideItemId = b->id();
    // The new value shows before the server answers; favorite() prefers it to the item's flag, and
    // favoriteFlow() turns it back if the request fails.
    m_favoriteOverride = value;
    publish();
    runDetached(favoriteFlow(*b, value), lcAudiobook, "changing the favourite");
}

QCoro::Task<void> AudiobookPlayerState::favoriteFlow(AggregatedItem current, bool value)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<AudioPlayerServer> server = m_c.server;
    try {
        co_await server->setFavorite(current, value);
    } catch (const std::exception &error) {
        qCDebug(lcAudiobook) << "the favourite was not changed:" << error.what();
        // Success touches nothing of this object, so the ticket matters just on this path, before
        // the override is read.
        if (!ticket)
            co_return;
        if (m_favoriteOverrideItemId == current.id())
            m_favoriteOverride = !value;
        publish();
    }
}

void AudiobookPlayerState::castToDevice()
{
    const std::optional<AggregatedItem> b = book();
    if (!b)
        return;
    AudioCastService::PlayRequest request(*b);
    // One millisecond is 10,000 ticks, so 1,500 ms becomes 15,000,000.
    request.positionTicks = posMs() * 10'000;
    const std::shared_ptr<AudioCastService> cast = m_c.cast;
    const std::shared_ptr<PlaybackManager> manager = m_c.manager;
    // The lambda captures nothing: it is a temporary that dies once the call returns, while
    // parameters are copied into the coroutine's frame and last across the awaits.
    runDetached([](std::shared_ptr<AudioCastService> cast, std::shared_ptr<PlaybackManager> manager,
                   AudioCastService::PlayRequest request) -> QCoro::Task<void> {
        co_await cast->pickAndPlay(request);
        // Local playback is paused after the pick and just when a cast is active, so a pick that
        // starts none leaves the book playing here.
        if (cast->activeKind() != AudioCastKind::None && manager->state().isPlaying())
            co_await manager->pause();
    }(cast, manager, request), lcAudiobook, "casting the audiobook");
}

// ---- the layout -------------------------------------------------------------

bool AudiobookPlayerState::dpadNav() const { return m_c.layout != PlayerLayout::phone; }
bool AudiobookPlayerState::tv() const { return m_c.layout == PlayerLayout::tv; }

} // namespace tarvo
