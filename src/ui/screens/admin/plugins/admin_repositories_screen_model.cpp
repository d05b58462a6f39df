/*
 * Shows the plugin repositories in a chosen order and writes changes back as one whole list.
 * rebuild() makes sorted rows from the shared list, each with its index in the unsorted one.
 * Actions go from the row back to that index through targetAt(), build a changed copy of the full
 * list and hand it to save(), which starts runSave(). Removing and editing wait for the user in
 * between, so they hold a Target and compare it with the current list before writing.
 */
#include "ui/screens/admin/plugins/admin_repositories_screen_model.h"

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_plugin_records.h"
#include "data/admin/admin_plugins_repository.h"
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

Q_LOGGING_CATEGORY(lcAdminRepositoriesCategory, "tarvotv.ui.admin.repositories")
const QLoggingCategory &lcAdminRepositories() { return lcAdminRepositoriesCategory(); }

QList<RecordListModel<AdminRepositoryRow>::Role> repositoryRoles()
{
    using M = RecordListModel<AdminRepositoryRow>;
    using R = AdminRepositoryRow;
    // The field enabled is published under the role name isEnabled, so QML has to ask for that
    // name.
    return {M::field("originalIndex", &R::originalIndex), M::field("title", &R::title), M::field("url", &R::url),
            M::field("isEnabled", &R::enabled)};
}

RepoSortOption sortOf(AdminRepositoriesScreenModel::Sort sort)
{
    switch (sort) {
    case AdminRepositoriesScreenModel::Sort::DateAddedOldest: return RepoSortOption::dateAddedOldest;
    case AdminRepositoriesScreenModel::Sort::DateAddedNewest: return RepoSortOption::dateAddedNewest;
    case AdminRepositoriesScreenModel::Sort::AlphabeticalAsc: return RepoSortOption::alphabeticalAsc;
    case AdminRepositoriesScreenModel::Sort::AlphabeticalDesc: return RepoSortOption::alphabeticalDesc;
    }
    return RepoSortOption::dateAddedOldest;
}

} // namespace

AdminRepositoriesScreenModel::AdminRepositoriesScreenModel(QObject *parent)
    : AdminListScreenModel(hubList<&AdminDataHub::repositories>, true, parent)
    , m_rows(new RecordListModel<AdminRepositoryRow>(repositoryRoles(), this))
{
}

AdminRepositoriesScreenModel::~AdminRepositoriesScreenModel()
{
    // Ends the tickets of saves still running, so their results are dropped and not written to a
    // destroyed model.
    m_saves.close();
}

QList<RepositoryInfo> AdminRepositoriesScreenModel::loaded() const
{
    // Returns a copy. A list not yet loaded and a loaded one without entries both come back empty,
    // which is why empty() asks the hub itself.
    return m_hub && m_hub->repositories().value() ? *m_hub->repositories().value() : QList<RepositoryInfo>();
}

void AdminRepositoriesScreenModel::rebuild()
{
    const AppLocalizations t = currentAppLocalizations();
    QList<AdminRepositoryRow> rows;
    // The index travels with each entry through the sorting. If the loaded list is B, A, ascending
    // order puts A in row 0 with originalIndex 1, and an action on row 0 must change entry 1.
    for (const IndexedRepository &entry : sortedRepositories(loaded(), sortOf(m_sort)))
        rows.append(AdminRepositoryRow{entry.originalIndex, entry.repo.name.isEmpty() ? t.adminReposUnnamed() : entry.repo.name,
                                       entry.repo.url, entry.repo.enabled});
    m_rows->setRows(rows);
    m_notifier.publish();
}

QString AdminRepositoriesScreenModel::failureText(const std::exception_ptr &failure) const
{
    const AppLocalizations t = currentAppLocalizations();
    return t.adminRepositoriesLoadFailed(describeError(failure, t));
}

bool AdminRepositoriesScreenModel::empty() const
{
    return m_hub && m_hub->repositories().value() && m_hub->repositories().value()->isEmpty();
}

void AdminRepositoriesScreenModel::setSort(Sort sort)
{
    if (sort == m_sort)
        return;
    m_sort = sort;
    rebuild();
}

QStringList AdminRepositoriesScreenModel::sortLabels() const
{
    const AppLocalizations t = currentAppLocalizations();
    // In the same order as the cases of sortOf(); keep the two in step when adding an order.
    return {t.adminRepoSortDateOldest(), t.adminRepoSortDateNewest(), t.adminRepoSortNameAsc(), t.adminRepoSortNameDesc()};
}

QString AdminRepositoriesScreenModel::confirmMessage() const
{
    if (!m_removing)
        return {};
    const RepositoryInfo &repo = m_removing->repo;
    // An unnamed repository is asked about by its URL, since the title used in its row wouldn't
    // tell which one is meant.
    return currentAppLocalizations().adminRemoveRepositoryConfirm(repo.name.isEmpty() ? repo.url : repo.name);
}

std::optional<AdminRepositoriesScreenModel::Target> AdminRepositoriesScreenModel::targetAt(int row) const
{
    if (row < 0 || row >= m_rows->count())
        return std::nullopt;
    const int index = m_rows->at(row).originalIndex;
    const QList<RepositoryInfo> list = loaded();
    // Checked as well as the row, because the rows may have been built from an earlier, longer
    // list than the one loaded now.
    if (index < 0 || index >= list.size())
        return std::nullopt;
    return Target{index, list.at(index)};
}

void AdminRepositoriesScreenModel::toggle(int row)
{
    if (const std::optional<Target> target = targetAt(row))
        save(repositoriesWithToggled(loaded(), target->originalIndex));
}

void AdminRepositoriesScreenModel::requestRemove(int row)
{
    // Assigned before the test, so a row that isn't valid also drops a removal still waiting for
    // its answer.
    m_removing = targetAt(row);
    if (!m_removing)
        return;
    m_notifier.publish();
    emit removeAsked();
}

void AdminRepositoriesScreenModel::confirmRemove()
{
    if (!m_removing)
        return;
    const Target target = *m_removing;
    m_removing.reset();
    m_notifier.publish();
    // Still the same entry at that place, or nothing is removed.
    const QList<RepositoryInfo> list = loaded();
    // With index 2 remembered and a reloaded list of two entries, the size test fails and at() is
    // not reached. If the list is long enough, the comparison catches a different or changed entry
    // at that place.
    if (target.originalIndex < list.size() && list.at(target.originalIndex) == target.repo)
        save(repositoriesWithRemoved(list, target.originalIndex));
}

void AdminRepositoriesScreenModel::cancelRemove()
{
    if (!m_removing)
        return;
    m_removing.reset();
    m_notifier.publish();
}

void AdminRepositoriesScreenModel::beginAdd()
{
    // An empty m_editing is what marks the dialog as adding, so a target left from an earlier edit
    // has to go; saveDialog() would otherwise replace that entry.
    m_editing.reset();
    m_notifier.publish();
    emit dialogAsked();
}

void AdminRepositoriesScreenModel::beginEdit(int row)
{
    m_editing = targetAt(row);
    if (!m_editing)
        return;
    m_notifier.publish();
    emit dialogAsked();
}

bool AdminRepositoriesScreenModel::canSave(const QString &url) const { return repositoryDialogCanSave(url); }

void AdminRepositoriesScreenModel::saveDialog(const QString &name, const QString &url, bool enabled)
{
    // Tested here too, as saveDialog() can be called without canSave(). A refused URL leaves
    // m_editing alone, so the dialog can go on with the same entry.
    if (!repositoryDialogCanSave(url))
        return;
    const RepositoryInfo repo = repositoryFromDialog(name, url, enabled);
    // Copied before the reset, because the choice between adding and replacing below still depends
    // on it.
    const std::optional<Target> editing = m_editing;
    m_editing.reset();
    m_notifier.publish();
    if (!editing) {
        QList<RepositoryInfo> list = loaded();
        list.append(repo);
        save(list);
        return;
    }
    // The edited entry keeps its place; gone meanwhile: nothing is written.
    const QList<RepositoryInfo> list = loaded();
    if (editing->originalIndex < list.size() && list.at(editing->originalIndex) == editing->repo)
        save(repositoriesWithReplaced(list, editing->originalIndex, repo));
}

void AdminRepositoriesScreenModel::cancelDialog()
{
    // A dialog opened for adding holds no target, so cancelling it changes nothing.
    if (!m_editing)
        return;
    m_editing.reset();
    m_notifier.publish();
}

void AdminRepositoriesScreenModel::save(std::optional<QList<RepositoryInfo>> list)
{
    // An empty optional means there is nothing to write. A list without entries is a different
    // case and is still saved, for instance after the last repository was removed.
    if (!list)
        return;
    // Counted before the coroutine starts, since runSave() takes the count down again when its
    // request ends. A plain flag wouldn't do, because several saves can overlap.
    ++m_saving;
    m_busy = true;
    m_notifier.publish();
    runDetached(runSave(std::move(*list)), lcAdminRepositories, "saving the repositories");
}

QCoro::Task<void> AdminRepositoriesScreenModel::runSave(QList<RepositoryInfo> list)
{
    const FlowTicket ticket = m_saves.join(this);
    const auto [failure] =
        co_await adminRequest(m_services.plugins, &AdminPluginsRepository::saveRepositories, std::move(list));
    if (!ticket)
        co_return;
    // With two saves running the count is 2: the first to end leaves 1 and the page stays busy,
    // the second leaves 0 and frees it. This comes before the failure test, so a failed save also
    // ends the busy state.
    m_busy = --m_saving > 0;
    m_notifier.publish();
    if (failure) {
        const AppLocalizations t = currentAppLocalizations();
        notify(t.adminRepositoriesSaveFailed(describeError(failure, t)), true);
    }
}

} // namespace tarvo
