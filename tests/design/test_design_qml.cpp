/*
 * Runs the design module's QML in real engines, and in windows where drawing or focus matters, and
 * checks what C++ can read back from it. A test that needs a particular theme makes a ThemeSystem
 * and gives it to the engine before creating any component; a later change in the registry or the
 * look must then reach the live bindings. Several tests share one large scene, while others build
 * a small one from text. A message handler installed before the first test gathers warnings for
 * the whole run, so a test that judges them clears the list first.
 */
#include "frame_counter.h"
#include "design/app_theme.h"
#include "design/store_themes.h"
#include "design/theme_registry.h"
#include "design/theme_system.h"
#include "design/theme_tokens.h"
#include "design/ui_idiom.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include "test_registry.h"
#include <QtQml/qqmlextensionplugin.h>

// The module is linked in statically. This reference pulls its plugin into the program; without it
// the import in the scenes below would not be found.
Q_IMPORT_QML_PLUGIN(TarvoTV_DesignPlugin)

using namespace tarvo;

namespace {

// Filled by collect and shared by all tests, so its contents mean something only after a clear.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

// Records warnings and worse, then passes every message on, debug output included. Passing them on
// matters: Qt Test's own handler sits behind this one, and failOnWarning depends on it.
void collect(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        g_warnings << msg;
    // Still null if a message arrives before qInstallMessageHandler has returned and its result
    // has been stored.
    if (g_previous)
        g_previous(type, ctx, msg);
}

// The root's properties are bindings on theme tokens, so a test can read them before and after a
// switch and see whether the change arrived. The navigation border reads -1 when the theme has
// none, which tells it apart from a border of width 0. The aliases lead to the inner objects. The
// tabs only store what they ask for in requested and edge; nothing here writes the selected index
// back. The selector's value is whether the model's count is above 2.
const char *kScene = R"QML(
import QtQuick
import TarvoTV.Design

Item {
    id: root
    width: 1280; height: 900
    property color accent: Theme.colors.accent
    property real cardBorderWidth: Theme.borders.cardBorder.width
    property real cardRadius: Theme.borders.cardRadius.value
    property real navBorderWidth: Theme.borders.hasNavBorder ? Theme.borders.navBorder.width : -1
    property real controlRadius: Theme.toolkit.controlRadius
    property string platform: Theme.toolkit.targetPlatform
    property string bodyFamily: Theme.text.bodySmall.family
    property color statusError: Theme.semantic["statusError"]
    property alias box: box
    property alias tabs: tabs
    property alias selector: selector
    property alias surface: surface
    property int requested: -1
    property bool edge: false
    QtObject { id: model; property int count: 0; property int other: 0; signal changed() }
    property alias model: model

    BackdropGroup {
        anchors.fill: parent
        source: backdrop
        Item {
            id: backdrop
            anchors.fill: parent
            GlassBackdrop { anchors.fill: parent }
            AmbientBackground { width: 300; height: 200; image: "qrc:/assets/themes/tarvoflix.json" }
        }
        Column {
            SkeletonBox { id: box; boxWidth: 40; boxHeight: 20; borderRadius: 4 }
            SkeletonShimmer { SkeletonShimmer { SkeletonBox { boxWidth: 10; boxHeight: 10 } } }
            SkeletonHomeRow { width: 600; count: 3 }
            SkeletonLibraryGrid { width: 600 }
            SkeletonLibraryGrid { width: 600; songs: true }
            SkeletonLibraryGrid { width: 600; horizontal: true }
            SkeletonMusicBrowse { width: 600 }
            Repeater {
                model: ["classic", "modern", "spotlight", "nouveau", "minimalist"]
                DetailScreenSkeleton { width: 600; height: 400; style: modelData }
            }
            Row {
                GlassPane { width: 100; height: 60; tier: "frost"; shadow: true; reinforced: true; tint: "#22FFFFFF" }
                GlassPane { width: 100; height: 60; tier: "sheen" }
                GlassPane { width: 100; height: 60; tier: "solid" }
                GlassSurface { id: surface; width: 100; height: 60 }
                PixelBorder { width: 100; height: 60; borderWidth: 0 }
                AdaptiveGlass { width: 100; height: 60 }
                BoxShadow { width: 50; height: 50; blurRadius: 10 }
                DetailGradientScrim { width: 50; height: 50 }
                VibranceWrap { width: 50; height: 50; Rectangle { anchors.fill: parent } }
                AdaptiveIcon { icon: "home" }
                SfSymbol { icon: "lock"; size: 20 }
                LogoView { source: "" }
                TarvoBrand { brandHeight: 20 }
                StatusBannerPill { width: 300; title: "Offline"; subtitle: "Downloads only"; icon: "sync_problem" }
                AdaptiveDialogAction { text: "OK"; backgroundColor: "red" }
                AdaptiveSlider { width: 100; rawValue: 2 }
                AdaptiveListSection { width: 200; Text { text: "a" } Text { text: "b" } }
                ResponsiveLayout { width: 50; height: 50; compact: Component { Item {} } }
            }
            SlidingPillTabs {
                id: tabs
                width: 500
                labels: ["One", "Two", "Three"]
                selectedIndex: 0
                focus: true
                onChangeRequested: index => root.requested = index
                onLeftEdge: root.edge = true
            }
            SelectorBuilder {
                id: selector
                width: 100; height: 20
                observable: model
                selector: function() { return model.count > 2 }
                delegate: Component { Text { property var value; text: String(value) } }
            }
        }
    }
    AdaptiveAlertDialog { titleText: "Title"; message: "Message"; AdaptiveDialogAction { text: "Cancel" } }
}
)QML";

} // namespace

class DesignQmlTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { g_previous = qInstallMessageHandler(collect); }

    // Five themes in two interface styles make ten rounds. Each has its own theme, engine and
    // window, so nothing bound or cached in one round can hide a warning in the next.
    void everyComponentLoadsUnderEveryTheme()
    {
        for (const QString &id : {QStringLiteral("velkora"), QStringLiteral("neon_pulse"), QStringLiteral("glass"),
                                  QStringLiteral("8bit_hero"), QStringLiteral("tarvoapple")}) {
            for (auto style : {InterfaceStyle::Automatic, InterfaceStyle::Apple}) {
                ThemeSystem theme;
                // Comes before setActiveById, so that the id of a bundled store theme is already
                // known when it is asked for.
                registerBundledStoreThemes(theme.registry());
                theme.registry().setActiveById(id);
                theme.look().setOverride(style);
                // Cleared in each round, just before the engine is made, so a failure names the
                // theme that caused it.
                g_warnings.clear();
                QQmlEngine engine;
                // Must come before the scene is created. An engine that was given no theme makes
                // tokens of its own, and the scene would then not show the theme under test.
                theme.provideTo(&engine);
                engine.addImportPath(QStringLiteral("qrc:/"));
                QQmlComponent component(&engine);
                component.setData(kScene, QUrl(QStringLiteral("qrc:/scene.qml")));
                std::unique_ptr<QObject> root(component.create());
                QVERIFY2(root, qPrintable(component.errorString()));
                QQuickWindow window;
                // This sets the visual parent only. The unique_ptr still owns the root, and the
                // window, declared later, is destroyed first.
                qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
                window.resize(1280, 900);
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                // Bindings that warn do so by the first frame drawn.
                tarvo::test::FrameCounter drawn(&window);
                // The window may already have drawn its first frames before the counter existed.
                // Asking for another makes sure there is one to wait for.
                window.update();
                QVERIFY(drawn.waitForNext(10000));
                QVERIFY2(g_warnings.isEmpty(), qPrintable(id + QStringLiteral(": ") + g_warnings.join(QLatin1Char('\n'))));
            }
        }
    }

    void switchingThemeUpdatesBindings()
    {
        // A panel sized by its content reads the pixel frame's insets without a loop.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop")));
        ThemeSystem theme;
        QQmlEngine engine;
        theme.provideTo(&engine);
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/scene.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QObject *box = root->property("box").value<QObject *>();
        QObject *surface = root->property("surface").value<QObject *>();

        // No theme has been activated yet, so this is the accent of the default one, velkora.
        QCOMPARE(root->property("accent").value<QColor>().rgba(), 0xFF00A4DCu);
        QColor fill = box->property("color").value<QColor>();
        // A colour's alpha is compared in eight bits: 0.14 * 255 is 35.7, which rounds to 36.
        // Under the glass theme below, 0.16 gives 41.
        QCOMPARE(fill.alpha(), qRound(0.14 * 255));
        QCOMPARE(surface->property("mode").toString(), QStringLiteral("plain"));

        // From here on the scene is never reloaded. The values read next can only be right if the
        // existing bindings were told of the switch.
        theme.registry().setActiveById(QStringLiteral("glass"));
        QCOMPARE(root->property("accent").value<QColor>().rgba(), 0xFF0A84FFu);
        fill = box->property("color").value<QColor>();
        QCOMPARE(fill.rgb(), QColor(Qt::white).rgb());
        QCOMPARE(fill.alpha(), qRound(0.16 * 255));
        QCOMPARE(surface->property("mode").toString(), QStringLiteral("glass"));

        theme.registry().setActiveById(QStringLiteral("8bit_hero"));
        QCOMPARE(surface->property("mode").toString(), QStringLiteral("pixel"));

        // Every group of tokens follows a switch, the store themes' too, and a
        // token read by a computed name as well.
        registerBundledStoreThemes(theme.registry());
        for (const QString &id : {QStringLiteral("velkora"), QStringLiteral("8bit_hero"),
                                  QStringLiteral("neon_pulse"), QStringLiteral("tarvoflix")}) {
            theme.registry().setActiveById(id);
            const ThemeSpec &spec = *theme.registry().active();
            // Confirms that the switch took place. Had the id been refused, the checks below could
            // compare the previous theme with itself and pass.
            QCOMPARE(spec.id, id);
            // The expected values are built afresh from the spec, apart from the QML side, so the
            // test keeps no table of numbers for each theme.
            const ToolkitTheme toolkit = AppTheme::buildTheme(spec, theme.look().idiom());
            QCOMPARE(root->property("accent").value<QColor>(), spec.colors.accent.toQColor());
            // A side marked as none counts as width 0 here, whatever width it still carries.
            const auto width = [](const BorderSide &side) { return side.isNone() ? 0.0 : side.width; };
            QCOMPARE(root->property("cardBorderWidth").toDouble(), width(spec.borders.cardBorder));
            QCOMPARE(root->property("cardRadius").toDouble(), spec.borders.cardRadius.topLeft);
            // The -1 repeats the scene's own marker for a theme without a navigation border.
            QCOMPARE(root->property("navBorderWidth").toDouble(),
                     spec.borders.navBorder ? width(*spec.borders.navBorder) : -1.0);
            QCOMPARE(root->property("controlRadius").toDouble(), toolkit.controlRadius);
            QCOMPARE(root->property("bodyFamily").toString(), toolkit.text.style("bodySmall").family);
            QCOMPARE(root->property("statusError").value<QColor>(), spec.semantic.statusError.toQColor());
        }
        // The toolkit follows the idiom too.
        QCOMPARE(root->property("platform").toString(), QStringLiteral("android"));
        theme.look().setOverride(InterfaceStyle::Apple);
        QCOMPARE(root->property("platform").toString(),
                 AppTheme::buildTheme(*theme.registry().active(), theme.look().idiom()).targetPlatform);
        // The comparison above would also hold if both sides had stayed on android. This shows
        // that the platform really changed.
        QVERIFY(root->property("platform").toString() != QLatin1String("android"));
        theme.registry().setActiveById(QStringLiteral("8bit_hero"));

        // The vibrance filter follows the OLED tuning and notifies only when it changes.
        auto *tokens = qmlSingleton<ThemeTokens>(&engine);
        // The engine must hand out the very object the theme system owns; changes made through the
        // theme would not show in a copy.
        QCOMPARE(tokens, &theme.tokens());
        QSignalSpy vibrance(tokens, &ThemeTokens::vibranceChanged);
        theme.registry().setOledTuning(oledTuningFor(OledMode::Subtle));
        QCOMPARE(vibrance.count(), 1);
        QVERIFY(tokens->vibranceActive());
        // Four rows of five entries, the layout of a colour matrix with an offset column.
        QCOMPARE(tokens->vibranceMatrix().size(), 20);
        // The tuning belongs to the registry and not to a theme, so switching themes leaves the
        // matrix as it was and sends no second signal.
        theme.registry().setActiveById(QStringLiteral("velkora"));
        QCOMPARE(vibrance.count(), 1);
        theme.registry().setOledTuning(OledTuning::neutral());
        QCOMPARE(vibrance.count(), 2);
        // A neutral tuning has no matrix, so the filter is reported as inactive and not as one
        // that changes nothing.
        QVERIFY(!tokens->vibranceActive());
    }

    // An engine given no theme makes tokens over a registry of their own.
    void engineWithoutThemeHasItsOwn()
    {
        QQmlEngine first;
        QQmlEngine second;
        ThemeTokens *a = qmlSingleton<ThemeTokens>(&first);
        ThemeTokens *b = qmlSingleton<ThemeTokens>(&second);
        QVERIFY(a && b && a != b);
        // Different token objects could still share one registry, so the registries are compared
        // by address as well.
        QVERIFY(&a->registry() != &b->registry());
        a->registry().setActiveById(QStringLiteral("glass"));
        QCOMPARE(a->id(), QStringLiteral("glass"));
        // The second engine stays on the default theme although the first has just switched.
        QCOMPARE(b->id(), QStringLiteral("velkora"));
    }

    void pillTabsKeys()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/scene.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY(root);
        QQuickWindow window;
        qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *tabs = root->property("tabs").value<QQuickItem *>();
        // Key events sent to the window go to the item with active focus, so the tabs must hold it
        // before any key is pressed.
        tabs->forceActiveFocus();
        // The tab widths are measured some time after loading. The keys wait until all three are
        // known.
        QTRY_VERIFY(tabs->property("widths").toList().size() == 3);
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(root->property("requested").toInt(), 1);
        // The request for tab 1 was only recorded and the selected index is still 0. Left is
        // therefore pressed on the first tab and reaches the edge instead of asking for tab 0.
        QTest::keyClick(&window, Qt::Key_Left);
        QVERIFY(root->property("edge").toBool());
    }

    // The thumb stands under the selected tab, also when the row reads
    // from the right (the bar at the right, its first tab there).
    void pillThumbStandsUnderTheSelectedTab_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    // Compares places in scene coordinates. The labels differ in length on purpose: with tabs of
    // unequal width, a thumb that moved by a fixed step would miss the later ones.
    void pillThumbStandsUnderTheSelectedTab()
    {
        QFETCH(bool, rightToLeft);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport TarvoTV.Design\n"
                          "Item { width: 600; height: 60; property alias tabs: tabs; property bool mirrored: false\n"
                          "  LayoutMirroring.enabled: mirrored; LayoutMirroring.childrenInherit: true\n"
                          "  SlidingPillTabs { id: tabs; width: 500; alignment: Qt.AlignLeft\n"
                          "    labels: [\"One\", \"A longer two\", \"Three\"] } }",
                          QUrl(QStringLiteral("qrc:/pills.qml")));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *tabs = root->property("tabs").value<QQuickItem *>();
        // Mirroring is switched on after creation, so the row also has to follow a change of
        // direction and not only its starting value.
        root->setProperty("mirrored", rightToLeft);
        QQuickWindow window;
        root->setParentItem(window.contentItem());
        window.resize(600, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(tabs->property("widths").toList().size(), 3);
        // Maps an item's rectangle to the scene, so that items with different parents can be
        // compared, mirrored or not.
        const auto box = [](const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        // A tab's box, found by its label; the thumb shown.
        const std::function<QList<QQuickItem *>(QQuickItem *)> shown = [&](QQuickItem *item) {
            QList<QQuickItem *> out;
            // An invisible item ends the walk for its whole subtree, so text or a thumb that
            // exists but is not shown is never found.
            if (!item->isVisible())
                return out;
            out << item;
            for (QQuickItem *child : item->childItems())
                out << shown(child);
            return out;
        };
        const auto tabOf = [&](const QString &label) -> QQuickItem * {
            for (QQuickItem *text : shown(tabs)) {
                // The text's parent is taken as the tab's box. A match without a parent is passed
                // over.
                if (text->property("text").toString() == label && text->parentItem())
                    return text->parentItem();
            }
            return nullptr;
        };
        const auto thumb = [&]() -> QQuickItem * {
            for (QQuickItem *item : shown(tabs)) {
                if (item->objectName() == u"pillTabsThumb")
                    return item;
            }
            return nullptr;
        };
        const QStringList labels{QStringLiteral("One"), QStringLiteral("A longer two"), QStringLiteral("Three")};
        // tabOf returns null for a label it cannot find, and box would read through that pointer.
        // This check has to come first.
        QVERIFY(tabOf(labels.first()));
        // Left to right, the first tab's centre lies left of the last one's; right to left, it
        // lies to the right. The comparison must equal the flag in both cases.
        QCOMPARE(box(tabOf(labels.first())).center().x() > box(tabOf(labels.last())).center().x(), rightToLeft);
        // The bar, aligned to the start, stands at the reading side.
        const QRectF first = box(tabOf(labels.first()));
        // Which edge counts depends on the reading direction. Eight pixels leave room for padding
        // between the row's edge and the first tab.
        QVERIFY2(rightToLeft ? std::abs(first.right() - box(tabs).right()) < 8 : std::abs(first.left() - box(tabs).left()) < 8,
                 qPrintable(QStringLiteral("first tab at %1..%2").arg(first.left()).arg(first.right())));
        for (int i = 0; i < labels.size(); ++i) {
            tabs->setProperty("selectedIndex", i);
            // The thumb is looked up again at each attempt, so one that appears late is still
            // found.
            QTRY_VERIFY(thumb());
            const QRectF tab = box(tabOf(labels.at(i)));
            // The thumb may still be on its way after the index changes, so its centre is polled
            // until it comes within 3 pixels. The tab stays where it is and is measured once.
            QTRY_VERIFY2(std::abs(box(thumb()).center().x() - tab.center().x()) < 3,
                         qPrintable(QStringLiteral("thumb at %1, tab %2 at %3")
                                        .arg(box(thumb()).center().x())
                                        .arg(i)
                                        .arg(tab.center().x())));
        }
    }

    // A screen's background is drawn unless the window below it is cleared
    // to the same opaque colour and no backdrop lies between them.
    void pageBackgroundLeavesOutWhatTheWindowShows_data()
    {
        QTest::addColumn<QString>("themeId");
        QTest::addColumn<bool>("windowInThemeColour");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("window of the same colour") << QStringLiteral("velkora") << true << false;
        QTest::newRow("window of another colour") << QStringLiteral("velkora") << false << true;
        QTest::newRow("glass backdrop below") << QStringLiteral("glass") << true << true;
    }
    void pageBackgroundLeavesOutWhatTheWindowShows()
    {
        QFETCH(QString, themeId);
        QFETCH(bool, windowInThemeColour);
        QFETCH(bool, drawn);
        ThemeSystem theme;
        theme.registry().setActiveById(themeId);
        QQmlEngine engine;
        theme.provideTo(&engine);
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport TarvoTV.Design\nPageBackground { width: 200; height: 100 }",
                          QUrl(QStringLiteral("qrc:/background.qml")));
        std::unique_ptr<QQuickItem> background(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(background, qPrintable(component.errorString()));
        QVERIFY(background->property("drawn").toBool()); // in no window yet

        const QColor themeColour = theme.tokens().colors()->background();
        QQuickWindow window;
        window.setColor(windowInThemeColour ? themeColour : QColor(Qt::black));
        // The window is never shown. Joining it is enough for the background to learn the window's
        // colour and decide, so no frame is awaited before the check.
        background->setParentItem(window.contentItem());
        QCOMPARE(background->property("drawn").toBool(), drawn);
        // A later change of the window's colour is followed.
        window.setColor(Qt::darkRed);
        // The window no longer has the theme's colour, so every data row must end up drawn. In the
        // first row this is a change from not drawn.
        QVERIFY(background->property("drawn").toBool());
    }

    // A placeholder pulses only while it shows: hidden (its data came, or
    // failed), under a hidden page, or inside another pulse, it stands still
    // and the window draws nothing for it.
    void shimmerPulsesOnlyWhileShown_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("parentShown");
        QTest::addColumn<bool>("enclosed");
        QTest::addColumn<bool>("pulses");
        QTest::newRow("shown") << true << true << false << true;
        QTest::newRow("hidden") << false << true << false << false;
        QTest::newRow("under a hidden page") << true << false << false << false;
        QTest::newRow("inside another pulse") << true << true << true << false;
    }

    void shimmerPulsesOnlyWhileShown()
    {
        QFETCH(bool, shown);
        QFETCH(bool, parentShown);
        QFETCH(bool, enclosed);
        QFETCH(bool, pulses);
        ThemeSystem theme;
        QQmlEngine engine;
        theme.provideTo(&engine);
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The flags are written into the QML text, so each combination already holds while the
        // component is being created and not only after a later change.
        const QByteArray inner = "SkeletonShimmer { id: inner; objectName: \"inner\"; visible: " + QByteArray(shown ? "true" : "false")
                                 + "; SkeletonBox { boxWidth: 40; boxHeight: 20 } }";
        component.setData("import QtQuick\nimport TarvoTV.Design\nItem { width: 200; height: 100\n"
                          "  property alias shimmer: inner\n"
                          "  Item { id: page; objectName: \"page\"; anchors.fill: parent; visible: "
                              + QByteArray(parentShown ? "true" : "false") + "\n"
                          + (enclosed ? "SkeletonShimmer { " + inner + " }" : inner) + " } }",
                          QUrl(QStringLiteral("qrc:/shimmer.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QQuickWindow window;
        qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *shimmer = root->property("shimmer").value<QQuickItem *>();
        QVERIFY(shimmer);
        // The pulse is found by its object name, and its running property tells whether it would
        // ask the window for frames.
        QObject *pulse = shimmer->findChild<QObject *>(QStringLiteral("skeletonPulse"));
        QVERIFY(pulse);
        QCOMPARE(pulse->property("running").toBool(), pulses);
        // The window keeps drawing for the outer pulse, so the frame counts below could say
        // nothing about the inner one.
        if (enclosed) // the outer pulse draws; this one adds nothing
            return;
        // Past the first frames of the window being shown.
        tarvo::test::FrameCounter drawn(&window);
        // A pulsing placeholder must draw at least once before the count is cleared. A still one
        // may never draw again, so its rows do not wait here.
        QTRY_VERIFY(drawn.count() > 0 || !pulses);
        drawn.clear();
        if (pulses) {
            QVERIFY(drawn.waitForNext(5000));
            // Hidden, it stops at once and the window falls still.
            shimmer->setVisible(false);
            // Checked without waiting: the pulse must stop as part of the change of visibility.
            QVERIFY(!pulse->property("running").toBool());
            // Frames already on their way when the item was hidden may still arrive. The check
            // repeats until one stretch of 600 ms passes without any, for up to 5 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(!drawn.waitForNext(600), 5000);
        } else {
            QVERIFY(!drawn.waitForNext(1500));
        }
    }

    // A logo stands on its soft shadow once it has loaded (built between
    // frames, in a window that incubates as the application's does), and
    // only where the renderer has shaders; without a source there is none.
    void logoStandsOnItsShadow()
    {
        QTemporaryDir dir;
        // A white block of 100 by 20 on a transparent ground, 10 pixels in from each side. The
        // file is in a temporary directory that is removed when dir goes out of scope, so dir must
        // last as long as the logo loads from it.
        QImage picture(120, 40, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        for (int x = 10; x < 110; ++x)
            for (int y = 10; y < 30; ++y)
                picture.setPixelColor(x, y, Qt::white);
        const QString file = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(picture.save(file));
        ThemeSystem theme;
        QQmlEngine engine;
        theme.provideTo(&engine);
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        // Objects that QML builds asynchronously are made in slices handed out by this window's
        // controller, between its frames. It is set before the component is created, so the logo's
        // parts take that path.
        engine.setIncubationController(window.incubationController());
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport TarvoTV.Design\nItem { width: 400; height: 200\n"
                          "  property alias logo: logo\n  property alias empty: empty\n"
                          "  LogoView { id: logo; maxWidth: 300; maxHeight: 75 }\n"
                          "  LogoView { id: empty; y: 100; source: \"\" } }",
                          QUrl(QStringLiteral("qrc:/logo.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *logo = root->property("logo").value<QQuickItem *>();
        auto *empty = root->property("empty").value<QQuickItem *>();
        QVERIFY(logo && empty);
        // Neither logo has a source yet, so no shadow may exist. This proves that the one found
        // later comes from the picture set on the next line.
        QVERIFY(!logo->findChild<QQuickItem *>(QStringLiteral("logoShadow")));
        logo->setProperty("source", QUrl::fromLocalFile(file).toString());
        // Asked only after the window has been exposed, when the graphics interface in use is
        // settled.
        const bool shaders = window.rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
        if (shaders) {
            QQuickItem *shadow = nullptr;
            // The assignment inside the condition repeats the search at each attempt. The && keeps
            // the drawn property from being read while the shadow is still null.
            QTRY_VERIFY_WITH_TIMEOUT((shadow = logo->findChild<QQuickItem *>(QStringLiteral("logoShadow")))
                                         && shadow->property("drawn").toBool(),
                                     10000);
            QCOMPARE(shadow->size(), logo->size());
        } else {
            // An absence cannot be polled for, so one whole frame is awaited before checking that
            // no shadow was built.
            tarvo::test::FrameCounter drawn(&window);
            window.update();
            QVERIFY(drawn.waitForNext(5000));
            QVERIFY(!logo->findChild<QQuickItem *>(QStringLiteral("logoShadow")));
        }
        // A logo with an empty source hides itself, and it builds no shadow under either renderer.
        QVERIFY(!empty->isVisible());
        QVERIFY(!empty->findChild<QQuickItem *>(QStringLiteral("logoShadow")));
    }

    // The selector's value is whether the count is above 2. Going from 0 to 1 keeps it false and
    // must not build the delegate again; going to 3 makes it true and must build it exactly once.
    void selectorRebuildsOnlyOnChange()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/scene.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY(root);
        QObject *selector = root->property("selector").value<QObject *>();
        QObject *model = root->property("model").value<QObject *>();
        // Loading the scene may already have built the delegate, so later counts are compared with
        // this one and not with zero.
        const int builds = selector->property("buildCount").toInt();
        QCOMPARE(selector->property("value").toBool(), false);
        model->setProperty("count", 1);
        // The model's changed signal is sent by hand after the property is set. The call runs
        // directly on this thread, so the build count can be read on the next line.
        QMetaObject::invokeMethod(model, "changed");
        QCOMPARE(selector->property("buildCount").toInt(), builds);
        model->setProperty("count", 3);
        QMetaObject::invokeMethod(model, "changed");
        QCOMPARE(selector->property("buildCount").toInt(), builds + 1);
        QCOMPARE(selector->property("value").toBool(), true);
    }
};

TARVO_TEST_MAIN(DesignQmlTest)
#include "test_design_qml.moc"
