#pragma once

#include "data/models/aggregated_item.h"
#include "data/catalogue/parental_filter.h"
#include "data/catalogue/search_helpers.h"

#include <async_support/flow_guard.h>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class MediaServerClient;
template <typename T>
class SharedOutcome;

// Search on one server: items, people, live TV channels, a library-by-library
// search with partial results, and name suggestions. Results are wrapped as
// items of this repository's server id (or each item's own "ServerId" when
// none was given).
class SearchRepository {
public:
    using IsCurrent = std::function<bool()>;
    using OnPartial = std::function<void(const AggregatedItemList &)>;

    static constexpr std::chrono::milliseconds kRetryDelay{400};
    static constexpr std::chrono::milliseconds kLibrariesLifetime{120000};
    static constexpr int kLibraryConcurrency = 3;
    static constexpr int kLibraryResultLimit = 48;
    static constexpr int kPeopleLimit = 24;
    static constexpr int kSuggestionCount = 5;
    static constexpr int kFilteredSuggestionRequest = 20;

    static const QString &itemFields();

    // filter: the parental filter applied to every result.
    // clock: ages the libraries' list and waits before a retry (the system's when none).
    SearchRepository(std::shared_ptr<MediaServerClient> client, ParentalFilterSource filter, QString serverId = {},
                     std::shared_ptr<Clock> clock = {});
    ~SearchRepository();
    SearchRepository(const SearchRepository &) = delete;
    SearchRepository &operator=(const SearchRepository &) = delete;

    void setRetryDelay(std::chrono::milliseconds delay) { m_retryDelay = delay; }
    // Whether this instance still serves the current session; a stale one asks
    // nothing more and answers empty.
    void setCurrentCheck(std::function<bool()> check) { m_isCurrent = std::move(check); }
    bool isCurrentInstance() const { return !m_isCurrent || m_isCurrent(); }

    // "studio:<name>" searches by studio instead of text.
    QCoro::Task<AggregatedItemList> search(QString query, int limit, std::optional<QString> parentId,
                                           std::optional<QStringList> includeItemTypes = std::nullopt);
    QCoro::Task<AggregatedItemList> searchPeople(QString query, IsCurrent isCurrent);
    QCoro::Task<AggregatedItemList> fetchLiveTvChannels();
    // At most three libraries at a time, ordinary libraries before video-on-
    // demand ones; onPartial gets the merged list after each library. Raises
    // StateError "Some libraries could not be searched. Retry the search." when
    // a library failed and the search is still current.
    QCoro::Task<AggregatedItemList> searchLibraries(QString query, IsCurrent isCurrent, OnPartial onPartial,
                                                    SearchSource source);
    QCoro::Task<QStringList> suggest(QString query, std::optional<QString> libraryId);

    struct LibrarySearch;

private:
    QCoro::Task<Json> userLibraries();
    static QCoro::Task<void> runLibraries(SearchRepository *self, FlowTicket alive,
                                          std::shared_ptr<MediaServerClient> client,
                                          std::shared_ptr<SharedOutcome<Json>> outcome);
    void finishLibraries(const std::shared_ptr<SharedOutcome<Json>> &outcome, bool failed);
    static QCoro::Task<void> libraryWorker(SearchRepository *self, std::shared_ptr<LibrarySearch> state);
    AggregatedItemList resultItems(const Json &answer, const char *defaultType = nullptr) const;

    std::shared_ptr<MediaServerClient> m_client;
    ParentalFilterSource m_filter;
    QString m_serverId;
    std::shared_ptr<Clock> m_clock;
    std::function<bool()> m_isCurrent;
    std::chrono::milliseconds m_retryDelay = kRetryDelay;
    std::shared_ptr<SharedOutcome<Json>> m_libraries;
    std::optional<QString> m_librariesUser;
    qint64 m_librariesExpiry = 0;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
