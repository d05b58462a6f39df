#include "data/games/emulator/emulator_page_channel.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace tarvo::games {

namespace {

class PageQueryFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

EmulatorPageChannel::EmulatorPageChannel(QObject *parent) : QObject(parent) {}

EmulatorPageChannel::~EmulatorPageChannel() { failPending(QStringLiteral("the page's view is gone")); }

QString EmulatorPageChannel::pageShimScript()
{
    // window.velkoraPlayer.postMessage(...) and window.velkoraQuery(id, f):
    // both wait for the channel; a query's value is the settled value of
    // what f returns.
    return QStringLiteral(
               "(function () {"
               "var host = null; var waiting = [];"
               "function send(f) { if (host) f(host); else waiting.push(f); }"
               "window.velkoraPlayer = { postMessage: function () {"
               "  var args = Array.prototype.slice.call(arguments);"
               "  send(function (h) { h.receive(args); }); } };"
               "Object.defineProperty(window, 'velkoraQuery', { value: function (id, f) {"
               "  Promise.resolve().then(function () { return f(); }).then(function (v) {"
               "    send(function (h) { h.answer(id, v === undefined ? null : v, ''); });"
               "  }, function (e) {"
               "    var why = String((e && e.message) || e || 'failed');"
               "    send(function (h) { h.answer(id, null, why); });"
               "  }); } });"
               "new QWebChannel(qt.webChannelTransport, function (channel) {"
               "  host = channel.objects.%1;"
               "  waiting.splice(0).forEach(function (f) { f(host); }); });"
               "})();")
        .arg(QLatin1String(kChannelObject));
}

QString EmulatorPageChannel::onOriginOnly(const QString &script, const QUrl &page)
{
    QUrl origin = page;
    if ((origin.scheme() == QLatin1String("http") && origin.port() == 80)
        || (origin.scheme() == QLatin1String("https") && origin.port() == 443))
        origin.setPort(-1);
    const QString text = origin.isValid() && !origin.host().isEmpty()
        ? origin.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
              .toString(QUrl::FullyEncoded)
        : QString();
    // A JSON text is a script string literal.
    const QString literal =
        QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    return QStringLiteral("if (%1 !== '' && location.origin === %1) {\n%2\n}").arg(literal, script);
}

QString EmulatorPageChannel::queryScript(int id, const QString &functionBody)
{
    return QStringLiteral("window.velkoraQuery && window.velkoraQuery(%1, function () { %2 });").arg(id).arg(functionBody);
}

void EmulatorPageChannel::run(const QString &script) { Q_EMIT scriptRequested(script); }

QCoro::Task<QVariant> EmulatorPageChannel::query(QString functionBody)
{
    const int id = m_nextQuery++;
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    QFuture<QVariant> answered = promise->future();
    m_pending.insert(id, promise);
    Q_EMIT scriptRequested(queryScript(id, functionBody));
    co_return co_await answered;
}

void EmulatorPageChannel::setPageUrl(const QUrl &url)
{
    if (url == m_pageUrl)
        return;
    // An answer from the page that was left would answer for the next one.
    failPending(QStringLiteral("the page changed"));
    m_pageUrl = url;
    Q_EMIT pageUrlChanged();
}

void EmulatorPageChannel::pageLost() { failPending(QStringLiteral("the page's renderer is gone")); }

void EmulatorPageChannel::receive(const QVariantList &arguments)
{
    if (m_session)
        m_session->handlePageMessage(m_pageUrl, arguments);
}

void EmulatorPageChannel::answer(int id, const QVariant &value, const QString &error)
{
    const std::shared_ptr<QPromise<QVariant>> promise = m_pending.take(id);
    if (!promise)
        return;
    if (error.isEmpty())
        promise->addResult(value);
    else
        promise->setException(std::make_exception_ptr(PageQueryFailed(error.toStdString())));
    promise->finish();
}

void EmulatorPageChannel::failPending(const QString &why)
{
    const auto pending = std::exchange(m_pending, {});
    for (const std::shared_ptr<QPromise<QVariant>> &promise : pending) {
        promise->setException(std::make_exception_ptr(PageQueryFailed(why.toStdString())));
        promise->finish();
    }
}

} // namespace tarvo::games
