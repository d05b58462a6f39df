/*
 * Opens web addresses and local documents in the desktop's handler, without letting a slow handler
 * hold up the caller. open and openFile first check their input; a refusal is logged and gives
 * false. What passes goes to handOver, which runs the opener on its own thread and races its
 * answer against a timer. The calling thread must run an event loop, since the worker's answer
 * arrives there as a queued signal.
 */
#include "platform/external_url.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <async_support/clock.h>
#include <server_core/errors.h>
#include <qcorosignal.h>

#include <atomic>
#include <memory>

Q_LOGGING_CATEGORY(lcExternalUrl, "tarvotv.platform.links")

namespace tarvo::external_url {

namespace {

// Ends with the opener's answer, or with false when the limit passes first.
class AnswerRace : public QObject {
    Q_OBJECT
public:
    void finish(bool answer)
    {
        // The worker and the timer can both report; only the first is emitted, so a late answer
        // changes nothing.
        if (m_done)
            return;
        m_done = true;
        emit done(answer);
    }

signals:
    void done(bool answer);

private:
    bool m_done = false;
};

void logRefusal(const QString &reason) { qCWarning(lcExternalUrl).noquote() << "Link not opened:" << reason; }

} // namespace

// An empty result means the address passes; otherwise it is the text to log, such as: scheme "ftp"
// is not http or https.
QString refusalReason(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("empty address");
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return QStringLiteral("not a valid address");
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return scheme.isEmpty() ? QStringLiteral("no scheme") : QStringLiteral("scheme \"%1\" is not http or https").arg(scheme);
    if (url.host().isEmpty())
        return QStringLiteral("no host");
    return {};
}

namespace {

QCoro::Task<bool> handOver(QUrl url, std::shared_ptr<Clock> clock, Opener opener, std::chrono::milliseconds limit);

QString fileRefusalReason(const QString &path, const QStringList &suffixes)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isAbsolute())
        return QStringLiteral("not an absolute path");
    if (!file.isFile())
        return QStringLiteral("no such file");
    if (file.isExecutable())
        return QStringLiteral("an executable file");
    // Just the last suffix is compared, in lower case, so the list must be lower case too:
    // "Guide.PDF" needs "pdf" in it.
    if (!suffixes.contains(file.suffix().toLower()))
        return QStringLiteral("the suffix \"%1\" is not a document's").arg(file.suffix());
    return {};
}

} // namespace

QCoro::Task<bool> open(QString address, std::shared_ptr<Clock> clock, Opener opener, std::chrono::milliseconds limit)
{
    const QString reason = refusalReason(address);
    if (!reason.isEmpty()) {
        logRefusal(reason);
        co_return false;
    }
    // Parsed exactly as in refusalReason, so the URL handed over is the one that was checked.
    co_return co_await handOver(QUrl(address.trimmed(), QUrl::StrictMode), std::move(clock), std::move(opener), limit);
}

QCoro::Task<bool> openFile(QString path, QStringList suffixes, std::shared_ptr<Clock> clock, Opener opener,
                           std::chrono::milliseconds limit)
{
    const QString reason = fileRefusalReason(path, suffixes);
    if (!reason.isEmpty()) {
        logRefusal(reason);
        co_return false;
    }
    co_return co_await handOver(QUrl::fromLocalFile(path), std::move(clock), std::move(opener), limit);
}

namespace {

QCoro::Task<bool> handOver(QUrl url, std::shared_ptr<Clock> clock, Opener opener, std::chrono::milliseconds limit)
{
    if (!opener)
        opener = [](const QUrl &u) { return QDesktopServices::openUrl(u); };

    // The desktop's handler may block (a portal or a slow launcher): it runs
    // on a thread of its own, and the answer counts only within the limit.
    auto answer = std::make_shared<std::atomic<bool>>(false);
    // The thread holds its own copies and shares the answer, since it may outlive this coroutine
    // when the limit passes; nothing stops it then.
    QThread *worker = QThread::create([opener, url, answer] {
        // An exception leaving the thread's function would end the process.
        try {
            answer->store(opener(url));
        } catch (...) {
            qCWarning(lcExternalUrl) << "the desktop's handler failed:" << failureReason();
            answer->store(false);
        }
    });
    AnswerRace race;
    // With race as the context, the connection ends when race is destroyed, so a late finish never
    // touches it.
    QObject::connect(worker, &QThread::finished, &race, [&race, answer] { race.finish(answer->load()); });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Declared after race and so destroyed before it, as its callback refers to race.
    const std::unique_ptr<Timer> limitTimer = (clock ? clock : Clock::system())->createTimer();
    worker->start();
    limitTimer->start(limit, false, [&race] { race.finish(false); });
    const bool opened = co_await qCoro(&race, &AnswerRace::done);
    if (!opened) {
        // A timer still running means the answer came first.
        if (limitTimer->isActive())
            logRefusal(QStringLiteral("the desktop refused the address"));
        else
            logRefusal(QStringLiteral("the desktop gave no answer within %1 ms").arg(limit.count()));
    }
    co_return opened;
}

} // namespace

} // namespace tarvo::external_url

#include "external_url.moc"
