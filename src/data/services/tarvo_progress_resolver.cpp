/*
 * Reduces a list of progress items to one entry per title, preferring copies from local libraries
 * over video-on-demand ones. resolve first describes each item by an identity and a library kind,
 * then drops the "vod" items that have a local copy in the list or on the server, and finally
 * groups what is left and picks one item per group. Library kinds, identities and local-copy
 * answers are cached as shared outcomes, so concurrent callers wait for one request. The caches
 * belong to one user and expire together, and a failed lookup is removed so that later calls can
 * try again. Lookups that fail or take too long leave an item in the list as a candidate instead
 * of failing the call.
 */
#include "data/services/tarvo_progress_resolver.h"

#include <async_support/clock.h>

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/search_helpers.h"

#include "server_core/api/items_api.h"
#include "server_core/api/user_views_api.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"
#include "server_core/shared_outcome.h"

#include <QRegularExpression>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcProgressResolver, "tarvotv.data.progress")

namespace tarvo {

namespace {

const QString kLocalKind = QStringLiteral("local");
const QString kVodKind = QStringLiteral("vod");
// An item of this kind is neither shadowed nor shadows another, but it still loses to a local
// member of its group.
const QString kUnknownKind = QStringLiteral("unknown");
const QString kProgressIdentityFields = QStringLiteral("ProviderIds,ProductionYear,Type");

// Library views that hold films and series: "movies", "tvshows", or no collection type.
bool holdsFilmsOrSeries(const Json &view)
{
    const QString type = jsonread::str(view, "CollectionType");
    return type.isEmpty() || type == QLatin1String("movies") || type == QLatin1String("tvshows");
}

// An empty result means the id is not one of the listed libraries, which lets runDescribe go on to
// the next ancestor.
QString libraryKindOf(const QList<std::pair<QString, QString>> &kinds, const QString &libraryId)
{
    for (const auto &[id, kind] : kinds) {
        if (id == libraryId)
            return kind;
    }
    return {};
}

// "key.value" for the tmdb, imdb and tvdb ids that look like ids, joined with ",".
QString providerFilter(const AggregatedItem &identity)
{
    // Accepts "42" and "tt0012345". Other values are left out, so the "." and "," that structure
    // the filter do not turn up inside an id. The result looks like "Imdb.tt0012345,Tmdb.42", with
    // the keys in the item's own spelling.
    static const QRegularExpression idPattern(QStringLiteral("^(?:tt)?\\d+$"));
    QStringList pairs;
    const QMap<QString, QString> ids = identity.providerIds();
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        const QString key = it.key().toLower();
        if (key != QLatin1String("tmdb") && key != QLatin1String("imdb") && key != QLatin1String("tvdb"))
            continue;
        if (idPattern.match(it.value()).hasMatch())
            pairs << it.key() + QLatin1Char('.') + it.value();
    }
    return pairs.join(QLatin1Char(','));
}

} // namespace

// Both names are stripped first, so "Heat (1995)" and "Heat (French)" are both compared as "Heat".
bool sameProgressEntity(const AggregatedItem &a, const AggregatedItem &b)
{
    return sameSearchTitle(TarvoProgressResolver::normalized(a), TarvoProgressResolver::normalized(b));
}

// Returns a copy of the item whose name has lost a trailing language tag and a trailing year or
// year range such as "(1999-2004)". An item without a text name comes back as it is.
AggregatedItem TarvoProgressResolver::normalized(const AggregatedItem &item)
{
    static const QRegularExpression language(
        QStringLiteral("\\s*\\((?:english|spanish|french|german|italian|portuguese|chinese|mandarin|cantonese|japanese|"
                       "korean|hindi|multi(?: audio)?)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression year(QStringLiteral("\\s*\\(\\d{4}(?:\\s*-\\s*\\d{4})?\\)\\s*$"));
    const Json *name = item.raw("Name");
    if (!name || !name->is_string())
        return item;
    QString text = QString::fromStdString(name->get<std::string>());
    // Both patterns match only at the end, so the order counts: "Heat (1995) (French)" loses the
    // language, then the year. The other way round the year would stay.
    text.remove(language);
    text.remove(year);
    Json raw = item.rawData();
    raw["Name"] = text.trimmed().toStdString();
    return item.withRawData(std::move(raw));
}

// The coroutines call shared_from_this(), which throws std::bad_weak_ptr unless a shared_ptr owns
// the object, so instances have to be created here.
std::shared_ptr<TarvoProgressResolver> TarvoProgressResolver::create(Collaborators collaborators)
{
    return std::shared_ptr<TarvoProgressResolver>(new TarvoProgressResolver(std::move(collaborators)));
}

TarvoProgressResolver::TarvoProgressResolver(Collaborators collaborators)
    : m_c(std::move(collaborators))
{
}

TarvoProgressResolver::~TarvoProgressResolver() = default;

std::shared_ptr<Clock> TarvoProgressResolver::clock() const { return m_c.clock ? m_c.clock : Clock::system(); }

QDateTime TarvoProgressResolver::now() const { return clock()->now(); }

// The expiry at the epoch makes the next checkCache start a new period. Lookups already running
// keep their own outcome and still answer their waiters.
void TarvoProgressResolver::invalidate()
{
    m_identities.clear();
    m_localCopies.clear();
    m_libraries.reset();
    m_expiry = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
}

// Drops the three caches together when the user changes, the lifetime is over or there are more
// than kMaxIdentities identities. The size is looked at only here, so a single resolve may go
// beyond the limit until the next call.
void TarvoProgressResolver::checkCache()
{
    const QString userId = m_c.client ? m_c.client->userId().value_or(QString()) : QString();
    const QDateTime at = now();
    if (userId == m_userId && at <= m_expiry && m_identities.size() <= kMaxIdentities)
        return;
    m_userId = userId;
    m_expiry = at.addSecs(kCacheLifetimeSeconds);
    m_libraries.reset();
    m_identities.clear();
    m_localCopies.clear();
}

QCoro::Task<TarvoProgressResolver::LibraryKinds> TarvoProgressResolver::libraries()
{
    const auto self = shared_from_this();
    std::shared_ptr<KindsOutcome> outcome = m_libraries;
    if (!outcome) {
        outcome = std::make_shared<KindsOutcome>();
        // The outcome is stored before the request starts, because a QCoro task runs at once up to
        // its first suspension. A request that fails immediately can then still find its own entry
        // and remove it.
        m_libraries = outcome;
        // The task is not awaited: it goes on without its caller and reports through the outcome.
        // An answer that comes too late for one caller is thus there for the next.
        runLibraries(outcome);
    }
    LibraryKinds kinds = co_await KindsOutcome::wait(outcome);
    co_return kinds;
}

QCoro::Task<void> TarvoProgressResolver::runLibraries(std::shared_ptr<KindsOutcome> outcome)
{
    // Keeps the resolver alive until the request ends, even if its other owners have let go of it.
    const auto self = shared_from_this();
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    try {
        const Json answer = co_await client->userViewsApi().getUserViews();
        LibraryKinds kinds;
        for (const Json &view : jsonread::listOfMaps(jsonread::find(answer, "Items"))) {
            const QString id = jsonread::idText(jsonread::find(view, "Id")).value_or(QString());
            // Items in a view skipped here find no library kind and stay "unknown" unless another
            // ancestor is listed.
            if (id.isEmpty() || !holdsFilmsOrSeries(view))
                continue;
            // The view's name alone decides between the two kinds.
            kinds.append({id, isVodLibrary(jsonread::str(view, "Name")) ? kVodKind : kLocalKind});
        }
        outcome->setValue(std::move(kinds));
    } catch (const std::exception &) {
        // After invalidate() or checkCache() the member may hold a newer outcome, which must stay.
        // Clearing comes before setError so that a woken waiter that asks again does not get the
        // failed outcome.
        if (m_libraries == outcome) // the next use asks again
            m_libraries.reset();
        outcome->setError(std::current_exception());
    }
}

QCoro::Task<ProgressIdentity> TarvoProgressResolver::describe(AggregatedItem item)
{
    const auto self = shared_from_this();
    // An episode is identified by its series, so episodes of one series on one server share a key
    // and a single lookup. Without a series id it is "unknown" at once, and nothing is cached.
    const QString identityId = item.rawType() == "Episode" ? item.seriesId().value_or(QString()) : item.id();
    if (identityId.isEmpty())
        co_return ProgressIdentity{item, kUnknownKind};
    const QString key = item.serverId() + QLatin1Char(':') + identityId;
    std::shared_ptr<IdentityOutcome> outcome = m_identities.value(key);
    if (!outcome) {
        outcome = std::make_shared<IdentityOutcome>();
        m_identities.insert(key, outcome);
        runDescribe(key, item, identityId, outcome);
    }
    ProgressIdentity identity = co_await IdentityOutcome::wait(outcome);
    co_return identity;
}

QCoro::Task<void> TarvoProgressResolver::runDescribe(QString key, AggregatedItem item, QString identityId,
                                                     std::shared_ptr<IdentityOutcome> outcome)
{
    const auto self = shared_from_this();
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    try {
        // A film that already carries a ProviderIds object saves a request. An episode has to be
        // fetched in any case, since identityId then names its series.
        const Json *ownIds = item.raw("ProviderIds");
        Json raw;
        if (item.rawType() == "Movie" && ownIds && ownIds->is_object())
            raw = item.rawData();
        else
            raw = co_await client->itemsApi().getItem(identityId, kProgressIdentityFields);
        const LibraryKinds kinds = co_await libraries();
        const Json ancestors = co_await client->itemsApi().getAncestors(identityId);

        QString kind = kUnknownKind;
        // The item comes first and its ancestors follow in the order of the answer; the first one
        // that is a listed library sets the kind.
        std::vector<Json> chain{raw};
        if (ancestors.is_array()) {
            for (const Json &ancestor : ancestors) {
                if (ancestor.is_object())
                    chain.push_back(ancestor);
            }
        }
        for (const Json &object : chain) {
            const QString found = libraryKindOf(kinds, jsonread::idText(jsonread::find(object, "Id")).value_or(QString()));
            if (!found.isEmpty()) {
                kind = found;
                break;
            }
        }
        // The identity holds the id and at most four fields, null ones left out. For an episode
        // these describe the series, which is what later title comparisons see.
        Json identityRaw = {{"Id", identityId.toStdString()}};
        for (const char *field : {"Name", "Type", "ProductionYear", "ProviderIds"}) {
            if (const Json *value = jsonread::find(raw, field); value && !value->is_null())
                identityRaw[field] = *value;
        }
        outcome->setValue(ProgressIdentity{AggregatedItem(identityId, item.serverId(), std::move(identityRaw)), kind});
    } catch (const std::exception &) {
        // Only this lookup's own entry is removed; the caches may have been cleared and refilled
        // during the wait.
        if (m_identities.value(key) == outcome)
            m_identities.remove(key);
        outcome->setError(std::current_exception());
    }
}

// Works like describe, with one shared outcome per server and identity. A "no" is cached just like
// a "yes"; only a failure is asked again.
QCoro::Task<bool> TarvoProgressResolver::localExists(AggregatedItem identity)
{
    const auto self = shared_from_this();
    const QString key = identity.serverId() + QLatin1Char(':') + identity.id();
    std::shared_ptr<LocalOutcome> outcome = m_localCopies.value(key);
    if (!outcome) {
        outcome = std::make_shared<LocalOutcome>();
        m_localCopies.insert(key, outcome);
        runLocalCheck(key, identity, outcome);
    }
    const bool exists = co_await LocalOutcome::wait(outcome);
    co_return exists;
}

QCoro::Task<void> TarvoProgressResolver::runLocalCheck(QString key, AggregatedItem identity,
                                                       std::shared_ptr<LocalOutcome> outcome)
{
    const auto self = shared_from_this();
    try {
        const bool exists = co_await searchLocalCopy(identity);
        outcome->setValue(exists);
    } catch (const std::exception &) {
        if (m_localCopies.value(key) == outcome)
            m_localCopies.remove(key);
        outcome->setError(std::current_exception());
    }
}

QCoro::Task<bool> TarvoProgressResolver::searchLocalCopy(AggregatedItem identity)
{
    const auto self = shared_from_this();
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::string_view type = identity.rawType();
    // Anything other than a named film or series counts as having no local copy, without a
    // request.
    if ((type != "Movie" && type != "Series") || identity.name().isEmpty())
        co_return false;
    const LibraryKinds kinds = co_await libraries();
    QStringList locals;
    for (const auto &[id, kind] : kinds) {
        if (kind == kLocalKind)
            locals << id;
    }
    if (locals.isEmpty())
        co_return false;

    const AggregatedItem wanted = normalized(identity);
    const QString filter = providerFilter(identity);
    // The first pass searches by provider ids and the second by title, which runs only if the
    // first found no match. With two local libraries and a usable filter this makes at most four
    // requests, one at a time.
    for (const bool byProvider : {true, false}) {
        if (byProvider && filter.isEmpty())
            continue;
        for (const QString &libraryId : locals) {
            ItemsQuery query;
            query.parentId = libraryId;
            query.recursive = true;
            query.includeItemTypes = QStringList{QString::fromUtf8(type.data(), qsizetype(type.size()))};
            query.limit = 50;
            query.fields = kProgressIdentityFields;
            query.collapseBoxSetItems = false;
            query.enableTotalRecordCount = false;
            if (byProvider)
                query.anyProviderIdEquals = filter;
            else
                query.searchTerm = wanted.name();
            const Json answer = co_await client->itemsApi().getItems(query);
            for (const Json &found : jsonread::listOfMaps(jsonread::find(answer, "Items"))) {
                const QString id = jsonread::idText(jsonread::find(found, "Id")).value_or(QString());
                // The item itself may turn up in the answer and must not count as its own copy.
                if (id.isEmpty() || id == identity.id())
                    continue;
                // Hits by provider id have to pass the title comparison too; the server's match
                // alone is not enough.
                if (sameSearchTitle(wanted, normalized(AggregatedItem(id, identity.serverId(), found))))
                    co_return true;
            }
        }
    }
    co_return false;
}

// On failure or delay the fallback carries the original item, so an episode is then compared as
// itself and not as its series. This fallback is not written to the cache.
QCoro::Task<ProgressIdentity> TarvoProgressResolver::describeWithin(AggregatedItem item, std::chrono::milliseconds bound)
{
    const auto self = shared_from_this();
    try {
        QCoro::Task<ProgressIdentity> lookup = describe(item);
        ProgressIdentity identity = co_await awaitWithTimeout(std::move(lookup), bound, clock());
        co_return identity;
    } catch (const std::exception &error) {
        // Unknown for this call only.
        qCDebug(lcProgressResolver) << "progress identity failed or was late:" << error.what();
    }
    co_return ProgressIdentity{item, kUnknownKind};
}

// Tells whether a "vod" item gives way to a local copy. Local items in the same list are checked
// first, as that needs no request; only then is the server asked. The identities pointer has to
// stay valid until the task ends, which resolve ensures by awaiting it.
QCoro::Task<bool> TarvoProgressResolver::shadowedWithin(const std::vector<ProgressIdentity> *identities, std::size_t index,
                                                        std::chrono::milliseconds bound)
{
    const auto self = shared_from_this();
    const ProgressIdentity identity = (*identities)[index];
    if (identity.kind != kVodKind)
        co_return false;
    for (const ProgressIdentity &other : *identities) {
        if (other.kind == kLocalKind && sameProgressEntity(other.item, identity.item))
            co_return true;
    }
    // No answer in time means the item stays: it is hidden only when a local copy was actually
    // found.
    try {
        QCoro::Task<bool> check = localExists(identity.item);
        const bool exists = co_await awaitWithTimeout(std::move(check), bound, clock());
        co_return exists;
    } catch (const std::exception &error) {
        // Not shadowed.
        qCDebug(lcProgressResolver) << "local copy check failed or was late:" << error.what();
    }
    co_return false;
}

QCoro::Task<AggregatedItemList> TarvoProgressResolver::resolve(AggregatedItemList items)
{
    const auto self = shared_from_this();
    // Runs before the lookups, so that they do not start from another user's or expired entries.
    checkCache();
    const std::chrono::milliseconds bound = m_c.lookupBound;

    // Named function objects: GCC 12 destroys a lambda temporary passed to a coroutine twice.
    const auto describeOne = [self, bound](const AggregatedItem &item) { return self->describeWithin(item, bound); };
    // The results are used by position: identities[i] belongs to items[i], and shadowed[i] below
    // likewise.
    const std::vector<ProgressIdentity> identities = co_await mapBounded(items, 3, describeOne);

    std::vector<std::size_t> positions(items.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = i;
    // Points into this frame, which outlives the checks because they are awaited on the next
    // lines.
    const std::vector<ProgressIdentity> *all = &identities;
    const auto checkOne = [self, bound, all](const std::size_t &i) { return self->shadowedWithin(all, i, bound); };
    const std::vector<bool> shadowed = co_await mapBounded(positions, 3, checkOne);

    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (shadowed[i])
            continue;
        // An item joins the first group in which it matches every member, not just one. Groups
        // appear in the order of their first unshadowed item, and that becomes the order of the
        // result.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const std::vector<std::size_t> &members) {
            return std::all_of(members.begin(), members.end(), [&](std::size_t m) {
                return sameProgressEntity(identities[m].item, identities[i].item);
            });
        });
        if (group == groups.end())
            groups.push_back({i});
        else
            group->push_back(i);
    }

    AggregatedItemList merged;
    merged.reserve(groups.size());
    for (const std::vector<std::size_t> &members : groups) {
        // Local members are the only candidates if there are any; otherwise the whole group is.
        std::vector<std::size_t> candidates;
        for (std::size_t m : members) {
            if (identities[m].kind == kLocalKind)
                candidates.push_back(m);
        }
        if (candidates.empty())
            candidates = members;
        // The first candidate marked "resume" wins, else the first one. With 0 unknown and
        // "resume", 2 local, 5 local and "resume", the candidates are 2 and 5, and 5 is chosen.
        std::size_t chosen = candidates.front();
        for (std::size_t m : candidates) {
            if (jsonread::str(items[m].rawData(), "TarvoProgressFeed") == QLatin1String("resume")) {
                chosen = m;
                break;
            }
        }
        // The original item is returned, not its identity, so an episode stays an episode.
        merged.push_back(items[chosen]);
    }
    co_return merged;
}

} // namespace tarvo
