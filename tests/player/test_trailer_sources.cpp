// Where trailers come from: video-site links resolved through the site's
// player endpoint and the skip segments of the public segment service, both
// pointed at loopback servers.
#include "playback/services/sponsor_block_service.h"
#include "playback/services/youtube_stream_resolver.h"

#include "fakes/await_task.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_clock.h"

#include <QTest>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

Q_DECLARE_METATYPE(std::optional<QString>)

class TestTrailerSources : public QObject {
    Q_OBJECT

private slots:
    void videoIds_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<std::optional<QString>>("id");
        const std::optional<QString> none;
        const std::optional<QString> abc = QStringLiteral("abcDEF12345");
        QTest::newRow("short link") << "https://youtu.be/abcDEF12345?t=3" << abc;
        QTest::newRow("short link without a segment") << "https://youtu.be/" << none;
        QTest::newRow("watch") << "https://www.youtube.com/watch?v=abcDEF12345&list=x" << abc;
        QTest::newRow("mobile watch") << "https://m.youtube.com/watch?feature=share&v=abcDEF12345" << abc;
        QTest::newRow("embed") << "https://www.youtube-nocookie.com/embed/abcDEF12345" << none;
        QTest::newRow("embed on the main host") << "https://www.youtube.com/embed/abcDEF12345?autoplay=1" << abc;
        QTest::newRow("shorts") << "https://youtube.com/shorts/abcDEF12345" << abc;
        QTest::newRow("v segment") << "http://www.youtube.com/v/abcDEF12345" << abc;
        QTest::newRow("main host, no id") << "https://www.youtube.com/channel/xyz" << none;
        QTest::newRow("other site") << "https://vimeo.com/12345" << none;
        QTest::newRow("not a link") << "no link at all" << none;
        QTest::newRow("broken") << "https://www.youtube.com:99999/watch?v=abcDEF12345" << none;
    }

    void videoIds()
    {
        QFETCH(QString, link);
        QFETCH(std::optional<QString>, id);
        QCOMPARE(YouTubeStreamResolver::extractVideoId(link), id);
    }

    void resolvedStreams_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("language");
        const json ok = {{"status", "OK"}};
        const json formats = json::array(
            {{{"itag", 18}, {"height", 360}, {"url", "https://cdn.example/360.mp4"}, {"audioTrack", {{"id", "de.4"}}}},
             {{"itag", 22}, {"height", 720}, {"url", "https://cdn.example/720.mp4"}, {"audioTrack", {{"id", "en.4"}}}},
             {{"itag", 37}, {"height", 1080}, {"signatureCipher", "s=..."}},
             {{"itag", 38}, {"height", 2160}, {"url", "file:///etc/passwd"}}});
        QTest::newRow("HLS manifest first")
            << QByteArray(json{{"playabilityStatus", ok},
                               {"streamingData", {{"hlsManifestUrl", "https://cdn.example/m.m3u8"}, {"formats", formats}}}}
                              .dump()
                              .c_str())
            << 200 << "https://cdn.example/m.m3u8" << QString();
        QTest::newRow("highest plain format")
            << QByteArray(json{{"playabilityStatus", ok}, {"streamingData", {{"formats", formats}}}}.dump().c_str()) << 200
            << "https://cdn.example/720.mp4" << "en";
        QTest::newRow("not playable")
            << QByteArray(json{{"playabilityStatus", {{"status", "LOGIN_REQUIRED"}}}, {"streamingData", {{"formats", formats}}}}
                              .dump()
                              .c_str())
            << 200 << QString() << QString();
        QTest::newRow("no plain address")
            << QByteArray(json{{"playabilityStatus", ok},
                               {"streamingData", {{"formats", json::array({{{"height", 720}, {"signatureCipher", "s"}}})}}}}
                              .dump()
                              .c_str())
            << 200 << QString() << QString();
        QTest::newRow("not JSON") << QByteArray("<html>") << 200 << QString() << QString();
        QTest::newRow("server error") << QByteArray("{}") << 500 << QString() << QString();
    }

    void resolvedStreams()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, url);
        QFETCH(QString, language);
        FakeHttpServer site;
        QVERIFY(site.listen());
        site.route("POST", QStringLiteral("/youtubei/v1/player"),
                   [&](const FakeRequest &) { return FakeResponse::text(answer, status, "application/json"); });
        YouTubeStreamResolver resolver({site.origin()});
        const std::optional<YouTubeStream> stream =
            awaitTask(resolver.resolveFromUrl(QStringLiteral("https://youtu.be/abcDEF12345")));
        QCOMPARE(stream.has_value(), !url.isEmpty());
        if (stream) {
            QCOMPARE(stream->url, url);
            QCOMPARE(stream->audioLanguage.value_or(QString()), language);
        }
        QCOMPARE(site.requests().size(), 1);
        QCOMPARE(QString::fromStdString(site.requests()[0].json().value("videoId", "")), QStringLiteral("abcDEF12345"));

        // Another site's link comes back as it is, unasked.
        const std::optional<YouTubeStream> other = awaitTask(resolver.resolveFromUrl(QStringLiteral("https://cdn.example/t.mp4")));
        QCOMPARE(other, std::optional<YouTubeStream>(YouTubeStream{QStringLiteral("https://cdn.example/t.mp4"), std::nullopt}));
        QCOMPARE(site.requests().size(), 1);
    }

    void skipSegments()
    {
        FakeHttpServer service;
        QVERIFY(service.listen());
        int status = 200;
        service.route("GET", QStringLiteral("/api/skipSegments"), [&](const FakeRequest &r) {
            if (status != 200)
                return FakeResponse::text("Not Found", status);
            json out = json::array({{{"segment", {0.0, 4.5}}, {"UUID", "u1"}, {"category", "intro"}},
                                    {{"segment", {3.0, 2.0}}, {"UUID", "bad"}, {"category", "sponsor"}},
                                    {{"segment", "x"}, {"UUID", "worse"}}});
            if (r.queryValue("videoID") == QLatin1String("two"))
                out.push_back({{"segment", {50, 60}}, {"UUID", "u2"}, {"category", "outro"}});
            return FakeResponse::json(out);
        });
        auto clock = std::make_shared<FakeClock>();
        SponsorBlockService segments(service.origin(), clock);

        const QList<SponsorSegment> first = awaitTask(segments.fetchSegments(QStringLiteral("two")));
        QCOMPARE(first.size(), 2);
        QCOMPARE(first[0].id, QStringLiteral("u1"));
        QCOMPARE(first[0].endSeconds, 4.5);
        QCOMPARE(first[1].category, QStringLiteral("outro"));
        const FakeRequest asked = service.requests().first();
        QVERIFY(json::parse(asked.queryValue("categories").value().toStdString())
                == json::array({"sponsor", "selfpromo", "interaction", "intro", "outro", "preview", "music_offtopic", "filler"}));

        // Kept for 12 hours.
        clock->advance(SponsorBlockService::kCacheMs - 1);
        QCOMPARE(awaitTask(segments.fetchSegments(QStringLiteral("two"))).size(), 2);
        QCOMPARE(service.requests().size(), 1);
        clock->advance(1);
        QCOMPARE(awaitTask(segments.fetchSegments(QStringLiteral("two"))).size(), 2);
        QCOMPARE(service.requests().size(), 2);

        // None (a 404) or a failure: an empty list, kept for 30 minutes.
        for (int failing : {404, 500}) {
            status = failing;
            const QString id = QStringLiteral("id-%1").arg(failing);
            const int before = int(service.requests().size());
            QVERIFY(awaitTask(segments.fetchSegments(id)).isEmpty());
            QVERIFY(awaitTask(segments.fetchSegments(id)).isEmpty());
            QCOMPARE(service.requests().size(), before + 1);
            status = 200;
            clock->advance(SponsorBlockService::kEmptyCacheMs);
            QCOMPARE(awaitTask(segments.fetchSegments(id)).size(), 1);
        }
    }

    void skipSegmentsNeverFail()
    {
        FakeHttpServer service;
        QVERIFY(service.listen());
        const QString origin = service.origin();
        service.close(); // nobody answers
        SponsorBlockService segments(origin);
        QVERIFY(awaitTask(segments.fetchSegments(QStringLiteral("abc"))).isEmpty());
        QVERIFY(awaitTask(segments.fetchSegments(QString())).isEmpty());
    }
};

TARVO_TEST_GUILESS_MAIN(TestTrailerSources)
#include "test_trailer_sources.moc"
