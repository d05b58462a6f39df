/*
 * Drives the screen on which a server is picked: it lists saved servers, collects those found on
 * the local network and adds a new one by address. List and dialog adds both run through addServer
 * and end in finishAdd, which sets the error, the certificate offer and the next location. They
 * share one add flow, so its ticket decides whether a result still counts when it arrives. Each
 * coroutine tests its ticket after the await and before it touches the model again.
 */
#include "ui/screens/auth/server_select_screen_model.h"

#include "ui/screens/auth/auth_screen_services_qml.h"

#include "auth/repositories/server_repository.h"
#include "auth/services/server_discovery_service.h"
#include "l10n/app_localizations.h"
#include "platform/app_distribution.h"
#include "ui/screens/auth/auth_routes.h"
#include "ui/screens/auth/start_server_address.h"

#include <QVariantMap>

#include <algorithm>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcServerSelectScreen, "tarvotv.auth.screens")

namespace tarvo {

namespace {

// Saved and discovered rows are both built from this one set of fields, so a view can read either
// list in the same way.
RecordListModel<ServerRow> *serverRowModel(QObject *parent)
{
    using Model = RecordListModel<ServerRow>;
    return new Model({Model::field("serverId", &ServerRow::serverId), Model::field("name", &ServerRow::name),
                      Model::field("address", &ServerRow::address), Model::field("subtitle", &ServerRow::subtitle),
                      Model::field("emby", &ServerRow::emby)},
                     parent);
}

} // namespace

ServerSelectScreenModel::ServerSelectScreenModel(QObject *parent)
    : ServerSelectScreenModel(AuthScreenServices{}, parent)
{
    // Set after the delegated constructor has run with empty services, so the saved list stays
    // empty until takeFromEngine supplies the real ones.
    m_servicesFromEngine = true;
}

ServerSelectScreenModel::ServerSelectScreenModel(AuthScreenServices services, QObject *parent)
    : TakesEngineParts(parent)
    , m_services(std::move(services))
    , m_saved(serverRowModel(this))
    , m_discovered(serverRowModel(this))
{
    refreshSavedServers();
}

void ServerSelectScreenModel::takeFromEngine()
{
    // Services passed to the constructor are kept; only a model made without them takes the
    // engine's.
    if (!m_servicesFromEngine)
        return;
    m_services = AuthScreenServicesQml::of(this);
    refreshSavedServers();
}

ServerSelectScreenModel::~ServerSelectScreenModel()
{
    if (m_run)
        m_run->cancel();
}

void ServerSelectScreenModel::refreshSavedServers()
{
    QList<ServerRow> rows;
    if (m_services.servers) {
        for (const Server &s : m_services.servers->servers())
            rows.append({s.id, s.name, s.address, s.address + QStringLiteral(" \u2022 ") + s.version,
                         s.serverType == ServerType::emby});
    }
    // Without a repository the rows are empty, so this also clears a list filled before.
    m_saved->setRows(rows);
    emit savedServersChanged();
}

QStringList ServerSelectScreenModel::recentAddresses() const
{
    if (!m_services.servers)
        return {};
    QList<Server> servers = m_services.servers->servers();
    // Newest access first. The sort is stable, so servers with equal dates keep the repository's
    // order: dates 2, 5, 2 for A, B, C give B, A, C. It works on a copy and leaves the
    // repository's list as it was.
    std::stable_sort(servers.begin(), servers.end(),
                     [](const Server &a, const Server &b) { return a.dateLastAccessed > b.dateLastAccessed; });
    QStringList out;
    for (const Server &s : servers)
        out.append(s.address);
    return out;
}

QString ServerSelectScreenModel::pendingFingerprint() const { return m_pending ? m_pending->fingerprint : QString(); }

QString ServerSelectScreenModel::dialogPendingFingerprint() const
{
    return m_dialogPending ? m_dialogPending->fingerprint : QString();
}

QString ServerSelectScreenModel::versionLabel() const
{
    return currentAppLocalizations().appVersionFooter(AppBeta::label(m_services.version));
}

void ServerSelectScreenModel::setDialogOpen(bool open)
{
    // Setting the same value again must not reach the code below, which would drop an add still
    // running in the open dialog.
    if (m_dialogOpen == open)
        return;
    m_dialogOpen = open;
    // A dialog that closes, or opens afresh, abandons the add it was waiting for.
    if (m_dialogConnecting) {
        // An add whose ticket is no longer valid returns before finishAdd, the usual place where
        // the connecting flags are cleared. They are therefore reset here, or the controls would
        // stay blocked.
        m_addFlow.cancel();
        m_dialogConnecting = false;
        if (m_connecting) { // a list add it replaced
            m_connecting = false;
            emit stateChanged();
        }
    }
    // Only opening wipes the last error and certificate offer; closing leaves them in place until
    // the next opening.
    if (open) {
        m_dialogConnecting = false;
        m_dialogError.clear();
        m_dialogPending.reset();
    }
    emit dialogChanged();
}

void ServerSelectScreenModel::start()
{
    loadServers();
    startDiscovery();
}

QCoro::Task<> ServerSelectScreenModel::loadServers()
{
    const FlowTicket ticket = m_loadFlow.start(this);
    // The local copy keeps the repository alive across the await, even if m_services is replaced
    // meanwhile.
    const std::shared_ptr<ServerRepository> servers = m_services.servers;
    if (!servers)
        co_return;
    try {
        co_await servers->loadStoredServers();
    } catch (const std::exception &error) {
        // Shows no saved servers.
        qCWarning(lcServerSelectScreen) << "stored servers unreadable:" << error.what();
    }
    // Also reached after a failed load, so the list then shows whatever the repository holds.
    if (ticket)
        refreshSavedServers();
}

void ServerSelectScreenModel::startDiscovery()
{
    // A new search replaces the old one: the earlier run is cancelled and its rows are removed
    // before new ones can arrive.
    if (m_run)
        m_run->cancel();
    m_discovered->setRows({});
    auto service = m_services.discovery ? m_services.discovery() : nullptr;
    // With no discovery service the search ends at once, and discovering is set to false so that a
    // view does not wait for a finish that cannot come.
    if (!service) {
        m_discovering = false;
        emit discoveringChanged();
        return;
    }
    // Held in a member because the run continues after this method has returned.
    m_discoveryService = service;
    m_discovering = true;
    emit discoveringChanged();
    m_run = service->discoverLocalServers(this);
    connect(m_run, &ServerDiscoveryRun::serverFound, this, [this](const DiscoveredServer &found) {
        addDiscovered(found.id, found.name, found.address, found.serverType == ServerType::emby ? 1 : 0);
    });
    connect(m_run, &ServerDiscoveryRun::finished, this, [this] {
        m_discovering = false;
        emit discoveringChanged();
    });
}

void ServerSelectScreenModel::addDiscovered(const QString &id, const QString &name, const QString &address, int type)
{
    // Compared as text: a saved server spelt differently is still listed.
    if (m_services.servers) {
        for (const Server &s : m_services.servers->servers()) {
            if (s.address == address)
                return;
        }
    }
    // The model takes whole lists, so the rows are copied, extended by one and set again. The
    // subtitle stays empty, and type 1 means Emby.
    QList<ServerRow> rows = m_discovered->rows();
    rows.append({id, name, address, QString(), type == 1});
    m_discovered->setRows(rows);
}

void ServerSelectScreenModel::openSavedServer(const QString &serverId) { emit navigate(auth_routes::serverRoute(serverId)); }

void ServerSelectScreenModel::openEmbyConnect() { emit navigate(QStringLiteral("/emby-connect")); }

void ServerSelectScreenModel::connectToDiscovered(int index)
{
    // The index comes from the view and the list can be emptied by a new search, so it is checked
    // here: with 3 rows, 0 to 2 pass while -1 and 3 are ignored.
    if (m_connecting || index < 0 || index >= m_discovered->rowCount())
        return;
    m_connecting = true;
    m_error.clear();
    emit stateChanged();
    addServer(m_discovered->at(index).address, {}, false);
}

// From the list and from the dialog alike; fromDialog says which of the two
// shows the answer.
QCoro::Task<> ServerSelectScreenModel::addServer(QString address, QByteArray fingerprint, bool fromDialog)
{
    // The arguments are taken by value because the coroutine can outlive its caller's variables.
    // An empty fingerprint means an ordinary attempt with no certificate accepted by the user.
    const FlowTicket ticket = m_addFlow.start(this);
    const std::shared_ptr<ServerRepository> servers = m_services.servers;
    std::optional<Server> added;
    try {
        added = co_await servers->addServer(std::move(address), std::move(fingerprint));
    } catch (const std::exception &error) {
        qCInfo(lcServerSelectScreen) << "server not added:" << error.what();
    }
    // A replaced or abandoned add stops here, so it can neither overwrite the state of a newer one
    // nor navigate.
    if (!ticket)
        co_return;
    // An exception and an empty result both count as failure. The repository keeps only its last
    // failure, so it is read right away, before another add can change it.
    finishAdd(added, added ? std::nullopt : pendingFromFailure(), fromDialog);
}

std::optional<ServerSelectScreenModel::Pending> ServerSelectScreenModel::pendingFromFailure() const
{
    if (!m_services.servers)
        return std::nullopt;
    const auto &failure = m_services.servers->lastFailure();
    // A retry needs both the address that was tried and the certificate's fingerprint; if either
    // is missing, the failure is treated as a plain connection error.
    if (!failure || !failure->selfSignedCandidate || failure->selfSignedCertificateSha256.isEmpty())
        return std::nullopt;
    return Pending{*failure->selfSignedCandidate, failure->selfSignedCertificateSha256};
}

void ServerSelectScreenModel::finishAdd(const std::optional<Server> &added, const std::optional<Pending> &pending,
                                      bool fromDialog)
{
    if (added)
        refreshSavedServers();
    const auto l10n = currentAppLocalizations();
    // The screen behind the dialog shows a failure too, with its own retry.
    m_connecting = false;
    // m_pending is set before m_error because it picks the text: a failure with a fingerprint
    // gives the untrusted certificate message, one without gives the unable to connect message,
    // and success clears both.
    m_pending = added ? std::nullopt : pending;
    m_error = added ? QString() : m_pending ? l10n.untrustedServerCertificate() : l10n.unableToConnectToServer();
    emit stateChanged();
    if (fromDialog) {
        m_dialogConnecting = false;
        m_dialogPending = m_pending;
        m_dialogError = m_error;
        emit dialogChanged();
        // On success the dialog is asked to close before the navigation below. On failure the
        // focus goes to the button that can help next: allowing the certificate if one is on
        // offer, otherwise connecting again.
        if (added)
            emit dialogCloseRequested();
        else
            emit dialogFocusRequested(m_dialogPending ? DialogControl::AllowSelfSigned : DialogControl::Connect);
    }
    if (added)
        emit navigate(auth_routes::serverRoute(added->id));
}

void ServerSelectScreenModel::submitAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    // Checks only the dialog's own flag, so an address can be submitted while a list add is
    // running; the dialog's add then takes over the shared flow.
    if (trimmed.isEmpty() || m_dialogConnecting || !m_services.servers)
        return;
    m_dialogConnecting = true;
    m_dialogError.clear();
    m_dialogPending.reset();
    emit dialogChanged();
    addServer(trimmed, {}, true);
}

QString ServerSelectScreenModel::takeStartAddress()
{
    return m_services.startAddress ? m_services.startAddress->take() : QString();
}

void ServerSelectScreenModel::retryWithTrustedCertificate(bool fromDialog)
{
    if (!m_services.servers)
        return;
    // References select the list's or the dialog's fields, so the steps below change the right set
    // without being written twice.
    std::optional<Pending> &offered = fromDialog ? m_dialogPending : m_pending;
    bool &connecting = fromDialog ? m_dialogConnecting : m_connecting;
    if (!offered || connecting)
        return;
    // Copied first, because offered refers to the member that is reset below. The reset also uses
    // up the offer: a second press does nothing until another failure brings a new one.
    const Pending pending = *offered;
    connecting = true;
    (fromDialog ? m_dialogError : m_error).clear();
    offered.reset();
    if (fromDialog)
        emit dialogChanged();
    else
        emit stateChanged();
    addServer(pending.address, pending.fingerprint.toLatin1(), fromDialog);
}

void ServerSelectScreenModel::deleteServer(const QString &serverId) { removeServer(serverId); }

QCoro::Task<> ServerSelectScreenModel::removeServer(QString id)
{
    // Uses neither the load flow nor the add flow, so removing a server does not replace a load or
    // an add in progress.
    const FlowTicket ticket = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<ServerRepository> servers = m_services.servers;
    if (!servers)
        co_return;
    try {
        co_await servers->deleteServer(std::move(id));
    } catch (const std::exception &) {
        // The list is redrawn only after a removal that went through.
        co_return;
    }
    if (ticket)
        refreshSavedServers();
}

QString ServerSelectScreenModel::serverName(const QString &serverId) const
{
    if (!m_services.servers)
        return {};
    const auto server = m_services.servers->getServer(serverId);
    // An unknown id gives an empty name, just as a missing repository does.
    return server ? server->name : QString();
}

} // namespace tarvo
