#include "ui/screens/books/chapter_document.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tarvo {

namespace {

QFont chapterFont(QFont font, const ChapterLook &look)
{
    font.setPixelSize(look.fontSizePx);
    if (!look.fontFamily.isEmpty())
        font.setFamilies({look.fontFamily});
    return font;
}

// The size a picture of the chapter is drawn at: the size its markup gives,
// else its own, read from the header of an inline (data:) picture.
QSizeF pictureSize(const QTextImageFormat &format)
{
    QSizeF size(format.width(), format.height());
    if (size.width() > 0 && size.height() > 0)
        return size;
    const QString name = format.name();
    const qsizetype comma = name.indexOf(u',');
    if (!name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) || comma < 0
        || !QStringView(name).left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return size;
    QByteArray bytes = QByteArray::fromBase64(QStringView(name).mid(comma + 1).toLatin1());
    QBuffer buffer(&bytes);
    const QSize own = QImageReader(&buffer).size();
    if (!own.isValid() || own.isEmpty())
        return size;
    if (size.width() > 0)
        return {size.width(), size.width() * own.height() / own.width()};
    if (size.height() > 0)
        return {size.height() * own.width() / own.height(), size.height()};
    return QSizeF(own);
}

bool holdsPicture(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().isValid() && it.fragment().charFormat().isImageFormat())
            return true;
    }
    return false;
}

// A picture's own size, kept on its format where the view's copy finds it.
constexpr int kPictureWidth = QTextFormat::UserProperty + 1;
constexpr int kPictureHeight = QTextFormat::UserProperty + 2;

void recordPictureSize(QTextCharFormat &format)
{
    const QSizeF size = pictureSize(format.toImageFormat());
    if (size.width() > 0 && size.height() > 0) {
        format.setProperty(kPictureWidth, size.width());
        format.setProperty(kPictureHeight, size.height());
    }
}

// Draws each picture from `from` on no wider than `limit` less the margins
// of the page and of its paragraph (its own size when the limit is 0 or it
// fits), its height in proportion.
void fitPictures(QTextDocument *document, int from, int limit)
{
    const QTextFrameFormat page = document->rootFrame()->frameFormat();
    const qreal pageMargins = page.leftMargin() + page.rightMargin() + 2 * page.padding() + 2 * page.border();
    for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        const qreal room = limit - pageMargins - paragraph.leftMargin() - paragraph.rightMargin()
                           - std::max<qreal>(0, paragraph.textIndent())
                           - paragraph.indent() * document->indentWidth();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!fragment.isValid() || !format.isImageFormat() || !format.hasProperty(kPictureWidth))
                continue;
            const qreal width = format.doubleProperty(kPictureWidth);
            const qreal height = format.doubleProperty(kPictureHeight);
            const qreal drawn = limit > 0 ? std::clamp<qreal>(room, 1, width) : width;
            QTextImageFormat picture = format.toImageFormat();
            if (qFuzzyCompare(picture.width(), drawn))
                continue;
            picture.setWidth(drawn);
            picture.setHeight(height * drawn / width);
            QTextCursor run(document);
            run.setPosition(fragment.position());
            run.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            run.setCharFormat(picture);
        }
    }
}

} // namespace

StyledChapter styledChapter(const QString &html, const ChapterLook &look)
{
    auto styled = std::make_shared<QTextDocument>();
    QTextDocument &doc = *styled;
    doc.setUndoRedoEnabled(false);
    doc.setDefaultFont(chapterFont(doc.defaultFont(), look));
    doc.setHtml(html);
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        // The reading line height spaces lines of text; on a line that holds
        // a picture it would stretch the picture's height into empty space
        // below it, so such a paragraph has single lines, whatever line
        // height the page's style sheet gave it.
        if (holdsPicture(block))
            blockFormat.setLineHeight(0, QTextBlockFormat::SingleHeight);
        else
            blockFormat.setLineHeight(look.lineHeight * 100.0, QTextBlockFormat::ProportionalHeight);
        if (look.justify)
            blockFormat.setAlignment(Qt::AlignJustify);
        blockFormat.clearBackground();
        QTextCursor(block).setBlockFormat(blockFormat);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                recordPictureSize(format);
                if (!format.hasProperty(kPictureWidth))
                    continue;
            } else {
                format.setForeground(format.isAnchor() ? look.link : look.foreground);
                format.clearBackground();
                if (look.bold && format.fontWeight() < 600)
                    format.setFontWeight(600);
            }
            QTextCursor run(&doc);
            run.setPosition(fragment.position());
            run.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            run.setCharFormat(format);
        }
    }
    cursor.endEditBlock();
    if (QCoreApplication *app = QCoreApplication::instance())
        doc.moveToThread(app->thread());
    return styled;
}

QFuture<QList<StyledChapter>> styledChaptersOnWorker(QStringList chapters, ChapterLook look)
{
    return QtConcurrent::run([chapters = std::move(chapters), look = std::move(look)] {
        QList<StyledChapter> styled;
        for (const QString &chapter : chapters)
            styled.append(styledChapter(chapter, look));
        return styled;
    });
}

namespace {

// The starts of the top-level paragraphs a slice may begin with: each one
// follows another top-level paragraph (so the separator between them is
// what a slice starts with, never the end of a table) and lies past every
// list begun before it (a list cut in two would number its second half
// afresh).
QList<int> sliceStarts(const QTextDocument &chapter)
{
    QList<int> starts;
    int listsEnd = -1;
    bool afterParagraph = false;
    for (auto it = chapter.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame()) {
            afterParagraph = false;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const bool cuttable = std::exchange(afterParagraph, true);
        if (const QTextList *list = block.textList()) {
            listsEnd = std::max(listsEnd, list->item(list->count() - 1).position());
            continue;
        }
        if (cuttable && block.position() > listsEnd)
            starts.append(block.position());
    }
    return starts;
}

} // namespace

void ChapterFill::start(QTextDocument *document, StyledChapter chapter, const ChapterLook &look, qreal cover)
{
    m_document = document;
    m_chapter = std::move(chapter);
    m_cuts.clear();
    m_end = 0;
    m_length = 0;
    m_slice = 2 * m_firstSlice;
    if (!m_document || !m_chapter)
        return;
    m_cuts = sliceStarts(*m_chapter);
    m_length = m_chapter->characterCount() - 1; // without the closing separator
    m_document->setUndoRedoEnabled(false);
    m_document->clear();
    m_document->setDefaultFont(chapterFont(m_document->defaultFont(), look));
    m_document->setDocumentMargin(0);
    if (cover <= 0) {
        finish();
        return;
    }
    while (!done()) {
        appendSlice(m_firstSlice);
        if (m_document->size().height() >= cover)
            break;
    }
}

bool ChapterFill::step()
{
    if (done())
        return false;
    appendSlice(m_slice);
    m_slice = std::min(2 * m_slice, m_largestSlice);
    return !done();
}

void ChapterFill::finish()
{
    if (!done())
        appendSlice(m_length);
}

bool ChapterFill::done() const { return !m_document || !m_chapter || m_end >= m_length; }

void ChapterFill::appendSlice(int size)
{
    // Up to the first cut at least `size` on, or the end. A slice after the
    // first starts with the separator that ends the paragraph before it; the
    // last one ends with the chapter's text. The cursor only reads the
    // chapter.
    const auto cut = std::lower_bound(m_cuts.cbegin(), m_cuts.cend(), m_end + size);
    const int to = cut == m_cuts.cend() ? m_length : *cut;
    QTextCursor from(const_cast<QTextDocument *>(m_chapter.get()));
    from.setPosition(m_end == 0 ? 0 : m_end - 1);
    from.setPosition(to == m_length ? to : to - 1, QTextCursor::KeepAnchor);
    const QTextDocumentFragment slice(from);
    QTextCursor into(m_document.data());
    into.movePosition(QTextCursor::End);
    const int start = into.position();
    into.beginEditBlock();
    into.insertFragment(slice);
    into.endEditBlock();
    if (m_imageWidthLimit > 0)
        fitPictures(m_document.data(), start, m_imageWidthLimit);
    m_end = to;
}

void ChapterFill::setImageWidthLimit(int limit)
{
    if (limit == m_imageWidthLimit)
        return;
    m_imageWidthLimit = limit;
    if (m_document)
        fitPictures(m_document.data(), 0, limit);
}

} // namespace tarvo
