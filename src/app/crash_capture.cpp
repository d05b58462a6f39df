/*
 * Turns an uncaught error into a log entry and a record in the sink, and has the sink write its
 * pending reports a little later. capture() first asks the sink whether it wants this signature;
 * each accepted crash restarts the one timer, so a burst ends in a single flush after the last.
 * Without a sink nothing is recorded, and exceptions on the way are logged here.
 */
#include "app/crash_capture.h"
#include "server_core/errors.h"

#include <async_support/clock.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCrashCapture, "tarvotv.crash")

namespace tarvo {

namespace {
QString firstLine(const QString &text)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    return end < 0 ? text : text.left(end);
}
} // namespace

CrashCapture::CrashCapture(CrashSink *sink, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_sink(sink), m_flush((clock ? clock : Clock::system())->createTimer())
{
}

CrashCapture::~CrashCapture() = default;

bool CrashCapture::flushScheduled() const { return m_flush->isActive(); }

void CrashCapture::flush()
{
    try {
        if (m_sink)
            m_sink->flushPending();
    } catch (...) {
        qCWarning(lcCrashCapture).noquote() << "pending crash reports not written:" << failureReason();
    }
}

// Only first lines count: the error "Bad state" with a stack starting "  at load" gives "Bad state
// @ at load", and without a stack the text ends after the separator.
QString CrashCapture::signatureFor(const QString &error, const std::optional<QString> &stack)
{
    QString signature = firstLine(error) + QStringLiteral(" @ ");
    if (stack)
        signature += firstLine(*stack).trimmed();
    return signature;
}

void CrashCapture::capture(const QString &error, const std::optional<QString> &stack)
{
    if (!m_sink)
        return;
    try {
        const QString signature = signatureFor(error, stack);
        if (!m_sink->shouldCapture(signature))
            return;
        QString detail = error;
        if (stack)
            detail += QLatin1Char('\n') + *stack;
        m_sink->logCrash(QStringLiteral("Uncaught: ") + firstLine(error), detail);
        // Exported after logCrash(), so that the text can include the crash just logged.
        m_sink->record(signature, m_sink->exportText(kExportEntries));
        // Restarts a pending timer.
        m_flush->start(std::chrono::milliseconds(kFlushDelayMs), false, [this] { flush(); });
    } catch (...) {
        // Capturing a crash must never raise a second error; it is only logged.
        qCWarning(lcCrashCapture).noquote() << "a crash could not be recorded:" << failureReason();
    }
}

} // namespace tarvo
