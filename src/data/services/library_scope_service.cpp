/*
 * Works out which library ids a request may be limited to, from the signed-in user's access policy
 * and the My Media exclusions. The policy's set is fetched once and kept in the instance, and the
 * other two methods filter by it. An empty optional means no limit, so callers must test it before
 * reading the value.
 */
#include "data/services/library_scope_service.h"

#include "data/repositories/user_views_repository.h"

#include "server_core/api/users_api.h"
#include "server_core/media_server_client.h"
#include "server_core/models/server_user.h"

#include <QDebug>

#include <exception>

namespace tarvo {

namespace {

// Item type to the library kind that holds it.
std::optional<QString> collectionTypeFor(const QString &itemType)
{
    // Kinds are spelled in lower case because visibleLibraryIds compares them with the lowercased
    // collectionType.
    if (itemType == QLatin1String("Movie"))
        return QStringLiteral("movies");
    if (itemType == QLatin1String("Series") || itemType == QLatin1String("Episode"))
        return QStringLiteral("tvshows");
    if (itemType == QLatin1String("BoxSet"))
        return QStringLiteral("boxsets");
    return std::nullopt;
}

} // namespace

// The constructor is private, so std::make_shared can't reach it. Instances must be owned by a
// shared_ptr, or shared_from_this() in the methods throws.
std::shared_ptr<LibraryScopeService> LibraryScopeService::create(std::shared_ptr<MediaServerClient> client,
                                                                  std::shared_ptr<UserViewsRepository> userViews)
{
    return std::shared_ptr<LibraryScopeService>(new LibraryScopeService(std::move(client), std::move(userViews)));
}

LibraryScopeService::LibraryScopeService(std::shared_ptr<MediaServerClient> client,
                                         std::shared_ptr<UserViewsRepository> userViews)
    : m_client(std::move(client))
    , m_userViews(std::move(userViews))
{
}

LibraryScopeService::~LibraryScopeService() = default;

QCoro::Task<std::optional<QSet<QString>>> LibraryScopeService::permittedLibraryIds()
{
    // Held in the coroutine frame so that the service outlives the wait even if the caller drops
    // its last reference.
    const auto self = shared_from_this();
    if (m_permittedLoaded) {
        // A copy: GCC 12 moves from the operand of co_return even when it is a member.
        std::optional<QSet<QString>> remembered = m_permitted;
        co_return remembered;
    }
    std::optional<QSet<QString>> permitted;
    try {
        const ServerUser user = co_await m_client->usersApi().getCurrentUser();
        if (user.policy && !user.policy->enableAllFolders) {
            const QStringList &blocked = user.policy->blockedMediaFolders;
            QSet<QString> ids;
            for (const QString &id : user.policy->enabledFolders) {
                // A block wins over a grant: with a and b enabled and b blocked, only a is
                // inserted.
                if (!id.isEmpty() && !blocked.contains(id))
                    ids.insert(id);
            }
            if (!ids.isEmpty())
                permitted = ids;
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << "[LibraryScopeService] policy unavailable, no restriction:" << error.what();
    }
    // Two calls can both pass the first check while a request is in flight. The first to finish
    // stores its answer and the later one returns that instead of its own, so both see the same
    // set.
    if (!m_permittedLoaded) {
        m_permitted = permitted;
        m_permittedLoaded = true;
    }
    std::optional<QSet<QString>> remembered = m_permitted;
    co_return remembered;
}

QCoro::Task<QStringList> LibraryScopeService::retainPermitted(QStringList libraryIds)
{
    const auto self = shared_from_this();
    const std::optional<QSet<QString>> permitted = co_await permittedLibraryIds();
    if (!permitted)
        co_return libraryIds;
    QStringList kept;
    // Keeps the input's order and duplicates: b, x, a with a and b permitted gives b, a.
    for (const QString &id : libraryIds) {
        if (permitted->contains(id))
            kept.append(id);
    }
    co_return kept;
}

QCoro::Task<std::optional<QStringList>> LibraryScopeService::visibleLibraryIds(QStringList itemTypes)
{
    const auto self = shared_from_this();
    try {
        if (!m_userViews)
            co_return std::nullopt;
        // With nothing hidden, the method ends here and asks for neither the policy nor the views.
        const QSet<QString> excludes = co_await m_userViews->getMyMediaExcludes();
        if (excludes.isEmpty())
            co_return std::nullopt;
        QSet<QString> wanted;
        for (const QString &type : itemTypes) {
            if (const auto collection = collectionTypeFor(type))
                wanted.insert(*collection);
        }
        const std::optional<QSet<QString>> permitted = co_await permittedLibraryIds();
        const std::vector<AggregatedLibrary> libraries = co_await m_userViews->getUserViews();
        QStringList ids;
        for (const AggregatedLibrary &library : libraries) {
            if (library.id.isEmpty())
                continue;
            if (permitted && !permitted->contains(library.id))
                continue;
            const QString type = library.collectionType.toLower();
            // A library that names no kind passes for all item types. For Episode the wanted set
            // is tvshows, so a movies library is skipped; if none of the types has a kind, the set
            // is empty and this test skips nothing.
            if (!type.isEmpty() && !wanted.isEmpty() && !wanted.contains(type))
                continue;
            ids.append(library.id);
        }
        if (ids.isEmpty())
            co_return std::nullopt;
        co_return ids;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[LibraryScopeService] visible libraries unavailable:" << error.what();
        co_return std::nullopt;
    }
}

} // namespace tarvo
