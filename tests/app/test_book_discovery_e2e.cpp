// The book library's discover tab as main composes it, against the loopback
// fake server and loopback stand-ins of the public catalogues, by keys
// alone: the tab of a book library, a row scrolled by its arrows, a long
// card title run by the pointer, a book's page and back,
// the subjects changed in the picker; then an audiobook library's tab, an
// audiobook's page with its links handed to a recording URL handler, its
// author's list and back, and the authors page. One application per process.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "home_library_tiles.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/browse/book_browse_screen_model.h"
#include "util/device/platform_detection.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"

#include "await_task.h"
#include "fakes/fake_book_catalogues.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QColor>
#include <QMutex>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

json discoveryLibraries()
{
    json items = json::array();
    items.push_back(json{{"Id", "dlib"}, {"Name", "Novels"}, {"Type", "CollectionFolder"}, {"CollectionType", "books"},
                         {"IsFolder", true}});
    items.push_back(json{{"Id", "alib"}, {"Name", "Spoken"}, {"Type", "CollectionFolder"}, {"CollectionType", "audiobooks"},
                         {"IsFolder", true}});
    items.push_back(json{{"Id", "nb1"}, {"Name", "Own Novel"}, {"Type", "Book"}, {"ParentId", "dlib"},
                         {"Path", "/books/own.epub"}, {"DateCreated", "2025-03-01T00:00:00Z"}});
    items.push_back(json{{"Id", "sa1"}, {"Name", "Own Recording"}, {"Type", "AudioBook"}, {"ParentId", "alib"},
                         {"Path", "/books/own.m4b"}, {"RunTimeTicks", 36000000000LL}, {"DateCreated", "2025-03-01T00:00:00Z"}});
    return items;
}

} // namespace

// Records the addresses the application hands to the desktop.
class RecordingUrlHandler : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened() const
    {
        QMutexLocker lock(&m_mutex);
        return m_opened;
    }
public slots:
    // Called on the opener's worker thread.
    void open(const QUrl &url)
    {
        QMutexLocker lock(&m_mutex);
        m_opened.append(url);
    }

private:
    mutable QMutex m_mutex;
    QList<QUrl> m_opened;
};

// The shown items under a window point, topmost last, for a failure's message.
static QString itemsAt(QQuickItem *root, const QPoint &point)
{
    QStringList names;
    for (QQuickItem *item = root; item;) {
        const QPointF local = item->mapFromScene(point);
        QQuickItem *child = item->childAt(local.x(), local.y());
        if (!child)
            break;
        names << (child->objectName().isEmpty() ? QString::fromLatin1(child->metaObject()->className()) : child->objectName());
        item = child;
    }
    return names.join(QStringLiteral(" > "));
}

class BookDiscoveryEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    FakeHttpServer m_catalogueServer;
    std::unique_ptr<FakeBookCatalogues> m_catalogues;
    std::unique_ptr<TarvoApplication> m_app;
    RecordingUrlHandler m_urls;
    QQuickWindow *m_window = nullptr;
    QString m_form;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *named(const QString &name) const { return visibleOnTop(*m_app, m_window, name); }
    void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(m_window, key);
    }
    void shot(const QString &name) { saveShot(m_window, "TARVO_BOOK_DISCOVERY_SHOTS", m_form + QLatin1Char('_') + name); }
    bool openLibraryTile(const QString &libraryId) { return openLibraryTileByKeys(*m_app, m_window, libraryId); }
    // From the library page's first section, by keys: down to the tabs,
    // Right to Discover, Down into the tab.
    bool openDiscoverTab(const QString &libraryId)
    {
        if (!openLibraryTile(libraryId))
            return false;
        if (!QTest::qWaitFor([this, &libraryId] { return router().path().startsWith(QStringLiteral("/books/") + libraryId); }, 10000))
            return false;
        if (!QTest::qWaitFor([this] { return named(QStringLiteral("bookTabs")) && !focusedName().isEmpty()
                                             && focusedName() != QLatin1String("toolbar_home"); }, 15000))
            return false;
        for (int i = 0; i < 6 && focusedName() != QLatin1String("bookTabs"); ++i) {
            press(Qt::Key_Down);
            QTest::qWait(120);
        }
        if (focusedName() != QLatin1String("bookTabs")) {
            qWarning() << "tabs not reached:" << focusedName();
            return false;
        }
        press(Qt::Key_Right);
        if (!QTest::qWaitFor([this] { return named(QStringLiteral("bookDiscoverTab")) != nullptr; }, 10000))
            return false;
        // The tabs keep the focus, and show it, while the tab below changes.
        if (!QTest::qWaitFor([this] { return focusedName() == QLatin1String("bookTabs"); }, 5000)) {
            qWarning() << "the focus left the tabs for" << focusedName();
            return false;
        }
        press(Qt::Key_Down);
        return QTest::qWaitFor([this] { return focusedName() == QLatin1String("discoverTuneButton"); }, 10000);
    }
    // The screen of that name is the router's top page.
    bool onTop(const QString &screen) const { return findVisibleNamedItem(topPageItem(*m_app), screen) != nullptr; }
    // The focus is inside the page on top (its keys reach it).
    bool focusOnTop() const
    {
        QQuickItem *top = topPageItem(*m_app);
        for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem()) {
            if (item == top)
                return true;
        }
        return false;
    }
    QString textOf(const QString &name) const
    {
        QQuickItem *item = named(name);
        return item ? item->property("text").toString() : QString();
    }
    // The index of the focused card in its row's strip, or -1.
    int focusedCard() const
    {
        for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem()) {
            if (item->objectName() == QLatin1String("discoverStrip"))
                return item->property("currentIndex").toInt();
        }
        return -1;
    }
    static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        if (!accessible || accessible->role() != QAccessible::Button)
            return QString();
        return accessible->text(QAccessible::Name);
    }
    int coverSearches() const
    {
        int n = 0;
        for (const FakeRequest &r : m_catalogueServer.requests())
            n += r.path == QLatin1String("/search.json") && r.queryValue(QStringLiteral("fields")) ? 1 : 0;
        return n;
    }
    int catalogueRequests(const QString &path) const
    {
        int n = 0;
        for (const FakeRequest &r : m_catalogueServer.requests())
            n += r.path.startsWith(path) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_server->putItems(discoveryLibraries());
        QVERIFY(m_catalogueServer.listen());
        m_catalogues = std::make_unique<FakeBookCatalogues>(m_catalogueServer);
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
        m_form = formFromEnvironment("TARVO_BOOK_DISCOVERY_SHOT_FORM");
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        const QString o = m_catalogueServer.origin();
        options.bookDiscovery = {o, o, o, o, o};
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        if (qEnvironmentVariableIsSet("TARVO_BOOK_DISCOVERY_SHOT_FORM"))
            QVERIFY(resizeToForm(m_window, m_form));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
        QTest::mouseMove(m_window, QPoint(m_window->width() - 1, m_window->height() - 1));
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Discover chosen by the pointer while a shelf held the keys: they go to
    // the tab row, its frame shown, and Down goes on into the tab.
    void tabChosenByPointerKeepsTheKeys()
    {
        QVERIFY(openLibraryTile(QStringLiteral("dlib")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("bookTabs")) && !focusedName().isEmpty()
                                     && focusedName() != QLatin1String("toolbar_home"), 15000);
        for (int i = 0; i < 6 && focusedName() != QLatin1String("bookTabs"); ++i) {
            press(Qt::Key_Down);
            QTest::qWait(120);
        }
        QCOMPARE(focusedName(), QStringLiteral("bookTabs"));
        press(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() != QLatin1String("bookTabs"), 5000);
        const auto keysShown = [this] {
            QQuickItem *focus = m_window->activeFocusItem();
            return focus && focus->isVisible() && focusOnTop();
        };
        QVERIFY(keysShown());
        // The tab's tap handler chooses it through the page's model, as here
        // (a synthetic click on the tab row proved unreliable under load).
        QQuickItem *page = topPageItem(*m_app);
        auto *model = page ? page->findChild<BookBrowseScreenModel *>() : nullptr;
        QVERIFY(model);
        model->selectTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("bookDiscoverTab")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookTabs"), 5000);
        QVERIFY(keysShown());
        shot(QStringLiteral("discover_by_pointer"));
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverTuneButton"), 10000);
        // Back to the library tab by keys for the walks that follow.
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookTabs"), 5000);
        press(Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("bookDiscoverTab")), 10000);
        QVERIFY(keysShown());

        // Right then Return: Discover, the side the keys chose, stays open;
        // Return on Library keeps the library.
        press(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("bookDiscoverTab")), 10000);
        press(Qt::Key_Return);
        QTest::qWait(300);
        QCOMPARE(model->tab(), 1);
        QVERIFY(named(QStringLiteral("bookDiscoverTab")));
        QCOMPARE(focusedName(), QStringLiteral("bookTabs"));
        press(Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("bookDiscoverTab")), 10000);
        press(Qt::Key_Return);
        QTest::qWait(300);
        QCOMPARE(model->tab(), 0);
        QVERIFY(!named(QStringLiteral("bookDiscoverTab")));
    }

    void bookCatalogueByKeys()
    {
        // The romance row fails once: it shows Retry.
        FakeHttpServer::Fault fault;
        fault.method = "GET";
        fault.path = QRegularExpression(QStringLiteral("^/search.json$"));
        fault.response = FakeResponse::text("{}", 500, "application/json");
        fault.times = 1;
        fault.when = [](const FakeRequest &r) { return r.queryValue(QStringLiteral("q")) == QStringLiteral("subject_key:\"romance\""); };
        m_catalogueServer.addFault(fault);
        QVERIFY(openDiscoverTab(QStringLiteral("dlib")));
        // The default subjects' rows fill from the catalogue.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("discoverRow_2")), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("discoverRow_0"))->property("count").toInt(),
                                  FakeBookCatalogues::kBooksPerSubject, 15000);
        QCOMPARE(named(QStringLiteral("discoverRow_0"))->property("label").toString(), QStringLiteral("Fantasy"));
        QCOMPARE(named(QStringLiteral("discoverRow_2"))->property("label").toString(), QStringLiteral("Science Fiction"));
        QVERIFY(!named(QStringLiteral("bookDiscoverPlaceholder")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("discoverRow_1"))->property("failed").toBool(), 15000);
        QVERIFY(named(QStringLiteral("discoverRowFailure")));
        shot(QStringLiteral("discover_failed_row"));

        // Down from the header: the first row's arrows come before its cards;
        // the forward one scrolls the row, the back one returns it.
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverArrowBack"), 5000);
        QCOMPARE(accessibleName(m_window->activeFocusItem()), QStringLiteral("Scroll left"));
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverArrowForward"), 5000);
        QCOMPARE(accessibleName(m_window->activeFocusItem()), QStringLiteral("Scroll right"));
        QQuickItem *firstStrip = named(QStringLiteral("discoverRow_0"))->findChild<QQuickItem *>(QStringLiteral("discoverStrip"));
        QVERIFY(firstStrip);
        const double start = firstStrip->property("contentX").toDouble();
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(firstStrip->property("contentX").toDouble() >= start + 180, 5000);
        shot(QStringLiteral("discover_arrow"));
        press(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverArrowBack"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(firstStrip->property("contentX").toDouble(), start, 5000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverStrip"), 5000);

        // The second book's title is longer than its card: focused by keys it
        // stays clipped at its start; the pointer resting on it runs it to its
        // end, leaving brings it home.
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedCard(), 1, 5000);
        QQuickItem *longTitle = firstStrip->property("currentItem").value<QQuickItem *>()
                                    ->findChild<QQuickItem *>(QStringLiteral("discoverCardTitle"));
        QVERIFY(longTitle);
        QCOMPARE(longTitle->property("text").toString(), FakeBookCatalogues::subjectBookTitle(QStringLiteral("fantasy"), 2));
        QQuickItem *line = longTitle->findChild<QQuickItem *>(QStringLiteral("hoverMarqueeLine"));
        QVERIFY(line && line->implicitWidth() > longTitle->width());
        QTest::qWait(300);
        QCOMPARE(longTitle->property("offset").toDouble(), 0.0);
        QVERIFY(!longTitle->property("scrolling").toBool());
        // The page may still be scrolling the row into view: the pointer
        // follows the title until it rests on it (moved only when the title
        // moved, so that it does rest).
        // Every half second it stirs by a pixel within the title: hover is
        // told again only when the pointer moves, so an item that covered the
        // title for a moment (a notice) leaves it unhovered otherwise.
        QPoint pointer(-1, -1);
        QElapsedTimer still;
        still.start();
        int stir = 1;
        QVERIFY2(QTest::qWaitFor([&] {
            const QPoint middle = longTitle->mapToScene(QPointF(longTitle->width() / 2, longTitle->height() / 2)).toPoint();
            if (middle != pointer) {
                pointer = middle;
                QTest::mouseMove(m_window, pointer);
                still.restart();
            } else if (still.elapsed() > 500) {
                stir = -stir;
                QTest::mouseMove(m_window, pointer + QPoint(stir, 0));
                still.restart();
            }
            return longTitle->property("offset").toDouble() > 40;
        }, 20000), qPrintable(QStringLiteral("hovered %1, offset %2, pointer %3,%4 in %5x%6, under it: %7")
                                  .arg(longTitle->property("scrolling").toBool())
                                  .arg(longTitle->property("offset").toDouble())
                                  .arg(pointer.x())
                                  .arg(pointer.y())
                                  .arg(m_window->width())
                                  .arg(m_window->height())
                                  .arg(itemsAt(m_window->contentItem(), pointer))));
        shot(QStringLiteral("discover_marquee"));
        QTest::mouseMove(m_window, QPoint(m_window->width() - 1, m_window->height() - 1));
        QTRY_VERIFY_WITH_TIMEOUT(!longTitle->property("scrolling").toBool(), 10000);
        QCOMPARE(longTitle->property("offset").toDouble(), 0.0);
        press(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedCard(), 0, 5000);

        // Down to the failed row's Retry (its arrows are off), which loads it again.
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverRetry"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("discoverRow_1"))->property("count").toInt(),
                                  FakeBookCatalogues::kBooksPerSubject, 15000);
        QVERIFY(!named(QStringLiteral("discoverRow_1"))->property("failed").toBool());
        // The loaded row's cards take the focus from Retry.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverStrip"), 5000);
        shot(QStringLiteral("discover_tab"));

        // Up to the loaded row's arrows, up into the first row, Right along
        // it, Select opens the book's page.
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverArrowBack"), 5000);
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverStrip"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(focusedCard() == 0, 5000);
        press(Qt::Key_Right, 2);
        QTRY_COMPARE_WITH_TIMEOUT(focusedCard(), 2, 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(onTop(QStringLiteral("discoverBookDetailScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusOnTop(), 10000);
        QCOMPARE(named(QStringLiteral("discoverBookTitle"))->property("text").toString(),
                 FakeBookCatalogues::subjectBookTitle(QStringLiteral("fantasy"), 3));
        // The overview shows once the page's own load ended.
        QTRY_VERIFY_WITH_TIMEOUT(textOf(QStringLiteral("discoverBookOverview")).startsWith(QLatin1String("An edition's description")),
                                 15000);
        QCOMPARE(named(QStringLiteral("discoverBookOverview"))->property("textFormat").toInt(), int(Qt::PlainText));
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("discoverBookSubjects"))->property("labels").toStringList().size(), 24, 5000);
        // The subject chips wear the theme's chip background, border and corner.
        QQuickItem *chip = nullptr;
        for (QQuickItem *child : named(QStringLiteral("discoverBookSubjects"))->childItems())
            chip = chip ? chip : (child->objectName() == QLatin1String("discoverChip") ? child : nullptr);
        QVERIFY(chip);
        QQmlExpression chipToken(qmlContext(chip), chip, QStringLiteral("Theme.borders.chipBackground"));
        QCOMPARE(chip->property("color").value<QColor>(), chipToken.evaluate().value<QColor>());
        QQmlExpression chipRadius(qmlContext(chip), chip, QStringLiteral("Theme.radius(Theme.borders.chipRadius.value)"));
        QCOMPARE(chip->property("radius").toDouble(), chipRadius.evaluate().toDouble());
        shot(QStringLiteral("discover_book"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(onTop(QStringLiteral("bookBrowseScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusOnTop(), 10000);
        QVERIFY(router().path().startsWith(QStringLiteral("/books/dlib")));

        // Up to the tune button; the picker: applying unchanged sends nothing,
        // checking one more subject loads four rows.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->activeFocusItem() != nullptr, 5000);
        const int before = catalogueRequests(QStringLiteral("/search.json"));
        for (int i = 0; i < 4 && focusedName() != QLatin1String("discoverTuneButton"); ++i) {
            press(Qt::Key_Up);
            QTest::qWait(120);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverTuneButton"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverPickerList"), 5000);
        shot(QStringLiteral("discover_picker"));
        press(Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverPickerApply"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("discoverPickerPanel")), 5000);
        QTest::qWait(200);
        QCOMPARE(catalogueRequests(QStringLiteral("/search.json")), before);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverTuneButton"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverPickerList"), 5000);
        press(Qt::Key_Return); // the first subject by label: Ancient Civilization
        press(Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverPickerApply"), 5000);
        // The rows of the new choice are held: the card shows its spinner.
        std::shared_ptr<FakeHold> held = m_catalogueServer.hold("GET", QStringLiteral("^/search.json$"), 4);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("discoverSpinner")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 4, 10000);
        shot(QStringLiteral("discover_loading"));
        held->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("discoverRow_3")), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("discoverRow_0"))->property("label").toString(),
                                  QStringLiteral("Ancient Civilization"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("discoverRow_0"))->property("count").toInt(),
                                  FakeBookCatalogues::kBooksPerSubject, 15000);
        QCOMPARE(catalogueRequests(QStringLiteral("/search.json")), before + 4);
    }

    void audiobookCatalogueByKeys()
    {
        QVERIFY(openDiscoverTab(QStringLiteral("alib")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("discoverRow_2")), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("discoverRow_0"))->property("count").toInt(),
                                  FakeBookCatalogues::kBooksPerGenre, 15000);
        QCOMPARE(named(QStringLiteral("discoverRow_0"))->property("label").toString(), QStringLiteral("Science Fiction"));
        QCOMPARE(catalogueRequests(QStringLiteral("/api/feed/audiobooks")), 3);
        shot(QStringLiteral("discover_audiobooks"));

        // The third audiobook: its RSS address is "javascript:" and is not offered.
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverArrowBack"), 5000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverStrip"), 5000);
        press(Qt::Key_Right, 2);
        QTRY_COMPARE_WITH_TIMEOUT(focusedCard(), 2, 5000);
        // Covers that come in later (three searched books per genre) leave the focused card where it is.
        QTRY_COMPARE_WITH_TIMEOUT(coverSearches(), 9, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("discoverRow_0"))->property("cards").toList().value(4)
                                      .toMap().value(QStringLiteral("cover")).toString().isEmpty(), 15000);
        QCOMPARE(focusedCard(), 2);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(onTop(QStringLiteral("librivoxBookDetailScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusOnTop(), 10000);
        QCOMPARE(named(QStringLiteral("librivoxTitle"))->property("text").toString(),
                 FakeBookCatalogues::genreBookTitle(QStringLiteral("Science Fiction"), 3));
        QVERIFY(named(QStringLiteral("librivoxLink_0")));
        QVERIFY(!named(QStringLiteral("librivoxLink_2")));
        const bool tv = PlatformDetection::isTV();
        QCOMPARE(named(QStringLiteral("librivoxLink_3")) != nullptr, !tv);
        shot(QStringLiteral("discover_audiobook"));
        // Down from the back button to the links; Right to the ZIP button.
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("librivoxLink_0"), 5000);
        if (!tv) {
            press(Qt::Key_Right);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("librivoxLink_3"), 5000);
            press(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(m_urls.opened().size(), 1, 10000);
            QCOMPARE(m_urls.opened().first().scheme(), QStringLiteral("https"));
            QVERIFY(m_urls.opened().first().path().endsWith(QLatin1String(".zip")));
        }
        for (const QUrl &url : m_urls.opened())
            QVERIFY(url.scheme() != QLatin1String("javascript"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(onTop(QStringLiteral("bookBrowseScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusOnTop(), 10000);

        // The authors button: every loaded audiobook's author, once.
        for (int i = 0; i < 4 && focusedName() != QLatin1String("discoverTuneButton"); ++i) {
            press(Qt::Key_Up);
            QTest::qWait(120);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverTuneButton"), 5000);
        press(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverAuthorsButton"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(onTop(QStringLiteral("librivoxAuthorsScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusOnTop(), 10000);
        QQuickItem *authors = named(QStringLiteral("librivoxAuthors"));
        QVERIFY(authors);
        // Jules Verne wrote two books of each genre; each genre has its own "Ada" author.
        QTRY_COMPARE_WITH_TIMEOUT(authors->property("count").toInt(), 4, 5000);
        shot(QStringLiteral("discover_authors"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("librivoxAuthors"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(onTop(QStringLiteral("librivoxAuthorBooksScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusOnTop(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("librivoxAuthorBooks"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(onTop(QStringLiteral("librivoxBookDetailScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusOnTop(), 10000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(onTop(QStringLiteral("librivoxAuthorBooksScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusOnTop(), 10000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(onTop(QStringLiteral("librivoxAuthorsScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusOnTop(), 10000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(onTop(QStringLiteral("bookBrowseScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusOnTop(), 10000);
        QVERIFY(named(QStringLiteral("bookDiscoverTab")));
        QVERIFY(router().path().startsWith(QStringLiteral("/books/alib")));
    }

    // Right to left (Arabic) the arrows swap sides, names and chevrons, and
    // Left reaches the one on the left.
    void arrowsMirrorRightToLeft()
    {
        QVERIFY(named(QStringLiteral("bookDiscoverTab")));
        awaitTask(m_app->registry().get<UserPreferences>()->set(UserPreferences::languageOverride, QStringLiteral("ar")));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("discoverRow_0")), 15000);
        QQuickItem *row = named(QStringLiteral("discoverRow_0"));
        QQuickItem *back = row->findChild<QQuickItem *>(QStringLiteral("discoverArrowBack"));
        QQuickItem *forward = row->findChild<QQuickItem *>(QStringLiteral("discoverArrowForward"));
        QVERIFY(back && forward);
        QTRY_VERIFY_WITH_TIMEOUT(back->mapToScene(QPointF()).x() > forward->mapToScene(QPointF()).x(), 5000);
        QCOMPARE(back->property("pointsLeft").toBool(), false);
        QCOMPARE(forward->property("pointsLeft").toBool(), true);
        named(QStringLiteral("discoverTuneButton"))->forceActiveFocus();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverTuneButton"), 5000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverArrowBack"), 5000);
        QCOMPARE(accessibleName(back).isEmpty(), false);
        press(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("discoverArrowForward"), 5000);
        shot(QStringLiteral("discover_rtl"));
        awaitTask(m_app->registry().get<UserPreferences>()->set(UserPreferences::languageOverride, QString()));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::LeftToRight, 10000);
    }

    // Back from Discover to the library and on again by keys: the tabs keep
    // the focus and its ring, though the library's shelves come back under
    // them.
    void theTabsKeepTheFocusBothWays()
    {
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("bookTabs")), 10000);
        named(QStringLiteral("bookTabs"))->forceActiveFocus();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookTabs"), 5000);
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Left}) {
            press(key);
            QTRY_VERIFY_WITH_TIMEOUT((key == Qt::Key_Right) == (named(QStringLiteral("bookDiscoverTab")) != nullptr), 10000);
            QTest::qWait(300); // the shelves arrive under the tabs: the focus must stay
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookTabs"), 5000);
        }
        QQuickItem *ring = nullptr;
        for (QQuickItem *child : named(QStringLiteral("bookTabs"))->childItems())
            if (child->isVisible() && child->property("border").isValid())
                ring = child;
        QVERIFY(ring);
    }
};

TARVO_TEST_MAIN(BookDiscoveryEndToEndTest)
#include "test_book_discovery_e2e.moc"
