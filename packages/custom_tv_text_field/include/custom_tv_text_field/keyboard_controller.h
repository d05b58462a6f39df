#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// The editing state a TV text field shares with its on-screen keyboard: text,
// caret and visibility. Each value notifies on its own when it moved; the
// field and the keyboard, which mirror the state as a whole, listen to
// `changed`, emitted after those. Then the field's callbacks run
// (`textEdited` after text changes, `hidden` after hide).
class KeyboardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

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
    void textChanged();
    void cursorPositionChanged();
    void visibleChanged();
    // The editing state was set (some value may have stayed the same).
    void changed();
    void textEdited(const QString &text);
    void hidden(bool submit);
    void systemKeyboardRequested();

private:
    void commit();
    // Emits the notify signal of each value that moved since the last call, then `changed`.
    void publish();

    QString m_text;
    int m_cursor = 0;
    bool m_visible = false;
    QString m_shownText;
    int m_shownCursor = 0;
    bool m_shownVisible = false;
};

} // namespace tarvo
