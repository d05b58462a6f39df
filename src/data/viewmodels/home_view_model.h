#pragma once

// The home screen's rows: which sections show, their placeholders and cached
// rows first, then each section's rows as it loads (two at a time), the
// progress row kept current, paging, and the rows of the request service,
// the chart lists, the seasonal suggestions and the release calendars.
// One instance per signed-in session; everything runs on the UI thread.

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

// Owned by a shared pointer: each running step holds it until the step ends.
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
    void dispose();

    static AggregatedItemList appendNewArrivals(const AggregatedItemList &existing, const AggregatedItemList &incoming);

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
    std::optional<HomeRow> placeholderForConfig(const HomeSectionConfig &config) const;
    std::optional<HomeRow> placeholderForSection(pref::HomeSectionType type) const;
    bool rowBelongsToConfig(const HomeRow &row, const HomeSectionConfig &config) const;
    static bool isOfflineCapableSection(const HomeSectionConfig &config);
    static bool isSeerrSectionType(pref::HomeSectionType type);
    static bool isImdbSectionType(pref::HomeSectionType type);
    static bool isTmdbSectionType(pref::HomeSectionType type);
    static bool isFavoriteSectionType(pref::HomeSectionType type);
    // What makes two sections the same: a built-in section has its type's name
    // (the small library tiles "libraryTiles"), the media bar and plugin
    // sections none. Of sections sharing a key only the first is shown.
    static QSet<QString> duplicateKeysForConfig(const HomeSectionConfig &config);
    static AggregatedItemList filterEmptyElements(const AggregatedItemList &items);
    // The row id and title of an external section type.
    static QString externalRowId(pref::HomeSectionType type);
    static QString externalRowTitle(pref::HomeSectionType type, const AppLocalizations &l10n);
    // The row description a chart's items are fetched and cached by.
    static HomeSectionConfig chartRowConfig(pref::HomeSectionType type, const AppLocalizations &l10n);

    // The seasonal answer as rows: none when the holiday is missing or hidden
    // or nothing is left.
    struct SeasonalRowData {
        QString holiday;
        AggregatedItemList libraryItems;
        AggregatedItemList suggestions;
    };
    static std::optional<SeasonalRowData> mapSeasonalResponse(const Json &response, const QSet<QString> &hiddenHolidays,
                                                              const QString &serverId);
    static QString formatDateHuman(const QDateTime &date);
    // One calendar item per series at its earliest episode, and the movie
    // entries with a counted release date, both in date order.
    AggregatedItemList filterAndFormatRadarrItems(const AggregatedItemList &items) const;
    AggregatedItemList formatSonarrItems(const AggregatedItemList &items) const;
    QString calendarCacheFile(bool radarr) const;

signals:
    void rowsChanged();
    void isLoadingChanged();

private:
    // Writes the cache's user data into the rows' items; true when any changed.
    bool overlayUserData(HomeRowList &rows) const;
    friend class HomeViewModelTestAccess;
    struct SectionQueue;

    QString serverId() const;
    bool tarvoProgressEnabled() const;
    bool isStale() const;
    void setRows(HomeRowList rows);
    void setLoading(bool loading);
    int indexOfRow(const QString &id) const;
    QList<HomeSectionConfig> activeSections() const;

    // Section loading.
    QCoro::Task<void> runLoad(bool forceRefresh, bool preserveExisting);
    QCoro::Task<void> loadSectionsBounded(QList<HomeSectionConfig> sections, bool forceRefresh, bool preserve,
                                          std::shared_ptr<bool> loadedFromCache);
    QCoro::Task<void> sectionWorker(std::shared_ptr<SectionQueue> queue, bool forceRefresh, bool preserve,
                                    std::shared_ptr<bool> loadedFromCache);
    QCoro::Task<void> loadConfigItem(HomeSectionConfig config, bool forceRefresh, bool preserve,
                                     std::shared_ptr<bool> loadedFromCache);
    QCoro::Task<std::vector<HomeRow>> loadConfig(HomeSectionConfig config, bool forceRefresh);
    QCoro::Task<std::vector<HomeRow>> loadSection(pref::HomeSectionType type, bool forceRefresh);
    QCoro::Task<HomeRow> loadProgressSection(pref::HomeSectionType type);
    QCoro::Task<std::vector<HomeRow>> loadLiveTvRows();
    QCoro::Task<std::vector<HomeRow>> loadRecentRows(bool released);
    void mergeSectionRows(const HomeSectionConfig &config, std::vector<HomeRow> loaded);
    // The section's row that says why it could not be loaded (none without a row to stand in).
    static std::optional<HomeRow> failedRow(std::optional<HomeRow> placeholder, std::exception_ptr failure);
    // A row still waiting for its items says why they did not come.
    void markRowFailed(const QString &rowId, std::exception_ptr failure);
    bool isSectionVisible(const HomeSectionConfig &config) const;
    bool belongsToThisServer(const HomeSectionConfig &config) const;
    QString sectionServerId(const HomeSectionConfig &config) const;
    HomeRowList reconcilePreservedRows(const QList<HomeSectionConfig> &shown) const;
    QCoro::Task<void> saveRowCache();
    HomeRowCacheStore &rowCache();

    // Progress rows.
    QCoro::Task<void> loadResumeAndNextUpInBackground();
    QCoro::Task<void> refreshTarvoProgress();
    QCoro::Task<void> loadTarvoProgress(bool refresh);
    QCoro::Task<std::optional<HomeRow>> loadRowOrNull(QCoro::Task<HomeRow> task, QString label,
                                                      std::shared_ptr<std::exception_ptr> failure = nullptr);
    void applyMergedResumeRows(const std::optional<HomeRow> &resume, const std::optional<HomeRow> &nextUp);
    void applyMergedResumeResult(const AggregatedItemList &items, std::int64_t totalCount);
    QCoro::Task<void> refreshRowInPlace(QString rowId, pref::HomeSectionType type);
    QCoro::Task<void> loadMoreMergedResume(QString rowId);
    QCoro::Task<void> loadMoreRow(QString rowId);
    void onMemberListChanged(const MemberListChange &change);
    QCoro::Task<void> refreshMemberLists();
    std::shared_ptr<TarvoProgressFeed> progressFeed();
    std::shared_ptr<TarvoProgressResolver> progressResolver();

    // External rows.
    QCoro::Task<std::vector<HomeRow>> loadSeerrRow(pref::HomeSectionType type);
    QCoro::Task<HomeRow> loadSeerrShortcutsRow();
    HomeRow seerrShortcutsRow(const std::map<SeerrShortcut, QString> &backdrops) const;
    QCoro::Task<void> loadMoreSeerrRow(QString rowId, pref::HomeSectionType type);
    static std::optional<pref::HomeSectionType> seerrSectionTypeForRowId(const QString &rowId);
    QCoro::Task<std::vector<HomeRow>> loadChartRow(pref::HomeSectionType type);
    QCoro::Task<std::vector<HomeRow>> loadSeasonalRow(bool forceRefresh);
    QCoro::Task<std::vector<HomeRow>> loadCalendarRow(bool radarr, bool forceRefresh);
    QCoro::Task<std::vector<HomeRow>> loadMergedCalendarRow(bool forceRefresh);
    QCoro::Task<std::optional<AggregatedItemList>> calendarItems(bool radarr, bool forceRefresh, qint64 now,
                                                                 bool formatBeforeEmptyTest);
    QCoro::Task<std::optional<AggregatedItemList>> fetchCalendar(bool radarr);
    // The answer's entries with the dates they are listed under: films by
    // their first release after yesterday, series by their next episode.
    static QCoro::Task<std::vector<std::pair<QDateTime, AggregatedItem>>> datedRadarrItems(
        std::shared_ptr<SeerrRepository> source, QString imageRoot, Json answer, QDateTime now);
    static QCoro::Task<std::vector<std::pair<QDateTime, AggregatedItem>>> datedSonarrItems(
        std::shared_ptr<SeerrRepository> source, QString imageRoot, Json answer);
    // On a worker: the file is read, parsed, removed and written off the UI thread.
    QCoro::Task<AggregatedItemList> loadCalendarCache(bool radarr) const;
    QCoro::Task<void> saveCalendarCache(bool radarr, AggregatedItemList items) const;
    QString tmdbImageUrl(const QString &path, int width) const;
    QCoro::Task<void> checkAndTriggerDailyExternalRowsRefresh();
    QCoro::Task<void> runDailyRefresh(QString userId);
    static QCoro::Task<bool> refreshCustomList(std::shared_ptr<CustomExternalListsService> lists, HomeSectionConfig config);
    static QCoro::Task<AggregatedItem> buildRadarrItem(std::shared_ptr<SeerrRepository> repository, QString imageRoot,
                                                       Json movie, QDateTime date);
    static QCoro::Task<std::optional<AggregatedItem>> buildSonarrItem(std::shared_ptr<SeerrRepository> repository,
                                                                      QString imageRoot, Json series, Json episode,
                                                                      QDateTime airs);
    static QCoro::Task<std::pair<std::shared_ptr<SeerrRepository>, Json>> calendarAnswer(
        std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> seerr, bool radarr, QDateTime now);
    static QString tmdbChartType(pref::HomeSectionType type);

    Collaborators m_c;
    QString m_userId;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<HomeRowCacheStore> m_rowCache;
    QSet<QString> m_rowsLoadingMore;
    QHash<QString, qint64> m_rowPageOffsets;
    bool m_disposed = false;
    QMetaObject::Connection m_memberListSubscription;
    QMetaObject::Connection m_userDataSubscription;
    QSet<int> m_pendingMemberListKinds;
    bool m_memberListRefreshRunning = false;
    FlowGeneration m_progressLoads;
    std::shared_ptr<home_detail::Gate> m_progressRefreshRunning;
    bool m_progressRefreshAgain = false;
    // Shared with a running load, which may outlive this view model.
    std::shared_ptr<TarvoProgressFeed> m_progressFeed;
    std::shared_ptr<TarvoProgressResolver> m_progressResolver;
    QSet<QString> m_expandedRowIds;
    HomeRowList m_rows;
    bool m_isLoading = false;
    bool m_mergedProgressLoading = false;
    bool m_inPlaceRefreshRunning = false;
    bool m_reloadPending = false;
    bool m_pendingPreserveExisting = true;
    bool m_pendingForceRefresh = false;
    std::optional<Json> m_seasonalResponse;
    QHash<QString, int> m_seerrPages;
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
