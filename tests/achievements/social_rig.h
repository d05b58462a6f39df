#pragma once

// The social pages' screen models against the loopback plugin: a signed-in
// fake server with the plugin, the service on a fake clock and the pages'
// services, whose client can be taken away.

#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "await_task.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"
#include "ui/screens/achievements/achievements_page_model.h"

#include <algorithm>
#include <memory>

namespace tarvo::test {

struct SocialRig {
    SignedInFakeServer h{FakeFlavour::jellyfin};
    FakeAchievementsPlugin plugin{h.server};
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<AchievementsService> service =
        std::make_shared<AchievementsService>(AchievementsService::Collaborators{clock, {}});
    std::shared_ptr<AchievementsPoller> poller = std::make_shared<AchievementsPoller>(service);
    AchievementsScreenServices services{nullptr};
    std::shared_ptr<MediaServerClient> client = h.client;

    explicit SocialRig(bool seeded = true)
    {
        if (seeded)
            plugin.seedDemo();
        services.achievements = service;
        services.poller = poller;
        services.activeClient = [this] { return client; };
        services.preferences = h.preferences;
        // The probe: the social features are on.
        if (!awaitTask(service->refreshAvailability(client)))
            qFatal("the plugin did not answer its probe");
    }

    // The friends list as the poll leaves it.
    void refreshSocial() { awaitTask(poller->refreshSocial(client)); }

    // Every request to the pattern has its answer.
    bool answered(const QString &pattern) const
    {
        const QList<FakeRequest> list = h.requests(pattern);
        return std::all_of(list.begin(), list.end(), [](const FakeRequest &r) { return r.answeredStatus != 0; });
    }
};

} // namespace tarvo::test
