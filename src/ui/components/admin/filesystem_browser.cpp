/*
 * Lets the user walk the server's folders and pick a path, with each server call run as a detached
 * coroutine. start() opens the initial path or the drives; list() awaits the entries and
 * showListing() turns them into rows, crumbs and field text. up() asks the server for the parent
 * and then lists it, while select() has the server validate the field's text before pathSelected
 * goes out. An empty m_currentPath stands for the list of drives. Listings supersede one another
 * through m_listings, whereas goUp() and validate() depend only on the browser's lifetime.
 */
#include "ui/components/admin/filesystem_browser.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_services.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

Q_LOGGING_CATEGORY(lcFilesystemBrowser, "tarvotv.ui.admin.filesystem")

namespace {

// The later of the two separators counts, so mixed paths work: "a\b/c" gives 3. Without a
// separator both searches give -1, and so does this.
qsizetype lastSeparator(const QString &path)
{
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

} // namespace

QStringList filesystemBreadcrumbs(const QString &path)
{
    QStringList crumbs;
    QString rest = path;
    // Works from the full path backwards. "/srv/tv" is put in whole, cut at index 4 to "/srv", and
    // the loop ends there because the next separator is at index 0; a leading slash thus gets no
    // crumb of its own.
    while (!rest.isEmpty()) {
        crumbs.prepend(rest);
        const qsizetype at = lastSeparator(rest);
        if (at <= 0)
            break;
        rest = rest.left(at);
    }
    return crumbs;
}

QString filesystemCrumbLabel(const QString &crumb)
{
    // Without a separator this is mid(0), so "C:" keeps its whole text; "C:\" has nothing after
    // its separator and falls back to the full crumb.
    const QString last = crumb.mid(lastSeparator(crumb) + 1);
    return last.isEmpty() ? crumb : last;
}

FilesystemBrowser::FilesystemBrowser(QObject *parent) : FilesystemBrowser(nullptr, parent) {}

FilesystemBrowser::FilesystemBrowser(std::shared_ptr<AdminFilesystemSource> source, QObject *parent)
    : TakesEngineParts(parent)
    , m_source(std::move(source))
    , m_entries(new RecordListModel<FilesystemRow>({RecordListModel<FilesystemRow>::field("name", &FilesystemRow::name),
                                                    RecordListModel<FilesystemRow>::field("path", &FilesystemRow::path),
                                                    RecordListModel<FilesystemRow>::field("folder", &FilesystemRow::folder),
                                                    RecordListModel<FilesystemRow>::field("showsPath", &FilesystemRow::showsPath)},
                                                   this))
    , m_crumbs(new RecordListModel<FilesystemCrumbRow>(
          {RecordListModel<FilesystemCrumbRow>::field("path", &FilesystemCrumbRow::path),
           RecordListModel<FilesystemCrumbRow>::field("label", &FilesystemCrumbRow::label)},
          this))
{
    m_notifier.start();
}

FilesystemBrowser::~FilesystemBrowser()
{
    // Voids the tickets of coroutines still awaiting the server, which then return without
    // touching the destroyed browser.
    m_lifetime.close();
    m_listings.close();
}

void FilesystemBrowser::takeFromEngine(AdminServices *services)
{
    // A source handed to the constructor takes precedence over the engine's.
    if (!m_source && services)
        m_source = services->parts.filesystem;
}

void FilesystemBrowser::componentComplete() { start(); }

void FilesystemBrowser::setInitialPath(const QString &path)
{
    if (m_initialPath == path)
        return;
    m_initialPath = path;
    emit initialPathChanged();
}

QStringList FilesystemBrowser::crumbPaths() const
{
    QStringList paths;
    for (const FilesystemCrumbRow &crumb : m_crumbs->rows())
        paths.append(crumb.path);
    return paths;
}

void FilesystemBrowser::setFieldText(const QString &text)
{
    if (m_fieldText == text)
        return;
    m_fieldText = text;
    m_notifier.publish();
}

void FilesystemBrowser::start()
{
    // QML's completion and C++ callers may both come here; only the first call lists anything.
    if (m_started)
        return;
    m_started = true;
    if (m_initialPath.isEmpty()) {
        showDrives();
    } else {
        // Path, field and crumbs are filled in before the server answers, so they are there even
        // if the listing fails, and retry() then opens this same path.
        m_currentPath = m_initialPath;
        m_fieldText = m_initialPath;
        m_crumbs->setRows({});
        QList<FilesystemCrumbRow> crumbs;
        for (const QString &crumb : filesystemBreadcrumbs(m_initialPath))
            crumbs.append({crumb, filesystemCrumbLabel(crumb)});
        m_crumbs->setRows(crumbs);
        m_notifier.publish();
        open(m_initialPath);
    }
}

void FilesystemBrowser::showDrives() { runDetached(list(std::nullopt), lcFilesystemBrowser, "listing the server's drives"); }

void FilesystemBrowser::open(const QString &path) { runDetached(list(path), lcFilesystemBrowser, "listing a server folder"); }

void FilesystemBrowser::openEntry(int index)
{
    if (index >= 0 && index < m_entries->rows().size())
        open(m_entries->rows().at(index).path);
}

void FilesystemBrowser::up()
{
    // The drives are the top, with nothing above them to ask for.
    if (m_currentPath.isEmpty())
        return;
    runDetached(goUp(m_currentPath), lcFilesystemBrowser, "going up a server folder");
}

void FilesystemBrowser::retry()
{
    if (m_currentPath.isEmpty())
        showDrives();
    else
        open(m_currentPath);
}

void FilesystemBrowser::select()
{
    // The trimmed text is what gets validated and later emitted; the field itself keeps what was
    // typed.
    const QString path = m_fieldText.trimmed();
    if (path.isEmpty())
        return;
    m_pathError.clear();
    m_notifier.publish();
    runDetached(validate(path), lcFilesystemBrowser, "validating a server path");
}

// An absent path asks for the drives, a present one for that folder's entries.
QCoro::Task<void> FilesystemBrowser::list(std::optional<QString> path)
{
    const FlowTicket ticket = m_listings.start(this); // an older listing's reply is dropped
    // The local copy keeps the source alive across the await, even if the browser is destroyed
    // meanwhile.
    const std::shared_ptr<AdminFilesystemSource> source = m_source;
    m_loading = true;
    m_failed = false;
    m_pathError.clear();
    m_notifier.publish();
    QList<FilesystemEntry> entries;
    bool ok = false;
    try {
        // Thrown inside the try, so a missing source ends in the same failed state as a server
        // error.
        if (!source)
            throw std::logic_error("no filesystem source");
        if (path)
            entries = co_await source->folders(*path);
        else
            entries = co_await source->drives();
        ok = true;
    } catch (const std::exception &error) {
        qCDebug(lcFilesystemBrowser) << "listing failed:" << error.what();
    }
    // A newer listing has set m_loading for itself, so a superseded one must not clear it.
    if (!ticket)
        co_return;
    // A failure leaves the earlier rows, crumbs and m_currentPath as they were.
    if (ok)
        showListing(path, entries);
    else
        m_failed = true;
    m_loading = false;
    m_notifier.publish();
}

void FilesystemBrowser::showListing(const std::optional<QString> &path, const QList<FilesystemEntry> &entries)
{
    QList<FilesystemRow> rows;
    rows.reserve(entries.size());
    // The last field is showsPath: an entry "media" at "/mnt/media" gets true, one whose name
    // equals its path gets false.
    for (const FilesystemEntry &e : entries)
        rows.append({e.name, e.path, e.folder, e.path != e.name});
    m_entries->setRows(rows);
    m_currentPath = path.value_or(QString());
    m_fieldText = m_currentPath;
    QList<FilesystemCrumbRow> crumbs;
    for (const QString &crumb : filesystemBreadcrumbs(m_currentPath))
        crumbs.append({crumb, filesystemCrumbLabel(crumb)});
    m_crumbs->setRows(crumbs);
}

QCoro::Task<void> FilesystemBrowser::goUp(QString from)
{
    // join() rather than start(): going up does not cancel other work, it only has to notice that
    // the browser is gone.
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<AdminFilesystemSource> source = m_source;
    std::optional<QString> parent;
    try {
        if (!source)
            throw std::logic_error("no filesystem source");
        parent = co_await source->parentPath(from);
    } catch (const std::exception &error) {
        qCDebug(lcFilesystemBrowser) << "parent path failed, view kept:" << error.what();
        co_return;
    }
    if (!alive)
        co_return;
    // No parent, or an empty one, means that the top of a drive was reached.
    if (parent && !parent->isEmpty())
        open(*parent);
    else
        showDrives();
}

QCoro::Task<void> FilesystemBrowser::validate(QString path)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<AdminFilesystemSource> source = m_source;
    std::exception_ptr failure;
    try {
        if (!source)
            throw std::logic_error("no filesystem source");
        co_await source->validate(path);
    } catch (...) {
        // Unlike in list(), whatever is thrown is caught here, since each failure becomes text for
        // the user.
        failure = std::current_exception(); // shown under the field
    }
    if (!alive)
        co_return;
    if (!failure) {
        emit pathSelected(path);
        co_return;
    }
    const AppLocalizations texts = currentAppLocalizations();
    m_pathError = texts.adminInvalidPath(describeError(failure, texts));
    m_notifier.publish();
}

} // namespace tarvo
