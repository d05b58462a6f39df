// The home sections page as main composes it, against the loopback fake
// server with the guest signed in: keys open it from the settings route
// (Personalization, Home Screen, Home Sections); on the TV layout Select
// switches "My Media" off and Right moves the continue-watching tile down,
// and home's rows follow. Off TV a tap switches a row and a drag by its
// handle moves another. The per-row image types page changes a row's cards
// on home. TARVO_E2E_LAYOUT picks the layout (tv, desktop or phone); with
// TARVO_HOME_SECTIONS_SHOTS naming a folder, the window is saved at each step.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "await_task.h"
#include "data/viewmodels/home_view_model.h"
#include "preference/home_section_config.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "ui/screens/settings/home_sections_screen_model.h"
#include "ui/navigation/navigation_system.h"
#include "util/focus/focus_scroll.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "settings_walk.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

// Drives one running app through its settings pages with real key, tap and drag events, then
// checks the stored preferences and what home draws. Qt Test runs the private slots in the order
// they are declared, and they share one server, one signed-in guest and one set of preferences, so
// a change made in one slot is still there in the next. Each walk starts by pushing the settings
// route and ends on /home. The helpers above the slots find items by object name and return a
// result, leaving the slots to assert on it.
class HomeSectionsEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    // Declared after m_server, so it is destroyed first and the server outlives the guest that is
    // signed in to it.
    GuestAtHome m_guest;
    // Holds "tv", "desktop" or "phone" once initTestCase has run; the helpers and the screenshot
    // names depend on it.
    QString m_form;

    QQuickWindow *window() const { return m_guest.window; }
    // Desktop is neither tv() nor phone(): it opens pages by keys like the TV, but edits the
    // sections list with the mouse like the phone.
    bool tv() const { return m_form == QLatin1String("tv"); }
    bool phone() const { return m_form == QLatin1String("phone"); }
    bool tap(const QString &name) { return tapShownItem(window(), name); }
    QString focusedName() const { return focusedItemName(window()); }
    // Null is what the tests read as "not on show", so a wait for !named(...) is a wait for a page
    // or dialog to close.
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(window()->contentItem(), name); }
    void press(Qt::Key key) { QTest::keyClick(window(), key); }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_HOME_SECTIONS_SHOTS");
        // The layout is part of the file name, so runs for different layouts can share a folder:
        // shot("open") on the TV layout gives home_sections_tv_open.png.
        if (!folder.isEmpty())
            saveSettledWindow(window(), folder, QStringLiteral("home_sections_") + m_form + QLatin1Char('_') + name + QStringLiteral(".png"));
    }
    bool tapUntilShown(const QString &name, const QString &page) { return tapUntilPageShown(window(), name, page); }
    bool pressDownUntil(const QString &name, int limit = 30) { return pressDownUntilFocused(window(), name, limit); }
    // By keys: the settings route, Personalization, then that entry of it.
    bool openPersonalizationEntry(const QString &entry)
    {
        // Returns bool, so it waits with qWaitFor: QVERIFY and the QTRY macros expand to a bare
        // return and only fit void functions. Callers wrap the call in QVERIFY.
        m_guest.app->navigation().router().push(QStringLiteral("/settings"));
        // Each key waits for the focus it starts from. A Down sent before the first category has
        // focus would go to whatever held it before.
        if (!QTest::qWaitFor([&] { return focusedName() == QLatin1String("settingsCategory_1"); }, 5000))
            return false;
        press(Qt::Key_Down);
        if (!QTest::qWaitFor([&] { return focusedName() == QLatin1String("settingsCategory_2"); }, 5000))
            return false;
        press(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return named(QStringLiteral("personalizationScreen")) != nullptr; }, 5000)
            || !pressDownUntil(entry)) {
            qWarning() << "no" << entry << "; focused:" << focusedName();
            return false;
        }
        // True means only that the entry was focused and Return was sent. The caller has to wait
        // for the page that opens.
        press(Qt::Key_Return);
        return true;
    }
    std::shared_ptr<UserPreferences> preferences() { return m_guest.registry().get<UserPreferences>(); }
    QStringList homeRowIds()
    {
        QStringList ids;
        // The order matters as well as the ids: cardAspects turns a position in this list into the
        // item name homeRow_<position>.
        for (const auto &row : m_guest.registry().get<HomeViewModel>()->rows())
            ids.append(row->id);
        return ids;
    }
    // Builds a throwaway config just to read its id, which is the suffix of the section tiles'
    // object names ("homeSection " plus the id).
    static QString idOf(pref::HomeSectionType type) { return HomeSectionConfig::builtin(type, true, 0).stableId(); }
    // Whether the stored list has `upper` above `lower`.
    bool storedAbove(pref::HomeSectionType upper, pref::HomeSectionType lower)
    {
        const QList<HomeSectionConfig> stored = preferences()->homeSectionsConfig();
        // One pass is enough, because the first `lower` met decides. For [liveTv,
        // recentlyReleased] with liveTv as upper, u becomes 0 and the next entry returns true. In
        // the reverse order `lower` comes while u is still -1, giving false. If either type is
        // absent the result is false too.
        int u = -1;
        for (int i = 0; i < stored.size(); ++i) {
            if (stored[i].type == upper)
                u = i;
            else if (stored[i].type == lower)
                return u >= 0;
        }
        return false;
    }
    // Drags a tile by its handle (on the phone after the half-second hold)
    // by dy, saving the window halfway through.
    bool dragHandleBy(const QString &label, int dy)
    {
        // The handle is found by the section's displayed title, so this depends on the wording of
        // the label as well as on the object name.
        QQuickItem *handle = named(QStringLiteral("dragHandle ") + label);
        if (!handle)
            return false;
        // Worked out once, before the press. The handle may travel with its tile, so asking for
        // its position during the drag would give a shifting start.
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(window(), Qt::LeftButton, {}, start);
        // 700 ms leaves a margin over the half-second hold, so the moves begin after it has
        // elapsed.
        if (phone())
            QTest::qWait(700);
        for (int i = 1; i <= 12; ++i) {
            // The pointer travels in twelve steps with the event loop running between them, not in
            // one jump. With dy = 100 the offsets are 8, 16, 25 and so on, 66 at the eighth step
            // where the picture is taken, and exactly 100 at the last.
            QTest::mouseMove(window(), start + QPoint(0, dy * i / 12));
            QTest::qWait(30);
            if (i == 8)
                shot(QStringLiteral("dragging"));
        }
        QTest::mouseRelease(window(), Qt::LeftButton, {}, start + QPoint(0, dy));
        // Says that the gesture was sent, not that the tile moved. The caller checks the stored
        // order for that.
        return true;
    }
    // The aspect ratios of the cards home shows in one of its rows.
    QList<double> cardAspects(const QString &rowId)
    {
        QList<double> out;
        const int index = homeRowIds().indexOf(rowId);
        // A row that home does not have gives index -1, and a row not on show gives null. Both end
        // in an empty list, which callers must test before using first().
        QQuickItem *row = index < 0 ? nullptr : named(QStringLiteral("homeRow_%1").arg(index));
        if (!row)
            return out;
        // Walks the item tree breadth first: items are taken from the front and their children
        // added at the back, so cards nearer the row item come out first.
        QList<QQuickItem *> pending{row};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            // An item without this property yields an invalid QVariant, whose map is empty, so the
            // contains test below passes over it.
            const QVariantMap card = item->property("d").toMap();
            if (card.contains(QStringLiteral("aspectRatio")))
                out.append(card.value(QStringLiteral("aspectRatio")).toDouble());
            pending.append(item->childItems());
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        // The server has to be running before the guest starts, since the guest is given its
        // origin. If a check fails in this slot, Qt Test runs none of the test slots.
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        const QString form = qEnvironmentVariable("TARVO_E2E_LAYOUT");
        // Any value other than "desktop" or "phone", including an unset variable, means the TV
        // layout.
        m_form = form == QLatin1String("desktop") || form == QLatin1String("phone") ? form : QStringLiteral("tv");
        QVERIFY(m_guest.start(m_server->origin(), m_form));
        // Waits for the My Media row as well as for the end of loading. Later slots measure that
        // row's cards and then check that it disappears, which would prove nothing if it had not
        // been there at the start.
        QTRY_VERIFY_WITH_TIMEOUT(!m_guest.registry().get<HomeViewModel>()->isLoading()
                                     && homeRowIds().contains(QStringLiteral("libraryTiles")),
                                 30000);
    }
    // Stops the guest while the server still exists, as m_server goes only with the test object.
    void cleanupTestCase() { m_guest.stop(); }

    // Per Row Image Type, by keys (taps on the phone): its entry shows with
    // the classic home style only; there the my-media row's cards turn to
    // banners on home.
    void rowImageTypeShowsOnHome()
    {
        AppRouter &router = m_guest.app->navigation().router();
        const auto &style = UserPreferences::homeRowsStyle();
        // Kept so that the last line can put the style back for the slots that follow. The banner
        // choice made here is not undone.
        const pref::HomeRowsStyle styleBefore = preferences()->get(style);
        const auto myMedia = UserPreferences::homeRowImageType(pref::HomeSectionType::libraryTilesSmall);
        // The walk relies on this starting value: the picker is expected to open with focus on the
        // thumb option, and choosing banner has to be a real change.
        QCOMPARE(preferences()->get(myMedia), pref::ImageType::thumb);
        // Sets the modern style explicitly, so that the entry's absence is tested whatever style
        // the guest began with.
        awaitTask(preferences()->set(style, pref::HomeRowsStyle::v2));
        if (phone()) {
            router.push(QStringLiteral("/settings"));
            QVERIFY(tapUntilShown(QStringLiteral("settingsCategory_2"), QStringLiteral("personalizationScreen")));
            QVERIFY(tapUntilShown(QStringLiteral("homeScreenEntry"), QStringLiteral("homeSettingsScreen")));
        } else {
            QVERIFY(openPersonalizationEntry(QStringLiteral("homeScreenEntry")));
        }
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("homeSettingsScreen")), 5000);
        // Wait for a neighbouring entry first. Without it, the missing rowImagesEntry below could
        // just mean that the page had not been filled yet.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("homeSectionsEntry")), 5000);
        QVERIFY(!named(QStringLiteral("rowImagesEntry"))); // modern cards take no per-row image type
        // The style changes while the page is open, so this also checks that the entry appears
        // without the page being reopened.
        awaitTask(preferences()->set(style, pref::HomeRowsStyle::v1));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("rowImagesEntry")), 5000);
        // The same row goes by three names here: smalllibrarytiles in this tile's name,
        // libraryTilesSmall as the section type and libraryTiles as the row id on home.
        const QString tile = QStringLiteral("rowImageTile smalllibrarytiles");
        if (phone()) {
            // The entry may sit at the foot of the phone's page, which lays
            // itself out again for the style: into view and still first.
            const auto entryInView = [&] {
                // The wait macro calls this again on each poll, so every try looks the entry up
                // afresh and scrolls again if the layout has moved it.
                QQuickItem *entry = named(QStringLiteral("rowImagesEntry"));
                if (!entry)
                    return false;
                FocusScroll::ensureVisible(entry, 0.3, FocusScroll::Policy::Explicit);
                const QPointF middle = entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2));
                // The middle of the entry must be more than 40 pixels above the window's bottom
                // edge: in a window 800 high, 759 passes and 760 does not.
                return middle.y() > 0 && middle.y() < window()->height() - 40;
            };
            QTRY_VERIFY_WITH_TIMEOUT(entryInView(), 5000);
            // The first check can pass while the page is still moving. After the pause the second
            // one scrolls again if needed, so the tap lands on the entry.
            QTest::qWait(500);
            QTRY_VERIFY_WITH_TIMEOUT(entryInView(), 5000);
            QVERIFY(tapUntilShown(QStringLiteral("rowImagesEntry"), QStringLiteral("rowImageTypesScreen")));
            shot(QStringLiteral("row_images"));
            QVERIFY(tapUntilShown(tile, QStringLiteral("pickerOption_banner")));
            shot(QStringLiteral("row_images_picker"));
            QVERIFY(tap(QStringLiteral("pickerOption_banner")));
        } else {
            QTest::qWait(300);
            QVERIFY2(pressDownUntil(QStringLiteral("rowImagesEntry")), qPrintable(focusedName()));
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("rowImageTypesScreen")), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("perRowSettingsTile"), 5000);
            QVERIFY2(pressDownUntil(tile), qPrintable(focusedName()));
            shot(QStringLiteral("row_images"));
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("pickerOption_banner")), 5000);
            // Focus is expected on the current choice, thumb, and banner has to be within four
            // presses of it.
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pickerOption_thumb"), 5000);
            shot(QStringLiteral("row_images_picker"));
            QVERIFY2(pressDownUntil(QStringLiteral("pickerOption_banner"), 4), qPrintable(focusedName()));
            press(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("pickerOption_banner")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(preferences()->get(myMedia), pref::ImageType::banner, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(named(tile)->property("subtitle").toString(), QStringLiteral("Banner"), 5000);
        // Where keys are used, focus has to return to the tile that opened the picker. Taps do not
        // rely on focus.
        if (!phone())
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), tile, 5000);
        shot(QStringLiteral("row_images_chosen"));
        router.push(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home"), 5000);
        // Banners are wider than the thumbnails the row had.
        QTRY_VERIFY_WITH_TIMEOUT(!cardAspects(QStringLiteral("libraryTiles")).isEmpty()
                                     && cardAspects(QStringLiteral("libraryTiles")).first() > 2.5,
                                 20000);
        shot(QStringLiteral("home_banners"));
        awaitTask(preferences()->set(style, styleBefore));
    }

    void keysOpenThePageAndHomeFollows()
    {
        AppRouter &router = m_guest.app->navigation().router();
        if (phone()) {
            router.push(QStringLiteral("/settings"));
            // The phone's settings page takes taps.
            QVERIFY(tapUntilShown(QStringLiteral("settingsCategory_2"), QStringLiteral("personalizationScreen")));
            QVERIFY(tapUntilShown(QStringLiteral("homeScreenEntry"), QStringLiteral("homeSettingsScreen")));
            QVERIFY(tapUntilShown(QStringLiteral("homeSectionsEntry"), QStringLiteral("homeSectionsScreen")));
        } else {
            QVERIFY(openPersonalizationEntry(QStringLiteral("homeScreenEntry")));
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("homeSettingsScreen")), 5000);
            // Finding the page does not show that focus has reached it, hence the short pause
            // before the first Down.
            QTest::qWait(300);
            QVERIFY2(pressDownUntil(QStringLiteral("homeSectionsEntry")), qPrintable(focusedName()));
            press(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("homeSectionsScreen")), 5000);
        // The page can be on show before its list is. The tile lookup below is done once, without
        // a retry, so it has to wait for loading to end.
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("homeSectionsLoading")), 20000);
        const QString myMedia = QStringLiteral("homeSection ") + idOf(pref::HomeSectionType::libraryTilesSmall);
        QQuickItem *myMediaTile = named(myMedia);
        QVERIFY(myMediaTile);
        shot(QStringLiteral("open"));

        if (tv()) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), myMedia, 5000);
            press(Qt::Key_Return); // My Media off: it sinks below the switched-on rows
            const QString resume = QStringLiteral("homeSection ") + idOf(pref::HomeSectionType::resume);
            // With My Media gone from the top, focus is expected on the continue-watching tile and
            // not on the tile that sank.
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), resume, 5000);
            press(Qt::Key_Right); // the continue-watching tile one place down, next up with it
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), resume, 5000);
            shot(QStringLiteral("edited"));
            // Down goes tile by tile (both halves of a combined one) to the
            // list's last tile, and Up back to the first.
            const auto *sections = named(QStringLiteral("homeSectionsScreen"))->findChild<HomeSectionsScreenModel *>();
            QVERIFY(sections);
            const HomeSectionTileRow lastTile = sections->tileRows().last();
            // A combined tile has two focus stops, so the last stop is its second half when there
            // is one.
            const QString lastStop = QStringLiteral("homeSection ")
                + (lastTile.secondId.isEmpty() ? lastTile.id : lastTile.secondId);
            // Two stops for each tile row is the most the list can need, plus two to spare: 10
            // rows allow 22 presses.
            QVERIFY2(pressDownUntil(lastStop, 2 * int(sections->tileRows().size()) + 2), qPrintable(focusedName()));
            const QString firstStop = QStringLiteral("homeSection ") + sections->tileRows().first().id;
            for (int i = 0; i < 2 * int(sections->tileRows().size()) && focusedName() != firstStop; ++i) {
                press(Qt::Key_Up);
                // Lets the focus change take effect before the loop condition reads the focused
                // name. Otherwise the loop could press Up once too often.
                QTest::qWait(60);
            }
            QCOMPARE(focusedName(), firstStop);
        } else {
            QVERIFY(tap(myMedia));
        }
        // The edit reaches the preferences some time after the key or tap. It counts as stored
        // once My Media is switched off in first place or is no longer first.
        QTRY_VERIFY_WITH_TIMEOUT(!preferences()->homeSectionsConfig().first().enabled
                                     || preferences()->homeSectionsConfig().first().type != pref::HomeSectionType::libraryTilesSmall,
                                 5000);
        // A copy taken after the wait. The lambda below searches this copy, so it does not see
        // edits stored later.
        const QList<HomeSectionConfig> stored = preferences()->homeSectionsConfig();
        const auto at = [&](pref::HomeSectionType type) {
            for (int i = 0; i < stored.size(); ++i) {
                if (stored[i].type == type)
                    return i;
            }
            return -1;
        };
        QVERIFY(!stored[at(pref::HomeSectionType::libraryTilesSmall)].enabled);
        if (tv()) {
            // Next up still directly follows continue watching, so the combined tile moved as a
            // pair. Latest media now being above them shows that Right moved it down.
            QCOMPARE(at(pref::HomeSectionType::nextUp), at(pref::HomeSectionType::resume) + 1);
            QVERIFY(at(pref::HomeSectionType::latestMedia) < at(pref::HomeSectionType::resume));
        } else {
            // Off TV the handle drags: Recently Released one place down,
            // below Live TV.
            QVERIFY(at(pref::HomeSectionType::recentlyReleased) < at(pref::HomeSectionType::liveTv));
            QQuickItem *released = named(QStringLiteral("homeSection ") + idOf(pref::HomeSectionType::recentlyReleased));
            QVERIFY(released);
            // The tile's own height plus 20 pixels carries it past one neighbour: a tile 60 high
            // is dragged by 80.
            QVERIFY(dragHandleBy(QStringLiteral("Recently Released"), int(released->height()) + 20));
            // Reads the preferences anew on each poll, which the `stored` copy above could not do.
            QTRY_VERIFY_WITH_TIMEOUT(storedAbove(pref::HomeSectionType::liveTv, pref::HomeSectionType::recentlyReleased), 5000);
        }
        // Home's rows follow: My Media is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!homeRowIds().contains(QStringLiteral("libraryTiles")), 30000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("homeSectionsScreen")), 5000);
        router.push(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home"), 5000);
    }

    // The media bar's style picked on its page by keys shows on home.
    void mediaBarStyleShowsOnHome()
    {
        if (phone())
            QSKIP("the phone walk taps; its page is the same");
        AppRouter &router = m_guest.app->navigation().router();
        QVERIFY(openPersonalizationEntry(QStringLiteral("mediaBarEntry")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("mediaBarSettingsScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("mediaBarStyleTile"), 5000);
        shot(QStringLiteral("media_bar"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("pickerOption_gallery")), 5000);
        shot(QStringLiteral("media_bar_style_picker"));
        // At most eight presses, so a picker that does not contain the option fails quickly with
        // the focused name in the message.
        QVERIFY2(pressDownUntil(QStringLiteral("pickerOption_gallery"), 8), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("pickerOption_gallery")), 5000);
        // Compared without a wait: the choice has to be stored by the time the picker has closed.
        QCOMPARE(preferences()->get(UserPreferences::mediaBarMode()), QStringLiteral("gallery"));
        // The libraries picker lists the server's film and series libraries.
        QVERIFY2(pressDownUntil(QStringLiteral("mediaBarLibrariesTile"), 10), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("mediaBarSourceOption_0")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("mediaBarSourceOption_0"), 5000);
        shot(QStringLiteral("media_bar_libraries"));
        press(Qt::Key_Return);
        // The tick exists only in the open picker. Escape then closes it, and the stored list must
        // not have taken the tick over.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("mediaBarSourceOption_0"))->property("chosen").toBool(), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("mediaBarSourceOption_0")), 5000);
        QCOMPARE(preferences()->get(UserPreferences::mediaBarLibraryIds), QString()); // closed without Save
        router.push(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home"), 5000);
        // The null test guards the property read, as the bar may not be there yet while home is
        // being built. The preference holds the string "gallery", but the item exposes its style
        // as a number, so it is compared with the controller's enum.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("mediaBar"))
                                     && named(QStringLiteral("mediaBar"))->property("style").toInt() == int(MediaBarController::Gallery),
                                 10000);
        shot(QStringLiteral("home_gallery"));
    }

    void localPreviewsPageOpens()
    {
        if (phone())
            QSKIP("the phone walk taps; its page is the same");
        AppRouter &router = m_guest.app->navigation().router();
        QVERIFY(openPersonalizationEntry(QStringLiteral("localPreviewsEntry")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("trailerPreviewTile"), 5000);
        // Compares with the opposite of the value found, so the test works from either state: if
        // the preview was off, it waits for on. The new value stays for later slots.
        const bool before = preferences()->get(UserPreferences::mediaBarTrailerPreview);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(preferences()->get(UserPreferences::mediaBarTrailerPreview), !before, 5000);
        shot(QStringLiteral("previews"));
        router.push(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home"), 5000);
    }

    // Home Row Toggles by keys: the favourites rows switched on show their
    // sort; the studios row's dialog lists the server's studios, selects all
    // and saves them.
    void rowTogglesSwitchARowAndPickStudios()
    {
        if (phone())
            QSKIP("the phone walk taps; its page is the same");
        AppRouter &router = m_guest.app->navigation().router();
        QVERIFY(openPersonalizationEntry(QStringLiteral("homeScreenEntry")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("homeSettingsScreen")), 5000);
        QTest::qWait(300);
        QVERIFY2(pressDownUntil(QStringLiteral("rowTogglesEntry")), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("homeRowTogglesScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("rowTogglesHomeSections"), 5000);
        shot(QStringLiteral("row_toggles"));
        // The sort tile has to be absent first, so that its appearance after the switch can be put
        // down to the switch.
        QVERIFY(!named(QStringLiteral("favoritesSortTile")));
        QVERIFY2(pressDownUntil(QStringLiteral("displayFavoritesRowsTile")), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(preferences()->get(UserPreferences::displayFavoritesRows), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("favoritesSortTile")), 5000);

        // The studios tile lies further down the page, so the limit is raised from the default 30
        // presses to 60.
        QVERIFY2(pressDownUntil(QStringLiteral("displayStudiosRowsTile"), 60), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(preferences()->get(UserPreferences::displayStudiosRows), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("selectStudiosTile")), 5000);
        QVERIFY2(pressDownUntil(QStringLiteral("selectStudiosTile"), 3), qPrintable(focusedName()));
        press(Qt::Key_Return);
        // Allows ten seconds, since the dialog lists studios that come from the server.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("studioSelectAll"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("studioRow_0")), 5000);
        shot(QStringLiteral("studios_dialog"));
        press(Qt::Key_Return); // Select All
        // The first row stands for the whole list here. That the selection is stored is checked
        // after Save.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("studioRow_0"))->property("ticked").toBool(), 5000);
        // The count fits the stops between Select All and Cancel for the studios the fake server
        // lists. Changing that list can change the number of presses needed.
        for (int i = 0; i < 5; ++i)
            press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("studioCancel"), 5000);
        // Cancel and Save sit side by side, so Save is reached with Right, not with another Down.
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("studioSave"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("studioSelectionDialog")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!preferences()->get(UserPreferences::studiosRowSelectedIds).isEmpty(), 5000);
        // Switching the row on has to enable the studios entry in the home sections list as well
        // as set its own preference, because both are stored.
        bool studiosOn = false;
        for (const HomeSectionConfig &section : preferences()->homeSectionsConfig())
            studiosOn = studiosOn || (section.type == pref::HomeSectionType::studios && section.enabled);
        QVERIFY(studiosOn);
        router.push(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home"), 5000);
    }
};

// The class is declared in a .cpp file, so the code moc generates for its Q_OBJECT is included
// below, after the declaration it needs. Without that include the program would not link.
TARVO_TEST_MAIN(HomeSectionsEndToEndTest)
#include "test_home_sections_e2e.moc"
