/*
 * Shows the hub's devices narrowed by a search and a last user, and carries out removals and
 * renames after a question. A request method stores its target and opens the question; confirm()
 * closes it, marks the model busy and launches the matching coroutine; finish() ends the busy
 * state and tells the result. Requests are refused while a question is open or a change is
 * running, so the stored target cannot change under either. The destructor closes m_actions, and
 * each coroutine tests its ticket before using the model after a wait.
 */
#include "ui/screens/admin/users/admin_devices_screen_model.h"

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_devices_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_request.h"
#include "ui/components/chrome/app_notices.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminDevicesCategory, "tarvotv.ui.admin.devices")
const QLoggingCategory &lcAdminDevices() { return lcAdminDevicesCategory(); }

QList<RecordListModel<AdminDeviceRow>::Role> deviceRoles()
{
    using M = RecordListModel<AdminDeviceRow>;
    return {M::field("deviceId", &AdminDeviceRow::id),       M::field("name", &AdminDeviceRow::name),
            M::field("application", &AdminDeviceRow::application), M::field("lastUser", &AdminDeviceRow::lastUser),
            M::field("lastSeen", &AdminDeviceRow::lastSeen),  M::field("tone", &AdminDeviceRow::tone),
            M::field("icon", &AdminDeviceRow::icon),          M::field("isCurrent", &AdminDeviceRow::isCurrent)};
}

// Lives for the whole program, so all() can return a reference even when there is no list.
const QList<DeviceInfoDto> &noDevices()
{
    static const QList<DeviceInfoDto> none;
    return none;
}

} // namespace

AdminDevicesScreenModel::AdminDevicesScreenModel(QObject *parent)
    : AdminListScreenModel(hubList<&AdminDataHub::devices>, false, parent)
    , m_rows(new RecordListModel<AdminDeviceRow>(deviceRoles(), this))
{
}

AdminDevicesScreenModel::~AdminDevicesScreenModel()
{
    m_actions.close();
}

// The reference points into the hub's query or at the empty list. Call this afresh instead of
// keeping the result across a wait, since the hub's value may change.
const QList<DeviceInfoDto> &AdminDevicesScreenModel::all() const
{
    return m_hub && m_hub->devices().value() ? *m_hub->devices().value() : noDevices();
}

void AdminDevicesScreenModel::rebuild()
{
    const QString current = m_services.devices ? m_services.devices->currentDeviceId() : QString();
    const QDateTime now = m_services.clock ? m_services.clock->now() : QDateTime::currentDateTime();
    // Taken from the whole list, not the visible part, so choosing one user does not remove the
    // others from the choices.
    m_userNames = deviceUserNames(all());
    QList<AdminDeviceRow> rows;
    for (const DeviceInfoDto &device : visibleDevices(all(), m_query, m_user))
        rows.append(adminDeviceRow(device, current, now));
    m_rows->setRows(rows);
    m_notifier.publish();
}

void AdminDevicesScreenModel::setQuery(const QString &text)
{
    // Trimmed before comparing, so a space typed at either end causes no rebuild.
    const QString trimmed = text.trimmed();
    if (trimmed == m_query)
        return;
    m_query = trimmed;
    rebuild();
}

void AdminDevicesScreenModel::chooseUser(const QString &name)
{
    if (name.isEmpty() || m_user == name)
        m_user.reset();
    else
        m_user = name;
    rebuild();
}

QString AdminDevicesScreenModel::emptyText() const
{
    // Empty while there is no list yet or while rows show. After that, all() tells a server
    // without devices from filters that match none.
    if (!m_hub || !m_hub->devices().value() || m_rows->count() > 0)
        return {};
    const AppLocalizations t = currentAppLocalizations();
    return all().isEmpty() ? t.adminNoDevicesFound() : t.adminNoDevicesMatchCurrentFilters();
}

QString AdminDevicesScreenModel::confirmTitle() const
{
    const AppLocalizations t = currentAppLocalizations();
    switch (m_confirmation) {
    case Confirmation::Delete: return t.adminDeleteDevice();
    case Confirmation::DeleteAll: return t.adminDeleteAllDevices();
    case Confirmation::Rename: return t.adminEditDeviceName();
    case Confirmation::None: break;
    }
    return {};
}

QString AdminDevicesScreenModel::confirmMessage() const
{
    const AppLocalizations t = currentAppLocalizations();
    switch (m_confirmation) {
    case Confirmation::Delete: return t.adminRemoveDeviceConfirm(m_target.name);
    case Confirmation::DeleteAll: return t.adminDeleteAllDevicesConfirm(int(m_targets.size()));
    case Confirmation::Rename:
    case Confirmation::None: break;
    }
    return {};
}

void AdminDevicesScreenModel::requestDelete(int row)
{
    if (m_busy || m_confirmation != Confirmation::None || row < 0 || row >= m_rows->count() || m_rows->at(row).isCurrent)
        return;
    // The row is copied because a rebuild may reorder the list while the question is open; the
    // index could then mean another device.
    m_target = m_rows->at(row);
    m_confirmation = Confirmation::Delete;
    m_notifier.publish();
}

void AdminDevicesScreenModel::requestRename(int row)
{
    // Unlike removal, renaming is allowed for the current device.
    if (m_busy || m_confirmation != Confirmation::None || row < 0 || row >= m_rows->count())
        return;
    m_target = m_rows->at(row);
    m_confirmation = Confirmation::Rename;
    m_notifier.publish();
}

void AdminDevicesScreenModel::requestDeleteAll()
{
    if (m_busy || m_confirmation != Confirmation::None)
        return;
    // The ids are fixed when the question opens, so the number in the message is the number later
    // tried, even if the list reloads in between.
    m_targets = devicesToRemoveAll(all(), m_services.devices ? m_services.devices->currentDeviceId() : QString());
    if (m_targets.isEmpty())
        return;
    m_confirmation = Confirmation::DeleteAll;
    m_notifier.publish();
}

void AdminDevicesScreenModel::cancelConfirmation()
{
    m_confirmation = Confirmation::None;
    m_notifier.publish();
}

void AdminDevicesScreenModel::confirm(const QString &text)
{
    // Kept in a local because m_confirmation is cleared before the switch reads it.
    const Confirmation kind = m_confirmation;
    if (kind == Confirmation::None || m_busy)
        return;
    // The state is set before the launch because a QCoro task starts running as soon as it is
    // called. If it finished without waiting, finish() would clear m_busy first, and setting it
    // afterwards would leave the page busy for good.
    m_confirmation = Confirmation::None;
    m_busy = true;
    m_progress = 0;
    m_notifier.publish();
    switch (kind) {
    case Confirmation::Delete: runDetached(runDelete(m_target.id), lcAdminDevices, "removing a device"); break;
    case Confirmation::Rename: runDetached(runRename(m_target.id, text), lcAdminDevices, "renaming a device"); break;
    case Confirmation::DeleteAll: runDetached(runDeleteAll(m_targets), lcAdminDevices, "removing devices"); break;
    case Confirmation::None: break;
    }
}

// The id is a copy, since m_target may be replaced once the model is no longer busy. A null
// failure means success and picks the message.
QCoro::Task<void> AdminDevicesScreenModel::runDelete(QString id)
{
    const FlowTicket ticket = m_actions.start(this);
    const auto [failure] = co_await adminRequest(m_services.devices, &AdminDevicesRepository::deleteDevice, id);
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    finish(failure ? t.adminDeviceDeleteFailed(describeError(failure, t)) : t.adminDeviceDeleted(), bool(failure));
}

QCoro::Task<void> AdminDevicesScreenModel::runRename(QString id, QString name)
{
    const FlowTicket ticket = m_actions.start(this);
    const auto [failure] = co_await adminRequest(m_services.devices, &AdminDevicesRepository::renameDevice, id, name);
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    finish(failure ? t.adminDeviceUpdateFailed(describeError(failure, t)) : t.adminDeviceNameUpdated(), bool(failure));
}

QCoro::Task<void> AdminDevicesScreenModel::runDeleteAll(QStringList ids)
{
    const FlowTicket ticket = m_actions.start(this);
    const std::shared_ptr<AdminDevicesRepository> devices = m_services.devices;
    const qreal total = qreal(ids.size());
    const FlowTicket progressTicket = ticket;
    // Called back during the removal, so it tests the ticket before touching the model. After 3 of
    // 4 devices the progress is 0.75; total is a qreal, which keeps the division from rounding
    // down to 0. It is not zero, because requestDeleteAll() opens no question for an empty list.
    const std::function<void(int)> done = [this, progressTicket, total](int tried) {
        if (!progressTicket)
            return;
        m_progress = tried / total;
        m_notifier.publish();
    };
    int failures = 0;
    std::exception_ptr failure;
    try {
        if (!devices)
            throw StateError("No devices repository");
        // Single failures come back as a count, and an exception means the call as a whole failed.
        // A count of 2 gives the partial message with 2, shown as a failure.
        failures = co_await devices->deleteDevices(ids, done);
    } catch (...) {
        failure = std::current_exception(); // told in the snack bar below
    }
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    if (failure)
        finish(t.adminDeviceDeleteFailed(describeError(failure, t)), true);
    else
        finish(failures > 0 ? t.adminDevicesDeletedPartial(failures) : t.adminDevicesDeletedAll(), failures > 0);
}

// The busy state is cleared on success and failure alike, or no further request would be accepted.
void AdminDevicesScreenModel::finish(const QString &text, bool failure)
{
    m_busy = false;
    m_progress = 0;
    m_notifier.publish();
    notify(text, failure);
}

} // namespace tarvo
