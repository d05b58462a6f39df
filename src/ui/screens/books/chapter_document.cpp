#include "ui/screens/books/chapter_document.h"

#include <QCoreApplication>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QtConcurrent/QtConcurrentRun>

namespace tarvo {

namespace {

QFont chapterFont(QFont font, const ChapterLook &look)
{
    font.setPixelSize(look.fontSizePx);
    if (!look.fontFamily.isEmpty())
        font.setFamilies({look.fontFamily});
    return font;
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
            if (format.isImageFormat())
                continue;
            format.setForeground(format.isAnchor() ? look.link : look.foreground);
            format.clearBackground();
            if (look.bold && format.fontWeight() < 600)
                format.setFontWeight(600);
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

void showStyledChapter(QTextDocument *document, const StyledChapter &chapter, const ChapterLook &look)
{
    if (!document || !chapter)
        return;
    document->setUndoRedoEnabled(false);
    document->clear();
    document->setDefaultFont(chapterFont(document->defaultFont(), look));
    document->setDocumentMargin(0);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.insertFragment(QTextDocumentFragment(chapter.get()));
    cursor.endEditBlock();
}

} // namespace tarvo
