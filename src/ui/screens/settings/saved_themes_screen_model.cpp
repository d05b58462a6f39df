/*
 * Lists the theme files of the saved themes folder as rows and runs the menu that applies or
 * deletes one. m_files is the source: publishRows() derives the rows from it in the same order, so
 * a row number from the page indexes m_files directly. The path is dialogFor(), choose(), then
 * apply() or a confirmation request, with deleteTheme() doing the removal. Listing the folder and
 * removing a file run on worker threads; the coroutines take the results back into the members.
 */
#include "ui/screens/settings/saved_themes_screen_model.h"

#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/components/downloads/saved_media_menu.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <design/theme_registry.h>
#include <qml_singletons/qml_singletons.h>

#include <QCoroFuture>
#include <QFile>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcSavedThemes, "tarvotv.settings.savedthemes")

bool removeSavedThemeFile(const QString &path) { return !QFile::exists(path) || QFile::remove(path); }

} // namespace

SavedThemesScreenModel::SavedThemesScreenModel(QObject *parent)
    : SettingsScreenModel(parent), m_actions(makeMenuEntriesModel(this))
{
    using M = RecordListModel<SavedThemeRow>;
    m_rows = new M({M::field("themeId", &SavedThemeRow::id), M::field("name", &SavedThemeRow::title),
                    M::field("detail", &SavedThemeRow::subtitle), M::field("busy", &SavedThemeRow::busy)},
                   this);
}

SavedThemesScreenModel::SavedThemesScreenModel(SettingsServices &services, QObject *parent)
    : SavedThemesScreenModel(parent)
{
    attachServices(services);
}

SavedThemesScreenModel::~SavedThemesScreenModel() { m_lifetime.close(); }

void SavedThemesScreenModel::componentComplete()
{
    // A change of the applied theme moves only the mark in the rows, so they are rebuilt without
    // reading the folder again. With no services attached by now, this watch is not installed.
    if (m_services && m_services->preferences)
        m_services->preferences->watch(this, [this] { publishRows(); }, UserPreferences::customThemeId);
    load();
}

void SavedThemesScreenModel::load()
{
    if (m_started && m_loading)
        return;
    m_started = true;
    runDetached(runLoad(), lcSavedThemes, "listing the saved themes");
}

QCoro::Task<void> SavedThemesScreenModel::runLoad()
{
    const FlowTicket alive = m_lifetime.join(this);
    m_loading = true;
    emit loadingChanged();
    setStatus(QString());
    const std::shared_ptr<SettingsSavedThemes> saved = m_services ? m_services->savedThemes : nullptr;
    QList<plugin_themes::ThemeFile> files;
    try {
        QString folder;
        if (saved) // not a co_await inside ?: — g++ 12 destroys its temporaries twice
            folder = co_await saved->themeFolder();
        if (!alive)
            co_return;
        if (!folder.isEmpty()) {
            // QtConcurrent copies the folder name for the worker, which is given nothing of the
            // model; the result is moved into m_files only back here, after the ticket test.
            QFuture<QList<plugin_themes::ThemeFile>> listing = QtConcurrent::run(plugin_themes::listSavedThemes, folder);
            files = co_await listing;
        }
    } catch (const std::exception &error) {
        qCInfo(lcSavedThemes) << "the saved themes folder was not read:" << error.what();
    }
    // Reached with an empty list when there is no saved themes service, the folder name is empty
    // or the reading threw, so a failed load clears the rows instead of keeping the former ones.
    if (!alive)
        co_return;
    m_files = std::move(files);
    m_loading = false;
    publishRows();
    emit loadingChanged();
}

void SavedThemesScreenModel::publishRows()
{
    const std::shared_ptr<SettingsThemeChoice> themes = m_services ? m_services->themes : nullptr;
    const QString applied = themes ? themes->appliedThemeId() : QString();
    const AppLocalizations &l10n = currentAppLocalizations();
    QList<SavedThemeRow> rows;
    rows.reserve(m_files.size());
    for (const plugin_themes::ThemeFile &file : m_files) {
        SavedThemeRow row;
        row.id = file.spec->id;
        row.title = file.spec->displayName;
        // Both marks go by id, not by position: two files with the same id are shown as applied,
        // and as busy, together.
        row.subtitle = row.id == applied ? l10n.savedThemesCurrentThemeId(row.id) : row.id;
        row.busy = row.id == m_busyId;
        rows.append(row);
    }
    m_rows->setRows(std::move(rows));
}

void SavedThemesScreenModel::setStatus(const QString &text)
{
    if (m_status == text)
        return;
    m_status = text;
    emit statusMessageChanged();
}

// Fills the shared action model and returns the dialog title; an out-of-range row returns an empty
// title and leaves the actions of the previous call in place. Apply is left out for the theme
// already in use.
QString SavedThemesScreenModel::dialogFor(int row)
{
    if (row < 0 || row >= m_files.size())
        return {};
    const ThemeSpecPtr spec = m_files.at(row).spec;
    const std::shared_ptr<SettingsThemeChoice> themes = m_services ? m_services->themes : nullptr;
    const AppLocalizations &l10n = currentAppLocalizations();
    QList<SavedMenuEntry> actions;
    if (!themes || themes->appliedThemeId() != spec->id)
        actions.append(menuEntry(Apply, QStringLiteral("check"), l10n.adminApply()));
    actions.append(menuEntry(Delete, QStringLiteral("delete"), l10n.delete_(), true));
    actions.append(menuEntry(Cancel, QStringLiteral("close"), l10n.cancel()));
    static_cast<RecordListModel<SavedMenuEntry> *>(m_actions)->setRows(actions);
    return spec->displayName;
}

void SavedThemesScreenModel::choose(int row, int action)
{
    if (row < 0 || row >= m_files.size())
        return;
    // Delete only asks the page to confirm; no file is removed until deleteTheme() is called. A
    // number that matches none of the cases has no effect.
    switch (Action(action)) {
    case Apply:
        apply(row);
        break;
    case Delete:
        emit deleteConfirmationRequested(row);
        break;
    case Cancel:
        break;
    }
}

void SavedThemesScreenModel::apply(int row)
{
    const std::shared_ptr<SettingsThemeChoice> themes = m_services ? m_services->themes : nullptr;
    if (row < 0 || row >= m_files.size() || !themes)
        return;
    runDetached(themes->applyThemeById(m_files.at(row).spec->id), lcSavedThemes, "applying a saved theme");
}

QString SavedThemesScreenModel::deleteQuestion(int row) const
{
    if (row < 0 || row >= m_files.size())
        return {};
    return currentAppLocalizations().savedThemesDeleteDialogMessage(m_files.at(row).spec->displayName);
}

void SavedThemesScreenModel::deleteTheme(int row)
{
    if (row < 0 || row >= m_files.size() || busy())
        return;
    // The entry is passed by value, so a load that replaces m_files during the deletion does not
    // disturb it.
    runDetached(runDelete(m_files.at(row)), lcSavedThemes, "deleting a saved theme");
}

QCoro::Task<void> SavedThemesScreenModel::runDelete(plugin_themes::ThemeFile file)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SettingsThemeChoice> themes = m_services ? m_services->themes : nullptr;
    const std::shared_ptr<ThemeRegistry> registry = m_services ? m_services->themeRegistry : nullptr;
    const QString id = file.spec->id;
    const QString name = file.spec->displayName;
    m_busyId = id;
    setStatus(QString());
    publishRows();
    emit busyChanged();
    bool deleted = false;
    try {
        QFuture<bool> removing = QtConcurrent::run(removeSavedThemeFile, file.path);
        // A file that was already gone counts as removed. Throwing puts a refused removal on the
        // same path as an exception from the worker.
        if (!co_await removing)
            throw std::runtime_error("The theme file could not be removed");
        // Done before the ticket test: the file is gone, so the theme leaves the registry even if
        // the page has closed in the meantime. The local share keeps the registry alive for it.
        if (registry)
            registry->removeCustom(id);
        if (!alive)
            co_return;
        if (themes && themes->appliedThemeId() == id)
            co_await themes->applyCustomTheme(QString());
        else if (themes)
            themes->refreshFromPreferences();
        deleted = true;
    } catch (const std::exception &error) {
        qCWarning(lcSavedThemes) << "a saved theme was not deleted:" << error.what();
    }
    if (!alive)
        co_return;
    const AppLocalizations &l10n = currentAppLocalizations();
    if (deleted) {
        // Every row of that id goes: the theme is no longer registered.
        m_files.removeIf([&id](const plugin_themes::ThemeFile &f) { return f.spec->id == id; });
        setStatus(l10n.savedThemesDeletedMessage(name));
    } else {
        setStatus(l10n.savedThemesDeleteFailedMessage(name));
    }
    // Cleared before publishRows(), which compares it with each id, so that a row still there
    // after a failure loses its busy mark.
    m_busyId.clear();
    publishRows();
    emit busyChanged();
}

} // namespace tarvo
