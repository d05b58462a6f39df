#pragma once

#include "custom_tv_text_field/tv_input_types.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class KeyboardController;
class Clock;
class Timer;
class TvTextFieldRegistry;

// The logic behind one TV text field: which text-entry path is open (the
// on-screen keyboard in its overlay, or the platform input method through a
// hidden text input), the one-way text flow from the keyboard to the field,
// submission, visibility reports and validation. The QML field draws and
// moves focus as these signals say.
class TvTextFieldState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_MOC_INCLUDE("custom_tv_text_field/keyboard_controller.h")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The text reads from the right: its first letter with a direction is
    // a right-to-left one.
    Q_PROPERTY(bool textRightToLeft READ textRightToLeft NOTIFY textChanged)
    Q_PROPERTY(tarvo::KeyboardController *keyboardController READ keyboardController CONSTANT)
    Q_PROPERTY(bool preferSystemIme READ preferSystemIme WRITE setPreferSystemIme NOTIFY preferSystemImeChanged)
    Q_PROPERTY(bool hostedInDialog READ hostedInDialog WRITE setHostedInDialog NOTIFY hostedInDialogChanged)
    Q_PROPERTY(tarvo::TvInput::TextFieldType textFieldType READ textFieldType WRITE setTextFieldType NOTIFY textFieldTypeChanged)
    // A submission from the platform input method leaves its text entry
    // open: the host judges the text, and a refused one is edited on at once.
    Q_PROPERTY(bool keepsEntryOnSubmit READ keepsEntryOnSubmit WRITE setKeepsEntryOnSubmit NOTIFY keepsEntryOnSubmitChanged)
    // The text takes no edits (the host is busy with it); the entry stays open.
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(bool isSystemImeActive READ isSystemImeActive NOTIFY stateChanged)
    Q_PROPERTY(bool overlayShowing READ overlayShowing NOTIFY stateChanged)
    Q_PROPERTY(bool isKeyboardVisible READ isKeyboardVisible NOTIFY stateChanged)
    Q_PROPERTY(bool onScreenKeyboardVisible READ onScreenKeyboardVisible NOTIFY stateChanged)
    Q_PROPERTY(int caretPosition READ caretPosition NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    // QML: reports to the registry of the engine that makes it.
    explicit TvTextFieldState(QObject *parent = nullptr);
    explicit TvTextFieldState(TvTextFieldRegistry &registry, QObject *parent = nullptr);
    ~TvTextFieldState() override;

    void classBegin() override;
    void componentComplete() override {}

    QString text() const { return m_text; }
    bool textRightToLeft() const { return m_text.isRightToLeft(); }
    void setText(const QString &text);
    KeyboardController *keyboardController() const { return m_keyboard; }
    bool preferSystemIme() const { return m_preferSystemIme; }
    void setPreferSystemIme(bool prefer);
    bool hostedInDialog() const { return m_hostedInDialog; }
    void setHostedInDialog(bool hosted);
    TvInput::TextFieldType textFieldType() const { return m_type; }
    void setTextFieldType(TvInput::TextFieldType type);
    bool keepsEntryOnSubmit() const { return m_keepsEntryOnSubmit; }
    void setKeepsEntryOnSubmit(bool keeps);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool isSystemImeActive() const { return m_systemImeActive; }
    bool overlayShowing() const { return m_overlayShowing; }
    bool onScreenKeyboardVisible() const;
    bool isKeyboardVisible() const { return onScreenKeyboardVisible() || m_systemImeActive; }
    // Caret shown by the display: the keyboard's while it is up, else the end.
    int caretPosition() const;
    QString errorText() const { return m_errorText; }

    Q_INVOKABLE void openKeyboard();
    Q_INVOKABLE void closeKeyboard(bool submit = true);
    Q_INVOKABLE void switchToSystemKeyboard();
    // Validates the trimmed text by field type, shows and returns the message
    // (a null string when valid).
    Q_INVOKABLE QString validate();
    static QString validationMessage(TvInput::TextFieldType type, const QString &text);

    // Reports from the view.
    Q_INVOKABLE void overlayClosed();
    Q_INVOKABLE void systemInputFocusChanged(bool hasFocus);
    // Keys on the hidden text input; true when consumed. Up and Down leave the
    // platform path and travel on; an editing key never reaches the host.
    Q_INVOKABLE bool handleSystemInputKey(int key, int phase);
    Q_INVOKABLE void submitSystemIme(const QString &text);
    // A key typed while the host around the field has the focus (its frame
    // shows, no text entry is open yet, or the hidden input has not taken
    // the focus yet): printable text goes into the field at its end and opens
    // the platform path, so the keys after it reach the hidden input; true
    // when taken. While the platform path is open, Backspace and Return do
    // what they do on the hidden input (delete the last character, submit).
    // A space before text entry is open stays the host's select key; other
    // keys without text (arrows, Back) are never taken, nor any while the
    // on-screen keyboard is up (it has the keys itself).
    Q_INVOKABLE bool typeFromHost(int key, const QString &typed);

signals:
    void textChanged();
    void preferSystemImeChanged();
    void hostedInDialogChanged();
    void textFieldTypeChanged();
    void keepsEntryOnSubmitChanged();
    void readOnlyChanged();
    void stateChanged();
    void errorTextChanged();
    void submitted(const QString &text);
    void keyboardVisibilityChanged(bool visible);
    // View requests.
    void showOverlayRequested();
    void closeOverlayRequested();
    void closeHostDialogRequested();
    void focusKeyboardRequested();
    void systemInputFocusRequested(int attempt);
    void systemInputReleased(bool hadFocus);
    void restoreFocusRequested();

private:
    friend class TvTextFieldRegistry;
    void onKeyboardChanged();
    void onKeyboardHidden(bool submit);
    void activateSystemIme();
    void deactivateSystemIme();
    void requestSystemInputFocus();
    void notifyVisibilityChanged();

    QPointer<TvTextFieldRegistry> m_registry;
    KeyboardController *m_keyboard = nullptr;
    QString m_text;
    bool m_preferSystemIme = true;
    bool m_hostedInDialog = false;
    TvInput::TextFieldType m_type = TvInput::TextFieldType::Other;
    bool m_keepsEntryOnSubmit = false;
    bool m_readOnly = false;
    bool m_systemImeActive = false;
    bool m_systemInputHasFocus = false;
    bool m_overlayShowing = false;
    QString m_errorText;
    int m_imeRequestGeneration = 0;
    // The input-focus requests still to be sent for the current activation.
    std::vector<std::unique_ptr<Timer>> m_imeRequests;
};

// The record of open text entry shared by the TV text fields of one
// application: the back handling closes the newest open keyboard first, and
// global shortcuts stand aside while text is being edited. The composition
// root makes one and provides it to the engine.
class TvTextFieldRegistry : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TvKeyboardState)
    QML_SINGLETON
    Q_PROPERTY(bool isKeyboardVisible READ isKeyboardVisible WRITE setKeyboardVisible NOTIFY keyboardVisibleChanged)

public:
    // No default constructor: QML takes the engine's object through create().
    // The clock of the fields' and keyboards' waits.
    TvTextFieldRegistry(std::shared_ptr<Clock> clock, QObject *parent);
    ~TvTextFieldRegistry() override;
    static TvTextFieldRegistry *create(QQmlEngine *engine, QJSEngine *);

    const std::shared_ptr<Clock> &clock() const { return m_clock; }

    bool isKeyboardVisible() const { return m_visible; }
    void setKeyboardVisible(bool visible);
    // Closes the text entry of the field that reported last, without submitting.
    Q_INVOKABLE bool closeTopKeyboard();
    int openCount() const { return int(m_open.size()); }

    void report(TvTextFieldState *field, bool visible);
    void forget(TvTextFieldState *field);

signals:
    void keyboardVisibleChanged();

private:
    std::shared_ptr<Clock> m_clock;
    bool m_visible = false;
    QList<QPointer<TvTextFieldState>> m_open;
};

} // namespace tarvo
