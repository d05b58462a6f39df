#include "custom_tv_text_field/tv_text_field_state.h"

#include "custom_tv_text_field/keyboard_controller.h"

#include <async_support/clock.h>
#include <qml_singletons/qml_singletons.h>

#include <QJSEngine>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace tarvo {

namespace {
// Frame-aligned retries of the platform input method request: next frame,
// the frame after, and 48 ms later.
constexpr int kFrameMs = 16;
constexpr int kLateRetryMs = 48;
} // namespace

TvTextFieldState::TvTextFieldState(QObject *parent)
    : QObject(parent)
    , m_keyboard(new KeyboardController(this))
{
    connect(m_keyboard, &KeyboardController::changed, this, &TvTextFieldState::onKeyboardChanged);
    connect(m_keyboard, &KeyboardController::textEdited, this, &TvTextFieldState::setText);
    connect(m_keyboard, &KeyboardController::hidden, this, &TvTextFieldState::onKeyboardHidden);
    connect(m_keyboard, &KeyboardController::systemKeyboardRequested, this,
            &TvTextFieldState::switchToSystemKeyboard);
}

TvTextFieldState::TvTextFieldState(TvTextFieldRegistry &registry, QObject *parent)
    : TvTextFieldState(parent)
{
    m_registry = &registry;
}

TvTextFieldState::~TvTextFieldState()
{
    disconnect(m_keyboard, nullptr, this, nullptr);
    if (!m_registry)
        return;
    if (isKeyboardVisible())
        m_registry->setKeyboardVisible(false);
    m_registry->forget(this);
}

void TvTextFieldState::classBegin()
{
    if (!m_registry)
        m_registry = qmlSingleton<TvTextFieldRegistry>(qmlEngine(this));
}

void TvTextFieldState::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
    emit stateChanged();
}

void TvTextFieldState::setPreferSystemIme(bool prefer)
{
    if (m_preferSystemIme == prefer)
        return;
    m_preferSystemIme = prefer;
    emit preferSystemImeChanged();
    if (!prefer)
        deactivateSystemIme();
}

void TvTextFieldState::setHostedInDialog(bool hosted)
{
    if (m_hostedInDialog == hosted)
        return;
    m_hostedInDialog = hosted;
    emit hostedInDialogChanged();
}

void TvTextFieldState::setKeepsEntryOnSubmit(bool keeps)
{
    if (keeps == m_keepsEntryOnSubmit)
        return;
    m_keepsEntryOnSubmit = keeps;
    emit keepsEntryOnSubmitChanged();
}

void TvTextFieldState::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    emit readOnlyChanged();
}

void TvTextFieldState::setTextFieldType(TvInput::TextFieldType type)
{
    if (m_type == type)
        return;
    m_type = type;
    emit textFieldTypeChanged();
}

bool TvTextFieldState::onScreenKeyboardVisible() const
{
    return m_keyboard->isVisible();
}

int TvTextFieldState::caretPosition() const
{
    if (!m_keyboard->isVisible())
        return int(m_text.size());
    return std::clamp<int>(m_keyboard->cursorPosition(), 0, m_text.size());
}

void TvTextFieldState::openKeyboard()
{
    if (m_preferSystemIme) {
        activateSystemIme();
        return;
    }
    m_keyboard->setText(m_text);
    m_keyboard->show();
    emit focusKeyboardRequested();
    if (!m_overlayShowing) {
        m_overlayShowing = true;
        emit stateChanged();
        emit showOverlayRequested();
    }
}

void TvTextFieldState::closeKeyboard(bool submit)
{
    if (m_keyboard->isVisible())
        m_keyboard->hide(submit);
    else
        deactivateSystemIme();
}

void TvTextFieldState::switchToSystemKeyboard()
{
    activateSystemIme();
}

void TvTextFieldState::overlayClosed()
{
    m_overlayShowing = false;
    if (m_keyboard->isVisible())
        m_keyboard->hide(false);
    emit stateChanged();
    emit restoreFocusRequested();
}

void TvTextFieldState::onKeyboardChanged()
{
    if (!m_keyboard->isVisible() && m_overlayShowing) {
        m_overlayShowing = false;
        emit closeOverlayRequested();
    }
    emit stateChanged();
    notifyVisibilityChanged();
}

void TvTextFieldState::onKeyboardHidden(bool submit)
{
    if (submit) {
        emit submitted(m_text);
        if (m_hostedInDialog)
            emit closeHostDialogRequested();
    }
    notifyVisibilityChanged();
}

void TvTextFieldState::activateSystemIme()
{
    if (m_keyboard->isVisible())
        m_keyboard->hide(false);
    const bool wasActive = m_systemImeActive;
    m_systemImeActive = true;
    if (!wasActive)
        emit stateChanged();
    requestSystemInputFocus();
    notifyVisibilityChanged();
}

void TvTextFieldState::requestSystemInputFocus()
{
    const int generation = ++m_imeRequestGeneration;
    const int delays[] = {0, kFrameMs, kFrameMs + kLateRetryMs};
    Clock &clock = m_registry ? *m_registry->clock() : *Clock::system();
    std::vector<std::unique_ptr<Timer>> requests;
    for (int attempt = 0; attempt < 3; ++attempt) {
        requests.push_back(clock.singleShot(std::chrono::milliseconds(delays[attempt]), [this, generation, attempt] {
            if (generation != m_imeRequestGeneration || !m_systemImeActive)
                return;
            emit systemInputFocusRequested(attempt);
        }));
    }
    // A newer request replaces the older one's waits.
    m_imeRequests = std::move(requests);
}

void TvTextFieldState::deactivateSystemIme()
{
    if (!m_systemImeActive)
        return;
    const bool hadFocus = m_systemInputHasFocus;
    m_systemImeActive = false;
    ++m_imeRequestGeneration;
    emit stateChanged();
    notifyVisibilityChanged();
    emit systemInputReleased(hadFocus);
}

void TvTextFieldState::systemInputFocusChanged(bool hasFocus)
{
    m_systemInputHasFocus = hasFocus;
    if (!hasFocus && m_systemImeActive)
        deactivateSystemIme();
    notifyVisibilityChanged();
}

bool TvTextFieldState::handleSystemInputKey(int key, int phase)
{
    const auto keyPhase = static_cast<TvInput::KeyPhase>(phase);
    if (!m_systemImeActive)
        return false;
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && keyPhase != TvInput::KeyPhase::Up) {
        deactivateSystemIme();
        return false;
    }
    // Editing keys the input did not use (Backspace at the start, Delete at
    // the end) stop here, so they never close the sheet or dialog around it.
    return key == Qt::Key_Backspace || key == Qt::Key_Delete;
}

void TvTextFieldState::submitSystemIme(const QString &text)
{
    if (!m_systemImeActive)
        return;
    if (!m_keepsEntryOnSubmit)
        deactivateSystemIme();
    emit submitted(text);
}

bool TvTextFieldState::typeFromHost(int key, const QString &typed)
{
    if (m_keyboard->isVisible())
        return false;
    // The hidden input has not taken the focus yet: its editing keys.
    if (m_systemImeActive && key == Qt::Key_Backspace) {
        if (!m_readOnly && !m_text.isEmpty())
            setText(m_text.left(m_text.size() - 1));
        return true;
    }
    if (m_systemImeActive && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        submitSystemIme(m_text);
        return true;
    }
    if (typed.isEmpty() || m_readOnly)
        return false;
    if (!std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); }))
        return false;
    if (!m_systemImeActive && key == Qt::Key_Space)
        return false;
    setText(m_text + typed);
    if (!m_systemImeActive)
        activateSystemIme();
    return true;
}

void TvTextFieldState::notifyVisibilityChanged()
{
    const bool visible = isKeyboardVisible();
    if (m_registry)
        m_registry->report(this, visible);
    emit keyboardVisibilityChanged(visible);
}

QString TvTextFieldState::validate()
{
    const QString message = validationMessage(m_type, m_text);
    if (message != m_errorText) {
        m_errorText = message;
        emit errorTextChanged();
    }
    return message;
}

QString TvTextFieldState::validationMessage(TvInput::TextFieldType type, const QString &raw)
{
    using Type = TvInput::TextFieldType;
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    switch (type) {
    case Type::Email: {
        static const QRegularExpression pattern(
            QStringLiteral("^[a-zA-Z0-9.a-zA-Z0-9.!#$%&'*+-/=?^_`{|}~]+@[a-zA-Z0-9]+\\.[a-zA-Z]+"));
        return pattern.match(text).hasMatch() ? QString() : QStringLiteral("Email is invalid");
    }
    case Type::Password:
        return text.size() >= 6 ? QString() : QStringLiteral("Minimum password length should be 6");
    case Type::Number:
    case Type::Phone: {
        bool ok = false;
        text.toDouble(&ok);
        return ok ? QString() : QStringLiteral("Invalid number");
    }
    case Type::Username:
        return text.contains(QLatin1Char(' ')) ? QStringLiteral("Username should not contain space") : QString();
    case Type::Url: {
        const QUrl url(text, QUrl::StrictMode);
        return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty() ? QString()
                                                                                   : QStringLiteral("Invalid URL");
    }
    case Type::Other:
        break;
    }
    return {};
}

TvTextFieldRegistry::TvTextFieldRegistry(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : Clock::system())
{
}

TvTextFieldRegistry::~TvTextFieldRegistry() = default;

TvTextFieldRegistry *TvTextFieldRegistry::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<TvTextFieldRegistry>(engine, [] { return new TvTextFieldRegistry(Clock::system(), nullptr); });
}

void TvTextFieldRegistry::setKeyboardVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit keyboardVisibleChanged();
}

void TvTextFieldRegistry::report(TvTextFieldState *field, bool visible)
{
    setKeyboardVisible(visible);
    forget(field);
    if (visible)
        m_open.append(field);
}

void TvTextFieldRegistry::forget(TvTextFieldState *field)
{
    m_open.removeIf([field](const QPointer<TvTextFieldState> &entry) { return !entry || entry == field; });
}

bool TvTextFieldRegistry::closeTopKeyboard()
{
    m_open.removeIf([](const QPointer<TvTextFieldState> &entry) { return !entry; });
    if (m_open.isEmpty())
        return false;
    m_open.last()->closeKeyboard(false);
    return true;
}

} // namespace tarvo
