// A book's format from a MIME type, a "Content-Disposition" header, a file
// name or an item's fields; the formats the reader opens; the addresses and
// headers a book's file is fetched with, on either server kind.

#include "data/books/book_reader_service.h"
#include "data/models/aggregated_item.h"
#include "data/repositories/repository_support.h"

#include "server_core/device_info.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "test_registry.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;

namespace {

// An empty optional of the full type, so that QCOMPARE gets the same type on both sides, which a
// bare std::nullopt would not give.
std::optional<QString> none() { return std::nullopt; }

// The quotation marks keep a found value apart from no value: an extension spelled "none" would
// show as «none», an empty one as «». They also make stray spaces visible, as in « smith goes».
QString shown(const std::optional<QString> &value) { return value ? QStringLiteral("«%1»").arg(*value) : QStringLiteral("none"); }

} // namespace

// The functions under test are static and the class has no fields, so the tests do not depend on
// each other's order. The server clients made further down serve to build addresses and headers;
// no request is awaited here.
class BookFormatsTest : public QObject {
    Q_OBJECT

private slots:
    void fromMime_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("format");
        QTest::newRow("capitals") << "APPLICATION/PDF" << "«pdf»";
        // The type is matched as a whole, apart from case. A parameter is not cut off, so this PDF
        // type is not recognised.
        QTest::newRow("with a parameter") << "application/pdf; charset=binary" << "none";
        // A plain ZIP type says too little to call the file a comic or a book, although "zip" as
        // an extension is one the reader opens.
        QTest::newRow("plain zip") << "application/zip" << "none";
        QTest::newRow("rar") << "application/vnd.rar" << "«cbr»";
        QTest::newRow("mobipocket") << "application/x-mobipocket-ebook" << "«mobi»";
        QTest::newRow("empty") << "" << "none";
    }
    void fromMime()
    {
        QFETCH(QString, mime);
        QFETCH(QString, format);
        QCOMPARE(shown(BookReaderService::extensionFromMime(mime)), format);
        // A missing type gives a missing format. It does not depend on the row and is simply
        // repeated with each.
        QCOMPARE(BookReaderService::extensionFromMime(none()), none());
    }

    void fromContentDisposition_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("format");
        // The extended name is percent-decoded to "Comic One.CBZ" and lowered to cbz. It beats the
        // plain name even though that one comes first and has an extension of its own.
        QTest::newRow("extended wins") << "attachment; filename=\"comic.zip\"; filename*=UTF-8''Comic%20One.CBZ"
                                       << "«cbz»";
        QTest::newRow("quoted") << "attachment; filename=\"Dune.epub\"" << "«epub»";
        // The parameter's name is matched in either case, and an unquoted value ends at the
        // semicolon: "Dune.pdf", without "; size=10".
        QTest::newRow("unquoted, other case") << "inline; FILENAME=Dune.pdf; size=10" << "«pdf»";
        // "README" has no dot and so gives no format; the search then goes on to the plain name
        // instead of stopping at the extended one.
        QTest::newRow("extended without an extension") << "attachment; filename*=UTF-8''README; filename=a.mobi"
                                                       << "«mobi»";
        // "%zz" is not a hexadecimal escape, so the extended name is dropped whole, its .cbz
        // included, and the plain name decides.
        QTest::newRow("extended with a bad escape") << "attachment; filename*=UTF-8''bad%zz.cbz; filename=a.pdf"
                                                    << "«pdf»";
        // The escape is well formed, but byte C3 opens a two-byte UTF-8 character and a dot
        // follows it. The name is not taken, and there is no plain one to fall back on.
        QTest::newRow("extended, bad UTF-8") << "attachment; filename*=UTF-8''%C3.cbz" << "none";
        QTest::newRow("no file name") << "attachment" << "none";
    }
    void fromContentDisposition()
    {
        QFETCH(QString, header);
        QFETCH(QString, format);
        QCOMPARE(shown(BookReaderService::extractExtensionFromContentDisposition(header)), format);
    }

    void fromFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::newRow("trimmed, capitals") << "  Dune.EPUB " << "«epub»";
        QTest::newRow("ends in a dot") << "Dune." << "none";
        QTest::newRow("no dot") << "Dune" << "none";
        // The query and fragment are cut off before the last dot is looked for, so a name taken
        // from an address works too.
        QTest::newRow("query and fragment") << "Dune.pdf?x=1#top" << "«pdf»";
        // The cut is at whichever mark comes first. Here "#" leaves "Dune", which has no dot;
        // cutting at "?" alone would leave "Dune#a.pdf" and wrongly give pdf.
        QTest::newRow("fragment before the query") << "Dune#a.pdf?x" << "none";
        // The text after the last dot is returned whether or not the reader opens such a file;
        // isSupportedExtension is the separate check for that.
        QTest::newRow("last dot counts") << "book.tar.gz" << "«gz»";
        // The function takes a bare name and does not split paths: the last dot is the one in
        // "vol.2", and all that follows it comes back. An item's path has to be reduced to its
        // last segment beforehand.
        QTest::newRow("a slash is no separator") << "vol.2/readme" << "«2/readme»";
        QTest::newRow("blank") << "   " << "none";
    }
    void fromFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, format);
        QCOMPARE(shown(BookReaderService::extractExtensionFromFileName(name)), format);
    }

    void fromItem_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("format");
        QTest::newRow("path beats container") << QByteArray(R"({"Path": "/books/Dune.pdf", "Container": "epub"})")
                                              << "«pdf»";
        // The doubled backslashes are JSON escapes inside a raw string, so the parsed path is
        // C:\books\Dune.MOBI. The result is in lower case.
        QTest::newRow("windows path") << QByteArray(R"({"Path": "C:\\books\\Dune.MOBI"})") << "«mobi»";
        // Only the forward slash splits a path. With backslashes the whole text is one name, whose
        // last dot is in "vol.2", hence the odd result. The next row is the same path with
        // slashes: there the last segment is "readme" and nothing is found.
        QTest::newRow("backslashes are no separators")
            << QByteArray(R"({"Path": "C:\\books\\vol.2\\readme"})") << "«2\\readme»";
        QTest::newRow("a dot in a folder name") << QByteArray(R"({"Path": "/books/vol.2/readme"})") << "none";
        // A field of the wrong JSON type is passed over, not an error: the number in Path is
        // skipped and FileName decides.
        QTest::newRow("file name field") << QByteArray(R"({"Path": 5, "FileName": "x.cb7"})") << "«cb7»";
        // A title is read like a file name, so what follows the dot of "Mr." counts as an
        // extension. The space stays because trimming is done on the whole name, not on the part
        // cut from it.
        QTest::newRow("a title's abbreviation") << QByteArray(R"({"Name": "Mr. Smith Goes"})") << "« smith goes»";
        QTest::newRow("container as MIME") << QByteArray(R"({"Container": "application/epub+zip"})") << "«epub»";
        // A container must be a known format to count, unlike an extension taken from a path:
        // "djvu" gives nothing here but is returned in the row "unsupported found first".
        QTest::newRow("container unknown") << QByteArray(R"({"Container": "djvu"})") << "none";
        // A container naming several formats gives none, even though zip, the second of them,
        // could be opened.
        QTest::newRow("container list") << QByteArray(R"({"Path": "/books/Dune", "Container": "djvu,zip"})") << "none";
        // An entry of MediaSources that is no object is stepped over, and the search goes on to
        // the next.
        QTest::newRow("source path") << QByteArray(R"({"MediaSources": [7, {"Path": "/b/x.CBZ"}]})") << "«cbz»";
        // The first source yields nothing, since its name has no dot, so the second is still
        // looked at and its container decides.
        QTest::newRow("source container")
            << QByteArray(R"({"MediaSources": [{"Name": "plain"}, {"Container": "pdf"}]})") << "«pdf»";
        // The first field that gives an extension ends the search. The pdf container is not used
        // to replace djvu, though djvu is not among the supported formats.
        QTest::newRow("unsupported found first") << QByteArray(R"({"Path": "/b/x.djvu", "Container": "pdf"})")
                                                 << "«djvu»";
        QTest::newRow("nothing") << QByteArray(R"({"MediaSources": "none"})") << "none";
    }
    void fromItem()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, format);
        const AggregatedItem item(QStringLiteral("b"), QStringLiteral("s"), nlohmann::json::parse(raw.toStdString()));
        QCOMPARE(shown(BookReaderService::detectExtension(item)), format);
    }

    void supported()
    {
        for (const char *format : {"azw", "azw3", "cb7", "cbr", "cbt", "cbz", "epub", "mobi", "pdf", "zip"})
            QVERIFY2(BookReaderService::isSupportedExtension(QString::fromLatin1(format)), format);
        // The check is exact about case, which works because the extraction functions above return
        // lower case. An extension from elsewhere must be lowered first.
        QVERIFY(!BookReaderService::isSupportedExtension(QStringLiteral("EPUB")));
        QVERIFY(!BookReaderService::isSupportedExtension(QStringLiteral("txt")));
        QVERIFY(!BookReaderService::isSupportedExtension(none()));
    }

    void downloadAddresses_data()
    {
        QTest::addColumn<bool>("emby");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QStringList>("addresses");
        // The first source has an empty Id, so the addresses must carry the second one's, "ms 1".
        // Its space, like the slash in the item id "id/1", shows whether the parts are escaped:
        // ms%201 and id%2F1.
        const QByteArray source = R"({"MediaSources": [{"Id": ""}, {"Id": "ms 1"}]})";
        QTest::newRow("jellyfin") << false << "tok" << source
                                  << QStringList{"http://h:8/Items/id%2F1/Download?MediaSourceId=ms%201&ApiKey=tok",
                                                 "http://h:8/Items/id%2F1/File?MediaSourceId=ms%201&ApiKey=tok",
                                                 "http://h:8/Videos/id%2F1/stream?MediaSourceId=ms%201&ApiKey=tok&Static=true"};
        // The same three addresses in the same order as for Jellyfin; the server kind changes only
        // the token's parameter, api_key in place of ApiKey.
        QTest::newRow("emby") << true << "tok" << source
                              << QStringList{"http://h:8/Items/id%2F1/Download?MediaSourceId=ms%201&api_key=tok",
                                             "http://h:8/Items/id%2F1/File?MediaSourceId=ms%201&api_key=tok",
                                             "http://h:8/Videos/id%2F1/stream?MediaSourceId=ms%201&api_key=tok&Static=true"};
        // Parameters without a value are left out, not sent empty. The first two addresses then
        // have no query at all, and the stream keeps Static=true alone.
        QTest::newRow("no token, no source") << false << "" << QByteArray("{}")
                                             << QStringList{"http://h:8/Items/id%2F1/Download", "http://h:8/Items/id%2F1/File",
                                                            "http://h:8/Videos/id%2F1/stream?Static=true"};
    }
    void downloadAddresses()
    {
        QFETCH(bool, emby);
        QFETCH(QString, token);
        QFETCH(QByteArray, raw);
        QFETCH(QStringList, addresses);
        const DeviceInfo device{QStringLiteral("dev"), QStringLiteral("PC"), QStringLiteral("TarvoTV"), QStringLiteral("1")};
        std::unique_ptr<MediaServerClient> client;
        if (emby)
            client = std::make_unique<EmbyMediaServerClient>(QStringLiteral("http://h:8"), device);
        else
            client = std::make_unique<JellyfinMediaServerClient>(QStringLiteral("http://h:8"), device);
        // An empty token in the row stands for a client nobody has signed in to, which is a
        // missing token and not an empty string.
        client->setAccessToken(token.isEmpty() ? none() : std::optional<QString>(token));
        const AggregatedItem item(QStringLiteral("id/1"), QStringLiteral("s"), nlohmann::json::parse(raw.toStdString()));
        QStringList got;
        // Fully encoded, so that the escapes are compared as they are sent; the default form of
        // toString would show %20 as a space.
        for (const QUrl &url : BookReaderService::buildDownloadUris(*client, item))
            got << url.toString(QUrl::FullyEncoded);
        QCOMPARE(got, addresses);
        // Shown or logged without the token.
        QCOMPARE(BookReaderService::withoutQuery(QUrl(addresses.front())), addresses.front().section(u'?', 0, 0));

        // The headers do not depend on the server kind: both rows with a token expect the same
        // two, and without a token the map is empty, not filled with blank values.
        const QMap<QString, QString> headers = BookReaderService::buildAuthHeaders(*client);
        if (token.isEmpty()) {
            QVERIFY(headers.isEmpty());
        } else {
            QCOMPARE(headers, (QMap<QString, QString>{{QStringLiteral("X-Emby-Token"), token},
                                                      {QStringLiteral("Authorization"),
                                                       QString::fromUtf8(pluginAuthorizationHeader(client->deviceInfo(), token))}}));
        }
    }
};

TARVO_TEST_MAIN(BookFormatsTest)
#include "test_book_formats.moc"
