/*
 * Builds the servers and collaborators from which the search tests make a SearchViewModel.
 * SearchRig adds a SearchRepository to a single signed-in server, while TwoServerRig signs in a
 * fleet, makes server 0 the active client and puts a MultiServerRepository over the fleet's
 * directory. In both, viewModel() bundles these parts with the rig's FakeClock, so pauses and time
 * limits pass when a test calls clock->advance(), while HTTP answers still arrive in real time.
 * Tests put items on the fake servers first, then search, then read the request log.
 */
#pragma once

// Shared pieces of the search tests: one loopback fake server with the demo
// user signed in (or two, signed in together for the multi-server search),
// the fake clock, item and channel maps, and the request log.

#include "data/catalogue/parental_filter.h"
#include "data/repositories/multi_server_repository.h"
#include "data/repositories/search_repository.h"
#include "data/repositories/seerr_repository.h"
#include "data/viewmodels/search_view_model.h"

#include "../repositories/repo_fixtures.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_games_plugin.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_seerr_service.h"
#include "signed_in_server.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>

namespace tarvo::test {

// The id of the demo library of that collection type on a server.
inline QString demoLibraryId(const FakeMediaServer &server, const char *collectionType)
{
    // The first match wins. value() supplies an empty default, so items that lack a Type or
    // CollectionType are passed over without an exception.
    for (const auto &item : server.library()["Items"]) {
        if (item.value("Type", std::string()) == "CollectionFolder" && item.value("CollectionType", std::string()) == collectionType)
            return QString::fromStdString(item["Id"].get<std::string>());
    }
    // No such library gives a null string, which a caller would then use as a ParentId.
    return {};
}

struct SearchRig : SignedInFakeServer {
    // Declared before repository because members are built in declaration order and the repository
    // is constructed with this clock.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<SearchRepository> repository;

    // The base is built first, so client is ready for the repository. The parental filter is
    // empty, so it doesn't hold back hits.
    explicit SearchRig(FakeFlavour flavour = FakeFlavour::jellyfin)
        : SignedInFakeServer(flavour)
        , repository(std::make_shared<SearchRepository>(client, [] { return ParentalFilter::empty(); }, client->baseUrl(),
                                                   clock))
    {
    }

    // Each call makes a new view model on the same repository, client and clock. A library id
    // limits its searches to that library.
    std::unique_ptr<SearchViewModel> viewModel(std::optional<QString> libraryId = std::nullopt)
    {
        SearchViewModelCollaborators c;
        c.searchRepository = repository;
        c.client = client;
        c.libraryId = std::move(libraryId);
        c.clock = clock;
        return std::make_unique<SearchViewModel>(std::move(c));
    }

    // The request service gets its own client with its own address and token, apart from the media
    // server's. The client and the repository's user lookup must name the same user, here u1.
    std::shared_ptr<SeerrRepository> seerrRepository(FakeSeerrService &service)
    {
        auto seerrClient = std::make_shared<JellyfinMediaServerClient>(service.baseUrl(), testDevice());
        seerrClient->setAccessToken(service.token);
        seerrClient->setUserId(QStringLiteral("u1"));
        return std::make_shared<SeerrRepository>(*store, [] { return std::optional<QString>(QStringLiteral("u1")); },
                                                 seerrClient);
    }

    QString movies() const { return demoLibraryId(server, "movies"); }
    QString shows() const { return demoLibraryId(server, "tvshows"); }

    // Static, so tests with a TwoServerRig can use it too. A year of 0 or less leaves
    // ProductionYear out altogether.
    static nlohmann::json item(const QString &id, const QString &name, const char *type, const QString &parent, int year = 0)
    {
        nlohmann::json out{{"Id", id.toStdString()}, {"Name", name.toStdString()}, {"Type", type},
                           {"ParentId", parent.toStdString()}};
        if (year > 0)
            out["ProductionYear"] = year;
        return out;
    }
    static nlohmann::json channel(const char *id, const char *name, const char *number)
    {
        return nlohmann::json{{"Id", id}, {"Name", name}, {"Type", "TvChannel"}, {"ChannelNumber", number}};
    }

    // The search terms of the item queries, in order.
    QStringList searchTerms() const
    {
        // A request without a SearchTerm adds an empty string, so the list has one entry for each
        // /Items request and an empty list means none was sent.
        QStringList terms;
        for (const FakeRequest &r : requests(QStringLiteral("/Items$")))
            terms << r.queryValue(QStringLiteral("SearchTerm")).value_or(QString());
        return terms;
    }
};

// The directory is declared first and so destroyed last, after the store that keeps its file in
// it. The store is loaded before UserPreferences is built on it.
struct TempPreferencesForSearch {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<UserPreferences> prefs;
    TempPreferencesForSearch()
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json")));
        store->initBlocking();
        prefs = std::make_unique<UserPreferences>(*store);
    }
};

// Two (or one) signed-in Jellyfin servers, "Server 1" and "Server 2", searched
// through the multi-server repository.
struct TwoServerRig {
    // multi is built on these preferences, so they are declared first and destroyed last.
    std::unique_ptr<TempPreferencesForSearch> prefs;
    Fleet fleet;
    std::shared_ptr<MultiServerRepository> multi;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();

    // Needs at least one server, since servers[0] becomes the active client. Names count from 1
    // but indexes from 0, so servers[1] is "Server 2".
    explicit TwoServerRig(int servers = 2)
        : prefs(std::make_unique<TempPreferencesForSearch>())
    {
        for (int i = 1; i <= servers; ++i)
            fleet.add(FakeFlavour::jellyfin, QStringLiteral("server%1").arg(i), QStringLiteral("Server %1").arg(i));
        fleet.directory->active = makeClient(ServerType::jellyfin, fleet.servers[0]->baseUrl());
        fleet.directory->active->setUserId(fleet.servers[0]->demoUserId());
        fleet.directory->active->setAccessToken(fleet.token(0));
        multi = std::make_shared<MultiServerRepository>(fleet.directory, *prefs->prefs, clock);
    }

    QString moviesOf(int i) const { return demoLibraryId(*fleet.servers[std::size_t(i)], "movies"); }

    std::unique_ptr<SearchViewModel> viewModel()
    {
        SearchViewModelCollaborators c;
        c.client = fleet.directory->active;
        c.searchRepository = std::make_shared<SearchRepository>(c.client, [] { return ParentalFilter::empty(); });
        // SearchRig leaves this field unset; with it the view model searches through the
        // multi-server repository.
        c.multiServer = multi;
        c.clock = clock;
        return std::make_unique<SearchViewModel>(std::move(c));
    }
};

} // namespace tarvo::test
