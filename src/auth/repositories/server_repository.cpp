/*
 * Keeps the list of known servers in step with the store and adds a typed address by probing its
 * candidate forms in turn. addServer drives the loop: a candidate that answers passes through
 * probeCandidate, buildServer, persist and adopt, while one that throws is noted by
 * rememberFailure in the shared Attempt. If no candidate answers, those notes become the
 * ServerUnableToConnect that is kept and signalled. loadStoredServers should run before the first
 * add, because findMatch knows only the servers in the list. Tickets from m_lifetime are tested
 * after waits, so an ended run leaves the list alone.
 */
#include "auth/repositories/server_repository.h"

#include "auth/store/authentication_store.h"
#include "auth/services/media_server_client_factory.h"
#include "util/net/server_url.h"

#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/http_client_exception.h"
#include "server_core/server_probe.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QFuture>
#include <QPromise>
#include <QSslSocket>
#include <async_support/clock.h>
#include <QUrl>
#include <QUuid>

#include <nlohmann/json.hpp>
#include <QLoggingCategory>
#include <async_support/co_return_copy.h>

Q_LOGGING_CATEGORY(lcServers, "tarvotv.auth.servers")

namespace tarvo {

using json = nlohmann::json;

// The state of one addServer call, shared with its tryCandidate steps. The status, detail and
// error type describe the latest failed candidate, while selfSignedCandidate keeps the first
// address refused for its certificate.
struct ServerRepository::Attempt {
    QStringList candidates;
    QString lastAddress;
    QString errorType;
    std::optional<int> statusCode;
    std::optional<QString> detail;
    std::optional<QString> selfSignedCandidate;
    std::optional<Server> result;
    std::optional<ServerProbeResult> probe;
};

// Both hooks get a working default here, which the setters may replace later. A null clock falls
// back to the system clock.
ServerRepository::ServerRepository(AuthenticationStore &store, MediaServerClientFactory &factory,
                                   std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_store(store), m_factory(factory)
{
    m_probeClients = [](const QByteArray &pinned) { return createProbeClient(pinned); };
    m_fetchCertificate = [clock = clock ? std::move(clock) : Clock::system()](QString address) {
        return fetchCertificateSha256(std::move(address), clock);
    };
}

ServerRepository::~ServerRepository() = default;

// Hands out a copy, so later changes to the list do not reach the caller's record.
std::optional<Server> ServerRepository::getServer(const QString &id) const
{
    for (const Server &s : m_servers)
        if (s.id == id)
            return s;
    return std::nullopt;
}

// Rebuilds the list from the store, rewriting addresses into their normalized form and keeping one
// server for each endpoint. The first in stored order wins: if A and B name the same endpoint, A
// stays and B is removed from the store. The loop walks its own copy, so the writes it makes do
// not disturb it.
QCoro::Task<void> ServerRepository::loadStoredServers()
{
    const FlowTicket alive = m_lifetime.join(this);
    const QList<Server> stored = m_store.getServers();
    m_servers.clear();
    QHash<QString, QString> identities; // identity -> server id
    for (qsizetype i = 0; i < stored.size(); ++i) {
        Server server = stored.at(i);
        const QString normalized = normalizeServerBaseUrl(server.address);
        // An address that cannot be normalized is kept as it stands and not overwritten with an
        // empty one. Unchanged addresses cause no write.
        if (!normalized.isEmpty() && normalized != server.address) {
            server.address = normalized;
            co_await m_store.putServer(server);
            if (!alive)
                co_return;
        }
        const QString identity = serverEndpointIdentity(server.address);
        const auto earlier = identities.constFind(identity);
        // An entry repeating an id already accepted must not reach the removal below, which goes
        // by id and would delete the kept server as well.
        if (earlier == identities.cend() || *earlier == server.id) {
            identities.insert(identity, server.id);
            m_servers.append(server);
        } else {
            co_await m_store.removeServer(server.id);
            if (!alive)
                co_return;
        }
    }
}

// Gives the position of the first server at the same endpoint, or -1. The position holds only
// until the list changes, so it must be used before the next wait.
int ServerRepository::findMatch(const QString &baseUrl) const
{
    const QString identity = serverEndpointIdentity(baseUrl);
    for (qsizetype i = 0; i < m_servers.size(); ++i)
        if (m_servers[i].address == baseUrl || serverEndpointIdentity(m_servers[i].address) == identity)
            return int(i);
    return -1;
}

QCoro::Task<std::optional<Server>> ServerRepository::addServer(QString address, QByteArray pin)
{
    const QString normalized = normalizeServerBaseUrl(address.trimmed());
    // An unusable address ends the add before any signal is sent.
    if (normalized.isEmpty())
        co_return std::nullopt;
    const FlowTicket alive = m_lifetime.join(this);
    // Each add keeps its own state: adds may overlap.
    const auto attempt = std::make_shared<Attempt>();
    attempt->candidates = serverAddressCandidates(normalized);
    emit additionState(ServerAdditionState{ServerAdditionState::Kind::ServerConnecting, {}, {}});
    for (qsizetype i = 0; i < attempt->candidates.size(); ++i) {
        const bool answered = co_await tryCandidate(attempt, attempt->candidates.at(i), normalized, pin);
        // An ended run stops the loop as well; the result is then usually empty, and no failure is
        // signalled for it.
        if (answered || !alive)
            co_return copyOf(attempt->result);
    }
    ServerUnableToConnect failure;
    failure.candidates = attempt->candidates;
    failure.lastAddress = attempt->lastAddress;
    failure.errorType = attempt->errorType;
    failure.statusCode = attempt->statusCode;
    failure.detail = attempt->detail;
    failure.selfSignedCandidate = attempt->selfSignedCandidate;
    // The certificate is fetched only after every candidate has failed and one was refused for its
    // certificate. The failure then carries the fingerprint, in the same hex form that addServer
    // takes as its pin.
    if (failure.selfSignedCandidate && m_fetchCertificate) {
        try {
            const QByteArray sha256 = co_await m_fetchCertificate(*failure.selfSignedCandidate);
            failure.selfSignedCertificateSha256 = QString::fromLatin1(sha256);
        } catch (const std::exception &error) {
            qCInfo(lcServers) << "the server's certificate could not be fetched:" << error.what();
        }
        if (!alive)
            co_return std::nullopt;
    }
    m_lastFailure = failure;
    emit additionState(ServerAdditionState{ServerAdditionState::Kind::ServerUnableToConnect, {}, failure});
    co_return std::nullopt;
}

// True means that the loop should stop, not that a server was added: a run that ended also gives
// true, with an empty result. False follows an exception and sends addServer to the next
// candidate.
QCoro::Task<bool> ServerRepository::tryCandidate(std::shared_ptr<Attempt> attempt, QString candidate,
                                                 QString normalizedInput, QByteArray pin)
{
    attempt->lastAddress = candidate;
    try {
        attempt->result = co_await storeProbed(candidate, normalizedInput, pin);
        co_return true;
    } catch (const std::exception &) {
        rememberFailure(*attempt, candidate, std::current_exception());
    }
    co_return false;
}

// Nothing once the run ended while the server was asked or written.
QCoro::Task<std::optional<Server>> ServerRepository::storeProbed(QString candidate, QString normalizedInput,
                                                                 QByteArray pin)
{
    const FlowTicket alive = m_lifetime.join(this);
    const ServerProbeResult probe = co_await probeCandidate(candidate, pin);
    if (!alive)
        co_return std::nullopt;
    // Built only after the probe has answered, so findMatch also sees a server that an overlapping
    // add put in the list during the wait.
    const Server server = buildServer(probe, candidate, normalizedInput, pin);
    if (!co_await persist(server))
        co_return std::nullopt;
    co_return server;
}

QCoro::Task<ServerProbeResult> ServerRepository::probeCandidate(QString candidate, QByteArray pin)
{
    std::shared_ptr<HttpClient> client = m_probeClients(pin);
    std::optional<ServerProbeResult> probe = co_await probeServerPublicInfo(client, candidate);
    co_return requireProbe(client, std::move(probe));
}

// Closes the client before looking at the probe, so that happens with or without a server behind
// the address. A missing probe becomes an exception, which makes it an ordinary candidate failure
// for tryCandidate.
ServerProbeResult ServerRepository::requireProbe(const std::shared_ptr<HttpClient> &client,
                                                 std::optional<ServerProbeResult> probe)
{
    client->close(false);
    if (!probe)
        throw FormatError("No Jellyfin or Emby server at this address");
    return *probe;
}

// Makes a new record, or a refreshed copy of the known server at the same endpoint. It leaves
// m_servers unchanged; the list follows only once persist has written the record.
Server ServerRepository::buildServer(const ServerProbeResult &probe, const QString &candidate,
                                     const QString &normalizedInput, const QByteArray &pin) const
{
    // A redirect to another host is not adopted silently: the address asked stays.
    QString baseUrl = probe.redirectedFrom ? candidate : normalizeServerBaseUrl(probe.baseUrl);
    if (baseUrl.isEmpty())
        baseUrl = candidate;
    const json &info = probe.document();
    // Gives nothing for a missing key or a value that is not a string, because get would throw on
    // the wrong type and fail the whole candidate.
    auto text = [&info](const char *key) -> std::optional<QString> {
        auto it = info.find(key);
        if (it == info.end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    };
    const int match = findMatch(baseUrl);
    const QDateTime now = QDateTime::currentDateTime();
    Server server;
    if (match < 0) {
        server.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        server.name = text("ServerName").value_or(normalizedInput);
        server.address = baseUrl;
        server.version = text("Version").value_or(QString());
        server.serverType = probe.serverType;
        server.loginDisclaimer = text("LoginDisclaimer");
        server.splashscreenEnabled = false;
        auto wizard = info.find("StartupWizardCompleted");
        // Setup counts as completed unless the server plainly says false: a missing key or a value
        // of another type gives true.
        server.setupCompleted = wizard == info.end() || !wizard->is_boolean() || wizard->get<bool>();
        server.dateAdded = now;
        server.dateLastAccessed = now;
        server.pinnedCertificateSha256 = QString::fromLatin1(pin);
        return server;
    }
    // Starting from the known record keeps its id, address and dateAdded, even if the server was
    // reached this time through another spelling of its address.
    server = m_servers[match];
    server.name = text("ServerName").value_or(server.name);
    server.version = text("Version").value_or(server.version);
    server.serverType = probe.serverType;
    server.dateLastAccessed = now;
    // An empty pin means that none was given for this add, so one stored earlier stays.
    if (!pin.isEmpty())
        server.pinnedCertificateSha256 = QString::fromLatin1(pin);
    return server;
}

// False when the run ended while the server was written: the list is left as it was.
QCoro::Task<bool> ServerRepository::persist(Server server)
{
    const FlowTicket alive = m_lifetime.join(this);
    // The store is written first, so the list and the connected signal never run ahead of it. If
    // the write throws, the list is unchanged and the candidate counts as failed.
    co_await m_store.putServer(server);
    if (!alive)
        co_return false;
    adopt(server);
    co_return true;
}

// Goes by id, not by address: a refreshed server replaces its old entry in place and a new one is
// appended. The signal comes last, so a directly connected listener already finds the server
// through getServer.
void ServerRepository::adopt(const Server &server)
{
    bool replaced = false;
    for (Server &known : m_servers)
        if (known.id == server.id) {
            known = server;
            replaced = true;
        }
    if (!replaced)
        m_servers.append(server);
    emit additionState(ServerAdditionState{ServerAdditionState::Kind::ServerConnected, server.id, {}});
}

// Overwrites the notes of the candidate before, so the final failure describes the last one tried.
void ServerRepository::rememberFailure(Attempt &attempt, const QString &candidate, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        attempt.statusCode = e.statusCode();
        // The detail is the server's own answer if it sent one, then the exception's message, then
        // the underlying error.
        if (e.responseBody() && !e.responseBody()->isEmpty())
            attempt.detail = QString::fromUtf8(*e.responseBody());
        else if (!e.message().isEmpty())
            attempt.detail = e.message();
        else
            attempt.detail = e.underlyingError();
        attempt.errorType = HttpClientException::kindName(e.kind());
        // Only the first such address is kept: if the first and third candidates are refused for
        // their certificates, the first one's certificate is fetched.
        if (isUntrustedCertificate(e) && !attempt.selfSignedCandidate)
            attempt.selfSignedCandidate = candidate;
    } catch (const std::exception &e) {
        // Clears what an earlier candidate left. After a 502 from the first and a non-HTTP error
        // from the second, the failure must not carry 502.
        attempt.statusCode.reset();
        attempt.detail = QString::fromUtf8(e.what());
        attempt.errorType = QStringLiteral("exception");
    } catch (...) {
        attempt.statusCode.reset();
        attempt.detail = QStringLiteral("Unknown error");
        attempt.errorType = QStringLiteral("exception");
    }
}

// The list entry and the client go before the wait on the store, so code running meanwhile no
// longer finds the server.
QCoro::Task<void> ServerRepository::deleteServer(QString id)
{
    m_servers.removeIf([&](const Server &s) { return s.id == id; });
    m_factory.removeClient(id);
    co_await m_store.removeServer(id);
}

// Connects just far enough to read the certificate, then drops the connection. Empty bytes mean
// that the address is not https, has no host or presented no certificate.
QCoro::Task<QByteArray> ServerRepository::fetchCertificateSha256(QString address, std::shared_ptr<Clock> clock)
{
    const QUrl url(address);
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty())
        co_return QByteArray();
    auto socket = std::make_shared<QSslSocket>();
    // QueryPeer asks for the certificate without requiring it to be valid. Full verification would
    // break off the handshake on the self-signed certificates this is meant to read.
    socket->setPeerVerifyMode(QSslSocket::QueryPeer);
    socket->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    if (!socket->isEncrypted()) {
        // Until the handshake ends either way, for at most ten seconds: a peer
        // that fails it (one that does not speak TLS at all) ends the wait at
        // once.
        const auto ended = std::make_shared<QPromise<void>>();
        ended->start();
        const QFuture<void> handshake = ended->future();
        // Several of these events can come for one connection, such as an error followed by a
        // disconnect, so only the first finishes the promise. Each copy shares ownership, which
        // keeps the promise alive for late calls.
        const auto finish = [ended] {
            if (!ended->future().isFinished())
                ended->finish();
        };
        QObject::connect(socket.get(), &QSslSocket::encrypted, socket.get(), finish);
        QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, socket.get(), finish);
        QObject::connect(socket.get(), &QAbstractSocket::disconnected, socket.get(), finish);
        clock->singleShot(std::chrono::seconds(10), socket.get(), finish);
        co_await handshake;
    }
    const QSslCertificate cert = socket->peerCertificate();
    socket->abort();
    // The hash of 32 bytes becomes 64 hex characters. A null certificate, as after a handshake
    // that timed out early, gives empty bytes and not the hash of nothing.
    co_return cert.isNull() ? QByteArray() : QCryptographicHash::hash(cert.toDer(), QCryptographicHash::Sha256).toHex();
}

} // namespace tarvo
