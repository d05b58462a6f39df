#pragma once

// The home screen's rows: which sections show, their placeholders and cached
// rows first, then each section's rows as it loads (two at a time), the
// progress row kept current, paging, and the rows of the request service,
// the chart lists, the seasonal suggestions and the release calendars.
// One instance per signed-in session; everything runs on the UI thread.
// Its parts: HomeSections (a section's rows), HomeRowUpdates (the shown rows
// kept current) and HomeExternalRows (the rows from outside the server).

#include "data/models/movie_database_images.h"
#include "data/models/shared_models.h"
#include "data/requests/seerr_shortcuts.h"
#include "preference/home_section_config.h"
#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class AppLocalizations;
class CustomExternalListsService;
class HomeExternalRows;
class HomeRowUpdates;
class HomeSections;
class HomeRowCacheStore;
class ImageApi;
class MediaBarViewModel;
class MediaServerClient;
class MultiServerRepository;
class ProgressCacheStore;
class Clock;
class RowDataSource;
class SeerrPreferences;
class SeerrRepository;
class UserDataSync;
class UserPreferences;
class UserViewsRepository;
struct MemberListChange;
enum class MemberListKind;
class TarvoProgressFeed;
class TarvoProgressResolver;
namespace home_detail {
struct Gate;
}

using HomeRowPtr = std::shared_ptr<const HomeRow>;
// Never changed in place: every change is a new list, so a listener may compare
// the previous and the current list row by row (by pointer).
using HomeRowList = std::vector<HomeRowPtr>;

// The load pipeline and the shown rows the home screen reads; its parts do
// the rest. Owned by a shared pointer: each running step holds it until the
// step ends.
class HomeViewModel : public QObject, public std::enable_shared_from_this<HomeViewModel> {
    Q_OBJECT
public:
    struct Collaborators {
        std::shared_ptr<MediaServerClient> client;
        std::shared_ptr<RowDataSource> rows;
        std::shared_ptr<MediaBarViewModel> mediaBar;
        std::shared_ptr<MultiServerRepository> multiServer;
        std::shared_ptr<UserPreferences> preferences;
        // Each absent one leaves its part out: no user-data overlay, no
        // progress snapshot, the client's own views.
        std::shared_ptr<UserDataSync> userData;
        std::shared_ptr<ProgressCacheStore> progressCache;
        std::shared_ptr<UserViewsRepository> userViews;
        // Whether the server cannot be used now; online when absent.
        std::function<bool()> isOffline;
        // Waits and the wall clock; the system clock when absent.
        std::shared_ptr<Clock> clock;
        // Where the home rows file and the calendar files live.
        QString dataFolder;
        // The request service, created on first use; absent: its rows stay empty.
        std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> seerr;
        std::shared_ptr<SeerrPreferences> seerrPreferences;
        std::shared_ptr<CustomExternalListsService> customLists;
        // The companion plugin: available at all, its request-service
        // integration usable, and its seasonal row for a country (the answer
        // object, or none).
        std::function<bool()> pluginAvailable;
        std::function<bool()> seerrAvailable;
        std::function<QCoro::Task<std::optional<Json>>(std::optional<QString> country)> fetchSeasonalRow;
        // The device's country code for the seasonal row ("auto").
        std::function<std::optional<QString>()> deviceCountry;
        // The movie database's image service.
        QString movieDatabaseImageRoot = MovieDatabaseImageSettings().imageBase;
    };

    static constexpr int kSectionConcurrency = 2;
    static constexpr std::chrono::milliseconds kPriorityWait{10'000};
    static constexpr std::chrono::milliseconds kDailyRefreshDelay{15'000};
    static constexpr qint64 kCalendarMaxAgeMs = 86'400'000;
    static constexpr int kPageSize = 15;

    explicit HomeViewModel(Collaborators collaborators, QObject *parent = nullptr);
    ~HomeViewModel() override;

    const HomeRowList &rows() const { return m_rows; }
    bool isLoading() const { return m_isLoading; }
    const std::shared_ptr<MediaBarViewModel> &mediaBarViewModel() const { return m_c.mediaBar; }

    // The load pipeline; during a running load it only records one rerun
    // (preserving only when every caller asked, forcing when any did).
    QCoro::Task<void> load(bool forceRefresh = false, bool preserveExisting = false);
    QCoro::Task<void> refresh(bool preserveExisting = true);
    QCoro::Task<void> loadMoreForRow(int rowIndex);
    QCoro::Task<void> refreshResumeAndNextUp();
    void invalidateProgressCache(bool refreshIdentities = false);
    // Overlays the user-data cache on the shown rows (called on each change
    // of the cache); rows without a change stay the same objects.
    void applyUserDataChanges();
    bool liveProgressEnabled() const;
    std::shared_ptr<ImageApi> imageApiForServer(const QString &serverId) const;
    const QString &movieDatabaseImageRoot() const { return m_c.movieDatabaseImageRoot; }
    // The rows from outside the media server (request service, charts, calendars).
    HomeExternalRows &externalRows() const { return *m_external; }
    // What each section shows and the rows it loads.
    HomeSections &sections() const { return *m_sections; }
    void dispose();

    // ---- pieces with rules of their own -------------------------------------------
    QString homeCacheKey() const;
    QString progressCacheKey() const;
    bool isOffline() const;
    bool multiServerEnabled() const;
    // The sections this load would show, in order.
    QList<HomeSectionConfig> visibleSections() const;
    // Whether next up is merged into the resume row: the setting is on and
    // the resume row is shown.
    bool mergesProgressRows() const;
    static AggregatedItemList filterEmptyElements(const AggregatedItemList &items);

    // ---- what its parts read and change ---------------------------------------------
    const Collaborators &collaborators() const { return m_c; }
    const std::shared_ptr<Clock> &clock() const { return m_clock; }
    const QString &userId() const { return m_userId; }
    bool isDisposed() const { return m_disposed; }
    QString serverId() const;
    bool tarvoProgressEnabled() const;
    // A newer load or another user took over.
    bool isStale() const;
    // Shows the rows with the user-data cache laid over them.
    void setRows(HomeRowList rows);
    int indexOfRow(const QString &id) const;
    QList<HomeSectionConfig> activeSections() const;
    // A row still waiting for its items says why they did not come.
    void markRowFailed(const QString &rowId, std::exception_ptr failure);
    QCoro::Task<void> saveRowCache();

signals:
    void rowsChanged();
    void isLoadingChanged();

private:
    friend class HomeViewModelTestAccess;
    friend class HomeExternalRows;
    friend class HomeSections;
    struct SectionQueue;

    void setLoading(bool loading);

    // Section loading.
    QCoro::Task<void> runLoad(bool forceRefresh, bool preserveExisting);
    QCoro::Task<void> loadSectionsBounded(QList<HomeSectionConfig> sections, bool forceRefresh, bool preserve,
                                          std::shared_ptr<bool> loadedFromCache);
    QCoro::Task<void> sectionWorker(std::shared_ptr<SectionQueue> queue, bool forceRefresh, bool preserve,
                                    std::shared_ptr<bool> loadedFromCache);
    QCoro::Task<void> loadConfigItem(HomeSectionConfig config, bool forceRefresh, bool preserve,
                                     std::shared_ptr<bool> loadedFromCache);
    void mergeSectionRows(const HomeSectionConfig &config, std::vector<HomeRow> loaded);
    // The section's row that says why it could not be loaded (none without a row to stand in).
    static std::optional<HomeRow> failedRow(std::optional<HomeRow> placeholder, std::exception_ptr failure);
    bool isSectionVisible(const HomeSectionConfig &config) const;
    HomeRowList reconcilePreservedRows(const QList<HomeSectionConfig> &shown) const;
    HomeRowCacheStore &rowCache();

    Collaborators m_c;
    std::unique_ptr<HomeExternalRows> m_external;
    std::unique_ptr<HomeRowUpdates> m_updates;
    std::unique_ptr<HomeSections> m_sections;
    QString m_userId;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<HomeRowCacheStore> m_rowCache;
    bool m_disposed = false;
    QMetaObject::Connection m_memberListSubscription;
    QMetaObject::Connection m_userDataSubscription;
    HomeRowList m_rows;
    bool m_isLoading = false;
    bool m_reloadPending = false;
    bool m_pendingPreserveExisting = true;
    bool m_pendingForceRefresh = false;
};

// The local-first progress feed: pages of continue-watching and next-up items
// read together, merged by item (resume wins), handed out as they resolve.
class TarvoProgressFeed {
public:
    struct Result {
        bool complete = true;
        bool hasMore = false;
        AggregatedItemList items;
    };
    using Loader = std::function<QCoro::Task<HomeRow>(int startIndex)>;
    using Filter = std::function<AggregatedItemList(const AggregatedItemList &)>;
    using Resolve = std::function<QCoro::Task<AggregatedItemList>(AggregatedItemList)>;
    using Partial = std::function<void(const AggregatedItemList &, bool partial)>;

    static constexpr int kPageTarget = 15;
    static constexpr int kMaxPasses = 5;
    static constexpr std::chrono::milliseconds kSourceTimeLimit{35'000};

    // A source's read waits at most kSourceTimeLimit on the clock.
    TarvoProgressFeed(Resolve resolve, Loader loadResume, Loader loadNextUp, Filter filterContinueWatching,
                      Filter filterNextUp, std::shared_ptr<Clock> clock);

    QCoro::Task<std::optional<Result>> load(Partial onPartial = {}, bool refresh = false);
    void invalidate() { ++*m_generation; }
    // Why the last load found nothing: the failure of a source it could not read.
    std::exception_ptr failure() const { return m_failure; }

private:
    QCoro::Task<void> mergeRead(AggregatedItemList items, bool nextUp, std::shared_ptr<quint64> generationOf,
                                quint64 generation, Partial onPartial);

    Resolve m_resolve;
    std::shared_ptr<Clock> m_clock;
    Loader m_loaders[2];
    Filter m_filters[2];
    std::vector<std::pair<QString, AggregatedItem>> m_collected;
    int m_offsets[2] = {0, 0};
    bool m_exhausted[2] = {false, false};
    AggregatedItemList m_resolved;
    std::exception_ptr m_failure;
    std::shared_ptr<quint64> m_generation = std::make_shared<quint64>(0);
};

} // namespace tarvo
