#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

class QSyntaxHighlighter;

namespace tarvo {

// The chat composer's drawing of emoji: given the document of a text edit
// (`TextArea.textDocument`), it draws the emoji runs of what is typed or
// picked with the emoji font, as the bubbles draw them. It changes only the
// drawing: the text, its cursor and an input method's composing text (drawn
// by the edit as it is composed) stay the edit's.
class EmojiTextController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    // The emoji runs the document's text has now.
    Q_PROPERTY(int emojiRunCount READ emojiRunCount NOTIFY emojiRunCountChanged)

public:
    explicit EmojiTextController(QObject *parent = nullptr);
    ~EmojiTextController() override;

    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    int emojiRunCount() const { return m_emojiRuns; }
    // Called by the highlighter after each block it formatted.
    void countRuns();

signals:
    void documentChanged();
    void emojiRunCountChanged();

private:
    QPointer<QQuickTextDocument> m_document;
    // Owned by the document; deleted here when the controller goes first.
    QPointer<QSyntaxHighlighter> m_highlighter;
    int m_emojiRuns = 0;
};

} // namespace tarvo
