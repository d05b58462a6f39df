#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// The editing state a TV text field shares with its on-screen keyboard: text,
// caret and visibility. Listeners see `changed` first; then the field's
// callbacks run (`textEdited` after text changes, `hidden` after hide).
class KeyboardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(int cursorPosition READ cursorPosition NOTIFY changed)
    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)

public:
    explicit KeyboardController(QObject *parent = nullptr);

    QString text() const { return m_text; }
    int cursorPosition() const { return m_cursor; }
    bool isVisible() const { return m_visible; }

    Q_INVOKABLE void setText(const QString &text);
    Q_INVOKABLE void insertText(const QString &s);
    Q_INVOKABLE void addSpace() { insertText(QStringLiteral(" ")); }
    Q_INVOKABLE void backspace();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void moveCursor(int delta);
    Q_INVOKABLE void show();
    Q_INVOKABLE void hide(bool submit);
    Q_INVOKABLE void requestSystemKeyboard();

    // Code units that make up the grapheme cluster before / after a position.
    static int stepBefore(const QString &text, int position);
    static int stepAfter(const QString &text, int position);

signals:
    void changed();
    void textEdited(const QString &text);
    void hidden(bool submit);
    void systemKeyboardRequested();

private:
    void commit();

    QString m_text;
    int m_cursor = 0;
    bool m_visible = false;
};

} // namespace tarvo
