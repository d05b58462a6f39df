/*
 * Feeds the automatic-download controls from two sources: the preferences for the choices, and a
 * service for the subscriptions and the check. A change in either runs rebuild(), which refills
 * the subscription rows and raises a revision number, so that QML bindings which read the number
 * call the plain getters again. Values and labels are not cached but worked out at each call, in
 * the language current at that time. Either source may be absent, and the getters then give a
 * fallback.
 */
#include "ui/screens/settings/auto_download_settings_model.h"

#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_page_rules.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcAutoDownloadSettings, "tarvotv.settings.autodownloads")

using namespace settings_pages;

QList<RecordListModel<AutoDownloadSubscriptionRow>::Role> subscriptionRoles()
{
    using M = RecordListModel<AutoDownloadSubscriptionRow>;
    return {M::field("seriesId", &AutoDownloadSubscriptionRow::seriesId),
            M::field("title", &AutoDownloadSubscriptionRow::title),
            M::field("subtitle", &AutoDownloadSubscriptionRow::subtitle)};
}
} // namespace

AutoDownloadSettingsModel::AutoDownloadSettingsModel(QObject *parent)
    : TakesEngineParts(parent), m_rows(new RecordListModel<AutoDownloadSubscriptionRow>(subscriptionRoles(), this))
{
}

AutoDownloadSettingsModel::AutoDownloadSettingsModel(SettingsServices &services, QObject *parent)
    : AutoDownloadSettingsModel(parent)
{
    attach(services);
}

void AutoDownloadSettingsModel::takeFromEngine(SettingsServices *services)
{
    // A model that already holds preferences is not attached a second time, which would connect
    // the same signals twice.
    if (!m_preferences)
        attach(*services);
}

void AutoDownloadSettingsModel::attach(SettingsServices &services)
{
    m_preferences = services.preferences;
    m_service = services.autoDownloads;
    if (m_preferences) {
        m_preferences->watch(this, [this] { rebuild(); }, UserPreferences::autoDownloadEnabled,
                             UserPreferences::autoDownloadKeepUnwatched, UserPreferences::autoDownloadDeleteAfterHours,
                             UserPreferences::autoDownloadBackgroundRefresh);
    }
    if (m_service)
        connect(m_service.get(), &SettingsAutoDownloads::changed, this, &AutoDownloadSettingsModel::rebuild);
    // Fills the rows for the state found on attaching; the connections above only bring later
    // changes.
    rebuild();
}

void AutoDownloadSettingsModel::rebuild()
{
    QList<AutoDownloadSubscriptionRow> rows;
    if (m_service) {
        const AppLocalizations l10n = currentAppLocalizations();
        // Taken once, so that the labels of one pass are measured against the same moment.
        const QDateTime now = QDateTime::currentDateTime();
        for (const AutoDownloadSubscription &s : m_service->subscriptions())
            rows.append({s.seriesId, s.seriesName,
                         autoDownloadSubscriptionLabel(l10n, s.qualityPreset, s.lastCheckedAt, s.lastError,
                                                       int(s.lastQueuedCount), now)});
    }
    m_rows->setRows(rows);
    // Raised on each pass even when the rows are the same, because a changed preference alters
    // labels but no row.
    ++m_revision;
    emit revisionChanged();
}

int AutoDownloadSettingsModel::keepValue() const
{
    // Without preferences the answer is 3, so the label and its subtitle still have a value to
    // describe.
    return m_preferences ? int(m_preferences->get(UserPreferences::autoDownloadKeepUnwatched)) : 3;
}

int AutoDownloadSettingsModel::deleteValue() const
{
    return m_preferences ? int(m_preferences->get(UserPreferences::autoDownloadDeleteAfterHours)) : -1;
}

QString AutoDownloadSettingsModel::keepLabel() const { return keepUnwatchedLabel(currentAppLocalizations(), keepValue()); }

QString AutoDownloadSettingsModel::keepSubtitle() const
{
    return keepUnwatchedSubtitle(currentAppLocalizations(), keepValue());
}

QString AutoDownloadSettingsModel::deleteLabel() const { return deleteAfterLabel(currentAppLocalizations(), deleteValue()); }

QString AutoDownloadSettingsModel::checkSubtitle() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    // A running check takes precedence over the result of the last run.
    if (m_service && m_service->checking())
        return l10n.autoDownloadChecking();
    return autoDownloadLastRunLabel(l10n, m_service ? m_service->lastRun() : std::nullopt,
                                    QDateTime::currentDateTime());
}

bool AutoDownloadSettingsModel::checkEnabled() const
{
    // Four things must hold: a service, no check under way, preferences, and the feature switched
    // on.
    return m_service && !m_service->checking() && m_preferences
           && m_preferences->get(UserPreferences::autoDownloadEnabled);
}

QVariantList AutoDownloadSettingsModel::keepOptions() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    QVariantList out;
    for (const int count : kKeepUnwatchedChoices)
        out.append(QVariantMap{{QStringLiteral("value"), count}, {QStringLiteral("label"), keepUnwatchedLabel(l10n, count)}});
    return out;
}

QVariantList AutoDownloadSettingsModel::deleteOptions() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    QVariantList out;
    for (const int hours : kDeleteAfterChoices)
        out.append(QVariantMap{{QStringLiteral("value"), hours}, {QStringLiteral("label"), deleteAfterLabel(l10n, hours)}});
    return out;
}

void AutoDownloadSettingsModel::chooseKeep(int count)
{
    // Choosing the value already in force writes nothing. Otherwise the write is only started
    // here, and the labels follow when the preference watch calls rebuild().
    if (m_preferences && count != keepValue())
        runDetached(m_preferences->set(UserPreferences::autoDownloadKeepUnwatched, count), lcAutoDownloadSettings,
                    "storing the unwatched episodes kept");
}

void AutoDownloadSettingsModel::chooseDelete(int hours)
{
    if (m_preferences && hours != deleteValue())
        runDetached(m_preferences->set(UserPreferences::autoDownloadDeleteAfterHours, hours), lcAutoDownloadSettings,
                    "storing when watched episodes go");
}

void AutoDownloadSettingsModel::checkNow()
{
    // Asks again instead of relying on the state of the button, so a second press during a check
    // starts nothing. A true answer also means m_service is set.
    if (checkEnabled())
        m_service->runCheck();
}

void AutoDownloadSettingsModel::unsubscribe(const QString &seriesId)
{
    // The row is not taken out here; it goes at a rebuild, once the service no longer lists the
    // series.
    if (m_service)
        m_service->unsubscribe(seriesId);
}

} // namespace tarvo
