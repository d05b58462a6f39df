// The loopback trailer page in the browser engine, with a fake video site on
// loopback whose "/iframe_api" plays by the id: the page's reports reach the
// host through the bridged channel, a player error falls back once and
// takes the web view away, the end is reported, and a main-frame navigation
// away from the page is cancelled.
#include "webview/web_view_loading.h"

#include "fakes/fake_http_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The site's player: a coloured stage naming the id, ready at once, then
// playing, an error 150 for "fail0000150", or the end for "short000000".
const QByteArray kFakeIframeApi = R"JS(
window.YT = { Player: function (element, options) {
  var node = document.getElementById(element);
  node.style.background = 'linear-gradient(135deg, #1d3557, #e63946)';
  var label = document.createElement('div');
  label.style.cssText = 'color:white;font:bold 64px sans-serif;position:absolute;left:48px;bottom:48px';
  label.textContent = 'Fake trailer ' + options.videoId;
  node.appendChild(label);
  var id = options.videoId;
  setTimeout(function () { options.events.onReady({}); }, 50);
  setTimeout(function () {
    if (id === 'fail0000150') options.events.onError({ data: 150 });
    else options.events.onStateChange({ data: 1 });
  }, 150);
  if (id === 'short000000') setTimeout(function () { options.events.onStateChange({ data: 0 }); }, 400);
} };
onYouTubeIframeAPIReady();
)JS";

} // namespace

class TestLoopbackTrailerView : public QObject {
    Q_OBJECT

    FakeHttpServer m_site;
    QQmlEngine *m_engine = nullptr;

    struct Shown {
        std::unique_ptr<QQuickWindow> window;
        QQuickItem *view = nullptr;
        std::unique_ptr<QSignalSpy> started, ended, fallbacks;
    };

    // The view in a window of the layout's size, in a centred 16:9 box on
    // black as the trailer page shows it.
    Shown show(const QString &id, QSize size = {1280, 800})
    {
        Shown s;
        s.window = std::make_unique<QQuickWindow>();
        s.window->setColor(Qt::black);
        s.window->resize(size);
        QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/TarvoTV/WebView/webview/LoopbackTrailerView.qml")));
        s.view = qobject_cast<QQuickItem *>(component.create());
        if (!s.view) {
            qWarning() << component.errors();
            return s;
        }
        s.view->setParentItem(s.window->contentItem());
        const qreal width = std::min<qreal>(size.width(), size.height() * 16.0 / 9.0);
        s.view->setSize(QSizeF(width, width * 9 / 16));
        s.view->setPosition(QPointF((size.width() - width) / 2, (size.height() - width * 9 / 16) / 2));
        s.view->setProperty("videoId", id);
        s.view->setProperty("siteOrigin", m_site.origin());
        s.started = std::make_unique<QSignalSpy>(s.view, SIGNAL(playbackStarted()));
        s.ended = std::make_unique<QSignalSpy>(s.view, SIGNAL(ended()));
        s.fallbacks = std::make_unique<QSignalSpy>(s.view, SIGNAL(fallback()));
        s.window->show();
        QMetaObject::invokeMethod(s.view, "start");
        return s;
    }
    QQuickItem *webView(const Shown &s) { return findNamedItem(s.view, QStringLiteral("loopbackTrailerWebView")); }

public:
    // What the browser engine needs before the application object exists.
    static void initMain() { prepareWebView(); }

private slots:
    void initTestCase()
    {
        m_site.route("GET", QStringLiteral("/iframe_api"), [](const FakeRequest &) {
            return FakeResponse::text(kFakeIframeApi, 200, "text/javascript");
        });
        QVERIFY(m_site.listen());
        startWebViewSharedContext();
        finishWebViewSharedContext();
        m_engine = new QQmlEngine(this);
        for (const QString &folder : webViewModuleFolders())
            m_engine->addImportPath(folder);
    }

    void playsAndReportsThroughTheChannel_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("form");
        QTest::newRow("desktop") << QSize(1280, 800) << "desktop";
        QTest::newRow("tv") << QSize(1920, 1080) << "tv";
        QTest::newRow("phone") << QSize(400, 860) << "phone";
    }

    void playsAndReportsThroughTheChannel()
    {
        QFETCH(QSize, size);
        QFETCH(QString, form);
        Shown s = show(QStringLiteral("abcDEF12345"), size);
        QVERIFY(s.view);
        // "ready", then "playing".
        QTRY_VERIFY_WITH_TIMEOUT(s.started->count() >= 2, 60000);
        QCOMPARE(s.fallbacks->count(), 0);
        QVERIFY(webView(s));
        // The site was asked for its player script by the page.
        QVERIFY(!m_site.requestsTo(QStringLiteral("/iframe_api")).isEmpty());
        if (const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS"); !folder.isEmpty()) {
            QTest::qWait(300); // the stage's first paint after "playing"
            s.window->grabWindow().save(folder + QStringLiteral("/webview-%1-trailer.png").arg(form));
        }
    }

    void playerErrorFallsBackOnce()
    {
        Shown s = show(QStringLiteral("fail0000150"));
        QVERIFY(s.view);
        QTRY_COMPARE_WITH_TIMEOUT(s.fallbacks->count(), 1, 60000);
        QTRY_VERIFY(!webView(s));
        QCOMPARE(s.ended->count(), 0);
    }

    void endIsReported()
    {
        Shown s = show(QStringLiteral("short000000"));
        QVERIFY(s.view);
        QTRY_COMPARE_WITH_TIMEOUT(s.ended->count(), 1, 60000);
        QCOMPARE(s.fallbacks->count(), 0);
    }

    void navigationAwayIsCancelled()
    {
        Shown s = show(QStringLiteral("abcDEF12345"));
        QVERIFY(s.view);
        QTRY_VERIFY_WITH_TIMEOUT(s.started->count() >= 1, 60000);
        QQuickItem *view = webView(s);
        const QUrl page = view->property("url").toUrl();
        QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, QStringLiteral("location.href = '%1/elsewhere'")
                                                                              .arg(m_site.origin())));
        // The site never sees the navigation, and the page stays.
        QTest::qWait(1000);
        const QList<FakeRequest> &asked = m_site.requests();
        QVERIFY(std::none_of(asked.cbegin(), asked.cend(), [](const FakeRequest &r) { return r.path == u"/elsewhere"; }));
        QCOMPARE(view->property("url").toUrl(), page);
        QCOMPARE(s.fallbacks->count(), 0);
    }
};

TARVO_TEST_MAIN(TestLoopbackTrailerView)
#include "test_loopback_trailer_view.moc"
