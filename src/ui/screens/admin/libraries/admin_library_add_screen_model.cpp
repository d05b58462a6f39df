#include "ui/screens/admin/libraries/admin_library_add_screen_model.h"

#include "data/admin/admin_libraries_repository.h"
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

Q_LOGGING_CATEGORY(lcAdminLibraryAddCategory, "tarvotv.ui.admin.libraries.add")
const QLoggingCategory &lcAdminLibraryAdd() { return lcAdminLibraryAddCategory(); }

struct OfferedKind {
    const char *key;
    const char *icon;
};
// The kinds a new library can have, in the wizard's order (collections and
// playlists are made otherwise).
constexpr OfferedKind kKinds[] = {{"movies", "movie"},           {"tvshows", "tv"},        {"music", "music_note"},
                                  {"musicvideos", "music_video"}, {"books", "menu_book"},   {"photos", "photo_library"},
                                  {"homevideos", "videocam"},    {"mixed", "folder"}};

} // namespace

AdminLibraryAddScreenModel::AdminLibraryAddScreenModel(QObject *parent)
    : AdminScreenModel(parent)
    , m_kinds(new RecordListModel<LibraryKindTile>(
          {RecordListModel<LibraryKindTile>::field("key", &LibraryKindTile::key),
           RecordListModel<LibraryKindTile>::field("icon", &LibraryKindTile::icon),
           RecordListModel<LibraryKindTile>::field("label", &LibraryKindTile::label),
           RecordListModel<LibraryKindTile>::field("selected", &LibraryKindTile::selected)},
          this))
    , m_paths(new RecordListModel<LibraryPathRow>({RecordListModel<LibraryPathRow>::field("path", &LibraryPathRow::path)}, this))
{
    rebuildKinds();
}

AdminLibraryAddScreenModel::~AdminLibraryAddScreenModel() { m_flow.close(); }

QString AdminLibraryAddScreenModel::kindLabelFor(const std::optional<QString> &key, const AppLocalizations &t)
{
    const QString k = key.value_or(QString());
    if (k.isEmpty() || k == QLatin1String("mixed")) return t.mixedContent();
    if (k == QLatin1String("movies")) return t.movies();
    if (k == QLatin1String("tvshows")) return t.tvShows();
    if (k == QLatin1String("music")) return t.music();
    if (k == QLatin1String("musicvideos")) return t.musicVideos();
    if (k == QLatin1String("books")) return t.books();
    if (k == QLatin1String("photos")) return t.photos();
    if (k == QLatin1String("homevideos")) return t.homeVideos();
    return k;
}

QStringList AdminLibraryAddScreenModel::stepLabels() const
{
    const AppLocalizations t = currentAppLocalizations();
    return {t.type(), t.name(), t.paths(), t.confirm()};
}

void AdminLibraryAddScreenModel::rebuildKinds()
{
    const AppLocalizations t = currentAppLocalizations();
    QList<LibraryKindTile> tiles;
    for (const OfferedKind &k : kKinds) {
        const QString key = QString::fromLatin1(k.key);
        tiles.append({key, QString::fromLatin1(k.icon), kindLabelFor(key, t), m_kind == key});
    }
    m_kinds->setRows(tiles);
}

QString AdminLibraryAddScreenModel::kindLabel() const { return kindLabelFor(m_kind, currentAppLocalizations()); }

void AdminLibraryAddScreenModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_notifier.publish();
}

QStringList AdminLibraryAddScreenModel::pathList() const
{
    QStringList out;
    for (const LibraryPathRow &row : m_paths->rows())
        out << row.path;
    return out;
}

void AdminLibraryAddScreenModel::setStep(int step)
{
    m_step = step;
    m_notifier.publish();
}

void AdminLibraryAddScreenModel::selectKind(int index)
{
    if (index < 0 || index >= m_kinds->count())
        return;
    const LibraryKindTile tile = m_kinds->at(index);
    m_kind = tile.key;
    if (m_name.isEmpty())
        m_name = tile.label;
    rebuildKinds();
    setStep(int(Step::Name));
}

void AdminLibraryAddScreenModel::goToStep(int step)
{
    if (step < 0 || step >= m_step || (m_creating && m_step == int(Step::Confirm)))
        return;
    setStep(step);
}

void AdminLibraryAddScreenModel::back()
{
    if (m_step == int(Step::Kind) || (m_step == int(Step::Confirm) && m_creating))
        return;
    setStep(m_step - 1);
}

void AdminLibraryAddScreenModel::next()
{
    if (m_step == int(Step::Name)) {
        if (!m_name.trimmed().isEmpty())
            setStep(int(Step::Folders));
    } else if (m_step == int(Step::Folders)) {
        setStep(int(Step::Confirm));
    }
}

void AdminLibraryAddScreenModel::addPath(const QString &path)
{
    if (path.isEmpty() || pathList().contains(path))
        return;
    m_paths->appendRows({{path}});
    m_notifier.publish();
}

void AdminLibraryAddScreenModel::removePath(int index)
{
    if (index < 0 || index >= m_paths->count())
        return;
    QList<LibraryPathRow> rows = m_paths->rows();
    rows.removeAt(index);
    m_paths->setRows(rows);
    m_notifier.publish();
}

void AdminLibraryAddScreenModel::create()
{
    if (m_creating)
        return;
    const QString name = m_name.trimmed();
    if (name.isEmpty()) {
        notify(currentAppLocalizations().adminLibraryNameRequired(), true);
        return;
    }
    m_creating = true;
    m_notifier.publish();
    runDetached(runCreate(name, m_kind, pathList()), lcAdminLibraryAdd, "creating a library");
}

QCoro::Task<void> AdminLibraryAddScreenModel::runCreate(QString name, std::optional<QString> kind, QStringList paths)
{
    const FlowTicket ticket = m_flow.start(this);
    const auto [failure] =
        co_await adminRequest(m_services.libraries, &AdminLibrariesRepository::create, name, kind, paths);
    if (!ticket)
        co_return;
    m_creating = false;
    m_notifier.publish();
    if (failure) {
        const AppLocalizations t = currentAppLocalizations();
        notify(t.adminLibraryCreateFailed(describeError(failure, t)), true);
        co_return;
    }
    qCInfo(lcAdminLibraryAdd) << "library created";
    emit finished();
}

} // namespace tarvo
