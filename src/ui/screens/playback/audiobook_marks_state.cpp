/*
 * Keeps the current book's bookmarks and notes as reported by the services and turns them into
 * drawer rows. Adding and deleting only send requests to the services; the lists here change
 * through the setters and clear, and the rows follow at refreshRows. The note editor runs as two
 * coroutines: the first blocks the view's keys, pauses playback and fills m_noteEditor, the second
 * waits, unblocks the keys, saves and resumes. finishNoteEditor links them, handing the second a
 * copy of the editor's data.
 */
#include "ui/screens/playback/audiobook_marks_state.h"

#include "data/models/aggregated_item.h"
#include "l10n/app_localizations.h"
#include "playback_core/playback_manager.h"
#include "ui/screens/playback/audiobook/audiobook_timeline.h"
#include "ui/screens/playback/audiobook_player_state.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

namespace tarvo {

using namespace audiobook;

AudiobookMarksState::AudiobookMarksState(AudiobookPlayerState &player)
    : QObject(&player)
    , m_player(player)
{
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
}

// Defined here because the header only forward-declares Timer, and destroying the unique_ptr
// member needs the full type.
AudiobookMarksState::~AudiobookMarksState() = default;

// Leaves the row models and an open note editor alone; the rows empty at the next refreshRows.
void AudiobookMarksState::clear()
{
    m_bookmarks.clear();
    m_notes.clear();
}

void AudiobookMarksState::refreshRows()
{
    QList<AudiobookBookmarkRow> bookmarks;
    for (int i = 0; i < m_bookmarks.size(); ++i) {
        const AudiobookBookmark &b = m_bookmarks[i];
        // The number is the place in the list, not a stored value: after the first of three
        // bookmarks is deleted, the old second one is titled 1.
        bookmarks.append({QStringLiteral("Bookmark %1: %2").arg(i + 1).arg(b.label), localDateTimeText(b.createdAt),
                          clockOfMs(b.positionMs), b.positionMs});
    }
    m_bookmarksModel->setRows(bookmarks);
    QList<AudiobookNoteRow> notes;
    for (const AudiobookNote &n : m_notes)
        notes.append({n.id, n.body, clockOfMs(n.positionMs), n.positionMs});
    m_notesModel->setRows(notes);
}

// ---- bookmarks --------------------------------------------------------------

void AudiobookMarksState::addBookmark()
{
    const std::optional<AggregatedItem> b = m_player.book();
    if (b)
        runDetached(addBookmarkFlow(*b, m_player.posMs()), lcAudiobook, "adding a bookmark");
}

// The book and position are taken by value, since the coroutine goes on after its caller returned
// and playback may have moved by then.
QCoro::Task<void> AudiobookMarksState::addBookmarkFlow(AggregatedItem current, qint64 positionMs)
{
    const FlowTicket ticket = m_player.lifetime().join(this);
    const std::shared_ptr<AudiobookBookmarksService> bookmarks = m_player.collaborators().bookmarks;
    const QString label = clockOfMs(positionMs);
    co_await bookmarks->add(current.serverId(), current.id(), label, positionMs);
    // The ticket is tested after the wait because the message needs the player; the bookmark
    // itself has been added by then either way.
    if (ticket)
        m_player.showMessage(currentAppLocalizations().audiobookBookmarkAdded(label),
                             AudiobookPlayerState::MessageTone::Plain, 2000);
}

void AudiobookMarksState::tapBookmark(int row)
{
    if (row < 0 || row >= m_bookmarks.size())
        return;
    m_player.seekTo(m_bookmarks[row].positionMs);
    if (m_player.drawer()->sheetOpen())
        m_player.drawer()->closeSheet();
}

void AudiobookMarksState::deleteBookmark(int row)
{
    if (row >= 0 && row < m_bookmarks.size())
        deleteBookmarkAtPosition(m_bookmarks[row].positionMs);
}

// Bookmarks are removed by position rather than by an id, so the position must be the stored one
// exactly.
void AudiobookMarksState::deleteBookmarkAtPosition(qint64 positionMs)
{
    const std::optional<AggregatedItem> b = m_player.book();
    if (b)
        runDetached(m_player.collaborators().bookmarks->removeAt(b->serverId(), b->id(), positionMs), lcAudiobook,
                    "deleting a bookmark");
}

// ---- notes --------------------------------------------------------------------

void AudiobookMarksState::tapNote(int row)
{
    if (row >= 0 && row < m_notes.size())
        m_player.seekTo(m_notes[row].positionMs);
}

void AudiobookMarksState::editNote(int row)
{
    if (row >= 0 && row < m_notes.size())
        editNoteRecord(m_notes[row]);
}

void AudiobookMarksState::deleteNote(int row)
{
    if (row >= 0 && row < m_notes.size())
        deleteNoteById(m_notes[row].id);
}

void AudiobookMarksState::deleteNoteById(const QString &noteId)
{
    const std::optional<AggregatedItem> b = m_player.book();
    if (b)
        runDetached(m_player.collaborators().notes->remove(b->serverId(), b->id(), noteId), lcAudiobook,
                    "deleting a note");
}

// ---- the note editor ---------------------------------------------------------

void AudiobookMarksState::openNewNote()
{
    const std::optional<AudiobookNote> none;
    if (m_player.hasBook())
        runDetached(openNoteEditorFlow(none), lcAudiobook, "opening the note editor");
}

void AudiobookMarksState::editNoteRecord(const AudiobookNote &note)
{
    if (m_player.hasBook())
        runDetached(openNoteEditorFlow(note), lcAudiobook, "opening the note editor");
}

QCoro::Task<void> AudiobookMarksState::openNoteEditorFlow(std::optional<AudiobookNote> existing)
{
    const std::optional<AggregatedItem> current = m_player.book();
    // The blocked flag also covers the short wait after an editor closed, so a second editor
    // cannot open before the first has finished.
    if (m_noteKeysBlocked || !current)
        co_return;
    // Set ahead of the first co_await: while the pause is still under way, another request to open
    // must already be turned away.
    m_noteKeysBlocked = true;
    const FlowTicket ticket = m_player.lifetime().join(this);
    const bool wasPlaying = m_player.playing();
    if (wasPlaying) {
        // A copy of the shared pointer keeps the manager alive while the coroutine is suspended.
        const std::shared_ptr<PlaybackManager> manager = m_player.collaborators().manager;
        co_await manager->pause();
        if (!ticket)
            co_return;
    }
    NoteEditor editor;
    // An edited note keeps its own position; a new one takes the position read after the pause, so
    // it marks where playback stopped.
    editor.positionMs = existing ? existing->positionMs : m_player.posMs();
    editor.initialText = existing ? existing->body : QString();
    editor.timeLabel = clockOfMs(editor.positionMs);
    editor.existingId = existing ? std::optional<QString>(existing->id) : std::nullopt;
    editor.wasPlaying = wasPlaying;
    // The book's ids are kept with the editor, so the text is saved to the book it was written for
    // even if another one is in play by then.
    editor.serverId = current->serverId();
    editor.itemId = current->id();
    m_noteEditor = editor;
    m_player.publish();
}

void AudiobookMarksState::noteKeyboardClosed()
{
    if (!m_noteEditor)
        return;
    // The timer's presence is itself the guarded flag: noteButtonsGuarded is true while the
    // pointer is set. The callback clears it after 400 ms and publishes, which enables the buttons
    // again.
    m_keyboardGuard = m_player.collaborators().clock->singleShot(kKeyboardGuard, [this] {
        m_keyboardGuard.reset();
        m_player.publish();
    });
    m_player.publish();
}

void AudiobookMarksState::finishNoteEditor(bool saved, const QString &text)
{
    // A second close finds no editor and does nothing, so a note is not saved twice.
    if (!m_noteEditor)
        return;
    m_keyboardGuard.reset();
    // Copied before the reset, which destroys the stored editor. The view sees it closed at once,
    // ahead of the wait and the save.
    const NoteEditor editor = *m_noteEditor;
    m_noteEditor.reset();
    m_player.publish();
    runDetached(finishNoteFlow(editor, saved, text), lcAudiobook, "saving the note");
}

QCoro::Task<void> AudiobookMarksState::finishNoteFlow(NoteEditor editor, bool saved, QString text)
{
    const FlowTicket ticket = m_player.lifetime().join(this);
    const AudiobookPlayerCollaborators &c = m_player.collaborators();
    // These copies are what the code after each co_await uses, so it does not reach through the
    // player's collaborators again.
    const std::shared_ptr<Clock> clock = c.clock;
    const std::shared_ptr<AudiobookNotesService> notes = c.notes;
    const std::shared_ptr<PlaybackManager> manager = c.manager;
    // The key that closed the editor must not act on the view.
    co_await clock->after(kNoteKeyGuard);
    if (!ticket)
        co_return;
    // Cleared on cancel as well as on save; otherwise the view's keys would stay dead.
    m_noteKeysBlocked = false;
    // Cancelling and saving blank text end alike: nothing is written, and an edited note keeps its
    // old body rather than being deleted.
    const QString body = saved ? text.trimmed() : QString();
    if (!body.isEmpty()) {
        if (editor.existingId)
            co_await notes->update(editor.serverId, editor.itemId, *editor.existingId, body);
        else
            co_await notes->add(editor.serverId, editor.itemId, body, editor.positionMs);
        if (!ticket)
            co_return;
    }
    // Playback that was already paused when the editor opened stays paused. After a save, the
    // resume waits until the service call has finished.
    if (editor.wasPlaying)
        co_await manager->resume();
}

} // namespace tarvo
