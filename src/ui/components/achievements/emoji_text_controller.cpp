/*
 * Attaches a syntax highlighter to the edit's document, which gives each block's emoji runs the
 * emoji fonts and then has the controller recount. The count is taken from the whole document, not
 * from the block just formatted.
 */
#include "ui/components/achievements/emoji_text_controller.h"

#include "ui/components/achievements/emoji_text.h"

#include <QQuickTextDocument>
#include <QSyntaxHighlighter>
#include <QTextDocument>

namespace tarvo {

namespace {

class EmojiHighlighter : public QSyntaxHighlighter {
public:
    EmojiHighlighter(QTextDocument *document, EmojiTextController &owner)
        : QSyntaxHighlighter(document), m_owner(owner)
    {
    }

protected:
    void highlightBlock(const QString &text) override
    {
        QTextCharFormat emojiFormat;
        emojiFormat.setFontFamilies(emoji_text::installedEmojiFamilies());
        // One font for the whole run, so that its sequences are shaped as one glyph.
        emojiFormat.setFontStyleStrategy(QFont::NoFontMerging);
        // Counts UTF-16 units, as setFormat does; the spans join back to the block, so their
        // summed lengths are positions in it.
        int at = 0;
        for (const emoji_text::Span &span : emoji_text::spans(text)) {
            if (span.emoji)
                setFormat(at, int(span.text.size()), emojiFormat);
            at += int(span.text.size());
        }
        m_owner.countRuns();
    }

private:
    EmojiTextController &m_owner;
};

} // namespace

EmojiTextController::EmojiTextController(QObject *parent) : QObject(parent) {}

// The highlighter refers to this controller and its document may live longer, so it must go now.
// If the document went first, the pointer is already null.
EmojiTextController::~EmojiTextController() { delete m_highlighter.data(); }

void EmojiTextController::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    // Removed before the new one is made, or the old document would go on reporting to this
    // controller.
    delete m_highlighter.data();
    m_document = document;
    if (document && document->textDocument())
        m_highlighter = new EmojiHighlighter(document->textDocument(), *this);
    emit documentChanged();
    // Counts at once instead of waiting for the highlighter's first pass, and brings the count to
    // 0 when the document is null.
    countRuns();
}

void EmojiTextController::countRuns()
{
    int runs = 0;
    if (m_document && m_document->textDocument()) {
        for (const emoji_text::Span &span : emoji_text::spans(m_document->textDocument()->toPlainText()))
            runs += span.emoji ? 1 : 0;
    }
    if (runs == m_emojiRuns)
        return;
    m_emojiRuns = runs;
    emit emojiRunCountChanged();
}

} // namespace tarvo
