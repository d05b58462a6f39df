#pragma once

// The reader's contents hub: its rows (the table of contents or the PDF's
// outline, the bookmarks, the highlights) as they were when it opened, the
// read state and progress it shows, and what its rows and buttons lead to.

#include "data/books/reader_marks.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class BookReaderScreenModel;

// One row of the contents hub: a chapter or outline entry, a bookmark or a
// highlight, as it was when the hub opened.
struct ReaderHubRow {
    QString title;
    QString subtitle;
    int depth = 0;
    bool current = false;
    bool deletable = false;
    bool operator==(const ReaderHubRow &) const = default;
};

class ReaderHubState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BookReaderScreenModel")

    Q_PROPERTY(tarvo::RecordListModelBase *chapters READ chapters CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *bookmarks READ bookmarks CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *highlights READ highlights CONSTANT)
    Q_PROPERTY(bool played READ played NOTIFY opened)
    Q_PROPERTY(bool hasInvert READ hasInvert NOTIFY opened)
    Q_PROPERTY(QString caption READ caption NOTIFY opened)

public:
    enum class Tab { Chapters, Bookmarks, Highlights };
    Q_ENUM(Tab)
    // The buttons of the hub's bar: the read state, reloading the book and,
    // for a fixed layout, inverting its colours.
    enum class Action { ToggleRead, Reload, InvertColors };
    Q_ENUM(Action)

    explicit ReaderHubState(BookReaderScreenModel &session);

    RecordListModelBase *chapters() const { return m_chapters; }
    RecordListModelBase *bookmarks() const { return m_bookmarks; }
    RecordListModelBase *highlights() const { return m_highlights; }
    bool played() const { return m_played; }
    bool hasInvert() const { return m_hasInvert; }
    QString caption() const { return m_caption; }

    Q_INVOKABLE void open();
    Q_INVOKABLE void activateRow(int tab, int row);
    Q_INVOKABLE void deleteRow(int tab, int row);
    Q_INVOKABLE void toggleRead();
    Q_INVOKABLE void toggleInvert();

signals:
    void opened();

private:
    BookReaderScreenModel &m_session;
    QList<ReaderBookmark> m_bookmarkRecords;
    QList<ReaderHighlight> m_highlightRecords;
    QList<int> m_chapterTargets;
    RecordListModel<ReaderHubRow> *m_chapters;
    RecordListModel<ReaderHubRow> *m_bookmarks;
    RecordListModel<ReaderHubRow> *m_highlights;
    bool m_played = false;
    bool m_hasInvert = false;
    QString m_caption;
};

} // namespace tarvo
