#pragma once

// Shared pieces of the detail tests: records, and a rig over the signed-in
// fake server with the collaborators a detail page's view model is made with.

#include "data/models/aggregated_item.h"
#include "data/repositories/item_mutation_repository.h"
#include "data/services/blocked_content_gate.h"
#include "data/services/user_data_sync.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/screens/detail/item_detail_screen_model.h"

#include "fakes/await_task.h"
#include "signed_in_server.h"

#include <QRegularExpression>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>

// Table columns of several test files (one unity batch may hold them all).
Q_DECLARE_METATYPE(tarvo::DetailSectionVisibility)

namespace tarvo::test {

inline AggregatedItem detailItem(nlohmann::json raw, const QString &id = QStringLiteral("1"))
{
    return AggregatedItem(id, QStringLiteral("s"), std::move(raw));
}

template <class List>
QStringList idsOf(const List &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.id();
    return out;
}

struct DetailRig : SignedInFakeServer {
    UserDataSync userData;
    std::shared_ptr<ItemMutationRepository> mutations;
    std::shared_ptr<BlockedContentGate> gate;

    explicit DetailRig(FakeFlavour flavour = FakeFlavour::jellyfin)
        : SignedInFakeServer(flavour)
        , mutations(std::make_shared<ItemMutationRepository>(client, userData, preferences.get()))
    {
    }

    void withGate()
    {
        gate = BlockedContentGate::create({client, preferences, {}, BlockedContentGate::kLookupTimeout});
    }

    ItemDetailCollaborators collaborators()
    {
        ItemDetailCollaborators c;
        c.client = client;
        c.mutations = mutations;
        c.userData = &userData;
        c.preferences = preferences;
        c.gate = gate;
        return c;
    }

    // The request service's settings of the demo user, for pages with the service.
    std::shared_ptr<SeerrPreferences> seerrPreferences()
    {
        return std::make_shared<SeerrPreferences>(*store, [] { return QStringLiteral("u1"); });
    }

    std::unique_ptr<ItemDetailViewModel> page(const QString &itemId, std::optional<QString> seasonContext = std::nullopt)
    {
        return std::make_unique<ItemDetailViewModel>(collaborators(),
                                                     ItemDetailRoute{itemId, std::nullopt, seasonContext, std::nullopt});
    }

    // The first id of a type in the demo library.
    QString first(const QString &type) const { return server.itemIds(type).value(0); }

    // The paths asked so far, each as the first matching label ("-" when none).
    QStringList asked(const QList<std::pair<QString, QString>> &labels) const
    {
        QStringList out;
        for (const FakeRequest &r : const_cast<FakeMediaServer &>(server).http().requests()) {
            for (const auto &[label, pattern] : labels) {
                if (QRegularExpression(pattern).match(r.path).hasMatch()) {
                    out << label;
                    break;
                }
            }
        }
        return out;
    }
};

// The screen model of the fake server's item, as an item page makes it;
// a layout's page model is given it.
struct DetailScreenRig {
    DetailRig rig;
    ItemDetailServices services{nullptr};
    std::unique_ptr<RoutePage> route;
    std::unique_ptr<ItemDetailScreenModel> screen;

    ItemDetailScreenModel *openScreen(const QString &itemId)
    {
        services.makeViewModel = [this](const ItemDetailRoute &r) { return rig.page(r.itemId); };
        RoutePage::Data data;
        data.args = {{QStringLiteral("itemId"), itemId}};
        route = std::make_unique<RoutePage>(data);
        screen = std::make_unique<ItemDetailScreenModel>(&services);
        screen->setRoute(route.get());
        return screen.get();
    }
};

} // namespace tarvo::test
