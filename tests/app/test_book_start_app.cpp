// The application as main composes it, against the loopback fake server,
// with the guest signed in by keys: Read pressed by keys on a book's page
// says so when the book is in a format the reader cannot open (the format
// shown as plain text, however odd the server's path), and opens the reader
// for a Kindle book. TARVO_E2E_LAYOUT picks the layout (desktop by default),
// TARVO_E2E_SHOTS a folder for screenshots of the page with the message.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "book_fixtures.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"

#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;

class BookStartAppTest : public QObject {
    Q_OBJECT

    QString m_layout;
    std::unique_ptr<ThreadedFakeServer> m_server;
    GuestAtHome m_guest;

    AppRouter &router() { return m_guest.app->navigation().router(); }
    SnackBarQueue &snacks() { return m_guest.registry().get<ChromeSystem>()->snackBars(); }
    bool readFocused()
    {
        RoutePage *page = router().currentPage();
        QQuickItem *focused = m_guest.window->activeFocusItem();
        return page && page->item() && focused && focused->objectName() == u"detailPlayButton"
               && page->item()->isAncestorOf(focused);
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty())
            m_guest.window->grabWindow().save(folder + u'/' + m_layout + u'-' + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        m_server = std::make_unique<ThreadedFakeServer>();
        QVERIFY(m_server->start());
        QString origin;
        m_server->run([&] {
            FakeMediaServer &server = m_server->server();
            server.putItems(nlohmann::json::array({books::bookItem("book-notes", "Notes", "/books/notes.txt"),
                                                   books::bookItem("book-odd", "Odd", "/books/odd.<img src=x>"),
                                                   books::bookItem("book-dune", "Dune", "/books/Dune.azw3")}));
            origin = server.origin();
        });
        presetInterfaceLayout(m_guest.dir.filePath(QStringLiteral("preferences.json")), m_layout);
        QVERIFY(m_guest.start(origin));
        QVERIFY(resizeToForm(m_guest.window, m_layout));
    }

    void cleanupTestCase()
    {
        m_guest.stop();
        m_server.reset();
    }

    void readByKeys_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("told"); // empty: the reader opens
        QTest::newRow("a text file") << "book-notes" << "Unsupported book format: .txt";
        QTest::newRow("markup in the path") << "book-odd" << "Unsupported book format: .<img src=x>";
        QTest::newRow("a Kindle book") << "book-dune" << "";
    }
    void readByKeys()
    {
        QFETCH(QString, id);
        QFETCH(QString, told);
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
        router().push(Destinations::item(id));
        QTRY_VERIFY_WITH_TIMEOUT(readFocused(), 20000);
        QTest::keyClick(m_guest.window, Qt::Key_Return);
        if (told.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/player/book/") + id), 20000);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(snacks().text(), told, 20000);
        // On screen, in full.
        QQuickItem *bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bar = findVisibleNamedItem(m_guest.window->contentItem(), QStringLiteral("snackBar")))
                                     && qFuzzyCompare(bar->opacity(), 1.0),
                                 10000);
        // Nothing opened: the page stays, Read keeps the focus.
        QCOMPARE(router().path(), QStringLiteral("/item/") + id);
        QVERIFY(readFocused());
        shot(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    }
};

TARVO_TEST_MAIN(BookStartAppTest)
#include "test_book_start_app.moc"
