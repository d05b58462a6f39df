#pragma once

// Shared pieces of the library grid tests: a loopback fake server with the
// demo user signed in, generated libraries of any size, and the
// collaborators a grid's view model is made with.

#include "data/catalogue/parental_filter.h"
#include "data/services/user_data_sync.h"
#include "data/viewmodels/library_browse_view_model.h"
#include "preference/user_preferences.h"

#include "fakes/await_task.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_media_server.h"
#include "signed_in_server.h"
#include "server_core/media_server_client.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <typed_preference_store/preference_store.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace tarvo::test {

// A library of `count` titles under a new collection folder; `shape` may
// change each generated item (its index is the second argument).
inline nlohmann::json generatedLibrary(const QString &libraryId, const QString &collectionType, const QString &itemType,
                                       int count, const std::function<void(nlohmann::json &, int)> &shape = {})
{
    using nlohmann::json;
    json items = json::array();
    items.push_back(json{{"Id", libraryId.toStdString()},
                         {"Name", ("Library " + libraryId).toStdString()},
                         {"Type", "CollectionFolder"},
                         {"CollectionType", collectionType.toStdString()},
                         {"IsFolder", true}});
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Title %1").arg(i, 5, 10, QLatin1Char('0'));
        json item{{"Id", QStringLiteral("%1-%2").arg(libraryId).arg(i, 5, 10, QLatin1Char('0')).toStdString()},
                  {"Name", name.toStdString()},
                  {"SortName", name.toStdString()},
                  {"Type", itemType.toStdString()},
                  {"ParentId", libraryId.toStdString()},
                  {"ProductionYear", 1950 + i % 70},
                  {"RunTimeTicks", 600000000LL * (60 + i % 90)}};
        if (shape)
            shape(item, i);
        items.push_back(std::move(item));
    }
    return items;
}

struct LibraryRig : SignedInFakeServer {
    UserDataSync userData;
    std::shared_ptr<const ParentalFilter> parental = ParentalFilter::empty();
    std::function<QCoro::Task<std::optional<QHash<QString, double>>>()> myRatings;
    std::function<bool()> myRatingsOffered;
    // The search debounce and the letter jump's wait run on it.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();

    explicit LibraryRig(FakeFlavour flavour = FakeFlavour::jellyfin)
        : SignedInFakeServer(flavour)
    {
    }

    std::unique_ptr<LibraryBrowseViewModel> grid(LibraryBrowseRoute route)
    {
        LibraryBrowseCollaborators c;
        c.client = client;
        c.preferences = preferences;
        c.userData = &userData;
        c.parentalFilter = [this] { return parental; };
        c.myRatings = myRatings;
        c.myRatingsOffered = myRatingsOffered;
        c.clock = clock;
        return std::make_unique<LibraryBrowseViewModel>(std::move(c), std::move(route));
    }

    std::unique_ptr<LibraryBrowseViewModel> library(const QString &libraryId)
    {
        LibraryBrowseRoute route;
        route.libraryId = libraryId;
        return grid(route);
    }

    // The item-list requests of the pages (not the library's own item).
    QList<FakeRequest> pageRequests() const { return requests(QStringLiteral("/Items$")); }

    void forget() { server.http().clearRequests(); }
};

inline QStringList idsOf(const AggregatedItemList &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.id();
    return out;
}

} // namespace tarvo::test
