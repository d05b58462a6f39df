/*
 * Drives the setup wizard's QML page in a real window and checks its focus, key handling, card
 * counts, text alignment, side bar label and tour step. Each test makes its own PageRig, whose
 * open() builds the scene and waits until the view model is ready and a named item has focus. The
 * tests then act through key events or the view model, and read results from the visual item tree
 * by object name, from the view model or from the rig's store. Interface layout and layout
 * direction are process-wide, so cleanup() resets the first and scope guards the second.
 */
#include "setup_rig.h"

#include "l10n/app_localizations.h"
#include "quick_items.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/setup/setup_wizard_services.h"
#include "ui/screens/setup/setup_wizard_view_model.h"
#include "util/focus/dpad_keys.h"
#include "util/focus/focus_system.h"

#include <qml_singletons/qml_singletons.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "test_registry.h"

// The scene's `import TarvoTV` needs this: a statically linked QML plugin has to be referenced
// from code, or the linker may drop it.
Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;
using namespace tarvo::test;

namespace {

// `route` is a property of the window so that C++ can hand it in as an initial property, and the
// `page` alias lets C++ reach the screen. The window stays 1280 by 800 for the phone and TV
// layouts too.
const char *kPageScene = R"(
import QtQuick
import QtQuick.Window
import TarvoTV
Window {
    id: win
    width: 1280; height: 800; visible: true
    property alias page: page
    property RoutePage route
    SetupWizardScreen { id: page; anchors.fill: parent; route: win.route }
}
)";

// The wizard page in a window of its own, over a rig's gate and preferences.
struct PageRig {
    // Declared first and so destroyed last: the services hold its gate and preferences, and their
    // client function reads it.
    SetupRig rig;
    std::unique_ptr<FocusSystem> focus;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<SetupWizardServices> services;
    std::unique_ptr<RoutePage> route;
    std::unique_ptr<QObject> root;
    // Borrowed pointers into the tree that `root` owns, null until open() has built the scene. The
    // helpers below use them unchecked, so call those only after open() has returned true.
    QQuickWindow *window = nullptr;
    QQuickItem *page = nullptr;
    // Read by open(), so it has to be set before that call. It makes the gate begin a rerun.
    bool rerun = false;

    // Returns false when the scene can't be created, the window doesn't become active, or
    // readiness or focus takes longer than five seconds. Tests wrap it in QVERIFY and so stop
    // there.
    bool open(pref::InterfaceLayout layout = pref::InterfaceLayout::desktop)
    {
        // The layout is set before the gate and the scene are made, so both come into being under
        // it.
        PlatformDetection::setInterfaceLayout(layout);
        rig.phone = layout == pref::InterfaceLayout::phone;
        rig.makeGate();
        if (rerun)
            rig.gate->beginRerun();
        focus = std::make_unique<FocusSystem>(QCoreApplication::instance());
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        // The focus system and the services singleton are given to the engine before the component
        // is created, as the page may use them while it is being built.
        focus->provideTo(engine.get());
        services = std::make_unique<SetupWizardServices>(nullptr);
        services->parts.gate = rig.gate;
        services->parts.preferences = rig.preferences;
        // Asks the rig at each call, so a client replaced later is picked up. The lambda holds
        // `this`, so the PageRig has to stay where it is.
        services->parts.activeClient = [this] { return rig.client; };
        provideQmlSingleton(engine.get(), services.get());
        RoutePage::Data data;
        data.path = data.location = QStringLiteral("/setup");
        data.screen = QStringLiteral("SetupWizardScreen");
        route = std::make_unique<RoutePage>(data);
        QQmlComponent component(engine.get());
        component.setData(kPageScene, QUrl(QStringLiteral("qrc:/test/SetupScene.qml")));
        // Initial properties are set before the bindings are first evaluated, so the page doesn't
        // start out with a null route. Creation yields null on an error, which is then printed.
        root.reset(component.createWithInitialProperties({{QStringLiteral("route"), QVariant::fromValue(route.get())}}));
        if (!root) {
            qWarning() << component.errors();
            return false;
        }
        window = qobject_cast<QQuickWindow *>(root.get());
        page = root->property("page").value<QQuickItem *>();
        window->requestActivate();
        // The waits run in order and stop at the first that fails: active window, ready view
        // model, focused item with a name. A test can thus compare the focused name right after
        // open().
        return QTest::qWaitForWindowActive(window) && QTest::qWaitFor([this] { return vm()->ready(); }, 5000)
               && QTest::qWaitFor([this] { return !focused().isEmpty(); }, 5000);
    }
    ~PageRig()
    {
        // The scene goes first, since its bindings use the engine and what was provided to it, and
        // the engine goes before the focus system. By member order alone the services would be
        // freed before the engine; this way they outlive it.
        root.reset();
        engine.reset();
        focus.reset();
    }
    SetupWizardViewModel *vm() const { return page->property("viewModel").value<SetupWizardViewModel *>(); }
    QString focused() const { return focusedItemName(window); }
    // Sent as events: a gamepad button has no text QTest could make for it.
    void press(int key)
    {
        // sendEvent delivers before it returns, so the handlers have run when press() ends. Focus
        // may still move later, which is why most tests compare it with QTRY_COMPARE. The release
        // follows at once, so no key stays held between calls.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &up);
    }
    bool focusInsidePage() const
    {
        // Climbs from the focused item through its visual parents. With no focused item the loop
        // doesn't run and the answer is false, so lost focus counts as having left the page.
        for (QQuickItem *at = window->activeFocusItem(); at; at = at->parentItem())
            if (at == page)
                return true;
        return false;
    }
    // The page's items below `from`, in the visual tree.
    static void itemsBelow(QQuickItem *from, QList<QQuickItem *> &out)
    {
        // Depth first, each parent ahead of its children, without `from` itself. It follows visual
        // parentage, which can differ from the QObject ownership that findChildren goes by.
        for (QQuickItem *child : from->childItems()) {
            out.append(child);
            itemsBelow(child, out);
        }
    }
    QList<QQuickItem *> items() const
    {
        QList<QQuickItem *> out;
        itemsBelow(page, out);
        return out;
    }
    // Shown items whose name starts so.
    int shown(const QString &prefix) const
    {
        int n = 0;
        // isVisible() is also false for an item inside a hidden parent. The underscore in a prefix
        // matters: "setupOption_" matches setupOption_0 but not setupOptionLabel.
        for (QQuickItem *item : items())
            if (item->objectName().startsWith(prefix) && item->isVisible())
                ++n;
        return n;
    }
    int selectedCards() const
    {
        int n = 0;
        // Unlike shown(), this counts hidden cards too. An item without a `selected` property
        // reads as false.
        for (QQuickItem *item : items())
            if (item->objectName().startsWith(QLatin1String("setupOption_")) && item->property("selected").toBool())
                ++n;
        return n;
    }
    bool walkTo(SetupStep step)
    {
        // Goes forward only, by at most eight advances, so a step that isn't offered ends in false
        // instead of an endless loop. If the step is already current, nothing is advanced.
        for (int i = 0; i < 8 && vm()->currentStep() != step; ++i)
            vm()->advance();
        return vm()->currentStep() == step && QTest::qWaitFor([this] { return !focused().isEmpty(); }, 3000);
    }
};

} // namespace

class TestSetupWizardPage : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test and each data row, failed ones included, so the layout set by open()
    // doesn't reach the next one.
    void cleanup() { PlatformDetection::setInterfaceLayout(pref::InterfaceLayout::automatic); }

    void backFocusesSkipThenSkips_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
        QTest::newRow("gamepad B") << TvKeyCodes::GameButtonB;
    }
    void backFocusesSkipThenSkips()
    {
        QFETCH(int, key);
        PageRig p;
        QVERIFY(p.open());
        QCOMPARE(p.focused(), QStringLiteral("setupOption_0")); // the stored answer, top
        p.press(key);
        QTRY_COMPARE(p.focused(), QStringLiteral("setupSkipButton"));
        // The first press may only move the focus; the same key pressed on the skip button is what
        // leaves.
        QVERIFY(!p.vm()->leaving());
        p.press(key);
        QTRY_VERIFY(p.vm()->leaving());
        // Skipping still records version 1 for this server and user, while the preselected navbar
        // answer isn't written as if it had been chosen. A missing version key reads as 0 and
        // fails the comparison.
        QCOMPARE(p.rig.store->getInt(QStringLiteral("pref_setup_wizard_version_srv_u1")).value_or(0), qint64(1));
        QVERIFY(!p.rig.store->containsKey(QStringLiteral("pref_navbar_position")));
    }

    void arrowsNeverLeaveThePage()
    {
        PageRig p;
        QVERIFY(p.open());
        // Directions are repeated to push against the page's edges, and focus is checked after
        // each press, so a brief escape that a later key would undo fails as well.
        for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                        Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Left}) {
            p.press(key);
            QVERIFY2(p.focusInsidePage(), qPrintable(p.focused()));
        }
        // Right along the cards, down to the primary button.
        QVERIFY(p.walkTo(SetupStep::navbar));
        p.press(Qt::Key_Right);
        QTRY_COMPARE(p.focused(), QStringLiteral("setupOption_1"));
        p.press(Qt::Key_Down);
        QTRY_COMPARE(p.focused(), QStringLiteral("setupPrimaryButton"));
    }

    void tabFollowsTheFocusNumbers()
    {
        PageRig p;
        QVERIFY(p.open());
        QCOMPARE(p.focused(), QStringLiteral("setupOption_0"));
        // Four Tabs make a full circle: second card, skip, primary, then round to the first card.
        // Backtab from there has to wrap the other way, to the primary button.
        const QStringList order{QStringLiteral("setupOption_1"), QStringLiteral("setupSkipButton"),
                                QStringLiteral("setupPrimaryButton"), QStringLiteral("setupOption_0")};
        for (const QString &next : order) {
            p.press(Qt::Key_Tab);
            QTRY_COMPARE(p.focused(), next);
        }
        p.press(Qt::Key_Backtab);
        QTRY_COMPARE(p.focused(), QStringLiteral("setupPrimaryButton"));
    }

    void aHeldSelectActivatesOnce()
    {
        PageRig p;
        QVERIFY(p.open());
        p.press(Qt::Key_Down);
        QTRY_COMPARE(p.focused(), QStringLiteral("setupPrimaryButton"));
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QGuiApplication::sendEvent(p.window, &down);
        for (int i = 0; i < 3; ++i) {
            // The last argument marks the event as an auto-repeat, which is how a held key
            // arrives. One press and three repeats come before the single release.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QGuiApplication::sendEvent(p.window, &repeat);
        }
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QGuiApplication::sendEvent(p.window, &up);
        QTRY_COMPARE(p.vm()->index(), 1);
        // QTRY_COMPARE returns as soon as the index is 1, so the pause gives a wrong second
        // advance time to show.
        QTest::qWait(100);
        QCOMPARE(p.vm()->index(), 1);
    }

    void cardCounts_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("storedMediaBar");
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("selected");
        using L = pref::InterfaceLayout;
        // `cards` counts the visible options and `selected` those marked as chosen. The same
        // navigation step offers two cards on desktop and TV, but three on a phone.
        QTest::newRow("navbar, desktop") << int(L::desktop) << int(SetupStep::navbar) << QString() << 2 << 1;
        QTest::newRow("navbar, TV") << int(L::tv) << int(SetupStep::navbar) << QString() << 2 << 1;
        QTest::newRow("navbar, phone") << int(L::phone) << int(SetupStep::navbar) << QString() << 3 << 1;
        QTest::newRow("media bar") << int(L::desktop) << int(SetupStep::mediaBar) << QString() << 7 << 1;
        // Gallery matches none of the seven cards, so none is marked, rather than a default
        // standing in for the stored value.
        QTest::newRow("media bar, stored Gallery selects none")
            << int(L::desktop) << int(SetupStep::mediaBar) << QStringLiteral("Gallery") << 7 << 0;
        QTest::newRow("home rows") << int(L::desktop) << int(SetupStep::homeRows) << QString() << 2 << 1;
        QTest::newRow("detail styles") << int(L::desktop) << int(SetupStep::detailStyle) << QString() << 5 << 1;
    }
    void cardCounts()
    {
        QFETCH(int, layout);
        QFETCH(int, step);
        QFETCH(QString, storedMediaBar);
        QFETCH(int, cards);
        QFETCH(int, selected);
        PageRig p;
        // The stored text and the rerun flag both have to be in place before open(), which makes
        // the gate and starts the rerun.
        if (!storedMediaBar.isEmpty()) {
            // A stored mode counts as answered: only a rerun asks again.
            p.rig.storeText(QStringLiteral("mediaBarMode"), storedMediaBar);
            p.rerun = true;
        }
        QVERIFY(p.open(pref::InterfaceLayout(layout)));
        QVERIFY(p.walkTo(SetupStep(step)));
        QTRY_COMPARE(p.shown(QStringLiteral("setupOption_")), cards);
        QCOMPARE(p.selectedCards(), selected);
        // A screen reader hears each card as its label, checked when selected.
        for (QQuickItem *card : p.items()) {
            if (!card->objectName().startsWith(QLatin1String("setupOption_")))
                continue;
            // A card without an accessible interface fails here, before it is used. The `checked`
            // state is a bit-field, cast to bool so that both sides have one type.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(card);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), card->property("label").toString());
            QCOMPARE(a->role(), QAccessible::RadioButton);
            QCOMPARE(bool(a->state().checked), card->property("selected").toBool());
        }
    }

    // The answers' labels, the theme step's line and its themes' names, the
    // playback languages' heading and the heading of what else there is
    // stand at the start side of the reading direction, Latin names too: the
    // right side of their boxes under a right-to-left layout (`up`: how many
    // parents above the text the box is; `lead`: the room an icon before the
    // text takes).
    void textsStandAtTheReadingSide_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("lead");
        using L = pref::InterfaceLayout;
        // Six cases in both directions make twelve rows; the two phone rows after the loop run
        // right to left only.
        for (const bool rtl : {false, true}) {
            const char *dir = rtl ? ", right to left" : "";
            QTest::addRow("media bar labels, desktop%s", dir) << int(L::desktop) << int(SetupStep::mediaBar) << "setupOptionLabel" << rtl << 1 << 0;
            QTest::addRow("detail labels, phone%s", dir) << int(L::phone) << int(SetupStep::detailStyle) << "setupOptionLabel" << rtl << 1 << 0;
            QTest::addRow("theme line, tv%s", dir) << int(L::tv) << int(SetupStep::tour) << "setupPickALook" << rtl << 1 << 0;
            QTest::addRow("theme names, desktop%s", dir) << int(L::desktop) << int(SetupStep::tour) << "setupThemeSwatchName" << rtl << 1 << 0;
            QTest::addRow("playback heading, desktop%s", dir) << int(L::desktop) << int(SetupStep::tour) << "setupSectionTitle" << rtl << 2 << 0;
            // The heading's text has an icon ahead of it, so 26 more units are allowed at the
            // start edge.
            QTest::addRow("more heading, tv%s", dir) << int(L::tv) << int(SetupStep::tour) << "setupTourMoreHeader" << rtl << 2 << 26;
        }
        QTest::addRow("theme line, phone, right to left") << int(L::phone) << int(SetupStep::tour) << "setupPickALook" << true << 1 << 0;
        QTest::addRow("playback heading, phone, right to left") << int(L::phone) << int(SetupStep::tour) << "setupSectionTitle" << true << 2 << 0;
    }
    void textsStandAtTheReadingSide()
    {
        QFETCH(int, layout);
        QFETCH(int, step);
        QFETCH(QString, name);
        QFETCH(bool, rightToLeft);
        QFETCH(int, up);
        QFETCH(int, lead);
        // Set before open(), so the scene is laid out in this direction from the start. The guard
        // restores it even when a failed check returns early.
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        PageRig p;
        QVERIFY(p.open(pref::InterfaceLayout(layout)));
        QVERIFY(p.walkTo(SetupStep(step)));
        // Scene coordinates make a text and its frame comparable however deeply each is nested.
        const auto box = [](const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        QList<QQuickItem *> texts;
        QTRY_VERIFY([&] {
            // Each attempt collects afresh, so no item from an earlier try is kept. Texts with no
            // content width have nothing drawn to measure and are left out.
            texts.clear();
            for (QQuickItem *item : p.items())
                if (item->objectName() == name && item->isVisible() && item->property("contentWidth").toDouble() > 0)
                    texts << item;
            return !texts.isEmpty();
        }());
        for (QQuickItem *text : texts) {
            // The room the text stands in: its answer's label row, its swatch,
            // the step's column, or the column of a heading's row.
            QQuickItem *frame = text->parentItem();
            // Starts at 1 because the direct parent is already taken: `up` 1 stays there, `up` 2
            // goes to the grandparent.
            for (int i = 1; i < up && frame->parentItem(); ++i)
                frame = frame->parentItem();
            const double ink = text->property("contentWidth").toDouble();
            const int align = text->property("effectiveHorizontalAlignment").toInt() & Qt::AlignHorizontal_Mask;
            const QRectF b = box(text);
            // A text item can be wider than its drawn text, so the drawn part is worked out from
            // the alignment after mirroring. With a box from 100 to 300 and 80 of ink, it starts
            // at 220 when right-aligned, 160 when centred and 100 when left-aligned.
            const double left = align == Qt::AlignRight ? b.right() - ink : align == Qt::AlignHCenter ? b.center().x() - ink / 2 : b.left();
            const QRectF shown(left, b.top(), ink, b.height());
            // With a room from 100 to 300 and a lead of 26, right-to-left ink has to reach at
            // least 262, and left-to-right ink has to start at 138 or before.
            const QRectF room = box(frame);
            const QString where = QStringLiteral("%1 at %2..%3 in %4..%5")
                                      .arg(text->property("text").toString())
                                      .arg(shown.left()).arg(shown.right()).arg(room.left()).arg(room.right());
            // At the start edge, give or take the selected answer's dot.
            QVERIFY2(rightToLeft ? shown.right() >= room.right() - 12 - lead : shown.left() <= room.left() + 12 + lead,
                     qPrintable(where));
        }
    }

    // The navigation step names the side bar by the side it is drawn at:
    // the right one under a right-to-left layout.
    void sideBarNamedByItsSide_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void sideBarNamedByItsSide()
    {
        QFETCH(bool, rightToLeft);
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        PageRig p;
        QVERIFY(p.open(pref::InterfaceLayout::desktop));
        QVERIFY(p.walkTo(SetupStep::navbar));
        // The expected labels come from the current localization, so the test doesn't depend on
        // one language's wording.
        const AppLocalizations l10n = currentAppLocalizations();
        const QString expected = rightToLeft ? l10n.rightSidebar() : l10n.leftSidebar();
        const QString other = rightToLeft ? l10n.leftSidebar() : l10n.rightSidebar();
        QStringList labels;
        QTRY_VERIFY([&] {
            labels.clear();
            for (QQuickItem *item : p.items())
                if (item->objectName() == u"setupOptionLabel" && item->isVisible())
                    labels << item->property("text").toString();
            return labels.contains(expected);
        }());
        // Checks the same list in which the expected label was found, so both findings describe
        // one moment. Showing both sides' names would fail here.
        QVERIFY2(!labels.contains(other), qPrintable(labels.join(u", ")));
    }

    void tourBullets_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("bullets");
        QTest::newRow("desktop") << int(pref::InterfaceLayout::desktop) << 6;
        QTest::newRow("TV leaves out downloads") << int(pref::InterfaceLayout::tv) << 5;
    }
    void tourBullets()
    {
        QFETCH(int, layout);
        QFETCH(int, bullets);
        PageRig p;
        QVERIFY(p.open(pref::InterfaceLayout(layout)));
        QVERIFY(p.walkTo(SetupStep::tour));
        QTRY_COMPARE(p.shown(QStringLiteral("setupTourBullet")), bullets);
        QTRY_VERIFY(p.focused().startsWith(QLatin1String("setupThemeSwatch_")));
        // The subtitle-language row goes with the mode none.
        p.vm()->togglePlaybackSection();
        QTRY_COMPARE(p.shown(QStringLiteral("setupSubtitleLanguageRow")), 1);
        p.vm()->chooseSubtitleMode(SetupWizardViewModel::SubtitlesNone);
        QTRY_COMPARE(p.shown(QStringLiteral("setupSubtitleLanguageRow")), 0);
    }
};

TARVO_TEST_MAIN(TestSetupWizardPage)
#include "test_setup_wizard_page.moc"
