// The item detail page as main composes it, against the loopback fake
// server: a link to an item, opened once the guest signed in by keys, lands
// on "/item/:itemId", whose page made its view model over the session's
// client and loaded the item with its seasons; the server's texts show as
// plain text.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "di/app_state_providers.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class DetailEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;

    AppRouter &router() { return m_app->navigation().router(); }
    ItemDetailViewModel *pageModel()
    {
        QQuickItem *page = findNamedItem(m_window->contentItem(), QStringLiteral("itemDetailScreen"));
        return page ? qobject_cast<ItemDetailViewModel *>(page->property("vm").value<QObject *>()) : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        ApplicationOptions options;
        options.dependencies.preferenceFile = m_dir.filePath(QStringLiteral("preferences.json"));
        options.serverAddress = m_server->origin();
        options.imageCacheRoot = m_dir.filePath(QStringLiteral("cache"));
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void linkOpensTheSeriesPage()
    {
        const QString series = m_server->itemIds(QStringLiteral("Series")).value(0);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/server"), 20000);
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + series);
        QVERIFY(signInGuestByKeys(m_window));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + series, 20000);

        QTRY_VERIFY_WITH_TIMEOUT(pageModel() != nullptr, 20000);
        ItemDetailViewModel *model = pageModel();
        QTRY_COMPARE_WITH_TIMEOUT(model->state(), ItemDetailState::ready, 20000);
        QCOMPARE(model->itemId(), series);
        QTRY_VERIFY_WITH_TIMEOUT(model->seasonsLoaded(), 20000);
        QVERIFY(!model->seasons().isEmpty());
        QCOMPARE(model->client()->baseUrl(), m_server->origin());

        QQuickItem *title = findNamedItem(m_window->contentItem(), QStringLiteral("itemDetailTitle"));
        QVERIFY(title);
        QTRY_COMPARE(title->property("text").toString(), model->itemName());
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
    }
};

TARVO_TEST_MAIN(DetailEndToEndTest)
#include "test_detail_e2e.moc"
