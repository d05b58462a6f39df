/*
 * Runs one long HTTP GET and turns its answer into signals for opening, each text line and the
 * end. Reply signals lead through onHead(), which checks the status, and onReadable(), which
 * passes bytes to the splitter and emits the lines it cuts. A single timer slot first limits the
 * wait for the head and then the silence between pieces. Failures, limits and the normal finish
 * meet in end(), whose flags keep the end from being told twice or after a cancellation.
 */
#include "data/services/settings_stream.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

#include <server_core/certificate_pin.h>

namespace tarvo {

// Errors are sticky: after one, every later call returns none, and lines already cut from the
// failing piece are not returned. Pieces "a\r" and "\nb\n" give "a" and then "b". Blank lines come
// back as empty strings.
std::optional<QStringList> StreamLineSplitter::feed(const QByteArray &bytes)
{
    if (!m_error.isEmpty())
        return std::nullopt;
    // The decoder keeps an incomplete multi-byte character until the next piece brings its
    // remaining bytes.
    const QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError()) {
        m_error = QStringLiteral("the stream is not UTF-8");
        return std::nullopt;
    }
    QStringList lines;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            if (m_afterCr) { // the LF of a CRLF, maybe in the next piece
                m_afterCr = false;
                continue;
            }
            lines.append(std::exchange(m_line, QString()));
            continue;
        }
        m_afterCr = false;
        if (c == QLatin1Char('\r')) {
            m_afterCr = true;
            // The line is handed out at the CR without waiting for a possible LF, which might
            // arrive much later.
            lines.append(std::exchange(m_line, QString()));
            continue;
        }
        m_line.append(c);
        // Counted in UTF-16 units after appending, so a line of exactly the limit passes and the
        // next character fails. This bounds memory when no line break ever comes.
        if (m_line.size() > m_maxLine) {
            m_error = QStringLiteral("a stream line is longer than %1 characters").arg(m_maxLine);
            return std::nullopt;
        }
    }
    return lines;
}

std::optional<QString> StreamLineSplitter::finish()
{
    if (!m_error.isEmpty() || m_line.isEmpty())
        return std::nullopt;
    return std::exchange(m_line, QString());
}

// "data: {}" gives "{}", while "event: x" and a bare "data:" give none.
std::optional<QString> streamDataOf(const QString &line)
{
    if (!line.startsWith(QLatin1String("data:")))
        return std::nullopt;
    const QString data = line.mid(5).trimmed();
    if (data.isEmpty())
        return std::nullopt;
    return data;
}

// m_splitter reads its limit from m_options, so m_options must stay declared before it in the
// class.
SettingsStreamConnection::SettingsStreamConnection(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_splitter(m_options.maxLineLength)
{
    if (!m_options.clock)
        m_options.clock = Clock::system();
    m_network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(m_options.url)};
    request.setRawHeader("Authorization", m_options.authorization);
    request.setRawHeader("Accept", "text/event-stream");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(0); // the limits below are measured on the clock
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &SettingsStreamConnection::onHead);
    connect(m_reply, &QNetworkReply::readyRead, this, &SettingsStreamConnection::onReadable);
    connect(m_reply, &QNetworkReply::finished, this, &SettingsStreamConnection::onFinished);
    if (!m_options.certificatePin.isEmpty())
        connect(m_reply, &QNetworkReply::sslErrors, this, &SettingsStreamConnection::onSslErrors);
    // Replaced by the silence timer once the head is accepted. With the default 75000 ms the
    // reason reads "no answer within 75 s".
    m_limit = m_options.clock->singleShot(m_options.openLimit, [this] {
        end(QStringLiteral("no answer within %1 s").arg(m_options.openLimit.count() / 1000));
    });
}

SettingsStreamConnection::~SettingsStreamConnection()
{
    m_cancelled = true;
    if (m_reply) {
        // abort() makes the reply emit finished() itself, so the slots are disconnected first.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void SettingsStreamConnection::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (m_limit)
        m_limit->stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void SettingsStreamConnection::armSilenceLimit()
{
    m_limit = m_options.clock->singleShot(m_options.silenceLimit, [this] {
        end(QStringLiteral("no data for %1 s").arg(m_options.silenceLimit.count() / 1000));
    });
}

// Also called from onReadable() and onFinished(), in case the head was not handled earlier; the
// m_open test keeps opened() to a single emission. Without a status yet, it returns and the
// opening limit keeps running.
void SettingsStreamConnection::onHead()
{
    if (m_open || m_ended || m_cancelled || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    const int code = status.toInt();
    if (code < 200 || code > 299) {
        end(QStringLiteral("status %1").arg(code));
        return;
    }
    m_open = true;
    armSilenceLimit();
    emit opened();
}

void SettingsStreamConnection::onReadable()
{
    if (!m_open)
        onHead();
    if (!m_open || m_ended || m_cancelled || !m_reply || !m_reply->isOpen())
        return;
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty())
        return;
    // Only received bytes restart the limit; an empty read returns above and leaves it running.
    armSilenceLimit();
    const std::optional<QStringList> lines = m_splitter.feed(bytes);
    if (!lines) {
        end(m_splitter.error());
        return;
    }
    // A listener may delete or cancel the connection while handling a line. The pointer is tested
    // before any member is read, and the remaining lines are then dropped.
    const QPointer<SettingsStreamConnection> self(this);
    for (const QString &line : *lines) {
        emit lineReceived(line);
        if (!self || m_cancelled || m_ended)
            return;
    }
}

void SettingsStreamConnection::onFinished()
{
    if (m_ended || m_cancelled || !m_reply)
        return;
    if (!m_open)
        onHead();
    if (m_ended)
        return;
    // Bytes still buffered must be split before finish() is asked for the unterminated rest: after
    // "a\nb", this emits "a" and the step below emits "b".
    onReadable();
    if (m_ended || m_cancelled)
        return;
    if (const std::optional<QString> last = m_splitter.finish()) {
        const QPointer<SettingsStreamConnection> self(this);
        emit lineReceived(*last);
        if (!self || m_cancelled || m_ended)
            return;
    }
    end(m_reply->error() == QNetworkReply::NoError ? QStringLiteral("the stream ended") : m_reply->errorString());
}

void SettingsStreamConnection::onSslErrors(const QList<QSslError> &errors)
{
    if (!m_reply)
        return;
    QSslCertificate certificate = m_reply->sslConfiguration().peerCertificate();
    // The configuration may hold no peer certificate at this point, so the one attached to the
    // first error is used instead.
    if (certificate.isNull() && !errors.isEmpty())
        certificate = errors.first().certificate();
    // When the pin check refuses, the errors stand, Qt fails the request and onFinished() reports
    // it.
    if (pinnedCertificateTrusted(m_reply->url(), m_options.trustedBaseUrl, m_options.certificatePin, certificate))
        m_reply->ignoreSslErrors(errors);
}

void SettingsStreamConnection::end(const QString &reason)
{
    if (m_ended || m_cancelled)
        return;
    // Set before the abort and the signal, so that a nested call returns at once. The signal comes
    // last because a listener may delete this object.
    m_ended = true;
    if (m_limit)
        m_limit->stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    emit ended(reason);
}

} // namespace tarvo
