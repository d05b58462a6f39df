/*
 * Builds the two tab lists from the stored pins and writes each edit back as a whole new list. An
 * edit takes the pins from the rows now shown, works out the changed list, stores its text, asks
 * the session to push and rebuilds. Changes made elsewhere reach rebuild() through the preferences
 * and plugin signals. The property notifier is published after both lists are set, since one of
 * the properties counts the pinned rows.
 */
#include "ui/screens/settings/bottom_nav_tabs_screen_model.h"

#include "data/services/plugin_sync_service.h"
#include "l10n/app_localizations.h"
#include "preference/bottom_nav_tabs.h"
#include "preference/user_preferences.h"
#include "ui/components/bottom_nav/bottom_nav_model.h"
#include "ui/screens/settings/settings_category_rules.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcBottomTabs, "tarvotv.settings.bottomtabs")

QList<RecordListModel<BottomNavTabRow>::Role> bottomTabRoles()
{
    using M = RecordListModel<BottomNavTabRow>;
    return {M::field("tab", &BottomNavTabRow::tab), M::field("label", &BottomNavTabRow::label),
            M::field("icon", &BottomNavTabRow::icon), M::field("offered", &BottomNavTabRow::offered)};
}

const QList<pref::BottomNavTab> &allTabs()
{
    using T = pref::BottomNavTab;
    // The available list follows this order. A tab left out here would not appear there, and pin()
    // could not add it.
    static const QList<T> tabs{T::search, T::libraries, T::favorites, T::genres, T::liveTv, T::discover, T::folders};
    return tabs;
}

// Writes a list of one tab in the preference's own format, so that the parser can turn a row's
// text back into its tab in tabsOf() and pin().
QString tabName(pref::BottomNavTab tab) { return serializePinnedBottomNavTabs({tab}); }

} // namespace

BottomNavTabsScreenModel::BottomNavTabsScreenModel(QObject *parent)
    : SettingsScreenModel(parent)
    , m_pinned(new RecordListModel<BottomNavTabRow>(bottomTabRoles(), this))
    , m_available(new RecordListModel<BottomNavTabRow>(bottomTabRoles(), this))
{
    m_notifier.start();
}

BottomNavTabsScreenModel::BottomNavTabsScreenModel(SettingsServices &services, QObject *parent)
    : BottomNavTabsScreenModel(parent)
{
    attachServices(services);
    // attached() only connects signals, so the lists get their first fill here; a model made by
    // QML gets it from componentComplete().
    rebuild();
}

void BottomNavTabsScreenModel::attached(SettingsServices &services)
{
    if (services.preferences)
        connect(services.preferences.get(), &UserPreferences::keysChanged, this, &BottomNavTabsScreenModel::rebuild);
    if (services.plugin)
        connect(services.plugin.get(), &PluginSyncService::changed, this, &BottomNavTabsScreenModel::rebuild);
}

bool BottomNavTabsScreenModel::automatic() const
{
    // Without services or preferences the choice counts as automatic.
    return !m_services || !m_services->preferences
           || isAutomaticBottomNavTabs(m_services->preferences->get(UserPreferences::bottomNavbarTabs));
}

bool BottomNavTabsScreenModel::splitStyle() const
{
    return m_services && m_services->preferences
           && m_services->preferences->get(UserPreferences::bottomNavbarStyle) == pref::BottomNavbarStyle::split;
}

void BottomNavTabsScreenModel::rebuild()
{
    // componentComplete() may come here with no services attached; both lists then stay as they
    // are.
    if (!m_services || !m_services->preferences)
        return;
    const UserPreferences &p = *m_services->preferences;
    const bool seerr = m_services->plugin && m_services->plugin->seerrAvailable();
    const BottomNavTabGates gates = BottomNavTabGates::fromPreferences(p, seerr);
    const QList<pref::BottomNavTab> pins =
        settings_rules::listedPinnedTabs(p.get(UserPreferences::bottomNavbarTabs), gates);
    const AppLocalizations l10n = currentAppLocalizations();
    const auto rowOf = [&](pref::BottomNavTab tab) {
        return BottomNavTabRow{tabName(tab), l10n.formatById(AppLocalizations::messageId(bottomNavTabLabelKey(tab)), {}),
                               bottomNavTabIcon(tab, false), gates.offers(tab)};
    };
    QList<BottomNavTabRow> pinnedRows;
    for (pref::BottomNavTab tab : pins)
        pinnedRows.append(rowOf(tab));
    QList<BottomNavTabRow> availableRows;
    for (pref::BottomNavTab tab : allTabs()) {
        // Tabs that the gates do not offer are listed too, with offered false, and pin() refuses
        // them.
        if (!pins.contains(tab))
            availableRows.append(rowOf(tab));
    }
    m_pinned->setRows(pinnedRows);
    m_available->setRows(availableRows);
    m_notifier.publish();
}

void BottomNavTabsScreenModel::write(const QString &text)
{
    if (!m_services || !m_services->preferences)
        return;
    runDetached(m_services->preferences->set(UserPreferences::bottomNavbarTabs, text), lcBottomTabs,
                "writing the bottom tabs");
    if (m_services->session)
        m_services->session->pushPersonalizationSync();
    rebuild();
}

namespace {
QList<pref::BottomNavTab> tabsOf(const QList<BottomNavTabRow> &rows)
{
    QList<pref::BottomNavTab> tabs;
    for (const BottomNavTabRow &row : rows)
        tabs.append(parsePinnedBottomNavTabs(row.tab));
    return tabs;
}
} // namespace

void BottomNavTabsScreenModel::move(int from, int to)
{
    const QList<pref::BottomNavTab> tabs = tabsOf(m_pinned->rows());
    // Equal positions are dropped as well, which avoids a write and a push for no change. With 3
    // pins the valid positions are 0 to 2.
    if (from < 0 || to < 0 || from >= tabs.size() || to >= tabs.size() || from == to)
        return;
    write(settings_rules::movedPins(tabs, from, to));
}

void BottomNavTabsScreenModel::remove(int index)
{
    const QList<pref::BottomNavTab> tabs = tabsOf(m_pinned->rows());
    // The last pin cannot be removed: with one pin left the size test returns whatever the index
    // is.
    if (tabs.size() <= 1 || index < 0 || index >= tabs.size())
        return;
    write(settings_rules::removedPin(tabs, index));
}

void BottomNavTabsScreenModel::pin(const QString &tab)
{
    const QList<pref::BottomNavTab> tabs = tabsOf(m_pinned->rows());
    const QList<pref::BottomNavTab> chosen = parsePinnedBottomNavTabs(tab);
    // Text in which the parser finds no tab is turned away here, and so is a fourth pin.
    if (chosen.isEmpty() || limitReached())
        return;
    const auto row = std::find_if(m_available->rows().begin(), m_available->rows().end(),
                                  [&](const BottomNavTabRow &r) { return r.tab == tab; });
    // The tab must be among the available rows and offered. This also refuses a tab that is
    // already pinned, as rebuild() leaves those out of the list.
    if (row == m_available->rows().end() || !row->offered)
        return;
    write(settings_rules::appendedPin(tabs, chosen.first()));
}

void BottomNavTabsScreenModel::reset()
{
    if (!m_services || !m_services->preferences)
        return;
    // Removes the stored value instead of writing an empty list, so the setting is unset again and
    // not an explicit choice.
    runDetached(m_services->preferences->removePreference(UserPreferences::bottomNavbarTabs), lcBottomTabs,
                "resetting the bottom tabs");
    if (m_services->session)
        m_services->session->pushPersonalizationSync();
    rebuild();
}

} // namespace tarvo
