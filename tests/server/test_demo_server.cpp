// The demo server as the run command starts it: a fresh data folder, the
// program itself, and each feature's first request answered with content
// (music, books, the audiobook, photos, people, trailers, collections, the
// playlist, live TV, the companion plugin and the request service), every
// request one of the servers' published operations or the plugin's; then
// the socket (keep-alive, sessions and their commands, user data, SyncPlay),
// Quick Connect approving by itself, and the second user.
#include "demo/demo_artwork.h"
#include "demo/demo_library.h"

#include "api_catalog.h"
#include "held_routes.h"
#include "compare_eq.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>

using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// One finished reply, copied out of its QNetworkReply so that it outlives it. The status stays 0
// when no response came at all, which fails every status check here.
struct Answer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    // Parses the body without exceptions: text that is no JSON gives a discarded value, for which
    // is_object() and is_array() are both false. Callers test the kind before they read fields.
    json data() const { return json::parse(body.toStdString(), nullptr, false); }
};

// A shape an answer must have.
enum class Shape { items, list, object, bytes, image, envelope };

} // namespace

// Lets a Shape travel in a QVariant, as addColumn<Shape> and QFETCH need. The macro specialises a
// template of Qt's at global scope, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Shape)

class TestDemoServer : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Null until initTestCase() makes it. Declared after m_data, it is destroyed before it, so the
    // process goes before the folder it works in is deleted.
    std::unique_ptr<QProcess> m_server;
    // Scheme, host and port with no slash at the end; call() puts a path that begins with a slash
    // behind it. theEmbyDemoIsAnotherServer() points it at a second server for a while and sets it
    // back.
    QString m_base;
    // The demo user's access token, which call() sends unless it is given another. It belongs to
    // the server in m_base, so the two change together.
    QString m_token;
    QString m_userId;
    // Chosen by the test before the server starts, since theCoreBuildServerServesTheTestCore()
    // builds its address from it; the main port is read from the server's output instead.
    quint16 m_cataloguePort = 0;
    QNetworkAccessManager m_network;
    ApiCatalog m_api;
    // False when the API descriptions could not be loaded. call() then records no route, and the
    // rest of the checks run as usual.
    bool m_haveApi = false;
    // Requests that call() found in neither the API descriptions nor the held routes.
    // eachFeatureAnswersWithContent() clears the list at the start of a row and wants it empty at
    // the end.
    QStringList m_outsideDescriptions;

    // Sends one request and waits for its end, running the event loop meanwhile, so signals of
    // other objects (an open stream, a socket) are delivered during a call. A null token stands
    // for m_token; an empty token that is not null leaves the token out of the header, for
    // requests made before signing in.
    Answer call(const QByteArray &method, const QString &path, const QByteArray &body = {}, const QString &token = {})
    {
        // The descriptions know paths, not queries: "/Items?Recursive=true" is looked up as
        // "/Items".
        const QString route = path.section(u'?', 0, 0);
        // The plugin's own routes are let through by their prefix. An unknown route is noted, not
        // failed on the spot: QVERIFY returns without a value, which a method that returns an
        // Answer cannot do.
        if (m_haveApi && !route.startsWith(QLatin1String("/Velkora/"))
            && !m_api.match(ApiCatalog::Kind::jellyfin, method, route) && !matchesHeldRoute(kJellyfinSpecHeld, method, route))
            m_outsideDescriptions << QString::fromLatin1(method) + u' ' + route;
        QNetworkRequest request(QUrl(m_base + path));
        const QString t = token.isNull() ? m_token : token;
        // The device id is the one the socket test puts in its address, so its calls and its
        // socket speak for the same device.
        request.setRawHeader("Authorization", "MediaBrowser Client=\"Demo test\", Device=\"Test\", DeviceId=\"demo-test\", "
                                              "Version=\"1.0\"" + (t.isEmpty() ? QByteArray() : ", Token=\"" + t.toUtf8() + '"'));
        // Posts without a body, such as an approval or a pause command, go out without a content
        // type.
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // sendCustomRequest() takes the verb as text, so GET, POST and DELETE share this one path.
        QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // A reply that has already finished emits no second signal, and waiting for one would cost
        // the full 30 seconds. Hence the state is asked first.
        if (!reply->isFinished())
            finished.wait(30000);
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        answer.body = reply->readAll();
        // The body and headers are copied by now. The reply goes once control is back in the event
        // loop.
        reply->deleteLater();
        return answer;
    }
    // "{key}" in a path becomes the demo's id of that name; "{user}" the
    // demo user's id, "{film}" the first film's.
    QString resolve(QString path)
    {
        // The two special names come before the general loop: "{user}" and "{film}" fit its
        // pattern too and would otherwise be turned into demo ids of the names "user" and "film".
        path.replace(QStringLiteral("{user}"), m_userId);
        // The check spares a request for the film list on paths that name no film.
        if (path.contains(QLatin1String("{film}")))
            path.replace(QStringLiteral("{film}"), firstFilm());
        // Lower-case letters, digits and hyphens only; a key written with any other character
        // stays in the path as it is.
        static const QRegularExpression key(QStringLiteral("\\{([a-z0-9-]+)\\}"));
        QRegularExpressionMatch m;
        // Replaces the first key left, then searches from the start again, as the replacement
        // moves the text behind it. In "/Audio/{track-1-1}/stream" the match starts at 7 and is 11
        // long, and the captured "track-1-1" goes to idOf().
        while ((m = key.match(path)).hasMatch())
            path.replace(m.capturedStart(), m.capturedLength(), DemoLibrary::idOf(m.captured(1)));
        return path;
    }
    // The id of the film the server lists first, asked anew at each call, or an empty string when
    // the answer is no object or lists no film. It follows m_base, so it names a film of the
    // server that is current.
    QString firstFilm()
    {
        const json films = call("GET", QStringLiteral("/Items?Recursive=true&IncludeItemTypes=Movie")).data();
        return films.is_object() && !films["Items"].empty() ? QString::fromStdString(films["Items"][0].value("Id", "")) : QString();
    }
    // Signs in at the server in m_base and returns the access token, or a null string when
    // refused. It does not touch m_token: the caller decides whether the new user becomes the one
    // call() speaks for. The user record is copied out only if a pointer is given, and only on
    // success.
    QString signIn(const QString &name, const QString &password, json *user = nullptr)
    {
        const Answer a = call("POST", QStringLiteral("/Users/AuthenticateByName"),
                              QByteArray::fromStdString(json{{"Username", name.toStdString()}, {"Pw", password.toStdString()}}.dump()),
                              QString(""));
        const json d = a.data();
        if (a.status != 200 || !d.is_object())
            return {};
        if (user)
            *user = d["User"];
        return QString::fromStdString(d.value("AccessToken", ""));
    }

private slots:
    // Runs once before the tests, which all need the address, token and user id it finds. If a
    // check fails here, QtTest runs none of them.
    void initTestCase()
    {
        m_haveApi = m_api.load(apiDescriptionFolder());
        QVERIFY(m_data.isValid());
        m_server = std::make_unique<QProcess>();
        // The server's errors appear in the test's own error output, while its standard output
        // stays readable here, where the address is looked for.
        m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer started;
        started.start();
        // The stand-ins of public services on a port of their own, as the run command starts them.
        {
            // Listening on port 0 lets the system pick a free port. The probe closes at the end of
            // this block, before the server starts, or the server could not bind the same port.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            m_cataloguePort = probe.serverPort();
        }
        // The main port is left to the system and read from the output below. The data folder is
        // new and empty, so this is a first start with everything to make.
        m_server->start(QStringLiteral(TARVO_DEMO_SERVER),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--discovery-port"), QStringLiteral("0"),
                         QStringLiteral("--catalogue-port"), QString::number(m_cataloguePort), QStringLiteral("--data"),
                         m_data.path(),
                         // Clips of ten seconds: a first start made as the run command's, in a third of the
                         // time (no check here plays them; test_demo_media checks the clips).
                         QStringLiteral("--clip-seconds"), QStringLiteral("10")});
        // False when the program cannot be run at all, which fails here at once and not after the
        // long wait for its output.
        QVERIFY(m_server->waitForStarted(10000));
        // The address first, then the media once made (ffmpeg, on a first start).
        QByteArray out;
        // Captures the address alone, up to the last digit of the port, so it can be put in front
        // of a path as it is.
        static const QRegularExpression address(QStringLiteral("at (http://127\\.0\\.0\\.1:\\d+)"));
        // Each try appends what was printed since the last one, as a read returns only new output
        // and a phrase may come in two pieces. The wait ends at "Demo library " whatever word
        // follows; the check for "ready" below then tells success from another outcome without
        // using up the ten minutes.
        QTRY_VERIFY_WITH_TIMEOUT((out += m_server->readAllStandardOutput()).contains("Demo library "), 600000);
        const QRegularExpressionMatch m = address.match(QString::fromUtf8(out));
        QVERIFY2(m.hasMatch(), out.constData());
        m_base = m.captured(1);
        QVERIFY2(out.contains("Demo library ready"), out.constData());
        qInfo("first start made the demo media in %lld ms", qint64(started.elapsed()));
        // Signing in goes through call(), so it has to follow the setting of m_base. The user's id
        // is kept for resolve() and the paths that name a user.
        json user;
        m_token = signIn(QStringLiteral("demo"), QStringLiteral("demo"), &user);
        QVERIFY(!m_token.isEmpty());
        m_userId = QString::fromStdString(user.value("Id", ""));
    }

    // QtTest calls this even when initTestCase() failed, perhaps before the process was made,
    // hence the null check. Waiting for the end keeps the server from still using the folder when
    // m_data deletes it.
    void cleanupTestCase()
    {
        if (m_server) {
            m_server->kill();
            m_server->waitForFinished(10000);
        }
    }

    // One row for each request. A row is answered if its status, its form and its least amount of
    // content are right, so the demo may gain items without a change here, but not lose them below
    // these numbers.
    void eachFeatureAnswersWithContent_data()
    {
        // The rows write the method as a QByteArray since a plain literal becomes a QString in
        // QtTest, which would not fit this column's type.
        QTest::addColumn<QByteArray>("method");
        // Keys in braces are filled in when the row runs, by resolve(); the table itself asks the
        // server nothing.
        QTest::addColumn<QString>("path");
        QTest::addColumn<Shape>("shape");
        // For an object this counts the entries under the marked key, and only if that key holds
        // an array; for an image it is the size of the file in bytes, not of the picture.
        QTest::addColumn<int>("atLeast");     // items, or bytes
        // Read by shape: the start of the body for bytes, a key of the first entry for a list, the
        // array's key for an envelope. Items and image rows do not look at it.
        QTest::addColumn<QByteArray>("mark"); // a key the answer has, or the body's first bytes
        using S = Shape;
        QTest::newRow("libraries") << QByteArray("GET") << "/UserViews?userId={user}" << S::items << 8 << QByteArray();
        QTest::newRow("library tile") << QByteArray("GET") << "/Items/{music-library}/Images/Primary" << S::image << 2000 << QByteArray();
        QTest::newRow("film poster") << QByteArray("GET") << "/Items/{film}/Images/Primary" << S::image << 2000 << QByteArray();
        QTest::newRow("film logo") << QByteArray("GET") << "/Items/{film}/Images/Logo" << S::image << 2000 << QByteArray();
        QTest::newRow("user portrait") << QByteArray("GET") << "/Users/{user}/Images/Primary" << S::image << 2000 << QByteArray();
        QTest::newRow("users") << QByteArray("GET") << "/Users/Public" << S::list << 2 << QByteArray("PrimaryImageTag");
        QTest::newRow("albums") << QByteArray("GET")
                                << "/Items?ParentId={music-library}&IncludeItemTypes=MusicAlbum&Recursive=true" << S::items << 3
                                << QByteArray();
        QTest::newRow("artists") << QByteArray("GET") << "/Artists/AlbumArtists?ParentId={music-library}" << S::items << 2 << QByteArray();
        QTest::newRow("album songs") << QByteArray("GET") << "/Items?ParentId={album-1}" << S::items << 3 << QByteArray();
        QTest::newRow("album cover") << QByteArray("GET") << "/Items/{album-1}/Images/Primary" << S::image << 2000 << QByteArray();
        // An MP3 with an ID3v2 tag begins with these letters, so the row fails if some other
        // content comes back under the song's address.
        QTest::newRow("song") << QByteArray("GET") << "/Audio/{track-1-1}/stream?static=true" << S::bytes << 100000 << QByteArray("ID3");
        QTest::newRow("lyrics") << QByteArray("GET") << "/Audio/{track-1-1}/Lyrics" << S::object << 1 << QByteArray("Lyrics");
        QTest::newRow("playlist") << QByteArray("GET") << "/Playlists/{playlist-1}/Items?userId={user}" << S::items << 5 << QByteArray();
        QTest::newRow("books") << QByteArray("GET") << "/Items?ParentId={books-library}" << S::items << 7 << QByteArray();
        // EPUB and CBZ files are ZIP archives, so both rows look for the same two letters at the
        // start.
        QTest::newRow("epub") << QByteArray("GET") << "/Items/{book-epub}/Download" << S::bytes << 10000 << QByteArray("PK");
        QTest::newRow("pdf") << QByteArray("GET") << "/Items/{book-pdf}/Download" << S::bytes << 10000 << QByteArray("%PDF");
        QTest::newRow("cbz") << QByteArray("GET") << "/Items/{book-cbz}/Download" << S::bytes << 10000 << QByteArray("PK");
        QTest::newRow("cb7") << QByteArray("GET") << "/Items/{book-cb7}/Download" << S::bytes << 10000
                             << QByteArray("7z\xBC\xAF\x27\x1C");
        QTest::newRow("cbr") << QByteArray("GET") << "/Items/{book-cbr}/Download" << S::bytes << 10000 << QByteArray("Rar!");
        // With a default-built mark any start is accepted, so this row checks the size alone.
        QTest::newRow("kindle") << QByteArray("GET") << "/Items/{book-kindle}/Download" << S::bytes << 500 << QByteArray();
        QTest::newRow("audiobook") << QByteArray("GET") << "/Items/{audiobook}" << S::object << 1 << QByteArray("Chapters");
        QTest::newRow("audiobook sound") << QByteArray("GET") << "/Audio/{audiobook}/stream?static=true" << S::bytes << 100000
                                         << QByteArray();
        QTest::newRow("photos") << QByteArray("GET") << "/Items?ParentId={photo-album}" << S::items << 6 << QByteArray();
        QTest::newRow("photo") << QByteArray("GET") << "/Items/{photo-1}/Images/Primary" << S::image << 20000 << QByteArray();
        QTest::newRow("collections") << QByteArray("GET") << "/Items?ParentId={collections-library}" << S::items << 2 << QByteArray();
        QTest::newRow("collection films") << QByteArray("GET") << "/Items?ParentId={collection-1}" << S::items << 3 << QByteArray();
        QTest::newRow("people") << QByteArray("GET") << "/Persons" << S::items << 2 << QByteArray();
        // The films' lead: a person page with films, a series and the request service's credits.
        QTest::newRow("the lead's works") << QByteArray("GET")
                                          << "/Items?PersonIds=f4f38caa9523b89acf72665a85f25426&Recursive=true&IncludeItemTypes=Movie,Series"
                                          << S::items << 9 << QByteArray();
        // Paths under the plugin's prefix are not looked up in the API descriptions; what is
        // checked is the wrapped answer and the array inside it.
        QTest::newRow("the lead at the request service") << QByteArray("GET")
                                                         << "/Velkora/Seerr/Api/person/9001/combined_credits"
                                                         << S::envelope << 6 << QByteArray("cast");
        QTest::newRow("series studio") << QByteArray("GET") << "/Studios?IncludeItemTypes=Series" << S::items << 1 << QByteArray();
        QTest::newRow("film extras") << QByteArray("GET") << "/Items/{film}/SpecialFeatures?userId={user}" << S::list << 2
                                     << QByteArray("ExtraType");
        // Administration lists every media library (not live TV, not the playlists).
        QTest::newRow("libraries to administer") << QByteArray("GET") << "/Library/VirtualFolders" << S::list << 7
                                                 << QByteArray("LibraryOptions");
        QTest::newRow("local trailer") << QByteArray("GET") << "/Users/{user}/Items/{film}/LocalTrailers" << S::list << 1 << QByteArray();
        QTest::newRow("trailer video") << QByteArray("GET") << "/Videos/{trailer}/stream?static=true" << S::bytes << 50000 << QByteArray();
        QTest::newRow("channels") << QByteArray("GET") << "/LiveTv/Channels?userId={user}" << S::items << 12 << QByteArray();
        // The channel and recording ids (ch-1, rec-1) stand in the paths as they are, without
        // braces, and so pass through resolve() unchanged.
        QTest::newRow("guide") << QByteArray("GET") << "/LiveTv/Programs?ChannelIds=ch-1&userId={user}" << S::items << 30 << QByteArray();
        QTest::newRow("recordings") << QByteArray("GET") << "/LiveTv/Recordings?userId={user}" << S::items << 2 << QByteArray();
        QTest::newRow("timers") << QByteArray("GET") << "/LiveTv/Timers" << S::items << 1 << QByteArray();
        QTest::newRow("series timers") << QByteArray("GET") << "/LiveTv/SeriesTimers" << S::items << 1 << QByteArray();
        QTest::newRow("recording") << QByteArray("GET") << "/Videos/rec-1/stream?static=true" << S::bytes << 100000 << QByteArray();
        QTest::newRow("channel stream") << QByteArray("GET") << "/Videos/ch-1/stream?static=true" << S::bytes << 100000 << QByteArray();
        // The mark here names a plain value, not an array, so the row asks only that the key is
        // there and the count of 1 plays no part.
        QTest::newRow("plugin") << QByteArray("GET") << "/Velkora/Ping" << S::object << 1 << QByteArray("settingsSyncEnabled");
        QTest::newRow("plugin messages") << QByteArray("GET") << "/Velkora/Messages" << S::list << 1 << QByteArray();
        // A library film's ratings at the outside sites and its studio's logo, by its movie-database id.
        QTest::newRow("film ratings") << QByteArray("GET") << "/Velkora/MdbList/Ratings?type=movie&tmdbId=1000" << S::object << 5
                                      << QByteArray("ratings");
        QTest::newRow("film studio") << QByteArray("GET") << "/Velkora/Tmdb/ProductionCompanies?type=movie&tmdbId=1000"
                                     << S::object << 1 << QByteArray("companies");
        QTest::newRow("studio logo") << QByteArray("GET") << "/Velkora/Tmdb/StudioImage/7001" << S::image << 200 << QByteArray();
        QTest::newRow("plugin themes") << QByteArray("GET") << "/Velkora/Themes" << S::list << 2 << QByteArray("colors");
        QTest::newRow("discover") << QByteArray("GET") << "/Velkora/Seerr/Api/discover/trending" << S::envelope << 8 << QByteArray("results");
        QTest::newRow("requests") << QByteArray("GET") << "/Velkora/Seerr/Api/request" << S::envelope << 1 << QByteArray("results");
        QTest::newRow("issues") << QByteArray("GET") << "/Velkora/Seerr/Api/issue" << S::envelope << 1 << QByteArray("results");
        // A library film's similar titles and recommendations at the request service (by its movie-database id).
        QTest::newRow("similar titles") << QByteArray("GET") << "/Velkora/Seerr/Api/movie/1000/similar" << S::envelope << 5
                                        << QByteArray("results");
        QTest::newRow("recommendations") << QByteArray("GET") << "/Velkora/Seerr/Api/movie/1000/recommendations" << S::envelope
                                         << 4 << QByteArray("results");
    }

    // Runs one row: fills in the path, sends the request, then checks the answer by its shape.
    // Adding a shape takes a case in the switch as well as a value in the enum.
    void eachFeatureAnswersWithContent()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(Shape, shape);
        QFETCH(int, atLeast);
        QFETCH(QByteArray, mark);
        // Cleared before resolve() runs, so the film list it may ask for on the way is held to the
        // descriptions too. Routes noted by other tests do not count against this row.
        m_outsideDescriptions.clear();
        const Answer a = call(method, resolve(path));
        // A stream may be answered as partial content, so 206 passes as well as 200. On failure
        // the first 200 bytes of the body tell what the server said.
        QVERIFY2(a.status == 200 || a.status == 206, qPrintable(QStringLiteral("%1: %2").arg(a.status).arg(QString::fromUtf8(a.body.left(200)))));
        // Parsed for images and raw bytes too, where it gives a discarded value that their cases
        // never read. It is not const: on an object, asking for a missing key then adds a null,
        // and the is_array() checks fail as they should.
        json d = a.data();
        switch (shape) {
        case Shape::items:
            QVERIFY(d.is_object() && d["Items"].is_array());
            QVERIFY2(int(d["Items"].size()) >= atLeast, d.dump().substr(0, 300).c_str());
            break;
        case Shape::list:
            QVERIFY(d.is_array());
            QVERIFY2(int(d.size()) >= atLeast, d.dump().substr(0, 300).c_str());
            // Looking at the first entry relies on the size check above: every list row with a
            // mark asks for at least two entries.
            if (!mark.isEmpty())
                QVERIFY(d[0].contains(mark.toStdString()));
            break;
        case Shape::envelope: {
            QVERIFY(d.is_object() && d.contains("FileContents"));
            // The request service's answer is JSON in base64 inside the plugin's JSON. From here d
            // is the inner document; if that is not valid JSON, the next check stops the row
            // before the key is read.
            d = json::parse(QByteArray::fromBase64(QByteArray::fromStdString(d["FileContents"].get<std::string>())).toStdString(),
                            nullptr, false);
            QVERIFY(d.is_object() && d[mark.toStdString()].is_array());
            QVERIFY2(int(d[mark.toStdString()].size()) >= atLeast, d.dump().substr(0, 300).c_str());
            break;
        }
        case Shape::object:
            QVERIFY(d.is_object());
            QVERIFY2(d.contains(mark.toStdString()), d.dump().substr(0, 300).c_str());
            // Depends on the key: "ratings" in the film ratings row must hold five entries if it
            // is an array, while a key with a flag or an object is enough by being there.
            if (d[mark.toStdString()].is_array())
                QVERIFY(int(d[mark.toStdString()].size()) >= atLeast);
            break;
        case Shape::image: {
            QVERIFY2(a.contentType.startsWith("image/"), a.contentType.constData());
            QVERIFY(a.body.size() >= atLeast);
            QImage image;
            // The picture has to decode, not just carry an image content type. The width is then
            // read from the decoded picture, so a tiny placeholder fails even if its file is large
            // enough.
            QVERIFY(image.loadFromData(a.body));
            QVERIFY(image.width() >= 300);
            break;
        }
        case Shape::bytes:
            QVERIFY2(a.body.size() >= atLeast, qPrintable(QString::number(a.body.size())));
            QVERIFY(a.body.startsWith(mark));
            break;
        }
        // Comes last, so a wrong answer is reported before an unknown route. The message lists
        // method and path of each.
        QVERIFY2(m_outsideDescriptions.isEmpty(), qPrintable(m_outsideDescriptions.join(QStringLiteral(", "))));
    }

    // A first start's series as their episodes stand: counted from them, and
    // next-up the episode after the last one played, so the partly watched
    // series resumes at its third episode and the never watched one is
    // unwatched throughout.
    void aFirstStartsSeriesAreCountedFromTheirEpisodes_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<int>("episodes");
        QTest::addColumn<int>("unplayed");
        // Zero can stand for "none" because the row with a next-up episode has it in season 1. A
        // next-up in a season numbered 0 could not be written in this table.
        QTest::addColumn<int>("nextSeason"); // 0: no next-up
        QTest::addColumn<int>("nextEpisode");
        // Eight episodes with six unplayed means two were played, so next-up is season 1, episode
        // 3.
        QTest::newRow("partly watched") << "Harbour Lights" << 8 << 6 << 1 << 3;
        QTest::newRow("never watched, with a special") << "Deep Field" << 7 << 7 << 0 << 0;
    }
    // Checks the same facts on three levels: the series record, each season's record, and the
    // episodes themselves. It reads the state a first start leaves, and QtTest runs the slots in
    // the order they are declared, so it has to stay above aSeriesFollowsItsEpisodes(), which
    // marks episodes played and unplayed.
    void aFirstStartsSeriesAreCountedFromTheirEpisodes()
    {
        QFETCH(QString, series);
        QFETCH(int, episodes);
        QFETCH(int, unplayed);
        QFETCH(int, nextSeason);
        QFETCH(int, nextEpisode);
        QString id;
        const json shows = call("GET", QStringLiteral("/Items?Recursive=true&IncludeItemTypes=Series&userId=") + m_userId).data();
        // The id is found by name, so the test does not depend on how the demo forms its ids.
        // Without a match it stays empty and the next check names the series.
        for (const json &show : shows.value("Items", json::array()))
            if (show.value("Name", "") == series.toStdString())
                id = QString::fromStdString(show.value("Id", ""));
        QVERIFY2(!id.isEmpty(), qPrintable(series));
        const json record = call("GET", QStringLiteral("/Items/%1?userId=%2").arg(id, m_userId)).data();
        // The fallback of -1 can equal no real count, so a missing field fails and is not taken
        // for zero.
        QCOMPARE(record.value("RecursiveItemCount", -1), episodes);
        QCOMPARE(record["UserData"].value("UnplayedItemCount", -1), unplayed);
        // Compared as a JSON value: a null or a text in this field is not equal to false.
        QVERIFY(record["UserData"]["Played"] == json(false));
        // Each season counts its own.
        const json list = call("GET", QStringLiteral("/Shows/%1/Episodes?userId=%2&Fields=UserData").arg(id, m_userId)).data();
        QCOMPARE(int(list.value("Items", json::array()).size()), episodes);
        QHash<QString, int> left;
        // Adding 0 for a played episode still creates the season's entry, so a season watched to
        // its end is checked too, for a count of zero.
        for (const json &episode : list.value("Items", json::array()))
            left[QString::fromStdString(episode.value("SeasonId", ""))] += episode["UserData"].value("Played", false) ? 0 : 1;
        int inSeasons = 0;
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            const json season = call("GET", QStringLiteral("/Items/%1?userId=%2").arg(it.key(), m_userId)).data();
            QCOMPARE(season["UserData"].value("UnplayedItemCount", -1), it.value());
            inSeasons += it.value();
        }
        // The seasons' counts have to add up to the series' own: 6 for the partly watched one, 7
        // for the one never watched.
        QCOMPARE(inSeasons, unplayed);
        const json next = call("GET", QStringLiteral("/Shows/NextUp?SeriesId=%1&userId=%2").arg(id, m_userId)).data();
        const json items = next.value("Items", json::array());
        // A series never started has no next-up at all, not its first episode. The checks below
        // need an entry and are left out for it.
        if (nextSeason == 0) {
            QVERIFY2(items.empty(), items.dump().c_str());
            return;
        }
        QCOMPARE(items.size(), std::size_t(1));
        QCOMPARE(items[0].value("ParentIndexNumber", -1), nextSeason);
        QCOMPARE(items[0].value("IndexNumber", -1), nextEpisode);
        // Part-way: it resumes.
        QVERIFY(items[0]["UserData"].value("PlaybackPositionTicks", 0LL) > 0);
    }

    // A second demo server of the other kind on the same data folder is
    // another server: an id of its own, which its items carry, and a library
    // that differs (two films under other names, one of its own).
    void theEmbyDemoIsAnotherServer()
    {
        // Local to this test: should a check return early, QProcess's destructor kills the server.
        // The first server keeps running beside it.
        QProcess emby;
        emby.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        emby.start(QStringLiteral(TARVO_DEMO_SERVER), {QStringLiteral("--emby"), QStringLiteral("--port"), QStringLiteral("0"),
                                                       QStringLiteral("--data"), m_data.path(), QStringLiteral("--clip-seconds"),
                                                       QStringLiteral("10")});
        QVERIFY(emby.waitForStarted(10000));
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += emby.readAllStandardOutput()).contains("Demo library "), 300000);
        static const QRegularExpression address(QStringLiteral("at (http://127\\.0\\.0\\.1:\\d+)"));
        const QRegularExpressionMatch m = address.match(QString::fromUtf8(out));
        QVERIFY2(m.hasMatch(), out.constData());
        // Names, server ids and, by name, item ids of the films.
        struct Films {
            QStringList names;
            // A set, so that comparing it with a set of one id shows that every film carries that
            // id and none carries another.
            QSet<QString> serverIds;
            QHash<QString, QString> ids;
        };
        // Reads the films of the server that m_base names at the time of the call; the same lambda
        // therefore serves both servers, once before the switch and once after it.
        const auto films = [this] {
            Films out;
            const json answer = call("GET", QStringLiteral("/Items?Recursive=true&IncludeItemTypes=Movie")).data();
            for (const json &item : answer.value("Items", json::array())) {
                const QString name = QString::fromStdString(item.value("Name", ""));
                out.names << name;
                out.serverIds << QString::fromStdString(item.value("ServerId", ""));
                out.ids.insert(name, QString::fromStdString(item.value("Id", "")));
            }
            return out;
        };
        const QString firstId = QString::fromStdString(call("GET", QStringLiteral("/System/Info/Public")).data().value("Id", ""));
        const Films first = films();

        // From here to the restoring lines call() speaks to the second server. No check may stand
        // in between: a failed one returns from the method, and the tests after it would ask a
        // server that is gone.
        const QString base = std::exchange(m_base, m.captured(1));
        const QString token = m_token;
        // Needs the new m_base, since the token has to come from the second server.
        m_token = signIn(QStringLiteral("demo"), QStringLiteral("demo"));
        const QString secondId = QString::fromStdString(call("GET", QStringLiteral("/System/Info/Public")).data().value("Id", ""));
        const Films second = films();
        // Address and token go back together, before the second server ends and before any
        // comparison can fail.
        m_base = base;
        m_token = token;
        emby.kill();
        emby.waitForFinished(10000);

        // A single missing id would differ from the other one by itself, so both have to be there
        // before they are compared.
        QVERIFY(!firstId.isEmpty() && !secondId.isEmpty());
        QVERIFY(firstId != secondId);
        TARVO_COMPARE_EQ(first.serverIds, QSet<QString>{firstId});
        TARVO_COMPARE_EQ(second.serverIds, QSet<QString>{secondId});
        QVERIFY(first.names.contains(QStringLiteral("Night Train to Lisbon")) && !first.names.contains(QStringLiteral("Tidewater")));
        QVERIFY2(second.names.contains(QStringLiteral("Tidewater")) && second.names.contains(QStringLiteral("Night Train to Porto"))
                     && !second.names.contains(QStringLiteral("Night Train to Lisbon")),
                 qPrintable(second.names.join(QStringLiteral(", "))));
        // The renamed film takes the place of another (Porto for Lisbon) and leaves the count as
        // it is; Tidewater is the one that adds to it.
        TARVO_COMPARE_EQ(second.names.size(), first.names.size() + 1);
        // Its own titles have ids of their own: rows merged by id keep both servers' films.
        for (const QString &name : {QStringLiteral("Tidewater"), QStringLiteral("Night Train to Porto")})
            QVERIFY2(!QSet<QString>(first.ids.cbegin(), first.ids.cend()).contains(second.ids.value(name)), qPrintable(name));
    }

    // An emulator core installs from the demo: its build server's stand-in
    // serves every core as a ZIP of the test core (a shared object); a path
    // that is no core's build answers 404.
    void theCoreBuildServerServesTheTestCore_data()
    {
        // QtTest joins a table to its test by the name with "_data" at the end, so the two need
        // not stand next to each other.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::newRow("fceumm") << "fceumm_libretro.so.zip" << 200;
        QTest::newRow("snes9x") << "snes9x_libretro.so.zip" << 200;
        // The core is one that is served, only the library's suffix differs, so the row shows that
        // the whole file name counts and not just the core's part.
        QTest::newRow("not a build") << "fceumm_libretro.dll.zip" << 404;
    }
    // A search at the request service finds the titles whose names hold
    // every word of the query, whatever their letter case.
    void theRequestServiceSearchFollowsItsQuery_data()
    {
        // Already encoded for an address, as it is put behind "query=" without further change:
        // "quiet%20harbour" asks for two words.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("two words") << QStringLiteral("quiet%20harbour") << QStringList{QStringLiteral("The Quiet Harbour")};
        // The order counts too, as the test compares whole lists: the film is expected before the
        // series.
        QTest::newRow("one word, films and series")
            << QStringLiteral("Harbour") << QStringList{QStringLiteral("The Quiet Harbour"), QStringLiteral("Harbour Watch")};
        QTest::newRow("a series") << QStringLiteral("signal") << QStringList{QStringLiteral("The Signal Box")};
        QTest::newRow("nothing") << QStringLiteral("zebra") << QStringList{};
    }
    void theRequestServiceSearchFollowsItsQuery()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, titles);
        json d = call("GET", QStringLiteral("/Velkora/Seerr/Api/search?query=") + query).data();
        QVERIFY(d.is_object() && d.contains("FileContents"));
        // The answer is wrapped as in the envelope rows: base64 text that holds the JSON proper.
        d = json::parse(QByteArray::fromBase64(QByteArray::fromStdString(d["FileContents"].get<std::string>())).toStdString(),
                        nullptr, false);
        QStringList found;
        // Films carry their name under "title" and series under "name". The inner lookup is the
        // fallback for the outer one, so one list holds both kinds in the order they came.
        for (const json &entry : d["results"])
            found << QString::fromStdString(entry.value("title", entry.value("name", std::string())));
        QCOMPARE(found, titles);
    }

    void theCoreBuildServerServesTheTestCore()
    {
        QFETCH(QString, file);
        QFETCH(int, status);
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/nightly/linux/x86_64/latest/%2").arg(m_cataloguePort).arg(file));
        QNetworkReply *reply = m_network.get(QNetworkRequest(url));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(reply->isFinished() || finished.wait(30000));
        const QByteArray body = reply->readAll();
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        reply->deleteLater();
        // The row for a file that is no build ends here; its body is no archive to look into.
        if (status != 200)
            return;
        // The four bytes open a ZIP entry. Entry names are stored uncompressed in a ZIP, so the
        // next check can find the name in the raw bytes: "fceumm_libretro.so.zip" less its last
        // four characters is "fceumm_libretro.so".
        QVERIFY(body.startsWith("PK\x03\x04"));
        // The archive holds the core's library under the core's own name.
        QVERIFY(body.contains(file.chopped(4).toLatin1()));
    }

    // The demo's artwork carries each title: posters of two films differ.
    // Backdrops carry none.
    void eachTitleHasItsOwnArtwork()
    {
        const json films = call("GET", QStringLiteral("/Items?Recursive=true&IncludeItemTypes=Movie")).data();
        // The comparison of posters needs two films, and the later checks take the first film's
        // cast.
        QVERIFY(films["Items"].size() >= 2);
        // Returns the bytes of the image file as served, so the comparison below is of files, not
        // of decoded pictures.
        const auto poster = [this](const json &film) {
            return call("GET", QStringLiteral("/Items/%1/Images/Primary").arg(QString::fromStdString(film["Id"].get<std::string>()))).body;
        };
        QVERIFY(poster(films["Items"][0]) != poster(films["Items"][1]));
        // A backdrop is a scene without words: a page sets the title (its
        // logo) over it, at the side its language reads from.
        QCOMPARE(drawDemoArt(DemoArtKind::backdrop, QStringLiteral("Atlas of Clouds"), {}, QStringLiteral("seed"), {320, 180}),
                 drawDemoArt(DemoArtKind::backdrop, QStringLiteral("Signal Lost"), {}, QStringLiteral("seed"), {320, 180}));
        // The photo album's picture is a portrait, as its card is: the title drawn in it shows whole.
        const QImage album = QImage::fromData(
            call("GET", QStringLiteral("/Items/%1/Images/Primary").arg(DemoLibrary::idOf(QStringLiteral("photo-album")))).body);
        // Bytes that do not decode give a null image; this tells that case from a picture of the
        // wrong proportions.
        QVERIFY(!album.isNull());
        QVERIFY2(album.height() > album.width(), qPrintable(QStringLiteral("%1x%2").arg(album.width()).arg(album.height())));
        // A cast member's page: the person served by id, with a portrait.
        const std::string personId = films["Items"][0]["People"][0]["Id"].get<std::string>();
        const json person = call("GET", QStringLiteral("/Users/%1/Items/%2").arg(m_userId, QString::fromStdString(personId))).data();
        QCOMPARE(QString::fromStdString(person.value("Type", "")), QStringLiteral("Person"));
        QVERIFY(person["ImageTags"].contains("Primary"));
        // A book's author carries her portrait's tag, the person's own (the
        // book library's authors row shows the portraits by it).
        const json book = call("GET", QStringLiteral("/Users/%1/Items/%2").arg(m_userId, DemoLibrary::idOf(QStringLiteral("book-epub")))).data();
        // Guards the next line, which takes the first person of the book as its author.
        QVERIFY(book.contains("People") && !book["People"].empty());
        const json &author = book["People"][0];
        const json writer = call("GET", QStringLiteral("/Users/%1/Items/%2").arg(m_userId, QString::fromStdString(author.value("Id", "")))).data();
        // The two fallbacks differ, so a tag missing on both sides does not pass as a match.
        QCOMPARE(QString::fromStdString(author.value("PrimaryImageTag", "")),
                 QString::fromStdString(writer["ImageTags"].value("Primary", "-")));
    }

    // The dashboard's counts are of the library's own items.
    void libraryCountsAreTheItems_data()
    {
        // The field of the counts answer; the type beside it is the filter that should find the
        // same items, such as "SongCount" and "Audio".
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("type");
        QTest::newRow("films") << "MovieCount" << "Movie";
        QTest::newRow("series") << "SeriesCount" << "Series";
        QTest::newRow("episodes") << "EpisodeCount" << "Episode";
        QTest::newRow("albums") << "AlbumCount" << "MusicAlbum";
        QTest::newRow("songs") << "SongCount" << "Audio";
        QTest::newRow("books") << "BookCount" << "Book";
    }
    void libraryCountsAreTheItems()
    {
        QFETCH(QString, key);
        QFETCH(QString, type);
        const json counts = call("GET", QStringLiteral("/Items/Counts")).data();
        const json items = call("GET", QStringLiteral("/Items?Recursive=true&IncludeItemTypes=") + type).data();
        QVERIFY(counts.is_object() && items.is_object());
        const int listed = items.value("TotalRecordCount", -1);
        // Without this a count of zero and an empty list would agree and the row would prove
        // nothing.
        QVERIFY2(listed > 0, qPrintable(type));
        QCOMPARE(counts.value(key.toStdString(), -1), listed);
    }

    // A metadata edit is applied: the item reads back with it, its media kept.
    void aMetadataEditReadsBack()
    {
        const QString film = firstFilm();
        const json before = call("GET", QStringLiteral("/Items/%1?userId=%2").arg(film, m_userId)).data();
        // The media sources are what the edit must leave alone, so they have to be there to
        // compare with afterwards.
        QVERIFY(before.is_object() && before.contains("MediaSources"));
        // A copy, so that before keeps the full record for the comparison and for putting the film
        // back.
        json edit = before;
        edit["Name"] = "Edited Title";
        edit["Overview"] = "Edited overview.";
        edit["Genres"] = json::array({"Drama", "Mystery"});
        edit.erase("MediaSources"); // the editor never sends media
        const Answer saved = call("POST", QStringLiteral("/Items/") + film, QByteArray::fromStdString(edit.dump()));
        QCOMPARE(saved.status, 204);
        const json after = call("GET", QStringLiteral("/Items/%1?userId=%2").arg(film, m_userId)).data();
        QVERIFY(after["Name"] == json("Edited Title"));
        QVERIFY(after["Overview"] == json("Edited overview."));
        QVERIFY(after["Genres"] == json::array({"Drama", "Mystery"}));
        // The posted record had no media sources at all: the server has to keep the ones it has,
        // not replace them with nothing.
        QVERIFY(after["MediaSources"] == before["MediaSources"]);
        // Back as it was, for the other checks.
        QCOMPARE(call("POST", QStringLiteral("/Items/") + film, QByteArray::fromStdString(before.dump())).status, 204);
    }

    // Two episodes played to their end: the series' and the season's records
    // count them (unplayed, played state) and next-up names the third, as a
    // server keeps them; marking the series played or unplayed marks every
    // episode.
    void aSeriesFollowsItsEpisodes()
    {
        // The series is chosen by its episodes, not by its name: the first one with at least
        // three, two to play and a third for next-up to name.
        const json shows = call("GET", QStringLiteral("/Items?Recursive=true&IncludeItemTypes=Series&userId=") + m_userId).data();
        QString series;
        json episodes;
        for (const json &show : shows.value("Items", json::array())) {
            const QString id = QString::fromStdString(show.value("Id", ""));
            const json list = call("GET", QStringLiteral("/Shows/%1/Episodes?userId=%2&Fields=UserData").arg(id, m_userId)).data();
            if (list.value("Items", json::array()).size() >= 3) {
                series = id;
                episodes = list["Items"];
                break;
            }
        }
        QVERIFY2(!series.isEmpty(), "no series of three episodes");
        // Asks the server again at each use, so a check after a change never sees user data from
        // before it. It serves series, seasons and episodes alike.
        const auto record = [&](const std::string &id) {
            return call("GET", QStringLiteral("/Items/%1?userId=%2").arg(QString::fromStdString(id), m_userId)).data()["UserData"];
        };
        const int total = int(episodes.size());
        // The season of the first episode. The count checked below takes both played episodes to
        // be in it.
        const std::string season = episodes[0].value("SeasonId", "");
        int inSeason = 0;
        for (const json &episode : episodes)
            inSeason += episode.value("SeasonId", "") == season ? 1 : 0;
        for (int i = 0; i < 2; ++i) {
            // Stopping at the full running time is what makes an episode played. Ticks count ten
            // million to the second, so an episode of ten seconds stops at 100,000,000.
            const json stop{{"ItemId", episodes[i]["Id"]}, {"PositionTicks", episodes[i].value("RunTimeTicks", 0LL)}};
            QCOMPARE(call("POST", QStringLiteral("/Sessions/Playing/Stopped"), QByteArray::fromStdString(stop.dump())).status, 204);
            QVERIFY(record(episodes[i].value("Id", ""))["Played"] == json(true));
        }
        json data = record(series.toStdString());
        // Assumes that no episode after the first two was played before: with eight episodes, six
        // have to be left.
        QCOMPARE(data.value("UnplayedItemCount", -1), total - 2);
        QVERIFY(data["Played"] == json(false));
        QVERIFY(data.value("PlayedPercentage", 0.0) > 0);
        QCOMPARE(record(season).value("UnplayedItemCount", -1), inSeason - 2);
        const json next = call("GET", QStringLiteral("/Shows/NextUp?SeriesId=%1&userId=%2").arg(series, m_userId)).data();
        QCOMPARE(next.value("Items", json::array()).size(), std::size_t(1));
        // Index 2 is the third episode, the one right after the two just played.
        QVERIFY(next["Items"][0]["Id"] == episodes[2]["Id"]);

        QCOMPARE(call("POST", QStringLiteral("/UserPlayedItems/") + series).status, 200);
        QCOMPARE(record(series.toStdString()).value("UnplayedItemCount", -1), 0);
        QVERIFY(record(series.toStdString())["Played"] == json(true));
        // The last episode was never played in this test, so only the marking of the whole series
        // can have set it.
        QVERIFY(record(episodes[total - 1].value("Id", ""))["Played"] == json(true));
        // Back as it was, for the other checks.
        QCOMPARE(call("DELETE", QStringLiteral("/UserPlayedItems/") + series).status, 200);
        data = record(series.toStdString());
        QCOMPARE(data.value("UnplayedItemCount", -1), total);
        QVERIFY(data["Played"] == json(false));
        // The first episode was played on its own and then again with the series; taking the mark
        // off the series clears it all the same.
        QVERIFY(record(episodes[0].value("Id", ""))["Played"] == json(false));
    }

    // A rename to a name another user has is refused, as a server does.
    void aTakenUserNameIsRefused()
    {
        QString guestId;
        // data() returns a value, which the loop keeps alive until it ends. The guest's id is
        // found by name, and the check below stops the test if there is no such user.
        for (const json &u : call("GET", QStringLiteral("/Users")).data())
            if (u.value("Name", "") == "guest")
                guestId = QString::fromStdString(u.value("Id", ""));
        QVERIFY(!guestId.isEmpty());
        const Answer refused = call("POST", QStringLiteral("/Users?userId=") + guestId, R"({"Name":"Demo","Configuration":{}})");
        QCOMPARE(refused.status, 400);
        QVERIFY2(refused.body.contains("already exists"), refused.body.constData());
        // Read back from the server, since an error status alone would not show that the name was
        // left as it was.
        const json guest = call("GET", QStringLiteral("/Users/") + guestId).data();
        QVERIFY(guest["Name"] == json("guest"));
    }

    void theGuestSignsInWithoutPasswordAndIsNoAdministrator()
    {
        json user;
        QVERIFY(!signIn(QStringLiteral("guest"), QString(), &user).isEmpty());
        // The fallbacks here and below are the unwanted values, so a field left out of the record
        // fails the check.
        QCOMPARE(user.value("HasPassword", true), false);
        QCOMPARE(user["Policy"].value("IsAdministrator", true), false);
    }

    void quickConnectApprovesItself()
    {
        // The steps depend on each other: starting gives a secret, the secret is asked about until
        // it is approved, and only then can it be exchanged for a sign-in.
        const json started = call("POST", QStringLiteral("/QuickConnect/Initiate"), {}, QString("")).data();
        QVERIFY(started.is_object() && started.contains("Secret"));
        const QString secret = QString::fromStdString(started["Secret"].get<std::string>());
        // Each try sends a new request, so this is the polling a waiting client does. Nothing in
        // the test approves the code.
        QTRY_VERIFY_WITH_TIMEOUT(
            call("GET", QStringLiteral("/QuickConnect/Connect?secret=") + secret, {}, QString("")).data().value("Authenticated", false),
            20000);
        const Answer signedIn = call("POST", QStringLiteral("/Users/AuthenticateWithQuickConnect"),
                                     QByteArray::fromStdString(json{{"Secret", secret.toStdString()}}.dump()), QString(""));
        QCOMPARE(signedIn.status, 200);
        QVERIFY(signedIn.data().contains("AccessToken"));
    }

    // Settings pushed by one instance reach the others: the profile is kept
    // and the settings stream tells it. The administrator approves a request.
    void thePluginCarriesSettingsAndTheAdministratorApproves()
    {
        // Opened by hand because call() returns only when a reply is finished, and this one stays
        // open while events arrive.
        QNetworkRequest listen(QUrl(m_base + QStringLiteral("/Velkora/Settings/Stream")));
        listen.setRawHeader("Authorization", "MediaBrowser Client=\"Demo test\", Device=\"Test\", DeviceId=\"demo-test\", "
                                             "Version=\"1.0\", Token=\"" + m_token.toUtf8() + '"');
        QNetworkReply *stream = m_network.get(listen);
        QByteArray events;
        connect(stream, &QNetworkReply::readyRead, this, [stream, &events] { events += stream->readAll(); });
        // Waits for the response's status before anything is pushed, so that the listener is known
        // to the server when the event is sent.
        QTRY_VERIFY_WITH_TIMEOUT(stream->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200, 10000);
        // The client id is that of another instance, so the change does not look like the
        // listener's own.
        QVERIFY(call("POST", QStringLiteral("/Velkora/Settings/Profile/desktop"),
                     R"({"profile":{"cardFocusExpansion":true},"clientId":"other-instance"})").status < 300);
        QTRY_VERIFY_WITH_TIMEOUT(events.contains("settingsUpdated"), 10000);
        const json resolved = call("GET", QStringLiteral("/Velkora/Settings/Resolved/desktop")).data();
        QVERIFY2(resolved.is_object() && resolved.value("cardFocusExpansion", false), resolved.dump().c_str());
        // Ends the open request while events, which its handler writes to, still exists.
        stream->abort();
        stream->deleteLater();

        // Looks up a request's status in the wrapped list. It gives -1 when the id is not listed
        // and 0 when the entry has no status, neither of which the checks below accept.
        const auto requestStatus = [this](qint64 id) {
            const json d = call("GET", QStringLiteral("/Velkora/Seerr/Api/request")).data();
            const json page = json::parse(QByteArray::fromBase64(QByteArray::fromStdString(d.value("FileContents", ""))).toStdString(),
                                          nullptr, false);
            for (const json &r : page.value("results", json::array()))
                if (r.value("id", qint64(0)) == id)
                    return r.value("status", 0);
            return -1;
        };
        // The demo comes with a request of id 77 in status 1. Checking that first shows that the 2
        // read afterwards comes from the approval.
        QCOMPARE(requestStatus(77), 1);
        QCOMPARE(call("POST", QStringLiteral("/Velkora/Seerr/Api/request/77/approve")).status, 200);
        QCOMPARE(requestStatus(77), 2);
    }

    void theSocketKeepsAliveAndCarriesSessionsUserDataAndSyncPlay()
    {
        QWebSocket socket;
        QStringList frames;
        // Connected before the socket opens, so the first message cannot be missed. The list is
        // never emptied: a check finds a message whenever it came.
        connect(&socket, &QWebSocket::textMessageReceived, this, [&frames](const QString &t) { frames << t; });
        QString address = m_base;
        address.replace(0, 4, QStringLiteral("ws"));
        // Declared before the socket opens, so the session says it takes remote control by the
        // time the list of controllable sessions is asked for.
        QVERIFY(call("POST", QStringLiteral("/Sessions/Capabilities/Full"),
                     R"({"PlayableMediaTypes":["Video","Audio"],"SupportsMediaControl":true,"SupportedCommands":["DisplayMessage"]})")
                    .status < 300);
        socket.open(QUrl(address + QStringLiteral("/socket?api_key=%1&deviceId=demo-test").arg(m_token)));
        // Searches for the exact text, without spaces around the colon. The quote before the type
        // keeps "ForceKeepAlive" from passing as "KeepAlive".
        const auto has = [&frames](const char *type) {
            for (const QString &f : frames)
                if (f.contains(QStringLiteral("\"MessageType\":\"%1\"").arg(QLatin1String(type))))
                    return true;
            return false;
        };
        // The server sends this one unasked. Only after it does the test send its own keep-alive
        // and wait for the answer.
        QTRY_VERIFY_WITH_TIMEOUT(has("ForceKeepAlive"), 10000);
        socket.sendTextMessage(QStringLiteral(R"({"MessageType":"KeepAlive"})"));
        QTRY_VERIFY_WITH_TIMEOUT(has("KeepAlive") && frames.filter(QStringLiteral("\"KeepAlive\"")).size() >= 1, 10000);
        // The open socket is a controllable session; a command reaches it.
        const json sessions = call("GET", QStringLiteral("/Sessions?controllableByUserId=%1").arg(m_userId)).data();
        QVERIFY2(sessions.is_array() && !sessions.empty(), sessions.dump().c_str());
        // Takes the last session of the list as the one of this socket; the pause command below
        // arrives here only if it is.
        const QString sessionId = QString::fromStdString(sessions.back().value("Id", ""));
        QVERIFY(call("POST", QStringLiteral("/Sessions/%1/Playing/Pause").arg(sessionId)).status < 300);
        QTRY_VERIFY_WITH_TIMEOUT(has("Playstate"), 10000);
        // A favourite changes the user's data, and the socket tells it.
        QVERIFY(call("POST", resolve(QStringLiteral("/UserFavoriteItems/{album-1}"))).status < 300);
        QTRY_VERIFY_WITH_TIMEOUT(has("UserDataChanged"), 10000);
        // A SyncPlay group: joined at once.
        QVERIFY(call("POST", QStringLiteral("/SyncPlay/New"), R"({"GroupName":"Demo night"})").status < 300);
        // Exactly one message that the group was joined: a second would mean that the member was
        // added twice or told twice.
        QTRY_VERIFY_WITH_TIMEOUT(has("SyncPlayGroupUpdate") && frames.filter(QStringLiteral("GroupJoined")).size() == 1, 10000);
        QVERIFY(call("GET", QStringLiteral("/SyncPlay/List")).data().size() == 1);
        socket.close();
    }
};

// The class with Q_OBJECT is defined in this source file, so moc's output is included below it,
// after the full definition; without that the meta-object's code would be missing when linking.
TARVO_TEST_MAIN(TestDemoServer)
#include "test_demo_server.moc"
