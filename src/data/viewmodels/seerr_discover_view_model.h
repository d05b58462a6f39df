#pragma once

// The rows of the request service's discover page, in the user's configured
// order: shortcuts, the user's recent requests, the watchlist, recently added,
// trending, popular and upcoming titles, genre tiles, and the fixed studio
// and network rows. Media rows grow page by page; titles already available,
// blocklisted or (when the user asks for it) adult are left out. One per
// signed-in user.

#include "data/models/movie_database_images.h"
#include "data/requests/seerr_records.h"
#include "data/requests/seerr_title_records.h"
#include "preference/seerr_row_config.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class SeerrPreferences;
class SeerrRepository;

struct SeerrDiscoverRow {
    pref::SeerrRowType type = pref::SeerrRowType::trending;
    std::vector<SeerrDiscoverItem> items;
    std::vector<SeerrGenre> genres;
    std::vector<SeerrNetwork> networks;
    std::vector<SeerrStudio> studios;
    bool isLoading = true;
    int page = 1;
    int totalPages = 1;

    // Every row but the tiles (genres, studios, networks) and the shortcuts.
    bool isMediaRow() const;
};

class SeerrDiscoverViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstRowSize = 15;
    static constexpr qint64 kRecentViewPermission = 67108864;

    // Throws std::invalid_argument without a repository or preferences. The
    // studio and network logos are on `images`.
    SeerrDiscoverViewModel(std::shared_ptr<SeerrRepository> repository, std::shared_ptr<SeerrPreferences> preferences,
                           MovieDatabaseImageSettings images = {}, QObject *parent = nullptr);
    ~SeerrDiscoverViewModel() override;

    const std::vector<SeerrDiscoverRow> &rows() const { return m_rows; }
    bool isLoading() const { return m_isLoading; }
    // Why the page cannot be shown: a text of its own, or a failure.
    const std::optional<QString> &errorText() const { return m_errorText; }
    std::exception_ptr error() const { return m_error; }

    // Every configured row, two at a time; ignored while a load runs.
    QCoro::Task<void> load();
    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore(int rowIndex);
    // Reorders the rows to the configuration when each wanted row exists,
    // else refreshes.
    QCoro::Task<void> applyRowConfig();
    void dispose();

    // An adult flag, or the title (else name) and overview holding one of
    // the adult-content words.
    static bool isNsfw(const SeerrDiscoverItem &item);

signals:
    void changed();

private:
    void notifyListeners();
    std::vector<pref::SeerrRowType> visibleRows(const QList<pref::SeerrRowType> &active) const;
    QCoro::Task<void> refreshRecentlyAddedGate(QList<pref::SeerrRowType> active);
    QCoro::Task<void> loadRow(FlowTicket ticket, int index);
    // Loads the rows from `next` on, one after another, while the ticket holds.
    QCoro::Task<void> rowWorker(FlowTicket ticket, std::shared_ptr<int> next);
    // The page of a paged row; none for another type.
    QCoro::Task<std::optional<SeerrDiscoverPage>> loadPage(pref::SeerrRowType type, int page);
    std::vector<SeerrDiscoverItem> filterItems(std::vector<SeerrDiscoverItem> items) const;
    QCoro::Task<std::vector<SeerrDiscoverItem>> completeItems(std::vector<SeerrDiscoverItem> items);
    // Replaces the row at `index` (when the rows are still those of the ticket).
    void replaceRow(const FlowTicket &ticket, int index, SeerrDiscoverRow row);

    std::shared_ptr<SeerrRepository> m_repository;
    std::shared_ptr<SeerrPreferences> m_preferences;
    MovieDatabaseImageSettings m_images;
    std::vector<SeerrDiscoverRow> m_rows;
    bool m_isLoading = false;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    bool m_recentlyAddedAllowed = true;
    bool m_disposed = false;
    // A new list of rows: row results of an older one are dropped.
    FlowGeneration m_rowSets;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
