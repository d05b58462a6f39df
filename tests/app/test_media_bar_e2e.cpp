// The home media bar as main composes it, against the loopback fake server
// whose films have backdrops and logos: on the TV layout home opens with the
// focus on the ready bar; down reaches the rows and up from the first row
// comes back; select opens the slide's page, and a select held past the long
// press opens it playing. Each style then draws its slides (screenshots of
// them and of the loading state go to TARVO_E2E_SHOTS when set).
// TARVO_E2E_LAYOUT picks the layout (tv by default), TARVO_E2E_LANGUAGE the
// interface language.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "home_screen_items.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/components/chrome/expandable_icon_button.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "ui/components/focus/grid_focus_nodes.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_observers.h"
#include "ui/screens/home/home_screen_model.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QAccessible>
#include <QColor>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <functional>

using namespace tarvo;
using namespace tarvo::test;

class MediaBarEndToEndTest : public QObject {
    Q_OBJECT

    QString m_layout;
    std::unique_ptr<ThreadedFakeServer> m_server;
    GuestAtHome m_home;
    QStringList m_locations;
    QStringList m_barStates; // the bar's states from the moment home opened

    QQuickWindow *window() { return m_home.window; }
    AppRouter &router() { return m_home.app->navigation().router(); }
    QString focusedName() { return focusedItemName(window()); }
    bool tv() const { return m_layout == QLatin1String("tv"); }
    QQuickItem *screen() { return homeScreenItem(window()); }
    HomeScreenModel *model() { return homeScreenModel(window()); }
    MediaBarController *bar() { return homeMediaBar(window()); }
    bool barReady()
    {
        MediaBarController *b = bar();
        return b && b->state() == MediaBarController::Ready;
    }
    bool rowFocused() { return focusedName().startsWith(QLatin1String("LockedFocusRow:")); }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(900); // lets fetched artwork and the cross-fade reach the screen
        window()->grabWindow().save(folder + QStringLiteral("/bar-") + m_layout + QLatin1Char('-') + name
                                    + QStringLiteral(".png"));
    }
    // The title the bar shows: the one title item standing in a fully shown
    // copy (the copy fading out, and the copies kept to measure, do not count).
    QString shownTitle()
    {
        QQuickItem *barItem = findNamedItem(screen(), QStringLiteral("homeMediaBar"));
        QStringList found;
        std::function<void(QQuickItem *, bool)> walk = [&](QQuickItem *item, bool shown) {
            shown = shown && item->isVisible() && item->opacity() > 0.99;
            const QString name = item->objectName();
            if (name == QLatin1String("mediaBarTitle")) {
                // A logo stands in its place: the title item is hidden, its copy shown.
                if (shown || (item->parentItem() && item->parentItem()->isVisible()
                              && item->parentItem()->opacity() > 0.99 && parentsShown(item->parentItem(), barItem)))
                    found << item->property("text").toString();
            } else if (shown && (name == QLatin1String("mediaBarGalleryTitle")
                                 || name == QLatin1String("mediaBarGalleryCompactTitle"))) {
                found << item->property("text").toString();
            }
            for (QQuickItem *child : item->childItems())
                walk(child, shown);
        };
        if (barItem)
            walk(barItem, true);
        return found.size() == 1 ? found.first() : QStringLiteral("<%1 titles: %2>").arg(found.size()).arg(found.join(u'|'));
    }
    static bool parentsShown(QQuickItem *item, QQuickItem *top)
    {
        for (; item && item != top; item = item->parentItem()) {
            if (!item->isVisible() || item->opacity() <= 0.99)
                return false;
        }
        return item == top;
    }
    QString nameOfSlide(const QString &id)
    {
        for (const MediaBarSlideRow &row : bar()->slides()->rows()) {
            if (row.id == id)
                return row.name;
        }
        return {};
    }
    // The item id of the last page opened, and whether it opened playing.
    QString lastOpenedItem(bool *autoPlay)
    {
        for (qsizetype i = m_locations.size() - 1; i >= 0; --i) {
            const QString &location = m_locations.at(i);
            if (!location.startsWith(QLatin1String("/item/")))
                continue;
            *autoPlay = location.contains(QLatin1String("autoPlay=true"));
            return location.mid(6).section(u'?', 0, 0);
        }
        return {};
    }
    void focusBar()
    {
        QQuickItem *home = findNamedItem(screen(), QStringLiteral("homeMediaBar"));
        QVERIFY(home);
        home->forceActiveFocus();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("homeMediaBar"), 10000);
    }
    bool backToHomeOnTheBar()
    {
        while (router().path() != QLatin1String("/home") && router().canPop())
            router().pop();
        return QTest::qWaitFor([this] { return router().path() == QLatin1String("/home") && model(); }, 10000);
    }

private slots:
    void initTestCase()
    {
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("tv"));
        m_server = std::make_unique<ThreadedFakeServer>();
        QVERIFY(startAtHome(m_home, *m_server, m_layout));
        // TARVO_E2E_LANGUAGE: the interface language of the screenshots ("ar" for right to left).
        if (qEnvironmentVariableIsSet("TARVO_E2E_LANGUAGE"))
            awaitTask(m_home.registry().get<UserPreferences>()->set(UserPreferences::languageOverride,
                                                                   qEnvironmentVariable("TARVO_E2E_LANGUAGE")));
        window()->resize(m_layout == QLatin1String("phone") ? QSize(420, 860)
                         : tv()                             ? QSize(1920, 1080)
                                                            : QSize(1280, 800));
        connect(&router(), &AppRouter::changed, this, [this] { m_locations << router().location(); });
        auto barModel = m_home.registry().get<MediaBarViewModel>();
        m_barStates << mediaBarStateName(barModel->state());
        connect(barModel.get(), &MediaBarViewModel::stateChanged, this,
                [this, weak = std::weak_ptr<MediaBarViewModel>(barModel)] {
                    if (auto model = weak.lock())
                        m_barStates << mediaBarStateName(model->state());
                });
        QTest::mouseMove(window(), QPoint(1, 1));
    }

    void cleanupTestCase()
    {
        m_home.stop();
        m_server.reset();
    }

    // The demo films have backdrops: the bar shows them, and on the TV
    // layout home opens on it.
    void homeOpensOnTheReadyBar()
    {
        QTRY_VERIFY_WITH_TIMEOUT(barReady(), 30000);
        QVERIFY(bar()->count() >= 1);
        const QString mode = m_home.registry().get<UserPreferences>()->get(UserPreferences::mediaBarMode());
        QCOMPARE(mode, m_layout == QLatin1String("phone") ? QStringLiteral("gallery") : QStringLiteral("velkora"));
        if (!tv())
            return;
        // Home opens on the bar once its load ends with slides. On a machine
        // so loaded that the bar's first load ended without them (its own
        // time limits), home opened on a row, which is right too: the states
        // say so, and up brings the bar.
        (void)QTest::qWaitFor([this] { return focusedName() == QLatin1String("homeMediaBar"); }, 10000);
        if (focusedName() != QLatin1String("homeMediaBar")) {
            qWarning() << "home opened on" << focusedName() << "with the bar's states" << m_barStates;
            QVERIFY(rowFocused());
            for (int i = 0; i < 8 && focusedName() != QLatin1String("homeMediaBar"); ++i) {
                QTest::keyClick(window(), Qt::Key_Up);
                (void)QTest::qWaitFor([this] { return focusedName() == QLatin1String("homeMediaBar"); }, 1000);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("homeMediaBar"), 20000);
        QQuickItem *focused = window()->activeFocusItem();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), bar()->current().value(QStringLiteral("name")).toString());
        QQuickItem *overview = findVisibleNamedItem(screen(), QStringLiteral("mediaBarOverview"));
        QVERIFY(overview);
        QCOMPARE(overview->property("textFormat").toInt(), int(Qt::PlainText));
        shot(QStringLiteral("classic-focused"));
    }

    // Down reaches the rows; up from the first row comes back to the bar.
    void upFromTheFirstRowReachesTheBar()
    {
        if (!tv())
            QSKIP("the TV layout's keys");
        // A vertical move within 140 ms of the last one is swallowed: press again.
        for (int i = 0; i < 5 && !rowFocused(); ++i) {
            QTest::keyClick(window(), Qt::Key_Down);
            (void)QTest::qWaitFor([this] { return rowFocused(); }, 1000);
        }
        QVERIFY2(rowFocused(), qPrintable(focusedName()));
        shot(QStringLiteral("focused-card"));
        // Up, row by row, and from the first row to the bar.
        for (int i = 0; i < 8 && focusedName() != QLatin1String("homeMediaBar"); ++i) {
            QTest::keyClick(window(), Qt::Key_Up);
            (void)QTest::qWaitFor([this] { return focusedName() == QLatin1String("homeMediaBar"); }, 1000);
        }
        QCOMPARE(focusedName(), QStringLiteral("homeMediaBar"));
    }

    // Select opens the slide's page; held past the long press it plays.
    void selectOpensAndHeldSelectPlays()
    {
        if (!tv())
            QSKIP("the TV layout's keys");
        QCOMPARE(focusedName(), QStringLiteral("homeMediaBar"));
        QTRY_COMPARE_WITH_TIMEOUT(bar()->state(), MediaBarController::Ready, 10000);
        bar()->setHovered(true); // holds the rotation: the slide read is the one opened
        const QString id = bar()->current().value(QStringLiteral("id")).toString();
        const QString serverId = bar()->current().value(QStringLiteral("serverId")).toString();
        QVERIFY(!id.isEmpty());
        m_locations.clear();
        QTest::keyClick(window(), Qt::Key_Return);
        const QString opened = Destinations::item(id, {serverId, false, {}});
        QTRY_VERIFY2_WITH_TIMEOUT(m_locations.contains(opened), qPrintable(m_locations.join(u' ')), 10000);

        QVERIFY(backToHomeOnTheBar());
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("homeMediaBar"), 10000);
        // The bar holding the focus counts as a control of the page: else the
        // route's focus restorer, running after the first frame back, moves
        // the focus to the first row whenever it runs after home's own return.
        QVERIFY(FocusRestorer().hasFocusedDescendant(router().currentPage()));
        // Back on home the bar may load its slides again: a press before they
        // are ready is not a select.
        QTRY_COMPARE_WITH_TIMEOUT(bar()->state(), MediaBarController::Ready, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!bar()->current().value(QStringLiteral("id")).toString().isEmpty(), 10000);
        const QString again = bar()->current().value(QStringLiteral("id")).toString();
        m_locations.clear();
        QTest::keyPress(window(), Qt::Key_Return);
        QElapsedTimer held;
        held.start();
        QTRY_VERIFY(held.elapsed() >= 600);
        QTest::keyRelease(window(), Qt::Key_Return);
        const QString playing = Destinations::item(again, {serverId, true, {}});
        QTRY_VERIFY2_WITH_TIMEOUT(m_locations.contains(playing),
                                  qPrintable(QStringLiteral("%1 | focus %2, state %3, slides %4")
                                                 .arg(m_locations.join(u' '), focusedName())
                                                 .arg(int(bar()->state()))
                                                 .arg(bar()->count())),
                                  10000);
        QVERIFY(backToHomeOnTheBar());
        bar()->setHovered(false);
    }

    // After slides change by keys, the title on screen is that of the slide
    // Select opens and held Select plays, in each style with such a title.
    void titleIsTheSlideSelectOpens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("classic") << "velkora";
        QTest::newRow("gallery") << "gallery";
        QTest::newRow("tovrin") << "tovrin";
    }
    void titleIsTheSlideSelectOpens()
    {
        if (!tv())
            QSKIP("the TV layout's keys");
        QFETCH(QString, mode);
        auto prefs = m_home.registry().get<UserPreferences>();
        awaitTask(prefs->set(UserPreferences::mediaBarMode(), mode));
        const bool gallery = mode == QLatin1String("gallery");
        for (const bool hold : {false, true}) {
            QVERIFY(backToHomeOnTheBar());
            QTRY_VERIFY_WITH_TIMEOUT(barReady(), 30000);
            QTRY_VERIFY2_WITH_TIMEOUT(bar()->count() >= 4, "needs four slides to step through", 20000);
            focusBar();
            bar()->setHovered(true); // holds the rotation: only the keys change the slide
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(window(), Qt::Key_Right);
            const QString name = bar()->current().value(QStringLiteral("name")).toString();
            QVERIFY(!name.isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(shownTitle(), gallery ? name.toUpper() : name, 10000);
            m_locations.clear();
            QTest::keyPress(window(), Qt::Key_Return);
            if (hold) {
                QElapsedTimer held;
                held.start();
                QTRY_VERIFY(held.elapsed() >= 600);
            }
            QTest::keyRelease(window(), Qt::Key_Return);
            bool autoPlay = !hold;
            QTRY_VERIFY_WITH_TIMEOUT(!lastOpenedItem(&autoPlay).isEmpty(), 10000);
            QCOMPARE(nameOfSlide(lastOpenedItem(&autoPlay)), name);
            QCOMPARE(autoPlay, hold);
            if (!hold)
                shot(QStringLiteral("item-page-") + mode);
            bar()->setHovered(false);
        }
        QVERIFY(backToHomeOnTheBar());
    }

    // The bar holds its rotation and its preview while something covers home,
    // and goes on from the same slide once uncovered.
    void coveredBarHolds_data()
    {
        QTest::addColumn<QString>("cover");
        QTest::newRow("settings panel") << "settings";
        QTest::newRow("shuffle dialog") << "shuffle";
        QTest::newRow("page") << "page";
    }
    void coveredBarHolds()
    {
        QFETCH(QString, cover);
        auto prefs = m_home.registry().get<UserPreferences>();
        awaitTask(prefs->set(UserPreferences::mediaBarMode(), QStringLiteral("velkora")));
        QVERIFY(backToHomeOnTheBar());
        QTRY_VERIFY_WITH_TIMEOUT(barReady(), 30000);
        if (tv())
            focusBar();
        // The pointer away from the window: resting on the bar holds it too.
        QTest::mouseMove(window(), QPoint(-50, -50));
        bar()->setHovered(false);
        QTRY_VERIFY2_WITH_TIMEOUT(bar()->rotating(),
                                  qPrintable(QStringLiteral("hovered %1 paused %2 shown %3 route %4 %5 trailer %6")
                                                 .arg(bar()->hovered()).arg(bar()->paused()).arg(bar()->shown())
                                                 .arg(bar()->routeCurrent()).arg(bar()->routerPath())
                                                 .arg(bar()->trailerPlaying())),
                                  10000);
        bar()->next();
        const int index = bar()->currentIndex();
        if (cover == QLatin1String("page"))
            router().push(QStringLiteral("/search"));
        else
            m_home.registry().get<ChromeSystem>()->dialogs().requestPanel(cover);
        QTRY_VERIFY_WITH_TIMEOUT(!bar()->rotating(), 10000);
        QVERIFY(!bar()->trailerPlaying());
        QCOMPARE(bar()->currentIndex(), index);
        if (cover == QLatin1String("page")) {
            QVERIFY(backToHomeOnTheBar());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(PopupLookup::holdsFocus(window()->activeFocusItem()), 10000);
            for (int i = 0; i < 4 && PopupLookup::holdsFocus(window()->activeFocusItem()); ++i) {
                QTest::keyClick(window(), Qt::Key_Escape);
                (void)QTest::qWaitFor([this] { return !PopupLookup::holdsFocus(window()->activeFocusItem()); }, 2000);
            }
            QVERIFY(!PopupLookup::holdsFocus(window()->activeFocusItem()));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(bar()->rotating(),
                                  qPrintable(QStringLiteral("hovered %1 paused %2 route %3 %4 focus %5")
                                                 .arg(bar()->hovered()).arg(bar()->paused()).arg(bar()->routeCurrent())
                                                 .arg(bar()->routerPath(), focusedName())),
                                  10000);
        QCOMPARE(bar()->currentIndex(), index);
        QTest::mouseMove(window(), QPoint(1, 1));
    }

    // The focus walks the toolbar and leaves it: every entry shows its icon
    // again on a clear fill.
    void toolbarKeepsItsIconsAfterTheFocusPasses()
    {
        if (!tv())
            QSKIP("the TV layout's keys");
        QVERIFY(backToHomeOnTheBar());
        QVERIFY(focusToolbarEntry(window(), QStringLiteral("toolbar_home")));
        QList<ExpandableIconButton *> pills;
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            auto *pill = qobject_cast<ExpandableIconButton *>(item);
            if (pill && pill->objectName().startsWith(QLatin1String("toolbar_")) && pill->isVisible())
                pills << pill;
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(window()->contentItem());
        QVERIFY(pills.size() >= 3);
        for (int i = 0; i < pills.size() + 2; ++i)
            QTest::keyClick(window(), Qt::Key_Right);
        for (int i = 0; i < pills.size() + 2; ++i)
            QTest::keyClick(window(), Qt::Key_Left);
        for (int i = 0; i < 4 && focusedName().startsWith(QLatin1String("toolbar_")); ++i) {
            QTest::keyClick(window(), Qt::Key_Down);
            (void)QTest::qWaitFor([this] { return !focusedName().startsWith(QLatin1String("toolbar_")); }, 1000);
        }
        QVERIFY2(!focusedName().startsWith(QLatin1String("toolbar_")), qPrintable(focusedName()));
        for (ExpandableIconButton *pill : pills) {
            QTRY_VERIFY2(!pill->fillItem() || pill->fillItem()->property("color").value<QColor>().alpha() == 0,
                         qPrintable(QStringLiteral("%1 fill %2 focus %3 visuals %4 hovered %5 expanded %6")
                                        .arg(pill->objectName(), pill->fillItem() ? pill->fillItem()->property("color").value<QColor>().name(QColor::HexArgb) : QString())
                                        .arg(pill->hasActiveFocus()).arg(pill->focusVisuals()).arg(pill->hovered())
                                        .arg(pill->expanded())));
            if (!pill->alwaysExpanded())
                QTRY_COMPARE(pill->width(), pill->baseSize());
        }
        shot(QStringLiteral("toolbar-after-focus"));
    }

    // Every style draws the ready slides; "off" leaves no bar and no height.
    void eachStyleDraws_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("style");
        QTest::newRow("classic") << "velkora" << int(MediaBarController::Classic);
        QTest::newRow("gallery") << "gallery" << int(MediaBarController::Gallery);
        QTest::newRow("tovrin") << "tovrin" << int(MediaBarController::Tovrin);
        QTest::newRow("quastel") << "quastel" << int(MediaBarController::Quastel);
        QTest::newRow("banner") << "banner" << int(MediaBarController::Banner);
        QTest::newRow("bookshelf") << "bookshelf" << int(MediaBarController::Bookshelf);
        QTest::newRow("off") << "off" << int(MediaBarController::Off);
    }
    void eachStyleDraws()
    {
        QFETCH(QString, mode);
        QFETCH(int, style);
        auto prefs = m_home.registry().get<UserPreferences>();
        awaitTask(prefs->set(UserPreferences::mediaBarMode(), mode));
        QTRY_COMPARE(int(bar()->style()), style);
        if (mode == QLatin1String("off")) {
            QTRY_COMPARE_WITH_TIMEOUT(int(bar()->state()), int(MediaBarController::Disabled), 30000);
            QTRY_VERIFY(!model()->listLayout()->mediaBarIncluded());
            QCOMPARE(model()->listLayout()->mediaBarHeight(), 0.0);
            shot(QStringLiteral("hidden"));
            awaitTask(prefs->set(UserPreferences::mediaBarMode(), QStringLiteral("velkora")));
            QTRY_VERIFY_WITH_TIMEOUT(barReady(), 30000);
            // Other slides (films only, never loaded before) load from nothing:
            // the spinner shows while the server holds its answer.
            std::shared_ptr<FakeHold> held;
            m_server->run([&] { held = m_server->server().http().hold("GET", QStringLiteral("/UserViews"), 1); });
            awaitTask(prefs->set(UserPreferences::mediaBarContentType, QStringLiteral("movies")));
            QTRY_COMPARE_WITH_TIMEOUT(int(bar()->state()), int(MediaBarController::Loading), 10000);
            QTRY_VERIFY(findVisibleNamedItem(screen(), QStringLiteral("mediaBarSpinner")));
            QVERIFY(model()->listLayout()->mediaBarHeight() > 0);
            shot(QStringLiteral("loading"));
            m_server->run([&] {
                held->releaseAll();
                held.reset();
            });
            QTRY_VERIFY_WITH_TIMEOUT(bar()->state() != MediaBarController::Loading, 60000);
            awaitTask(prefs->set(UserPreferences::mediaBarContentType, QStringLiteral("both")));
            QTRY_VERIFY_WITH_TIMEOUT(barReady(), 60000);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(barReady(), 30000);
        QTRY_VERIFY(model()->listLayout()->mediaBarHeight() > 0);
        if (tv()) {
            QQuickItem *home = findNamedItem(screen(), QStringLiteral("homeMediaBar"));
            QVERIFY(home);
            home->forceActiveFocus();
        }
        if (mode == QLatin1String("velkora") || mode == QLatin1String("tovrin")) {
            // The slide's texts stand on their blurred shadow: the scrim at
            // 54 %, drawn wherever the renderer has shaders.
            const bool shaders = window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
            QQuickItem *shadow = nullptr;
            // (The slide's texts may still be laid out or cross-fading in.)
            QTRY_VERIFY_WITH_TIMEOUT(
                (shadow = findVisibleNamedItem(findNamedItem(screen(), QStringLiteral("homeMediaBar")),
                                               QStringLiteral("mediaBarTextShadow")))
                    && shadow->property("source").value<QQuickItem *>()
                    && shadow->property("drawn").toBool() == shaders,
                20000);
            QCOMPARE(qRound(shadow->property("color").value<QColor>().alphaF() * 100), 54);
            QVERIFY(shadow->property("sigma").toReal() > 0);
            QCOMPARE(shadow->property("offsetX").toReal(), 0.0);
            QCOMPARE(shadow->property("offsetY").toReal(), 0.0);
        }
        if (mode == QLatin1String("velkora") && m_layout != QLatin1String("phone")) {
            // The logo at the top left stands on its soft shadow; the slide
            // text lies on the blurred backdrop where the glass tier blurs
            // (not on the TV's).
            bar()->setHovered(true); // holds the rotation on a slide with a logo
            // (A slide's logo may come with its details, asked as it shows:
            // step on until one with a logo is in front.)
            QTRY_VERIFY_WITH_TIMEOUT(
                [this] {
                    if (bar()->current().value(QStringLiteral("logoUrl")).toString().isEmpty())
                        bar()->next();
                    return !bar()->current().value(QStringLiteral("logoUrl")).toString().isEmpty();
                }(),
                20000);
            // (A logo that failed to load under a loaded machine shows the title.)
            QTRY_VERIFY_WITH_TIMEOUT(
                findVisibleNamedItem(findNamedItem(screen(), QStringLiteral("mediaBarLogoBox")), QStringLiteral("mediaBarLogoShadow"))
                    || findVisibleNamedItem(findNamedItem(screen(), QStringLiteral("mediaBarLogoBox")), QStringLiteral("mediaBarTitle")),
                20000);
            bar()->setHovered(false);
            QQuickItem *blur = findVisibleNamedItem(screen(), QStringLiteral("mediaBarSlideBlur"));
            QCOMPARE(blur && blur->property("drawn").toBool(), !tv());
        }
        // The Tovrin style, and the focused Quastel card, show the slide's
        // picture as the screen background.
        if (mode == QLatin1String("tovrin")) {
            // A slide change sets the background (home's own selection may
            // have set another one meanwhile: the next change sets it again).
            bar()->setHovered(true); // holds the rotation
            QTRY_VERIFY_WITH_TIMEOUT(
                [this] {
                    if (model()->backdrop()->url() != bar()->current().value(QStringLiteral("backdropUrl")).toString())
                        bar()->next();
                    return !model()->backdrop()->url().isEmpty()
                           && model()->backdrop()->url() == bar()->current().value(QStringLiteral("backdropUrl")).toString();
                }(),
                10000);
            // The screen draws it, at the decode width the window asks.
            QQuickItem *backdrop = findNamedItem(screen(), QStringLiteral("homeBackdrop"));
            QVERIFY(backdrop);
            QTRY_COMPARE(backdrop->property("source").toString(), model()->backdrop()->url());
            QCOMPARE(backdrop->property("decodeWidth").toInt(), model()->backdrop()->decodeWidth());
            bar()->setHovered(false);
        }
        if (mode == QLatin1String("quastel") && tv()) {
            bar()->setHovered(true); // holds the rotation
            // The card hands its backdrop over as it gains focus: from the rows, up.
            for (int i = 0; i < 5 && !rowFocused(); ++i) {
                QTest::keyClick(window(), Qt::Key_Down);
                (void)QTest::qWaitFor([this] { return rowFocused(); }, 1000);
            }
            for (int i = 0; i < 8 && focusedName() != QLatin1String("homeMediaBar"); ++i) {
                QTest::keyClick(window(), Qt::Key_Up);
                (void)QTest::qWaitFor([this] { return focusedName() == QLatin1String("homeMediaBar"); }, 1000);
            }
            QCOMPARE(focusedName(), QStringLiteral("homeMediaBar"));
            const QString backdrop = bar()->current().value(QStringLiteral("backdropUrl")).toString();
            QVERIFY(!backdrop.isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(model()->backdrop()->url(), backdrop, 10000);
            bar()->setHovered(false);
        }
        shot(mode);
    }
};

TARVO_TEST_MAIN(MediaBarEndToEndTest)
#include "test_media_bar_e2e.moc"
