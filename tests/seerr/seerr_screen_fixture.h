/*
 * Puts a signed-in user, a preference store, a discover view model and the services object
 * together, so that a screen test can start from one variable. The base struct supplies the
 * repository, the store, the clock and the fake service, and the constructor joins the rest to
 * them. The screens reach the view model and repository through the coroutines in services, which
 * hand back the same shared objects the rig holds, so a test can change or inspect what a screen
 * is using.
 */
#pragma once

// The request service's screens over the signed-in user's repository on the
// loopback fake, on a fake clock: their services as the composition root
// fills them.

#include "data/viewmodels/seerr_discover_view_model.h"
#include "preference/seerr_preferences.h"
#include "preference/seerr_row_config.h"
#include "ui/components/seerr/seerr_services.h"

#include "seerr_fixture.h"

#include <QCoroTask>

#include <memory>

namespace tarvo::test {

struct SeerrScreenRig : SignedInSeerr {
    std::shared_ptr<SeerrPreferences> seerrPreferences;
    std::shared_ptr<SeerrDiscoverViewModel> discover;
    std::unique_ptr<SeerrServices> services;

    explicit SeerrScreenRig(qint64 permissions = 2)
    {
        service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, permissions);
        seerrPreferences = std::make_shared<SeerrPreferences>(*store, [] { return QStringLiteral("u1"); });
        MovieDatabaseImageSettings images;
        images.imageBase = QStringLiteral("http://127.0.0.1:9/img");
        discover = std::make_shared<SeerrDiscoverViewModel>(repo, seerrPreferences, images);
        services = std::make_unique<SeerrServices>(nullptr);
        services->clock = clock;
        // The closures capture local shared pointers by value rather than the rig itself, so each
        // keeps its object alive on its own.
        const std::shared_ptr<SeerrPreferences> choices = seerrPreferences;
        services->seerrPreferences = [choices] { return choices; };
        services->movieDatabaseImageRoot = QStringLiteral("http://127.0.0.1:9/img");
        const std::shared_ptr<SeerrDiscoverViewModel> vm = discover;
        services->discover = [vm]() -> QCoro::Task<std::shared_ptr<SeerrDiscoverViewModel>> { co_return vm; };
        const std::shared_ptr<SeerrRepository> repository = repo;
        services->repository = [repository]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return repository; };
    }
    // Only these discover rows, in this order.
    void configure(const QList<pref::SeerrRowType> &types)
    {
        // Every row type gets an entry: listed ones are on at their list position, the rest off at
        // 100 + i, behind them. An empty list turns all rows off.
        QList<SeerrRowConfig> rows;
        for (int i = 0; i <= int(pref::SeerrRowType::networks); ++i) {
            const auto type = pref::SeerrRowType(i);
            const qsizetype at = types.indexOf(type);
            rows.append(SeerrRowConfig{type, at >= 0, at >= 0 ? int(at) : 100 + i});
        }
        awaitTask(seerrPreferences->setRowsConfig(rows));
    }
};

} // namespace tarvo::test
