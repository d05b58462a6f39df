#pragma once

// The item rules behind the detail pages of music, people, collections and
// books: which albums speak of chapters, how a person's works are ordered,
// how a collection's children are split, and who wrote a book. Pure, and read
// leniently: a value absent or of the wrong kind counts as absent.

#include "data/models/aggregated_item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

// ---- albums and playlists ---------------------------------------------------

// "Audio" and "AudioBook" items, and any item of media type "Audio".
bool isAudioTrack(const AggregatedItem &item);
// An album or playlist one of whose genres, lower-cased, holds "audiobook" or
// "audio book": its page speaks of chapters.
bool isAudiobookCollection(const AggregatedItem &item);
// The item's "Genres" texts, in order.
QStringList genresOf(const AggregatedItem &item);
// "ChildCount", else "RecursiveItemCount"; none without either.
std::optional<qint64> albumEntryCount(const AggregatedItem &item);
// A track's disc: "ParentIndexNumber", 1 without one.
qint64 discNumberOf(const AggregatedItem &track);
// The playlist entry id of a track ("PlaylistItemId"); none outside a playlist.
std::optional<QString> playlistEntryId(const AggregatedItem &track);
// Where a track dropped at `dropIndex` (counted before it was taken out) lands.
int reorderTarget(int from, int dropIndex);
// Where a row of `count` dragged by `offset` (rows of `pitch` each, negative
// upwards) drops: the index before which it lands, counted before it was
// taken out, rounded to the nearest place and kept inside the list; its own
// index when it moved less than half a row.
int dragDropIndex(int from, int count, double offset, double pitch);

// ---- a person's works -------------------------------------------------------

enum class WorksOrder { alphabetical, releaseDateAsc, releaseDateDesc };
// The stored sort option; anything but the three names orders by date, latest first.
WorksOrder worksOrderFrom(const QString &option);
// The works in the option's order (a copy): by lower-cased name, or by
// premiere date (else 1 January of the production year), dated before undated.
QList<AggregatedItem> sortedWorks(QList<AggregatedItem> works, WorksOrder order);
// The episodes whose series has no card of its own among `series`.
QList<AggregatedItem> guestAppearances(const QList<AggregatedItem> &episodes, const QList<AggregatedItem> &series);

// A person page built from a movie-database reference: the picture's path
// there ("ProfilePath"); empty for none.
QString personProfilePath(const AggregatedItem &person);

// ---- collections ------------------------------------------------------------

// A collection's children split by type, each ordered by date (premiere date,
// else 1 January of the production year), dated first, then by lower-cased name.
struct CollectionGroups {
    QList<AggregatedItem> movies;
    QList<AggregatedItem> series;
    QList<AggregatedItem> others;
};
CollectionGroups collectionGroups(const QList<AggregatedItem> &children);

// ---- books and their authors ------------------------------------------------

// The author a book names: "Author", else the first non-blank "Authors"
// entry, else the first author or writer of "People" with a name, else the
// first "Artists" entry; all trimmed but the last.
std::optional<QString> bookAuthorName(const AggregatedItem &book);
// The server id of the book's first author or writer entry in "People" that has one.
std::optional<QString> bookAuthorPersonId(const AggregatedItem &book);
// The book names exactly this author (trimmed, without regard to case) in
// "Author", "Authors", an author or writer of "People", or "Artists".
bool bookMatchesAuthor(const AggregatedItem &book, const QString &authorName);
// A title folded for comparison: lower-case, no bracketed parts, nothing from
// the first colon or dash, no articles, only a to z and 0 to 9.
QString canonicalBookTitle(const QString &title);

struct AuthorBook {
    QString id;
    QString title;
    std::optional<int> year;
    QString overview;  // trimmed; empty: none
    QString imageUrl;  // empty: no cover
    bool operator==(const AuthorBook &) const = default;
};
// 110 with a cover, else 100; one more with a year.
int authorBookScore(const AuthorBook &book);
// The canonical title with the five-year span of the year ("unknown" without one).
QString authorBookIdentity(const AuthorBook &book);
// One entry per identity, in order of first appearance: the higher score
// wins, a tie keeps the earlier one.
QList<AuthorBook> dedupeAuthorBooks(const QList<AuthorBook> &books);
// Newest first; books without a year last.
void sortAuthorBooks(QList<AuthorBook> &books);

// The person a name search found: the first whose name equals the wanted
// one (trimmed, without regard to case), else the first; none for no result.
struct FoundPerson {
    QString id;
    std::optional<QString> imageTag;
};
std::optional<FoundPerson> pickAuthorPerson(const QList<AggregatedItem> &people, const QString &authorName);

} // namespace tarvo
