/*
 * Runs the focus scrolling, the focus theme and the focus state against a real QML scene in a
 * shown window. Before each test init() makes an environment, a theme that reads it and a view
 * whose engine is given both, so C++ and the scene work on the same objects. The scroll tests
 * start a move, wait until its animation has ended and then compare the content offset. The theme
 * tests set environment or theme values directly and read the derived colours, scales and
 * decorations. Tests that need singletons made by the engine itself use an engine of their own.
 */
#include "ui/mixins/focus_state_mixin.h"
#include "ui/components/focus/focus_theme.h"
#include "design/theme_registry.h"
#include "design/theme_tokens.h"
#include "util/focus/dpad_keys.h"
#include "util/focus/focus_environment.h"
#include "util/focus/focus_scroll.h"
#include <qml_singletons/qml_singletons.h>

#include <QAbstractAnimation>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include "compare_eq.h"
#include "test_registry.h"

using namespace tarvo;

class TestFocusThemeScroll : public QObject {
    Q_OBJECT

    std::unique_ptr<FocusEnvironment> m_environment;
    std::unique_ptr<FocusTheme> m_theme;
    std::unique_ptr<QQuickView> m_view;
    // The scene's root exposes its items as properties. A name it does not have gives a null
    // pointer.
    QQuickItem *prop(const char *name) const { return m_view->rootObject()->property(name).value<QQuickItem *>(); }
    static double x(QQuickItem *f) { return f->property("contentX").toDouble(); }
    static double y(QQuickItem *f) { return f->property("contentY").toDouble(); }
    // Looks through the QObject children of the item, so a scroll animation is seen only while it
    // is a descendant of the item it moves. An ended or deleted animation counts as not running.
    static bool animating(QQuickItem *f)
    {
        const auto animations = f->findChildren<QAbstractAnimation *>();
        return std::any_of(animations.cbegin(), animations.cend(),
                           [](QAbstractAnimation *a) { return a->state() == QAbstractAnimation::Running; });
    }
    // Returns at once when nothing is running. On a timeout the macro leaves only this helper, and
    // the calling test goes on to its own comparison.
    static void finish(QQuickItem *f) { QTRY_VERIFY_WITH_TIMEOUT(!animating(f), 2000); }

private slots:
    void init()
    {
        m_environment = std::make_unique<FocusEnvironment>(nullptr);
        m_theme = std::make_unique<FocusTheme>(*m_environment);
        m_view = std::make_unique<QQuickView>();
        // Both objects must be provided before setSource() loads the scene; otherwise the engine
        // would make its own and the tests would change objects that the scene does not read.
        provideQmlSingleton(m_view->engine(), m_environment.get());
        provideQmlSingleton(m_view->engine(), m_theme.get());
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setSource(QUrl::fromLocalFile(QStringLiteral(FOCUS_TEST_DATA "/ScrollScene.qml")));
        QCOMPARE(m_view->status(), QQuickView::Ready);
        m_view->show();
        // Item views do their layout as the window prepares frames, so the tests start only once
        // it is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup()
    {
        // The view goes first because its engine still refers to both singletons, then the theme,
        // which was built on the environment, and the environment last.
        m_view.reset();
        m_theme.reset();
        m_environment.reset();
    }

    // QML and C++ reach the same object of a QML singleton: the provided one,
    // else one made once for the engine from the engine's other singletons.
    void engineSingletons()
    {
        const QByteArray scene = "import QtQml\nimport TarvoTV\nimport TarvoTV.Core\n"
                                 "QtObject { property var env: FocusEnvironment; property var theme: FocusTheme }";
        // Loads the scene in the given engine and returns the singleton its property holds. The
        // small scene object dies with the call, while the singleton lives on with its engine. A
        // scene that fails to load gives null, so the comparison fails instead of crashing.
        const auto read = [&scene](QQmlEngine *engine, const char *name) {
            QQmlComponent component(engine);
            component.setData(scene, QUrl(QStringLiteral("qrc:/test/Singletons.qml")));
            std::unique_ptr<QObject> object(component.create());
            return object ? object->property(name).value<QObject *>() : nullptr;
        };
        QQmlEngine *provided = m_view->engine();
        QCOMPARE(read(provided, "env"), m_environment.get());
        QCOMPARE(qmlSingleton<FocusTheme>(provided), m_theme.get());

        // Nothing is provided to this engine, so it has to make its own singletons.
        QQmlEngine other;
        other.addImportPath(QStringLiteral("qrc:/"));
        auto *theme = qmlSingleton<FocusTheme>(&other); // before QML asks
        QVERIFY(theme && theme != m_theme.get());
        // C++ asked first, so QML must find the object already made and not create a second one.
        QCOMPARE(read(&other, "theme"), theme);
        auto *environment = qmlSingleton<FocusEnvironment>(&other);
        QCOMPARE(read(&other, "env"), environment);
        QSignalSpy themeChanges(theme, &FocusTheme::changed);
        environment->setGlassLookActive(true); // the made theme follows the engine's environment
        QCOMPARE(themeChanges.count(), 1);
        // Two switches of the other engine's environment leave the count at 1: the theme listens
        // to the environment of its own engine alone.
        m_environment->setGlassLookActive(true);
        m_environment->setGlassLookActive(false);
        QCOMPARE(themeChanges.count(), 1);
        environment->setCardFocusExpansion(false); // nothing the theme reads
        QCOMPARE(themeChanges.count(), 1);
    }

    // The engine's focus theme carries the active theme's focus tokens, and
    // follows a change of theme.
    void followsTheActiveTheme()
    {
        // An engine of its own, because the view's theme was built by hand from the environment
        // and provided in place of the engine's.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        FocusTheme *theme = qmlSingleton<FocusTheme>(&engine);
        ThemeTokens *tokens = qmlSingleton<ThemeTokens>(&engine);
        QVERIFY(theme && tokens);
        // Compares what the focus theme copied with the tokens it comes from. For the glow only
        // the number of entries is compared here; the keys and the colour of the first entry
        // follow at the end.
        const auto same = [theme, tokens] {
            const BorderSideTokens *border = tokens->borders()->focusBorder();
            return theme->themeId == tokens->id() && theme->focusBorderColor == border->color()
                   && theme->focusBorderWidth == border->width() && theme->isPixel == tokens->isPixel()
                   && theme->accent == tokens->colors()->accent() && theme->primary == tokens->toolkit()->primary()
                   && theme->surface == tokens->toolkit()->surface()
                   && theme->onSurface == tokens->toolkit()->onSurface()
                   && theme->focusGlow.size() == tokens->borders()->focusGlow().size();
        };
        QVERIFY(same());
        for (const char *id : {"8bit_hero", "neon_pulse", "velkora"}) {
            // A new spy for each pass counts only the signals of that switch. Neighbouring ids in
            // the list have to differ, or there would be no change to signal.
            QSignalSpy changes(theme, &FocusTheme::changed);
            tokens->registry().setActiveById(QString::fromLatin1(id));
            QCOMPARE(tokens->id(), QString::fromLatin1(id));
            QVERIFY2(same(), id);
            QVERIFY(changes.count() >= 1);
        }
        tokens->registry().setActiveById(QStringLiteral("8bit_hero"));
        QVERIFY(theme->isPixel);
        // A pixel theme has square corners, so the requested 12 becomes 0.
        QCOMPARE(theme->cornerRadius(12), 0.0);
        // The glow keeps the names the focus ring reads.
        tokens->registry().setActiveById(QStringLiteral("neon_pulse"));
        QVERIFY(!theme->focusGlow.isEmpty());
        const QVariantMap first = theme->focusGlow.first().toMap();
        QVERIFY(first.contains(QStringLiteral("blur")) && first.contains(QStringLiteral("spread")));
        QCOMPARE(first.value(QStringLiteral("color")).value<QColor>(),
                 tokens->borders()->focusGlow().first().toMap().value(QStringLiteral("color")).value<QColor>());
    }

    void scrollListToIndex()
    {
        QQuickItem *list = prop("list");
        FocusScroll::scrollListToIndex(nullptr, 3, 100); // nothing attached: nothing happens
        // Index 0 times the extent of 100 plus the 24 gives an offset of 24.
        FocusScroll::scrollListToIndex(list, 0, 100, 24);
        finish(list);
        QCOMPARE(x(list), 24.0);
        // 50 times 100 would be 5000, far past the end of the list.
        FocusScroll::scrollListToIndex(list, 50, 100);
        finish(list);
        QCOMPARE(x(list), 1600.0); // clamped to the maximum extent

        // From the right: the item scrolled to stands at the right end.
        QQuickItem *row = prop("rightToLeftRow");
        for (int index : {5, 0, 19}) {
            FocusScroll::scrollListToIndex(row, index, 100);
            finish(row);
            QQuickItem *item = nullptr;
            // The view returns no item until it has created the delegate for that index, so the
            // lookup is repeated until there is one.
            QTRY_VERIFY(QMetaObject::invokeMethod(row, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index))
                        && item);
            // The item's right edge as seen in the view. The row is 400 wide, so 400 means flush
            // right. Item 19 cannot get there, as nothing follows it: it stops at the left end
            // with its right edge at its own width of 100.
            const double right = item->x() + item->width() - x(row);
            QCOMPARE(right, index == 19 ? 100.0 : 400.0); // the last one ends the row at its left end
        }

        // The row widens while it scrolls (the window grows, a language
        // turns the layout around): the item still ends at the right end.
        for (const double width : {700.0, 250.0}) {
            FocusScroll::scrollListToIndex(row, 3, 100);
            // The resize below must hit a scroll under way, so the test first makes sure that one
            // is running.
            QVERIFY(animating(row));
            row->setWidth(width);
            finish(row);
            QQuickItem *item = nullptr;
            QTRY_VERIFY(QMetaObject::invokeMethod(row, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, 3))
                        && item);
            QCOMPARE(item->x() + item->width() - x(row), width);
            // Moves the row away from item 3, so the next pass has a distance to animate again.
            // The width goes back to 400 for the same reason: each pass starts from the same row.
            FocusScroll::scrollListToIndex(row, 12, 100);
            finish(row);
            row->setWidth(400);
            QTRY_VERIFY(QMetaObject::invokeMethod(row, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, 12))
                        && item);
        }
    }

    // A right-to-left row shorter than the view stands at its right end
    // (the right margin kept), whatever item it scrolls to, also as its
    // first item grows.
    void shortRightToLeftRowStandsAtTheRight()
    {
        QQuickItem *row = prop("shortRightToLeftRow");
        // Gives the first item's right edge in view coordinates. While the delegate does not exist
        // it gives -1, which cannot equal the expected 384, so QTRY_COMPARE keeps trying.
        const auto rightEnd = [&] {
            QQuickItem *item = nullptr;
            return QMetaObject::invokeMethod(row, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, 0))
                           && item
                       ? item->x() + item->width() - x(row)
                       : -1.0;
        };
        // The first item grows and then shrinks back, so the row has to be realigned in both
        // directions.
        for (const double first : {100.0, 180.0, 100.0}) {
            row->setProperty("firstWidth", first);
            for (int index : {0, 2, 1}) {
                FocusScroll::scrollListToIndex(row, index, 70);
                finish(row);
                QTRY_COMPARE(rightEnd(), 384.0);
            }
        }
        // The whole row fits the view, so it does not count as scrollable.
        QVERIFY(!FocusScroll::scrolls(row, FocusScroll::Axis::Horizontal));
    }

    // Moved along by a delta within its ends, through the focus moves'
    // animation: a focus scroll under way gives way to it, and it to a later one.
    void scrollListBy()
    {
        QQuickItem *list = prop("list");
        FocusScroll::scrollListBy(nullptr, 100, 100); // nothing attached: nothing happens
        // A duration of 0 moves the list at once, so the offset can be read without waiting for an
        // animation.
        FocusScroll::scrollListBy(list, 300, 0);
        QCOMPARE(x(list), 300.0);
        FocusScroll::scrollListBy(list, -1000, 0);
        QCOMPARE(x(list), 0.0); // clamped to the start
        // This scroll aims at 12 times 100, or 1200, and is interrupted on its way.
        FocusScroll::scrollListToIndex(list, 12, 100);
        QVERIFY(animating(list));
        // No event loop runs between this read and the next call, so the animation cannot advance
        // in between. The delta counts from where the list stands, hence from + 480 and not 1200 +
        // 480.
        const double from = x(list);
        FocusScroll::scrollListBy(list, 480, 200);
        finish(list);
        QCOMPARE(x(list), from + 480);
        // The reverse case: the delta move is under way when the scroll to item 2 replaces it, so
        // the list ends at 2 times 100 with nothing of the 480 left.
        FocusScroll::scrollListBy(list, 480, 200);
        FocusScroll::scrollListToIndex(list, 2, 100);
        finish(list);
        QCOMPARE(x(list), 200.0);
    }

    void navigationDuration()
    {
        QQuickItem *list = prop("list");
        // Without a provider the duration falls back to 150.
        QCOMPARE(FocusScroll::navigationAnimationDuration(list), 150);
        int speed = 90;
        m_environment->setNavigationDurationProvider([&speed] { return speed; });
        QCOMPARE(FocusScroll::navigationAnimationDuration(list), 90); // the engine's environment
        speed = 400; // read anew on every call
        QCOMPARE(FocusScroll::navigationAnimationDuration(list), 400);
        // A null item leads to no engine and so to no environment; the fallback applies although
        // the provider now says 400.
        QCOMPARE(FocusScroll::navigationAnimationDuration(nullptr), 150); // outside an engine
        // The provider refers to the local speed variable, so it has to be removed before this
        // function returns.
        m_environment->setNavigationDurationProvider({});
    }

    void stepScrollWithinBounds()
    {
        QQuickItem *page = prop("page");
        QVERIFY(!FocusScroll::stepScrollWithinContextBounds(prop("shortBlock"), true));
        QQuickItem *tall = prop("tallBlock");
        // Puts the block's top at the top of the viewport, which is offset 100, without animation.
        // The steps below count from there.
        FocusScroll::ensureVisible(tall, 0.0, FocusScroll::Policy::Explicit, 0);
        QCOMPARE(y(page), 100.0);
        // 300 taller than the viewport: four steps of 64, one of 44, then nothing.
        QList<double> offsets;
        for (int i = 0; i < 5; ++i) {
            QVERIFY(FocusScroll::stepScrollWithinContextBounds(tall, true));
            finish(page);
            // From 100 the offsets are 164, 228, 292 and 356. A fifth full step would give 420,
            // but the block's end is reached at 400, so it is cut to 44.
            offsets << y(page);
        }
        QCOMPARE(offsets, QList<double>({164, 228, 292, 356, 400}));
        // At the end there is no step left in this direction and the call says so, while the way
        // back is still open.
        QVERIFY(!FocusScroll::stepScrollWithinContextBounds(tall, true));
        QVERIFY(FocusScroll::stepScrollWithinContextBounds(tall, false));
    }

    void revealClampsNearTheStart()
    {
        QQuickItem *page = prop("page");
        // Moves the page to 100 first, so the 0 at the end is the result of the reveal and not the
        // offset the page started with.
        FocusScroll::ensureVisible(prop("tallBlock"), 0.0, FocusScroll::Policy::Explicit, 0);
        FocusScroll::revealInNearestScrollable(prop("shortBlock"));
        finish(page);
        QCOMPARE(y(page), 0.0);
    }

    void arrowScroll()
    {
        QQuickItem *page = prop("page");
        DpadKeyInput down;
        down.key = Qt::Key_Down;
        // The key counts as Handled even with nothing to scroll.
        QCOMPARE(FocusScroll::arrowScrollHandler(nullptr, down), KeyResult::Handled);
        QCOMPARE(FocusScroll::arrowScrollHandler(page, down), KeyResult::Handled);
        // Two presses make 240, so each is worth 120. The second adds to the target of the first,
        // not to the offset the animation has reached so far.
        FocusScroll::arrowScrollHandler(page, down); // quick steps add up
        finish(page);
        QCOMPARE(y(page), 240.0);
        DpadKeyInput left;
        left.key = Qt::Key_Left;
        QCOMPARE(FocusScroll::arrowScrollHandler(page, left), KeyResult::Ignored);
    }

    void activateFocusedTarget()
    {
        QQuickItem *button = prop("button");
        // The function is given only the window and works on the item that has active focus there,
        // so the focus has to be set first.
        button->forceActiveFocus();
        QCOMPARE(tarvo::activateFocusedTarget(m_view.get()), KeyResult::Handled);
        QCOMPARE(m_view->rootObject()->property("taps").toInt(), 1);
        button->setEnabled(false);
        QCOMPARE(tarvo::activateFocusedTarget(m_view.get()), KeyResult::Ignored);
        // This item is looked up by its object name, unlike the others, which are properties of
        // the root.
        m_view->rootObject()->findChild<QQuickItem *>(QStringLiteral("plain"))->forceActiveFocus();
        QCOMPARE(tarvo::activateFocusedTarget(m_view.get()), KeyResult::Ignored); // no action
    }

    void focusDecoration()
    {
        auto *theme = m_theme.get();
        // The pixel flag and the glow are set by hand, so the result depends on the arguments and
        // not on the theme's defaults.
        theme->isPixel = false;
        theme->focusGlow = {};
        QVariantMap d = theme->focusDecoration(true, 8, QVariant(), QVariant(), false);
        QCOMPARE(d.value("borderWidth").toDouble(), 0.0); // no colour: no border
        QVERIFY(d.value("shadows").toList().isEmpty());   // empty glow list
        theme->focusGlow = {QVariantMap{{"color", QColor(Qt::white)}, {"blur", 12}}};
        d = theme->focusDecoration(true, 8, QVariant(), QColor(Qt::red), false);
        QCOMPARE(d.value("borderColor").value<QColor>(), QColor(Qt::red));
        QCOMPARE(d.value("shadows").toList().size(), 1);
        // The glow set above is still in place: the last argument drops the shadows even while
        // focused, and without focus they are absent as well.
        QVERIFY(theme->focusDecoration(true, 8, QVariant(), QColor(Qt::red), true).value("shadows").toList().isEmpty());
        QVERIFY(theme->focusDecoration(false, 8, QVariant(), QColor(Qt::red), false).value("shadows").toList().isEmpty());
        // The pixel look overrides the radius of 8 that the caller asks for.
        theme->isPixel = true;
        QCOMPARE(theme->focusDecoration(true, 8).value("radius").toDouble(), 0.0);
        theme->isPixel = false;
        theme->focusGlow = {};
    }

    void colours()
    {
        auto *theme = m_theme.get();
        auto *environment = m_environment.get();
        environment->setPhoneOverride(false);
        environment->setGlassLookActive(true);
        // A colour given by the caller wins over the look. Without one, the glass look gives
        // white.
        QCOMPARE(theme->resolveColor(QColor(Qt::green)), QColor(Qt::green));
        QCOMPARE(theme->resolveColor(), QColor(Qt::white));
        // QColor stores channels as integers, so the alpha is compared with a tolerance.
        QVERIFY(qAbs(theme->haloFill().alphaF() - 0.10) < 0.01);
        // The glass look is still switched on here; the phone override alone turns the style off,
        // and the colours fall back to the theme's own.
        environment->setPhoneOverride(true);
        QVERIFY(!theme->appleStyleActive());
        QCOMPARE(theme->resolveColor(), theme->primary);
        QCOMPARE(theme->haloColor(), theme->accent);
        environment->setGlassLookActive(false);
        // An empty value removes the override, whereas false would go on forcing the answer.
        environment->setPhoneOverride(std::nullopt);
    }

    // A ring over a selected control's fill keeps its colour where it shows
    // and turns light or dark where it would vanish into the fill.
    void ringAgainstTheGround_data()
    {
        QTest::addColumn<QColor>("ring");
        // A variant, because a ring may have no ground at all; an invalid colour would not say
        // that as clearly.
        QTest::addColumn<QVariant>("ground");
        QTest::addColumn<QColor>("expected");
        const QColor cyan = QColor::fromRgba(0xFF00A4DC);
        const QColor gold = QColor::fromRgba(0xFFFFCD75);
        const QColor white = QColor::fromRgba(0xFFFFFFFF);
        const QColor dark = QColor::fromRgba(0xFF0B0B10);
        // Ring and fill are equal, so the ring would vanish. This fill takes a white ring, while
        // the light gold in a later row takes the dark one.
        QTest::newRow("accent ring on the accent pill") << cyan << QVariant(cyan) << white;
        QTest::newRow("near the pill's colour") << QColor::fromRgba(0xFF0A9AD0) << QVariant(cyan) << white;
        QTest::newRow("gold on gold") << gold << QVariant(QColor::fromRgba(0xFFEFC060)) << dark;
        QTest::newRow("a ring that shows") << QColor::fromRgba(0xFFB7A6FF) << QVariant(QColor::fromRgba(0xFF7C5CFF))
                                           << QColor::fromRgba(0xFFB7A6FF);
        QTest::newRow("no ground") << cyan << QVariant() << cyan;
        // The ground has the ring's own red, green and blue but an alpha of 0x33, that is 51 of
        // 255 or 20 percent. That is too faint to hide the ring, so the colour stays.
        QTest::newRow("a faint ground") << cyan << QVariant(QColor::fromRgba(0x3300A4DC)) << cyan;
    }
    void ringAgainstTheGround()
    {
        QFETCH(QColor, ring);
        QFETCH(QVariant, ground);
        QFETCH(QColor, expected);
        // Comparing packed values ignores how a QColor stores its channels, which its own
        // comparison would take into account.
        TARVO_COMPARE_EQ(m_theme->ringAgainst(ring, ground).rgba(), expected.rgba());
    }

    void pressScale()
    {
        // The growth is divided by the longer side: 1 + 17 / 200 is 1.085. Dividing by 50 would
        // give 1.34 instead.
        QCOMPARE(FocusTheme::pressedScale(17, 200, 50), 1.085);
        // 1 + 17 / 20 would be 1.85, so the cap of 1.3 applies.
        QCOMPARE(FocusTheme::pressedScale(17, 20, 20), 1.3);
        // An item without a size yet keeps scale 1 and causes no division by zero.
        QCOMPARE(FocusTheme::pressedScale(17, 0, 0), 1.0);
        auto *environment = m_environment.get();
        environment->setGlassLookActive(true);
        // The effect needs three things at once: the glass look, a growth above zero and
        // animations switched on. The checks below take them away one at a time.
        QVERIFY(m_theme->pressEffectLive(17));
        QVERIFY(!m_theme->pressEffectLive(0));
        environment->setAnimationsDisabled(true);
        QVERIFY(!m_theme->pressEffectLive(17));
        environment->setAnimationsDisabled(false);
        environment->setGlassLookActive(false);
        QVERIFY(!m_theme->pressEffectLive(17));
    }

    void focusStateMixin()
    {
        FocusStateMixin mixin(*m_theme, *m_environment);
        QVERIFY(!mixin.isFocused() && !mixin.isHovered());
        QSignalSpy rebuilds(&mixin, &FocusStateMixin::stateChanged);
        mixin.setFocused(true);
        mixin.setFocused(true);
        // Setting the same value again still signals, so a listener must not read the signal as
        // proof of a change.
        QCOMPARE(rebuilds.count(), 2); // no comparison with the old value
        QCOMPARE(mixin.focusColor(), QColor(Qt::white));
        QVERIFY(mixin.cardFocusExpansion());
        auto *theme = m_theme.get();
        // This theme's own border colour wins over the colour set in the environment, so the mixin
        // gives magenta and not yellow.
        theme->themeId = QStringLiteral("neon_pulse");
        theme->focusBorderColor = QColor(Qt::magenta);
        m_environment->setFocusColor(QColor(Qt::yellow));
        QCOMPARE(mixin.focusColor(), QColor(Qt::magenta));
        // Only the theme id changes here, and the same two colours now resolve to the
        // environment's yellow.
        theme->themeId = QStringLiteral("glass");
        QCOMPARE(mixin.focusColor(), QColor(Qt::yellow));
        m_environment->setFocusColor(QColor(Qt::white));
        theme->focusBorderColor = QColor(Qt::white);
        theme->themeId.clear();
    }
};

TARVO_TEST_MAIN(TestFocusThemeScroll)
#include "test_focus_theme_scroll.moc"
