#pragma once

// The home view model over the row loaders of one loopback fake server, its
// files in the harness's temporary folder and its waits on the manual clock.

#include "rows_fixture.h"

#include "data/services/progress_cache_store.h"
#include "data/services/user_data_sync.h"
#include "data/viewmodels/home_view_model.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/home_section_config.h"

#include <QObject>

namespace tarvo::test {

// A step started now whose end the test waits for later.
struct StartedStep {
    bool done = false;
    std::exception_ptr error;
};

inline QCoro::Task<void> runStep(QCoro::Task<void> task, std::shared_ptr<StartedStep> out)
{
    try {
        co_await std::move(task);
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

inline std::shared_ptr<StartedStep> startStep(QCoro::Task<void> task)
{
    auto out = std::make_shared<StartedStep>();
    runStep(std::move(task), out);
    return out;
}

inline QStringList rowIds(const HomeRowList &rows)
{
    QStringList out;
    for (const HomeRowPtr &row : rows)
        out << row->id;
    return out;
}

inline const HomeRow *findRow(const HomeRowList &rows, const QString &id)
{
    for (const HomeRowPtr &row : rows) {
        if (row->id == id)
            return row.get();
    }
    return nullptr;
}

inline HomeSectionConfig section(pref::HomeSectionType type, int order)
{
    return HomeSectionConfig::builtin(type, true, order);
}

inline json playedItem(const QString &id, const QString &lastPlayed, const QString &type = QStringLiteral("Episode"))
{
    json extra = json::object();
    if (!lastPlayed.isEmpty())
        extra["UserData"] = {{"LastPlayedDate", lastPlayed.toStdString()}, {"PlaybackPositionTicks", 100}};
    return item(id, type, extra);
}

// A media-bar source that answers at once with the disabled state and counts
// the loads that reached it: the first, then every forced one.
struct CountingMediaBarSource final : MediaBarSource {
    int loads = 0;
    QCoro::Task<MediaBarState> loadItems(EarlyResult) override
    {
        ++loads;
        co_return MediaBarDisabled{};
    }
    std::chrono::milliseconds timeBudget() const override { return std::chrono::minutes(1); }
};

struct HomeHarness : RowsHarness {
    std::shared_ptr<CountingMediaBarSource> mediaBarSource = std::make_shared<CountingMediaBarSource>();
    std::shared_ptr<MediaBarViewModel> mediaBar;
    std::shared_ptr<UserDataSync> userData = std::make_shared<UserDataSync>();
    std::shared_ptr<ProgressCacheStore> progressCache;
    bool offline = false;
    std::shared_ptr<HomeViewModel> home;
    // The row ids of every list the view model published, in order.
    QList<QStringList> published;

    explicit HomeHarness(FakeFlavour flavour,
                         std::function<void(HomeHarness &, HomeViewModel::Collaborators &)> adjust = {})
        : RowsHarness(flavour)
    {
        progressCache = std::make_shared<ProgressCacheStore>(*store, clock);
        mediaBar = std::make_shared<MediaBarViewModel>(
            MediaBarViewModel::Collaborators{mediaBarSource, preferences, {}, {}, {}, {}});
        HomeViewModel::Collaborators c;
        c.client = client;
        c.rows = rows;
        c.mediaBar = mediaBar;
        c.preferences = preferences;
        c.userData = userData;
        c.progressCache = progressCache;
        c.isOffline = [this] { return offline; };
        c.clock = clock;
        c.dataFolder = dir.path();
        if (adjust)
            adjust(*this, c);
        home = std::make_shared<HomeViewModel>(std::move(c));
        QObject::connect(home.get(), &HomeViewModel::rowsChanged, home.get(),
                         [this] { published.append(rowIds(home->rows())); });
    }

    ~HomeHarness()
    {
        home->dispose();
        mediaBar->dispose();
    }
    // The media-bar loads after the first: forced ones.
    int forcedMediaBarLoads() const { return std::max(0, mediaBarSource->loads - 1); }

    // Exactly these sections: every other built-in one is stored disabled.
    void configure(const QList<HomeSectionConfig> &sections)
    {
        QList<HomeSectionConfig> all = sections;
        int order = 100;
        for (int t = 0; t <= int(pref::HomeSectionType::none); ++t) {
            bool present = false;
            for (const HomeSectionConfig &s : sections)
                present = present || (s.kind == pref::HomeSectionKind::builtin && int(s.type) == t);
            if (!present)
                all.append(HomeSectionConfig::builtin(pref::HomeSectionType(t), false, order++));
        }
        await(preferences->setHomeSectionsConfig(all));
    }
    void load(bool force = false, bool preserve = false) { await(home->load(force, preserve)); }
    QStringList ids() const { return rowIds(home->rows()); }
    const HomeRow *row(const QString &id) const { return findRow(home->rows(), id); }
};

} // namespace tarvo::test
