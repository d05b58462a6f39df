#pragma once

// The state behind a book or audiobook library's page: every item is one
// kind (a comic, an audiobook or a printed book); one load sends its fourteen
// requests at once and derives the shelves, counts, hero and author and
// series material from their answers (pure functions below, so each step can
// be checked on its own); the scope the user filters by picks the visible
// shelves. Loads are numbered: only the newest started load writes.

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class ImageApi;
class MediaServerClient;
class RowDataSource;

enum class BookScope { all, books, audiobooks, comics };
QString bookScopeName(BookScope scope);

namespace book_browse {

// The kinds: "Type" decides before the item model's own tests, except that a
// comic is always a comic.
bool isComicItem(const AggregatedItem &item);
bool isAudiobookItem(const AggregatedItem &item);
bool isBookItem(const AggregatedItem &item);
bool matchesScope(const AggregatedItem &item, BookScope scope);

// "59m", "1h 1m", "26h 0m": whole hours and minutes, seconds dropped.
QString formatBookDuration(std::chrono::microseconds duration);

// What the fourteen requests answered (a request not sent: none).
struct BookAnswers {
    HomeRow continueRow;
    std::optional<HomeRow> latestBooks;
    HomeRow latestAudiobooks;
    std::optional<HomeRow> lastPlayed;
    HomeRow authors;
    HomeRow favorites;
    HomeRow genres;
    HomeRow collections;
    std::optional<HomeRow> allBooks;
    HomeRow allAudiobooks;
    HomeRow allTitles;
    AggregatedItemList seriesSource;
    int bookCount = 0;
    int audiobookCount = 0;
};

// The shelves and counts one load leaves, before a scope picks among them.
struct BookShelves {
    std::optional<HomeRow> continueRow, latestBooksRow, latestAudiobooksRow, latestComicsRow, lastPlayedRow, authorsRow,
        genresRow, collectionsRow, favoritesRow, allRow, allBooksRow, allAudiobooksRow, allComicsRow;
    QSet<QString> bookAuthorNames, bookAuthorIds, audiobookAuthorNames, audiobookAuthorIds;
    AggregatedItemList seriesSource;
    int bookCount = 0, audiobookCount = 0, comicCount = 0, totalCount = 0, genreCount = 0, authorBaseCount = 0;
    std::optional<AggregatedItem> heroItem;
};

// The derivation of one load's answers, in order; `serverId` stamps made-up authors.
BookShelves deriveShelves(const BookAnswers &answers, const QString &libraryId, bool audiobookLibrary,
                          const QString &serverId, const AppLocalizations &l10n);

QList<BookScope> availableScopes(const BookShelves &shelves);
bool isMixedLibrary(const BookShelves &shelves, bool audiobookLibrary);
// The series of the scope: members grouped by their trimmed series name, at
// least two to a series, sorted by name; none without a series.
std::optional<HomeRow> seriesRow(const AggregatedItemList &source, BookScope scope, const QString &libraryId,
                                 const AppLocalizations &l10n);
std::optional<HomeRow> scopedAuthorsRow(const BookShelves &shelves, BookScope scope);
// The visible shelves of the scope, and the series count that goes with them.
QList<HomeRow> composeRows(const BookShelves &shelves, BookScope scope, bool audiobookLibrary, const QString &libraryId,
                           const AppLocalizations &l10n, int *seriesCount);

// How many items of the types the library holds: the typed count, else a
// 500-item scan of everything but folders; 0 on a failure.
QCoro::Task<int> countOf(std::shared_ptr<MediaServerClient> client, QString libraryId, QStringList types);

QString subtitleOf(const AggregatedItem &item, const AppLocalizations &l10n);
std::optional<QString> imageUrlOf(const ImageApi &images, const AggregatedItem &item);
std::optional<std::chrono::microseconds> remainingFor(const AggregatedItem &item);

} // namespace book_browse

struct BookBrowseCollaborators {
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<RowDataSource> rows;
};

class BookBrowseViewModel : public QObject {
    Q_OBJECT
public:
    BookBrowseViewModel(BookBrowseCollaborators collaborators, std::optional<QString> collectionType, QString libraryId,
                        QObject *parent = nullptr);
    ~BookBrowseViewModel() override;

    QCoro::Task<void> load();
    QCoro::Task<void> refresh();
    void setScope(BookScope scope);

    const QString &libraryId() const { return m_libraryId; }
    const std::optional<QString> &collectionType() const { return m_collectionType; }
    bool isAudiobookLibrary() const { return m_collectionType == QLatin1String("audiobooks"); }
    QStringList audiobookTypes() const;
    QStringList combinedTypes() const;
    bool isLoading() const { return m_isLoading; }
    BookScope scope() const { return m_scope; }
    const QList<HomeRow> &rows() const { return m_rows; }
    const book_browse::BookShelves &shelves() const { return m_shelves; }
    int seriesCount() const { return m_seriesCount; }
    int authorCount() const;
    QList<BookScope> availableScopes() const { return book_browse::availableScopes(m_shelves); }
    bool isMixedLibrary() const { return book_browse::isMixedLibrary(m_shelves, isAudiobookLibrary()); }
    QStringList scopedTypes() const;
    QStringList seeAllTypesFor(const HomeRow &row) const;
    bool rowCanMixFormats(const HomeRow &row) const;
    const ImageApi &imageApi() const;
    QString serverId() const;

signals:
    void changed();

private:
    void compose();

    BookBrowseCollaborators m_c;
    std::optional<QString> m_collectionType;
    QString m_libraryId;
    bool m_isLoading = true;
    BookScope m_scope = BookScope::all;
    book_browse::BookShelves m_shelves;
    QList<HomeRow> m_rows;
    int m_seriesCount = 0;
    FlowGeneration m_loads;
};

} // namespace tarvo
