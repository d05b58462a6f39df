/*
 * Creates a user from the typed name and password. submit() checks the name, marks the model as
 * saving and launches create(), which waits for the server and then either reports the failure or
 * emits created(). The saving flag turns away a second submit until the first has ended.
 */
#include "ui/screens/admin/users/admin_user_add_screen_model.h"

#include "data/admin/admin_users_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_request.h"
#include "ui/components/chrome/app_notices.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>
#include <server_core/models/server_user.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminUserAddCategory, "tarvotv.ui.admin.users.add")
const QLoggingCategory &lcAdminUserAdd() { return lcAdminUserAddCategory(); }

} // namespace

AdminUserAddScreenModel::AdminUserAddScreenModel(QObject *parent) : AdminScreenModel(parent) {}

AdminUserAddScreenModel::~AdminUserAddScreenModel() { m_flow.close(); }

void AdminUserAddScreenModel::setUserName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_notifier.publish();
}

void AdminUserAddScreenModel::submit(const QString &password)
{
    if (m_saving)
        return;
    // Only the copy is trimmed, so the field keeps what was typed. A name of spaces alone counts
    // as missing.
    const QString name = m_name.trimmed();
    m_nameError = name.isEmpty() ? QStringLiteral("Username is required") : QString();
    if (!m_nameError.isEmpty()) {
        m_notifier.publish();
        return;
    }
    // Set before the launch because create() starts running at once and clears the flag when it
    // ends.
    m_saving = true;
    m_notifier.publish();
    runDetached(create(name, password), lcAdminUserAdd, "creating a user");
}

QCoro::Task<void> AdminUserAddScreenModel::create(QString name, QString password)
{
    const FlowTicket ticket = m_flow.start(this);
    const std::exception_ptr failure =
        (co_await adminRequest(m_services.users, &AdminUsersRepository::createUser, name, password)).failure;
    if (!ticket)
        co_return;
    // Cleared before the outcome is looked at, so a failed create can be tried again with the name
    // still in place.
    m_saving = false;
    m_notifier.publish();
    if (failure) {
        const AppLocalizations t = currentAppLocalizations();
        notify(t.adminUserCreateFailed(describeError(failure, t)), true);
        co_return;
    }
    emit created();
}

} // namespace tarvo
