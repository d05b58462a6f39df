/*
 * Reads the options an emulator core reports, joins them with the stored values and writes changes
 * back as one complete set. m_values holds the options the core reports and m_extras the stored
 * keys it does not; both are sent on a save, so unknown keys survive. m_loading and m_saving keep
 * choices and resets from overlapping with a load or with each other. The core id must be in place
 * before load(), which runs once. State changes are followed by m_notify.publish(), and the rows
 * are rebuilt separately by publishRows().
 */
#include "ui/screens/settings/emulator_core_settings_screen_model.h"

#include "data/games/game_cores.h"
#include "l10n/app_localizations.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QSet>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcCoreSettings, "tarvotv.settings.coresettings")
} // namespace

CoreSettingsMerge mergeCoreSettings(const QString &coreId, const QList<games::GameCoreOption> &options,
                                    const games::CoreOptions &stored)
{
    // A merged value wins over the option's current one. If no defaults are returned, options A
    // (current "x") and B (current "y") with stored {B: "z", C: "q"} give values {A: "x", B: "z"}
    // and extras {C: "q"}.
    const games::CoreOptions merged = games::withCoreOptionDefaults(coreId, stored).value_or(stored);
    CoreSettingsMerge result;
    QSet<QString> ids;
    for (const games::GameCoreOption &option : options) {
        ids.insert(option.id);
        result.values.insert(option.id, merged.value(option.id, option.current));
    }
    // Walks the stored map, not the merged one, so a default for an option the core does not
    // report never becomes an extra.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (!ids.contains(it.key()))
            result.extras.insert(it.key(), it.value());
    }
    return result;
}

games::CoreOptions coreSettingsToStore(const games::CoreOptions &extras, const games::CoreOptions &values)
{
    games::CoreOptions out = extras;
    // Values are inserted last and replace an extra with the same key. Sets made by
    // mergeCoreSettings() share no keys, so there the order makes no difference.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

EmulatorCoreSettingsScreenModel::EmulatorCoreSettingsScreenModel(QObject *parent)
    : SettingsScreenModel(parent)
{
    using M = RecordListModel<CoreOptionRow>;
    m_rows = new M({M::field("optionId", &CoreOptionRow::id), M::field("label", &CoreOptionRow::label),
                    M::field("value", &CoreOptionRow::value), M::field("choices", &CoreOptionRow::choices)},
                   this);
    m_notify.start();
}

EmulatorCoreSettingsScreenModel::EmulatorCoreSettingsScreenModel(SettingsServices &services, QString coreId,
                                                                 QString coreName, QObject *parent)
    : EmulatorCoreSettingsScreenModel(parent)
{
    attachServices(services);
    // Assigned directly, not through the setters, so that one publish covers both.
    m_coreId = std::move(coreId);
    m_coreName = std::move(coreName);
    m_notify.publish();
}

EmulatorCoreSettingsScreenModel::~EmulatorCoreSettingsScreenModel() { m_lifetime.close(); }

// QML has assigned the initial properties by now, so the load sees the core id given there.
void EmulatorCoreSettingsScreenModel::componentComplete() { load(); }

// Records the id without starting a load, so it has to be set before load() for its options to be
// read.
void EmulatorCoreSettingsScreenModel::setCoreId(const QString &id)
{
    m_coreId = id;
    m_notify.publish();
}

void EmulatorCoreSettingsScreenModel::setCoreName(const QString &name)
{
    m_coreName = name;
    m_notify.publish();
}

games::CoreOptions EmulatorCoreSettingsScreenModel::valuesToStore() const
{
    return coreSettingsToStore(m_extras, m_values);
}

void EmulatorCoreSettingsScreenModel::publishRows()
{
    QList<CoreOptionRow> rows;
    rows.reserve(m_options.size());
    // Rows follow the order of m_options and are replaced as a whole; an option without an entry
    // in m_values shows the core's current value.
    for (const games::GameCoreOption &option : std::as_const(m_options))
        rows.append({option.id, option.label, m_values.value(option.id, option.current), option.choices});
    m_rows->setRows(std::move(rows));
}

void EmulatorCoreSettingsScreenModel::load()
{
    // The flag makes the load run once, so a call after componentComplete() has no effect.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    runDetached(runLoad(), lcCoreSettings, "reading a core's settings");
}

QCoro::Task<void> EmulatorCoreSettingsScreenModel::runLoad()
{
    const FlowTicket alive = m_lifetime.join(this);
    const AppLocalizations &l10n = currentAppLocalizations();
    m_loading = true;
    m_message.clear();
    m_notify.publish();
    const std::shared_ptr<SettingsCoreOptions> cores = m_services ? m_services->coreOptions : nullptr;
    // Locals, not temporaries inside the awaited call nor a co_await in a
    // conditional: g++ 12 frees those twice.
    games::CheckedCoreFile core;
    if (cores) {
        const QString checkedId = m_coreId;
        core = co_await cores->checkedCoreFile(checkedId);
        if (!alive)
            co_return;
    }
    // Without a core service, core keeps its default state. That state must not be verified,
    // because cores is dereferenced further down.
    if (core.state != games::CoreFileState::verified) {
        m_loading = false;
        m_message = core.state == games::CoreFileState::changed ? l10n.emulatorCoreChanged()
                                                                : l10n.emulatorCoreNotDownloaded();
        m_notify.publish();
        co_return;
    }
    const std::optional<QString> corePath = core.path;
    // Copied so that reading and merging use the same id even if setCoreId() is called during an
    // await.
    const QString coreId = m_coreId;
    try {
        QList<games::GameCoreOption> options = co_await cores->probe(*corePath);
        if (!alive)
            co_return;
        games::CoreOptions stored;
        // When nothing is kept on the server, stored stays empty and the merge yields defaults or
        // the core's current values.
        if (cores->storesOnServer()) {
            stored = co_await cores->readStored(coreId);
            if (!alive)
                co_return;
        }
        const CoreSettingsMerge merged = mergeCoreSettings(coreId, options, stored);
        // No suspension lies between these assignments and the publish, so the view cannot see
        // options from one load with values from another.
        m_options = std::move(options);
        m_values = merged.values;
        m_extras = merged.extras;
        m_loading = false;
        // A probe that succeeds but reports no options is no exception, yet it still gets a
        // message in place of an empty page.
        m_message = m_options.isEmpty() ? l10n.emulatorCoreSettingsUnreadable() : QString();
        publishRows();
        m_notify.publish();
    } catch (const std::exception &) {
        qCWarning(lcCoreSettings) << "a core's settings could not be read:" << failureReason();
        if (!alive)
            co_return;
        m_loading = false;
        m_message = l10n.emulatorCoreSettingsReadFailed();
        m_notify.publish();
    }
}

// A non-null result means m_saving is now raised, and the caller must lower it on success and on
// failure, or later choices stay blocked. Null leaves the flag untouched.
std::shared_ptr<SettingsCoreOptions> EmulatorCoreSettingsScreenModel::startSaving()
{
    const std::shared_ptr<SettingsCoreOptions> cores = m_services ? m_services->coreOptions : nullptr;
    if (!cores || !cores->storesOnServer())
        return nullptr;
    m_saving = true;
    m_notify.publish();
    return cores;
}

void EmulatorCoreSettingsScreenModel::choose(int row, const QString &value)
{
    if (m_saving || m_loading || row < 0 || row >= m_rows->rowCount())
        return;
    const CoreOptionRow option = m_rows->at(row);
    if (value == option.value)
        return;
    // Updated before the save starts, because runSave() builds its set from m_values. Without a
    // server store the choice still shows on the row but is not written.
    m_values.insert(option.id, value);
    publishRows();
    runDetached(runSave(), lcCoreSettings, "saving a core's settings");
}

QCoro::Task<void> EmulatorCoreSettingsScreenModel::runSave()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SettingsCoreOptions> cores = startSaving();
    if (!cores)
        co_return;
    bool failed = false;
    try {
        // The complete set is sent, not just the changed option. After a failure the new value
        // stays in m_values, so the next save includes it again.
        co_await cores->store(m_coreId, valuesToStore());
    } catch (const std::exception &) {
        qCWarning(lcCoreSettings) << "a core's settings could not be saved:" << failureReason();
        failed = true;
    }
    if (!alive)
        co_return;
    m_saving = false;
    m_notify.publish();
    if (failed)
        emit notice(currentAppLocalizations().emulatorCoreSettingsSaveFailed());
}

void EmulatorCoreSettingsScreenModel::resetToDefaults()
{
    if (m_saving || m_loading)
        return;
    runDetached(runReset(), lcCoreSettings, "resetting a core's settings");
}

QCoro::Task<void> EmulatorCoreSettingsScreenModel::runReset()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SettingsCoreOptions> cores = startSaving();
    if (!cores)
        co_return;
    try {
        co_await cores->reset(m_coreId);
    } catch (const std::exception &) {
        qCWarning(lcCoreSettings) << "a core's settings could not be reset:" << failureReason();
        // The members are still unchanged here, so after a failed reset the rows keep their
        // earlier values.
        if (!alive)
            co_return;
        m_saving = false;
        m_notify.publish();
        emit notice(currentAppLocalizations().emulatorCoreSettingsResetFailed());
        co_return;
    }
    if (!alive)
        co_return;
    // Merging with an empty stored set gives the defaults without probing the core again.
    m_values = mergeCoreSettings(m_coreId, m_options, {}).values;
    // Extras left in place would be written back by the next save.
    m_extras.clear();
    m_saving = false;
    publishRows();
    m_notify.publish();
    emit notice(currentAppLocalizations().emulatorCoreSettingsResetDone());
}

} // namespace tarvo
