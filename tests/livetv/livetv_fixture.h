/*
 * Fills the server with channels on construction and then hands out guide view models that share
 * the rig's client, mutation repository and clock, so a test that moves this clock moves time for
 * them too.
 */
#pragma once

// A loopback fake server of either kind with a live TV library, its demo user
// signed in, and the fake clock set to the present.

#include "data/livetv/live_tv_guide_view_model.h"
#include "data/repositories/item_mutation_repository.h"
#include "data/services/user_data_sync.h"

#include "fakes/fake_clock.h"
#include "fakes/fake_live_tv.h"
#include "signed_in_server.h"

#include <QDateTime>

#include <memory>

namespace tarvo::test {

struct LiveTvRig : SignedInFakeServer {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
    UserDataSync userData;
    // Stays below userData: members are built in declaration order, and the constructor passes
    // userData to this repository.
    std::shared_ptr<ItemMutationRepository> mutations;

    explicit LiveTvRig(FakeFlavour flavour = FakeFlavour::jellyfin, int channels = 24)
        : SignedInFakeServer(flavour)
        , mutations(std::make_shared<ItemMutationRepository>(client, userData))
    {
        server.installLiveTvLibrary(channels);
    }

    std::unique_ptr<LiveTvGuideViewModel> guide(std::optional<ChannelSortBy> order = std::nullopt)
    {
        LiveTvGuideCollaborators c;
        c.client = client;
        c.mutations = mutations;
        c.clock = clock;
        c.initialSortBy = order;
        return std::make_unique<LiveTvGuideViewModel>(std::move(c));
    }

    static nlohmann::json channel(const QString &id, const QString &name, const QString &number, bool favourite = false)
    {
        nlohmann::json c{{"Id", id.toStdString()}, {"Name", name.toStdString()}, {"Type", "TvChannel"},
                         {"UserData", {{"IsFavorite", favourite}}}};
        // A null number leaves the key out, while an empty but non-null string is still written.
        if (!number.isNull())
            c["ChannelNumber"] = number.toStdString();
        return c;
    }
};

} // namespace tarvo::test
