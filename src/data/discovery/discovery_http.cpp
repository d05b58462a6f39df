/*
 * Fetches JSON objects while holding back requests to a host that already has its full number
 * under way. A call to getObject first awaits a Turn, which either takes a free place or queues
 * the coroutine, then fetches, and gives the place back through release. The counts and queues in
 * m_hosts are shared by all calls on one client and have no lock, so they rely on a single thread.
 * Closing wakes everything queued with an error and closes the underlying client.
 */
#include "data/discovery/discovery_http.h"

#include "data/discovery/discovery_log.h"

#include <server_core/http_client.h>

#include <QCoreApplication>
#include <QUrl>

#include <exception>

// The lookups in the discovery requests log to this category too; it must be defined in one source
// file alone.
Q_LOGGING_CATEGORY(lcDiscovery, "tarvotv.discovery")

namespace tarvo {

// Awaitable for one place at a host. An empty waiter after the await means the coroutine was never
// queued.
struct DiscoveryHttp::Turn {
    DiscoveryHttp *http;
    QString host;
    std::shared_ptr<Waiter> waiter;

    bool await_ready()
    {
        Host &h = http->m_hosts[host];
        if (http->m_closed || h.active < http->m_options.perHostLimit) {
            if (!http->m_closed) {
                ++h.active;
                http->m_peak = std::max(http->m_peak, h.active);
            }
            // A closed client also answers true here: the coroutine must not queue, and
            // await_resume then throws at once.
            return true;
        }
        return false;
    }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // The waiter is shared by this Turn, the host's queue and later the queued call, so its
        // closed flag can be set after it has left the queue.
        waiter = std::make_shared<Waiter>();
        waiter->handle = handle;
        http->m_hosts[host].waiting.push_back(waiter);
    }
    void await_resume() const
    {
        if ((waiter && waiter->closed) || (!waiter && http->m_closed))
            throw DiscoveryUnreachable("the discovery client is closed");
    }
};

namespace {

// Resumes a waiting request from the event loop, not from inside the one
// that made room.
void resumeLater(std::shared_ptr<void> keep, std::coroutine_handle<> handle)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [keep, handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace

std::shared_ptr<DiscoveryHttp> DiscoveryHttp::create(Options options)
{
    return std::shared_ptr<DiscoveryHttp>(new DiscoveryHttp(std::move(options)));
}

DiscoveryHttp::DiscoveryHttp(Options options) : m_options(std::move(options))
{
    BaseOptions base;
    base.connectTimeout = m_options.connectTimeout;
    base.receiveTimeout = m_options.receiveTimeout;
    base.maxBodyBytes = kAnswerLimit;
    if (!m_options.userAgent.isEmpty())
        base.headers.append({QByteArrayLiteral("User-Agent"), m_options.userAgent});
    base.headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")});
    m_http = HttpClient::create(std::move(base));
}

DiscoveryHttp::~DiscoveryHttp() = default;

DiscoveryHttp::Turn DiscoveryHttp::turnFor(const QString &host) { return Turn{this, host, {}}; }

void DiscoveryHttp::release(const QString &host)
{
    Host &h = m_hosts[host];
    // The count stays as it is on a handover. With a limit of 6 and 6 active, a finished request
    // wakes the first waiter and active remains 6; lowering it would let a newcomer in before the
    // waiter resumes.
    if (!h.waiting.empty()) {
        // The place passes to the next request of this host.
        std::shared_ptr<Waiter> next = h.waiting.front();
        h.waiting.pop_front();
        resumeLater(next, next->handle);
        return;
    }
    h.active = std::max(0, h.active - 1);
}

void DiscoveryHttp::close()
{
    if (m_closed)
        return;
    // Set before any waiter is woken, so a request that starts or ends from here on sees the
    // closed state. A second call returns above.
    m_closed = true;
    for (Host &h : m_hosts) {
        while (!h.waiting.empty()) {
            std::shared_ptr<Waiter> waiter = h.waiting.front();
            h.waiting.pop_front();
            waiter->closed = true;
            resumeLater(waiter, waiter->handle);
        }
    }
    m_http->close(true);
}

// The parameters are values because the coroutine outlives the call; self keeps the client alive
// until the answer is handled.
QCoro::Task<nlohmann::json> DiscoveryHttp::getObject(std::shared_ptr<DiscoveryHttp> self, QString base, QString path,
                                                     QueryParams query)
{
    if (base.isEmpty())
        throw DiscoveryUnreachable("the service's address is not set");
    if (self->m_closed)
        throw DiscoveryUnreachable("the discovery client is closed");
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The authority includes the port, so two ports on one machine are counted as two hosts.
    const QString host = QUrl(base).authority();
    Turn turn = self->turnFor(host);
    co_await turn;

    RequestOptions request;
    request.path = base + path;
    request.query = std::move(query);
    request.maxBodyBytes = kAnswerLimit;
    // The exception is held back so that the place is released after a failure as well as after a
    // success.
    std::exception_ptr failure;
    nlohmann::json object;
    try {
        HttpResponse answer = co_await self->m_http->fetch(std::move(request));
        const nlohmann::json &data = answer.data();
        if (data.is_null())
            object = nlohmann::json::object();
        else if (data.is_object())
            object = std::move(answer.data());
        else
            throw std::runtime_error("the catalogue's answer is not a JSON object");
    } catch (...) {
        failure = std::current_exception();
    }
    // Once closed, the queues have been emptied and no new turn is granted, so there is nobody to
    // hand the place to.
    if (!self->m_closed)
        self->release(host);
    if (failure)
        std::rethrow_exception(failure);
    co_return object;
}

} // namespace tarvo
