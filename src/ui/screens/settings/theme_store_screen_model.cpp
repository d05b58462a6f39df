/*
 * Loads the theme catalogue, turns it into list rows, and runs the action chosen for one of them.
 * The rows keep the order of m_entries, so a row number from QML indexes both; dialogFor() fills
 * the action list for a row, and choose() starts the matching coroutine. Saving and deleting share
 * m_busyId, which lets one of them run at a time and marks its row. Each coroutine holds its own
 * pointers to the services and checks its ticket after waiting, because the screen can be
 * destroyed in the meantime.
 */
#include "ui/screens/settings/theme_store_screen_model.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/downloads/saved_media_menu.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <async_support/flow_guard.h>
#include <design/theme_spec.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

#include <exception>

Q_LOGGING_CATEGORY(lcThemeStoreScreen, "tarvotv.settings.themestore")

namespace tarvo {

namespace {

// The strings are the role names that QML delegates read, so renaming one means changing the
// delegates too. The parent owns the model.
RecordListModel<ThemeStoreRow> *makeRows(QObject *parent)
{
    using M = RecordListModel<ThemeStoreRow>;
    return new M({M::field("themeId", &ThemeStoreRow::id), M::field("name", &ThemeStoreRow::title),
                  M::field("detail", &ThemeStoreRow::subtitle), M::field("saved", &ThemeStoreRow::saved),
                  M::field("busy", &ThemeStoreRow::busy)},
                 parent);
}

} // namespace

ThemeStoreScreenModel::ThemeStoreScreenModel(QObject *parent)
    : TakesEngineParts(parent), m_rows(makeRows(this)), m_actions(makeMenuEntriesModel(this))
{
}

ThemeStoreScreenModel::ThemeStoreScreenModel(ThemeStoreScreenServices services, QObject *parent)
    : TakesEngineParts(parent), m_services(std::move(services)), m_rows(makeRows(this)), m_actions(makeMenuEntriesModel(this))
{
}

ThemeStoreScreenModel::~ThemeStoreScreenModel() = default;

void ThemeStoreScreenModel::takeFromEngine(SettingsServices *settings)
{
    // Services given in the constructor stay. The store alone decides this; the theme choice is
    // replaced together with it.
    if (m_services.store || !settings)
        return;
    m_services.store = settings->themeStore;
    m_services.themes = settings->themes;
}

// QML calls this once the object's properties are set. A model made in C++ loads nothing until
// load() is called.
void ThemeStoreScreenModel::componentComplete()
{
    load();
}

void ThemeStoreScreenModel::load()
{
    // m_loading is true from the start, so the screen can show progress before the first load.
    // m_started tells that initial state from a load that is really running; without it the first
    // call would return here.
    if (m_started && m_loading)
        return;
    m_started = true;
    runDetached(runLoad(), lcThemeStoreScreen, "loading the theme catalogue");
}

QCoro::Task<void> ThemeStoreScreenModel::runLoad()
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    m_loading = true;
    m_loadFailed = false;
    emit changed();
    emit loadingChanged();
    // A local copy keeps the store alive through the wait even if the model goes away.
    const std::shared_ptr<ThemeStoreService> store = m_services.store;
    std::optional<QList<ThemeStoreCatalogEntry>> entries;
    if (store) {
        try {
            entries = co_await store->fetchCatalog();
        } catch (const std::exception &error) {
            qCInfo(lcThemeStoreScreen) << "the theme catalogue did not load:" << error.what();
        }
    }
    // Members may be touched only after this check, since the model may have been destroyed during
    // the wait.
    if (!alive)
        co_return;
    m_loading = false;
    // No store counts as a failed load as well, because entries then stays empty. A catalogue that
    // loads with no themes is not a failure.
    m_loadFailed = !entries;
    // After a failed reload the earlier entries stay listed.
    if (entries)
        m_entries = std::move(*entries);
    publishRows();
    emit changed();
    emit loadingChanged();
}

void ThemeStoreScreenModel::publishRows()
{
    // The saved ids are read anew on each call, so the marks are right after a save or delete once
    // setBusyId() publishes the rows.
    const QSet<QString> saved = m_services.store ? m_services.store->savedStoreThemeIds() : QSet<QString>();
    const AppLocalizations &l10n = currentAppLocalizations();
    QList<ThemeStoreRow> rows;
    rows.reserve(m_entries.size());
    for (const ThemeStoreCatalogEntry &entry : m_entries) {
        ThemeStoreRow row;
        row.id = entry.id;
        row.title = entry.displayName;
        row.saved = saved.contains(entry.id);
        row.busy = entry.id == m_busyId;
        // The second line is the description if there is one, else the saved label for a saved
        // theme, else the theme's id.
        if (entry.description && !entry.description->isEmpty())
            row.subtitle = *entry.description;
        else
            row.subtitle = row.saved ? l10n.themeStoreSaved() : entry.id;
        rows.append(row);
    }
    m_rows->setRows(std::move(rows));
}

QVariantMap ThemeStoreScreenModel::dialogFor(int row)
{
    if (row < 0 || row >= m_entries.size())
        return {};
    const ThemeStoreCatalogEntry &entry = m_entries.at(row);
    const AppLocalizations &l10n = currentAppLocalizations();
    const bool saved = m_services.store && m_services.store->savedStoreThemeIds().contains(entry.id);
    QList<SavedMenuEntry> actions;
    // A saved theme offers Apply and Delete, or Delete alone if it is the applied one; an unsaved
    // theme offers the two ways to save. Cancel closes the list in each case.
    if (saved) {
        const bool applied = m_services.themes && m_services.themes->appliedThemeId() == entry.id;
        if (!applied)
            actions.append(menuEntry(Apply, QStringLiteral("check"), l10n.adminApply()));
        actions.append(menuEntry(Delete, QStringLiteral("delete"), l10n.delete_(), true));
    } else {
        actions.append(menuEntry(Save, QStringLiteral("download"), l10n.themeStoreSave()));
        actions.append(menuEntry(SaveAndApply, QStringLiteral("palette"), l10n.themeStoreSaveAndApply()));
    }
    actions.append(menuEntry(Cancel, QStringLiteral("close"), l10n.cancel()));
    // The cast is unchecked: m_actions is declared by its base class and must stay a model of
    // SavedMenuEntry rows.
    static_cast<RecordListModel<SavedMenuEntry> *>(m_actions)->setRows(actions);
    return {{QStringLiteral("title"), entry.displayName},
            {QStringLiteral("description"), entry.description.value_or(QString())}};
}

void ThemeStoreScreenModel::choose(int row, int kind)
{
    if (row < 0 || row >= m_entries.size())
        return;
    // Copied, since a reload can replace m_entries while the action is still running.
    const ThemeStoreCatalogEntry entry = m_entries.at(row);
    switch (Action(kind)) {
    case Apply:
        if (m_services.themes)
            runDetached(m_services.themes->applyThemeById(entry.id), lcThemeStoreScreen, "applying a saved theme");
        break;
    case Delete:
        // A QCoro task starts running at the call, so m_busyId is set before choose() returns and
        // a second save or delete is ignored at once. Apply doesn't take part in this and leaves
        // no busy mark.
        if (m_busyId.isEmpty())
            runDetached(runDelete(entry), lcThemeStoreScreen, "deleting a saved theme");
        break;
    case Save:
    case SaveAndApply:
        if (m_busyId.isEmpty())
            runDetached(runSave(entry, kind == SaveAndApply), lcThemeStoreScreen, "saving a theme");
        break;
    case Cancel:
        break;
    }
}

void ThemeStoreScreenModel::setBusyId(const QString &id)
{
    m_busyId = id;
    // Rows first, so that the row's mark is already in place when changed() makes QML read busy
    // again.
    publishRows();
    emit changed();
}

QCoro::Task<void> ThemeStoreScreenModel::runSave(ThemeStoreCatalogEntry entry, bool apply)
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<ThemeStoreService> store = m_services.store;
    const std::shared_ptr<SettingsThemeChoice> themes = m_services.themes;
    setBusyId(entry.id);
    std::optional<QString> savedName;
    try {
        // Thrown so that a missing store takes the same path as a failed download: logged, then
        // reported by the message below.
        if (!store)
            throw std::runtime_error("No theme store");
        const ThemeSpecPtr spec = co_await store->fetchThemeSpec(entry);
        co_await store->saveStoreTheme(spec);
        // Nothing is applied if the screen was closed while the theme was being saved; the save
        // itself still completes.
        if (apply && alive && themes)
            co_await themes->applyThemeById(spec->id);
        // Set after the last step that can throw, so a value here also means success.
        savedName = spec->displayName;
    } catch (const std::exception &error) {
        qCInfo(lcThemeStoreScreen) << "a catalogue theme was not saved:" << error.what();
    }
    if (!alive)
        co_return;
    setBusyId({});
    const AppLocalizations &l10n = currentAppLocalizations();
    emit message(savedName ? l10n.themeStoreSavedMessage(*savedName) : l10n.themeStoreInvalidMessage());
}

QCoro::Task<void> ThemeStoreScreenModel::runDelete(ThemeStoreCatalogEntry entry)
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<ThemeStoreService> store = m_services.store;
    const std::shared_ptr<SettingsThemeChoice> themes = m_services.themes;
    // Read before the deletion, whose effect on the applied id is not to be relied on.
    const bool wasApplied = themes && themes->appliedThemeId() == entry.id;
    setBusyId(entry.id);
    std::exception_ptr failure;
    try {
        if (store)
            co_await store->deleteStoreTheme(entry.id);
    } catch (const std::exception &error) {
        qCWarning(lcThemeStoreScreen) << "a saved theme was not deleted:" << error.what();
        // Kept for later because the message may be sent only after the ticket check, and because
        // a catch block can't contain co_await.
        failure = std::current_exception();
    }
    // The theme choice is reset only if the deleted theme was in use. A failure here is just
    // logged, and the user is still told that the deletion went through.
    if (!failure && wasApplied && alive && themes) {
        try {
            co_await themes->applyCustomTheme(QString());
        } catch (const std::exception &error) {
            qCInfo(lcThemeStoreScreen) << "the built-in theme was not applied again:" << error.what();
        }
    }
    if (!alive)
        co_return;
    setBusyId({});
    const AppLocalizations &l10n = currentAppLocalizations();
    emit message(failure ? l10n.errorGeneric(describeError(failure, l10n)) : l10n.savedThemesDeletedMessage(entry.displayName));
}

} // namespace tarvo
