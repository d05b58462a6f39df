#pragma once

// The companion plugin's live settings stream: one long GET whose answer
// arrives in pieces. The bytes are decoded as UTF-8 across the pieces and cut
// into lines at LF, CR or CRLF (also when a CR ends one piece and its LF
// starts the next). A connection ends by its own cancellation, never by a
// failure of the answer: Qt reports a time-out of its own as a cancellation
// too, so the connection keeps its own flag.

#include <async_support/clock.h>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QSslError;

namespace tarvo {

// Cuts a byte stream into text lines.
class StreamLineSplitter {
public:
    explicit StreamLineSplitter(qsizetype maxLineLength) : m_maxLine(maxLineLength) {}

    // The lines completed by this piece; none when the bytes are no UTF-8 or
    // a line grew past the limit (error() then tells which).
    std::optional<QStringList> feed(const QByteArray &bytes);
    // The last line when the stream ended without a line break.
    std::optional<QString> finish();
    QString error() const { return m_error; }

private:
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_line;
    bool m_afterCr = false;
    qsizetype m_maxLine;
    QString m_error;
};

// The text after "data:" of a line, trimmed, when it is not empty.
std::optional<QString> streamDataOf(const QString &line);

// One connection to the stream. Opened at construction; it tells once that
// it opened (the answer's head arrived with a 2xx status), every line, and at
// most once that it ended (an error, a limit passed, or the end of the
// answer). Nothing is told after cancel().
class SettingsStreamConnection : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString url;
        QByteArray authorization;
        std::shared_ptr<Clock> clock;
        // The self-signed certificate the user confirmed for the server at
        // trustedBaseUrl (SHA-256): accepted for that host and port only.
        QString trustedBaseUrl;
        QByteArray certificatePin;
        // Until the head arrives, and then between two pieces of the answer.
        std::chrono::milliseconds openLimit{75000};
        std::chrono::milliseconds silenceLimit{75000};
        qsizetype maxLineLength = 1 << 20;
    };

    explicit SettingsStreamConnection(Options options, QObject *parent = nullptr);
    ~SettingsStreamConnection() override;

    void cancel();
    bool isCancelled() const { return m_cancelled; }
    bool isOpen() const { return m_open && !m_ended; }

signals:
    void opened();
    void lineReceived(const QString &line);
    void ended(const QString &reason);

private:
    void onHead();
    void onReadable();
    void onFinished();
    void onSslErrors(const QList<QSslError> &errors);
    void end(const QString &reason);
    void armSilenceLimit();

    Options m_options;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<Timer> m_limit;
    StreamLineSplitter m_splitter;
    bool m_open = false;
    bool m_ended = false;
    bool m_cancelled = false;
};

} // namespace tarvo
