// The embedded video-site view in the browser engine, against a fake video
// site on loopback whose "/iframe_api" plays by the id and notes each call
// the page makes on its player ("/log?call=…&id=…"): the page's reports
// reach the view over the channel, the picture covers views of any shape,
// a swap of id goes through the bridge and keeps the page, looping restarts
// the video in the page, and a video that cannot be embedded is told.
#include "webview/web_view_loading.h"

#include "fakes/fake_http_server.h"
#include "test_registry.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The site's player: a red stage naming the id; ready at once, then playing
// (an error 150 for "fail0000150"); "short000000" ends after 300 ms.
const QByteArray kFakePlayerApi = R"JS(
window.YT = { Player: function (element, options) {
  var self = this, id = options.videoId, host = options.host;
  var node = document.getElementById(element);
  node.style.background = '#e63946';
  var label = document.createElement('div');
  label.style.cssText = 'color:white;font:bold 96px sans-serif;position:absolute;left:96px;bottom:96px';
  node.appendChild(label);
  function log(call) { new Image().src = host + '/log?call=' + call + '&id=' + id; }
  function play() {
    label.textContent = 'Fake trailer ' + id;
    if (id === 'fail0000150') { options.events.onError({ data: 150 }); return; }
    options.events.onStateChange({ data: 1 });
    if (id === 'short000000') setTimeout(function () { options.events.onStateChange({ data: 0 }); }, 300);
  }
  this.loadVideoById = function (next) { id = next; log('load'); setTimeout(play, 100); };
  this.mute = function () { log('mute'); };
  this.unMute = function () { log('unmute'); };
  this.stopVideo = function () { log('stop'); };
  this.loadModule = function () {};
  this.unloadModule = function () {};
  setTimeout(function () { options.events.onReady({}); }, 50);
  setTimeout(play, 150);
} };
onYouTubeIframeAPIReady();
)JS";

} // namespace

class TestEmbeddedTrailerView : public QObject {
    Q_OBJECT

    FakeHttpServer m_site;
    QQmlEngine *m_engine = nullptr;

    struct Shown {
        std::unique_ptr<QQuickWindow> window;
        QQuickItem *view = nullptr;
        std::unique_ptr<QSignalSpy> started, ended, failed, unavailable;
    };

    Shown show(const QString &id, QSize size, bool loop = false)
    {
        Shown s;
        s.window = std::make_unique<QQuickWindow>();
        s.window->setColor(Qt::black);
        s.window->resize(size);
        QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/TarvoTV/ui/components/playback/EmbeddedTrailerView.qml")));
        QObject *made = component.beginCreate(m_engine->rootContext());
        s.view = qobject_cast<QQuickItem *>(made);
        if (!s.view) {
            qWarning() << component.errors();
            return s;
        }
        s.view->setProperty("videoId", id);
        s.view->setProperty("loop", loop);
        s.view->setProperty("autoplayTimeout", 0);
        s.view->setProperty("siteOrigin", m_site.origin());
        s.started = std::make_unique<QSignalSpy>(s.view, SIGNAL(playbackStarted()));
        s.ended = std::make_unique<QSignalSpy>(s.view, SIGNAL(ended()));
        s.failed = std::make_unique<QSignalSpy>(s.view, SIGNAL(autoplayFailed()));
        s.unavailable = std::make_unique<QSignalSpy>(s.view, SIGNAL(embeddedUnavailable()));
        s.view->setParentItem(s.window->contentItem());
        s.view->setSize(size);
        component.completeCreate();
        s.window->show();
        return s;
    }

    int calls(const QString &call, const QString &id) const
    {
        const QList<FakeRequest> asked = m_site.requestsTo(QStringLiteral("/log"));
        return int(std::count_if(asked.cbegin(), asked.cend(), [&](const FakeRequest &r) {
            return r.queryValue(QStringLiteral("call")) == call && r.queryValue(QStringLiteral("id")) == id;
        }));
    }
    // Every corner of the window shows the site's red stage, none the black behind it.
    static bool cornersShowThePicture(QQuickWindow &window)
    {
        const QImage shot = window.grabWindow();
        const QList<QPoint> corners{QPoint(2, 2), QPoint(shot.width() - 3, 2), QPoint(2, shot.height() - 3),
                                    QPoint(shot.width() - 3, shot.height() - 3)};
        return std::all_of(corners.cbegin(), corners.cend(), [&](QPoint p) {
            const QRgb pixel = shot.pixel(p);
            return qRed(pixel) > 150 && qGreen(pixel) < 100;
        });
    }
    int pageBuilds() const { return int(m_site.requestsTo(QStringLiteral("/iframe_api")).size()); }

public:
    static void initMain() { prepareWebView(); }

private slots:
    void initTestCase()
    {
        m_site.route("GET", QStringLiteral("/iframe_api"), [](const FakeRequest &) {
            return FakeResponse::text(kFakePlayerApi, 200, "text/javascript");
        });
        m_site.route("GET", QStringLiteral("/log"), [](const FakeRequest &) { return FakeResponse::text("", 204); });
        QVERIFY(m_site.listen());
        startWebViewSharedContext();
        finishWebViewSharedContext();
        m_engine = new QQmlEngine(this);
        for (const QString &folder : webViewModuleFolders())
            m_engine->addImportPath(folder);
    }

    void init() { m_site.clearRequests(); }

    void playsCoveringTheView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("form");
        QTest::newRow("desktop bar") << QSize(1280, 500) << "desktop";
        QTest::newRow("tv") << QSize(1920, 1080) << "tv";
        QTest::newRow("phone, portrait") << QSize(400, 860) << "phone";
    }

    void playsCoveringTheView()
    {
        QFETCH(QSize, size);
        QFETCH(QString, form);
        Shown s = show(QStringLiteral("abcDEF12345"), size);
        QVERIFY(s.view);
        QTRY_COMPARE_WITH_TIMEOUT(s.started->count(), 1, 60000);
        QCOMPARE(s.failed->count() + s.unavailable->count(), 0);
        // Muted by default: the page muted the player when it was ready.
        QTRY_VERIFY(calls(QStringLiteral("mute"), QStringLiteral("abcDEF12345")) >= 1);
        // The stage covers the whole view once the start-up mask has gone:
        // every corner shows the site's picture, none the black behind it.
        QTRY_VERIFY_WITH_TIMEOUT(cornersShowThePicture(*s.window), 10000);
        if (const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS"); !folder.isEmpty()) {
            QTRY_VERIFY(!s.view->property("state").value<QObject *>()->property("maskVisible").toBool());
            QTest::qWait(300); // the mask's fade
            s.window->grabWindow().save(folder + QStringLiteral("/embedded-trailer-%1.png").arg(form));
        }
    }

    void swapKeepsThePageAndLoopingRebuildsIt()
    {
        Shown s = show(QStringLiteral("abcDEF12345"), {1280, 720});
        QVERIFY(s.view);
        QTRY_COMPARE_WITH_TIMEOUT(s.started->count(), 1, 60000);
        QCOMPARE(pageBuilds(), 1);

        s.view->setProperty("videoId", QStringLiteral("nextVideo01"));
        QTRY_COMPARE_WITH_TIMEOUT(s.started->count(), 2, 20000);
        QCOMPARE(calls(QStringLiteral("load"), QStringLiteral("nextVideo01")), 1);
        s.view->setProperty("muted", false);
        QTRY_COMPARE(calls(QStringLiteral("unmute"), QStringLiteral("nextVideo01")), 1);
        QCOMPARE(pageBuilds(), 1);

        s.view->setProperty("loop", true);
        QTRY_COMPARE_WITH_TIMEOUT(s.started->count(), 3, 20000);
        QCOMPARE(pageBuilds(), 2);
        QCOMPARE(s.failed->count() + s.unavailable->count(), 0);
    }

    void endIsToldOnlyWithoutLooping_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::newRow("once") << false;
        QTest::newRow("looping") << true;
    }

    void endIsToldOnlyWithoutLooping()
    {
        QFETCH(bool, loop);
        Shown s = show(QStringLiteral("short000000"), {1280, 720}, loop);
        QVERIFY(s.view);
        if (loop) {
            // The page restarts the video at its end, twice over.
            QTRY_VERIFY_WITH_TIMEOUT(calls(QStringLiteral("load"), QStringLiteral("short000000")) >= 2, 60000);
            QCOMPARE(s.ended->count(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(s.ended->count(), 1, 60000);
            QTest::qWait(800); // time for a restart, were there one
            QCOMPARE(calls(QStringLiteral("load"), QStringLiteral("short000000")), 0);
        }
        QCOMPARE(s.started->count(), 1);
    }

    void videoThatCannotBeEmbeddedIsTold()
    {
        Shown s = show(QStringLiteral("fail0000150"), {1280, 720});
        QVERIFY(s.view);
        QTRY_COMPARE_WITH_TIMEOUT(s.unavailable->count(), 1, 60000);
        QCOMPARE(s.failed->count(), 0);
        QCOMPARE(s.started->count(), 0);
    }
};

TARVO_TEST_MAIN(TestEmbeddedTrailerView)
#include "test_embedded_trailer_view.moc"
