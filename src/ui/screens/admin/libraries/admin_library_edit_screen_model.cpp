#include "ui/screens/admin/libraries/admin_library_edit_screen_model.h"

#include "data/admin/admin_libraries_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/chrome/app_notices.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminLibraryEditCategory, "tarvotv.ui.admin.libraries.edit")
const QLoggingCategory &lcAdminLibraryEdit() { return lcAdminLibraryEditCategory(); }

std::shared_ptr<AdminLibrariesRepository> editorRepository(const AdminCollaborators &services)
{
    if (!services.libraries)
        throw StateError("The administration page has no repository");
    return services.libraries;
}

} // namespace

AdminLibraryEditScreenModel::AdminLibraryEditScreenModel(QObject *parent)
    : AdminScreenModel(parent)
    , m_form(new LibraryOptionsForm(&m_state, this))
    , m_downloaders(new LibraryDownloadersForm(&m_state, this))
    , m_paths(new RecordListModel<LibraryPathRow>({RecordListModel<LibraryPathRow>::field("path", &LibraryPathRow::path)}, this))
{
}

AdminLibraryEditScreenModel::~AdminLibraryEditScreenModel()
{
    m_loads.close();
    m_lifetime.close();
}

void AdminLibraryEditScreenModel::completed()
{
    if (!m_state.libraryId.isEmpty())
        load();
}

void AdminLibraryEditScreenModel::setLibraryId(const QString &id)
{
    if (id == m_state.libraryId)
        return;
    m_state.libraryId = id;
    emit libraryIdChanged();
    if (isComplete())
        load();
}

QStringList AdminLibraryEditScreenModel::tabLabels() const
{
    const AppLocalizations t = currentAppLocalizations();
    return {t.adminLibraryTabPaths(), t.adminLibraryTabOptions(), t.adminLibraryTabDownloaders()};
}

void AdminLibraryEditScreenModel::setCurrentTab(int tab)
{
    if (tab < 0 || tab > 2 || tab == m_tab)
        return;
    m_tab = tab;
    emit currentTabChanged();
}

bool AdminLibraryEditScreenModel::wrapTabs() const
{
    return PlatformDetection::hasMobileFormFactor() && !PlatformDetection::isTV();
}

QStringList AdminLibraryEditScreenModel::pathList() const
{
    QStringList out;
    for (const LibraryPathRow &row : m_paths->rows())
        out << row.path;
    return out;
}

void AdminLibraryEditScreenModel::setPaths(const QStringList &paths)
{
    QList<LibraryPathRow> rows;
    for (const QString &p : paths)
        rows.append({p});
    m_paths->setRows(rows);
}

void AdminLibraryEditScreenModel::load()
{
    m_loading = true;
    m_error.clear();
    m_notifier.publish();
    runDetached(runLoad(), lcAdminLibraryEdit, "loading a library");
}

QCoro::Task<void> AdminLibraryEditScreenModel::runLoad()
{
    const FlowTicket ticket = m_loads.start(this);
    std::optional<LibraryEditorData> data;
    std::exception_ptr failure;
    try {
        data = co_await editorRepository(m_services)->loadEditor(m_state.libraryId);
    } catch (...) {
        failure = std::current_exception(); // shown in place of the tabs
    }
    if (!ticket)
        co_return;
    if (failure || !data) {
        m_error = describeError(failure, currentAppLocalizations());
        m_loading = false;
        m_notifier.publish();
        co_return;
    }
    m_state.libraryName = data->library.name;
    m_state.collectionType = data->library.collectionType.value_or(QString());
    m_state.options = std::move(data->options);
    m_state.available = std::move(data->available);
    m_state.cultures = std::move(data->cultures);
    m_state.countries = std::move(data->countries);
    seedDownloaderOptions(m_state.options, m_state.available);
    setPaths(data->library.locations);
    m_browserOpen = false;
    m_form->rebuild();
    m_downloaders->rebuild();
    m_loaded = true;
    m_loading = false;
    m_notifier.publish();
}

void AdminLibraryEditScreenModel::saveOptions()
{
    if (m_busy || !m_loaded)
        return;
    m_busy = true;
    m_notifier.publish();
    runDetached(runSave(), lcAdminLibraryEdit, "saving a library's options");
}

QCoro::Task<void> AdminLibraryEditScreenModel::runSave()
{
    const FlowTicket alive = m_lifetime.join(this);
    std::exception_ptr failure;
    try {
        co_await editorRepository(m_services)->saveOptions(m_state.libraryId, m_state.options);
    } catch (...) {
        failure = std::current_exception(); // told in the snack bar below
    }
    if (!alive)
        co_return;
    m_busy = false;
    m_notifier.publish();
    const AppLocalizations t = currentAppLocalizations();
    if (failure)
        tellDone(t.adminLibraryOptionsSaveFailed(describeError(failure, t)), true);
    else
        tellDone(t.adminLibraryOptionsSaved(), false);
}

void AdminLibraryEditScreenModel::openBrowser()
{
    m_browserOpen = true;
    m_notifier.publish();
}

void AdminLibraryEditScreenModel::closeBrowser()
{
    m_browserOpen = false;
    m_notifier.publish();
}

void AdminLibraryEditScreenModel::addPath(const QString &path)
{
    if (!m_loaded || path.isEmpty() || pathList().contains(path))
        return; // the browser stays open
    m_busy = true;
    m_notifier.publish();
    runDetached(runAddPath(path), lcAdminLibraryEdit, "adding a library folder");
}

QCoro::Task<void> AdminLibraryEditScreenModel::runAddPath(QString path)
{
    const FlowTicket alive = m_lifetime.join(this);
    std::exception_ptr failure;
    try {
        co_await editorRepository(m_services)->addPath(m_state.libraryName, path);
    } catch (...) {
        failure = std::current_exception(); // told in the snack bar below
    }
    if (!alive)
        co_return;
    if (!failure) {
        m_paths->appendRows({{path}});
        co_await takeServerFolders(alive);
        if (!alive)
            co_return;
    }
    m_busy = false;
    m_browserOpen = false;
    m_notifier.publish();
    if (failure) {
        const AppLocalizations t = currentAppLocalizations();
        tellDone(t.adminAddPathFailed(describeError(failure, t)), true);
    }
}

void AdminLibraryEditScreenModel::requestRemovePath(int index)
{
    if (m_busy || !m_removal.isEmpty() || index < 0 || index >= m_paths->count())
        return;
    m_removal = m_paths->at(index).path;
    m_notifier.publish();
}

void AdminLibraryEditScreenModel::cancelRemoval()
{
    m_removal.clear();
    m_notifier.publish();
}

void AdminLibraryEditScreenModel::confirmRemoval()
{
    const QString path = m_removal;
    if (path.isEmpty() || m_busy)
        return;
    m_removal.clear();
    m_busy = true;
    m_notifier.publish();
    runDetached(runRemovePath(path), lcAdminLibraryEdit, "removing a library folder");
}

QCoro::Task<void> AdminLibraryEditScreenModel::runRemovePath(QString path)
{
    const FlowTicket alive = m_lifetime.join(this);
    std::exception_ptr failure;
    try {
        co_await editorRepository(m_services)->removePath(m_state.libraryName, path);
    } catch (...) {
        failure = std::current_exception(); // told in the snack bar below
    }
    if (!alive)
        co_return;
    if (!failure) {
        QStringList paths = pathList();
        paths.removeOne(path);
        setPaths(paths);
        co_await takeServerFolders(alive);
        if (!alive)
            co_return;
    }
    m_busy = false;
    m_notifier.publish();
    if (failure) {
        const AppLocalizations t = currentAppLocalizations();
        tellDone(t.adminRemovePathFailed(describeError(failure, t)), true);
    }
}

QCoro::Task<void> AdminLibraryEditScreenModel::takeServerFolders(FlowTicket alive)
{
    std::optional<LibraryOptionsDocument> server;
    try {
        server = co_await editorRepository(m_services)->currentOptions(m_state.libraryId);
    } catch (...) {
        qCWarning(lcAdminLibraryEdit) << "the library's folders could not be read again:" << failureReason();
    }
    if (alive && server)
        m_state.options.takePathInfos(*server);
}

void AdminLibraryEditScreenModel::tellDone(const QString &text, bool failure)
{
    if (!failure)
        qCInfo(lcAdminLibraryEdit) << "library change done";
    notify(text, failure);
}

} // namespace tarvo
