#include "data/games/emulator/emulator_page_channel.h"

#include <QCoroFuture>
#include <QJSValue>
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
    // what f returns. The page keeps the value and says over the channel
    // that it settled; the view then takes it as a script's result
    // (window.velkoraTakeAnswer(id): [value] once, else null), which reaches
    // the application without the channel's JSON text on either side.
    return QStringLiteral(
               "(function () {"
               "var host = null; var waiting = []; var answers = new Map();"
               "function send(f) { if (host) f(host); else waiting.push(f); }"
               "window.velkoraPlayer = { postMessage: function () {"
               "  var args = Array.prototype.slice.call(arguments);"
               "  send(function (h) { h.receive(args); }); } };"
               "Object.defineProperty(window, 'velkoraQuery', { value: function (id, f) {"
               "  Promise.resolve().then(function () { return f(); }).then(function (v) {"
               "    answers.set(id, v === undefined ? null : v);"
               "    send(function (h) { h.settled(id, ''); });"
               "  }, function (e) {"
               "    var why = String((e && e.message) || e || 'failed');"
               "    send(function (h) { h.settled(id, why); });"
               "  }); } });"
               "Object.defineProperty(window, 'velkoraTakeAnswer', { value: function (id) {"
               "  if (!answers.has(id)) return null;"
               "  var v = answers.get(id); answers.delete(id); return [v]; } });"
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

QString EmulatorPageChannel::takeAnswerScript(int id)
{
    return QStringLiteral("window.velkoraTakeAnswer ? window.velkoraTakeAnswer(%1) : null;").arg(id);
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

void EmulatorPageChannel::settled(int id, const QString &error)
{
    if (!m_pending.contains(id))
        return;
    if (!error.isEmpty()) {
        settle(id, QVariant(), error);
        return;
    }
    Q_EMIT answerRequested(id, takeAnswerScript(id));
}

void EmulatorPageChannel::take(int id, const QVariant &held)
{
    // [value] from the page that settled; anything else is a page that no
    // longer holds it (left, reloaded). From a view's script the list comes
    // as a script value.
    const QVariant list = held.metaType() == QMetaType::fromType<QJSValue>() ? held.value<QJSValue>().toVariant() : held;
    QVariantList wrapped = list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList();
    if (wrapped.size() != 1) {
        settle(id, QVariant(), QStringLiteral("the page no longer holds the answer"));
        return;
    }
    settle(id, std::move(wrapped.first()), QString());
}

void EmulatorPageChannel::settle(int id, QVariant value, const QString &error)
{
    const std::shared_ptr<QPromise<QVariant>> promise = m_pending.take(id);
    if (!promise)
        return;
    if (error.isEmpty())
        promise->addResult(std::move(value));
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
