#pragma once

// The events of a native receiver's platform event channel, kept flowing
// while the native side comes and goes: the platform sends binary messages
// (standard method-codec envelopes) on the channel's name and is asked to
// "listen" and "cancel" on a method channel of the same name. A missing
// native handler is asked again five times, 500 ms apart, over the stream's
// whole life, then at each resume of the application; a message that does not
// decode is passed on as an error and the stream goes on.

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tarvo {

class Clock;
class Timer;

// The platform side of named event channels.
class PlatformEventChannels {
public:
    // No native handler answers the channel.
    struct MissingPlugin : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // The native side answered with an error.
    struct PlatformError : std::runtime_error {
        PlatformError(QString code, const QString &message)
            : std::runtime_error(message.toStdString()), code(std::move(code)) {}
        QString code;
    };

    virtual ~PlatformEventChannels() = default;
    // Installs (or, with an empty function, removes) the handler of the
    // channel's binary messages; an absent message is the end of the stream.
    virtual void setMessageHandler(const QString &channel, std::function<void(std::optional<QByteArray>)> handler) = 0;
    // Calls "listen" or "cancel" (no arguments) on the channel's method channel.
    virtual QCoro::Task<void> invokeMethod(QString channel, QString method) = 0;
};

// Reads a standard method-codec envelope: the success value (null, booleans,
// 32- and 64-bit integers, reals, texts, byte lists, lists and maps with text
// keys), or throws PlatformEventChannels::PlatformError for an error envelope
// and std::runtime_error for anything else. At most 32 levels deep.
QVariant decodeMethodEnvelope(const QByteArray &envelope);

class ResilientEventStream : public QObject {
    Q_OBJECT
public:
    static constexpr int kListenRetries = 5;
    static constexpr int kRetryDelayMs = 500;

    ResilientEventStream(QString channel, PlatformEventChannels &platform, std::shared_ptr<Clock> clock,
                         QObject *parent = nullptr);
    ~ResilientEventStream() override;

    // Listeners come and go; the first starts listening, the last stops it.
    void addListener();
    void removeListener();
    // The application came back to the foreground: a stream waiting for its
    // native side asks again.
    void applicationResumed();

    int retriesLeft() const { return m_retriesLeft; }
    bool listening() const { return m_listening; }
    bool waitingForResume() const { return m_waitForResume; }

signals:
    void event(const QVariant &value);
    // A platform error (without trace) or a message that did not decode.
    void failed(const QString &message, bool platform);
    void closed();

private:
    QCoro::Task<void> tryListen();
    void onMessage(const std::optional<QByteArray> &message);

    QString m_channel;
    PlatformEventChannels &m_platform;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<Timer> m_retry;
    int m_listeners = 0;
    int m_retriesLeft = kListenRetries;
    bool m_listening = false;
    bool m_asking = false;
    bool m_waitForResume = false;
    bool m_closed = false;
};

// The events of one platform event channel as a native channel raises them:
// text-keyed maps (a value that is not a map becomes an empty map, and empty
// maps are dropped). Listened to while its subscriber wants it.
class NativeEventSource : public QObject {
    Q_OBJECT
public:
    NativeEventSource(QString channel, PlatformEventChannels &platform, std::shared_ptr<Clock> clock,
                      QObject *parent = nullptr);

    void subscribe();
    void unsubscribe();
    ResilientEventStream &stream() { return m_stream; }

signals:
    void event(const QVariantMap &event);
    void failed(const QString &message);

private:
    ResilientEventStream m_stream;
    bool m_subscribed = false;
};

} // namespace tarvo
