// The loopback page of video-site trailers without a web view: what its
// server answers, the page it builds, and how the page's reports, the
// watchdog and navigations are taken.
#include "ui/components/playback/loopback_trailer_page.h"
#include "platform/platform_info.h"

#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Eleven characters, the length the page accepts: the refusal table below turns down the same text
// cut to ten or grown to twelve.
const QString kTrailerId = QStringLiteral("abcDEF12345");

// Member order matters: the clock exists before the page that is built with it, and the spies are
// attached before the constructor body calls start(), so a fallback raised during start() is
// counted too.
struct PageRig {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    LoopbackTrailerPage page{clock};
    QSignalSpy started{&page, &LoopbackTrailerPage::playbackStarted};
    QSignalSpy ended{&page, &LoopbackTrailerPage::ended};
    QSignalSpy fallbacks{&page, &LoopbackTrailerPage::fallback};

    // The id and the site origin are set before start(). The tests fetch the page at most as text
    // and never run its script, so nothing has to listen at this site origin.
    explicit PageRig(const QString &id = kTrailerId)
    {
        page.setVideoId(id);
        page.setSiteOrigin(QStringLiteral("http://127.0.0.1:9"));
        page.start();
    }
};

} // namespace

// Qt Test runs each private slot once per row of its "_data" partner. Each test that needs a live
// page builds its own PageRig, so neither spy counts nor clock time carry over between rows.
class TestLoopbackTrailerPage : public QObject {
    Q_OBJECT

private slots:
    // The query plays no part in the match, so "/?x=1" still gets the page, while the method does:
    // even HEAD of "/" gets 404.
    void serverAnswersOnlyThePage_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("the page") << QByteArray("GET") << "/" << 200;
        QTest::newRow("the page with a query") << QByteArray("GET") << "/?x=1" << 200;
        QTest::newRow("another path") << QByteArray("GET") << "/iframe_api" << 404;
        QTest::newRow("a path below") << QByteArray("GET") << "/x/" << 404;
        QTest::newRow("POST to the page") << QByteArray("POST") << "/" << 404;
        QTest::newRow("HEAD of the page") << QByteArray("HEAD") << "/" << 404;
    }

    void serverAnswersOnlyThePage()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        PageRig rig;
        const QUrl page = rig.page.pageUrl();
        QCOMPARE(page.host(), QStringLiteral("127.0.0.1"));
        QVERIFY(page.port() > 0);
        QCOMPARE(page.path(), QStringLiteral("/"));
        QNetworkAccessManager network;
        // Resolving against the page's address keeps its host and port, so "/x/" is asked of the
        // same server.
        QNetworkRequest request(page.resolved(QUrl(path)));
        QNetworkReply *reply = network.sendCustomRequest(request, method, QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        const QByteArray body = reply->readAll();
        if (status == 200) {
            QCOMPARE(reply->rawHeader("Cache-Control"), QByteArray("no-store"));
            QCOMPARE(reply->rawHeader("Content-Type"), QByteArray("text/html; charset=utf-8"));
            QVERIFY(body.contains(kTrailerId.toUtf8()));
        } else {
            QVERIFY(body.isEmpty());
        }
        reply->deleteLater();
        // Refused requests must not count as a failure of the page: a 404 leaves the trailer
        // running.
        QCOMPARE(rig.fallbacks.count(), 0);
    }

    void pageRefusesBadArguments_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("named"); // empty: accepted
        QTest::newRow("good") << kTrailerId << "http://127.0.0.1:4000" << "";
        QTest::newRow("short id") << "abcDEF1234" << "http://127.0.0.1:4000" << "videoId";
        QTest::newRow("long id") << "abcDEF123456" << "http://127.0.0.1:4000" << "videoId";
        // Also eleven characters, so it is refused for its characters and not for its length.
        QTest::newRow("markup in the id") << "abc</script" << "http://127.0.0.1:4000" << "videoId";
        QTest::newRow("https origin") << kTrailerId << "https://127.0.0.1:4000" << "origin";
        // The host must be the literal address; a name that usually leads to the same machine is
        // refused.
        QTest::newRow("other host") << kTrailerId << "http://localhost:4000" << "origin";
        QTest::newRow("no port") << kTrailerId << "http://127.0.0.1" << "origin";
    }

    // An accepted row must leave "named" empty and yield the page text; a refused row must throw
    // std::invalid_argument. An exception of another type is not caught here.
    void pageRefusesBadArguments()
    {
        QFETCH(QString, id);
        QFETCH(QString, origin);
        QFETCH(QString, named);
        try {
            const QString html = loopbackTrailerHtml(id, QUrl(origin), QStringLiteral("https://site.test/"),
                                                     PlatformInfo::applicationOrigin());
            QVERIFY2(named.isEmpty(), "accepted");
            QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
            QVERIFY(html.contains(QStringLiteral("\"https://site.test/iframe_api\"")));
            QVERIFY(html.contains(QStringLiteral("origin:\"http://127.0.0.1:4000\"")));
            QVERIFY(html.contains(QStringLiteral("widget_referrer:\"https://app.tarvotv.desktop/\"")));
            QVERIFY(html.contains(QStringLiteral("strict-origin-when-cross-origin")));
        } catch (const std::invalid_argument &error) {
            QVERIFY2(!named.isEmpty(), error.what());
            // The parentheses are part of the search, so a message that merely mentions the word
            // "origin" elsewhere does not pass.
            QVERIFY2(QString::fromUtf8(error.what()).contains(QLatin1Char('(') + named + QLatin1Char(')')), error.what());
        }
    }

    void reportsOfThePage_data()
    {
        QTest::addColumn<QString>("script"); // messages, "+N" advances the clock
        QTest::addColumn<int>("started");
        QTest::addColumn<int>("ended");
        QTest::addColumn<int>("fallbacks");
        // "ready" and "playing" each raise playbackStarted, hence two.
        QTest::newRow("ready then playing") << "ready,playing,ended" << 2 << 1 << 0;
        // The first error settles the page: the "ended" and "playing" after it raise nothing.
        QTest::newRow("player error 150") << "error:150,ended,playing" << 0 << 0 << 1;
        QTest::newRow("plain error") << "error,error:5" << 0 << 0 << 1;
        // Texts match exactly, including case, and an error whose code is not a number is no
        // error.
        QTest::newRow("unknown texts") << "error:x,Ready,paused" << 0 << 0 << 0;
        // 24999 + 1 reaches the 25000 ms limit; another 25000 ms adds no second fallback.
        QTest::newRow("nothing in 25 s") << "+24999,+1,+25000" << 0 << 0 << 1;
        QTest::newRow("ready stops the watchdog") << "+24000,ready,+60000" << 1 << 0 << 0;
    }

    void reportsOfThePage()
    {
        QFETCH(QString, script);
        QFETCH(int, started);
        QFETCH(int, ended);
        QFETCH(int, fallbacks);
        PageRig rig;
        for (const QString &step : script.split(u',')) {
            if (step.startsWith(u'+'))
                rig.clock->advance(step.mid(1).toLongLong());
            else
                rig.page.receive({step});
        }
        // The fallback may arrive only once the event loop runs, so this waits for it before the
        // other counts are read.
        QTRY_COMPARE(rig.fallbacks.count(), fallbacks);
        QCOMPARE(rig.started.count(), started);
        QCOMPARE(rig.ended.count(), ended);
        // After a fallback the page has no address any more; without one it keeps it.
        QCOMPARE(rig.page.pageUrl().isEmpty(), fallbacks > 0);
    }

    // Only a list of exactly one string counts as a report. The closing "ready" shows the page was
    // still listening, so the zero before it comes from the shapes.
    void callsOfAnotherShapeAreIgnored()
    {
        PageRig rig;
        rig.page.receive({});
        rig.page.receive({QStringLiteral("ready"), QStringLiteral("ready")});
        rig.page.receive({42});
        rig.page.receive({QVariant()});
        QCOMPARE(rig.started.count(), 0);
        rig.page.receive({QStringLiteral("ready")});
        QCOMPARE(rig.started.count(), 1);
    }

    // The fallback comes from the refused id alone; letting the whole watchdog time pass must not
    // add a second.
    void badIdFallsBackWithoutAPage()
    {
        PageRig rig(QStringLiteral("nope"));
        QVERIFY(rig.page.pageUrl().isEmpty());
        QTRY_COMPARE(rig.fallbacks.count(), 1);
        rig.clock->advance(LoopbackTrailerPage::kWatchdog);
        QCOMPARE(rig.fallbacks.count(), 1);
    }

    void loadFailuresAndNavigations()
    {
        PageRig rig;
        // Copied now because pageUrl() turns empty after the fallback, and the second failure
        // below needs the old address.
        const QUrl page = rig.page.pageUrl();
        QVERIFY(rig.page.allowsNavigation(page, true));
        QVERIFY(rig.page.allowsNavigation(QUrl(QStringLiteral("about:blank")), true));
        // With the flag true, another site's address is refused; with it false, as in the next
        // check, such an address passes.
        QVERIFY(!rig.page.allowsNavigation(QUrl(QStringLiteral("https://site.test/watch?v=x")), true));
        QVERIFY(rig.page.allowsNavigation(QUrl(QStringLiteral("https://site.test/embed/x")), false));
        // A refused navigation's failed load is not the page's.
        rig.page.pageLoadFailed(QUrl(QStringLiteral("https://site.test/watch?v=x")), -3);
        // Gives the event loop a turn, so that a fallback waiting there would show before the
        // count is compared with zero.
        QTest::qWait(0);
        QCOMPARE(rig.fallbacks.count(), 0);
        rig.page.pageLoadFailed(page, -105);
        QTRY_COMPARE(rig.fallbacks.count(), 1);
        // Once fallen back, a repeated failure and a late "ended" must both be ignored, leaving
        // one fallback and no end.
        rig.page.pageLoadFailed(page, -105);
        rig.page.receive({QStringLiteral("ended")});
        QTest::qWait(0);
        QCOMPARE(rig.fallbacks.count(), 1);
        QCOMPARE(rig.ended.count(), 0);
    }
};

TARVO_TEST_MAIN(TestLoopbackTrailerPage)
#include "test_loopback_trailer_page.moc"
