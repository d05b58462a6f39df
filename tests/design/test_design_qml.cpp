#include "design/store_themes.h"
#include "design/theme_registry.h"
#include "design/ui_idiom.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TarvoTV_DesignPlugin)

using namespace tarvo;

namespace {

QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        g_warnings << msg;
    if (g_previous)
        g_previous(type, ctx, msg);
}

const char *kScene = R"QML(
import QtQuick
import TarvoTV.Design

Item {
    id: root
    width: 1280; height: 900
    property color accent: Theme.colors.accent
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
    void initTestCase()
    {
        registerBundledStoreThemes(ThemeRegistry::instance());
        g_previous = qInstallMessageHandler(collect);
    }

    void everyComponentLoadsUnderEveryTheme()
    {
        for (const QString &id : {QStringLiteral("velkora"), QStringLiteral("neon_pulse"), QStringLiteral("glass"),
                                  QStringLiteral("8bit_hero"), QStringLiteral("tarvoapple")}) {
            ThemeRegistry::instance().setActiveById(id);
            for (auto style : {InterfaceStyle::Automatic, InterfaceStyle::Apple}) {
                AppUiIdiomResolver::setOverride(style);
                g_warnings.clear();
                QQmlEngine engine;
                engine.addImportPath(QStringLiteral("qrc:/"));
                QQmlComponent component(&engine);
                component.setData(kScene, QUrl(QStringLiteral("qrc:/scene.qml")));
                std::unique_ptr<QObject> root(component.create());
                QVERIFY2(root, qPrintable(component.errorString()));
                QQuickWindow window;
                qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
                window.resize(1280, 900);
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                QTest::qWait(50);
                QVERIFY2(g_warnings.isEmpty(), qPrintable(id + QStringLiteral(": ") + g_warnings.join(QLatin1Char('\n'))));
            }
        }
        AppUiIdiomResolver::setOverride(InterfaceStyle::Automatic);
        ThemeRegistry::instance().setActiveById(QStringLiteral("velkora"));
    }

    void switchingThemeUpdatesBindings()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/scene.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QObject *box = root->property("box").value<QObject *>();
        QObject *surface = root->property("surface").value<QObject *>();

        ThemeRegistry::instance().setActiveById(QStringLiteral("velkora"));
        QCOMPARE(root->property("accent").value<QColor>().rgba(), 0xFF00A4DCu);
        QColor fill = box->property("color").value<QColor>();
        QCOMPARE(fill.alpha(), qRound(0.14 * 255));
        QCOMPARE(surface->property("mode").toString(), QStringLiteral("plain"));

        ThemeRegistry::instance().setActiveById(QStringLiteral("glass"));
        QCOMPARE(root->property("accent").value<QColor>().rgba(), 0xFF0A84FFu);
        fill = box->property("color").value<QColor>();
        QCOMPARE(fill.rgb(), QColor(Qt::white).rgb());
        QCOMPARE(fill.alpha(), qRound(0.16 * 255));
        QCOMPARE(surface->property("mode").toString(), QStringLiteral("glass"));

        ThemeRegistry::instance().setActiveById(QStringLiteral("8bit_hero"));
        QCOMPARE(surface->property("mode").toString(), QStringLiteral("pixel"));
        ThemeRegistry::instance().setActiveById(QStringLiteral("velkora"));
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
        tabs->forceActiveFocus();
        QTRY_VERIFY(tabs->property("widths").toList().size() == 3);
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(root->property("requested").toInt(), 1);
        QTest::keyClick(&window, Qt::Key_Left);
        QVERIFY(root->property("edge").toBool());
    }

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
        const int builds = selector->property("buildCount").toInt();
        QCOMPARE(selector->property("value").toBool(), false);
        model->setProperty("count", 1);
        QMetaObject::invokeMethod(model, "changed");
        QCOMPARE(selector->property("buildCount").toInt(), builds);
        model->setProperty("count", 3);
        QMetaObject::invokeMethod(model, "changed");
        QCOMPARE(selector->property("buildCount").toInt(), builds + 1);
        QCOMPARE(selector->property("value").toBool(), true);
    }
};

QTEST_MAIN(DesignQmlTest)
#include "test_design_qml.moc"
