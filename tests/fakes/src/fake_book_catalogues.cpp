/*
 * Plays several book catalogues on one FakeHttpServer: subject and cover search, work records,
 * editions, a volume search, an audiobook feed and cover pictures. Nothing is stored; the handlers
 * build their answers from the request, so a test needs no setup beyond constructing the object.
 * The static title helpers are shared with the handlers, which lets a test work out the title it
 * should see. Single books differ on purpose in cover, title length and links, so the edge cases
 * sit at fixed positions.
 */
#include "fakes/fake_book_catalogues.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace tarvo::test {

namespace {

using Json = nlohmann::json;

// Takes what lies between the first and the last quote, so subject_key:"science_fiction" gives
// science_fiction.
QString decodedSubject(const QString &q)
{
    // subject_key:"<slug>"
    const qsizetype open = q.indexOf(QLatin1Char('"'));
    const qsizetype close = q.lastIndexOf(QLatin1Char('"'));
    // With no quote both positions are -1, and with a single one they are equal; either way the
    // result is an empty string.
    return open >= 0 && close > open ? q.mid(open + 1, close - open - 1) : QString();
}

// Lower-cases the text and keeps just letters and digits, so it fits into ids and paths: "Science
// Fiction" and "science_fiction" both become "sciencefiction".
QString keyOf(const QString &text)
{
    QString out;
    for (const QChar c : text.toLower()) {
        if (c.isLetterOrNumber())
            out.append(c);
    }
    return out;
}

QByteArray coverImage(const QString &seed)
{
    QImage image(120, 180, QImage::Format_RGB32);
    // The fixed seed 7 keeps the hash apart from any per-process seed, so a given text keeps its
    // colour. The length is passed in bytes, hence the factor of sizeof(QChar), and the remainder
    // brings the hue into 0 to 359.
    const uint hue = qHashBits(seed.constData(), seed.size() * sizeof(QChar), 7) % 360;
    image.fill(QColor::fromHsv(int(hue), 150, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

FakeResponse imageAnswer(const FakeRequest &request)
{
    // The request path is the seed, so asking twice for one cover gives the same picture, while
    // other paths mostly get another colour.
    return FakeResponse::text(coverImage(request.path), 200, "image/png");
}

} // namespace

QString FakeBookCatalogues::subjectBookTitle(const QString &slug, int n)
{
    // Example: "science_fiction" with n = 1 gives "Science fiction Book 1". Only the first letter
    // is raised, and the check for an empty label keeps label[0] from reaching past the end.
    QString label = slug;
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    // The second book's title is longer than its card.
    const QString rest = n == 2 ? QStringLiteral(": The Long Road Through the Northern Marches") : QString();
    return label + QStringLiteral(" Book ") + QString::number(n) + rest;
}

QString FakeBookCatalogues::genreBookTitle(const QString &genre, int n)
{
    return genre + QStringLiteral(" Audiobook ") + QString::number(n);
}

FakeBookCatalogues::FakeBookCatalogues(FakeHttpServer &server) : m_server(server)
{
    // The feed handler captures this pointer and asks for origin and port on each request, so the
    // links it writes match the server as it is then.
    FakeHttpServer *self = &m_server;
    m_server.route("GET", QStringLiteral("/search.json"), [](const FakeRequest &request) {
        const QString q = request.queryValue(QStringLiteral("q")).value_or(QString());
        Json docs = Json::array();
        // The fields value must be exactly "cover_i". A longer list that contains it, or no fields
        // at all, goes on to the subject search below.
        if (request.queryValue(QStringLiteral("fields")) == QStringLiteral("cover_i")) {
            // A cover search: audiobooks whose title ends in 4 have no cover.
            if (!q.contains(QStringLiteral("Audiobook 4")))
                docs.push_back({{"cover_i", 9000 + int(qHash(q) % 1000)}});
            return FakeResponse::json({{"numFound", docs.size()}, {"docs", docs}});
        }
        const QString slug = decodedSubject(q);
        for (int n = 1; n <= kBooksPerSubject; ++n) {
            // For the slug "science_fiction" and n = 3 the key is "/works/OLsciencefiction3W".
            // Since keyOf drops percent signs, the slug cannot bring in a placeholder that the
            // second arg call would fill.
            Json doc = {{"key", QStringLiteral("/works/OL%1%2W").arg(keyOf(slug)).arg(n).toStdString()},
                        {"title", subjectBookTitle(slug, n).toStdString()},
                        {"author_name", {QStringLiteral("Author %1").arg(n).toStdString()}},
                        {"first_publish_year", 1900 + n}};
            // The last book of a subject has no cover_i key at all, which gives callers a book
            // without a cover in each list.
            if (n != kBooksPerSubject)
                doc["cover_i"] = n;
            docs.push_back(doc);
        }
        return FakeResponse::json({{"numFound", docs.size()}, {"docs", docs}});
    });
    m_server.route("GET", QStringLiteral("/works/{file}"), [](const FakeRequest &request) {
        // Cuts at the first dot, so "OL1W.json" gives the work "OL1W"; a name without a dot stays
        // whole.
        const QString work = request.params.value(QStringLiteral("file")).section(QLatin1Char('.'), 0, 0);
        Json subjects = Json::array();
        for (int i = 1; i <= 30; ++i)
            subjects.push_back(QStringLiteral("Subject %1").arg(i).toStdString());
        // Here the description is an object with type and value, while the editions route sends it
        // as a plain string. A reader has to cope with both forms.
        return FakeResponse::json({{"key", ("/works/" + work).toStdString()},
                                   {"description", {{"type", "/type/text"},
                                                    {"value", ("The work record of " + work + ".").toStdString()}}},
                                   {"subjects", subjects}});
    });
    m_server.route("GET", QStringLiteral("/works/{work}/editions.json"), [](const FakeRequest &request) {
        const QString work = request.params.value(QStringLiteral("work"));
        // The first edition has no description, so a caller must look past it to find the text in
        // the second.
        return FakeResponse::json(
            {{"entries",
              {{{"title", "An edition"}},
               {{"description", ("An edition's description of " + work + ".").toStdString()}}}}});
    });
    m_server.route("GET", QStringLiteral("/books/v1/volumes"), [](const FakeRequest &) {
        return FakeResponse::json({{"items", {{{"volumeInfo", {{"description", "A volume search description."}}}}}}});
    });
    m_server.route("GET", QStringLiteral("/api/feed/audiobooks"), [self](const FakeRequest &request) {
        const QString genre = request.queryValue(QStringLiteral("genre")).value_or(QString());
        const QString origin = self->origin();
        Json books = Json::array();
        for (int n = 1; n <= kBooksPerGenre; ++n) {
            // The id joins the stripped genre and the number: "Science Fiction" with n = 2 gives
            // "sciencefiction2". The links below are built from it.
            const QString id = keyOf(genre) + QString::number(n);
            // Books 1 and 2 share one author, and from book 3 on the last name is the first word
            // of the genre. The running time is one hour per number plus five minutes, so book 2
            // lasts 7500 seconds. The ZIP link is https on the loopback address, unlike the links
            // built from origin. Book 3 has a javascript: address as its feed, a link that is not
            // a web address.
            Json book = {{"id", id.toStdString()},
                         {"title", genreBookTitle(genre, n).toStdString()},
                         {"description", "<p>A public domain recording read by volunteers.</p>"},
                         {"language", "English"},
                         {"copyright_year", "1898"},
                         {"num_sections", 12},
                         {"totaltimesecs", 3600 * n + 300},
                         {"authors", {{{"first_name", n <= 2 ? "Jules" : "Ada"},
                                       {"last_name", n <= 2 ? "Verne" : genre.section(QLatin1Char(' '), 0, 0).toStdString()}}}},
                         {"genres", {{{"name", genre.toStdString()}}, {{"name", "Classics"}}}},
                         {"readers", {{{"display_name", "Volunteer Reader"}}}},
                         {"url_librivox", (origin + "/librivox/" + id).toStdString()},
                         {"url_zip_file", ("https://127.0.0.1:" + QString::number(self->port()) + "/download/" + id + ".zip").toStdString()},
                         {"url_rss", n == 3 ? std::string("javascript:alert(1)") : (origin + "/rss/" + id).toStdString()}};
            // Just the first book has this link and just the second an ISBN. For the others the
            // keys are absent, not empty, so callers must handle a missing key.
            if (n == 1)
                book["url_iarchive"] = (origin + "/details/" + id + "/").toStdString();
            if (n == 2)
                book["isbn"] = "978-0-13-468599-1";
            books.push_back(book);
        }
        return FakeResponse::json({{"books", books}});
    });
    // The three picture routes share one handler, which draws a cover for whatever id is asked and
    // has no "not found" answer.
    m_server.route("GET", QStringLiteral("/services/img/{id}"), imageAnswer);
    m_server.route("GET", QStringLiteral("/b/id/{file}"), imageAnswer);
    m_server.route("GET", QStringLiteral("/b/isbn/{file}"), imageAnswer);
}

} // namespace tarvo::test
