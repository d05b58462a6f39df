#include "ui/screens/playback/audiobook_player_state.h"

#include "l10n/app_localizations.h"
#include "playback/services/music_queue_sources.h"
#include "playback/services/sleep_timer_controller.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "playback_core/queue_service.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/qml_key_input.h"
#include "ui/screens/playback/video_player_state.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAudiobook, "tarvotv.ui.audiobook")

namespace {

using namespace audiobook;

const char *tabName(AudiobookPlayerState::DrawerTab tab)
{
    switch (tab) {
    case AudiobookPlayerState::DrawerTab::Timeline: return "timeline";
    case AudiobookPlayerState::DrawerTab::Chapters: return "chapters";
    case AudiobookPlayerState::DrawerTab::Bookmarks: return "bookmarks";
    case AudiobookPlayerState::DrawerTab::Notes: return "notes";
    case AudiobookPlayerState::DrawerTab::Queue: return "queue";
    }
    return "chapters";
}

AudiobookPlayerState::DrawerTab tabFromName(const QString &name)
{
    for (int i = 0; i <= int(AudiobookPlayerState::DrawerTab::Queue); ++i) {
        const auto tab = AudiobookPlayerState::DrawerTab(i);
        if (name == QLatin1String(tabName(tab)))
            return tab;
    }
    return AudiobookPlayerState::DrawerTab::Chapters;
}

} // namespace

AudiobookPlayerState::AudiobookPlayerState(AudiobookPlayerCollaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
{
    using Q = RecordListModel<AudiobookQueueRow>;
    m_queueModel = new Q({Q::field("index", &AudiobookQueueRow::index), Q::field("name", &AudiobookQueueRow::name),
                          Q::field("current", &AudiobookQueueRow::current)},
                         this);
    if (!m_c.manager || !m_c.preferences || !m_c.clock || !m_c.server || !m_c.cast || !m_c.bookmarks || !m_c.notes
        || !m_c.resume || !m_c.sleepTimer || !m_c.exports)
        throw std::invalid_argument("The audiobook player needs its playback manager, preferences, clock, server, cast "
                                    "service, bookmark, note and resume services, sleep timer and export folder");
    m_chapters = std::make_unique<AudiobookChaptersState>(*this);
    m_marks = std::make_unique<AudiobookMarksState>(*this);
    m_timeline = std::make_unique<AudiobookTimelineState>(*this);
    m_speed = std::make_unique<AudiobookSpeedState>(*this);
    m_sleep = std::make_unique<AudiobookSleepState>(*this);
    m_wide = dpadNav();
    // The parts read each other, so each takes its first look once all exist.
    m_chapters->startNotifier();
    m_marks->startNotifier();
    m_timeline->startNotifier();
    m_speed->startNotifier();
    m_sleep->startNotifier();
    m_notifier.start();
}

void AudiobookPlayerState::publish()
{
    m_chapters->publish();
    m_marks->publish();
    m_timeline->publish();
    m_speed->publish();
    m_sleep->publish();
    m_notifier.publish();
}

bool AudiobookPlayerState::sheetOpen() const
{
    return m_sleep->sheetOpen() || m_speed->sheetOpen() || m_marks->noteEditorOpen() || m_sleep->expiryOpen()
        || m_drawerSheetOpen;
}

AudiobookPlayerState::~AudiobookPlayerState()
{
    if (m_started)
        saveResume();
    m_lifetime.close();
}

void AudiobookPlayerState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_drawerOpen = dpadNav();
    m_drawerTab = tabFromName(m_c.preferences->get(PreferenceDeclarations::audiobookDrawerTab));

    PlaybackManager *manager = m_c.manager.get();
    PlayerState *state = &manager->state();
    connect(manager, &PlaybackManager::backendChanged, this, &AudiobookPlayerState::rebuild);
    connect(state, &PlayerState::playingChanged, this, [this](bool playing) {
        rebuild();
        if (!playing)
            saveResume();
    });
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
    if (stored > 0 && std::abs(stored - m_c.manager->state().speed()) > 0.01)
        runDetached(m_c.manager->setPlaybackSpeed(stored), lcAudiobook, "applying the audiobook speed");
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

void AudiobookPlayerState::rebuild()
{
    std::optional<AggregatedItem> current = book();
    if (current) {
        updateStreamSubscriptions(*current);
        current = book(); // the full record may be at hand already
        runDetached(maybeApplyResume(), lcAudiobook, "applying the resume position");
    }
    m_chapters->setList(current ? chaptersOf(*current) : QList<Chapter>{});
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
    m_watchedItemId = current.id();
    m_watchedServerId = current.serverId();
    m_fullItem.reset();
    m_marks->clear();
    runDetached(fetchFullItem(current), lcAudiobook, "fetching the audiobook's record");
    m_c.bookmarks->watch(current.serverId(), current.id());
    m_c.notes->watch(current.serverId(), current.id());
}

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
    QList<AudiobookQueueRow> queue;
    const QueueService &q = m_c.manager->queue();
    const QList<QueueEntry> items = q.items();
    const AppLocalizations l10n = currentAppLocalizations();
    for (int i = 0; i < items.size(); ++i) {
        const std::optional<AggregatedItem> item = music::itemOf(items[i]);
        queue.append({i, item ? item->name() : l10n.trackNumber(i + 1), i == q.currentIndex()});
    }
    m_queueModel->setRows(queue);
}

// ---- resume ---------------------------------------------------------------

QCoro::Task<void> AudiobookPlayerState::maybeApplyResume()
{
    const std::optional<AggregatedItem> current = book();
    if (!current || m_resumeItemId == current->id())
        co_return;
    if (m_c.manager->state().durationMs() <= 0)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const QString id = current->id();
    m_resumeItemId = id;
    m_resumeServerId = current->serverId();
    m_resumeReady = false;
    std::optional<qint64> stored;
    try {
        stored = m_c.resume->load(current->serverId(), id);
    } catch (const std::exception &error) {
        qCWarning(lcAudiobook) << "the resume position cannot be read:" << error.what();
        co_return;
    }
    if (resumeApplies(stored, posMs())) {
        const std::shared_ptr<PlaybackManager> manager = m_c.manager;
        co_await manager->seekTo(*stored);
        if (!ticket)
            co_return;
    }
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

qint64 AudiobookPlayerState::posMs() const { return m_c.manager->state().positionMs(); }
bool AudiobookPlayerState::playing() const { return m_c.manager->state().isPlaying(); }
double AudiobookPlayerState::durationMs() const { return double(m_c.manager->state().durationMs()); }

void AudiobookPlayerState::seekTo(qint64 ms)
{
    runDetached(m_c.manager->seekTo(std::max<qint64>(0, ms)), lcAudiobook, "seeking in the audiobook");
}

void AudiobookPlayerState::togglePlay()
{
    if (playing())
        runDetached(m_c.manager->pause(), lcAudiobook, "pausing");
    else
        runDetached(m_c.manager->resume(), lcAudiobook, "resuming");
}

void AudiobookPlayerState::previousChapter()
{
    if (const std::optional<qint64> target = previousChapterTarget(m_chapters->list(), posMs()))
        seekTo(*target);
    else
        runDetached(m_c.manager->previous(), lcAudiobook, "going to the previous entry");
}

void AudiobookPlayerState::nextChapter()
{
    if (const std::optional<qint64> target = nextChapterTarget(m_chapters->list(), posMs()))
        seekTo(*target);
    else
        runDetached(m_c.manager->next(), lcAudiobook, "going to the next entry");
}

void AudiobookPlayerState::skipBack()
{
    seekTo(posMs() - m_c.preferences->get(PreferenceDeclarations::skipBackLength));
}

void AudiobookPlayerState::skipForward()
{
    seekTo(posMs() + m_c.preferences->get(PreferenceDeclarations::skipForwardLength));
}

void AudiobookPlayerState::seek(double ms) { seekTo(qint64(ms)); }

// ---- the action rail --------------------------------------------------------

int AudiobookPlayerState::skipBackSeconds() const
{
    return int(m_c.preferences->get(PreferenceDeclarations::skipBackLength) / 1000);
}

int AudiobookPlayerState::skipForwardSeconds() const
{
    return int(m_c.preferences->get(PreferenceDeclarations::skipForwardLength) / 1000);
}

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
    request.positionTicks = posMs() * 10'000;
    const std::shared_ptr<AudioCastService> cast = m_c.cast;
    const std::shared_ptr<PlaybackManager> manager = m_c.manager;
    runDetached([](std::shared_ptr<AudioCastService> cast, std::shared_ptr<PlaybackManager> manager,
                   AudioCastService::PlayRequest request) -> QCoro::Task<void> {
        co_await cast->pickAndPlay(request);
        if (cast->activeKind() != AudioCastKind::None && manager->state().isPlaying())
            co_await manager->pause();
    }(cast, manager, request), lcAudiobook, "casting the audiobook");
}

// ---- the drawer -------------------------------------------------------------

QList<int> AudiobookPlayerState::availableTabs() const
{
    QList<int> tabs{int(DrawerTab::Timeline)};
    if (!m_chapters->isEmpty())
        tabs.append(int(DrawerTab::Chapters));
    tabs << int(DrawerTab::Bookmarks) << int(DrawerTab::Notes) << int(DrawerTab::Queue);
    return tabs;
}

AudiobookPlayerState::DrawerTab AudiobookPlayerState::drawerTab() const
{
    return availableTabs().contains(int(m_drawerTab)) ? m_drawerTab : DrawerTab::Timeline;
}

int AudiobookPlayerState::tabIndex() const { return int(availableTabs().indexOf(int(drawerTab()))); }

bool AudiobookPlayerState::tabHasExport(DrawerTab tab) const
{
    if (tv())
        return false;
    return tab == DrawerTab::Timeline || tab == DrawerTab::Bookmarks || tab == DrawerTab::Notes;
}

int AudiobookPlayerState::drawerItemCount() const
{
    switch (drawerTab()) {
    case DrawerTab::Timeline: return m_timeline->eventCount();
    case DrawerTab::Chapters: return m_chapters->count();
    case DrawerTab::Bookmarks: return m_marks->bookmarkCount();
    case DrawerTab::Notes: return m_marks->noteCount();
    case DrawerTab::Queue: return m_c.manager->queue().size();
    }
    return 0;
}

int AudiobookPlayerState::maxSubIndex() const
{
    switch (drawerTab()) {
    case DrawerTab::Timeline: {
        const QList<TimelineEvent> events = m_timeline->timelineEvents();
        if (m_drawerItemIndex < 0 || m_drawerItemIndex >= events.size())
            return 0;
        return int(events[m_drawerItemIndex].type);
    }
    case DrawerTab::Bookmarks: return 1;
    case DrawerTab::Notes: return 2;
    default: return 0;
    }
}

int AudiobookPlayerState::listFocusRow() const
{
    if (!dpadNav() || !m_wide || m_area != FocusArea::DrawerContent || !m_drawerEngaged)
        return -1;
    return m_drawerItemIndex;
}

void AudiobookPlayerState::setWide(bool wide)
{
    if (m_wide == wide)
        return;
    m_wide = wide;
    publish();
}

void AudiobookPlayerState::setDrawerTab(DrawerTab tab, bool store)
{
    m_drawerTab = tab;
    m_rowActionIndex = 0;
    publish();
    if (store)
        runDetached(m_c.preferences->set(PreferenceDeclarations::audiobookDrawerTab, QString::fromLatin1(tabName(tab))),
                    lcAudiobook, "storing the drawer tab");
}

void AudiobookPlayerState::selectTab(DrawerTab tab) { setDrawerTab(tab, true); }

void AudiobookPlayerState::toggleDrawer()
{
    if (!m_wide) {
        m_drawerSheetOpen = true;
        publish();
        return;
    }
    m_drawerOpen = !m_drawerOpen;
    if (!m_drawerOpen && dpadNav()) {
        m_drawerEngaged = false;
        m_focusInDrawer = false;
        m_area = FocusArea::Header;
        m_headerIndex = 1;
    }
    publish();
}

void AudiobookPlayerState::openChapters()
{
    if (m_wide) {
        m_drawerOpen = true;
        m_drawerTab = DrawerTab::Chapters;
        publish();
        return;
    }
    setDrawerTab(DrawerTab::Chapters, true);
    m_drawerSheetOpen = true;
    publish();
}

void AudiobookPlayerState::closeDrawerSheet()
{
    m_drawerSheetOpen = false;
    publish();
}

void AudiobookPlayerState::playQueueIndex(int index)
{
    runDetached(m_c.manager->playFromQueue(index), lcAudiobook, "playing from the queue");
}

double AudiobookPlayerState::scrollTarget(int focusedIndex, double rowExtent, double offset, double viewport) const
{
    if (focusedIndex < 0)
        return 0;
    const double top = focusedIndex * rowExtent;
    if (top < offset)
        return top;
    if (top + rowExtent > offset + viewport)
        return top + rowExtent - viewport;
    return -1;
}

// ---- keys -------------------------------------------------------------------

bool AudiobookPlayerState::dpadNav() const { return m_c.layout != PlayerLayout::phone; }
bool AudiobookPlayerState::tv() const { return m_c.layout == PlayerLayout::tv; }

bool AudiobookPlayerState::handleKeyEvent(QObject *keyEvent)
{
    const std::optional<DpadKeyInput> input = dpadInputFromQmlKeyEvent(keyEvent, false);
    return input && handleKey(*input);
}

bool AudiobookPlayerState::handleKey(const DpadKeyInput &input)
{
    if (!dpadNav() || !input.isDownOrRepeat())
        return false;
    if (m_marks->noteKeysBlocked())
        return true;
    const int key = input.key;
    if (DpadKeys::isUpKey(key))
        moveVertical(-1);
    else if (DpadKeys::isDownKey(key))
        moveVertical(1);
    else if (DpadKeys::isLeftKey(key))
        moveHorizontal(-1);
    else if (DpadKeys::isRightKey(key))
        moveHorizontal(1);
    else if (DpadKeys::isSelectKey(key)) {
        if (input.phase == KeyPhase::Down)
            activate();
    } else
        return false;
    publish();
    return true;
}

bool AudiobookPlayerState::backPressed()
{
    // The stacked layout shows no inline drawer, so its drawer flag holds no back press.
    if (!dpadNav())
        return false;
    if (m_drawerEngaged) {
        m_drawerEngaged = false;
        if (m_area == FocusArea::DrawerContent)
            m_area = FocusArea::DrawerTabs;
        publish();
        return true;
    }
    if (m_wide && m_drawerOpen) {
        m_drawerOpen = false;
        m_focusInDrawer = false;
        if (m_area == FocusArea::DrawerTabs || m_area == FocusArea::DrawerContent) {
            m_area = FocusArea::Header;
            m_headerIndex = 1;
        }
        publish();
        return true;
    }
    return false;
}

void AudiobookPlayerState::moveVertical(int d)
{
    const int lowest = lowestDrawerIndex();
    if (m_area == FocusArea::DrawerContent && m_drawerEngaged) {
        const int count = drawerItemCount();
        const int next = m_drawerItemIndex + d;
        if ((count > 0 || lowest < 0) && lowest <= next && next < count) {
            m_drawerItemIndex = next;
            m_rowActionIndex = 0;
            return;
        }
        if (splitOpen() && d > 0)
            return;
        m_drawerEngaged = false;
    }
    if (splitOpen()) {
        if (m_area == FocusArea::DrawerTabs || m_area == FocusArea::DrawerContent)
            m_focusInDrawer = true;
        else if (m_area != FocusArea::Header)
            m_focusInDrawer = false;
    } else {
        m_focusInDrawer = false;
    }
    QList<FocusArea> order;
    if (splitOpen()) {
        if (m_focusInDrawer)
            order = {FocusArea::Header, FocusArea::DrawerTabs, FocusArea::DrawerContent};
        else
            order = {FocusArea::Header, FocusArea::Progress, FocusArea::Transport, FocusArea::ActionRail};
    } else {
        // The stacked layout's drawer is a sheet: its areas are not in the order.
        order = {FocusArea::Header};
        if (m_drawerOpen && m_wide)
            order << FocusArea::DrawerTabs << FocusArea::DrawerContent;
        order << FocusArea::Progress << FocusArea::Transport << FocusArea::ActionRail;
    }
    const int from = std::max<int>(0, int(order.indexOf(m_area)));
    const int to = from + d;
    if (to < 0 || to >= order.size())
        return;
    const FocusArea previous = m_area;
    const FocusArea next = order[to];
    if (next == FocusArea::Transport && previous == FocusArea::ActionRail)
        m_transportIndex = m_actionIndex;
    else if (next == FocusArea::Transport && previous == FocusArea::Progress)
        m_transportIndex = 2;
    else if (next == FocusArea::ActionRail && previous == FocusArea::Transport)
        m_actionIndex = m_transportIndex;
    else if (next == FocusArea::Header && (previous == FocusArea::Progress || previous == FocusArea::DrawerTabs))
        m_headerIndex = 1;
    if (next == FocusArea::DrawerContent) {
        m_drawerEngaged = true;
        m_drawerItemIndex = lowest;
        m_rowActionIndex = 0;
    }
    m_area = next;
}

void AudiobookPlayerState::moveHorizontal(int d)
{
    switch (m_area) {
    case FocusArea::Header: m_headerIndex = std::clamp(m_headerIndex + d, 0, 1); break;
    case FocusArea::Progress: {
        const qint64 length = m_c.preferences->get(d < 0 ? PreferenceDeclarations::skipBackLength
                                                          : PreferenceDeclarations::skipForwardLength);
        seekTo(posMs() + d * length);
        break;
    }
    case FocusArea::Transport:
        if (d < 0 && m_transportIndex == 0)
            focusColumn(true);
        else
            m_transportIndex = std::clamp(m_transportIndex + d, 0, 4);
        break;
    case FocusArea::ActionRail:
        if (d < 0 && m_actionIndex == 0)
            focusColumn(true);
        else
            m_actionIndex = std::clamp(m_actionIndex + d, 0, 4);
        break;
    case FocusArea::DrawerTabs: {
        const QList<int> tabs = availableTabs();
        const int index = tabIndex();
        if (d > 0 && index == tabs.size() - 1) {
            focusColumn(false);
            break;
        }
        setDrawerTab(DrawerTab(tabs[std::clamp(index + d, 0, int(tabs.size()) - 1)]), true);
        break;
    }
    case FocusArea::DrawerContent: {
        const int largest = m_drawerEngaged ? maxSubIndex() : 0;
        if (d > 0 && m_rowActionIndex >= largest)
            focusColumn(false);
        else if (m_drawerEngaged && largest >= 1)
            m_rowActionIndex = std::clamp(m_rowActionIndex + d, 0, largest);
        break;
    }
    }
}

void AudiobookPlayerState::focusColumn(bool toDrawer)
{
    if (!splitOpen())
        return;
    m_focusInDrawer = toDrawer;
    if (toDrawer) {
        const int lowest = lowestDrawerIndex();
        m_area = FocusArea::DrawerContent;
        m_drawerEngaged = true;
        m_drawerItemIndex = std::clamp(m_drawerItemIndex, lowest, std::max(drawerItemCount() - 1, lowest));
        m_rowActionIndex = 0;
    } else {
        m_drawerEngaged = false;
        m_area = FocusArea::Transport;
        m_transportIndex = 0;
    }
}

void AudiobookPlayerState::activate()
{
    switch (m_area) {
    case FocusArea::Header:
        if (m_headerIndex == 0)
            emit closeRequested();
        else
            toggleDrawer();
        break;
    case FocusArea::Progress: break;
    case FocusArea::Transport: runTransport(m_transportIndex); break;
    case FocusArea::ActionRail: runAction(m_actionIndex); break;
    case FocusArea::DrawerTabs:
        if (m_wide)
            m_drawerOpen = true;
        else
            m_drawerSheetOpen = true;
        break;
    case FocusArea::DrawerContent:
        if (!m_drawerEngaged) {
            m_drawerEngaged = true;
            m_drawerItemIndex = 0;
            m_rowActionIndex = 0;
        } else {
            runRowAction();
        }
        break;
    }
}

void AudiobookPlayerState::runTransport(int index)
{
    switch (index) {
    case 0: previousChapter(); break;
    case 1: skipBack(); break;
    case 2: togglePlay(); break;
    case 3: skipForward(); break;
    case 4: nextChapter(); break;
    default: break;
    }
}

void AudiobookPlayerState::runAction(int index)
{
    switch (index) {
    case 0: m_speed->openSheet(); break;
    case 1: m_sleep->openSheet(); break;
    case 2: m_marks->addBookmark(); break;
    case 3: m_marks->openNewNote(); break;
    case 4: toggleFavorite(); break;
    default: break;
    }
}

void AudiobookPlayerState::runRowAction()
{
    const int row = m_drawerItemIndex;
    if (row < 0 || row >= drawerItemCount())
        return;
    const int action = m_rowActionIndex;
    bool deleted = false;
    switch (drawerTab()) {
    case DrawerTab::Timeline: {
        const TimelineEvent e = m_timeline->timelineEvents().at(row);
        if (action == 0) {
            seekTo(e.positionMs);
        } else if (e.type == TimelineEventType::note && action == 1) {
            m_timeline->editEventNote(row);
        } else if (e.type != TimelineEventType::chapter) {
            m_timeline->deleteEvent(row);
            deleted = true;
        }
        break;
    }
    case DrawerTab::Chapters: m_chapters->jumpTo(row); break;
    case DrawerTab::Bookmarks:
        if (action == 0) {
            seekTo(m_marks->bookmarkList()[row].positionMs);
        } else {
            m_marks->deleteBookmark(row);
            deleted = true;
        }
        break;
    case DrawerTab::Notes:
        if (action == 0) {
            m_marks->tapNote(row);
        } else if (action == 1) {
            m_marks->editNote(row);
        } else {
            m_marks->deleteNote(row);
            deleted = true;
        }
        break;
    case DrawerTab::Queue: playQueueIndex(row); break;
    }
    if (deleted)
        m_rowActionIndex = 0;
}

} // namespace tarvo
