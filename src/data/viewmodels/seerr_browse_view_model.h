#pragma once

// The request service's browse grid: the movie database's films or series
// from the service's discover lists, narrowed by the genre, keyword, network
// or studio the user came from, sorted, narrowed by the service's discover
// filters and by an availability and a first-letter filter applied here, and
// with the pending and approved requests of the titles the service reports
// as requested without them.

#include "data/requests/seerr_records.h"
#include "data/requests/seerr_service_records.h"
#include "data/requests/seerr_title_records.h"

#include "data/viewmodels/seerr_view_state.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class SeerrRepository;
struct SeerrDiscoverFilters;

struct SeerrSortOption {
    QString label;
    QString value; // "<field>.asc" or "<field>.desc"
    bool operator==(const SeerrSortOption &) const = default;
};
// The sort options of a media type ("tv", else films).
QList<SeerrSortOption> getSortOptionsFor(const QString &mediaType);

enum class SeerrBrowseFilter { all, available, requested };
enum class SeerrTvStatus { returningSeries, planned, inProduction, ended, canceled, pilot };
enum class SeerrMinRating { any, five, six, seven, eight, nine };
enum class SeerrMinVotes { any, fifty, oneHundred, twoFifty, fiveHundred, oneThousand };
enum class SeerrRuntimeFilter { any, underHalfHour, halfToFullHour, oneToTwoHours, overTwoHours };
enum class SeerrReleaseWindow { any, twenties, tens, aughts, nineties, eighties, older };

// The service's series-status code (0 to 5) and the label.
int seerrTvStatusId(SeerrTvStatus status);
QString seerrTvStatusLabel(SeerrTvStatus status);
std::optional<int> seerrMinRatingValue(SeerrMinRating rating);
std::optional<int> seerrMinVotesValue(SeerrMinVotes votes);
std::optional<int> seerrRuntimeLower(SeerrRuntimeFilter runtime);
std::optional<int> seerrRuntimeUpper(SeerrRuntimeFilter runtime);
QString seerrRuntimeLabel(SeerrRuntimeFilter runtime);
// "<first year>-01-01" and "<last year>-12-31"; none without that year.
std::optional<QString> seerrReleaseDateGte(SeerrReleaseWindow window);
std::optional<QString> seerrReleaseDateLte(SeerrReleaseWindow window);
QString seerrReleaseLabel(SeerrReleaseWindow window);

// Whether a fetched title stays in the grid: never a blocklisted one; by
// availability; and by the first letter of its trimmed title (else name):
// "#" for anything but A to Z, a letter for that letter, empty for all.
bool seerrBrowseKeeps(const SeerrDiscoverItem &item, SeerrBrowseFilter filter, const QString &letterFilter);

struct SeerrBrowseState {
    bool isLoading = false;
    bool isLoadingMore = false;
    std::exception_ptr error;
    std::vector<SeerrDiscoverItem> items;
    int currentPage = 0;
    int totalPages = 1;
    SeerrSortOption sortBy;
    SeerrBrowseFilter filter = SeerrBrowseFilter::all;
    QString letterFilter;
    QList<qint64> genreIds;            // in the order chosen
    QList<SeerrTvStatus> tvStatuses;   // in the order chosen
    QString languageCode;
    SeerrMinRating minRating = SeerrMinRating::any;
    SeerrMinVotes minVotes = SeerrMinVotes::any;
    SeerrRuntimeFilter runtime = SeerrRuntimeFilter::any;
    SeerrReleaseWindow released = SeerrReleaseWindow::any;

    bool hasDiscoverFilters() const;
};

class SeerrBrowseViewModel : public QObject, public SeerrViewState<SeerrBrowseViewModel, SeerrBrowseState> {
    Q_OBJECT
public:
    static constexpr int kWantedTitles = 10;
    static constexpr int kPagesPerLoad = 6;
    static constexpr int kLookupPageSize = 200;
    static constexpr int kLookupLimit = 1000;

    // filterType: "genre", "keyword", "network" or "studio"; mediaType
    // "movie" or "tv". Throws std::invalid_argument without a repository.
    SeerrBrowseViewModel(std::shared_ptr<SeerrRepository> repository, std::optional<QString> filterId,
                         std::optional<QString> filterType, QString mediaType, QObject *parent = nullptr);
    ~SeerrBrowseViewModel() override;

    const std::vector<SeerrGenre> &genres() const { return m_genres; }
    const std::vector<SeerrLanguage> &languages() const { return m_languages; }

    QCoro::Task<void> load();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> ensureFilterOptionsLoaded();

    void setFilter(SeerrBrowseFilter filter);
    void setLetterFilter(const QString &letter);
    void setSortBy(const SeerrSortOption &sort);
    void setLanguage(const QString &code);
    void setMinRating(SeerrMinRating rating);
    void setMinVotes(SeerrMinVotes votes);
    void setRuntime(SeerrRuntimeFilter runtime);
    void setReleased(SeerrReleaseWindow window);
    void toggleGenre(qint64 genreId);
    void toggleTvStatus(SeerrTvStatus status);
    void clearDiscoverFilters();

    // The service query of the present state (the letter filter is never sent).
    SeerrDiscoverFilters discoverFilters() const;

signals:
    void changed();

private:
    // Stores the changed state and starts a load.
    void changeAndReload(SeerrBrowseState state);
    QCoro::Task<SeerrDiscoverPage> fetchPage(int page);
    QCoro::Task<void> ensureRequestLookup();
    SeerrDiscoverItem attachRequesters(SeerrDiscoverItem item) const;
    struct Gathered {
        std::vector<SeerrDiscoverItem> items;
        int currentPage = 0;
        int totalPages = 1;
    };
    // Reads pages after `after`, at most kPagesPerLoad, until kWantedTitles pass.
    QCoro::Task<Gathered> gather(int after);

    std::optional<qint64> m_filterId; // the route's id when it reads as a number
    std::optional<QString> m_filterType;
    QString m_mediaType;
    std::vector<SeerrGenre> m_genres;
    std::vector<SeerrLanguage> m_languages;
    bool m_optionsAsked = false;
    bool m_lookupBuilt = false;
    QHash<qint64, std::vector<SeerrRequest>> m_requestsByMediaId;
    QHash<qint64, std::vector<SeerrRequest>> m_requestsByTmdbId;
};

} // namespace tarvo
