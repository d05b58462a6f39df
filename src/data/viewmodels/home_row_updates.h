#pragma once

// The home screen's shown rows kept current: the progress row (continue
// watching and next up, from the local-first feed or the server), paging of
// any row, the user-data overlay and the reload of favourites and watch-list
// sections when their members change. Part of the home view model, which
// owns it.

#include "data/viewmodels/home_view_model.h"

namespace tarvo {

class HomeRowUpdates {
public:
    explicit HomeRowUpdates(HomeViewModel &viewModel) : m_vm(viewModel) {}

    // The running progress reads stop handing out what they resolve.
    void invalidateProgressFeed();
    // A new load: every row starts again at its first page.
    void forgetPaging();
    // The row was paged past its first page.
    bool isExpanded(const QString &rowId) const { return m_expandedRowIds.contains(rowId); }

    bool liveProgressEnabled() const;
    void invalidateProgressCache(bool refreshIdentities = false);
    QCoro::Task<void> refreshResumeAndNextUp();
    // Overlays the user-data cache on the shown rows (called on each change
    // of the cache); rows without a change stay the same objects.
    void applyUserDataChanges();
    QCoro::Task<void> loadMoreForRow(int rowIndex);
    static AggregatedItemList appendNewArrivals(const AggregatedItemList &existing, const AggregatedItemList &incoming);
    // Writes the cache's user data into the rows' items; true when any changed.
    bool overlayUserData(HomeRowList &rows) const;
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

private:
    HomeViewModel &m_vm;
    // How far each row was read.
    QHash<QString, qint64> m_rowPageOffsets;
    QSet<QString> m_expandedRowIds;
    // Shared with a running load, which may outlive the view model.
    std::shared_ptr<TarvoProgressFeed> m_progressFeed;
    QSet<QString> m_rowsLoadingMore;
    QSet<int> m_pendingMemberListKinds;
    bool m_memberListRefreshRunning = false;
    FlowGeneration m_progressLoads;
    std::shared_ptr<home_detail::Gate> m_progressRefreshRunning;
    bool m_progressRefreshAgain = false;
    std::shared_ptr<TarvoProgressResolver> m_progressResolver;
    bool m_mergedProgressLoading = false;
    bool m_inPlaceRefreshRunning = false;
};

} // namespace tarvo
