#pragma once

// An EPUB chapter as the reader's text view shows it: Qt's rich text parse of
// the chapter document, recoloured and retyped for the page. Parsing and
// styling a chapter of some 100 KB takes tens of milliseconds, so it is done
// on a worker; the view's document then only takes a copy of the finished
// text (a few milliseconds), never a parse.

#include <QList>

#include <QColor>
#include <QFuture>
#include <QPointer>
#include <QString>
#include <QTextDocument>

#include <memory>

namespace tarvo {

// What the page asks of a chapter's text.
struct ChapterLook {
    int fontSizePx = 18;
    QString fontFamily; // empty: the platform's
    double lineHeight = 1.65;
    bool justify = false;
    bool bold = false;
    QColor foreground;
    QColor link;
    bool operator==(const ChapterLook &) const = default;
};

// The chapter parsed and styled. A book's own rule is more specific than the
// reader's and Qt's rich text gives "!important" no weight, so the colours
// and the weight are set on the parsed text itself: every run takes the
// page's text colour (links the link colour) and loses its background; a
// picture's own size is read from its header and kept on its format. It
// lays nothing out and draws no image, so it runs on any thread; the document
// is handed to the application's thread, where it is read.
using StyledChapter = std::shared_ptr<const QTextDocument>;
StyledChapter styledChapter(const QString &html, const ChapterLook &look);
// Several chapters in the same look, one after another on a worker.
QFuture<QList<StyledChapter>> styledChaptersOnWorker(QStringList chapters, ChapterLook look);

// Puts a styled chapter into a view's document a slice at a time (UI
// thread). The text view lays out and draws all its document holds before
// its next frame: for a chapter of some 100 KB that is over 100 ms, where
// the part that covers the view costs a tenth of it. So the chapter goes in
// with what covers the view first and the rest in growing slices, one after
// each frame. Cuts fall only between top-level paragraphs outside lists and
// tables, where a copy in two parts gives the same document as one copy.
class ChapterFill {
public:
    explicit ChapterFill(int firstSlice = 2048, int largestSlice = 32768)
        : m_firstSlice(firstSlice), m_largestSlice(largestSlice)
    {
    }

    // Empties the document and puts in the chapter's start: slices of the
    // first size until the laid-out text is at least `cover` high, or the
    // whole chapter when `cover` is not above 0.
    void start(QTextDocument *document, StyledChapter chapter, const ChapterLook &look, qreal cover);
    // Adds the next slice, each twice the last up to the largest size; false
    // once the whole chapter is in.
    bool step();
    // Adds all that is left.
    void finish();
    bool done() const;
    // Pictures are drawn no wider than this (the view's width; 0: their own
    // size), their height in proportion: the view's rich text reads no
    // "max-width". A new limit applies to what is in the view already.
    void setImageWidthLimit(int limit);

private:
    void appendSlice(int size);

    int m_firstSlice;
    int m_largestSlice;
    QPointer<QTextDocument> m_document;
    StyledChapter m_chapter;
    QList<int> m_cuts; // positions in the chapter where a slice may start
    int m_end = 0;     // the chapter's text is in up to here
    int m_length = 0;
    int m_slice = 0;
    int m_imageWidthLimit = 0;
};

} // namespace tarvo
