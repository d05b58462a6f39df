#pragma once

// Speech to search text for the search screen: prepares the platform's
// speech recognition once, runs one listening session at a time, hands each
// recognised phrase to the caller and keeps the last error for the screen to
// explain. The recogniser is an interface; this platform has none, so its
// backend answers "not available".

#include <async_support/flow_guard.h>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class SpeechRecognizer {
public:
    struct ListenOptions {
        bool partialResults = true;
        bool dictation = true;
        bool onDeviceOnly = false;
        bool autoPunctuation = false;
        bool hapticFeedback = false;
        bool cancelOnError = true;
        std::chrono::seconds listenFor{30};
        std::chrono::seconds pauseFor{3};
        QString localeId;
    };
    using ErrorCallback = std::function<void(const QString &error, bool permanent)>;
    using StatusCallback = std::function<void(const QString &status)>;
    using ResultCallback = std::function<void(const QString &words, bool isFinal)>;

    virtual ~SpeechRecognizer() = default;
    // Answers whether recognition is available.
    virtual QCoro::Task<bool> initialize(ErrorCallback onError, StatusCallback onStatus) = 0;
    // Raises when the session cannot start.
    virtual QCoro::Task<void> listen(ResultCallback onResult, ListenOptions options) = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> cancel() = 0;
};

// This platform's recogniser: never available.
std::shared_ptr<SpeechRecognizer> platformSpeechRecognizer();

enum class VoiceSearchStartResult { listeningStarted, permissionDenied, permissionDeniedPermanently, unavailable, failed };
enum class MicrophonePermission { granted, denied, permanentlyDenied };

class VoiceSearchController : public QObject {
    Q_OBJECT

public:
    using PermissionRequest = std::function<QCoro::Task<MicrophonePermission>()>;
    using PhraseCallback = std::function<void(const QString &text, bool isFinal)>;

    // Without a permission request the microphone counts as granted.
    explicit VoiceSearchController(std::shared_ptr<SpeechRecognizer> recognizer, PermissionRequest permission = {},
                                   QObject *parent = nullptr);
    ~VoiceSearchController() override;

    QCoro::Task<VoiceSearchStartResult> startListening(QString localeId, PhraseCallback onPhrase);
    QCoro::Task<void> stopListening();
    void dispose();

    bool isListening() const { return m_listening; }
    bool isInitializing() const { return m_initializing; }
    bool isAvailable() const { return m_available; }
    std::optional<QString> errorCode() const { return m_errorCode; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    bool permissionDenied() const { return m_permissionDenied; }
    bool permissionPermanentlyDenied() const { return m_permissionPermanentlyDenied; }

signals:
    // Any of the state above moved; an error always reports, even the same one again.
    void changed();

private:
    QCoro::Task<bool> getReady();
    void setError(const QString &code, const QString &message);
    void setListening(bool listening);

    std::shared_ptr<SpeechRecognizer> m_recognizer;
    PermissionRequest m_permission;
    bool m_listening = false;
    bool m_initializing = false;
    bool m_available = false;
    std::optional<QString> m_errorCode;
    std::optional<QString> m_errorMessage;
    bool m_permissionDenied = false;
    bool m_permissionPermanentlyDenied = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
