#pragma once

#include "auth/models/server.h"
#include "auth/models/server_addition_state.h"
#include "server_core/server_probe.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AuthenticationStore;
class Clock;
class HttpClient;
class MediaServerClientFactory;

// The known servers: adds typed addresses after probing them, merges stored
// duplicates of one endpoint, and deletes servers. Once disposed of (the run
// that owns the stored servers ended), a probe or store write still under way
// ends without touching them: an add then answers nothing.
class ServerRepository : public QObject {
    Q_OBJECT
public:
    // Makes the HTTP client of one probe (pinned: the certificate to accept).
    using ProbeClientFactory = std::function<std::shared_ptr<HttpClient>(const QByteArray &pinned)>;
    // The SHA-256 (hex) of the certificate a https address presents.
    using CertificateFetcher = std::function<QCoro::Task<QByteArray>(QString address)>;

    // The clock limits the wait for a server's certificate.
    ServerRepository(AuthenticationStore &store, MediaServerClientFactory &factory, std::shared_ptr<Clock> clock,
                     QObject *parent = nullptr);
    ~ServerRepository() override;

    void setProbeClientFactory(ProbeClientFactory factory) { m_probeClients = std::move(factory); }
    void setCertificateFetcher(CertificateFetcher fetcher) { m_fetchCertificate = std::move(fetcher); }
    // The end of the run: the stored servers and the clients may go now.
    void dispose() { m_lifetime.close(); }

    QList<Server> servers() const { return m_servers; }
    std::optional<Server> getServer(const QString &id) const;
    QCoro::Task<void> loadStoredServers();
    // The added or refreshed server, or nothing (lastFailure says why).
    // pinnedCertificateSha256: the certificate the user confirmed for this
    // address; it is stored with the server and accepted for its host only.
    QCoro::Task<std::optional<Server>> addServer(QString address, QByteArray pinnedCertificateSha256 = {});
    QCoro::Task<void> deleteServer(QString id);
    const std::optional<ServerUnableToConnect> &lastFailure() const { return m_lastFailure; }

    static QCoro::Task<QByteArray> fetchCertificateSha256(QString address, std::shared_ptr<Clock> clock);

signals:
    void additionState(const tarvo::ServerAdditionState &state);

private:
    struct ProbeResult;
    struct Attempt;
    QCoro::Task<bool> tryCandidate(std::shared_ptr<Attempt> attempt, QString candidate, QString normalizedInput,
                                   QByteArray pin);
    QCoro::Task<std::optional<Server>> storeProbed(QString candidate, QString normalizedInput, QByteArray pin);
    QCoro::Task<ServerProbeResult> probeCandidate(QString candidate, QByteArray pin);
    static ServerProbeResult requireProbe(const std::shared_ptr<HttpClient> &client,
                                          std::optional<ServerProbeResult> probe);
    Server buildServer(const ServerProbeResult &probe, const QString &candidate, const QString &normalizedInput,
                       const QByteArray &pin) const;
    QCoro::Task<bool> persist(Server server);
    void adopt(const Server &server);
    static void rememberFailure(Attempt &attempt, const QString &candidate, const std::exception_ptr &error);
    int findMatch(const QString &baseUrl) const;

    AuthenticationStore &m_store;
    MediaServerClientFactory &m_factory;
    QList<Server> m_servers;
    std::optional<ServerUnableToConnect> m_lastFailure;
    ProbeClientFactory m_probeClients;
    CertificateFetcher m_fetchCertificate;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
