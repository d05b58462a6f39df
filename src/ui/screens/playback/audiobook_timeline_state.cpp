/*
 * Turns the player's position, length, chapters and marks into fractions, ticks, texts and list
 * rows, and carries out row actions and the CSV export. The getters compute on each call and store
 * nothing; only the row model is filled ahead, by refreshRows(). Row actions look their row up in
 * a newly built timelineEvents(), so the model has to be refreshed after the chapters or marks
 * change for row numbers to agree. The export collects its data before its first await, writes on
 * a worker thread and reports back only if its ticket still holds.
 */
#include "ui/screens/playback/audiobook_timeline_state.h"

#include "data/models/aggregated_item.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/screens/playback/audiobook_chapters_state.h"
#include "ui/screens/playback/audiobook_marks_state.h"
#include "ui/screens/playback/audiobook_player_state.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QCoroFuture>
#include <QDir>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace tarvo {

using namespace audiobook;

namespace {

QString exportKindName(AudiobookTimelineState::ExportKind kind)
{
    switch (kind) {
    case AudiobookTimelineState::ExportKind::ExportAll: return QStringLiteral("All");
    case AudiobookTimelineState::ExportKind::ExportBookmarks: return QStringLiteral("Bookmarks");
    case AudiobookTimelineState::ExportKind::ExportNotes: return QStringLiteral("Notes");
    }
    // Reached only by a value outside the enumerators; it is named like a full export.
    return QStringLiteral("All");
}

// Writes the whole file at once, replacing one of the same name; what kept
// it from being written, or NoError.
QFileDevice::FileError writeExport(const QString &folder, const QString &fileName, const QByteArray &bytes)
{
    // mkpath() also succeeds when the folder already exists, so only a real failure ends here. It
    // gives no reason of its own, so a permissions error stands in for it.
    if (!QDir().mkpath(folder)) {
        qCWarning(lcAudiobook) << "the export folder could not be made:" << folder;
        return QFileDevice::PermissionsError;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed or short
    // write leaves an earlier export of the same name intact.
    QSaveFile file(folder + QLatin1Char('/') + fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return QFileDevice::NoError;
    qCWarning(lcAudiobook) << "the export was not written:" << file.errorString();
    // A failure that set no error code must not be returned as NoError, which the caller takes for
    // success.
    return file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error();
}

} // namespace

AudiobookTimelineState::AudiobookTimelineState(AudiobookPlayerState &player)
    : QObject(&player)
    , m_player(player)
{
    using T = RecordListModel<AudiobookTimelineRow>;
    // The names given here are the role names that delegates read. The model has this object as
    // its parent, which deletes it.
    m_eventsModel = new T({T::field("kind", &AudiobookTimelineRow::kind), T::field("title", &AudiobookTimelineRow::title),
                           T::field("subtitle", &AudiobookTimelineRow::subtitle),
                           T::field("clock", &AudiobookTimelineRow::clock),
                           T::field("positionMs", &AudiobookTimelineRow::positionMs),
                           T::field("eventId", &AudiobookTimelineRow::eventId)},
                          this);
}

QList<TimelineEvent> AudiobookTimelineState::timelineEvents() const
{
    const AudiobookMarksState &marks = *m_player.marks();
    return audiobook::timelineEvents(m_player.chapters()->list(), marks.bookmarkList(), marks.noteList());
}

void AudiobookTimelineState::refreshRows()
{
    QList<AudiobookTimelineRow> timeline;
    for (const TimelineEvent &e : timelineEvents()) {
        AudiobookTimelineRow row;
        row.kind = int(e.type);
        row.title = e.title;
        row.clock = clockOfMs(e.positionMs);
        row.subtitle = row.clock;
        // An event with no valid time, or one at the epoch or before, shows the clock alone.
        if (e.time.isValid() && e.time.toMSecsSinceEpoch() >= 1)
            row.subtitle += QStringLiteral(" • ") + localDateTimeText(e.time);
        row.positionMs = e.positionMs;
        row.eventId = e.id;
        timeline.append(row);
    }
    m_eventsModel->setRows(timeline);
}

// ---- the bars -----------------------------------------------------------------

double AudiobookTimelineState::overviewProgress() const
{
    const double total = m_player.durationMs();
    // An unknown length counts as no progress and avoids a division by zero. At 5,400,000 of
    // 7,200,000 ms the result is 0.75, which percentText() turns into 75.
    return total > 0 ? std::clamp(double(m_player.posMs()) / total, 0.0, 1.0) : 0.0;
}

QString AudiobookTimelineState::percentText() const
{
    return currentAppLocalizations().percentCompleted(int(std::round(100 * overviewProgress())));
}

QString AudiobookTimelineState::positionText() const { return clockOfMs(m_player.posMs()); }

QString AudiobookTimelineState::remainingText() const
{
    // The length is a double and is cut to whole milliseconds before the position is taken off.
    return currentAppLocalizations().audiobookSleepRemaining(clockOfMs(qint64(m_player.durationMs()) - m_player.posMs()));
}

QList<double> AudiobookTimelineState::fractionsOf(const QList<qint64> &positions) const
{
    QList<double> out;
    const double total = m_player.durationMs();
    // With no length there is nothing to measure against, so no marks are given. Otherwise a mark
    // at 1,800,000 in a book of 7,200,000 ms lands at 0.25.
    if (total <= 0)
        return out;
    for (qint64 p : positions)
        out.append(double(p) / total);
    return out;
}

QList<double> AudiobookTimelineState::overviewChapterMarks() const
{
    const QList<Chapter> &chapters = m_player.chapters()->list();
    QList<qint64> starts;
    // The helper gets only the number of chapters and returns indexes into the list, so both must
    // come from the same list.
    for (int i : overviewChapterMarkers(int(chapters.size())))
        starts.append(chapters[i].startMs);
    return fractionsOf(starts);
}

QList<double> AudiobookTimelineState::overviewBookmarkMarks() const
{
    return fractionsOf(positionsOf(m_player.marks()->bookmarkList()));
}

QList<double> AudiobookTimelineState::overviewNoteMarks() const
{
    return fractionsOf(positionsOf(m_player.marks()->noteList()));
}

ZoomWindow AudiobookTimelineState::window() const { return zoomWindow(qint64(m_player.durationMs()), m_player.posMs()); }

QString AudiobookTimelineState::windowLeftText() const
{
    const ZoomWindow w = window();
    // The position is held within the book before it is compared with the window. With a window
    // start of 600,000 and a position of 780,000 the distance is 180,000 ms; the absolute value
    // leaves the sign to the prefix alone.
    const double p = std::clamp(double(m_player.posMs()), 0.0, std::max(0.0, m_player.durationMs()));
    return QLatin1Char('-') + clockOfMs(qint64(std::llround(std::abs(w.start - p))));
}

QString AudiobookTimelineState::windowRightText() const
{
    const ZoomWindow w = window();
    const double p = std::clamp(double(m_player.posMs()), 0.0, std::max(0.0, m_player.durationMs()));
    // The same clamped position is measured against the window's end, so both labels tell how far
    // the bar reaches from the playhead.
    return QLatin1Char('+') + clockOfMs(qint64(std::llround(w.end - p)));
}

QList<double> AudiobookTimelineState::ticksOf(const QList<qint64> &positions) const
{
    QList<double> out;
    const ZoomWindow w = window();
    // An empty window would make the division below divide by zero.
    if (w.end - w.start <= 0)
        return out;
    for (qint64 t : positions)
        if (double(t) >= w.start && double(t) <= w.end)
            out.append((double(t) - w.start) / (w.end - w.start));
    return out;
}

QList<double> AudiobookTimelineState::zoomChapterTicks() const
{
    const QList<Chapter> &chapters = m_player.chapters()->list();
    // Above this number of chapters no chapter ticks are drawn at all; exactly at it they still
    // are. Bookmark and note ticks have no such limit.
    if (chapters.size() > kDenseChapters)
        return {};
    return ticksOf(chapterStarts(chapters));
}

QList<double> AudiobookTimelineState::zoomBookmarkTicks() const
{
    return ticksOf(positionsOf(m_player.marks()->bookmarkList()));
}

QList<double> AudiobookTimelineState::zoomNoteTicks() const
{
    return ticksOf(positionsOf(m_player.marks()->noteList()));
}

// ---- the list -----------------------------------------------------------------

void AudiobookTimelineState::tapEvent(int row)
{
    const QList<TimelineEvent> events = timelineEvents();
    if (row < 0 || row >= events.size())
        return;
    m_player.seekTo(events[row].positionMs);
    // A tapped bookmark also closes the drawer's sheet if it is open; chapters and notes only
    // seek.
    if (events[row].type == TimelineEventType::bookmark && m_player.drawer()->sheetOpen())
        m_player.drawer()->closeSheet();
}

void AudiobookTimelineState::editEventNote(int row)
{
    const QList<TimelineEvent> events = timelineEvents();
    // Rows out of range and events without a note are ignored.
    if (row >= 0 && row < events.size() && events[row].note)
        m_player.marks()->editNoteRecord(*events[row].note);
}

void AudiobookTimelineState::deleteEvent(int row)
{
    const QList<TimelineEvent> events = timelineEvents();
    if (row < 0 || row >= events.size())
        return;
    // A bookmark is found again by its position, a note by its id. An event that carries neither,
    // such as a chapter, is left alone.
    if (events[row].bookmark)
        m_player.marks()->deleteBookmarkAtPosition(events[row].bookmark->positionMs);
    else if (events[row].note)
        m_player.marks()->deleteNoteById(events[row].note->id);
}

// ---- the CSV export ---------------------------------------------------------

void AudiobookTimelineState::exportCsv(ExportKind kind)
{
    // The list is collected here, when the export is asked for, so marks added while the file is
    // being written are not part of it.
    QList<TimelineEvent> events;
    switch (kind) {
    case ExportKind::ExportAll: events = timelineEvents(); break;
    case ExportKind::ExportBookmarks: events = bookmarkEvents(m_player.marks()->bookmarkList()); break;
    case ExportKind::ExportNotes: events = noteEvents(m_player.marks()->noteList()); break;
    }
    const std::optional<AggregatedItem> b = m_player.book();
    // With no book loaded the name stays empty and exportFileName() has to do without it.
    const std::optional<QString> name = b ? std::optional<QString>(b->name()) : std::nullopt;
    runDetached(exportFlow(kind, events, name), lcAudiobook, "exporting the timeline");
}

QCoro::Task<void> AudiobookTimelineState::exportFlow(ExportKind kind, QList<TimelineEvent> events,
                                                     std::optional<QString> name)
{
    // Taken before the first await, because it is the only thing that can tell afterwards whether
    // this object may still be used.
    const FlowTicket ticket = m_player.lifetime().join(this);
    // All that comes from the player is read into locals now. From the first await to the ticket
    // check no member is touched.
    const std::shared_ptr<AudiobookExportFolder> exports = m_player.collaborators().exports;
    const QByteArray bytes = csvText(events).toUtf8();
    const QString fileName = exportFileName(name, exportKindName(kind), m_player.collaborators().clock->now());
    const AppLocalizations l10n = currentAppLocalizations();
    // Every value lives in a named local: g++ 12 destroys the temporaries of
    // an awaited expression twice.
    QString failure;
    QString root;
    try {
        root = co_await exports->offlineRoot();
    } catch (const std::exception &error) {
        qCWarning(lcAudiobook) << "no folder for the export:" << error.what();
        // A non-empty failure text is what marks the export as failed; it skips the write below,
        // so the path built from an empty root is never used.
        failure = describeError(std::current_exception(), l10n);
    }
    const QString folder = root + QStringLiteral("/Exports");
    const QString path = folder + QLatin1Char('/') + fileName;
    if (failure.isEmpty()) {
        // The values are captured by copy because the work runs on a thread of the pool.
        const auto work = [folder, fileName, bytes] { return writeExport(folder, fileName, bytes); };
        QFuture<QFileDevice::FileError> written = QtConcurrent::run(work);
        const QFileDevice::FileError result = co_await written;
        if (result != QFileDevice::NoError)
            failure = describeFileFailure(result, l10n);
    }
    // If the screen has gone the file stays written, but nobody is told.
    if (!ticket)
        co_return;
    if (failure.isEmpty())
        m_player.showMessage(l10n.audiobookExportSuccess(path), AudiobookPlayerState::MessageTone::Accent, 4000);
    else
        m_player.showMessage(l10n.audiobookExportFailed(failure), AudiobookPlayerState::MessageTone::Error, 4000);
}

} // namespace tarvo
