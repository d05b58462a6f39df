#pragma once

// The guide's observable model, one per guide visit: the lineup of one
// server client (read 200 channels at a time through a cache every guide of
// that client shares), the category filter, the channel facets and the
// search that narrow it, the time window and the programmes of the window
// (fetched 12 channels at a time for the rows about to show), and the
// user's guide actions (favourite, record). Every change ends with
// `changed()`; nothing is emitted after `dispose()`.

#include "data/catalogue/channel_facets.h"
#include "data/livetv/guide_records.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class Clock;
class ItemMutationRepository;
class MediaServerClient;
class Timer;

struct LiveTvGuideCollaborators {
    std::shared_ptr<MediaServerClient> client;
    // Favourites are set through it (and announced as member-list changes).
    std::shared_ptr<ItemMutationRepository> mutations;
    std::shared_ptr<Clock> clock; // the system's when none
    std::optional<ChannelSortBy> initialSortBy;
};

class LiveTvGuideViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kLineupPage = 200;
    static constexpr int kBatchSize = 12;
    static constexpr int kLineupReuseSeconds = 600;
    static constexpr int kLineupRefreshSeconds = 60;

    explicit LiveTvGuideViewModel(LiveTvGuideCollaborators collaborators, QObject *parent = nullptr);
    ~LiveTvGuideViewModel() override;

    struct LoadOptions {
        bool forceRefresh = false;
        std::optional<QStringList> initialChannelIds;
        std::optional<int> windowHours;
        std::optional<QDateTime> windowStart;
    };
    // Never fails: a failure becomes the error state.
    QCoro::Task<void> load(LoadOptions options);
    QCoro::Task<void> load() { return load(LoadOptions{}); }
    // The whole lineup through the shared cache (every page, in the view
    // model's order), without programmes; throws when it cannot be read.
    QCoro::Task<QList<GuideChannel>> loadWholeLineup();

    // ---- channels ----
    GuideState state() const { return m_state; }
    // What made the last load fail (none while loading or ready).
    std::exception_ptr error() const { return m_error; }
    bool isLoadingPrograms() const { return m_loadingPrograms; }
    ChannelSortBy sortBy() const { return m_sortBy; }
    const QList<GuideChannel> &channels() const { return m_channels; }
    const QList<GuideChannel> &filteredChannels() const;
    int activeChannelFilterCount() const;
    std::optional<GuideChannel> channelForId(const QString &id) const;
    std::optional<GuideChannel> channelForNumber(const QString &number) const;
    int indexOfFiltered(const QString &channelId) const;
    const std::shared_ptr<MediaServerClient> &client() const { return m_client; }

    const std::vector<ChannelFilterOption> &countryOptions() const { return m_countryOptions; }
    const std::vector<ChannelFilterOption> &packageOptions() const { return m_packageOptions; }
    const std::vector<ChannelFilterOption> &tagOptions() const { return m_tagOptions; }
    const QString &countryFilter() const { return m_countryFilter; }
    const QString &packageFilter() const { return m_packageFilter; }
    const QString &tagFilter() const { return m_tagFilter; }
    const QString &channelQuery() const { return m_channelQuery; }
    GuideFilter filter() const { return m_filter; }
    const QStringList &recentChannelIds() const { return m_recentChannelIds; }

    void setSortBy(ChannelSortBy order);
    void setFilter(GuideFilter filter);
    void setChannelQuery(const QString &text);
    void setChannelFilters(std::optional<QString> country, std::optional<QString> package, std::optional<QString> tag);
    void clearChannelFilters() { setChannelFilters(QString(), QString(), QString()); }
    void clearBrowseFilters();
    void setRecentChannels(const QStringList &ids);
    // Flips the flag at once, tells the server, flips back and rethrows on failure.
    QCoro::Task<void> toggleChannelFavorite(QString channelId);

    // ---- window and programmes ----
    const QDateTime &selectedDate() const { return m_selectedDate; }
    const QDateTime &windowStart() const { return m_windowStart; }
    const QDateTime &windowEnd() const { return m_windowEnd; }
    int windowHours() const { return m_windowHours; }
    int nextBatchIndex() const { return m_nextBatchIndex; }

    QCoro::Task<void> loadInitialPrograms();
    QCoro::Task<void> loadMorePrograms();
    QCoro::Task<void> ensureProgramsForChannels(QStringList ids);
    QCoro::Task<void> setDate(QDate date);
    QCoro::Task<void> shiftWindow(int hours);
    QCoro::Task<void> setWindowHours(int hours);
    QCoro::Task<void> goToNow();
    void scheduleBoundaryRefresh();
    void cancelBoundaryRefresh();
    // The carousel's refresh: the window moves to the current half hour and
    // the programmes of these channels are read again.
    QCoro::Task<void> refreshCarouselPrograms(QStringList ids);

    QList<GuideProgram> programsForChannel(const QString &channelId) const;
    QList<GuideProgram> unfilteredProgramsForChannel(const QString &channelId) const;
    bool hasProgramsFor(const QString &channelId) const { return m_loadedIds.contains(channelId); }
    GuideChannelLoadState loadStateFor(const QString &channelId) const;
    struct NowNext {
        std::optional<GuideProgram> now;
        std::optional<GuideProgram> next;
    };
    NowNext nowNextForChannel(const QString &channelId, bool ignoreGenreFilter = false) const;

    QCoro::Task<void> toggleProgramRecording(GuideProgram program);
    QCoro::Task<void> toggleSeriesRecording(GuideProgram program);

    // Shared waits of a programme batch and of a lineup's first page.
    struct BatchFlight;
    struct FirstPage;

    QDateTime now() const;
    void dispose();
    bool isDisposed() const { return m_disposed; }

signals:
    void changed();
    // The programmes of these channels changed (a batch answer); the rows
    // showing them redraw, nothing else does.
    void programsChanged(const QStringList &channelIds);

private:
    void notify();
    QString cacheKey() const;
    QCoro::Task<void> fetchChannels(bool forceRefresh);
    void applyChannels(const nlohmann::json &lineup, bool checkSelections);
    QList<GuideChannel> computeFiltered() const;
    void resetProgramState();
    void computeWindowOnLoad(const std::optional<QDateTime> &windowStart);
    QCoro::Task<void> loadNextBatch();
    QCoro::Task<void> loadProgramsBatch(QList<GuideChannel> channels);
    QCoro::Task<void> loadProgramsWithRetry(QList<GuideChannel> channels);
    QCoro::Task<void> fetchProgramsBatch(QList<GuideChannel> channels);
    QCoro::Task<void> reloadPrograms();
    void startBackground(QCoro::Task<void> task, const char *what);
    void installChannels(QList<GuideChannel> channels);

    static QCoro::Task<void> refreshInBackground(FlowTicket alive, LiveTvGuideViewModel *self, QString key);
    static QCoro::Task<nlohmann::json> pageLineup(FlowTicket alive, LiveTvGuideViewModel *self,
                                                  std::shared_ptr<MediaServerClient> client, QString key,
                                                  std::shared_ptr<FirstPage> first);
    static QCoro::Task<void> refreshAtBoundary(FlowTicket alive, LiveTvGuideViewModel *self);
    static QCoro::Task<void> completeFirstFill(FlowTicket alive, LiveTvGuideViewModel *self, QString key, bool force,
                                               std::shared_ptr<FirstPage> first);

    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<ItemMutationRepository> m_mutations;
    std::shared_ptr<Clock> m_clock;

    GuideState m_state = GuideState::loading;
    std::exception_ptr m_error;
    bool m_loadingPrograms = false;
    ChannelSortBy m_sortBy = ChannelSortBy::number;
    QList<GuideChannel> m_channels;
    QHash<QString, int> m_indexById;
    QHash<QString, ChannelFacets> m_facets;
    std::vector<ChannelFilterOption> m_countryOptions, m_packageOptions, m_tagOptions;
    QString m_countryFilter, m_packageFilter, m_tagFilter;
    QString m_channelQuery;
    GuideFilter m_filter = GuideFilter::all;
    QStringList m_recentChannelIds;
    mutable std::optional<QList<GuideChannel>> m_filtered;
    QSet<QString> m_pendingFavorites;

    QDateTime m_selectedDate;
    int m_windowHours = 3;
    QDateTime m_windowStart;
    QDateTime m_windowEnd;
    QHash<QString, QList<GuideProgram>> m_programs;
    QSet<QString> m_loadedIds;
    QSet<QString> m_failedIds;
    QHash<QString, std::shared_ptr<BatchFlight>> m_pendingLoads;
    int m_nextBatchIndex = 0;
    std::unique_ptr<Timer> m_refreshTimer;

    bool m_disposed = false;
    FlowGeneration m_loads;
    FlowGeneration m_lifetime;
};

// Whether a programme batch failure is worth one immediate retry: a time-out,
// a lost connection, or an answer of 500 and above.
bool isTransientGuideError(const std::exception_ptr &error);

} // namespace tarvo
