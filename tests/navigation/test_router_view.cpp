#include "design/theme_tokens.h"
#include "design/ui_idiom.h"
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "ui/components/settings/preferences_qml.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/connectivity_listener.h"
#include "ui/navigation/frame_scheduler.h"
#include "ui/navigation/global_shortcut_scope.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/page_transition_style.h"
#include "util/focus/global_key_filter.h"
#include "ui/navigation/route_observers.h"

#include "fakes/await_task.h"
#include "fakes/fake_clock.h"

#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <optional>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;
using tarvo::test::FakeClock;

namespace {

const char *kScene = R"(
import QtQuick
import QtQuick.Window
import QtQuick.Controls
import TarvoTV
Window {
    width: 800; height: 600; visible: true
    property alias view: view
    RouterView { id: view; anchors.fill: parent; router: null }
    // A control beside the pages, as the chrome's are.
    Button { objectName: "besideButton"; text: "Beside" }
}
)";

// The screen shown by a page host: the placeholder's title text.
QString shownScreen(QQuickItem *host)
{
    if (!host)
        return {};
    auto *content = host->property("content").value<QQuickItem *>();
    if (!content)
        return {};
    auto *title = content->findChild<QObject *>(QStringLiteral("placeholderTitle"));
    return title ? title->property("text").toString() : QString();
}

} // namespace

class TestRouterView : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_store;
    std::unique_ptr<UserPreferences> m_preferences;
    std::unique_ptr<PreferencesQml> m_preferencesQml;
    QQmlEngine *m_engine = nullptr;
    std::unique_ptr<QObject> m_root;
    QQuickItem *m_view = nullptr;
    AppRouter *m_router = nullptr;

    QQuickItem *top() { return m_view->property("currentItem").value<QQuickItem *>(); }
    int depth() { return m_view->property("depth").toInt(); }
    bool settled() { return !m_view->property("busy").toBool(); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath(QStringLiteral("preferences.json")));
        m_store = std::make_unique<PreferenceStore>(m_dir.filePath(QStringLiteral("preferences.json")));
        m_store->initBlocking();
        m_preferences = std::make_unique<UserPreferences>(*m_store, std::make_shared<MemorySecretStore>());
        m_preferencesQml = std::make_unique<PreferencesQml>(m_preferences.get());
        m_engine = new QQmlEngine(this);
        provideQmlSingleton(m_engine, m_preferencesQml.get());
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(m_engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        m_root.reset(component.create());
        QVERIFY2(m_root, qPrintable(component.errorString()));
        m_view = m_root->property("view").value<QQuickItem *>();
        QVERIFY(m_view);
        m_router = new AppRouter(this);
        m_router->pageRegistry().setScreensFolder(QString());
        m_view->setProperty("router", QVariant::fromValue(m_router));
    }

    void cleanup()
    {
        m_root.reset();
        delete m_router;
        delete m_engine;
        m_preferencesQml.reset();
        m_preferences.reset();
        m_store.reset();
    }

    // The singletons are the parts of the navigation the engine was given, or
    // of the one it made for itself when it was given none.
    void qmlSingletonsAreTheNavigationsParts_data()
    {
        QTest::addColumn<bool>("provided");
        QTest::newRow("provided") << true;
        QTest::newRow("made for the engine") << false;
    }

    void qmlSingletonsAreTheNavigationsParts()
    {
        QFETCH(bool, provided);
        NavigationSystem given;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        if (provided)
            given.provideTo(&engine);
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQml
import TarvoTV
QtObject {
    property var router: AppRouter
    property var bus: HomeRefreshBus
    property var players: PlayerRouteObserver
    property var scope: GlobalShortcutScope
    property var listener: ConnectivityListener
    property string item: Destinations.item("X")
}
)",
                          QUrl(QStringLiteral("qrc:/test/Singletons.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        NavigationSystem *navigation = NavigationSystem::of(&engine);
        QCOMPARE(navigation == &given, provided);
        QCOMPARE(object->property("router").value<QObject *>(), &navigation->router());
        QCOMPARE(object->property("bus").value<QObject *>(), &navigation->homeRefresh());
        QCOMPARE(object->property("players").value<QObject *>(), &navigation->playerRoutes());
        QCOMPARE(object->property("scope").value<QObject *>(), &navigation->shortcuts());
        QCOMPARE(object->property("listener").value<QObject *>(), &navigation->connectivity());
        QCOMPARE(object->property("item").toString(), QStringLiteral("/item/X"));
    }

    // Items QML makes join the back order and the home refresh bus of their engine's navigation.
    void itemsJoinTheirEnginesNavigation()
    {
        NavigationSystem navigation;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        navigation.provideTo(&engine);
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQml
import TarvoTV
QtObject {
    property int backs: 0
    property int refreshes: 0
    property BackInterceptor interceptor: BackInterceptor { onBackRequested: e => { backs++; e.accepted = true } }
    property HomeRefreshListener listener: HomeRefreshListener { onRefreshRequested: refreshes++ }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Items.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(navigation.backChain().run(BackChain::Stage::Inline, BackRequest{}), BackAnswer::Handled);
        QCOMPARE(object->property("backs").toInt(), 1);
        QCOMPARE(navigation.homeRefresh().listenerCount(), 1);
        navigation.homeRefresh().requestNowOrAfterNavigation();
        QCOMPARE(object->property("refreshes").toInt(), 1);
        object.reset();
        QCOMPARE(navigation.backChain().run(BackChain::Stage::Inline, BackRequest{}), BackAnswer::Pass);
        QCOMPARE(navigation.homeRefresh().listenerCount(), 0);
    }

    // An interceptor joins the back order once its component is complete.
    // A part built between frames (an asynchronous loader's) exists for a
    // while before its bindings are evaluated: meanwhile a back press is not
    // its, whatever its `enabled` binding will say.
    void interceptorWaitsForItsBindings_data()
    {
        QTest::addColumn<bool>("wanted");
        QTest::newRow("bound off") << false;
        QTest::newRow("bound on") << true;
    }

    void interceptorWaitsForItsBindings()
    {
        QFETCH(bool, wanted);
        NavigationSystem navigation;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        navigation.provideTo(&engine);
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQml
import TarvoTV
QtObject {
    property bool wanted: false
    property int backs: 0
    property BackInterceptor interceptor: BackInterceptor {
        enabled: wanted
        onBackRequested: e => { backs++; e.accepted = true }
    }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Interceptor.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // The incubator's initial state comes after every object of the
        // component is made and before any binding is evaluated.
        struct Incubator : QQmlIncubator {
            using QQmlIncubator::QQmlIncubator;
            std::function<void(QObject *)> initialState;
            void setInitialState(QObject *object) override { initialState(object); }
        };
        Incubator incubator(QQmlIncubator::Synchronous);
        std::optional<BackAnswer> whileBuilding;
        incubator.initialState = [&](QObject *object) {
            whileBuilding = navigation.backChain().run(BackChain::Stage::Inline, BackRequest{});
            object->setProperty("wanted", wanted);
        };
        component.create(incubator);
        QVERIFY(incubator.isReady());
        std::unique_ptr<QObject> object(incubator.object());
        QVERIFY(whileBuilding.has_value());
        QCOMPARE(*whileBuilding, BackAnswer::Pass);
        QCOMPARE(object->property("backs").toInt(), 0);

        const auto answer = [&] { return navigation.backChain().run(BackChain::Stage::Inline, BackRequest{}); };
        QCOMPARE(answer(), wanted ? BackAnswer::Handled : BackAnswer::Pass);
        QCOMPARE(object->property("backs").toInt(), wanted ? 1 : 0);
        object->setProperty("wanted", !wanted);
        QCOMPARE(answer(), wanted ? BackAnswer::Pass : BackAnswer::Handled);
        QCOMPARE(object->property("backs").toInt(), 1);
        object.reset();
        QCOMPARE(answer(), BackAnswer::Pass);
    }

    void showsPushedPlaceholderAndPopsBack()
    {
        m_router->go("/home");
        QTRY_COMPARE(shownScreen(top()), QStringLiteral("HomeScreen"));
        QCOMPARE(depth(), 1);
        QQuickItem *home = top();

        m_router->push("/item/abc?serverId=s1");
        QTRY_COMPARE(shownScreen(top()), QStringLiteral("ItemDetailScreen"));
        QCOMPARE(depth(), 2);
        auto *content = top()->property("content").value<QQuickItem *>();
        auto *where = content->findChild<QObject *>(QStringLiteral("placeholderLocation"));
        QCOMPARE(where->property("text").toString(), QStringLiteral("/item/abc?serverId=s1"));

        m_router->pop();
        QTRY_VERIFY(settled());
        QCOMPARE(depth(), 1);
        QCOMPARE(top(), home);
        QCOMPARE(shownScreen(top()), QStringLiteral("HomeScreen"));
    }

    // A pushed page fades in as it grows from the speed's size while the
    // page under it stays as it is; a popped page shrinks away over the
    // page it uncovers, which never moved. Off: at once. The speed is read
    // as it changes, with the stack already shown.
    void pagesComeAndGoAtTheChosenTransitionSpeed_data()
    {
        QTest::addColumn<pref::PageTransitionSpeed>("speed");
        QTest::addColumn<double>("startScale"); // 0: no transition
        QTest::newRow("slow") << pref::PageTransitionSpeed::slow << 0.9;
        QTest::newRow("medium") << pref::PageTransitionSpeed::medium << 0.94;
        QTest::newRow("fast") << pref::PageTransitionSpeed::fast << 0.97;
        QTest::newRow("off") << pref::PageTransitionSpeed::off << 0.0;
    }
    void pagesComeAndGoAtTheChosenTransitionSpeed()
    {
        QFETCH(pref::PageTransitionSpeed, speed);
        QFETCH(double, startScale);
        m_router->go("/home");
        QTRY_VERIFY(settled());
        QQuickItem *home = top();
        tarvo::test::awaitTask(m_preferences->set(UserPreferences::pageTransitionSpeed, speed));
        const auto untouched = [](QQuickItem *page) {
            return page && page->isVisible() && page->opacity() == 1 && page->scale() == 1 && page->x() == 0;
        };

        m_router->push("/favorites");
        QQuickItem *arriving = top();
        QVERIFY(arriving && arriving != home);
        if (startScale == 0) {
            QVERIFY(settled());
            QVERIFY(untouched(arriving));
        } else {
            QVERIFY(!settled());
            QCOMPARE(arriving->scale(), startScale);
            QCOMPARE(arriving->opacity(), 0.0);
            QVERIFY(untouched(home));
            QTRY_VERIFY(settled());
            QVERIFY(untouched(arriving));
        }

        m_router->pop();
        QCOMPARE(top(), home);
        QVERIFY(untouched(home));
        if (startScale > 0) {
            QVERIFY(!settled());
            QTRY_VERIFY(settled());
            QVERIFY(untouched(home));
        } else {
            QVERIFY(settled());
        }
        QCOMPARE(depth(), 1);
    }

    // Back while a page is still arriving: it leaves from as far as it came,
    // never shown whole first.
    void aPagePoppedWhileArrivingLeavesFromWhereItIs()
    {
        tarvo::test::awaitTask(m_preferences->set(UserPreferences::pageTransitionSpeed, pref::PageTransitionSpeed::slow));
        m_router->go("/home");
        QTRY_VERIFY(settled());
        QQuickItem *home = top();
        QPointer<QQuickItem> page;
        double seen = 0;
        // A machine that stalls past the whole arrival gives no frame in
        // between: the page is opened again.
        for (int attempt = 0; attempt < 5 && !(seen > 0 && seen < 1); ++attempt) {
            if (top() != home) {
                m_router->pop();
                QTRY_VERIFY(settled());
            }
            m_router->push("/favorites");
            page = top();
            QTRY_VERIFY(page->opacity() > 0 || settled());
            seen = page->opacity();
        }
        QVERIFY2(seen > 0 && seen < 1, qPrintable(QString::number(seen)));
        const double scale = page->scale();
        m_router->pop();
        QCOMPARE(top(), home);
        QVERIFY(page);
        QCOMPARE(page->opacity(), seen);
        QCOMPARE(page->scale(), scale);
        QTRY_VERIFY(settled());
        QCOMPARE(home->opacity(), 1.0);
    }

    // Each speed's times and curves as the stack runs them: a page pushed
    // runs the theme's forward curve within its share of the time, a page
    // popped its reverse curve backwards (an ease-in read from its end is an
    // ease-out). The Apple phone look slides pages at every speed.
    void transitionLookOfEachSpeed_data()
    {
        QTest::addColumn<pref::PageTransitionSpeed>("speed");
        QTest::addColumn<AppUiIdiom>("idiom");
        QTest::addColumn<PageTransitionLook>("expected");
        using C = QEasingCurve;
        const auto fade = [](int duration, double scale, int share, C::Type enter, C::Type leave) {
            return PageTransitionLook{duration, false, scale, 0, share, 0, share, enter, leave};
        };
        QTest::newRow("slow") << pref::PageTransitionSpeed::slow << AppUiIdiom::Material
                              << fade(450, 0.9, 450, C::InOutSine, C::InOutSine);
        QTest::newRow("medium") << pref::PageTransitionSpeed::medium << AppUiIdiom::TvosLeanback
                                << fade(300, 0.94, 300, C::OutCubic, C::OutCubic);
        QTest::newRow("fast: both within 70 %") << pref::PageTransitionSpeed::fast << AppUiIdiom::MacDesktop
                                                << fade(150, 0.97, 105, C::OutQuad, C::OutQuad);
        QTest::newRow("off") << pref::PageTransitionSpeed::off << AppUiIdiom::Material << PageTransitionLook{};
        PageTransitionLook slide;
        slide.duration = 400;
        slide.slides = true;
        QTest::newRow("apple phone, off") << pref::PageTransitionSpeed::off << AppUiIdiom::IosMobile << slide;
        QTest::newRow("apple phone, fast") << pref::PageTransitionSpeed::fast << AppUiIdiom::IosMobile << slide;
    }
    void transitionLookOfEachSpeed()
    {
        QFETCH(pref::PageTransitionSpeed, speed);
        QFETCH(AppUiIdiom, idiom);
        QFETCH(PageTransitionLook, expected);
        const PageTransitionLook look = pageTransitionLook(speed, idiom);
        QCOMPARE(look.duration, expected.duration);
        QCOMPARE(look.slides, expected.slides);
        QCOMPARE(look.startScale, expected.startScale);
        QCOMPARE(look.enterDelay, expected.enterDelay);
        QCOMPARE(look.enterDuration, expected.enterDuration);
        QCOMPARE(look.leaveDelay, expected.leaveDelay);
        QCOMPARE(look.leaveDuration, expected.leaveDuration);
        QCOMPARE(look.enterCurve, expected.enterCurve);
        QCOMPARE(look.leaveCurve, expected.leaveCurve);
    }

    // Under the Apple phone look a pushed page slides in whole, with no
    // fade or growing, and comes to rest in its place.
    void applePhoneLookSlidesPages()
    {
        ThemeTokens *tokens = qmlSingleton<ThemeTokens>(m_engine);
        QVERIFY(tokens);
        InterfaceLook &look = tokens->look();
        look.setPlatformProbe([] { return false; }, [] { return true; });
        look.setOverride(InterfaceStyle::Apple);
        QCOMPARE(look.idiom(), AppUiIdiom::IosMobile);
        m_router->go("/home");
        QTRY_VERIFY(settled());
        m_router->push("/favorites");
        QQuickItem *arriving = top();
        QVERIFY(!settled());
        QCOMPARE(arriving->opacity(), 1.0);
        QCOMPARE(arriving->scale(), 1.0);
        QTRY_VERIFY(settled());
        QCOMPARE(arriving->x(), 0.0);
        m_router->pop();
        QVERIFY(!settled());
        QTRY_VERIFY(settled());
        QCOMPARE(top()->x(), 0.0);
    }

    // A page whose arrival another change cut short (the next page pushed
    // at once, with or without a transition of its own) is whole when it
    // shows again, and so is home after the page over it left.
    void aPageCutShortShowsWholeAgain_data()
    {
        QTest::addColumn<QString>("next");
        QTest::newRow("a page over it") << QStringLiteral("/search");
        QTest::newRow("a full-screen page over it") << QStringLiteral("/player/video");
    }
    void aPageCutShortShowsWholeAgain()
    {
        QFETCH(QString, next);
        m_router->go("/home");
        QTRY_VERIFY(settled());
        QQuickItem *home = top();
        m_router->push("/favorites");
        QQuickItem *favorites = top();
        QVERIFY(favorites && favorites != home && !settled());
        m_router->push(next);
        QVERIFY(top() != favorites);
        QTRY_VERIFY(settled());

        m_router->pop();
        QCOMPARE(top(), favorites);
        QTRY_VERIFY(settled());
        QCOMPARE(favorites->opacity(), 1.0);
        QCOMPARE(favorites->scale(), 1.0);
        m_router->pop();
        QCOMPARE(top(), home);
        QTRY_VERIFY(settled());
        QCOMPARE(home->opacity(), 1.0);
        QCOMPARE(home->scale(), 1.0);
    }

    void goRebuildsTheStack()
    {
        m_router->go("/home");
        m_router->push("/favorites");
        QTRY_VERIFY(settled());
        m_router->go("/library/L1/genres");
        QTRY_VERIFY(settled());
        QCOMPARE(depth(), 2);
        QCOMPARE(shownScreen(top()), QStringLiteral("LibraryGenresScreen"));
        QQuickItem *library = m_view->property("currentItem").value<QQuickItem *>();
        QMetaObject::invokeMethod(m_view, "get", Q_RETURN_ARG(QQuickItem *, library), Q_ARG(int, 0));
        m_router->go("/library/L1/letters");
        QTRY_VERIFY(settled());
        QCOMPARE(depth(), 2);
        QCOMPARE(shownScreen(top()), QStringLiteral("LibraryLettersScreen"));
        QQuickItem *bottom = nullptr;
        QMetaObject::invokeMethod(m_view, "get", Q_RETURN_ARG(QQuickItem *, bottom), Q_ARG(int, 0));
        QCOMPARE(bottom, library); // the parent page stays where it is
        m_router->push("/player/video"); // full screen: no transition
        QVERIFY(settled());
        QCOMPARE(shownScreen(top()), QStringLiteral("VideoPlayerScreen"));
    }

    void administrationPagesShareTheShell()
    {
        NavigationEnvironment administrator;
        administrator.currentUserIsAdministrator = [] { return true; };
        m_router->setEnvironment(administrator);
        m_router->go("/home");
        m_router->push("/admin");
        QTRY_VERIFY(settled());
        QCOMPARE(depth(), 2);
        QQuickItem *shellHost = top();
        QVERIFY(shellHost->property("entry").value<QObject *>()->property("isShell").toBool());
        auto *inner = shellHost->findChild<QQuickItem *>(QStringLiteral("shellNavigator"));
        QVERIFY(inner);
        auto innerTop = [inner] { return inner->property("currentItem").value<QQuickItem *>(); };
        QTRY_COMPARE(shownScreen(innerTop()), QStringLiteral("AdminDashboardScreen"));

        m_router->push("/admin/users");
        QTRY_VERIFY(settled());
        QCOMPARE(depth(), 2); // still one shell on the outer stack
        QCOMPARE(top(), shellHost);
        QTRY_COMPARE(shownScreen(innerTop()), QStringLiteral("AdminUsersScreen"));
        QCOMPARE(inner->property("depth").toInt(), 2);
        m_router->pop();
        QTRY_COMPARE(shownScreen(innerTop()), QStringLiteral("AdminDashboardScreen"));
        m_router->pop();
        QTRY_VERIFY(settled());
        QCOMPARE(depth(), 1);
        QCOMPARE(shownScreen(top()), QStringLiteral("HomeScreen"));
    }

    // On TV the first content control of a new page takes the focus, not a
    // chrome control that comes before it; a page that focused a control
    // of its own, a list or a choice among them, keeps it, and one that holds
    // a list in focus gets that list's current row.
    void tvFocusGoesToFirstContentControl_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("focused");
        QTest::newRow("first content control") << QByteArray() << "contentButton";
        QTest::newRow("list that took the focus") << QByteArray(R"(
        ListView {
            objectName: "ownList"; width: 200; height: 100; model: 3
            delegate: Text { text: index }
            Component.onCompleted: forceActiveFocus()
        })") << "ownList";
        QTest::newRow("control that took the focus") << QByteArray(R"(
        Button { objectName: "ownButton"; text: "Own"; Component.onCompleted: forceActiveFocus() })")
                                                     << "ownButton";
        // A list the page holds in focus takes it before a tab stop made
        // earlier; one without rows does not.
        QTest::newRow("list the page holds in focus") << QByteArray(R"(
        ListView {
            focus: true; width: 200; height: 100; model: 3
            delegate: Button { objectName: "heldRow" + index; text: index; focus: ListView.isCurrentItem }
        })") << "heldRow0";
        QTest::newRow("held list without rows") << QByteArray(R"(
        ListView { focus: true; width: 200; height: 100; model: 0; delegate: Text {} })") << "contentButton";
        // A choice's box is a control that is no tab stop of its own (its
        // form steps between choices): holding the focus, it keeps it.
        QTest::newRow("choice that took the focus") << QByteArray(R"(
        ComboBox { objectName: "ownChoice"; model: 3; activeFocusOnTab: false; Component.onCompleted: forceActiveFocus() })")
                                                    << "ownChoice";
        QTest::newRow("choice the page holds in focus") << QByteArray(R"(
        ComboBox { objectName: "heldChoice"; model: 3; activeFocusOnTab: false; focus: true })") << "heldChoice";
    }

    void tvFocusGoesToFirstContentControl()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, focused);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Detail.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"(
import QtQuick
import QtQuick.Controls
Item {
    property var route
    Column {
        Button { objectName: "chromeButton"; text: "Menu" }
        Button { objectName: "contentButton"; text: "Play" })" + content + R"(
    }
}
)");
        file.close();
        m_router->pageRegistry().registerScreen("ItemDetailScreen", QUrl::fromLocalFile(file.fileName()));
        auto *window = qobject_cast<QQuickWindow *>(m_root.get());
        QVERIFY(window);
        window->requestActivate();

        FocusRouteObserver observer(m_router->frames(), m_router->clock());
        observer.setIsTv([] { return true; });
        observer.setChromeFocusRoots([this] {
            QQuickItem *page = top();
            return QList<QQuickItem *>{page ? page->findChild<QQuickItem *>(QStringLiteral("chromeButton")) : nullptr};
        });
        m_router->addObserver(&observer);
        m_router->go("/home");
        QTRY_VERIFY(settled());
        m_router->push("/item/1");
        QTRY_VERIFY(top() && top()->findChild<QQuickItem *>(QStringLiteral("chromeButton")));
        auto *chrome = top()->findChild<QQuickItem *>(QStringLiteral("chromeButton"));
        // A list's rows are its content item's children as items only.
        std::function<QQuickItem *(QQuickItem *)> itemNamed = [&](QQuickItem *item) -> QQuickItem * {
            if (item->objectName() == focused)
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *found = itemNamed(child))
                    return found;
            return nullptr;
        };
        QQuickItem *expected = nullptr;
        QTRY_VERIFY((expected = itemNamed(top())));
        // The observer made its attempts and stopped.
        QTRY_VERIFY(observer.attemptsMade() > 0 && !observer.retrying());
        QVERIFY2(expected->hasActiveFocus(), qPrintable(window->activeFocusItem()
                                                            ? window->activeFocusItem()->objectName() : QString()));
        QVERIFY(!chrome->hasActiveFocus());
        m_router->removeObserver(&observer);
    }

    // The focus stays with the page on top. A page that takes it later (a
    // timer of its own, a late answer) while it leaves, replaced by `go`, or
    // while a page is pushed over it, or once it is covered, hands it back
    // to the top page's control; else it would rest on the stack itself once
    // the leaving page is gone, or in a hidden page, and no key would reach
    // a control anyone sees. A control beside the pages keeps the focus it takes.
    void focusStaysWithThePageOnTop_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<bool>("settledFirst");
        QTest::newRow("leaving") << true << false;
        QTest::newRow("covered while the new page slides in") << false << false;
        QTest::newRow("covered") << false << true;
    }

    void focusStaysWithThePageOnTop()
    {
        QFETCH(bool, replaced);
        QFETCH(bool, settledFirst);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Screen.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"(
import QtQuick
import QtQuick.Controls
FocusScope {
    property var route
    function takeFocus() { control.forceActiveFocus() }
    Component.onCompleted: takeFocus()
    Button { id: control; objectName: "pageButton"; text: "Play"; focus: true }
}
)");
        file.close();
        const QUrl screen = QUrl::fromLocalFile(file.fileName());
        m_router->pageRegistry().registerScreen("HomeScreen", screen);
        m_router->pageRegistry().registerScreen("ItemDetailScreen", screen);
        auto *window = qobject_cast<QQuickWindow *>(m_root.get());
        QVERIFY(window);
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const auto buttonOf = [](QQuickItem *host) {
            auto *content = host ? host->property("content").value<QQuickItem *>() : nullptr;
            return content ? content->findChild<QQuickItem *>(QStringLiteral("pageButton")) : nullptr;
        };
        const auto focusedName = [window] {
            QQuickItem *item = window->activeFocusItem();
            return item ? QString::fromLatin1(item->metaObject()->className()) + u'/' + item->objectName() : QString();
        };

        m_router->go(replaced ? "/item/1" : "/home");
        QTRY_VERIFY(settled() && buttonOf(top()));
        QPointer<QQuickItem> other = top();
        QTRY_VERIFY(buttonOf(other)->hasActiveFocus());
        if (replaced)
            m_router->go("/home");
        else
            m_router->push("/item/1");
        QVERIFY(top() != other);
        QVERIFY(!settled()); // the new page slides in
        QQuickItem *onTop = top();
        QTRY_VERIFY(buttonOf(onTop));
        if (settledFirst)
            QTRY_VERIFY(settled());
        QVERIFY(other);
        QMetaObject::invokeMethod(other->property("content").value<QQuickItem *>(), "takeFocus");
        QTRY_VERIFY(settled());
        QTRY_VERIFY2(buttonOf(onTop)->hasActiveFocus(), qPrintable(focusedName()));
        QCOMPARE(other.isNull(), replaced);

        auto *beside = m_root->findChild<QQuickItem *>(QStringLiteral("besideButton"));
        QVERIFY(beside);
        beside->forceActiveFocus();
        QCoreApplication::sendPostedEvents(); // what the stack does later, once the focus moved
        QVERIFY2(beside->hasActiveFocus(), qPrintable(focusedName()));
    }

    // Keys and mouse buttons reach the scope through the window before any item.
    void keysAndMouseButtonsOnTheWindow()
    {
        auto *window = qobject_cast<QQuickWindow *>(m_root.get());
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        m_router->frames().setWindow(window);
        GlobalKeyFilter keys;
        keys.installOn(QCoreApplication::instance());
        BackChain chain;
        const auto clock = std::make_shared<FakeClock>();
        GlobalShortcutScope scope(*m_router, chain, clock);
        QSignalSpy exitPrompt(&scope, &GlobalShortcutScope::exitPromptRequested);
        scope.install(window, keys);
        // Thumb presses closer together than the guard count once: the clock
        // is the test's, moved past the guard between presses.

        m_router->go("/home");
        m_router->push("/search");
        m_router->push("/item/1");
        QTRY_VERIFY(settled());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(m_router->path(), QStringLiteral("/search"));
        QTRY_VERIFY(settled());

        QTest::mousePress(window, Qt::BackButton, {}, QPoint(100, 100));
        QTest::mouseRelease(window, Qt::BackButton, {}, QPoint(100, 100));
        QCOMPARE(m_router->path(), QStringLiteral("/home"));
        QTRY_COMPARE(shownScreen(top()), QStringLiteral("HomeScreen"));
        clock->advance(GlobalShortcutScope::kThumbButtonGuardMs);
        QTest::mousePress(window, Qt::ForwardButton, {}, QPoint(100, 100));
        QTest::mouseRelease(window, Qt::ForwardButton, {}, QPoint(100, 100));
        QCOMPARE(m_router->path(), QStringLiteral("/search"));
        QTRY_COMPARE(shownScreen(top()), QStringLiteral("SearchScreen"));

        m_router->go("/home");
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(exitPrompt.count(), 1);
        m_router->frames().setWindow(nullptr);
    }
};

TARVO_TEST_MAIN(TestRouterView)
#include "test_router_view.moc"
