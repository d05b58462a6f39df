/*
 * Keeps the rows of the emulator cores page and carries out a press on a core's switch. The state
 * sits in a few containers keyed by core id (installed, being removed, download progress, cancel
 * flags), and publishRows() rebuilds the whole list from them, so a change shows only once it is
 * called. toggle() starts runInstall() or runRemove(); both wait on the core service and check
 * their ticket before they touch the page again.
 */
#include "ui/screens/settings/emulator_cores_screen_model.h"

#include "data/games/core_download_service.h"
#include "data/games/game_cores.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcEmulatorCores, "tarvotv.settings.emulatorcores")
} // namespace

EmulatorCoresScreenModel::EmulatorCoresScreenModel(QObject *parent)
    : SettingsScreenModel(parent)
{
    using M = RecordListModel<EmulatorCoreRow>;
    m_rows = new M({M::field("coreId", &EmulatorCoreRow::id), M::field("name", &EmulatorCoreRow::name),
                    M::field("detail", &EmulatorCoreRow::subtitle), M::field("available", &EmulatorCoreRow::available),
                    M::field("switchedOn", &EmulatorCoreRow::switchedOn),
                    M::field("downloading", &EmulatorCoreRow::downloading),
                    M::field("progress", &EmulatorCoreRow::progress), M::field("installed", &EmulatorCoreRow::installed)},
                   this);
}

EmulatorCoresScreenModel::EmulatorCoresScreenModel(SettingsServices &services, QObject *parent)
    : EmulatorCoresScreenModel(parent)
{
    attachServices(services);
}

EmulatorCoresScreenModel::~EmulatorCoresScreenModel()
{
    // The flag is shared with the download, so setting it reaches the running download even though
    // the map goes away with the page. Closing m_lifetime then makes a coroutine that resumes
    // later leave before it uses a member.
    for (const std::shared_ptr<bool> &cancel : std::as_const(m_cancels))
        *cancel = true;
    m_lifetime.close();
}

void EmulatorCoresScreenModel::attached(SettingsServices &services)
{
    // The service is asked once here; from then on runInstall() and runRemove() keep m_installed
    // in step. Without a service the rows are still published, each as unavailable.
    if (services.emulatorCores) {
        const QStringList installed = services.emulatorCores->installed();
        m_installed = QSet<QString>(installed.begin(), installed.end());
    }
    publishRows();
}

void EmulatorCoresScreenModel::publishRows()
{
    const std::shared_ptr<SettingsEmulatorCores> cores = m_services ? m_services->emulatorCores : nullptr;
    const AppLocalizations &l10n = currentAppLocalizations();
    QList<EmulatorCoreRow> rows;
    for (const games::GameCore &core : games::downloadableCores()) {
        EmulatorCoreRow row;
        row.id = core.id;
        row.name = core.name;
        row.available = cores && cores->hasBuild(core.id);
        // An entry in m_progress is what marks a download, whatever its value: 0 is a download
        // without a report yet, while a core with no entry also reads 0 but is not downloading.
        row.downloading = m_progress.contains(core.id);
        row.progress = m_progress.value(core.id);
        row.installed = m_installed.contains(core.id);
        row.switchedOn = row.installed || row.downloading;
        // The order of the tests matters: a missing build hides the other states, and the size
        // label is left for cores that are available and idle.
        row.subtitle = !row.available     ? l10n.emulatorCoreUnavailable()
                       : row.downloading ? l10n.emulatorCoreDownloading()
                                         : games::approxSizeLabel(core);
        rows.append(row);
    }
    m_rows->setRows(std::move(rows));
}

void EmulatorCoresScreenModel::setProgress(const QString &id, double fraction)
{
    // A report that comes after runInstall() has removed the entry is dropped; inserting it would
    // show the finished core as downloading again.
    if (!m_progress.contains(id))
        return;
    // A fraction outside the range is pulled to its edge, so 1.2 is shown as 1.0.
    m_progress.insert(id, std::clamp(fraction, 0.0, 1.0));
    publishRows();
}

void EmulatorCoresScreenModel::toggle(int row)
{
    if (row < 0 || row >= m_rows->rowCount())
        return;
    // This is a copy because starting an install replaces the model's rows while this call still
    // runs.
    const EmulatorCoreRow core = m_rows->at(row);
    // A core being removed still has an installed row until the removal ends, so only m_removing
    // keeps a second press from starting a second removal.
    if (!core.available || core.downloading || m_removing.contains(core.id))
        return;
    if (core.installed)
        runDetached(runRemove(core.id), lcEmulatorCores, "removing an emulator core");
    else
        runDetached(runInstall(core.id), lcEmulatorCores, "installing an emulator core");
}

QCoro::Task<void> EmulatorCoresScreenModel::runInstall(QString id)
{
    // Joining lets several installs and removals run side by side under one generation, which the
    // destructor ends for all of them.
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SettingsEmulatorCores> cores = m_services ? m_services->emulatorCores : nullptr;
    if (!cores)
        co_return;
    const auto cancel = std::make_shared<bool>(false);
    m_cancels.insert(id, cancel);
    // The entry must exist before the download starts: setProgress() ignores ids without one, and
    // toggle() refuses a second press because of it.
    m_progress.insert(id, 0);
    publishRows();
    const FlowTicket reports = alive;
    // The callback holds its own ticket because a report may arrive after the page is gone; the
    // page pointer is used only while the ticket holds.
    const auto progress = [this, reports, id](double fraction) {
        if (reports)
            setProgress(id, fraction);
    };
    bool installed = false;
    bool cancelled = false;
    std::exception_ptr failure;
    try {
        co_await cores->download(id, progress, cancel);
        installed = true;
    } catch (const games::CoreInstallError &error) {
        // A cancelled download may also end with a different error, so the flag counts as well as
        // the reason.
        cancelled = error.reason() == games::CoreInstallError::Reason::cancelled || *cancel;
        failure = std::current_exception();
        qCInfo(lcEmulatorCores) << "an emulator core was not installed:" << error.what();
    } catch (const std::exception &error) {
        cancelled = *cancel;
        failure = std::current_exception();
        qCInfo(lcEmulatorCores) << "an emulator core was not installed:" << error.what();
    }
    if (!alive)
        co_return;
    // Both entries go whatever the outcome, so after a failure the switch falls back to off and
    // the core can be tried again.
    m_progress.remove(id);
    m_cancels.remove(id);
    if (installed)
        m_installed.insert(id);
    publishRows();
    if (!installed && !cancelled) // a refused archive says so, a lost connection asks to check it
        emit message(describeError(failure, currentAppLocalizations()));
}

QCoro::Task<void> EmulatorCoresScreenModel::runRemove(QString id)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SettingsEmulatorCores> cores = m_services ? m_services->emulatorCores : nullptr;
    if (!cores)
        co_return;
    m_removing.insert(id);
    std::exception_ptr failure;
    try {
        co_await cores->remove(id);
    } catch (const std::exception &error) {
        qCWarning(lcEmulatorCores) << "an emulator core was not removed:" << error.what();
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    m_removing.remove(id);
    // After a failure the id stays in m_installed and the rows need no update, since they never
    // stopped showing the core as installed.
    if (failure) {
        const AppLocalizations &l10n = currentAppLocalizations();
        emit message(l10n.errorGeneric(describeError(failure, l10n)));
        co_return;
    }
    m_installed.remove(id);
    publishRows();
}

} // namespace tarvo
