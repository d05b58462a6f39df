// The item page's action row by keys, as main composes it, against the
// loopback fake Jellyfin or Emby server (TARVO_E2E_FLAVOUR=emby) in the
// desktop, TV or phone layout (TARVO_E2E_LAYOUT), the guest an
// administrator: Left from the first button and Down from the row leave a
// visible focus; a wrapped row's second line is one Down away; the more
// control folds what does not fit into the first line and unfolds it; the
// held press (the menu key) on Play opens the playback options, and the
// administrator's Change Artwork and Identify, from there and from the
// Admin button, open the same dialogs as a card's menu (a Jellyfin server's;
// an Emby server offers neither). On a series beside its up-next card,
// Right at the end of the row's first line reaches the card.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "detail_row_walk.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

const char *const kRowFilm = "c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3";

json rowFilm()
{
    const json streams = rowFilmStreams("English");
    return {{"Id", kRowFilm},
            {"Name", "Quiet Harbour"},
            {"Type", "Movie"},
            {"MediaType", "Video"},
            {"CanDelete", true},
            {"ProductionYear", 2019},
            {"RunTimeTicks", 72'000'000'000LL},
            {"UserData", {{"Played", false}, {"PlaybackPositionTicks", 12'000'000'000LL}}},
            {"MediaStreams", streams},
            {"MediaSources", json::array({{{"Id", "v1"}, {"Name", "1080p"}, {"Container", "mkv"}, {"MediaStreams", streams}},
                                          {{"Id", "v2"}, {"Container", "mp4"}, {"MediaStreams", streams}}})}};
}

} // namespace

class DetailRowKeysEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    bool m_emby = false;

    AppRouter &router() { return m_app->navigation().router(); }
    DetailRowWalk walk() { return DetailRowWalk(m_window, router()); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    QObject *rowModel() { return walk().rowModel(); }
    QObject *picker()
    {
        QQuickItem *r = walk().row();
        return r ? r->property("picker").value<QObject *>() : nullptr;
    }
    bool pickerOpen(const QString &title)
    {
        QObject *p = picker();
        return p && p->property("opened").toBool() && p->property("title").toString() == title;
    }
    QStringList pickerLabels()
    {
        QStringList out;
        QObject *p = picker();
        for (const QVariant &o : p ? p->property("options").toList() : QVariantList())
            out << o.toMap().value(QStringLiteral("label")).toString();
        return out;
    }
    QQuickItem *dialog(const QString &name) { return findVisibleNamedItem(m_window->contentItem(), name); }
    // A new page of the item, from home, with its play button focused.
    void openPage(const QString &itemId)
    {
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + itemId);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + itemId, 20000);
        const auto onPage = [this] {
            QQuickItem *page = currentDetailScreen(router());
            QQuickItem *f = m_window->activeFocusItem();
            return page && f && page->isAncestorOf(f) && !inStackTransition(page);
        };
        QTRY_VERIFY_WITH_TIMEOUT(onPage(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
    }
    // The focused item shows on screen: visible, inside the window, and a
    // row button draws its focus.
    bool focusVisible()
    {
        QQuickItem *f = m_window->activeFocusItem();
        if (!f || !f->isVisible() || f == m_window->contentItem())
            return false;
        const QRectF box = f->mapRectToScene(QRectF(0, 0, f->width(), f->height()));
        if (box.isEmpty() || !QRectF(0, 0, m_window->width(), m_window->height()).intersects(box))
            return false;
        const QVariant highlighted = f->property("highlighted");
        return !highlighted.isValid() || highlighted.toBool();
    }
    QPointF placeOf(QQuickItem *item) { return item->mapToScene(QPointF()); }
    // Moves the focus to the button of `entry`, Select, and the picker titled `title` opens.
    void pressEntry(const QString &entry, const QString &title)
    {
        QVERIFY2(walk().focusEntry(entry), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(title), 5000);
    }
    // In the open picker, Down to `label` and Select.
    void choose(const QString &label)
    {
        const int at = int(pickerLabels().indexOf(label));
        QVERIFY2(at >= 0, qPrintable(pickerLabels().join(u',')));
        for (int i = 0; i < at; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
    }
    void closeDialog(const QString &name)
    {
        QTRY_VERIFY_WITH_TIMEOUT(dialog(name), 10000);
        // Once the dialog holds the focus (its first field or card).
        QTRY_VERIFY_WITH_TIMEOUT(dialog(name)->isAncestorOf(m_window->activeFocusItem()), 10000);
        // A text field being edited takes the first Back itself.
        for (int i = 0; i < 3 && dialog(name); ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return !dialog(name); }, 2000);
        }
        QVERIFY(!dialog(name));
    }
    void shot(const QString &name)
    {
        saveSettledWindow(m_window, qEnvironmentVariable("TARVO_E2E_SHOTS"),
                          QStringLiteral("row-") + name + u'-' + m_layout + (m_emby ? QStringLiteral("-emby.png") : QStringLiteral(".png")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_emby = qEnvironmentVariable("TARVO_E2E_FLAVOUR") == u"emby";
        FakeMediaServerOptions serverOptions;
        serverOptions.flavour = m_emby ? FakeFlavour::emby : FakeFlavour::jellyfin;
        m_server = std::make_unique<FakeMediaServer>(serverOptions);
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        m_server->mergeUserPolicy(QStringLiteral("guest"), {{"IsAdministrator", true}});
        m_server->putItems(json::array({rowFilm()}));
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        m_layout = formFromEnvironment("TARVO_E2E_LAYOUT");
        presetInterfaceLayout(options.dependencies.preferenceFile,
                              qEnvironmentVariableIsSet("TARVO_E2E_LAYOUT") ? m_layout : QString());
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(resizeToForm(m_window, m_layout));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Left from Play and Down from the row's last line leave a visible
    // focus; a wrapped row's second line is one Down from Play, and Up
    // leads back.
    void focusStaysVisible()
    {
        openPage(QString::fromLatin1(kRowFilm));
        QTRY_VERIFY_WITH_TIMEOUT(walk().allKeys().contains(QStringLiteral("admin")), 20000);
        QQuickItem *play = m_window->activeFocusItem();
        QVERIFY(focusVisible());
        key(Qt::Key_Left);
        QTRY_VERIFY2(focusVisible(), qPrintable(focusedName()));
        if (m_window->activeFocusItem() != play)
            play->forceActiveFocus();
        QTRY_COMPARE(focusedName(), QStringLiteral("detailPlayButton"));

        // The first line's buttons: those level with Play.
        const QStringList first = walk().keysOf("firstRow");
        const int perLine = rowModel()->property("rowWidth").toDouble() > 0 ? first.size() : 0;
        QVERIFY(perLine > 0);
        key(Qt::Key_Down);
        QTRY_VERIFY(m_window->activeFocusItem() != play);
        QQuickItem *below = m_window->activeFocusItem();
        QVERIFY2(focusVisible(), qPrintable(focusedName()));
        const bool wrapped = walk().focusedKey() != QString() && placeOf(below).y() > placeOf(play).y() + 1;
        if (wrapped) {
            // The second line, in Play's column.
            QCOMPARE(placeOf(below).x(), placeOf(play).x());
            shot(QStringLiteral("second-line"));
            key(Qt::Key_Up);
            QTRY_COMPARE(focusedName(), QStringLiteral("detailPlayButton"));
            // Down from the second line leaves the row, visibly.
            key(Qt::Key_Down);
            QTRY_VERIFY(m_window->activeFocusItem() == below);
            key(Qt::Key_Down);
            QTRY_VERIFY(m_window->activeFocusItem() != below);
            QVERIFY2(walk().focusedKey().isEmpty(), qPrintable(focusedName()));
            QVERIFY2(focusVisible(), qPrintable(focusedName()));
        } else {
            // Nothing wraps: the first line holds every control.
            QVERIFY2(walk().focusedKey().isEmpty(), qPrintable(focusedName()));
        }
        shot(QStringLiteral("below"));
    }

    // The more control, where the first line cannot hold every button: it
    // stands on that line and unfolds the rest, Down reaching them.
    void moreUnfoldsTheRest()
    {
        openPage(QString::fromLatin1(kRowFilm));
        QTRY_VERIFY_WITH_TIMEOUT(walk().allKeys().contains(QStringLiteral("admin")), 20000);
        if (m_layout == u"desktop") {
            // A wide desktop window wraps every button instead.
            QVERIFY(walk().keysOf("overflow").isEmpty());
            return;
        }
        QVERIFY(!walk().keysOf("overflow").isEmpty());
        QVERIFY(walk().focusEntry(QStringLiteral("more")));
        QQuickItem *more = m_window->activeFocusItem();
        QQuickItem *play = findVisibleNamedItem(walk().row(), QStringLiteral("detailPlayButton"));
        QVERIFY(play);
        // On Play's line, inside the window.
        QCOMPARE(placeOf(more).y(), placeOf(play).y());
        QVERIFY(placeOf(more).x() + more->width() <= m_window->width());
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(rowModel()->property("expanded").toBool(), 5000);
        shot(QStringLiteral("more"));
        key(Qt::Key_Down);
        QTRY_VERIFY(walk().keysOf("overflow").contains(walk().focusedKey()));
        QVERIFY(focusVisible());
        key(Qt::Key_Up);
        QTRY_VERIFY(walk().focusedKey() == u"more" || walk().keysOf("firstRow").contains(walk().focusedKey()));
    }

    // The playback options by the held press on Play; the administrator's
    // Change Artwork there and Change Artwork and Identify behind Admin
    // open the card menu's dialogs on a Jellyfin server.
    void advancedPlaybackAndAdministration()
    {
        openPage(QString::fromLatin1(kRowFilm));
        QTRY_VERIFY_WITH_TIMEOUT(walk().allKeys().contains(QStringLiteral("admin")), 20000);
        key(Qt::Key_Menu);
        QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(QStringLiteral("Advanced Playback")), 5000);
        QVERIFY(pickerLabels().contains(QStringLiteral("Transcode Stream: High Quality (1080p)")));
        QCOMPARE(pickerLabels().contains(QStringLiteral("Change Artwork")), !m_emby);
        shot(QStringLiteral("advanced"));
        if (m_emby) {
            key(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!pickerOpen(QStringLiteral("Advanced Playback")), 5000);
        } else {
            choose(QStringLiteral("Change Artwork"));
            QTRY_VERIFY_WITH_TIMEOUT(dialog(QStringLiteral("artworkDialog")), 10000);
            closeDialog(QStringLiteral("artworkDialog"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 5000);

        pressEntry(QStringLiteral("admin"), QStringLiteral("Admin Controls"));
        if (m_emby) {
            // An Emby server's administrator may only delete.
            QCOMPARE(pickerLabels().mid(0, 1), QStringList{QStringLiteral("Delete")});
            return;
        }
        QVERIFY(pickerLabels().contains(QStringLiteral("Identify")));
        shot(QStringLiteral("admin"));
        choose(QStringLiteral("Change Artwork"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog(QStringLiteral("artworkDialog")), 10000);
        shot(QStringLiteral("artwork"));
        closeDialog(QStringLiteral("artworkDialog"));

        pressEntry(QStringLiteral("admin"), QStringLiteral("Admin Controls"));
        choose(QStringLiteral("Identify"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog(QStringLiteral("identifyDialog")), 10000);
        // Its form shows the film's name.
        QTRY_VERIFY_WITH_TIMEOUT(dialog(QStringLiteral("identifyCurrent_0")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(dialog(QStringLiteral("identifyCurrent_0"))->property("text").toString(),
                                  QStringLiteral("Quiet Harbour"), 10000);
        QObject *popup = dialog(QStringLiteral("identifyDialog"));
        while (popup && popup->objectName() != u"identifyDialogPopup")
            popup = popup->parent();
        QVERIFY(popup);
        QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog(QStringLiteral("identifyDialog")), 5000);
    }

    // A series beside its up-next card: Right at the end of the row's first
    // line reaches the card.
    void upNextBesideTheRow()
    {
        if (m_layout == u"phone")
            QSKIP("the phone's portrait page puts the card under the row");
        const QString series = m_server->itemIds(QStringLiteral("Series")).value(0);
        QVERIFY(!series.isEmpty());
        openPage(series);
        QQuickItem *page = currentDetailScreen(router());
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(page, QStringLiteral("modernUpNext")), 20000);
        // Rebuilds settle: the row keeps its buttons.
        QTRY_VERIFY_WITH_TIMEOUT(!walk().keysOf("firstRow").isEmpty(), 10000);
        QQuickItem *play = m_window->activeFocusItem();
        int presses = 0;
        for (; presses < 12 && focusedName() != u"modernUpNext"; ++presses) {
            QQuickItem *at = m_window->activeFocusItem();
            key(Qt::Key_Right);
            (void)QTest::qWaitFor([&] { return m_window->activeFocusItem() != at; }, 3000);
            // Still on Play's line until the card.
            if (focusedName() != u"modernUpNext")
                QCOMPARE(placeOf(m_window->activeFocusItem()).y(), placeOf(play).y());
        }
        QCOMPARE(focusedName(), QStringLiteral("modernUpNext"));
        QVERIFY2(presses <= walk().keysOf("firstRow").size() + 1, qPrintable(QString::number(presses)));
        QVERIFY(focusVisible() || m_window->activeFocusItem()->property("highlighted").isNull());
        shot(QStringLiteral("up-next"));
    }
};

TARVO_TEST_MAIN(DetailRowKeysEndToEndTest)
#include "test_detail_row_keys_e2e.moc"
