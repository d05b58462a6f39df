/*
 * Turns stored servers and their users into a flat list model of accounts, and runs switching,
 * signing out and Quick Connect approval as coroutines on a shared session. The list is filled by
 * an asynchronous load; a row picked from it goes through a PIN check before the session is
 * switched, and the outcome leaves as a signal carrying the route to open. One busy flag keeps
 * switches and sign-outs from overlapping, while the Quick Connect object has its own running
 * flag. Each coroutine takes a ticket before its first wait and tests it before touching members
 * again, since the object may be gone by then.
 */
#include "ui/components/chrome/account_dialog_state.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcChrome)

namespace tarvo {

// Server order is kept as given, and users are sorted only within their own server. A server
// without users adds no row.
QList<StoredAccount> orderStoredAccounts(const QList<ChromeStoredServer> &servers,
                                         const std::function<QList<ChromeStoredUser>(const QString &)> &usersFor)
{
    QList<StoredAccount> out;
    for (const ChromeStoredServer &server : servers) {
        QList<ChromeStoredUser> users = usersFor(server.id);
        // Most recently used comes first. The stable sort leaves users with equal lastUsed values
        // in the order usersFor returned them, so rows don't swap between loads.
        std::stable_sort(users.begin(), users.end(),
                         [](const ChromeStoredUser &a, const ChromeStoredUser &b) { return a.lastUsed > b.lastUsed; });
        for (const ChromeStoredUser &user : users)
            out.append({server, user});
    }
    return out;
}

// Returns an empty string for a user without an access token. Otherwise the token is part of the
// query, so the result is itself a credential and should stay out of logs.
QString storedAccountAvatarUrl(const StoredAccount &account)
{
    if (account.user.accessToken.isEmpty())
        return {};
    QString base = account.server.address;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString tokenName = account.server.kind == ChromeServerKind::Emby ? QStringLiteral("api_key")
                                                                             : QStringLiteral("ApiKey");
    QString url = base + QStringLiteral("/Users/") + QString::fromLatin1(QUrl::toPercentEncoding(account.user.id))
                  + QStringLiteral("/Images/Primary?quality=90&maxHeight=180&") + tokenName + QLatin1Char('=')
                  + QString::fromLatin1(QUrl::toPercentEncoding(account.user.accessToken));
    if (!account.user.imageTag.isEmpty())
        url += QStringLiteral("&tag=") + QString::fromLatin1(QUrl::toPercentEncoding(account.user.imageTag));
    return url;
}

// ---- coroutines ------------------------------------------------------------------------------

namespace {

// Both parameters are taken by value because the coroutine outlives the caller's expressions.
// Servers are deleted one after another from the front; a deletion that throws ends the loop and
// leaves the later ones stored.
QCoro::Task<> acctDeleteServers(std::shared_ptr<ChromeAccountSession> session, QList<ChromeStoredServer> servers)
{
    while (!servers.isEmpty())
        co_await session->deleteServer(servers.takeFirst().id);
}

} // namespace

// ---- dialog state -----------------------------------------------------------------------------

AccountDialogState::AccountDialogState(QObject *parent) : TakesEngineParts(parent) {}

AccountDialogState::AccountDialogState(ChromeServices &services, QObject *parent)
    : TakesEngineParts(parent)
{
    keepPart(&services);
}

AccountDialogState::~AccountDialogState() = default;

int AccountDialogState::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent yields 0.
    return parent.isValid() ? 0 : static_cast<int>(m_accounts.size());
}

QVariant AccountDialogState::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_accounts.size())
        return {};
    const StoredAccount &a = m_accounts.at(index.row());
    switch (role) {
    case UserNameRole: return a.user.name;
    case ServerNameRole: return a.server.name;
    case AvatarUrlRole: return storedAccountAvatarUrl(a);
    case ActiveRole: return isActive(a);
    case ServerIdRole: return a.server.id;
    case UserIdRole: return a.user.id;
    default: return {};
    }
}

QHash<int, QByteArray> AccountDialogState::roleNames() const
{
    return {{UserNameRole, "userName"}, {ServerNameRole, "serverName"}, {AvatarUrlRole, "avatarUrl"},
            {ActiveRole, "active"}, {ServerIdRole, "serverId"}, {UserIdRole, "userId"}};
}

bool AccountDialogState::isActive(const StoredAccount &account) const
{
    if (!part<ChromeServices>())
        return false;
    const ChromeAccountSession &session = part<ChromeServices>()->session();
    // The empty check keeps a signed-out session from matching an entry whose ids are empty too.
    return !session.currentServerId().isEmpty() && account.server.id == session.currentServerId()
           && account.user.id == session.currentUserId();
}

int AccountDialogState::activeIndex() const
{
    for (qsizetype i = 0; i < m_accounts.size(); ++i) {
        if (isActive(m_accounts.at(i)))
            return static_cast<int>(i);
    }
    // With no active account the first row stands in, and -1 is returned only for an empty list.
    return m_accounts.isEmpty() ? -1 : 0;
}

void AccountDialogState::loadAccounts() { readAccounts(); }

QCoro::Task<> AccountDialogState::readAccounts()
{
    // Starting a new load outdates the ticket of an earlier one, so when two overlap only the
    // latest may replace the rows.
    const FlowTicket ticket = m_loadFlow.start(this);
    // This copy keeps the session alive across the wait even if the dialog is destroyed meanwhile.
    const std::shared_ptr<ChromeAccountSession> session = part<ChromeServices>()->sessionShared();
    QList<ChromeStoredServer> servers;
    try {
        servers = co_await session->loadStoredServers();
    } catch (const std::exception &error) {
        qCWarning(lcChrome) << "[Chrome] stored accounts could not be read:" << error.what();
        // A failed read leaves the previous rows and m_loaded as they were, and accountsChanged is
        // not emitted.
        co_return;
    }
    if (!ticket)
        co_return;
    beginResetModel();
    m_accounts = orderStoredAccounts(servers, [&session](const QString &id) { return session->usersFor(id); });
    m_loaded = true;
    endResetModel();
    emit accountsChanged();
}

void AccountDialogState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QString AccountDialogState::loginRoute(const QString &serverId, const QString &userName)
{
    // Encoding keeps a name from breaking the query: "a&b" becomes "a%26b" instead of starting
    // another parameter.
    return QStringLiteral("/login?serverId=") + QString::fromLatin1(QUrl::toPercentEncoding(serverId))
           + QStringLiteral("&username=") + QString::fromLatin1(QUrl::toPercentEncoding(userName));
}

QString AccountDialogState::addUserRoute() const
{
    const QString serverId = part<ChromeServices>() ? part<ChromeServices>()->session().currentServerId() : QString();
    if (serverId.isEmpty())
        return QStringLiteral("/server-select");
    return QStringLiteral("/server?serverId=") + QString::fromLatin1(QUrl::toPercentEncoding(serverId));
}

void AccountDialogState::switchAccount(int index)
{
    if (m_busy || index < 0 || index >= m_accounts.size())
        return;
    const StoredAccount &account = m_accounts.at(index);
    if (isActive(account)) {
        emit closeRequested();
        return;
    }
    switchTo(account);
}

// The account is a copy, not a reference into m_accounts, because a reload during the PIN prompt
// can replace that list.
QCoro::Task<> AccountDialogState::switchTo(StoredAccount account)
{
    const FlowTicket ticket = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<ChromeAccountSession> session = part<ChromeServices>()->sessionShared();
    // A prompt that throws leaves this value in place, so a failure counts as a cancel and never
    // as a verified PIN.
    ChromePinOutcome outcome = ChromePinOutcome::Cancelled;
    try {
        outcome = co_await session->confirmPin(account.server.id, account.user.id);
    } catch (const std::exception &error) {
        qCWarning(lcChrome) << "[Chrome] PIN prompt failed:" << error.what();
    }
    if (!ticket)
        co_return;
    switch (outcome) {
    case ChromePinOutcome::Cancelled:
        co_return;
    case ChromePinOutcome::Forgotten:
        emit closeAndGo(loginRoute(account.server.id, account.user.name));
        co_return;
    case ChromePinOutcome::Verified:
        break;
    }
    // The busy flag is not set while the prompt is open, so a sign-out or another switch may have
    // started since switchAccount checked it.
    if (m_busy)
        co_return;
    setBusy(true);
    // Stays false when the switch throws, so an exception and a plain refusal both lead to the
    // login route for this account.
    bool switched = false;
    try {
        switched = co_await session->switchSession(account.server.id, account.user.id);
    } catch (const std::exception &error) {
        qCWarning(lcChrome) << "[Chrome] account switch failed:" << error.what();
    }
    if (!ticket)
        co_return;
    setBusy(false);
    emit closeAndGo(switched ? QStringLiteral("/?bootstrap=1") : loginRoute(account.server.id, account.user.name));
}

void AccountDialogState::signOutCurrent()
{
    if (m_busy)
        return;
    // Set before the coroutine starts, so a second press during its first wait is turned away.
    setBusy(true);
    signOut(false);
}

void AccountDialogState::signOutAll()
{
    if (m_busy)
        return;
    setBusy(true);
    signOut(true);
}

QCoro::Task<> AccountDialogState::signOut(bool everyone)
{
    const FlowTicket ticket = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<ChromeAccountSession> session = part<ChromeServices>()->sessionShared();
    try {
        co_await session->destroyCurrentSession();
        // The server list is read only after the current session is destroyed. If that step
        // throws, no server is deleted, yet the flow still ends at server selection.
        if (everyone)
            co_await acctDeleteServers(session, co_await session->loadStoredServers());
    } catch (const std::exception &error) {
        qCWarning(lcChrome) << "[Chrome] sign-out failed:" << error.what();
    }
    if (!ticket)
        co_return;
    // The dialog is kept for the next session: it opens there with its
    // buttons working.
    setBusy(false);
    emit closeAndGo(QStringLiteral("/server-select"));
}

// ---- Quick Connect ------------------------------------------------------------------------------

namespace {

QString acctAuthorizedMessage(bool ok)
{
    const AppLocalizations &l10n = currentAppLocalizations();
    return ok ? l10n.quickConnectAuthorized() : l10n.quickConnectInvalidOrExpired();
}

} // namespace

void QuickConnectAuthorizer::authorize(const QString &code)
{
    QString digits;
    // Only ASCII digits survive, so "12 34-56" is sent as "123456". QChar::isDigit alone would
    // also accept digits of other scripts. Input without digits is dropped with no signal.
    for (const QChar c : code) {
        if (c.isDigit() && c.unicode() < 128)
            digits.append(c);
    }
    if (digits.isEmpty() || m_running)
        return;
    m_running = true;
    emit runningChanged();
    run(digits);
}

QuickConnectAuthorizer::QuickConnectAuthorizer(QObject *parent) : TakesEngineParts(parent) {}

QuickConnectAuthorizer::QuickConnectAuthorizer(ChromeServices &services, QObject *parent)
    : TakesEngineParts(parent)
{
    keepPart(&services);
}

QCoro::Task<> QuickConnectAuthorizer::run(QString digits)
{
    const FlowTicket ticket = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<ChromeAccountSession> session = part<ChromeServices>()->sessionShared();
    QString message;
    try {
        message = acctAuthorizedMessage(co_await session->authorizeQuickConnect(digits));
    } catch (const std::exception &error) {
        qCInfo(lcChrome) << "Quick Connect code not authorized:" << error.what();
        // std::current_exception is only meaningful inside the handler, so the text is built here,
        // before the ticket test.
        message = describeQuickConnectError(std::current_exception(), currentAppLocalizations());
    }
    if (!ticket)
        co_return;
    // Cleared before finished is emitted, so a slot reacting to the message can call authorize
    // again at once.
    m_running = false;
    emit runningChanged();
    emit finished(message);
}

} // namespace tarvo
