#include "ui/screens/admin/keys/admin_api_keys_screen_model.h"

#include "data/admin/admin_maintenance_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_clipboard.h"
#include "ui/components/admin/admin_request.h"
#include "ui/components/chrome/app_notices.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminKeysCategory, "tarvotv.ui.admin.keys")
const QLoggingCategory &lcAdminKeys() { return lcAdminKeysCategory(); }

QList<RecordListModel<AdminApiKeyRow>::Role> keyRoles()
{
    using M = RecordListModel<AdminApiKeyRow>;
    return {M::field("appName", &AdminApiKeyRow::appName), M::field("subtitle", &AdminApiKeyRow::subtitle)};
}

QString appNameOf(const ApiKeyRecord &key, const AppLocalizations &t)
{
    return key.appName.isEmpty() ? t.adminUnknownApp() : key.appName;
}

// One change to the server's keys, then the keys read again: the new list,
// or what either step threw (a StateError without a repository).
QCoro::Task<AdminReply<QList<ApiKeyRecord>>>
changeKeys(std::shared_ptr<AdminMaintenanceRepository> repository,
           QCoro::Task<void> (AdminMaintenanceRepository::*change)(QString), QString argument)
{
    AdminReply<QList<ApiKeyRecord>> reply;
    try {
        if (!repository)
            throwMissingRepository<StateError>();
        co_await std::invoke(change, *repository, argument);
        reply.value = co_await repository->apiKeys();
    } catch (...) {
        reply.failure = std::current_exception(); // the page tells it
    }
    co_return reply;
}

} // namespace

AdminApiKeysScreenModel::AdminApiKeysScreenModel(QObject *parent)
    : AdminListScreenModel(lcAdminKeys, "loading the API keys", parent)
    , m_rows(new RecordListModel<AdminApiKeyRow>(keyRoles(), this))
{
}

AdminApiKeysScreenModel::~AdminApiKeysScreenModel()
{
    m_loads.close();
    m_actions.close();
}

void AdminApiKeysScreenModel::setKeys(const QList<ApiKeyRecord> &keys)
{
    m_keys = keys;
    const AppLocalizations t = currentAppLocalizations();
    QList<AdminApiKeyRow> rows;
    for (const ApiKeyRecord &key : keys)
        rows.append({appNameOf(key, t),
                     t.adminApiKeyTokenCreated(maskApiToken(key.token),
                                               key.createdAt ? adminShortDateTime(*key.createdAt) : t.unknown())});
    m_rows->setRows(rows);
}

QCoro::Task<void> AdminApiKeysScreenModel::fetch(FlowTicket ticket)
{
    const QList<ApiKeyRecord> keys = co_await maintenance()->apiKeys();
    if (ticket)
        setKeys(keys);
}

QString AdminApiKeysScreenModel::revokeMessage() const
{
    if (!m_revoke || *m_revoke >= m_keys.size())
        return {};
    const AppLocalizations t = currentAppLocalizations();
    return t.adminRevokeKeyConfirm(appNameOf(m_keys.at(*m_revoke), t));
}

QString AdminApiKeysScreenModel::createdText() const
{
    if (!m_created)
        return {};
    return m_created->isEmpty() ? currentAppLocalizations().adminApiKeyCreatedNoToken() : *m_created;
}

void AdminApiKeysScreenModel::create(const QString &applicationName)
{
    const QString name = applicationName.trimmed();
    if (name.isEmpty() || m_creating)
        return;
    runDetached(runCreate(name), lcAdminKeys, "creating an API key");
}

QCoro::Task<void> AdminApiKeysScreenModel::runCreate(QString name)
{
    const FlowTicket ticket = m_actions.join(this);
    const QSet<QString> before = apiTokens(m_keys);
    m_creating = true;
    m_notifier.publish();
    const AdminReply<QList<ApiKeyRecord>> reply =
        co_await changeKeys(m_services.maintenance, &AdminMaintenanceRepository::createApiKey, name);
    if (!ticket)
        co_return;
    m_creating = false;
    if (reply.failure) {
        m_notifier.publish();
        const AppLocalizations t = currentAppLocalizations();
        notify(t.adminApiKeyCreateFailed(describeError(reply.failure, t)), true);
        co_return;
    }
    setKeys(reply.value);
    m_created = newApiToken(before, reply.value).value_or(QString());
    m_notifier.publish();
}

void AdminApiKeysScreenModel::copyCreated()
{
    if (!m_created || m_created->isEmpty())
        return;
    if (m_services.clipboard)
        m_services.clipboard->setText(*m_created);
    notify(currentAppLocalizations().adminKeyCopied(), false);
}

void AdminApiKeysScreenModel::closeCreated()
{
    m_created.reset();
    m_notifier.publish();
}

void AdminApiKeysScreenModel::requestRevoke(int row)
{
    if (row < 0 || row >= m_keys.size())
        return;
    if (m_keys.at(row).token.isEmpty()) {
        notify(currentAppLocalizations().adminKeyTokenMissing(), true);
        return;
    }
    m_revoke = row;
    m_notifier.publish();
    emit revokeRequested();
}

void AdminApiKeysScreenModel::cancelRevoke()
{
    m_revoke.reset();
    m_notifier.publish();
}

void AdminApiKeysScreenModel::confirmRevoke()
{
    const std::optional<int> row = m_revoke;
    m_revoke.reset();
    m_notifier.publish();
    if (!row || *row >= m_keys.size() || m_keys.at(*row).token.isEmpty())
        return;
    runDetached(runRevoke(m_keys.at(*row).token), lcAdminKeys, "revoking an API key");
}

QCoro::Task<void> AdminApiKeysScreenModel::runRevoke(QString token)
{
    const FlowTicket ticket = m_actions.join(this);
    const AdminReply<QList<ApiKeyRecord>> reply =
        co_await changeKeys(m_services.maintenance, &AdminMaintenanceRepository::revokeApiKey, token);
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    if (reply.failure) {
        notify(t.adminApiKeyRevokeFailed(describeError(reply.failure, t)), true);
        co_return;
    }
    setKeys(reply.value);
    m_notifier.publish();
    notify(t.adminApiKeyRevoked(), false);
}

} // namespace tarvo
