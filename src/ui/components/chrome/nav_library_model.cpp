/*
 * Serves a list of libraries to QML as a flat model, working out a row's icon and route when they
 * are read instead of storing them. setLibraries swaps the whole list inside a model reset; data
 * and get read from it and share routeOf, so both give the same route for a row.
 */
#include "ui/components/chrome/nav_library_model.h"

#include "ui/components/chrome/chrome_format.h"

namespace tarvo {

namespace {
// A route the library brings with it wins; only an empty one is built from the other fields.
QString routeOf(const NavLibrary &l)
{
    return l.route.isEmpty() ? ChromeFormat::libraryRoute(l.id, l.collectionType, l.name, l.serverId) : l.route;
}
} // namespace

QString navLibraryIcon(const QString &collectionType)
{
    // Lower case first, so "TvShows" still gives "tv"; an empty or unlisted type ends at
    // "video_library".
    const QString type = collectionType.toLower();
    if (type == QLatin1String("movies")) return QStringLiteral("movie");
    if (type == QLatin1String("tvshows")) return QStringLiteral("tv");
    if (type == QLatin1String("music")) return QStringLiteral("music_note");
    if (type == QLatin1String("books") || type == QLatin1String("audiobooks")) return QStringLiteral("menu_book");
    if (type == QLatin1String("livetv")) return QStringLiteral("live_tv");
    if (type == QLatin1String("homevideos") || type == QLatin1String("photos")) return QStringLiteral("photo_library");
    if (type == QLatin1String("boxsets")) return QStringLiteral("collections_bookmark");
    return QStringLiteral("video_library");
}

int NavLibraryModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_libraries.size());
}

QVariant NavLibraryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_libraries.size())
        return {};
    const NavLibrary &l = m_libraries.at(index.row());
    switch (role) {
    case IdRole: return l.id;
    case NameRole: return l.name;
    case CollectionTypeRole: return l.collectionType;
    case ServerIdRole: return l.serverId;
    case IconRole: return navLibraryIcon(l.collectionType);
    case RouteRole: return routeOf(l);
    default: return {};
    }
}

QHash<int, QByteArray> NavLibraryModel::roleNames() const
{
    return {{IdRole, "libraryId"}, {NameRole, "name"}, {CollectionTypeRole, "collectionType"},
            {ServerIdRole, "serverId"}, {IconRole, "icon"}, {RouteRole, "route"}};
}

void NavLibraryModel::setLibraries(const QList<NavLibrary> &libraries)
{
    if (libraries == m_libraries)
        return;
    // Must be read before the assignment, after which both sizes are equal. Three libraries
    // replaced by three others reset the rows without countChanged.
    const bool countChange = libraries.size() != m_libraries.size();
    beginResetModel();
    m_libraries = libraries;
    endResetModel();
    if (countChange)
        emit countChanged();
}

QVariantMap NavLibraryModel::get(int row) const
{
    // The row comes straight from the caller with no index to vouch for it, so negative values are
    // caught here too.
    if (row < 0 || row >= m_libraries.size())
        return {};
    const NavLibrary &l = m_libraries.at(row);
    return {{QStringLiteral("id"), l.id}, {QStringLiteral("name"), l.name},
            {QStringLiteral("collectionType"), l.collectionType}, {QStringLiteral("serverId"), l.serverId},
            {QStringLiteral("route"), routeOf(l)}};
}

} // namespace tarvo
