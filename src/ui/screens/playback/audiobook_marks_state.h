#pragma once

// The audiobook's bookmarks and notes: the stored lists of the book in play
// with their drawer rows, adding, editing and deleting them, and the note
// editor (playback pauses while it is open and goes on after it).

#include "data/services/audiobook_marks.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvo {

class AggregatedItem;
class AudiobookPlayerState;
class Timer;

struct AudiobookBookmarkRow {
    QString title; // "Bookmark <n>: <label>"
    QString created;
    QString clock;
    qint64 positionMs = 0;
    bool operator==(const AudiobookBookmarkRow &) const = default;
};

struct AudiobookNoteRow {
    QString noteId;
    QString body;
    QString clock;
    qint64 positionMs = 0;
    bool operator==(const AudiobookNoteRow &) const = default;
};

class AudiobookMarksState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of AudiobookPlayerState")

    Q_PROPERTY(tarvo::RecordListModelBase *bookmarks READ bookmarksModel CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *notes READ notesModel CONSTANT)
    Q_PROPERTY(int bookmarkCount READ bookmarkCount NOTIFY bookmarkCountChanged)
    Q_PROPERTY(int noteCount READ noteCount NOTIFY noteCountChanged)
    // The note editor.
    Q_PROPERTY(bool noteEditorOpen READ noteEditorOpen NOTIFY noteEditorOpenChanged)
    Q_PROPERTY(QString noteInitialText READ noteInitialText NOTIFY noteEditorOpenChanged)
    Q_PROPERTY(QString noteTimeLabel READ noteTimeLabel NOTIFY noteEditorOpenChanged)
    // For a moment after the TV keyboard closed, Save and Cancel do nothing.
    Q_PROPERTY(bool noteButtonsGuarded READ noteButtonsGuarded NOTIFY noteButtonsGuardedChanged)

public:
    static constexpr std::chrono::milliseconds kNoteKeyGuard{300};
    static constexpr std::chrono::milliseconds kKeyboardGuard{400};

    explicit AudiobookMarksState(AudiobookPlayerState &player);
    ~AudiobookMarksState() override;

    RecordListModelBase *bookmarksModel() const { return m_bookmarksModel; }
    RecordListModelBase *notesModel() const { return m_notesModel; }
    int bookmarkCount() const { return int(m_bookmarks.size()); }
    int noteCount() const { return int(m_notes.size()); }
    const QList<AudiobookBookmark> &bookmarkList() const { return m_bookmarks; }
    const QList<AudiobookNote> &noteList() const { return m_notes; }

    bool noteEditorOpen() const { return m_noteEditor.has_value(); }
    QString noteInitialText() const { return m_noteEditor ? m_noteEditor->initialText : QString(); }
    QString noteTimeLabel() const { return m_noteEditor ? m_noteEditor->timeLabel : QString(); }
    // From a note editor's opening until just after it closed, the view's keys do nothing.
    bool noteKeysBlocked() const { return m_noteKeysBlocked; }
    bool noteButtonsGuarded() const { return m_keyboardGuard != nullptr; }

    // The stored lists of the book in play, as the services report them.
    void setBookmarks(QList<AudiobookBookmark> list) { m_bookmarks = std::move(list); }
    void setNotes(QList<AudiobookNote> list) { m_notes = std::move(list); }
    void clear();
    void refreshRows();

    Q_INVOKABLE void addBookmark();
    Q_INVOKABLE void tapBookmark(int row);
    Q_INVOKABLE void deleteBookmark(int row);
    Q_INVOKABLE void openNewNote();
    Q_INVOKABLE void tapNote(int row);
    Q_INVOKABLE void editNote(int row);
    Q_INVOKABLE void deleteNote(int row);
    // The note editor closed: saved with its text, or cancelled.
    Q_INVOKABLE void finishNoteEditor(bool saved, const QString &text);
    // The TV note editor's keyboard closed: the key that closed it must not
    // also press Save or Cancel.
    Q_INVOKABLE void noteKeyboardClosed();

    void editNoteRecord(const AudiobookNote &note);
    void deleteBookmarkAtPosition(qint64 positionMs);
    void deleteNoteById(const QString &noteId);

    void startNotifier() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void bookmarkCountChanged();
    void noteCountChanged();
    // Open flag, text and label change together.
    void noteEditorOpenChanged();
    void noteButtonsGuardedChanged();

private:
    struct NoteEditor {
        QString initialText;
        QString timeLabel;
        qint64 positionMs = 0;
        std::optional<QString> existingId;
        bool wasPlaying = false;
        QString serverId;
        QString itemId;
    };

    QCoro::Task<void> addBookmarkFlow(AggregatedItem book, qint64 positionMs);
    QCoro::Task<void> openNoteEditorFlow(std::optional<AudiobookNote> existing);
    QCoro::Task<void> finishNoteFlow(NoteEditor editor, bool saved, QString text);

    AudiobookPlayerState &m_player;
    RecordListModel<AudiobookBookmarkRow> *m_bookmarksModel;
    RecordListModel<AudiobookNoteRow> *m_notesModel;
    QList<AudiobookBookmark> m_bookmarks;
    QList<AudiobookNote> m_notes;
    std::optional<NoteEditor> m_noteEditor;
    bool m_noteKeysBlocked = false;
    std::unique_ptr<Timer> m_keyboardGuard;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
