/*
 * Reads the server's library views and the user's configuration with coroutines, and combines them
 * so that libraries the user excluded drop out. The free functions make their own requests through
 * a given client, while the repository lets callers that arrive during a running request wait for
 * its outcome. A shared read passes from a getter, which finds or creates the in-flight outcome,
 * to a static coroutine that awaits the server, and then to a finish method that empties the slot
 * before the result is published. The configuration is also cached, and an unreadable one leads to
 * the server's own visible list.
 */
#include "data/repositories/user_views_repository.h"

#include "server_core/api/user_views_api.h"
#include "server_core/api/users_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"
#include "server_core/models/server_user.h"
#include "server_core/shared_outcome.h"

#include <nlohmann/json.hpp>
#include "data/repositories/repository_support.h"

namespace tarvo {

namespace user_views_detail {

QSet<QString> toSet(const QStringList &ids) { return QSet<QString>(ids.begin(), ids.end()); }

// Turns a failed configuration read into nullopt, so callers can tell "could not be read" from an
// empty set, which means that nothing is excluded. The error is caught here because co_await
// rethrows what the read threw.
QCoro::Task<std::optional<QSet<QString>>> excludesOf(QCoro::Task<UserConfiguration> read)
{
    try {
        const UserConfiguration configuration = co_await std::move(read);
        auto result = toSet(configuration.myMediaExcludes);
        co_return result;
    } catch (const std::exception &) {
        qCDebug(lcRepositories).noquote() << "hidden libraries unknown:" << failureReason();
        // Unknown, which is not the same as none hidden.
        co_return std::nullopt;
    }
}

// Both tasks are already running when they are passed in, since QCoro tasks start at once. The
// order of the two awaits therefore does not make one request wait for the other.
QCoro::Task<Json> visibleFrom(std::shared_ptr<MediaServerClient> client, QCoro::Task<Json> views,
                              QCoro::Task<std::optional<QSet<QString>>> excludes)
{
    const std::optional<QSet<QString>> hidden = co_await std::move(excludes);
    // Awaited even when the excludes are unknown, so a failed views read ends the call before the
    // fallback request is sent.
    Json answer = co_await std::move(views);
    // The answer at hand was requested with hidden libraries included, so without the excludes it
    // cannot be returned. A second request with false replaces it.
    if (!hidden) {
        // The server decides what is visible.
        Json plain = co_await client->userViewsApi().getUserViews(false);
        co_return plain;
    }
    auto result = filterExcludedViews(answer, *hidden);
    co_return result;
}

// The client is taken by value, so the coroutine frame keeps it alive until the configuration
// arrives.
QCoro::Task<UserConfiguration> readConfiguration(std::shared_ptr<MediaServerClient> client)
{
    UserConfiguration configuration = co_await client->usersApi().getUserConfiguration();
    co_return configuration;
}

} // namespace user_views_detail

std::vector<AggregatedLibrary> parseUserViews(const Json &answer)
{
    std::vector<AggregatedLibrary> libraries;
    // A missing "Items" or one that is not an array gives an empty list, not an error. Entries
    // that are not objects are skipped below, and an unreadable "ServerId" becomes an empty
    // string.
    const Json *items = jsonread::find(answer, "Items");
    if (!items || !items->is_array())
        return libraries;
    for (const Json &view : *items)
        if (view.is_object())
            libraries.push_back(AggregatedLibrary::fromUserView(view, jsonread::idText(jsonread::find(view, "ServerId")).value_or(QString())));
    return libraries;
}

QCoro::Task<std::vector<AggregatedLibrary>> loadUserViews(std::shared_ptr<MediaServerClient> client, bool includeHidden)
{
    const Json answer = co_await client->userViewsApi().getUserViews(includeHidden);
    auto result = parseUserViews(answer);
    co_return result;
}

// Not a coroutine itself: it starts the views read, then the configuration read, and hands both to
// visibleFrom.
QCoro::Task<Json> loadVisibleUserViews(std::shared_ptr<MediaServerClient> client)
{
    // The views and the configuration are read side by side.
    QCoro::Task<Json> views = client->userViewsApi().getUserViews(true);
    return user_views_detail::visibleFrom(client, std::move(views),
                                          user_views_detail::excludesOf(user_views_detail::readConfiguration(client)));
}

Json filterExcludedViews(const Json &answer, const QSet<QString> &excluded)
{
    if (excluded.isEmpty())
        return answer;
    Json copy = answer;
    const Json *items = jsonread::find(answer, "Items");
    if (!items || !items->is_array())
        return copy;
    Json kept = Json::array();
    // An entry without a readable "Id" is looked up as an empty string, so it stays unless the set
    // holds that string.
    for (const Json &view : *items)
        if (!excluded.contains(jsonread::idText(jsonread::find(view, "Id")).value_or(QString())))
            kept.push_back(view);
    // Only "Items" is replaced; the other fields stay as the server sent them. The items pointer
    // refers to answer, so changing copy does not disturb it.
    copy["Items"] = std::move(kept);
    return copy;
}

// ---- the repository -----------------------------------------------------------

UserViewsRepository::UserViewsRepository(std::shared_ptr<MediaServerClient> client, QObject *parent)
    : QObject(parent), m_client(std::move(client))
{
}

// Defined here because destroying the unique_ptr needs the full UserConfiguration type, which the
// header only forward-declares.
UserViewsRepository::~UserViewsRepository() = default;

QCoro::Task<std::vector<AggregatedLibrary>> UserViewsRepository::getUserViews()
{
    const std::optional<QSet<QString>> excluded = co_await excludesFromCache();
    // Without the excludes the choice is left to the server: getAllViews asks for the list without
    // hidden libraries.
    if (!excluded) {
        std::vector<AggregatedLibrary> all = co_await getAllViews();
        co_return all;
    }
    std::vector<AggregatedLibrary> libraries = co_await getAllViewsIncludingHidden();
    if (excluded->isEmpty())
        co_return libraries;
    // Filtering keeps the server's order: libraries a, b, c with b excluded give a, c.
    std::vector<AggregatedLibrary> visible;
    for (AggregatedLibrary &library : libraries)
        if (!excluded->contains(library.id))
            visible.push_back(std::move(library));
    co_return visible;
}

// Goes through hiddenResponse, so it shares a running request with getVisibleViewsResponse. After
// dispose the empty "Items" array parses to an empty list.
QCoro::Task<std::vector<AggregatedLibrary>> UserViewsRepository::getAllViewsIncludingHidden()
{
    const Json answer = co_await hiddenResponse();
    auto result = parseUserViews(answer);
    co_return result;
}

QCoro::Task<std::vector<AggregatedLibrary>> UserViewsRepository::getAllViews()
{
    if (m_disposed)
        co_return std::vector<AggregatedLibrary>();
    std::shared_ptr<LibrariesOutcome> outcome = m_allViewsInFlight;
    if (!outcome) {
        outcome = std::make_shared<LibrariesOutcome>();
        // The slot must be filled before the read starts. A read that ended at once would
        // otherwise find no slot to clear, and its finished outcome would then be stored and
        // handed to later callers.
        m_allViewsInFlight = outcome;
        // The returned task is dropped on purpose: a QCoro coroutine runs on without its handle,
        // and the result arrives through outcome.
        runAllViews(this, m_lifetime.join(), m_client, outcome);
    }
    std::vector<AggregatedLibrary> libraries = co_await LibrariesOutcome::wait(outcome);
    co_return libraries;
}

QCoro::Task<Json> UserViewsRepository::getVisibleViewsResponse()
{
    // visibleFrom holds the client and does not look at m_disposed, so it could still send its
    // fallback request. Returning here prevents that.
    if (m_disposed)
        return hiddenResponse(); // the empty answer, nothing asked
    QCoro::Task<Json> views = hiddenResponse();
    return user_views_detail::visibleFrom(m_client, std::move(views), excludesFromCache());
}

QCoro::Task<QSet<QString>> UserViewsRepository::getMyMediaExcludes()
{
    const std::optional<QSet<QString>> excluded = co_await excludesFromCache();
    // Folds "unreadable" into "none". Code that must tell them apart uses excludesFromCache.
    auto result = excluded.value_or(QSet<QString>());
    co_return result;
}

// Asks the server only while nothing is cached. The copy has no expiry; it stays until an update
// or a later getUserConfiguration replaces it.
QCoro::Task<UserConfiguration> UserViewsRepository::cachedUserConfiguration()
{
    if (m_cachedConfiguration) {
        // A copy: co_return moves from an lvalue.
        UserConfiguration cached = *m_cachedConfiguration;
        co_return cached;
    }
    UserConfiguration configuration = co_await getUserConfiguration();
    co_return configuration;
}

// Skips the cache and asks the server, or joins a request already running. Success refreshes the
// cache without emitting changed.
QCoro::Task<UserConfiguration> UserViewsRepository::getUserConfiguration()
{
    if (m_disposed)
        throw StateError("The session of these libraries has ended");
    std::shared_ptr<ConfigurationOutcome> outcome = m_configurationInFlight;
    if (!outcome) {
        outcome = std::make_shared<ConfigurationOutcome>();
        m_configurationInFlight = outcome;
        runConfiguration(this, m_lifetime.join(), m_client, outcome);
    }
    UserConfiguration configuration = co_await ConfigurationOutcome::wait(outcome);
    co_return configuration;
}

QCoro::Task<void> UserViewsRepository::updateUserConfiguration(UserConfiguration configuration)
{
    if (m_disposed)
        throw StateError("The session of these libraries has ended");
    // A failed write throws here, so the cached configuration stays as it was and changed is not
    // emitted.
    co_await m_client->usersApi().updateUserConfiguration(configuration);
    keepConfiguration(std::move(configuration));
}

void UserViewsRepository::keepConfiguration(UserConfiguration configuration)
{
    m_cachedConfiguration = std::make_unique<UserConfiguration>(std::move(configuration));
    // Emitted after the cache is replaced, so a directly connected slot that reads the
    // configuration gets the new one.
    emit changed();
}

QCoro::Task<Json> UserViewsRepository::hiddenResponse()
{
    if (m_disposed)
        co_return Json{{"Items", Json::array()}, {"TotalRecordCount", 0}};
    std::shared_ptr<JsonOutcome> outcome = m_hiddenViewsInFlight;
    if (!outcome) {
        outcome = std::make_shared<JsonOutcome>();
        m_hiddenViewsInFlight = outcome;
        runHidden(this, m_lifetime.join(), m_client, outcome);
    }
    Json answer = co_await JsonOutcome::wait(outcome);
    co_return answer;
}

QCoro::Task<std::optional<QSet<QString>>> UserViewsRepository::excludesFromCache()
{
    return user_views_detail::excludesOf(cachedUserConfiguration());
}

// ---- shared reads ------------------------------------------------------------------

QCoro::Task<void> UserViewsRepository::runHidden(UserViewsRepository *self, FlowTicket alive,
                                                 std::shared_ptr<MediaServerClient> client,
                                                 std::shared_ptr<JsonOutcome> outcome)
{
    // This coroutine can outlive the repository. It works on its own copies of the client and
    // outcome, and touches self only while the ticket holds.
    try {
        Json answer = co_await client->userViewsApi().getUserViews(true);
        // The slot is emptied before the value is published, so a caller that asks again on
        // receiving it starts a new request.
        if (alive)
            self->finishHidden(outcome);
        outcome->setValue(std::move(answer));
    } catch (const std::exception &) {
        // Failures free the slot too, so an error reaches those already waiting but not later
        // callers.
        if (alive)
            self->finishHidden(outcome);
        outcome->setError(std::current_exception());
    }
}

QCoro::Task<void> UserViewsRepository::runAllViews(UserViewsRepository *self, FlowTicket alive,
                                                   std::shared_ptr<MediaServerClient> client,
                                                   std::shared_ptr<LibrariesOutcome> outcome)
{
    try {
        std::vector<AggregatedLibrary> libraries = co_await loadUserViews(client, false);
        if (alive)
            self->finishAllViews(outcome);
        outcome->setValue(std::move(libraries));
    } catch (const std::exception &) {
        if (alive)
            self->finishAllViews(outcome);
        outcome->setError(std::current_exception());
    }
}

QCoro::Task<void> UserViewsRepository::runConfiguration(UserViewsRepository *self, FlowTicket alive,
                                                        std::shared_ptr<MediaServerClient> client,
                                                        std::shared_ptr<ConfigurationOutcome> outcome)
{
    try {
        UserConfiguration configuration = co_await client->usersApi().getUserConfiguration();
        // Must come before the move below, or the cache would be filled from a moved-from
        // configuration.
        if (alive)
            self->finishConfiguration(outcome, configuration);
        outcome->setValue(std::move(configuration));
    } catch (const std::exception &) {
        // Passing nullopt frees the slot and leaves an earlier cached configuration in place.
        if (alive)
            self->finishConfiguration(outcome, std::nullopt);
        outcome->setError(std::current_exception());
    }
}

void UserViewsRepository::finishHidden(const std::shared_ptr<JsonOutcome> &outcome)
{
    // Clears the slot only if it still holds this request's outcome, so a newer request is not
    // dropped.
    if (m_hiddenViewsInFlight == outcome)
        m_hiddenViewsInFlight.reset();
}

void UserViewsRepository::finishAllViews(const std::shared_ptr<LibrariesOutcome> &outcome)
{
    if (m_allViewsInFlight == outcome)
        m_allViewsInFlight.reset();
}

void UserViewsRepository::finishConfiguration(const std::shared_ptr<ConfigurationOutcome> &outcome,
                                              const std::optional<UserConfiguration> &configuration)
{
    if (m_configurationInFlight == outcome)
        m_configurationInFlight.reset();
    if (configuration)
        m_cachedConfiguration = std::make_unique<UserConfiguration>(*configuration);
}

} // namespace tarvo
