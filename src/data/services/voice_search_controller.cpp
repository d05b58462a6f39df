/*
 * Runs a voice search as a chain of coroutines: startListening clears the previous outcome, awaits
 * getReady for permission and engine setup, and then opens a session on the recognizer. Engine
 * callbacks feed errors and status back through setError and setListening, which emit changed().
 * The recognizer and the permission prompt can take arbitrarily long, so each controller coroutine
 * joins m_lifetime first and checks its ticket after a wait before touching members. The backend
 * supplied here reports itself unavailable, so with it a start ends in the speech_unavailable
 * error.
 */
#include "data/services/voice_search_controller.h"

#include "l10n/app_localizations.h"

#include <QDebug>
#include <QPointer>

#include <stdexcept>

namespace tarvo {

namespace {

class UnavailableSpeechRecognizer final : public SpeechRecognizer {
public:
    QCoro::Task<bool> initialize(ErrorCallback, StatusCallback) override { co_return false; }
    QCoro::Task<void> listen(ResultCallback, ListenOptions) override
    {
        // The co_return below makes this body a coroutine, so the exception is stored in the task
        // and surfaces where the caller awaits it, inside startListening's try block.
        throw std::runtime_error("speech recognition is not available on this platform");
        co_return;
    }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> cancel() override { co_return; }
};

} // namespace

std::shared_ptr<SpeechRecognizer> platformSpeechRecognizer()
{
    return std::make_shared<UnavailableSpeechRecognizer>();
}

VoiceSearchController::VoiceSearchController(std::shared_ptr<SpeechRecognizer> recognizer, PermissionRequest permission,
                                             QObject *parent)
    : QObject(parent)
    , m_recognizer(std::move(recognizer))
    , m_permission(std::move(permission))
{
}

VoiceSearchController::~VoiceSearchController()
{
    // Ends the tickets held by suspended coroutines and engine callbacks, so that they return
    // instead of using a destroyed controller.
    m_lifetime.close();
}

void VoiceSearchController::setError(const QString &code, const QString &message)
{
    m_errorCode = code;
    m_errorMessage = message;
    // Emitted without comparing old and new values, so a repeated identical failure still reaches
    // listeners; setListening, by contrast, stays quiet when nothing changes.
    emit changed();
}

void VoiceSearchController::setListening(bool listening)
{
    if (m_listening == listening)
        return;
    m_listening = listening;
    emit changed();
}

// Returns true once the engine is usable. Success is remembered in m_available, so later starts
// skip both the permission request and initialize; a failure isn't remembered, so the next start
// goes through both again.
QCoro::Task<bool> VoiceSearchController::getReady()
{
    const FlowTicket alive = m_lifetime.join();
    if (m_available)
        co_return true;
    // A second caller during setup gets false with no error set, which startListening turns into
    // "unavailable".
    if (m_initializing)
        co_return false;
    MicrophonePermission permission = MicrophonePermission::granted;
    if (m_permission)
        permission = co_await m_permission();
    if (!alive)
        co_return false;
    if (permission != MicrophonePermission::granted) {
        const bool permanent = permission == MicrophonePermission::permanentlyDenied;
        // Exactly one of the two flags is set on a refusal; startListening reads them afterwards
        // to choose its result, since this function only returns a bool.
        m_permissionDenied = !permanent;
        m_permissionPermanentlyDenied = permanent;
        const AppLocalizations l10n = currentAppLocalizations();
        if (permanent)
            setError(QStringLiteral("permission_permanently_denied"), l10n.microphonePermissionPermanentlyDenied());
        else
            setError(QStringLiteral("permission_denied"), l10n.microphonePermissionDenied());
        co_return false;
    }
    m_initializing = true;
    emit changed();
    // The local copy keeps the recognizer alive across the await even if the controller, which
    // owns m_recognizer, goes away meanwhile.
    const std::shared_ptr<SpeechRecognizer> recognizer = m_recognizer;
    // The engine may keep these callbacks long after this coroutine has finished, so they carry
    // their own copy of the ticket.
    const auto onError = [this, alive](const QString &error, bool) {
        if (!alive)
            return;
        setError(error, error);
        setListening(false);
    };
    const auto onStatus = [this, alive](const QString &status) {
        // Any status other than "listening" counts as stopped, which is how a session that ends by
        // itself clears the flag.
        if (alive)
            setListening(status == QLatin1String("listening"));
    };
    // Stays false if initialize throws, so an exception and a plain "no" lead to the same
    // speech_unavailable error.
    bool available = false;
    try {
        available = co_await recognizer->initialize(onError, onStatus);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[VoiceSearch] speech recognition did not prepare:" << error.what();
    }
    if (!alive)
        co_return false;
    m_initializing = false;
    m_available = available;
    if (!available) {
        setError(QStringLiteral("speech_unavailable"), currentAppLocalizations().speechRecognitionUnavailable());
        co_return false;
    }
    emit changed();
    co_return true;
}

QCoro::Task<VoiceSearchStartResult> VoiceSearchController::startListening(QString localeId, PhraseCallback onPhrase)
{
    const FlowTicket alive = m_lifetime.join();
    if (m_listening)
        co_return VoiceSearchStartResult::listeningStarted;
    // Old errors and permission flags go first; otherwise a refusal from an earlier attempt would
    // decide the result of this one.
    m_errorCode.reset();
    m_errorMessage.reset();
    m_permissionDenied = false;
    m_permissionPermanentlyDenied = false;
    const bool ready = co_await getReady();
    if (!alive)
        co_return VoiceSearchStartResult::unavailable;
    if (!ready) {
        if (m_permissionPermanentlyDenied)
            co_return VoiceSearchStartResult::permissionDeniedPermanently;
        if (m_permissionDenied)
            co_return VoiceSearchStartResult::permissionDenied;
        co_return VoiceSearchStartResult::unavailable;
    }
    SpeechRecognizer::ListenOptions options;
    options.localeId = localeId;
    // Captures only the caller's callback, not the controller. Phrases that are blank after
    // trimming are dropped, so "  jazz " arrives as "jazz" and "   " isn't delivered.
    const auto onResult = [onPhrase](const QString &words, bool isFinal) {
        const QString text = words.trimmed();
        if (!text.isEmpty() && onPhrase)
            onPhrase(text, isFinal);
    };
    const std::shared_ptr<SpeechRecognizer> recognizer = m_recognizer;
    // Null means listen didn't throw; the handler fills it, and the error is published only after
    // the ticket check below.
    QString failure;
    try {
        co_await recognizer->listen(onResult, options);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!alive)
        co_return VoiceSearchStartResult::failed;
    if (!failure.isNull()) {
        setError(QStringLiteral("speech_listen_failed"), failure);
        co_return VoiceSearchStartResult::failed;
    }
    setListening(true);
    co_return VoiceSearchStartResult::listeningStarted;
}

QCoro::Task<void> VoiceSearchController::stopListening()
{
    const FlowTicket alive = m_lifetime.join();
    if (!m_listening)
        co_return;
    const std::shared_ptr<SpeechRecognizer> recognizer = m_recognizer;
    try {
        co_await recognizer->stop();
    } catch (const std::exception &error) {
        qDebug().noquote() << "[VoiceSearch] stopping failed:" << error.what();
    }
    // The flag is cleared even when stop threw, so a failing engine can't leave the controller
    // marked as listening and block the next start.
    if (alive)
        setListening(false);
}

void VoiceSearchController::dispose()
{
    m_recognizer->cancel();
    disconnect(this, &VoiceSearchController::changed, nullptr, nullptr);
}

} // namespace tarvo
