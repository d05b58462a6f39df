// The photo viewer and the trailer player as main composes them, against the
// loopback fake server, reached by keys: a photo's detail page opens the
// viewer with "View", which steps through the folder (a photo whose image
// fails shows its placeholder and the next one still comes) and runs a
// slideshow; a film's Trailer button opens the trailer player; Back returns
// to the page each time. TARVO_E2E_LANGUAGE names a language to run in
// (right to left for "ar": the arrows go where the mirrored buttons stand).

#include "app/tarvo_application.h"
#include "application_start.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/playback/photo_viewer_state.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

const QString kFolder = QStringLiteral("a1b0a1b0a1b0a1b0a1b0a1b0a1b0a1b0");

QString viewerPhotoId(int n) { return QStringLiteral("b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

class ViewerEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout = QStringLiteral("tv");

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    QQuickItem *page(const char *name)
    {
        RoutePage *route = router().currentPage();
        QQuickItem *item = route ? route->item() : nullptr;
        return item ? findNamedItem(item, QString::fromLatin1(name)) : nullptr;
    }
    PhotoViewerState *viewer()
    {
        QQuickItem *screen = page("photoPlayerScreen");
        return screen ? qobject_cast<PhotoViewerState *>(screen->property("st").value<QObject *>()) : nullptr;
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(450); // the cross-fade's end: what the viewer rests on
        m_window->grabWindow().save(folder + QStringLiteral("/viewer-%1-%2.png").arg(m_layout, name));
    }
    // The overlay's buttons take keys only while it shows: a key shows it first.
    void overlayKey(int k)
    {
        if (!viewer()->controlsVisible()) {
            key(Qt::Key_Down);
            QTRY_VERIFY_WITH_TIMEOUT(viewer()->controlsVisible(), 5000);
        }
        key(k);
    }
    void openDetail(const QString &id)
    {
        router().push(QStringLiteral("/item/") + id);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + id, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        json items = json::array();
        items.push_back({{"Id", kFolder.toStdString()}, {"Name", "Harbour"}, {"Type", "PhotoAlbum"}, {"IsFolder", true}});
        const char *names[] = {"Dawn <b>1</b>", "Gone missing", "Dusk"};
        for (int i = 0; i < 3; ++i)
            items.push_back({{"Id", viewerPhotoId(i).toStdString()}, {"Name", names[i]},
                             {"SortName", "photo " + std::to_string(i)}, {"Type", "Photo"}, {"MediaType", "Photo"},
                             {"ParentId", kFolder.toStdString()}, {"Width", 4000}, {"Height", 3000},
                             {"ImageTags", {{"Primary", "t" + std::to_string(i)}}}});
        m_server->putItems(items);
        // The second photo's image is gone from the server.
        m_server->http().addFault("GET", QStringLiteral("/Items/%1/Images/.*").arg(viewerPhotoId(1)),
                                  FakeResponse::text("Image not found", 404));
        ApplicationOptions options;
        options.dependencies.preferenceFile = m_dir.filePath(QStringLiteral("preferences.json"));
        if (const QString layout = qEnvironmentVariable("TARVO_E2E_LAYOUT"); !layout.isEmpty())
            m_layout = layout;
        QFile file(options.dependencies.preferenceFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"pref_interface_layout": "%1"})").arg(m_layout).toUtf8());
        file.close();
        presetLanguage(options.dependencies.preferenceFile, qEnvironmentVariable("TARVO_E2E_LANGUAGE"));
        options.serverAddress = m_server->origin();
        options.imageCacheRoot = m_dir.filePath(QStringLiteral("cache"));
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        if (m_layout == u"tv")
            m_window->resize(1920, 1080);
        else if (m_layout == u"phone")
            m_window->resize(400, 860);
        else
            m_window->resize(1280, 800);
        QVERIFY(signInGuestByKeys(m_window));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void viewOpensThePhotoAndStepsThroughItsFolder()
    {
        const QString before = QStringLiteral("/item/") + viewerPhotoId(0);
        openDetail(viewerPhotoId(0));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/photo/") + viewerPhotoId(0), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(viewer() && viewer()->count() == 3, 20000);
        QCOMPARE(viewer()->currentIndex(), 0);
        // The item's own server: the route names it.
        QVERIFY(!router().currentPage()->args().value(QStringLiteral("serverId")).toString().isEmpty());
        QQuickItem *name = page("photoName");
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), QStringLiteral("Dawn <b>1</b>"));
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(page("photoCount")->property("text").toString(), QStringLiteral("1 / 3"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("photoSlideshowButton"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(page("photoImage")->property("status").toInt(), int(1 /* Image.Ready */), 20000);
        shot(QStringLiteral("photo"));

        // The arrow that points at "next" steps to the next photo at once,
        // overlay shown or hidden, and leaves the focus where it was: the
        // second photo fails and shows its placeholder. Right to left the
        // buttons are mirrored ("next" at the left) and so are the arrows.
        const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        const qreal nextX = page("photoNextButton")->mapToScene(QPointF()).x();
        const qreal previousX = page("photoPreviousButton")->mapToScene(QPointF()).x();
        QVERIFY2(rightToLeft ? nextX < previousX : nextX > previousX,
                 qPrintable(QStringLiteral("next at %1, previous at %2").arg(nextX).arg(previousX)));
        // Each end's icon points outward, towards its own edge.
        QCOMPARE(page("photoNextButton")->property("icon").toString(),
                 rightToLeft ? QStringLiteral("skip_previous") : QStringLiteral("skip_next"));
        QCOMPARE(page("photoPreviousButton")->property("icon").toString(),
                 rightToLeft ? QStringLiteral("skip_next") : QStringLiteral("skip_previous"));
        const int onward = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const int backward = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
        key(onward);
        QTRY_COMPARE_WITH_TIMEOUT(viewer()->currentIndex(), 1, 5000);
        QCOMPARE(focusedName(), QStringLiteral("photoSlideshowButton"));
        QTRY_VERIFY_WITH_TIMEOUT(page("photoBroken") && page("photoBroken")->isVisible(), 20000);
        shot(QStringLiteral("failed"));
        QTRY_VERIFY_WITH_TIMEOUT(!viewer()->controlsVisible(), 10000);
        key(onward);
        QTRY_COMPARE_WITH_TIMEOUT(viewer()->currentIndex(), 2, 5000);
        QVERIFY(!viewer()->controlsVisible());
        QTRY_COMPARE_WITH_TIMEOUT(page("photoImage")->property("status").toInt(), 1, 20000);
        key(onward); // wraps to the first
        QTRY_COMPARE_WITH_TIMEOUT(viewer()->currentIndex(), 0, 5000);
        key(backward); // and back to the last
        QTRY_COMPARE_WITH_TIMEOUT(viewer()->currentIndex(), 2, 5000);
        key(onward);
        QTRY_COMPARE_WITH_TIMEOUT(viewer()->currentIndex(), 0, 5000);

        // The overlay shown again by a key gives the focus back to the button
        // that had it: Up to Back, hidden, shown, and Back still has it.
        overlayKey(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("photoBackButton"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!viewer()->controlsVisible(), 10000);
        key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(viewer()->controlsVisible(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("photoBackButton"), 5000);

        // The slideshow from its button.
        overlayKey(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("photoSlideshowButton"), 5000);
        overlayKey(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(viewer()->slideshowActive(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(viewer()->currentIndex(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(viewer()->currentIndex(), 2, 15000);
        overlayKey(Qt::Key_Down); // shows the overlay mid-slideshow
        QTRY_COMPARE_WITH_TIMEOUT(page("photoImage")->property("status").toInt(), 1, 20000);
        shot(QStringLiteral("slideshow"));

        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), before, 20000);
    }
};

TARVO_TEST_MAIN(ViewerEndToEndTest)
#include "test_viewer_e2e.moc"
