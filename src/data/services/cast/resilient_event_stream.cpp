/*
 * Keeps a platform event channel open while somebody listens, decodes its binary messages and
 * passes them on as signals. The first listener installs the message handler and sends "listen";
 * the last one to leave removes the handler and sends "cancel". If no native side answers, the
 * request is repeated after a delay a limited number of times and then again when the application
 * resumes. Incoming messages pass through decodeMethodEnvelope and become an event or a failure,
 * while a null message closes the stream for good. NativeEventSource sits on top and forwards
 * non-empty maps.
 */
#include "data/services/cast/resilient_event_stream.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <async_support/flow_guard.h>

#include <QLoggingCategory>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lcCast)

namespace tarvo {

namespace {

// Bounds the recursion in CodecReader::value, so that a deeply nested message ends in an exception
// and not in an exhausted stack. The outermost value has depth 0.
constexpr int kMaxDepth = 32;

// The standard message codec's reader: little-endian values, sizes in one
// byte (below 254), or 254 and two bytes, or 255 and four bytes; reals are
// aligned to 8 bytes from the start of the message.
class CodecReader {
public:
    explicit CodecReader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_at >= m_bytes.size(); }
    quint8 byte()
    {
        need(1);
        return quint8(m_bytes[m_at++]);
    }
    template <typename T> T fixed()
    {
        need(sizeof(T));
        T value;
        // Copied bytewise because the position in the buffer need not be aligned for T.
        std::memcpy(&value, m_bytes.constData() + m_at, sizeof(T));
        m_at += sizeof(T);
        return value; // the platforms that send these are little-endian, as this one
    }
    // The bytes 254, 44, 1 give 300: the marker announces two bytes, and 44 + 1 * 256 is the size.
    qsizetype size()
    {
        const quint8 first = byte();
        if (first < 254)
            return first;
        return first == 254 ? qsizetype(fixed<quint16>()) : qsizetype(fixed<quint32>());
    }
    // Moves to the next multiple of `to`. For a real directly inside an envelope, the envelope
    // byte and the type byte put the position at 2, so six bytes are skipped and the value starts
    // at 8. Missing padding throws like any other short read.
    void align(int to)
    {
        const qsizetype rest = m_at % to;
        if (rest != 0)
            skip(to - rest);
    }
    QByteArray bytes(qsizetype count)
    {
        need(count);
        const QByteArray out = m_bytes.mid(m_at, count);
        m_at += count;
        return out;
    }

    // Reads a type byte and then the value it announces, recursing for lists and maps. Every read
    // goes through need(), so a truncated message throws and never reads past the buffer.
    QVariant value(int depth)
    {
        if (depth > kMaxDepth)
            throw std::runtime_error("event nested too deeply");
        switch (byte()) {
        case 0:
            return {};
        case 1:
            return true;
        case 2:
            return false;
        case 3:
            return fixed<qint32>();
        case 4:
            return qint64(fixed<qint64>());
        case 6:
            align(8);
            return fixed<double>();
        case 7:
            return QString::fromUtf8(bytes(size()));
        case 8:
            return bytes(size());
        case 12: {
            const qsizetype count = size();
            need(count); // every entry takes at least a byte
            QVariantList list;
            for (qsizetype i = 0; i < count; ++i)
                list.append(value(depth + 1));
            return list;
        }
        case 13: {
            const qsizetype count = size();
            // A key and a value take at least one byte each. Checking the announced count up front
            // rejects an impossible one before the loop starts.
            need(count * 2);
            QVariantMap map;
            for (qsizetype i = 0; i < count; ++i) {
                const QVariant key = value(depth + 1);
                if (key.typeId() != QMetaType::QString)
                    throw std::runtime_error("event map key is not a text");
                // The key was read in a statement of its own because it precedes its value in the
                // message. A repeated key keeps the last value, and the map is sorted by key, not
                // in message order.
                map.insert(key.toString(), value(depth + 1));
            }
            return map;
        }
        default:
            throw std::runtime_error("event value of an unknown type");
        }
    }

private:
    void need(qsizetype count) const
    {
        if (count < 0 || m_bytes.size() - m_at < count)
            throw std::runtime_error("event message cut short");
    }
    void skip(qsizetype count)
    {
        need(count);
        m_at += count;
    }

    // A reference, not a copy: the byte array must outlive the reader.
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

} // namespace

// The first byte selects the form: 0 is followed by exactly one value, which is returned; 1 is
// followed by an error code and a message, which are thrown as PlatformError. Malformed input, an
// empty array included, throws std::runtime_error, which lets onMessage tell the two apart.
QVariant decodeMethodEnvelope(const QByteArray &envelope)
{
    CodecReader reader(envelope);
    const quint8 kind = reader.byte();
    if (kind == 0) {
        QVariant result = reader.value(0);
        if (!reader.atEnd())
            throw std::runtime_error("event message has trailing bytes");
        return result;
    }
    // The code must be text, whereas a null message simply becomes empty text. Whatever follows
    // the message is left unread.
    if (kind == 1) {
        const QVariant code = reader.value(0);
        const QVariant message = reader.value(0);
        if (code.typeId() != QMetaType::QString)
            throw std::runtime_error("event error without a code");
        throw PlatformEventChannels::PlatformError(code.toString(), message.toString());
    }
    throw std::runtime_error("event message is not an envelope");
}

ResilientEventStream::ResilientEventStream(QString channel, PlatformEventChannels &platform, std::shared_ptr<Clock> clock,
                                           QObject *parent)
    : QObject(parent), m_channel(std::move(channel)), m_platform(platform), m_clock(std::move(clock))
{
}

ResilientEventStream::~ResilientEventStream()
{
    // With no listeners left, removeListener has already taken the handler away.
    if (m_listeners > 0)
        m_platform.setMessageHandler(m_channel, {});
}

void ResilientEventStream::addListener()
{
    // A closed stream returns before counting. Otherwise listeners are counted, and only the step
    // from 0 to 1 contacts the platform.
    if (m_closed || ++m_listeners > 1)
        return;
    // The handler is held by the platform object, so it checks through a guarded pointer that the
    // stream still exists.
    const QPointer<ResilientEventStream> self(this);
    m_platform.setMessageHandler(m_channel, [self](std::optional<QByteArray> message) {
        if (self)
            self->onMessage(message);
    });
    runDetached(tryListen(), lcCast, "native event stream listen");
}

// When the last listener leaves, the pending retry and the wait for a resume are dropped first, so
// neither can start listening again. If "listen" is still unanswered, m_listening is false and no
// cancel is sent here; tryListen sends it once the answer arrives.
void ResilientEventStream::removeListener()
{
    if (m_listeners == 0 || --m_listeners > 0)
        return;
    m_retry.reset();
    m_waitForResume = false;
    m_platform.setMessageHandler(m_channel, {});
    if (m_listening) {
        m_listening = false;
        // Its failure changes nothing (nobody listens any more); it is logged.
        runDetached(m_platform.invokeMethod(m_channel, QStringLiteral("cancel")), lcCast, "native event stream cancel");
    }
}

void ResilientEventStream::applicationResumed()
{
    if (m_waitForResume && m_listeners > 0)
        runDetached(tryListen(), lcCast, "native event stream listen on resume");
}

// At most one request is under way at a time. A listener that leaves and returns while m_asking is
// set is served by the answer already awaited.
QCoro::Task<void> ResilientEventStream::tryListen()
{
    if (m_listeners == 0 || m_listening || m_asking)
        co_return;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    m_asking = true;
    std::exception_ptr failure;
    bool missing = false;
    try {
        co_await m_platform.invokeMethod(m_channel, QStringLiteral("listen"));
    } catch (const PlatformEventChannels::MissingPlugin &) {
        missing = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // The stream may have been destroyed during the await. This check has to precede any access to
    // a member, which is why the catch blocks above fill local variables only.
    if (!alive)
        co_return;
    m_asking = false;
    if (!missing && !failure) {
        if (m_listeners == 0) {
            // The last listener left while the platform answered.
            runDetached(m_platform.invokeMethod(m_channel, QStringLiteral("cancel")), lcCast, "native event stream cancel");
            co_return;
        }
        m_listening = true;
        m_waitForResume = false;
        co_return;
    }
    if (m_listeners == 0)
        co_return;
    // An error from an existing native side is reported and not retried; the retries below are for
    // a missing handler.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            emit failed(QString::fromUtf8(error.what()), true);
        }
        co_return;
    }
    if (m_retriesLeft > 0) {
        --m_retriesLeft;
        m_retry = m_clock->singleShot(std::chrono::milliseconds(kRetryDelayMs), [this, alive] {
            if (alive)
                runDetached(tryListen(), lcCast, "native event stream listen again");
        });
        co_return;
    }
    qCInfo(lcCast).noquote() << "[Cast] no native handler for" << m_channel << "; waiting for the application to resume";
    // Stays set through further unsuccessful attempts, so each resume tries again until listening
    // succeeds or the last listener leaves.
    m_waitForResume = true;
}

void ResilientEventStream::onMessage(const std::optional<QByteArray> &message)
{
    if (m_closed)
        return;
    if (!message) {
        // Set before the signal, so that a slot calling addListener in response already finds the
        // stream closed.
        m_closed = true;
        emit closed();
        return;
    }
    try {
        emit event(decodeMethodEnvelope(*message));
    } catch (const PlatformEventChannels::PlatformError &error) {
        emit failed(QString::fromUtf8(error.what()), true);
    } catch (const std::exception &error) {
        emit failed(QString::fromUtf8(error.what()), false);
    }
}

NativeEventSource::NativeEventSource(QString channel, PlatformEventChannels &platform, std::shared_ptr<Clock> clock,
                                     QObject *parent)
    : QObject(parent), m_stream(std::move(channel), platform, std::move(clock))
{
    // Anything that is not a map is turned into an empty one and dropped together with maps that
    // are really empty, so receivers of event() can count on at least one key.
    connect(&m_stream, &ResilientEventStream::event, this, [this](const QVariant &value) {
        const QVariantMap map = value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
        if (!map.isEmpty())
            emit event(map);
    });
    connect(&m_stream, &ResilientEventStream::failed, this, [this](const QString &message, bool) { emit failed(message); });
}

// Repeated calls count as one listener, which keeps the stream's count balanced with
// unsubscribe().
void NativeEventSource::subscribe()
{
    if (m_subscribed)
        return;
    m_subscribed = true;
    m_stream.addListener();
}

void NativeEventSource::unsubscribe()
{
    if (!m_subscribed)
        return;
    m_subscribed = false;
    m_stream.removeListener();
}

} // namespace tarvo
