/*
 * Turns the shared users list, the search text and the signed-in user's id into the cards QML
 * shows, and carries out one change to a user at a time. rebuild() derives the cards afresh from
 * the hub's value, so row numbers passed in by QML count filtered cards, not users. An action goes
 * through ask(), which stores the target and the question, then confirm(), which trades the
 * question for m_busy and starts a detached coroutine. That coroutine clears m_busy and reports
 * the outcome.
 */
#include "ui/screens/admin/users/admin_users_screen_model.h"

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_users_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_request.h"
#include "ui/components/chrome/app_notices.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminUsersCategory, "tarvotv.ui.admin.users")
const QLoggingCategory &lcAdminUsers() { return lcAdminUsersCategory(); }

// Every role but imageUrl reads the record nested inside the card, hence the two getter builders.
// Their inner lambdas hold the member pointer by value, so they stay valid after this function
// returns.
QList<RecordListModel<AdminUserCard>::Role> cardRoles()
{
    using Card = AdminUserCard;
    const auto flag = [](QByteArray name, bool AdminUserRow::*member) {
        return RecordListModel<Card>::Role{std::move(name), [member](const Card &c) { return QVariant(c.user.*member); }};
    };
    const auto text = [](QByteArray name, QString AdminUserRow::*member) {
        return RecordListModel<Card>::Role{std::move(name), [member](const Card &c) { return QVariant(c.user.*member); }};
    };
    return {text("userId", &AdminUserRow::id),
            text("name", &AdminUserRow::name),
            text("initial", &AdminUserRow::initial),
            flag("hasPassword", &AdminUserRow::hasPassword),
            flag("isAdministrator", &AdminUserRow::isAdministrator),
            flag("isDisabled", &AdminUserRow::isDisabled),
            flag("remoteAccess", &AdminUserRow::remoteAccess),
            flag("isHidden", &AdminUserRow::isHidden),
            flag("isSelf", &AdminUserRow::isSelf),
            RecordListModel<Card>::field("imageUrl", &Card::imageUrl)};
}

} // namespace

AdminUsersScreenModel::AdminUsersScreenModel(QObject *parent)
    : AdminListScreenModel(hubList<&AdminDataHub::users>, false, parent)
    , m_cards(new RecordListModel<AdminUserCard>(cardRoles(), this))
{
}

AdminUsersScreenModel::~AdminUsersScreenModel()
{
    // A toggle or delete may still be suspended when the model goes. m_actions is closed before
    // any member is destroyed, and both coroutines test the ticket they took from it before they
    // use a member again.
    m_actions.close();
}

void AdminUsersScreenModel::rebuild()
{
    // The conditional makes a temporary optional, which the reference keeps alive to the end of
    // the function. No hub and a list without a value both end up as nullopt and clear the cards.
    const std::optional<QList<ServerUser>> &users = m_hub ? m_hub->users().value() : std::nullopt;
    const QString self = m_services.signedInUserId ? m_services.signedInUserId() : QString();
    // m_all stays unfiltered so that emptyText() can tell an empty server from a search without a
    // match.
    m_all = users ? adminUserRows(*users, currentAppLocalizations().unknown(), self) : QList<AdminUserRow>();
    QList<AdminUserCard> cards;
    for (const AdminUserRow &row : filterAdminUsers(m_all, m_query))
        cards.append({row, row.hasImage && m_services.users ? m_services.users->userImageUrl(row.id) : QString()});
    m_cards->setRows(cards);
    // Published after setRows(), because emptyText() reads the new card count.
    m_notifier.publish();
}

void AdminUsersScreenModel::setQuery(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Compared after trimming: with "ann" in force, typing "ann " rebuilds nothing.
    if (trimmed == m_query)
        return;
    m_query = trimmed;
    rebuild();
}

QString AdminUsersScreenModel::emptyText() const
{
    // No text while the list has no value yet, so a page still loading does not claim to be empty.
    if (!m_hub || !m_hub->users().value() || m_cards->count() > 0)
        return {};
    const AppLocalizations t = currentAppLocalizations();
    // With five users and a search that matches none, m_all holds five and the search text is
    // chosen; with no users at all it is the other one.
    return m_all.isEmpty() ? t.adminNoUsersFound() : t.adminNoUsersMatchSearch();
}

QString AdminUsersScreenModel::confirmTitle() const
{
    const AppLocalizations t = currentAppLocalizations();
    switch (m_confirmation) {
    case Confirmation::Disable: return t.adminDisableUser();
    case Confirmation::Enable: return t.adminEnableUser();
    case Confirmation::Delete: return t.adminDeleteUser();
    case Confirmation::None: break;
    }
    return {};
}

QString AdminUsersScreenModel::confirmMessage() const
{
    const AppLocalizations t = currentAppLocalizations();
    // The row's name is used only when hasName is set; otherwise the message is built with an
    // empty name.
    const QString name = m_target.hasName ? m_target.name : QString();
    switch (m_confirmation) {
    case Confirmation::Disable: return t.adminDisableUserConfirm(name);
    case Confirmation::Enable: return t.adminEnableUserConfirm(name);
    case Confirmation::Delete: return t.adminDeleteUserConfirm(name);
    case Confirmation::None: break;
    }
    return {};
}

QString AdminUsersScreenModel::confirmLabel() const
{
    const AppLocalizations t = currentAppLocalizations();
    switch (m_confirmation) {
    case Confirmation::Disable: return t.disable();
    case Confirmation::Enable: return t.enable();
    case Confirmation::Delete: return t.delete_();
    case Confirmation::None: break;
    }
    return {};
}

void AdminUsersScreenModel::ask(Confirmation kind, int row)
{
    // An open question is not replaced by a second one, and none opens while a change runs. The
    // row is checked against the filtered cards, which may have shrunk since QML sent it.
    if (m_busy || m_confirmation != Confirmation::None || row < 0 || row >= m_cards->count())
        return;
    const AdminUserRow &user = m_cards->at(row).user;
    // Users can't disable or delete themselves; Enable is let through.
    if (user.isSelf && kind != Confirmation::Enable)
        return;
    // Copied, not kept as a row number: a rebuild while the question is open may move or drop the
    // row, and the answer must still hit the user who was named.
    m_target = user;
    m_confirmation = kind;
    m_notifier.publish();
}

void AdminUsersScreenModel::requestToggle(int row)
{
    // Checked here as well as in ask(), because the card is read before ask() is called.
    if (row < 0 || row >= m_cards->count())
        return;
    ask(m_cards->at(row).user.isDisabled ? Confirmation::Enable : Confirmation::Disable, row);
}

void AdminUsersScreenModel::requestDelete(int row) { ask(Confirmation::Delete, row); }

void AdminUsersScreenModel::cancelConfirmation()
{
    // m_target is left as it is; the next ask() overwrites it before it is used again.
    m_confirmation = Confirmation::None;
    m_notifier.publish();
}

void AdminUsersScreenModel::confirm()
{
    // Kept in a local because m_confirmation is reset before the action is chosen below.
    const Confirmation kind = m_confirmation;
    if (kind == Confirmation::None || m_busy)
        return;
    m_confirmation = Confirmation::None;
    // Set before the coroutine starts, since a QCoro task runs at once up to its first suspension;
    // set afterwards, it could overwrite the reset of a request that had already finished. A
    // second confirm() finds no question and returns.
    m_busy = true;
    m_notifier.publish();
    if (kind == Confirmation::Delete)
        runDetached(runDelete(m_target), lcAdminUsers, "deleting a user");
    else
        runDetached(runToggle(m_target, kind == Confirmation::Disable), lcAdminUsers, "enabling or disabling a user");
}

QCoro::Task<void> AdminUsersScreenModel::runToggle(AdminUserRow user, bool disable)
{
    const FlowTicket ticket = m_actions.start(this);
    const auto [failure] =
        co_await adminRequest(m_services.users, &AdminUsersRepository::setDisabled, user.id, disable);
    // Tested before any member is touched, as the model may be gone after the wait. The user and
    // the flag are by-value parameters, so they live in the coroutine itself.
    if (!ticket)
        co_return;
    m_busy = false;
    m_notifier.publish();
    const AppLocalizations t = currentAppLocalizations();
    const QString name = user.hasName ? user.name : QString();
    if (failure)
        tellDone(t.adminUserPolicyUpdateFailed(describeError(failure, t)), true);
    else
        tellDone(disable ? t.adminUserDisabled(name) : t.adminUserEnabled(name), false);
}

QCoro::Task<void> AdminUsersScreenModel::runDelete(AdminUserRow user)
{
    const FlowTicket ticket = m_actions.start(this);
    const auto [failure] = co_await adminRequest(m_services.users, &AdminUsersRepository::deleteUser, user.id);
    if (!ticket)
        co_return;
    // Cleared on failure as well as on success, otherwise ask() would refuse every later action.
    m_busy = false;
    m_notifier.publish();
    const AppLocalizations t = currentAppLocalizations();
    if (failure)
        tellDone(t.adminUserDeleteFailed(describeError(failure, t)), true);
    else
        tellDone(t.adminUserDeleted(user.hasName ? user.name : QString()), false);
}

void AdminUsersScreenModel::tellDone(const QString &text, bool failure)
{
    // The log line leaves out the user's name; failures reach only the snack bar.
    if (!failure)
        qCInfo(lcAdminUsers) << "user change done";
    notify(text, failure);
}

} // namespace tarvo
