/*
 * Builds a RowDataSource over the signed-in client and answers its GET requests from a map keyed
 * by route name. Handlers read that map when a request arrives, so a test can set or change an
 * answer after construction, as long as it does so before the request that should see it. A name
 * without an entry yields an empty list with total 0. JSON builders shape the answers, and tasks
 * are either run to their end with await() or put in flight side by side with start().
 */
#pragma once

// The row loaders against one loopback fake server of either flavour: the
// item routes answer what a test puts in `answers`, the clock is advanced by
// hand, and the preferences live in a temporary folder.

#include "data/async/completion_notifier.h"
#include "data/repositories/user_views_repository.h"
#include "data/services/library_scope_service.h"
#include "data/services/row_data_source.h"
#include "fakes/fake_clock.h"
#include "preference/user_preferences.h"

#include "server_core/api/users_api.h"
#include "server_core/models/server_user.h"

#include "await_task.h"
#include "signed_in_server.h"

#include <QCoroSignal>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>

namespace tarvo::test {

using nlohmann::json;

// A task started now whose outcome the test collects later.
template <class T>
struct Started {
    // Stays empty when the task threw, so a comparison with an expected value also fails on an
    // error. T needs no default constructor.
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

// Takes both arguments by value: the coroutine frame then owns the task and a share of `out`,
// which stay alive across the suspension even if the caller drops its own pointer.
template <class T>
QCoro::Task<void> runStarted(QCoro::Task<T> task, std::shared_ptr<Started<T>> out)
{
    try {
        T value = co_await std::move(task);
        out->value.emplace(std::move(value));
    } catch (...) {
        // Nobody awaits this wrapper, so an exception has to be kept here for the test to find.
        out->error = std::current_exception();
    }
    // Set last and on both paths: once it is true, either `value` or `error` is filled.
    out->done = true;
}

// A QCoro task runs eagerly until its first real suspension and goes on when its handle is
// dropped, so the wrapper's task need not be kept. A task that never suspends is already done on
// return.
template <class T>
std::shared_ptr<Started<T>> start(QCoro::Task<T> task)
{
    auto out = std::make_shared<Started<T>>();
    runStarted<T>(std::move(task), out);
    return out;
}

// Without a total the TotalRecordCount key is left out, which differs from sending 0.
inline json listOf(const json &items, std::optional<qint64> total = std::nullopt)
{
    json answer = {{"Items", items}};
    if (total)
        answer["TotalRecordCount"] = *total;
    return answer;
}

// The id doubles as the name. `extra` is merged last and one level deep, so {"Name": "B"} replaces
// the default name and a nested object replaces the whole earlier value.
inline json item(const QString &id, const QString &type = QStringLiteral("Movie"), json extra = json::object())
{
    json out = {{"Id", id.toStdString()}, {"Name", id.toStdString()}, {"Type", type.toStdString()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        out[it.key()] = it.value();
    return out;
}

// Adds table rows for both flavours, their names prefixed "jellyfin " and "emby ".
inline void forBothFlavours(const std::function<void(FakeFlavour, const QString &)> &add)
{
    add(FakeFlavour::jellyfin, QStringLiteral("jellyfin "));
    add(FakeFlavour::emby, QStringLiteral("emby "));
}

inline QString flavourName(FakeFlavour flavour)
{
    return flavour == FakeFlavour::emby ? QStringLiteral("emby") : QStringLiteral("jellyfin");
}

inline FakeMediaServerOptions optionsFor(FakeFlavour flavour)
{
    FakeMediaServerOptions options;
    options.flavour = flavour;
    return options;
}

// The route handlers capture `this`, so a harness must stay at one address while its server can
// still get requests.
struct RowsHarness : SignedInFakeServer {
    using Answer = std::function<FakeResponse(const FakeRequest &)>;

    // Starts at noon UTC on 1 June 2026 and is handed to the row source, so results that depend on
    // dates can be repeated.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC));
    std::shared_ptr<UserViewsRepository> views;
    std::shared_ptr<LibraryScopeService> scope;
    std::shared_ptr<RowDataSource> rows;
    // Route name ("items", "latest", "resume", "nextUp", "genres", "studios",
    // "channels", "artists", "albumArtists", "views", "playlistItems", "similar",
    // "item", "episodes", "ancestors") to its answer.
    std::map<QString, Answer> answers;

    explicit RowsHarness(FakeFlavour flavour, bool withScope = false)
        : SignedInFakeServer(flavour)
    {
        // Without `withScope` both pointers stay null and are passed on to the row source like
        // that.
        if (withScope) {
            views = std::make_shared<UserViewsRepository>(client);
            scope = LibraryScopeService::create(client, views);
        }
        installRoutes(flavour);
        rows = RowDataSource::create({client, preferences, views, scope, clock});
    }

    void installRoutes(FakeFlavour flavour)
    {
        const bool emby = flavour == FakeFlavour::emby;
        // Only the spelling of the placeholder differs between the flavours here; the real paths
        // have the same shape.
        const QString user = emby ? QStringLiteral("{UserId}") : QStringLiteral("{userId}");
        auto route = [this](const QString &path, const QString &name) {
            server.http().route("GET", path, [this, name](const FakeRequest &r) {
                // Looked up per request, not when the route is installed, so replacing an answer
                // halfway through a test affects the next request.
                const auto it = answers.find(name);
                if (it == answers.end())
                    return FakeResponse::json(listOf(json::array(), 0));
                return it->second(r);
            });
        };
        route(QStringLiteral("/Users/") + user + QStringLiteral("/Items"), QStringLiteral("items"));
        route(QStringLiteral("/Users/") + user + QStringLiteral("/Items/Latest"), QStringLiteral("latest"));
        // This path and the next share one name, so a single "resume" answer serves whichever of
        // them the client calls.
        route(QStringLiteral("/Users/") + user + QStringLiteral("/Items/Resume"), QStringLiteral("resume"));
        route(QStringLiteral("/UserItems/Resume"), QStringLiteral("resume"));
        route(QStringLiteral("/Shows/NextUp"), QStringLiteral("nextUp"));
        route(QStringLiteral("/Genres"), QStringLiteral("genres"));
        route(QStringLiteral("/Studios"), QStringLiteral("studios"));
        route(QStringLiteral("/LiveTv/Channels"), QStringLiteral("channels"));
        route(QStringLiteral("/Artists"), QStringLiteral("artists"));
        route(QStringLiteral("/Artists/AlbumArtists"), QStringLiteral("albumArtists"));
        route(QStringLiteral("/Playlists/{playlistId}/Items"), QStringLiteral("playlistItems"));
        route(emby ? QStringLiteral("/Items/{Id}/Similar") : QStringLiteral("/Items/{itemId}/Similar"), QStringLiteral("similar"));
        route(emby ? QStringLiteral("/Shows/{Id}/Episodes") : QStringLiteral("/Shows/{seriesId}/Episodes"),
              QStringLiteral("episodes"));
        route(emby ? QStringLiteral("/Items/{Id}/Ancestors") : QStringLiteral("/Items/{itemId}/Ancestors"),
              QStringLiteral("ancestors"));
        route(QStringLiteral("/Users/") + user + (emby ? QStringLiteral("/Items/{Id}") : QStringLiteral("/Items/{itemId}")),
              QStringLiteral("item"));
        // Kept for later instead of run now. `route` is captured by value because it is a local
        // that is gone when answer() calls this.
        m_installViews = [this, route, emby] {
            route(emby ? QStringLiteral("/Users/{UserId}/Views") : QStringLiteral("/UserViews"), QStringLiteral("views"));
        };
    }

    // "views" replaces the demo library's views only once a test answers them.
    void answer(const QString &name, Answer fn)
    {
        // Runs once: the function is cleared afterwards, so a second "views" answer only replaces
        // the map entry.
        if (name == QLatin1String("views") && m_installViews) {
            m_installViews();
            m_installViews = nullptr;
        }
        answers[name] = std::move(fn);
    }
    // Wraps a fixed body, copied into the handler, so every request for that name gets the same
    // JSON.
    void answer(const QString &name, json body)
    {
        answer(name, Answer([body](const FakeRequest &) { return FakeResponse::json(body); }));
    }

    void clearRequests() { server.http().clearRequests(); }

    // The hidden libraries of the user's configuration, stored on the server.
    void hideLibraries(const QStringList &ids)
    {
        // The stored configuration is read first and copied with only the third argument given, so
        // the update is based on the user's current settings.
        UserConfiguration configuration = awaitTask(client->usersApi().getUserConfiguration());
        awaitTask(client->usersApi().updateUserConfiguration(configuration.copyWith(std::nullopt, std::nullopt, ids)));
    }

    template <class T>
    T await(QCoro::Task<T> task)
    {
        return awaitTask(std::move(task), 30000);
    }

private:
    std::function<void()> m_installViews;
};

// The marker keeps a parameter that was not sent apart from one sent with an empty value.
inline QString query(const FakeRequest &r, const QString &key)
{
    return r.queryValue(key).value_or(QStringLiteral("<none>"));
}

// Order and repeats are kept, so comparing the result checks both.
inline QStringList ids(const AggregatedItemList &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.id();
    return out;
}

} // namespace tarvo::test

// Lets a FakeFlavour travel in a QVariant, as QTest's data columns do. The macro has to stand
// outside the namespace.
Q_DECLARE_METATYPE(tarvo::test::FakeFlavour)
