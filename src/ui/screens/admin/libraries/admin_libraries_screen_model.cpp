#include "ui/screens/admin/libraries/admin_libraries_screen_model.h"

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_libraries_repository.h"
#include "data/admin/library_kinds.h"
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

Q_LOGGING_CATEGORY(lcAdminLibrariesCategory, "tarvotv.ui.admin.libraries")
const QLoggingCategory &lcAdminLibraries() { return lcAdminLibrariesCategory(); }

QList<RecordListModel<AdminLibraryCard>::Role> cardRoles()
{
    using M = RecordListModel<AdminLibraryCard>;
    return {M::field("itemId", &AdminLibraryCard::itemId), M::field("name", &AdminLibraryCard::name),
            M::field("icon", &AdminLibraryCard::icon), M::field("kindLabel", &AdminLibraryCard::kindLabel),
            M::field("locations", &AdminLibraryCard::locations)};
}

} // namespace

AdminLibrariesScreenModel::AdminLibrariesScreenModel(QObject *parent)
    : AdminListScreenModel(hubList<&AdminDataHub::libraries>, true, parent)
    , m_cards(new RecordListModel<AdminLibraryCard>(cardRoles(), this))
{
}

AdminLibrariesScreenModel::~AdminLibrariesScreenModel()
{
    m_lifetime.close();
}

QString AdminLibrariesScreenModel::iconForType(const std::optional<QString> &type) { return libraryKindIcon(type); }

QString AdminLibrariesScreenModel::labelForType(const std::optional<QString> &type, const AppLocalizations &localizations)
{
    return libraryKindLabel(type, localizations);
}

void AdminLibrariesScreenModel::rebuild()
{
    const std::optional<QList<VirtualFolderInfo>> &libraries = m_hub ? m_hub->libraries().value() : std::nullopt;
    const AppLocalizations t = currentAppLocalizations();
    QList<AdminLibraryCard> cards;
    for (const VirtualFolderInfo &library : libraries.value_or(QList<VirtualFolderInfo>()))
        cards.append({library.itemId, library.name, iconForType(library.collectionType),
                      labelForType(library.collectionType, t), library.locations.join(QStringLiteral(", "))});
    m_cards->setRows(cards);
    m_notifier.publish();
}

bool AdminLibrariesScreenModel::empty() const
{
    return m_hub && m_hub->libraries().value() && m_cards->count() == 0;
}

void AdminLibrariesScreenModel::refreshAll() { runDetached(runRefresh(std::nullopt), lcAdminLibraries, "scanning every library"); }

void AdminLibrariesScreenModel::refreshLibrary(int row)
{
    if (row < 0 || row >= m_cards->count())
        return;
    runDetached(runRefresh(m_cards->at(row).itemId), lcAdminLibraries, "scanning a library");
}

void AdminLibrariesScreenModel::open(Dialog kind, int row)
{
    if (m_dialog != Dialog::None || row < 0 || row >= m_cards->count())
        return;
    m_target = m_cards->at(row);
    m_dialog = kind;
    m_notifier.publish();
}

void AdminLibrariesScreenModel::requestRename(int row) { open(Dialog::Rename, row); }

void AdminLibrariesScreenModel::requestDelete(int row) { open(Dialog::Delete, row); }

void AdminLibrariesScreenModel::closeDialog()
{
    m_dialog = Dialog::None;
    m_notifier.publish();
}

void AdminLibrariesScreenModel::rename(const QString &newName)
{
    if (m_dialog != Dialog::Rename)
        return;
    const QString name = m_target.name;
    const QString trimmed = newName.trimmed();
    closeDialog();
    if (trimmed.isEmpty() || trimmed == name)
        return;
    runDetached(runRename(name, trimmed), lcAdminLibraries, "renaming a library");
}

void AdminLibrariesScreenModel::confirmDelete()
{
    if (m_dialog != Dialog::Delete)
        return;
    const QString name = m_target.name;
    closeDialog();
    runDetached(runDelete(name), lcAdminLibraries, "deleting a library");
}

QCoro::Task<void> AdminLibrariesScreenModel::runRefresh(std::optional<QString> itemId)
{
    // Several scans may run at once: each only needs the page alive.
    const FlowTicket alive = m_lifetime.join(this);
    AdminReply<void> reply;
    if (itemId)
        reply = co_await adminRequest(m_services.libraries, &AdminLibrariesRepository::refreshLibrary, *itemId);
    else
        reply = co_await adminRequest(m_services.libraries, &AdminLibrariesRepository::refreshAll);
    if (!alive)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    if (reply.failure)
        tellDone(t.adminScanFailed(describeError(reply.failure, t)), true);
    else
        tellDone(t.adminLibraryScanStarted(), false);
}

QCoro::Task<void> AdminLibrariesScreenModel::runRename(QString name, QString newName)
{
    const FlowTicket alive = m_lifetime.join(this);
    const AdminReply<void> reply =
        co_await adminRequest(m_services.libraries, &AdminLibrariesRepository::rename, name, newName);
    if (!alive)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    if (reply.failure)
        tellDone(t.adminRenameFailed(describeError(reply.failure, t)), true);
    else
        tellDone(t.adminLibraryRenamed(newName), false);
}

QCoro::Task<void> AdminLibrariesScreenModel::runDelete(QString name)
{
    const FlowTicket alive = m_lifetime.join(this);
    const AdminReply<void> reply = co_await adminRequest(m_services.libraries, &AdminLibrariesRepository::remove, name);
    if (!alive)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    if (reply.failure)
        tellDone(t.adminLibraryDeleteFailed(describeError(reply.failure, t)), true);
    else
        tellDone(t.adminLibraryDeleted(name), false);
}

void AdminLibrariesScreenModel::tellDone(const QString &text, bool failure)
{
    if (!failure)
        qCInfo(lcAdminLibraries) << "library change done";
    notify(text, failure);
}

} // namespace tarvo
