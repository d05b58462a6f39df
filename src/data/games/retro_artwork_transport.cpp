/*
 * Fetches artwork images from the signed-in server and keeps them in a byte cache, with one
 * adopted source at a time for each server, library, game and role. A load first passes the gate,
 * then waits for the removal of a replaced revision, then asks the cache, and on a miss joins a
 * transfer already pending for the same source or queues a new one. drain starts queued transfers
 * while slots are free, run downloads and stores the bytes, and complete ends a transfer and wakes
 * the loads sharing its result. State may change at every await, so gate, disposal and adoption
 * are checked again afterwards.
 */
#include "data/games/retro_artwork_transport.h"

#include "data/games/games_log.h"
#include "data/games/retro_artwork_disk_cache.h"

#include <async_support/detached_task.h>
#include <server_core/errors.h>
#include <server_core/http_client.h>
#include <server_core/http_client_exception.h>
#include <server_core/media_server_client.h>
#include <server_core/models/games.h>
#include <server_core/server_transport.h>
#include <server_core/shared_outcome.h>

#include <QUrlQuery>

#include <algorithm>
#include <map>

namespace tarvo::games {

namespace {

// Key of the adoption and eviction tables. The zero character between the fields keeps neighbours
// apart: library "ab" with game "c" would otherwise give the same text as library "a" with game
// "bc".
QString logicalText(const RetroArtworkLogicalKey &key)
{
    return key.serverIdentity + QChar(0) + key.libraryId + QChar(0) + key.gameId + QChar(0) + key.role;
}

// Key of the pending table. It is built from the same parts that operator== compares, so loads of
// equal sources meet in one transfer, while a new revision or ready state gets its own.
QString sourceText(const RetroArtworkSource &source)
{
    return logicalText(source.logicalKey()) + QChar(0) + source.revision + QChar(0) +
           QString::number(int(source.readyState)) + QChar(0) + source.identityUrl();
}

// Fills in the scheme's default port, so an https address without a port equals one that spells
// out 443. Other schemes without a port give -1.
int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

// The kind of an exception held in an exception_ptr can be read only by throwing it again; nothing
// leaves this function.
bool isHttpCancellation(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        return e.kind() == HttpClientException::Kind::cancel;
    } catch (...) {
        return false;
    }
}

// Sets the server's authorization, with the token held at the time, on every request.
class RetroArtworkAuthorization : public Interceptor {
public:
    explicit RetroArtworkAuthorization(const MediaServerClient &server)
        : m_server(server)
    {
    }
    std::optional<HttpResponse> onRequest(RequestOptions &options) override
    {
        // The header is built per request rather than once in the constructor, so a token renewed
        // during the session is used from the next request on.
        options.setHeader("Authorization", authorizationHeaderOf(m_server).toUtf8());
        return std::nullopt;
    }

private:
    // The session's client outlives every games screen and so every transport.
    const MediaServerClient &m_server;
};

} // namespace

// --- sources ---

QString RetroArtworkSource::identityUrl() const
{
    // The address reduced to what identifies the image: credentials are dropped and the remaining
    // query items sorted by name, values of a repeated name staying in their order. A query of
    // w=2&api_key=x&h=1 becomes h=1&w=2 after the bar. A new token or another parameter order
    // therefore does not count as a new source. Downloads still use the full address.
    QUrl bare = address;
    bare.setQuery(QString());
    static const QStringList secret{QStringLiteral("apikey"), QStringLiteral("api_key"), QStringLiteral("token"),
                                    QStringLiteral("access_token")};
    std::map<QString, QStringList> byName;
    for (const auto &[name, value] : QUrlQuery(address).queryItems(QUrl::FullyEncoded)) {
        // Names are compared in lower case, so "Api_Key" is dropped as well; those kept retain
        // their own spelling.
        if (!secret.contains(name.toLower()))
            byName[name] << value;
    }
    QStringList parts;
    for (const auto &[name, values] : byName) {
        for (const QString &value : values)
            parts << name + QLatin1Char('=') + value;
    }
    return bare.toString(QUrl::FullyEncoded) + QLatin1Char('|') + parts.join(QLatin1Char('&'));
}

// Compares identityUrl rather than the address, so two sources that differ only in their
// credentials are equal and adopting one after the other evicts nothing.
bool RetroArtworkSource::operator==(const RetroArtworkSource &other) const
{
    return logicalKey() == other.logicalKey() && revision == other.revision && readyState == other.readyState &&
           identityUrl() == other.identityUrl();
}

// Gives nothing when the descriptor cannot be shown or has no revision, since replaced images are
// told apart by it. An address that does not parse strictly throws instead, so callers must expect
// both.
std::optional<RetroArtworkSource> RetroArtworkSource::fromDescriptor(const GameArtworkDescriptor &descriptor,
                                                                     const QString &gameId, const QString &libraryId,
                                                                     const QString &role, const QString &serverIdentity)
{
    if (!descriptor.isRenderable() || descriptor.revision.value_or(QString()).isEmpty())
        return std::nullopt;
    const QUrl address(*descriptor.url, QUrl::StrictMode);
    if (!address.isValid())
        throw FormatError("Malformed artwork url");
    // Any renderable state other than "originalReady" counts as a thumbnail.
    return RetroArtworkSource{serverIdentity,
                              libraryId,
                              gameId,
                              role,
                              *descriptor.revision,
                              descriptor.state == QLatin1String("originalReady") ? RetroArtworkReadyState::originalReady
                                                                                 : RetroArtworkReadyState::thumbnailReady,
                              address};
}

// --- the server's HTTP client ---

bool isRetroArtworkOrigin(const QUrl &base, const QUrl &address)
{
    const QUrl resolved = base.resolved(address);
    return resolved.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0 &&
           resolved.host().compare(base.host(), Qt::CaseInsensitive) == 0 && effectivePort(resolved) == effectivePort(base);
}

ServerRetroArtworkHttpClient::ServerRetroArtworkHttpClient(const MediaServerClient &server)
    : m_base(server.baseUrl())
{
    BaseOptions options;
    options.baseUrl = server.baseUrl();
    // getBytes checks the origin of the address it is given, not of a redirect's target; following
    // one could carry the request to another host.
    options.followRedirects = false;
    options.connectTimeout = std::chrono::seconds(30);
    options.receiveTimeout = std::chrono::seconds(30);
    m_http = HttpClient::create(std::move(options));
    configureServerDio(*m_http);
    m_http->addInterceptor(std::make_shared<RetroArtworkAuthorization>(server));
}

// Downloads one image, throwing RetroArtworkCancelledException if the signal is cancelled before,
// during or just after the request. After the await it uses locals alone, not members.
QCoro::Task<QByteArray> ServerRetroArtworkHttpClient::getBytes(QUrl address,
                                                               std::shared_ptr<RetroArtworkCancellationSignal> signal)
{
    signal->throwIfCancelled();
    QUrl base = m_base;
    // Without the closing slash, resolving would replace the last path segment: "art/1.png"
    // against "/media" would give "/art/1.png" instead of "/media/art/1.png".
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    const QUrl resolved = base.resolved(address);
    // Checked before the request is built, because the interceptor puts the server's authorization
    // on everything this client sends.
    if (!isRetroArtworkOrigin(m_base, resolved))
        throw ArgumentError("uri: Retro artwork must be served by the authenticated server");
    RequestOptions request;
    request.path = resolved.toString(QUrl::FullyEncoded);
    request.responseType = ResponseType::bytes;
    request.cancelToken = CancelToken::create();
    std::weak_ptr<CancelToken> token = request.cancelToken;
    std::weak_ptr<RetroArtworkCancellationSignal> weakSignal = signal;
    // Passes a cancellation of the signal on to the HTTP request. The weak pointers keep a
    // listener stored in the signal from holding that same signal, or a finished request's token,
    // alive.
    const int listener = signal->addListener([token, weakSignal] {
        auto t = token.lock();
        auto s = weakSignal.lock();
        if (t)
            t->cancel(s && s->reason() ? *s->reason() : QString());
    });
    auto http = m_http;
    std::exception_ptr failure;
    QByteArray body;
    try {
        HttpResponse response = co_await http->fetch(std::move(request));
        body = response.rawBody;
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is kept until here so that the listener is removed on both the good and the bad
    // path.
    signal->removeListener(listener);
    if (failure) {
        // Once the signal is cancelled, any error counts as a cancellation, whatever the aborted
        // request reported.
        if (signal->isCancelled() || isHttpCancellation(failure))
            throw RetroArtworkCancelledException(signal->reason());
        std::rethrow_exception(failure);
    }
    // A cancellation that came while the response was finishing still wins over the bytes.
    signal->throwIfCancelled();
    co_return body;
}

void ServerRetroArtworkHttpClient::close() { m_http->close(true); }

// --- the transport ---

struct RetroArtworkTransport::Transfer {
    RetroArtworkSource source;
    QString key;
    std::shared_ptr<RetroArtworkActivityPermit> permit;
    std::shared_ptr<SharedOutcome<RetroArtworkLoadResult>> result = std::make_shared<SharedOutcome<RetroArtworkLoadResult>>();
    // Decides who ends a cancelled transfer: the signal's listener while it is still queued, run
    // once it has started.
    bool started = false;
    int cancelListener = -1;
};

RetroArtworkTransport::RetroArtworkTransport(std::shared_ptr<RetroArtworkActivityGate> gate,
                                             std::shared_ptr<RetroArtworkByteCache> cache,
                                             std::shared_ptr<RetroArtworkHttpClient> http)
    : m_gate(std::move(gate))
    , m_cache(std::move(cache))
    , m_http(std::move(http))
{
}

RetroArtworkTransport::~RetroArtworkTransport() = default;

// Objects are made through a shared pointer because load, run and evict call shared_from_this to
// keep the transport alive across their awaits.
std::shared_ptr<RetroArtworkTransport> RetroArtworkTransport::create(std::shared_ptr<RetroArtworkActivityGate> gate,
                                                                     std::shared_ptr<RetroArtworkByteCache> cache,
                                                                     std::shared_ptr<RetroArtworkHttpClient> http)
{
    return std::shared_ptr<RetroArtworkTransport>(
        new RetroArtworkTransport(std::move(gate), std::move(cache), std::move(http)));
}

std::shared_ptr<RetroArtworkTransport> RetroArtworkTransport::forServer(std::shared_ptr<RetroArtworkActivityGate> gate,
                                                                        std::shared_ptr<RetroArtworkByteCache> cache,
                                                                        const MediaServerClient &server)
{
    return create(std::move(gate), std::move(cache), std::make_shared<ServerRetroArtworkHttpClient>(server));
}

bool RetroArtworkTransport::isAdopted(const RetroArtworkSource &source) const
{
    const auto it = m_adopted.constFind(logicalText(source.logicalKey()));
    return it != m_adopted.cend() && *it == source;
}

// Makes this source the current one for its artwork. The first adoption just records it, an equal
// one changes nothing, and a different one cancels the older transfer and removes the older image
// from the cache.
void RetroArtworkTransport::adoptSource(const RetroArtworkSource &source)
{
    if (m_disposed)
        return;
    const QString logical = logicalText(source.logicalKey());
    const auto it = m_adopted.constFind(logical);
    if (it != m_adopted.cend() && *it == source)
        return;
    // Copied before the insert, which overwrites the entry the iterator points to.
    const std::optional<RetroArtworkSource> older =
        it != m_adopted.cend() ? std::optional<RetroArtworkSource>(*it) : std::nullopt;
    m_adopted.insert(logical, source);
    if (!older)
        return;
    if (auto pending = m_pending.value(sourceText(*older)))
        pending->permit->cancel(QStringLiteral("Artwork descriptor was replaced"));
    auto removal = std::make_shared<SharedOutcome<bool>>();
    // Recorded before evict starts, since evict may finish at once and takes the record out
    // itself. A second replacement overwrites the record, and the first eviction then leaves the
    // newer one in place.
    m_evictions.insert(logical, removal);
    runDetached(evict(logical, older->cacheKey(), removal), lcGames, "removing a replaced artwork revision");
}

QCoro::Task<void> RetroArtworkTransport::evict(QString logical, RetroArtworkCacheKey key,
                                               std::shared_ptr<SharedOutcome<bool>> removal)
{
    // Keeps the transport alive until the removal ends, as the task runs detached. The outcome is
    // set even after dispose has cleared the table, so waiting loads are released.
    auto self = shared_from_this();
    auto cache = m_cache;
    std::exception_ptr failure;
    try {
        co_await cache->remove(key);
    } catch (...) {
        failure = std::current_exception();
    }
    // The record goes whether or not the removal worked: the loads waiting
    // now learn of the failure, later loads of this artwork are not failed by it.
    if (self->m_evictions.value(logical) == removal)
        self->m_evictions.remove(logical);
    if (failure)
        removal->setError(failure);
    else
        removal->setValue(true);
}

QCoro::Task<RetroArtworkLoadResult> RetroArtworkTransport::load(RetroArtworkSource source)
{
    auto self = shared_from_this();
    using Outcome = RetroArtworkLoadOutcome;
    if (m_disposed || !m_gate->isOpen())
        co_return RetroArtworkLoadResult{Outcome::suppressed, {}, {}};
    const QString logical = logicalText(source.logicalKey());
    // A load adopts its source only if nothing is adopted for that artwork yet. It does not
    // replace another one: that takes adoptSource, and until then the load ends as staleSource.
    if (!m_adopted.contains(logical))
        adoptSource(source);
    else if (!isAdopted(source))
        co_return RetroArtworkLoadResult{Outcome::staleSource, {}, {}};
    if (auto removal = m_evictions.value(logical)) {
        try {
            co_await SharedOutcome<bool>::wait(removal);
        } catch (...) {
            co_return RetroArtworkLoadResult{Outcome::failed, {}, std::current_exception()};
        }
    }
    // The gate may have closed, or the transport been disposed, during the wait for the removal.
    if (m_disposed || !m_gate->isOpen())
        co_return RetroArtworkLoadResult{Outcome::suppressed, {}, {}};
    std::optional<QByteArray> cached;
    try {
        auto cache = m_cache;
        cached = co_await cache->get(source.cacheKey());
    } catch (...) {
        co_return RetroArtworkLoadResult{Outcome::failed, {}, std::current_exception()};
    }
    // adoptSource may have run during the cache read. dispose empties the adoption table, so a
    // load caught here by it also ends as staleSource.
    if (!isAdopted(source))
        co_return RetroArtworkLoadResult{Outcome::staleSource, {}, {}};
    if (m_disposed || !m_gate->isOpen())
        co_return RetroArtworkLoadResult{Outcome::suppressed, {}, {}};
    if (cached)
        co_return RetroArtworkLoadResult{Outcome::cacheHit, std::move(cached), {}};
    const QString key = sourceText(source);
    // No await lies between this lookup and the insert below, so two loads of one source cannot
    // both miss it and download twice. A load that joins gets the same result, a cancellation or
    // failure included.
    if (auto pending = m_pending.value(key))
        co_return co_await SharedOutcome<RetroArtworkLoadResult>::wait(pending->result);
    auto permit = m_gate->tryAcquire();
    if (!permit)
        co_return RetroArtworkLoadResult{Outcome::suppressed, {}, {}};
    auto transfer = std::make_shared<Transfer>();
    transfer->source = source;
    transfer->key = key;
    transfer->permit = permit;
    std::weak_ptr<Transfer> weakTransfer = transfer;
    std::weak_ptr<RetroArtworkTransport> weakSelf = self;
    // Ends a queued transfer at once on cancellation, without waiting for a slot; a started one is
    // left to run. Weak pointers, because the transfer itself owns the permit whose signal holds
    // this listener.
    transfer->cancelListener = permit->signal()->addListener([weakTransfer, weakSelf] {
        auto t = weakTransfer.lock();
        auto s = weakSelf.lock();
        if (t && s && !t->started)
            s->complete(t, RetroArtworkLoadResult{RetroArtworkLoadOutcome::cancelled, {}, {}});
    });
    // Entered in both tables before drain, since run may finish at once and complete must find the
    // entry to remove it.
    m_pending.insert(key, transfer);
    m_queue.push_back(transfer);
    auto result = transfer->result;
    drain();
    co_return co_await SharedOutcome<RetroArtworkLoadResult>::wait(result);
}

// Starts the newest request first: with one slot and A, B, C queued in that order, C runs, then B,
// then A. run raises m_running before its first await, which is what makes the loop stop at the
// limit. No iterator is held, as a transfer that ends at once changes the queue and calls drain
// again.
void RetroArtworkTransport::drain()
{
    while (!m_disposed && m_running < kConcurrency && !m_queue.empty()) {
        auto transfer = m_queue.back();
        m_queue.pop_back();
        if (transfer->result->isDone())
            continue;
        if (transfer->permit->signal()->isCancelled() || !m_gate->isOpen()) {
            complete(transfer, RetroArtworkLoadResult{RetroArtworkLoadOutcome::cancelled, {}, {}});
            continue;
        }
        runDetached(run(transfer), lcGames, "downloading retro artwork");
    }
}

QCoro::Task<void> RetroArtworkTransport::run(std::shared_ptr<Transfer> transfer)
{
    auto self = shared_from_this();
    using Outcome = RetroArtworkLoadOutcome;
    transfer->started = true;
    ++m_running;
    const auto signal = transfer->permit->signal();
    RetroArtworkLoadResult result;
    try {
        auto http = m_http;
        QByteArray bytes = co_await http->getBytes(transfer->source.address, signal);
        // The bytes may arrive after the gate closed or the source was replaced. Storing them then
        // would put back a revision whose removal has already been ordered.
        if (signal->isCancelled() || !m_gate->isOpen() || !isAdopted(transfer->source)) {
            result = {Outcome::cancelled, {}, {}};
        } else {
            auto cache = m_cache;
            // An error from the cache lands in the handlers below, so the load ends as failed
            // although the download itself worked.
            co_await cache->put(transfer->source.cacheKey(), bytes);
            result = {Outcome::downloaded, std::move(bytes), {}};
        }
    } catch (const RetroArtworkCancelledException &) {
        result = {Outcome::cancelled, {}, {}};
    } catch (...) {
        result = signal->isCancelled() ? RetroArtworkLoadResult{Outcome::cancelled, {}, {}}
                                       : RetroArtworkLoadResult{Outcome::failed, {}, std::current_exception()};
    }
    // The slot is given back before drain; with all slots counted as busy it would start nothing,
    // and the queue could stand still.
    --m_running;
    complete(transfer, std::move(result));
    drain();
}

// The single place where a transfer ends, whether from the listener, drain or run; the first call
// wins and later ones do nothing. Callers pass a pointer of their own, not an element of m_queue,
// whose elements the erase moves.
void RetroArtworkTransport::complete(const std::shared_ptr<Transfer> &transfer, RetroArtworkLoadResult result)
{
    if (transfer->result->isDone())
        return;
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), transfer), m_queue.end());
    if (m_pending.value(transfer->key) == transfer)
        m_pending.remove(transfer->key);
    transfer->permit->signal()->removeListener(transfer->cancelListener);
    transfer->permit->dispose();
    // Set last, so that a load waking up finds the pending entry gone and can request the same
    // source afresh.
    transfer->result->setValue(std::move(result));
}

// Works on a copy of the pending transfers, because cancelling a queued one removes it from the
// table at once. The transport stays usable afterwards.
void RetroArtworkTransport::cancelAll()
{
    // Queued ones first: a running one that ends at once must not start one of them.
    auto pending = m_pending.values();
    std::stable_partition(pending.begin(), pending.end(), [](const auto &transfer) { return !transfer->started; });
    for (const auto &transfer : pending)
        transfer->permit->cancel(QStringLiteral("All artwork requests were cancelled"));
}

void RetroArtworkTransport::dispose()
{
    if (m_disposed)
        return;
    // Set before cancelling, so that a transfer ending now cannot start another through drain and
    // adoptSource takes nothing new.
    m_disposed = true;
    cancelAll();
    m_adopted.clear();
    // Loads still waiting for a removal hold its outcome themselves, so dropping the records does
    // not strand them.
    m_evictions.clear();
    m_http->close();
}

} // namespace tarvo::games
