#include "ui/screens/playback/audiobook_player_state.h"

#include "data/text/error_description.h"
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

#include <QCoroFuture>
#include <QDir>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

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

QString exportKindName(AudiobookPlayerState::ExportKind kind)
{
    switch (kind) {
    case AudiobookPlayerState::ExportKind::ExportAll: return QStringLiteral("All");
    case AudiobookPlayerState::ExportKind::ExportBookmarks: return QStringLiteral("Bookmarks");
    case AudiobookPlayerState::ExportKind::ExportNotes: return QStringLiteral("Notes");
    }
    return QStringLiteral("All");
}

// Writes the whole file at once, replacing one of the same name; what kept
// it from being written, or NoError.
QFileDevice::FileError writeExport(const QString &folder, const QString &fileName, const QByteArray &bytes)
{
    if (!QDir().mkpath(folder)) {
        qCWarning(lcAudiobook) << "the export folder could not be made:" << folder;
        return QFileDevice::PermissionsError;
    }
    QSaveFile file(folder + QLatin1Char('/') + fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return QFileDevice::NoError;
    qCWarning(lcAudiobook) << "the export was not written:" << file.errorString();
    return file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error();
}

template <class Row> RecordListModel<Row> *modelOf(std::initializer_list<typename RecordListModel<Row>::Field> fields, QObject *parent)
{
    return new RecordListModel<Row>(fields, parent);
}

} // namespace

const QList<double> &AudiobookPlayerState::speedTiles()
{
    static const QList<double> values{0.5, 0.65, 0.8, 1.0, 1.25, 1.5, 1.75, 2.0};
    return values;
}

const QList<int> &AudiobookPlayerState::sleepMinutes()
{
    static const QList<int> values{5, 15, 30, 45, 60, 90, 120};
    return values;
}

AudiobookPlayerState::AudiobookPlayerState(AudiobookPlayerCollaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
{
    using C = RecordListModel<AudiobookChapterRow>;
    m_chaptersModel = new C({C::field("index", &AudiobookChapterRow::index), C::field("name", &AudiobookChapterRow::name),
                             C::field("clock", &AudiobookChapterRow::clock),
                             C::field("startMs", &AudiobookChapterRow::startMs),
                             C::field("current", &AudiobookChapterRow::current)},
                            this);
    using T = RecordListModel<AudiobookTimelineRow>;
    m_timelineModel = new T({T::field("kind", &AudiobookTimelineRow::kind), T::field("title", &AudiobookTimelineRow::title),
                             T::field("subtitle", &AudiobookTimelineRow::subtitle),
                             T::field("clock", &AudiobookTimelineRow::clock),
                             T::field("positionMs", &AudiobookTimelineRow::positionMs),
                             T::field("eventId", &AudiobookTimelineRow::eventId)},
                            this);
    using B = RecordListModel<AudiobookBookmarkRow>;
    m_bookmarksModel = new B({B::field("title", &AudiobookBookmarkRow::title),
                              B::field("created", &AudiobookBookmarkRow::created),
                              B::field("clock", &AudiobookBookmarkRow::clock),
                              B::field("positionMs", &AudiobookBookmarkRow::positionMs)},
                             this);
    using N = RecordListModel<AudiobookNoteRow>;
    m_notesModel = new N({N::field("noteId", &AudiobookNoteRow::noteId), N::field("body", &AudiobookNoteRow::body),
                          N::field("clock", &AudiobookNoteRow::clock), N::field("positionMs", &AudiobookNoteRow::positionMs)},
                         this);
    using Q = RecordListModel<AudiobookQueueRow>;
    m_queueModel = new Q({Q::field("index", &AudiobookQueueRow::index), Q::field("name", &AudiobookQueueRow::name),
                          Q::field("current", &AudiobookQueueRow::current)},
                         this);
    if (!m_c.manager || !m_c.preferences || !m_c.clock || !m_c.server || !m_c.cast || !m_c.bookmarks || !m_c.notes
        || !m_c.resume || !m_c.sleepTimer || !m_c.exports)
        throw std::invalid_argument("The audiobook player needs its playback manager, preferences, clock, server, cast "
                                    "service, bookmark, note and resume services, sleep timer and export folder");
    m_wide = dpadNav();
    m_notifier.start();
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
        refreshChapterRows();
        publish();
    });
    connect(state, &PlayerState::durationChanged, this, &AudiobookPlayerState::rebuild);
    connect(state, &PlayerState::speedChanged, this, [this] { publish(); });
    connect(&manager->queue(), &QueueService::queueChanged, this, &AudiobookPlayerState::rebuild);
    connect(m_c.sleepTimer.get(), &SleepTimerController::completed, this, &AudiobookPlayerState::onSleepTimerCompleted);
    connect(m_c.sleepTimer.get(), &SleepTimerController::changed, this, &AudiobookPlayerState::rebuild);
    connect(m_c.cast.get(), &AudioCastService::changed, this, [this] { publish(); });
    connect(m_c.bookmarks.get(), &AudiobookBookmarksService::bookmarksChanged, this,
            [this](const QString &serverId, const QString &itemId, const QList<AudiobookBookmark> &list) {
                if (m_watchedItemId != itemId || m_watchedServerId != serverId)
                    return;
                m_bookmarks = list;
                refreshLists();
                publish();
            });
    connect(m_c.notes.get(), &AudiobookNotesService::notesChanged, this,
            [this](const QString &serverId, const QString &itemId, const QList<AudiobookNote> &list) {
                if (m_watchedItemId != itemId || m_watchedServerId != serverId)
                    return;
                m_notes = list;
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

QList<Chapter> AudiobookPlayerState::chapterList() const { return m_chapters; }

QList<TimelineEvent> AudiobookPlayerState::timelineEvents() const
{
    return audiobook::timelineEvents(m_chapters, m_bookmarks, m_notes);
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
    m_chapters = current ? chaptersOf(*current) : QList<Chapter>{};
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
    m_bookmarks.clear();
    m_notes.clear();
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
    refreshChapterRows();
    QList<AudiobookTimelineRow> timeline;
    for (const TimelineEvent &e : timelineEvents()) {
        AudiobookTimelineRow row;
        row.kind = int(e.type);
        row.title = e.title;
        row.clock = clockOfMs(e.positionMs);
        row.subtitle = row.clock;
        if (e.time.isValid() && e.time.toMSecsSinceEpoch() >= 1)
            row.subtitle += QStringLiteral(" • ") + localDateTimeText(e.time);
        row.positionMs = e.positionMs;
        row.eventId = e.id;
        timeline.append(row);
    }
    m_timelineModel->setRows(timeline);
    QList<AudiobookBookmarkRow> bookmarks;
    for (int i = 0; i < m_bookmarks.size(); ++i) {
        const AudiobookBookmark &b = m_bookmarks[i];
        bookmarks.append({QStringLiteral("Bookmark %1: %2").arg(i + 1).arg(b.label), localDateTimeText(b.createdAt),
                          clockOfMs(b.positionMs), b.positionMs});
    }
    m_bookmarksModel->setRows(bookmarks);
    QList<AudiobookNoteRow> notes;
    for (const AudiobookNote &n : m_notes)
        notes.append({n.id, n.body, clockOfMs(n.positionMs), n.positionMs});
    m_notesModel->setRows(notes);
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

void AudiobookPlayerState::refreshChapterRows()
{
    const int current = chapterIndex();
    QList<AudiobookChapterRow> rows;
    for (int i = 0; i < m_chapters.size(); ++i)
        rows.append({i, m_chapters[i].name, clockOfMs(m_chapters[i].startMs), m_chapters[i].startMs, i == current});
    m_chaptersModel->setRows(rows);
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
    if (const std::optional<qint64> target = previousChapterTarget(m_chapters, posMs()))
        seekTo(*target);
    else
        runDetached(m_c.manager->previous(), lcAudiobook, "going to the previous entry");
}

void AudiobookPlayerState::nextChapter()
{
    if (const std::optional<qint64> target = nextChapterTarget(m_chapters, posMs()))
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

void AudiobookPlayerState::jumpToChapter(int index)
{
    if (index >= 0 && index < m_chapters.size())
        seekTo(m_chapters[index].startMs);
}

// ---- chapters and bars ------------------------------------------------------

int AudiobookPlayerState::chapterIndex() const { return currentChapterIndex(m_chapters, posMs()); }

QString AudiobookPlayerState::chapterIndicator() const
{
    const int i = chapterIndex();
    return i < 0 ? QString() : currentAppLocalizations().audiobookChapterIndicator(i + 1, int(m_chapters.size()));
}

QString AudiobookPlayerState::chapterName() const
{
    const int i = chapterIndex();
    return i < 0 ? QString() : m_chapters[i].name;
}

double AudiobookPlayerState::chapterFraction() const
{
    const int i = chapterIndex();
    if (i < 0 || i + 1 >= m_chapters.size())
        return -1;
    const qint64 span = m_chapters[i + 1].startMs - m_chapters[i].startMs;
    if (span <= 0)
        return 0;
    return std::clamp(double(posMs() - m_chapters[i].startMs) / double(span), 0.0, 1.0);
}

double AudiobookPlayerState::overviewProgress() const
{
    const double total = durationMs();
    return total > 0 ? std::clamp(double(posMs()) / total, 0.0, 1.0) : 0.0;
}

QString AudiobookPlayerState::percentText() const
{
    return currentAppLocalizations().percentCompleted(int(std::round(100 * overviewProgress())));
}

QString AudiobookPlayerState::positionText() const { return clockOfMs(posMs()); }

QString AudiobookPlayerState::remainingText() const
{
    return currentAppLocalizations().audiobookSleepRemaining(clockOfMs(m_c.manager->state().durationMs() - posMs()));
}

QList<double> AudiobookPlayerState::fractionsOf(const QList<qint64> &positions) const
{
    QList<double> out;
    const double total = durationMs();
    if (total <= 0)
        return out;
    for (qint64 p : positions)
        out.append(double(p) / total);
    return out;
}

QList<double> AudiobookPlayerState::overviewChapterMarks() const
{
    QList<qint64> starts;
    for (int i : overviewChapterMarkers(int(m_chapters.size())))
        starts.append(m_chapters[i].startMs);
    return fractionsOf(starts);
}

QList<double> AudiobookPlayerState::overviewBookmarkMarks() const
{
    return fractionsOf(positionsOf(m_bookmarks));
}

QList<double> AudiobookPlayerState::overviewNoteMarks() const
{
    return fractionsOf(positionsOf(m_notes));
}

ZoomWindow AudiobookPlayerState::window() const { return zoomWindow(m_c.manager->state().durationMs(), posMs()); }

QString AudiobookPlayerState::windowLeftText() const
{
    const ZoomWindow w = window();
    const double p = std::clamp(double(posMs()), 0.0, std::max(0.0, durationMs()));
    return QLatin1Char('-') + clockOfMs(qint64(std::llround(std::abs(w.start - p))));
}

QString AudiobookPlayerState::windowRightText() const
{
    const ZoomWindow w = window();
    const double p = std::clamp(double(posMs()), 0.0, std::max(0.0, durationMs()));
    return QLatin1Char('+') + clockOfMs(qint64(std::llround(w.end - p)));
}

QList<double> AudiobookPlayerState::ticksOf(const QList<qint64> &positions) const
{
    QList<double> out;
    const ZoomWindow w = window();
    if (w.end - w.start <= 0)
        return out;
    for (qint64 t : positions)
        if (double(t) >= w.start && double(t) <= w.end)
            out.append((double(t) - w.start) / (w.end - w.start));
    return out;
}

QList<double> AudiobookPlayerState::zoomChapterTicks() const
{
    if (m_chapters.size() > kDenseChapters)
        return {};
    return ticksOf(chapterStarts(m_chapters));
}

QList<double> AudiobookPlayerState::zoomBookmarkTicks() const
{
    return ticksOf(positionsOf(m_bookmarks));
}

QList<double> AudiobookPlayerState::zoomNoteTicks() const
{
    return ticksOf(positionsOf(m_notes));
}

// ---- the action rail --------------------------------------------------------

int AudiobookPlayerState::skipBackSeconds() const
{
    return int(m_c.preferences->get(PreferenceDeclarations::skipBackLength) / 1000);
}

int AudiobookPlayerState::skipForwardSeconds() const
{
    return int(m_c.preferences->get(PreferenceDeclarations::skipForwardLength) / 1000);
}

double AudiobookPlayerState::speed() const { return m_c.manager->state().speed(); }

QString AudiobookPlayerState::speedValue() const { return speedActive(speed()) ? speedText(speed()) : QString(); }

bool AudiobookPlayerState::sleepActive() const { return m_c.sleepTimer->mode() != SleepTimerMode::off; }

QString AudiobookPlayerState::sleepBadge() const
{
    return sleepActive() ? formatCompact(m_c.sleepTimer->remainingMs() * 1000) : QString();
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

void AudiobookPlayerState::addBookmark()
{
    const std::optional<AggregatedItem> b = book();
    if (b)
        runDetached(addBookmarkFlow(*b, posMs()), lcAudiobook, "adding a bookmark");
}

QCoro::Task<void> AudiobookPlayerState::addBookmarkFlow(AggregatedItem current, qint64 positionMs)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<AudiobookBookmarksService> bookmarks = m_c.bookmarks;
    const QString label = clockOfMs(positionMs);
    co_await bookmarks->add(current.serverId(), current.id(), label, positionMs);
    if (ticket)
        emit messageRequested(currentAppLocalizations().audiobookBookmarkAdded(label), MessageTone::Plain, 2000);
}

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

// ---- the note editor ---------------------------------------------------------

void AudiobookPlayerState::openNewNote()
{
    const std::optional<AudiobookNote> none;
    if (hasBook())
        runDetached(openNoteEditorFlow(none), lcAudiobook, "opening the note editor");
}

void AudiobookPlayerState::editNoteRecord(const AudiobookNote &note)
{
    if (hasBook())
        runDetached(openNoteEditorFlow(note), lcAudiobook, "opening the note editor");
}

QCoro::Task<void> AudiobookPlayerState::openNoteEditorFlow(std::optional<AudiobookNote> existing)
{
    const std::optional<AggregatedItem> current = book();
    if (m_noteKeysBlocked || !current)
        co_return;
    m_noteKeysBlocked = true;
    const FlowTicket ticket = m_lifetime.join(this);
    const bool wasPlaying = playing();
    if (wasPlaying) {
        const std::shared_ptr<PlaybackManager> manager = m_c.manager;
        co_await manager->pause();
        if (!ticket)
            co_return;
    }
    NoteEditor editor;
    editor.positionMs = existing ? existing->positionMs : posMs();
    editor.initialText = existing ? existing->body : QString();
    editor.timeLabel = clockOfMs(editor.positionMs);
    editor.existingId = existing ? std::optional<QString>(existing->id) : std::nullopt;
    editor.wasPlaying = wasPlaying;
    editor.serverId = current->serverId();
    editor.itemId = current->id();
    m_noteEditor = editor;
    publish();
}

void AudiobookPlayerState::noteKeyboardClosed()
{
    if (!m_noteEditor)
        return;
    m_keyboardGuard = m_c.clock->singleShot(kKeyboardGuard, [this] {
        m_keyboardGuard.reset();
        publish();
    });
    publish();
}

void AudiobookPlayerState::finishNoteEditor(bool saved, const QString &text)
{
    if (!m_noteEditor)
        return;
    m_keyboardGuard.reset();
    const NoteEditor editor = *m_noteEditor;
    m_noteEditor.reset();
    publish();
    runDetached(finishNoteFlow(editor, saved, text), lcAudiobook, "saving the note");
}

QCoro::Task<void> AudiobookPlayerState::finishNoteFlow(NoteEditor editor, bool saved, QString text)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<Clock> clock = m_c.clock;
    const std::shared_ptr<AudiobookNotesService> notes = m_c.notes;
    const std::shared_ptr<PlaybackManager> manager = m_c.manager;
    // The key that closed the editor must not act on the view.
    co_await clock->after(kNoteKeyGuard);
    if (!ticket)
        co_return;
    m_noteKeysBlocked = false;
    const QString body = saved ? text.trimmed() : QString();
    if (!body.isEmpty()) {
        if (editor.existingId)
            co_await notes->update(editor.serverId, editor.itemId, *editor.existingId, body);
        else
            co_await notes->add(editor.serverId, editor.itemId, body, editor.positionMs);
        if (!ticket)
            co_return;
    }
    if (editor.wasPlaying)
        co_await manager->resume();
}

// ---- the drawer -------------------------------------------------------------

QList<int> AudiobookPlayerState::availableTabs() const
{
    QList<int> tabs{int(DrawerTab::Timeline)};
    if (!m_chapters.isEmpty())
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
    case DrawerTab::Timeline: return m_timelineModel->rowCount();
    case DrawerTab::Chapters: return int(m_chapters.size());
    case DrawerTab::Bookmarks: return int(m_bookmarks.size());
    case DrawerTab::Notes: return int(m_notes.size());
    case DrawerTab::Queue: return m_c.manager->queue().size();
    }
    return 0;
}

int AudiobookPlayerState::maxSubIndex() const
{
    switch (drawerTab()) {
    case DrawerTab::Timeline: {
        const QList<TimelineEvent> events = timelineEvents();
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

void AudiobookPlayerState::tapTimeline(int row)
{
    const QList<TimelineEvent> events = timelineEvents();
    if (row < 0 || row >= events.size())
        return;
    seekTo(events[row].positionMs);
    if (events[row].type == TimelineEventType::bookmark && m_drawerSheetOpen)
        closeDrawerSheet();
}

void AudiobookPlayerState::editTimelineNote(int row)
{
    const QList<TimelineEvent> events = timelineEvents();
    if (row >= 0 && row < events.size() && events[row].note)
        editNoteRecord(*events[row].note);
}

void AudiobookPlayerState::deleteTimelineEntry(int row)
{
    const QList<TimelineEvent> events = timelineEvents();
    if (row < 0 || row >= events.size())
        return;
    if (events[row].bookmark)
        deleteBookmarkAtPosition(events[row].bookmark->positionMs);
    else if (events[row].note)
        deleteNoteById(events[row].note->id);
}

void AudiobookPlayerState::tapBookmark(int row)
{
    if (row < 0 || row >= m_bookmarks.size())
        return;
    seekTo(m_bookmarks[row].positionMs);
    if (m_drawerSheetOpen)
        closeDrawerSheet();
}

void AudiobookPlayerState::deleteBookmark(int row)
{
    if (row >= 0 && row < m_bookmarks.size())
        deleteBookmarkAtPosition(m_bookmarks[row].positionMs);
}

void AudiobookPlayerState::tapNote(int row)
{
    if (row >= 0 && row < m_notes.size())
        seekTo(m_notes[row].positionMs);
}

void AudiobookPlayerState::editNote(int row)
{
    if (row >= 0 && row < m_notes.size())
        editNoteRecord(m_notes[row]);
}

void AudiobookPlayerState::deleteNote(int row)
{
    if (row >= 0 && row < m_notes.size())
        deleteNoteById(m_notes[row].id);
}

void AudiobookPlayerState::deleteBookmarkAtPosition(qint64 positionMs)
{
    const std::optional<AggregatedItem> b = book();
    if (b)
        runDetached(m_c.bookmarks->removeAt(b->serverId(), b->id(), positionMs), lcAudiobook, "deleting a bookmark");
}

void AudiobookPlayerState::deleteNoteById(const QString &noteId)
{
    const std::optional<AggregatedItem> b = book();
    if (b)
        runDetached(m_c.notes->remove(b->serverId(), b->id(), noteId), lcAudiobook, "deleting a note");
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

// ---- the CSV export ---------------------------------------------------------

void AudiobookPlayerState::exportCsv(ExportKind kind)
{
    QList<TimelineEvent> events;
    switch (kind) {
    case ExportKind::ExportAll: events = timelineEvents(); break;
    case ExportKind::ExportBookmarks: events = bookmarkEvents(m_bookmarks); break;
    case ExportKind::ExportNotes: events = noteEvents(m_notes); break;
    }
    const std::optional<AggregatedItem> b = book();
    const std::optional<QString> name = b ? std::optional<QString>(b->name()) : std::nullopt;
    runDetached(exportFlow(kind, events, name), lcAudiobook, "exporting the timeline");
}

QCoro::Task<void> AudiobookPlayerState::exportFlow(ExportKind kind, QList<TimelineEvent> events,
                                                   std::optional<QString> name)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<AudiobookExportFolder> exports = m_c.exports;
    const QByteArray bytes = csvText(events).toUtf8();
    const QString fileName = exportFileName(name, exportKindName(kind), m_c.clock->now());
    const AppLocalizations l10n = currentAppLocalizations();
    // Every value lives in a named local: g++ 12 destroys the temporaries of
    // an awaited expression twice.
    QString failure;
    QString root;
    try {
        root = co_await exports->offlineRoot();
    } catch (const std::exception &error) {
        qCWarning(lcAudiobook) << "no folder for the export:" << error.what();
        failure = describeError(std::current_exception(), l10n);
    }
    const QString folder = root + QStringLiteral("/Exports");
    const QString path = folder + QLatin1Char('/') + fileName;
    if (failure.isEmpty()) {
        const auto work = [folder, fileName, bytes] { return writeExport(folder, fileName, bytes); };
        QFuture<QFileDevice::FileError> written = QtConcurrent::run(work);
        const QFileDevice::FileError result = co_await written;
        if (result != QFileDevice::NoError)
            failure = describeFileFailure(result, l10n);
    }
    if (!ticket)
        co_return;
    if (failure.isEmpty())
        emit messageRequested(l10n.audiobookExportSuccess(path), MessageTone::Accent, 4000);
    else
        emit messageRequested(l10n.audiobookExportFailed(failure), MessageTone::Error, 4000);
}

// ---- the sleep sheet and its expiry -------------------------------------------

void AudiobookPlayerState::openSleepSheet()
{
    m_sleepResumeOnSelect = false;
    m_sleepSheetOpen = true;
    publish();
}

void AudiobookPlayerState::closeSleepSheet()
{
    m_sleepSheetOpen = false;
    publish();
}

QString AudiobookPlayerState::sleepSheetTitle() const
{
    const SleepTimerController &t = *m_c.sleepTimer;
    if (t.mode() == SleepTimerMode::off)
        return currentAppLocalizations().audiobookSleepTimer();
    const QString head = t.isPaused() ? QStringLiteral("Sleep Timer Paused — Time Remaining: ")
                                      : QStringLiteral("Sleep Mode Activated — Time Remaining: ");
    return head + formatCountdown(t.remainingMs() * 1000);
}

bool AudiobookPlayerState::sleepPaused() const { return m_c.sleepTimer->isPaused(); }

int AudiobookPlayerState::sleepTile() const
{
    const SleepTimerController &t = *m_c.sleepTimer;
    if (t.mode() == SleepTimerMode::endOfChapter)
        return 0;
    if (t.mode() != SleepTimerMode::duration)
        return -1;
    const qint64 minutes = t.totalMs() / 60'000;
    for (int i = 0; i < sleepMinutes().size(); ++i)
        if (minutes == sleepMinutes()[i])
            return i + 1;
    return -1;
}

void AudiobookPlayerState::chooseSleepMinutes(int minutes)
{
    const bool resume = m_sleepResumeOnSelect;
    closeSleepSheet();
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    const std::shared_ptr<SleepTimerController> timer = m_c.sleepTimer;
    const std::shared_ptr<PlaybackManager> manager = m_c.manager;
    runDetached([](std::shared_ptr<UserPreferences> preferences, std::shared_ptr<SleepTimerController> timer,
                   std::shared_ptr<PlaybackManager> manager, int minutes, bool resume) -> QCoro::Task<void> {
        co_await preferences->set(PreferenceDeclarations::audiobookSleepPresetMin, qint64(minutes));
        timer->startDuration(qint64(minutes) * 60'000);
        if (resume)
            co_await manager->resume();
    }(preferences, timer, manager, minutes, resume), lcAudiobook, "starting the sleep timer");
}

void AudiobookPlayerState::chooseSleepEndOfChapter()
{
    const bool resume = m_sleepResumeOnSelect;
    closeSleepSheet();
    m_c.sleepTimer->startEndOfChapter(chapterStarts(m_chapters), posMs(), m_c.manager->state().durationMs());
    if (resume)
        runDetached(m_c.manager->resume(), lcAudiobook, "resuming after the sleep choice");
}

void AudiobookPlayerState::stopSleepTimer()
{
    m_c.sleepTimer->cancel();
    closeSleepSheet();
}

void AudiobookPlayerState::toggleSleepPause()
{
    if (m_c.sleepTimer->isPaused())
        m_c.sleepTimer->resumeTimer();
    else
        m_c.sleepTimer->pauseTimer();
}

void AudiobookPlayerState::onSleepTimerCompleted()
{
    Expiry expiry;
    expiry.lastMode = int(m_c.sleepTimer->lastMode());
    expiry.lastDurationMs = m_c.sleepTimer->lastDurationMs();
    expiry.chapterStarts = chapterStarts(m_chapters);
    m_expiry = expiry;
    publish();
}

QString AudiobookPlayerState::expiryText() const
{
    if (!m_expiry)
        return {};
    QString timer;
    switch (SleepTimerMode(m_expiry->lastMode)) {
    case SleepTimerMode::duration: timer = QStringLiteral("%1 min").arg(m_expiry->lastDurationMs / 60'000); break;
    case SleepTimerMode::endOfChapter: timer = currentAppLocalizations().audiobookSleepEndOfChapter(); break;
    default: timer = QStringLiteral("chosen timer"); break;
    }
    return QStringLiteral("Your sleep timer (%1) has finished. What would you like to do?").arg(timer);
}

void AudiobookPlayerState::restartSleepTimer()
{
    if (!m_expiry)
        return;
    const Expiry expiry = *m_expiry;
    m_expiry.reset();
    publish();
    if (SleepTimerMode(expiry.lastMode) == SleepTimerMode::duration)
        m_c.sleepTimer->startDuration(expiry.lastDurationMs);
    else if (SleepTimerMode(expiry.lastMode) == SleepTimerMode::endOfChapter)
        m_c.sleepTimer->startEndOfChapter(expiry.chapterStarts, posMs(), m_c.manager->state().durationMs());
    runDetached(m_c.manager->resume(), lcAudiobook, "resuming after the sleep timer");
}

void AudiobookPlayerState::stopAfterSleep()
{
    m_expiry.reset();
    publish();
}

void AudiobookPlayerState::addCustomSleep()
{
    m_expiry.reset();
    m_sleepSheetOpen = true;
    m_sleepResumeOnSelect = true;
    publish();
}

// ---- the speed sheet ---------------------------------------------------------

void AudiobookPlayerState::openSpeedSheet()
{
    m_sheetSpeed = speed();
    m_speedAdjusting = false;
    m_speedSheetOpen = true;
    publish();
}

void AudiobookPlayerState::closeSpeedSheet()
{
    m_speedSheetOpen = false;
    m_speedAdjusting = false;
    m_speedSliderFocused = false;
    publish();
}

QString AudiobookPlayerState::sheetSpeedText() const { return QString::number(m_sheetSpeed, 'f', 2) + QLatin1Char('x'); }

int AudiobookPlayerState::speedTile() const
{
    for (int i = 0; i < speedTiles().size(); ++i)
        if (std::abs(m_sheetSpeed - speedTiles()[i]) < 0.01)
            return i;
    return -1;
}

QString AudiobookPlayerState::fineTuneLabel() const
{
    QString suffix;
    if (m_speedSliderFocused)
        suffix = m_speedAdjusting ? QStringLiteral(" (Adjusting)") : QStringLiteral(" (Press OK to Adjust)");
    return QStringLiteral("Fine Tune") + suffix;
}

void AudiobookPlayerState::chooseSpeedTile(int index)
{
    if (index < 0 || index >= speedTiles().size())
        return;
    m_sheetSpeed = speedTiles()[index];
    publish();
    runDetached(speedFlow(m_sheetSpeed), lcAudiobook, "changing the speed");
}

void AudiobookPlayerState::setFineTune(double value)
{
    m_sheetSpeed = snapSpeed(value);
    publish();
    runDetached(speedFlow(m_sheetSpeed), lcAudiobook, "changing the speed");
}

QCoro::Task<void> AudiobookPlayerState::speedFlow(double value)
{
    const std::shared_ptr<PlaybackManager> manager = m_c.manager;
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    co_await manager->setPlaybackSpeed(value);
    co_await preferences->set(PreferenceDeclarations::audiobookDefaultSpeed, value);
}

void AudiobookPlayerState::setSpeedSliderFocused(bool focused)
{
    m_speedSliderFocused = focused;
    if (!focused)
        m_speedAdjusting = false;
    publish();
}

bool AudiobookPlayerState::speedSliderKeyEvent(QObject *keyEvent)
{
    const std::optional<DpadKeyInput> input = dpadInputFromQmlKeyEvent(keyEvent, false);
    return input && speedSliderKey(*input);
}

bool AudiobookPlayerState::speedSliderKey(const DpadKeyInput &input)
{
    if (!input.isDownOrRepeat())
        return false;
    const int key = input.key;
    if (DpadKeys::isSelectKey(key)) {
        m_speedAdjusting = !m_speedAdjusting;
        publish();
        return true;
    }
    const bool left = DpadKeys::isLeftKey(key);
    const bool right = DpadKeys::isRightKey(key);
    if (!m_speedAdjusting)
        return left || right;
    if (left || right) {
        m_sheetSpeed = fineTuneStep(m_sheetSpeed, right ? 1 : -1);
        publish();
        runDetached(speedFlow(m_sheetSpeed), lcAudiobook, "changing the speed");
        return true;
    }
    if (DpadKeys::isUpKey(key) || DpadKeys::isDownKey(key) || DpadKeys::isBackKey(key)) {
        m_speedAdjusting = false;
        publish();
        return true;
    }
    return false;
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
    if (m_noteKeysBlocked)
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
    case 0: openSpeedSheet(); break;
    case 1: openSleepSheet(); break;
    case 2: addBookmark(); break;
    case 3: openNewNote(); break;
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
        const TimelineEvent e = timelineEvents().at(row);
        if (action == 0) {
            seekTo(e.positionMs);
        } else if (e.type == TimelineEventType::note && action == 1) {
            editTimelineNote(row);
        } else if (e.type != TimelineEventType::chapter) {
            deleteTimelineEntry(row);
            deleted = true;
        }
        break;
    }
    case DrawerTab::Chapters: jumpToChapter(row); break;
    case DrawerTab::Bookmarks:
        if (action == 0) {
            seekTo(m_bookmarks[row].positionMs);
        } else {
            deleteBookmark(row);
            deleted = true;
        }
        break;
    case DrawerTab::Notes:
        if (action == 0) {
            tapNote(row);
        } else if (action == 1) {
            editNote(row);
        } else {
            deleteNote(row);
            deleted = true;
        }
        break;
    case DrawerTab::Queue: playQueueIndex(row); break;
    }
    if (deleted)
        m_rowActionIndex = 0;
}

} // namespace tarvo
