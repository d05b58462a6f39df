/*
 * Drives the companion plugin's settings section from state that lives in the shared services; the
 * model itself keeps the profile rows and a busy flag. The service-backed getters read afresh on
 * each call, and rebuild() redoes the rows and publishes, so a change at the service or in the
 * sync preference reaches the page by one path. Load, sync and reset share one shape:
 * startAction() takes the busy flag and names the profile, the service call is awaited, the
 * lifetime ticket is tested, then the flag is dropped and a message sent.
 */
#include "ui/screens/settings/plugin_settings_section_model.h"

#include "data/services/plugin_sync_service.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcPluginSection, "tarvotv.settings.pluginsection")

using D = PreferenceDeclarations;

// The order here is the order of the chips. The strings are also what profileLabel() matches and
// what the selection is compared with, so a new profile needs a branch there or its raw key is
// shown.
const QStringList &profileNames()
{
    static const QStringList names{QStringLiteral("global"), QStringLiteral("desktop"), QStringLiteral("mobile"),
                                   QStringLiteral("tv")};
    return names;
}

QList<RecordListModel<ProfileChipRow>::Role> profileChipRoles()
{
    using M = RecordListModel<ProfileChipRow>;
    return {M::field("profile", &ProfileChipRow::profile), M::field("label", &ProfileChipRow::label),
            M::field("selected", &ProfileChipRow::selected), M::field("currentDevice", &ProfileChipRow::currentDevice)};
}

// The answer comes back through the service's change notification.
QCoro::Task<void> askPluginAgain(std::shared_ptr<SettingsSession> session)
{
    co_await session->refreshPlugin();
}

} // namespace

PluginSettingsSectionModel::PluginSettingsSectionModel(QObject *parent)
    : SettingsScreenModel(parent), m_profiles(new RecordListModel<ProfileChipRow>(profileChipRoles(), this))
{
    m_notifier.start();
}

PluginSettingsSectionModel::PluginSettingsSectionModel(SettingsServices &services, QObject *parent)
    : PluginSettingsSectionModel(parent)
{
    attachServices(services);
}

PluginSettingsSectionModel::~PluginSettingsSectionModel() { m_lifetime.close(); }

void PluginSettingsSectionModel::attached(SettingsServices &services)
{
    if (services.plugin)
        connect(services.plugin.get(), &PluginSyncService::changed, this, &PluginSettingsSectionModel::rebuild);
    if (services.preferences)
        services.preferences->watch(this, [this] { rebuild(); }, D::pluginSyncEnabled);
    rebuild();
}

void PluginSettingsSectionModel::rebuild()
{
    QList<ProfileChipRow> rows;
    // Without a plugin service the device's own profile counts as selected. If that is "tv", the
    // first three rows carry neither flag and the fourth carries both; with a service whose
    // selection is "global", the first row is selected and the fourth is only marked as the
    // device's.
    const QString selected = m_services && m_services->plugin ? m_services->plugin->selectedCustomizationProfile()
                                                              : PluginSyncService::deviceProfileName();
    const QString device = PluginSyncService::deviceProfileName();
    for (const QString &profile : profileNames())
        rows.append({profile, profileLabel(profile), profile == selected, profile == device});
    m_profiles->setRows(rows);
    m_notifier.publish();
}

bool PluginSettingsSectionModel::pluginAvailable() const
{
    return m_services && m_services->plugin && m_services->plugin->pluginAvailable();
}

// The version is looked up apart from availability, so it can be appended to either description. A
// missing or blank one leaves the description alone; trimming serves only this test, and the
// version is shown as it came.
QString PluginSettingsSectionModel::statusDescription() const
{
    const AppLocalizations &l10n = currentAppLocalizations();
    const QString description = pluginAvailable() ? l10n.pluginDetectedDescription() : l10n.pluginNotDetectedDescription();
    const std::optional<QString> version = m_services && m_services->plugin ? m_services->plugin->pluginVersion() : std::nullopt;
    if (!version || version->trimmed().isEmpty())
        return description;
    return l10n.pluginStatusVersion(description, *version);
}

QStringList PluginSettingsSectionModel::services() const
{
    QStringList out;
    if (!pluginAvailable())
        return out;
    const PluginSyncService &plugin = *m_services->plugin;
    if (plugin.mdblistAvailable())
        out << QStringLiteral("MDBList");
    if (plugin.tmdbAvailable())
        out << QStringLiteral("TMDB");
    if (plugin.pluginSeerrEnabled())
        out << QStringLiteral("Seerr");
    return out;
}

bool PluginSettingsSectionModel::syncEnabled() const
{
    return m_services && m_services->preferences && m_services->preferences->get(D::pluginSyncEnabled);
}

QString PluginSettingsSectionModel::profileLabel(const QString &profile)
{
    const AppLocalizations &l10n = currentAppLocalizations();
    if (profile == QLatin1String("global"))
        return l10n.global();
    if (profile == QLatin1String("desktop"))
        return l10n.desktop();
    if (profile == QLatin1String("mobile"))
        return l10n.mobile();
    if (profile == QLatin1String("tv"))
        return l10n.tv();
    return profile;
}

QString PluginSettingsSectionModel::resetTitle() const
{
    const QString selected = m_services && m_services->plugin ? m_services->plugin->selectedCustomizationProfile() : QString();
    return currentAppLocalizations().resetProfileTitle(profileLabel(selected));
}

QString PluginSettingsSectionModel::resetDescription() const
{
    const QString selected = m_services && m_services->plugin ? m_services->plugin->selectedCustomizationProfile() : QString();
    const AppLocalizations &l10n = currentAppLocalizations();
    return selected == QLatin1String("global") ? l10n.resetGlobalProfileDescription()
                                               : l10n.resetProfileDescription(profileLabel(selected));
}

void PluginSettingsSectionModel::refresh()
{
    if (!m_services || !m_services->session)
        return;
    runDetached(askPluginAgain(m_services->session), lcPluginSection, "asking the companion plugin");
}

// The name goes to the service as given, with no check against the four profiles. rebuild() then
// reads the selection back, so the chips show what the service holds, not what was asked for.
void PluginSettingsSectionModel::selectProfile(const QString &profile)
{
    if (m_services && m_services->plugin)
        m_services->plugin->setSelectedCustomizationProfile(profile);
    rebuild();
}

// The availability test comes first because it also proves m_services non-null for the session
// test. The busy flag is neither read nor taken, and no message follows.
void PluginSettingsSectionModel::pushSync()
{
    if (!pluginAvailable() || !m_services->session)
        return;
    runDetached(m_services->session->pushSettingsForced(), lcPluginSection, "pushing the settings");
}

// Testing and setting m_busy happen in one call with no suspension between, so a second press
// finds the flag up and gets an empty name. A caller that gets a name has taken the flag and has
// to drop it once its wait is over.
QString PluginSettingsSectionModel::startAction()
{
    if (m_busy || !pluginAvailable() || !m_services->session || !m_services->session->activeClient())
        return {};
    m_busy = true;
    m_notifier.publish();
    return m_services->plugin->selectedCustomizationProfile();
}

void PluginSettingsSectionModel::load() { runDetached(runLoad(), lcPluginSection, "loading a profile"); }

void PluginSettingsSectionModel::sync() { runDetached(runSync(), lcPluginSection, "syncing a profile"); }

void PluginSettingsSectionModel::reset() { runDetached(runReset(), lcPluginSection, "resetting a profile"); }

QCoro::Task<void> PluginSettingsSectionModel::runLoad()
{
    const QString profile = startAction();
    if (profile.isEmpty())
        co_return;
    // Taken before the first suspension. The destructor closes the generation, so after the wait
    // this ticket has to be tested before a member is used again.
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<PluginSyncService> plugin = m_services->plugin;
    bool loaded = false;
    try {
        loaded = co_await plugin->pullSettingsForProfile(m_services->session->activeClient(), profile);
    } catch (const std::exception &) {
        // An exception is treated like a refused load: the run carries on, drops the busy flag and
        // shows the failure text.
        loaded = false;
    }
    if (!alive)
        co_return;
    m_busy = false;
    m_notifier.publish();
    const AppLocalizations &l10n = currentAppLocalizations();
    emit messageRequested(loaded ? l10n.loadedProfileSettings(profileLabel(profile))
                                 : l10n.failedToLoadProfileSettings(profileLabel(profile)));
}

QCoro::Task<void> PluginSettingsSectionModel::runSync()
{
    const QString profile = startAction();
    if (profile.isEmpty())
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<PluginSyncService> plugin = m_services->plugin;
    const PluginSyncService::PushOutcome outcome =
        co_await plugin->pushSettingsForProfile(m_services->session->activeClient(), profile, true);
    if (!alive)
        co_return;
    m_busy = false;
    m_notifier.publish();
    const AppLocalizations &l10n = currentAppLocalizations();
    // Here the failure travels in the outcome, so the message can describe the error, where load
    // and reset only learn yes or no.
    emit messageRequested(outcome.failure ? l10n.errorGeneric(describeError(outcome.failure, l10n))
                                  : l10n.syncedSettingsToProfile(profileLabel(profile)));
}

QCoro::Task<void> PluginSettingsSectionModel::runReset()
{
    const QString profile = startAction();
    if (profile.isEmpty())
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<PluginSyncService> plugin = m_services->plugin;
    bool reset = false;
    try {
        reset = co_await plugin->resetProfileToDefaults(m_services->session->activeClient(), profile);
    } catch (const std::exception &) {
        reset = false;
    }
    // Tested outside the try block so that both the normal and the exception path pass through it
    // before a member is used.
    if (!alive)
        co_return;
    m_busy = false;
    m_notifier.publish();
    const AppLocalizations &l10n = currentAppLocalizations();
    emit messageRequested(reset ? l10n.profileReset(profileLabel(profile)) : l10n.failedToResetProfile(profileLabel(profile)));
}

} // namespace tarvo
