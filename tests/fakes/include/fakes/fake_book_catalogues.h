#pragma once

// Loopback stand-ins for the public book and audiobook catalogues of the
// book library's discovery tab, served on one FakeHttpServer: the book
// catalogue's subject and cover searches, works and editions, the cover
// images, the volume search, the audiobook feed and the archive images.
// Every subject and genre has a few made-up titles; tests script faults and
// held answers on the server itself.

#include "fakes/fake_http_server.h"

#include <QString>

namespace tarvo::test {

class FakeBookCatalogues {
public:
    // Titles per subject row and per genre row.
    static constexpr int kBooksPerSubject = 14;
    static constexpr int kBooksPerGenre = 5;

    // Adds the catalogues' routes to the server.
    explicit FakeBookCatalogues(FakeHttpServer &server);

    // The title of a subject's n-th book ("Fantasy Book 1"; the second one runs
    // long) and of a genre's.
    static QString subjectBookTitle(const QString &slug, int n);
    static QString genreBookTitle(const QString &genre, int n);

private:
    FakeHttpServer &m_server;
};

} // namespace tarvo::test
