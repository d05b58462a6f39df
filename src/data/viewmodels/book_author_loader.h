#pragma once

// What the author page of a book shows, from the book's own server: the
// author's books (by the author's person id, else a name search narrowed to
// exact matches), near-duplicate editions folded, newest first; the
// biography and photo of the author's person item, else of a person search
// by name, else the overview of the newest book that has one.

#include "data/catalogue/detail_page_rules.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace tarvo {

class MediaServerClient;

struct BookAuthorRequest {
    QString authorName; // as the book names it
    QString personId;   // empty: none
    QString serverId;
};

struct BookAuthorDetails {
    QString name;
    QString biography; // empty: none
    QString photoUrl;  // empty: none
    QList<AuthorBook> books;
};

// At most this many books are fetched, in pages of 200.
inline constexpr int kAuthorBookLimit = 2000;
inline constexpr int kAuthorBookPage = 200;

// Never fails: a failed book query gives no books, a failed profile request
// no biography or photo.
QCoro::Task<BookAuthorDetails> loadBookAuthor(std::shared_ptr<MediaServerClient> client, BookAuthorRequest request);

} // namespace tarvo
