// The fixed rules of a download: addresses per preset and kind, the further
// addresses and when they are tried, headers, the folder tree and file
// names, the book's corrected extension, validation of the stored file, the
// failure texts and the storage limit.

#include "data/downloads/download_rules.h"
#include "data/downloads/download_storage_policy.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

using namespace tarvo;
namespace rules = tarvo::download_rules;

namespace {

// Builds an item from literal JSON. Rows without an "Id" get "item1", which suits the tests that
// look only at names and folders. The id is copied out before the JSON is moved into the item.
AggregatedItem itemOf(const char *json)
{
    Json raw = Json::parse(json);
    const QString id = QString::fromStdString(raw.value("Id", std::string("item1")));
    return AggregatedItem(id, QStringLiteral("server"), std::move(raw));
}

// The origin shared by the address tests: base address, token and device id. The tests only build
// addresses from it and send no request.
const rules::DownloadOrigin kOrigin{QStringLiteral("http://127.0.0.1:8096"), QStringLiteral("tok"),
                                    QStringLiteral("dev-1")};

// Lists the query as "key=value" strings in the order in which they stand in the address, so
// comparing the result checks the order of the parameters as well as their values.
QStringList keysOf(const QString &url)
{
    QStringList keys;
    for (const auto &[key, value] : QUrlQuery(QUrl(url)).queryItems())
        keys << key + QLatin1Char('=') + value;
    return keys;
}

// Builds a file's leading bytes from numbers and fills up with zeros to padTo. A list already
// longer than padTo is not cut.
QByteArray bytes(std::initializer_list<int> values, int padTo = 0)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    while (out.size() < padTo)
        out.append('\0');
    return out;
}

} // namespace

class TestDownloadRules : public QObject {
    Q_OBJECT

private slots:
    // Presets travel through the table as int and are cast back in the test function. In the
    // primary column the path and the query pairs are separated by single spaces, matching how the
    // test joins them.
    void primaryAndFurtherAddresses_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("token");
        QTest::addColumn<QString>("primary");      // path, then the query's key=value pairs
        QTest::addColumn<QStringList>("further");  // paths only
        const QString film = R"({"Id":"f1","Type":"Movie","MediaSources":[{"Id":"ms1","Container":"mkv"}]})";
        // The transcode and the static stream share the path /Videos/f1/stream and differ only in
        // their query. That path therefore still appears among the further addresses, although the
        // primary one already uses it.
        QTest::newRow("film at 720p") << film << int(DownloadQuality::medium720p) << true
                                      << "/Videos/f1/stream MediaSourceId=ms1 ApiKey=tok Static=false videoCodec=hevc "
                                         "audioCodec=aac videoBitRate=2000000 audioBitRate=128000 maxWidth=1280 "
                                         "container=mp4 audioChannels=2 PlaySessionId=ps DeviceId=dev-1"
                                      << QStringList{"/Items/f1/Download", "/Items/f1/File", "/Videos/f1/stream"};
        QTest::newRow("episode at original") << R"({"Id":"e1","Type":"Episode","MediaSources":[{"Id":"ms1"}]})"
                                             << int(DownloadQuality::original) << true << "/Items/e1/Download ApiKey=tok"
                                             << QStringList{"/Items/e1/File", "/Videos/e1/stream"};
        // A preset has no effect on audio: the primary address is the plain download, as for an
        // original. Audio also gets its own stream address, tried before the others.
        QTest::newRow("track at 1080p is not transcoded")
            << R"({"Id":"t1","Type":"Audio","MediaSources":[{"Id":"ms1","Container":"flac"}]})"
            << int(DownloadQuality::high1080p) << true << "/Items/t1/Download ApiKey=tok"
            << QStringList{"/Audio/t1/stream", "/Items/t1/File", "/Videos/t1/stream"};
        QTest::newRow("without a token") << R"({"Id":"m1","Type":"Movie"})" << int(DownloadQuality::original) << false
                                         << "/Items/m1/Download" << QStringList{"/Items/m1/File", "/Videos/m1/stream"};
    }

    // Builds the primary address and then asks for the further ones with the primary passed in. In
    // the rows where the plain download is primary, it is not offered a second time.
    void primaryAndFurtherAddresses()
    {
        QFETCH(QString, item);
        QFETCH(int, quality);
        QFETCH(bool, token);
        QFETCH(QString, primary);
        QFETCH(QStringList, further);
        rules::DownloadOrigin origin = kOrigin;
        // Resets the optional token, so this is the case of no token at all and not of an empty
        // one. The expected address then has no ApiKey.
        if (!token)
            origin.token.reset();
        const AggregatedItem it = itemOf(item.toUtf8().constData());
        const QString url = rules::primaryDownloadUrl(origin, it.id(), it, DownloadQuality(quality), QStringLiteral("ps"));
        QVERIFY(url.startsWith(origin.baseUrl));
        const QUrl parsed(url);
        // With an empty query the list holds just the path, so the joined text has no trailing
        // space. This is what the row without a token expects.
        TARVO_COMPARE_EQ((QStringList{parsed.path()} + keysOf(url)).join(u' '), primary);
        QStringList paths;
        for (const QString &each : rules::fallbackDownloadUrls(origin, it, url, {}))
            paths << QUrl(each).path();
        TARVO_COMPARE_EQ(paths, further);
        if (!token) {
            // The static stream keeps its "Static" without a token.
            QCOMPARE(keysOf(rules::staticVideoStreamUrl(origin, it.id(), it)), QStringList{"Static=true"});
        }
    }

    // Both the status and the kind decide. With low480p and 404 a film gets no further address,
    // since it was asked for as a transcode, while a book does, as presets do not apply to it. A
    // 500 or 503 is no reason to try elsewhere.
    void furtherAddressesTried_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("tried");
        QTest::newRow("original film, 404") << "Movie" << int(DownloadQuality::original) << 404 << true;
        QTest::newRow("original film, 500") << "Movie" << int(DownloadQuality::original) << 500 << false;
        QTest::newRow("transcoded film, 404") << "Movie" << int(DownloadQuality::low480p) << 404 << false;
        QTest::newRow("book at a preset, 404") << "Book" << int(DownloadQuality::low480p) << 404 << true;
        QTest::newRow("book, 503") << "Book" << int(DownloadQuality::original) << 503 << false;
    }

    void furtherAddressesTried()
    {
        QFETCH(QString, type);
        QFETCH(int, quality);
        QFETCH(int, status);
        QFETCH(bool, tried);
        const AggregatedItem item(QStringLiteral("x"), QStringLiteral("s"), Json{{"Type", type.toStdString()}});
        QCOMPARE(rules::shouldRetryWithFallback(item, DownloadQuality(quality), false, status), tried);
        // With the flag set and no status the answer is no for each of the rows, whatever the kind
        // or preset.
        QVERIFY(!rules::shouldRetryWithFallback(item, DownloadQuality(quality), true, std::nullopt));
    }

    // The full set is compared as a whole, so a header that is added, lost or changed fails the
    // test.
    void headers()
    {
        const rules::Headers with = rules::downloadRequestHeaders(QStringLiteral("tok"), QStringLiteral("UA/1"));
        const rules::Headers expected{{"Accept", "application/octet-stream"},
                                      {"User-Agent", "UA/1"},
                                      {"X-Emby-Token", "tok"},
                                      {"Authorization", "MediaBrowser Token=\"tok\""}};
        QCOMPARE(with, expected);
        // An empty token leaves only Accept and User-Agent. Neither of the two token headers may
        // be sent with an empty value.
        QCOMPARE(rules::downloadRequestHeaders(QString(), QStringLiteral("UA/1")).size(), 2);
        QVERIFY(rules::authHeaders(std::nullopt).isEmpty());
        // The whole query goes, and with it the token in ApiKey, while the rest of the address
        // stays as it was.
        QCOMPARE(rules::withoutQuery(QStringLiteral("http://h/Items/1/Download?ApiKey=secret")),
                 QStringLiteral("http://h/Items/1/Download"));
    }

    // Expected paths are relative to the download folder. They fix where files are stored, so a
    // changed rule here would mean that earlier downloads are no longer found under their computed
    // names.
    void folderTree_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("path");
        QTest::newRow("film") << R"({"Type":"Movie","Name":"Night Train","ProductionYear":1999,"MediaSources":[{"Container":"mkv"}]})"
                              << int(DownloadQuality::original) << "Movies/Night Train (1999)/Night Train.mkv";
        // The colon becomes an underscore in the folder and the file name alike. Without a year
        // the brackets are dropped, and without a container the extension falls back to mkv.
        QTest::newRow("film with a colon, no year, no container")
            << R"({"Type":"Movie","Name":"Night Train: Final Cut"})" << int(DownloadQuality::original)
            << "Movies/Night Train_ Final Cut/Night Train_ Final Cut.mkv";
        // Season and episode are padded to two digits, giving "Season 01" and "S01E02". The preset
        // transcodes the episode, so the extension is mp4.
        QTest::newRow("episode at 720p")
            << R"({"Type":"Episode","Name":"The Crossing","SeriesName":"Harbor Lights","ParentIndexNumber":1,"IndexNumber":2})"
            << int(DownloadQuality::medium720p) << "TV/Harbor Lights/Season 01/S01E02 - The Crossing.mp4";
        // A missing season leads to "Specials", and the episode number alone is not enough for a
        // prefix, so the file is just "Extra.mkv".
        QTest::newRow("special without a season") << R"({"Type":"Episode","Name":"Extra","SeriesName":"S","IndexNumber":2})"
                                                  << int(DownloadQuality::original) << "TV/S/Specials/Extra.mkv";
        // Season 0 is a number like any other and gives "Season 00". It must not be taken for a
        // missing season, which would lead to "Specials".
        QTest::newRow("season 0, no episode number")
            << R"({"Type":"Episode","Name":"Pilot","SeriesName":"S","ParentIndexNumber":0})" << int(DownloadQuality::original)
            << "TV/S/Season 00/Pilot.mkv";
        // The track keeps its own flac extension at 1080p, in line with the rule that audio is not
        // transcoded.
        QTest::newRow("track") << R"({"Type":"Audio","Name":"Open Water","Album":"Blue Hours","AlbumArtist":"The Lanterns","IndexNumber":3,"MediaSources":[{"Container":"flac"}]})"
                               << int(DownloadQuality::high1080p) << "Music/The Lanterns/Blue Hours/03 - Open Water.flac";
        QTest::newRow("track without album or artist") << R"({"Type":"Audio","Name":"Demo"})" << int(DownloadQuality::original)
                                                       << "Music/Unknown Artist/Singles/Demo.mkv";
        QTest::newRow("film at 480p") << R"({"Type":"Movie","Name":"Up","MediaSources":[{"Container":"mkv"}]})"
                                      << int(DownloadQuality::low480p) << "Movies/Up/Up.mp4";
        // Each forbidden character is replaced by one underscore, so three question marks give
        // three. A kind without a folder of its own goes to "Other".
        QTest::newRow("question marks") << R"({"Type":"Video","Name":"???"})" << int(DownloadQuality::original) << "Other/___/___.mkv";
        // A name that has nothing usable left becomes a single underscore, so that no path part is
        // ever empty.
        QTest::newRow("a name of spaces, a name of dots") << R"({"Type":"Movie","Name":"  "})" << int(DownloadQuality::original)
                                                          << "Movies/_/_.mkv";
        // Kept as it is, the name ".." would lead the path out of "Books". Here the container
        // stands on the item itself and not in a media source, and is still used.
        QTest::newRow("parent folder as a name") << R"({"Type":"Book","Name":"..","Container":"epub"})"
                                                 << int(DownloadQuality::original) << "Books/_/_.epub";
    }

    // Joins folder and file name so that one comparison covers both, including that the two agree
    // on how a name is cleaned.
    void folderTree()
    {
        QFETCH(QString, item);
        QFETCH(int, quality);
        QFETCH(QString, path);
        const AggregatedItem it = itemOf(item.toUtf8().constData());
        TARVO_COMPARE_EQ(rules::subFolder(it) + QLatin1Char('/') + rules::fileName(it, DownloadQuality(quality)), path);
    }

    // Covers where a stored file may be looked for, which ids may be used in a path, and which
    // paths count as lying in the download folder.
    void candidatesAndPlaces()
    {
        const AggregatedItem episode = itemOf(
            R"({"Type":"Episode","Name":"E","SeriesName":"S","ParentIndexNumber":1,"IndexNumber":1,"MediaSources":[{"Container":"mkv"}]})");
        // The same item may have been stored as an original or as a transcode, so both names are
        // candidates: the container's extension first, then mp4.
        QCOMPARE(rules::candidateSavePaths(QStringLiteral("/r/TV/S/Season 01"), episode),
                 (QStringList{"/r/TV/S/Season 01/S01E01 - E.mkv", "/r/TV/S/Season 01/S01E01 - E.mp4"}));
        QVERIFY(rules::isSafeId(QStringLiteral("2bf40fccab75113485198c29d808ce09")));
        // Refused are the empty id and those with a slash, a space or a dot, any of which could
        // change the meaning of a path built from the id. The id itself serves as the failure
        // message, to show which one got through.
        for (const char *bad : {"", "../x", "a/b", "a b", "x.y"})
            QVERIFY2(!rules::isSafeId(QString::fromLatin1(bad)), bad);
        QVERIFY(rules::isStrictlyInside(QStringLiteral("/r/Movies/x.mkv"), QStringLiteral("/r")));
        // The path starts with "/r/" as text but resolves to a place outside, so the dots have to
        // be resolved before comparing.
        QVERIFY(!rules::isStrictlyInside(QStringLiteral("/r/../etc/passwd"), QStringLiteral("/r")));
        // The root is not inside itself. Code that deletes what lies inside would otherwise be
        // allowed to take the whole download folder.
        QVERIFY(!rules::isStrictlyInside(QStringLiteral("/r"), QStringLiteral("/r")));
        // "/rx" shares the first letters with "/r" but is another folder, so the comparison must
        // end at a separator.
        QVERIFY(!rules::isStrictlyInside(QStringLiteral("/rx/file"), QStringLiteral("/r")));
    }

    // An empty "renamed" means that the path stays as it is and no correction is returned.
    void bookExtension_data()
    {
        QTest::addColumn<QString>("disposition");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("named epub") << "attachment; filename=\"Book.epub\"" << "" << "/r/Books/B/B.epub";
        // When both forms of the name are sent, filename* takes precedence. Only the extension is
        // taken from it: "b c.cbz" turns B.mkv into B.cbz, not into "b c.cbz".
        QTest::newRow("extended name wins") << "attachment; filename=\"a.pdf\"; filename*=UTF-8''b%20c.cbz" << ""
                                            << "/r/Books/B/B.cbz";
        QTest::newRow("by the media type") << "" << "application/epub+zip" << "/r/Books/B/B.epub";
        // Only extensions known for books are taken over; a .txt from the server does not rename
        // the file.
        QTest::newRow("an unknown extension") << "attachment; filename=\"notes.txt\"" << "" << "";
        QTest::newRow("the same extension") << "attachment; filename=\"B.mkv\"" << "" << "";
    }

    // Each row starts from B.mkv, the name a book gets when its container is not known in advance.
    void bookExtension()
    {
        QFETCH(QString, disposition);
        QFETCH(QString, type);
        QFETCH(QString, renamed);
        // Turns an empty column into an absent header, so the function is tested with no value and
        // not with an empty text.
        const auto none = [](const QString &v) { return v.isEmpty() ? std::nullopt : std::optional<QString>(v); };
        const std::optional<QString> got = rules::correctedBookPath(QStringLiteral("/r/Books/B/B.mkv"), none(disposition), none(type));
        QCOMPARE(got.value_or(QString()), renamed);
    }

    // Each row is made to reach one particular check: whatever is tested before it is either valid
    // or absent. An empty finding means that the file is accepted.
    void validation_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("contentType"); // "" for none
        QTest::addColumn<QString>("length");      // "" for none
        QTest::addColumn<qint64>("counted");
        QTest::addColumn<QString>("finding");     // "" for valid
        const QByteArray mkv = bytes({0x1A, 0x45, 0xDF, 0xA3}, 1000);
        // Both contents hold the same "ftyp" text and differ in its offset, 4 in the first and 40
        // in the second. Only the first may pass as mp4, so finding the text somewhere in the file
        // is not enough.
        QByteArray mp4At4 = bytes({0, 0, 0, 0x20}) + "ftypisom" + QByteArray(600, '\0');
        QByteArray mp4At40 = QByteArray(40, '\0') + "ftypisom" + QByteArray(600, '\0');
        const QByteArray page = "<!DOCTYPE html><html><body>Forbidden</body></html>";
        QTest::newRow("empty") << "mkv" << QByteArray() << 0 << "Movie" << "" << "" << qint64(0)
                               << "Downloaded file is empty (0 bytes)";
        // Length and count agree here, so the content type alone causes the refusal. The charset
        // after the semicolon must not hide text/html, and the message repeats the header in full.
        QTest::newRow("html page with a charset") << "mkv" << page << 0 << "Movie" << "text/html; charset=utf-8"
                                                  << QString::number(page.size()) << qint64(page.size())
                                                  << "Download returned non-media content-type: text/html; charset=utf-8";
        // The header claims binary data and no length is given, so only a look at the content
        // itself can reveal the page.
        QTest::newRow("page as octet stream") << "mkv" << page << 0 << "Movie" << "application/octet-stream" << ""
                                              << qint64(0) << "Downloaded content appears to be an HTML/text error payload";
        // The content is a valid mkv start, but 1000 bytes were counted where the header announced
        // 1200. A transfer that was cut off must not be stored as complete.
        QTest::newRow("short body") << "mkv" << mkv << 0 << "Movie" << "video/x-matroska" << "1200" << qint64(1000)
                                    << "Downloaded bytes do not match Content-Length (received=1000 expected=1200)";
        QTest::newRow("mp4 saved as mkv") << "mkv" << mp4At4 << 0 << "Movie" << "" << "" << qint64(0)
                                          << "Downloaded file signature does not match extension .mkv";
        QTest::newRow("mp4 type box at 4") << "mp4" << mp4At4 << 0 << "Movie" << "" << "" << qint64(0) << "";
        QTest::newRow("mp4 type box at 40") << "mp4" << mp4At40 << 0 << "Movie" << "" << "" << qint64(0)
                                            << "Downloaded file signature does not match extension .mp4";
        // The content is 100 equal bytes without any signature. It passes, so cb7 is an extension
        // for which none is demanded.
        QTest::newRow("cb7 book of anything") << "cb7" << QByteArray(100, '\x7f') << 0 << "Book" << "" << "" << qint64(0) << "";
        // This row and the next differ only in the second byte. Its top three bits are set in 0xFB
        // and clear in 0x0B, so checking the first byte, 0xFF, is not enough.
        QTest::newRow("mp3 FF FB") << "mp3" << bytes({0xFF, 0xFB}, 50) << 0 << "Audio" << "" << "" << qint64(0) << "";
        QTest::newRow("mp3 FF 0B") << "mp3" << bytes({0xFF, 0x0B}, 50) << 0 << "Audio" << "" << "" << qint64(0)
                                   << "Downloaded file signature does not match extension .mp3";
        QTest::newRow("original mkv film skips the mp4 test") << "mkv" << mkv << 0 << "Movie" << "" << "" << qint64(0) << "";
        // The extension "bin" keeps the mkv content from being refused by the test on the
        // extension. The finding then comes from the rule that a transcode must be mp4.
        QTest::newRow("transcoded film must be mp4") << "bin" << mkv << int(DownloadQuality::low480p) << "Movie" << ""
                                                     << "" << qint64(0)
                                                     << "Transcoded file signature does not match expected container mp4";
        // The leading bytes are those of a good mkv, yet the server's name further in marks the
        // file as an error page. Mixed case shows that the search ignores case.
        QTest::newRow("nginx among binary bytes") << "mkv" << bytes({0x1A, 0x45, 0xDF, 0xA3}) + "xxNgInXxx" << 0 << "Movie"
                                                  << "" << "" << qint64(0)
                                                  << "Downloaded content appears to be an HTML/text error payload";
    }

    // Writes the content to a real file, since validation reads from disk, and passes in the
    // number of received bytes and the response headers separately.
    void validation()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, content);
        QFETCH(int, quality);
        QFETCH(QString, type);
        QFETCH(QString, contentType);
        QFETCH(QString, length);
        QFETCH(qint64, counted);
        QFETCH(QString, finding);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.") + extension);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffer. Without it validation could see a file that is still empty
        // or too short.
        file.close();
        rules::Headers headers;
        // Headers are added only for filled columns, so an empty column tests a header that was
        // not sent. The names are in lower case, and validation has to find them that way.
        if (!contentType.isEmpty())
            headers.append({"content-type", contentType.toLatin1()});
        if (!length.isEmpty())
            headers.append({"content-length", length.toLatin1()});
        const AggregatedItem item(QStringLiteral("x"), QStringLiteral("s"), Json{{"Type", type.toStdString()}});
        const std::optional<QString> got =
            rules::validateDownloadedFile(path, DownloadQuality(quality), item, counted, headers);
        TARVO_COMPARE_EQ(got.value_or(QString()), finding);
        // A file that does not exist gets a finding of its own, different from the one for an
        // empty file. It does not depend on the row and needs no headers.
        QCOMPARE(rules::validateDownloadedFile(dir.filePath(QStringLiteral("gone.mkv")), DownloadQuality::original,
                                               item, 0, std::nullopt),
                 std::optional<QString>(QStringLiteral("Downloaded file is missing on disk")));
    }

    // A known status decides the text and the message is ignored, as the 401 row shows. Without a
    // status the message is examined for signs of a full disk, and otherwise passed on unchanged.
    void failureTexts_data()
    {
        QTest::addColumn<int>("status"); // 0: none
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        const QString full = QStringLiteral("The download disk is full. Free up space in the download location and retry.");
        QTest::newRow("401 whatever the body") << 401 << "Token expired" << "Download unauthorized (401). Please re-login and try again.";
        QTest::newRow("403") << 403 << "" << "Download forbidden (403). Retried alternate endpoints but access was denied.";
        QTest::newRow("404") << 404 << "" << "Download source not found (404). The file may no longer be available.";
        QTest::newRow("no space left") << 0 << "Cannot write x: No space left on device" << full;
        QTest::newRow("errno = 112") << 0 << "FileSystemException: errno = 112" << full;
        // The number has to match as a whole: 1120 begins with 112 but is another error, so its
        // message comes back untouched.
        QTest::newRow("errno = 1120 is not") << 0 << "errno = 1120" << "errno = 1120";
        QTest::newRow("no message") << 0 << "" << "Download failed";
    }

    void failureTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, text);
        // Status 0 in the table is turned into no status at all, the case of a failure that came
        // without an HTTP answer.
        TARVO_COMPARE_EQ(rules::friendlyHttpError(status ? std::optional<int>(status) : std::nullopt, message), text);
    }
    // The storage limit refuses a download only past it, counting what is
    // used and reserved; below 1 MB there is no limit. A known free space
    // refuses one that leaves less than 200 MiB beside the reserved bytes,
    // in the catalogue's words with both sizes. The room left is the
    // smaller of the two, never below 0.
    void storageLimit_data()
    {
        QTest::addColumn<int>("limitMb");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("reserved");
        QTest::addColumn<qint64>("free"); // -1: unknown
        QTest::addColumn<qint64>("estimate");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<qint64>("headroom"); // -1: none
        const qint64 mb = 1048576;
        const QString limit = QStringLiteral("Storage limit reached. Free up space or increase the limit.");
        // Neither limit applies: the setting is 0 and the free space is unknown. Even 900 MB is
        // accepted, and the room left is reported as none, which is different from 0.
        QTest::newRow("no limit") << 0 << 50 * mb << 0ll << -1ll << 900 * mb << QString() << -1ll;
        // 60 used, 10 reserved and 30 wanted make exactly 100 MB, which is still allowed. One more
        // byte, in the next row, is refused, while the room left stays at 30 MB.
        QTest::newRow("exactly at the limit") << 100 << 60 * mb << 10 * mb << -1ll << 30 * mb << QString() << 30 * mb;
        QTest::newRow("one byte past it") << 100 << 60 * mb << 10 * mb << -1ll << 30 * mb + 1 << limit << 30 * mb;
        // Use is 20 MB over the limit. The room left is given as 0 and not as -20 MB, and even a
        // single byte is refused.
        QTest::newRow("already past it") << 100 << 120 * mb << 0ll << -1ll << 1ll << limit << 0ll;
        // 500 MB free less 100 reserved less the margin of 200 leaves 200 MB, which is just what
        // is asked for.
        QTest::newRow("the drive: exactly the margin left")
            << 0 << 0ll << 100 * mb << 500 * mb << 200 * mb << QString() << 200 * mb;
        // The extra byte vanishes in rounding, so the text still says 200.0 MB. The free size in
        // it is the drive's full figure, without reserved bytes or margin taken off.
        QTest::newRow("the drive: one byte short")
            << 0 << 0ll << 100 * mb << 500 * mb << 200 * mb + 1 << QStringLiteral("Not enough storage: 200.0 MB needed, 500.0 MB free")
            << 200 * mb;
        // 1024 less 700 less 200 leaves 124 MB, so 200 MB is refused although the drive shows 1.0
        // GB free.
        QTest::newRow("1 GiB free, 700 MiB reserved, 200 MiB refused")
            << 0 << 0ll << 700 * mb << 1024 * mb << 200 * mb << QStringLiteral("Not enough storage: 200.0 MB needed, 1.0 GB free")
            << 124 * mb;
        // Both rules refuse: the limit leaves 40 MB and the drive nothing, as 150 is below the
        // margin. The limit's text wins, but the room left follows the tighter drive and is 0.
        QTest::newRow("the limit first, the drive tighter")
            << 100 << 60 * mb << 0ll << 150 * mb << 50 * mb << limit << 0ll;
        // The limit leaves 100 - 60 - 10 = 30 MB and the drive about 10 GB, so the smaller value,
        // 30 MB, is the room left.
        QTest::newRow("the limit tighter than the drive")
            << 100 << 60 * mb << 10 * mb << 10240 * mb << 20 * mb << QString() << 30 * mb;
        QTest::newRow("a full drive leaves no room") << 0 << 0ll << 0ll << 50 * mb << 1ll
            << QStringLiteral("Not enough storage: 1 B needed, 50.0 MB free") << 0ll;
    }

    // Refusal and room left are computed from the same figures and checked side by side, because
    // they must agree: an estimate is refused exactly when it is larger than the room left.
    void storageLimit()
    {
        QFETCH(int, limitMb);
        QFETCH(qint64, used);
        QFETCH(qint64, reserved);
        QFETCH(qint64, free);
        QFETCH(qint64, estimate);
        QFETCH(QString, refusal);
        QFETCH(qint64, headroom);
        // -1 in the table becomes an unknown free space. Passing 0 instead would mean a full drive
        // and refuse everything.
        const DownloadStorageUse use{limitMb, used, reserved, free < 0 ? std::nullopt : std::optional<qint64>(free)};
        TARVO_COMPARE_EQ(downloadStorageRefusal(use, estimate).value_or(QString()), refusal);
        QCOMPARE(downloadStorageHeadroom(use), headroom < 0 ? std::nullopt : std::optional<qint64>(headroom));
    }
};

TARVO_TEST_APPLESS_MAIN(TestDownloadRules)
#include "test_download_rules.moc"
