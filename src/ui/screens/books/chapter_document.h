#pragma once

// An EPUB chapter as the reader's text view shows it: Qt's rich text parse of
// the chapter document, recoloured and retyped for the page. Parsing and
// styling a chapter of some 100 KB takes tens of milliseconds, so it is done
// on a worker; the view's document then only takes a copy of the finished
// text (a few milliseconds), never a parse.

#include <QList>

#include <QColor>
#include <QFuture>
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
// page's text colour (links the link colour) and loses its background. It
// lays nothing out and loads no image, so it runs on any thread; the document
// is handed to the application's thread, where it is read.
using StyledChapter = std::shared_ptr<const QTextDocument>;
StyledChapter styledChapter(const QString &html, const ChapterLook &look);
// Several chapters in the same look, one after another on a worker.
QFuture<QList<StyledChapter>> styledChaptersOnWorker(QStringList chapters, ChapterLook look);

// Replaces the content of a view's document by a styled chapter (UI thread):
// a copy of the parsed text in one edit.
void showStyledChapter(QTextDocument *document, const StyledChapter &chapter, const ChapterLook &look);

} // namespace tarvo
