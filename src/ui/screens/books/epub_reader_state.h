#pragma once

// The EPUB part of the reader: the book (a Kindle book converted first), its
// chapters built and made safe off the UI thread as they are first wanted, the
// chapter shown and the table of contents; the text view the chapter is put
// into, slice by slice; the view's scroll state, and the page turns, taps and
// keys it leads to.

#include "ui/screens/books/chapter_document.h"

#include <async_support/flow_guard.h>
#include <kindle_unpack/book_document_service.h>

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <tuple>

namespace tarvo {

class BookReaderScreenModel;

class EpubReaderState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BookReaderScreenModel")

    Q_PROPERTY(int chapterIndex READ chapterIndex NOTIFY positionChanged)
    Q_PROPERTY(int chapterCount READ chapterCount NOTIFY positionChanged)
    Q_PROPERTY(QString chapterHtml READ chapterHtml NOTIFY positionChanged)
    Q_PROPERTY(QString chapterSubtitle READ chapterSubtitle NOTIFY positionChanged)
    Q_PROPERTY(QString minutesLabel READ minutesLabel NOTIFY positionChanged)
    Q_PROPERTY(bool landAtBottom READ landAtBottom NOTIFY positionChanged)

public:
    explicit EpubReaderState(BookReaderScreenModel &session);
    ~EpubReaderState() override;

    int chapterIndex() const { return m_chapterIndex; }
    int chapterCount() const { return int(m_chapters.size()); }
    QString chapterHtml() const;
    QString chapterSubtitle() const;
    QString minutesLabel() const;
    bool landAtBottom() const { return m_landAtBottom; }
    // The table of contents: chapter, depth, title.
    const QList<std::pair<int, std::pair<int, QString>>> &toc() const { return m_toc; }

    // The view reports its scroll state; the part asks it to scroll.
    Q_INVOKABLE void setScroll(double offset, double maxExtent, double viewport, bool attached);
    Q_INVOKABLE void loadChapter(int index);
    Q_INVOKABLE void pageForward();
    Q_INVOKABLE void pageBack();
    Q_INVOKABLE void tap(double x, double width);
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool autoRepeat);
    // The text view the current chapter is shown in: it takes each chapter
    // once a worker has parsed and styled it, the part that covers the view
    // at once and the rest over the frames after it.
    Q_INVOKABLE void attachChapterView(QQuickTextDocument *document);
    // Puts the rest of the chapter shown into the view now.
    Q_INVOKABLE void completeChapter();
    ChapterLook chapterLook() const;

    // The session's steps: forget the book; fetch and build one (throws
    // what the fetch or the build threw); show the current chapter.
    void reset();
    QCoro::Task<> prepare(QList<QUrl> candidates, QMap<QString, QString> headers, bool kindle);
    void refreshChapterView();

signals:
    void positionChanged();
    // The view scrolls by a fraction of its height, or jumps to an end.
    void scrollRequested(double fraction);
    void jumpRequested(bool toEnd);
    // The current chapter has been put into the text view (paging back, the
    // view then goes to its end).
    void chapterShown(bool landAtBottom);

private:
    QCoro::Task<> refreshTheme();
    void setChapter(int index, bool landAtBottom);
    // The book's chapters in a style: none built yet.
    void setChapters(int count, const kindle::BookDocumentStyle &style, kindle::BookDocumentTheme theme);
    void keepChapterHtml(int index, quint64 version, const QString &html);
    void fillChapterAfterFrames();
    QCoro::Task<> styleChapters(QList<int> indexes, bool current);

    BookReaderScreenModel &m_session;
    FlowGeneration m_lifetime;

    std::shared_ptr<const kindle::EpubBook> m_book;
    // Each chapter's document in the style below; null until it is built.
    QStringList m_chapters;
    kindle::BookDocumentStyle m_chapterStyle;
    kindle::BookDocumentTheme m_chapterTheme = kindle::BookDocumentTheme::light;
    QList<std::pair<int, std::pair<int, QString>>> m_toc; // chapter, depth, title
    int m_chapterIndex = 0;
    bool m_landAtBottom = false;
    double m_offset = 0;
    double m_maxExtent = 0;
    double m_viewport = 0;
    bool m_attached = false;
    // The text view, and the styled current chapter and its neighbours (so
    // that a turn finds the next one ready).
    struct ChapterReady {
        int index = 0;
        quint64 chapters = 0; // the version of m_chapters it was made from
        ChapterLook look;
        StyledChapter text;
    };
    QPointer<QQuickTextDocument> m_chapterView;
    ChapterFill m_chapterFill;
    QMetaObject::Connection m_chapterFrames; // the fill's next slice after a frame
    QList<ChapterReady> m_styledChapters;
    std::optional<std::pair<int, quint64>> m_shownChapter; // index, version
    ChapterLook m_shownLook;
    quint64 m_chaptersVersion = 0;
    bool m_landPending = false;
    std::optional<std::tuple<int, quint64, ChapterLook>> m_stylingFor; // the current chapter's job
    FlowGeneration m_chapterStyling;
    FlowGeneration m_chapterPrefetch;
};

} // namespace tarvo
