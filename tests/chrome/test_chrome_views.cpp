// The chrome's views built in the TV, desktop and phone layouts with sample data.

#include "chrome_samples.h"

#include "design/theme_registry.h"
#include "design/theme_tokens.h"
#include "l10n/l10n_qml.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/expandable_icon_button.h"
#include "ui/components/chrome/left_sidebar_state.h"
#include "ui/components/chrome/top_toolbar_state.h"
#include "ui/components/chrome/overlay_sheets.h"
#include "util/focus/focus_scroll.h"
#include "util/focus/focus_traversal.h"
#include "util/focus/input_mode_tracker.h"

#include <qml_singletons/qml_singletons.h>

#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include "quick_items.h"
#include "test_registry.h"
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;

namespace {

} // namespace

class TestChromeViews : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;
    test::ChromeSamples m_samples;

    NavigationChrome &chrome() const { return m_samples.fixture->chrome; }
    AppDialogs &dialogs() const { return m_samples.fixture->system.dialogs(); }
    OverlaySheetController &sheets() const { return m_samples.fixture->system.sheets(); }

    QQuickWindow *load(int formFactor, const QString &position, const QString &style)
    {
        m_samples.install(formFactor, position, style);
        m_engine = std::make_unique<QQmlEngine>();
        m_samples.fixture->provideTo(m_engine.get());
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(m_engine.get(), QUrl::fromLocalFile(QStringLiteral(CHROME_TEST_DATA "/ChromeScene.qml")));
        m_root.reset(component.create());
        if (!m_root)
            qWarning().noquote() << component.errorString();
        auto *window = qobject_cast<QQuickWindow *>(m_root.get());
        if (window && !QTest::qWaitForWindowExposed(window)) {
            qWarning("the scene's window was not shown");
            return nullptr;
        }
        return window;
    }

private slots:
    void cleanup()
    {
        m_root.reset();
        m_engine.reset();
        m_samples.fixture.reset();
    }

    void arrangements_data()
    {
        QTest::addColumn<int>("formFactor");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("bar");
        QTest::newRow("tv toolbar") << int(NavigationChrome::Tv) << "top" << "dock" << "TopToolbarScope";
        QTest::newRow("tv bottom falls back to the toolbar") << int(NavigationChrome::Tv) << "bottom" << "dock" << "TopToolbarScope";
        QTest::newRow("desktop sidebar") << int(NavigationChrome::Desktop) << "left" << "dock" << "LeftSidebar";
        QTest::newRow("phone dock") << int(NavigationChrome::Phone) << "bottom" << "dock" << "BottomNavbar";
        QTest::newRow("phone split") << int(NavigationChrome::Phone) << "bottom" << "split" << "BottomNavbar";
        QTest::newRow("phone strip") << int(NavigationChrome::Phone) << "bottom" << "strip" << "BottomNavbar";
    }

    void arrangements()
    {
        QFETCH(int, formFactor);
        QFETCH(QString, position);
        QFETCH(QString, style);
        QFETCH(QString, bar);
        QQuickWindow *window = load(formFactor, position, style);
        QVERIFY(window);
        auto *layout = m_root->property("layout").value<QQuickItem *>();
        QVERIFY(layout);
        if (bar == QLatin1String("BottomNavbar")) {
            QCOMPARE(layout->property("arrangement").toInt(), 2);
        } else {
            QTRY_VERIFY(tarvo::test::findNamedItem(window->contentItem(), bar));
        }
        // The toolbar entries follow the preferences: a libraries entry, the messages badge.
        if (bar == QLatin1String("TopToolbarScope")) {
            QTRY_VERIFY(tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("toolbar_libraries")));
            QVERIFY(tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("toolbar_messages")));
            QVERIFY(chrome().hasNavbar());
        }
    }

    // The entries show their fixed texts or their catalogue texts, and follow
    // a change of the catalogue.
    void barLabelsFollowTheCatalogue_data()
    {
        QTest::addColumn<int>("formFactor");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("tv toolbar") << int(NavigationChrome::Tv) << "top" << "toolbar_";
        QTest::newRow("desktop sidebar") << int(NavigationChrome::Desktop) << "left" << "sidebar-";
    }
    void barLabelsFollowTheCatalogue()
    {
        QFETCH(int, formFactor);
        QFETCH(QString, position);
        QFETCH(QString, prefix);
        QQuickWindow *window = load(formFactor, position, QStringLiteral("dock"));
        QVERIFY(window);
        const auto label = [&](const char *key) {
            QQuickItem *entry = tarvo::test::findNamedItem(window->contentItem(), prefix + QLatin1String(key));
            return entry ? entry->property("label").toString() : QStringLiteral("<none>");
        };
        L10n *l10n = qmlSingleton<L10n>(m_engine.get());
        QVERIFY(l10n);
        const AppLocalizations en = lookupAppLocalizations(LocaleTag::parse(u"en"));
        const AppLocalizations zh = lookupAppLocalizations(LocaleTag::parse(u"zh_Hant"));
        QVERIFY(en.favorites() != zh.favorites());
        l10n->setCatalogue(en);
        QTRY_COMPARE(label("favorites"), en.favorites());
        QCOMPARE(label("search"), en.search());
        QCOMPARE(label("home"), QStringLiteral("TarvoTV"));
        l10n->setCatalogue(zh);
        QTRY_COMPARE(label("favorites"), zh.favorites());
        QCOMPARE(label("search"), zh.search());
        QCOMPARE(label("home"), QStringLiteral("TarvoTV"));
    }

    // A change of the entries touches only the buttons of the entries that
    // moved: the others stay the same items.
    void toolbarKeepsTheButtonsOfUnchangedEntries()
    {
        QQuickWindow *window = load(NavigationChrome::Tv, QStringLiteral("top"), QStringLiteral("dock"));
        QVERIFY(window);
        const auto button = [window](const char *key) {
            return tarvo::test::findNamedItem(window->contentItem(), QLatin1String("toolbar_") + QLatin1String(key));
        };
        QTRY_VERIFY(button("messages"));
        const QPointer<QQuickItem> search = button("search");
        const QPointer<QQuickItem> messages = button("messages");
        QVERIFY(search && messages);
        QCOMPARE(messages->property("badgeCount").toInt(), 1);

        m_samples.fixture->messages->read.clear();
        emit m_samples.fixture->messages->changed();
        QTRY_COMPARE(button("messages")->property("badgeCount").toInt(), 2);
        QCOMPARE(button("messages"), messages.data());

        m_samples.fixture->set(UserPreferences::showShuffleButton, false);
        QTRY_VERIFY(!button("shuffle"));
        QCOMPARE(button("search"), search.data());
        QCOMPARE(button("messages"), messages.data());
    }

    // A pill button grows to its label while it shows focus and lights its
    // fill, and shrinks back once focus left; a click and the select key run
    // its action, a repeat of the key does not.
    void pillButtonFollowsFocusAndKeys()
    {
        QQuickWindow *window = load(NavigationChrome::Tv, QStringLiteral("top"), QStringLiteral("dock"));
        QVERIFY(window);
        window->requestActivate();
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("toolbar_messages"))));
        auto *pill = qobject_cast<ExpandableIconButton *>(button);
        QVERIFY(pill);
        QTRY_COMPARE(pill->width(), pill->baseSize());
        QVERIFY(!pill->expanded() && !pill->fillItem());
        // Focus shows once a key was used.
        auto *input = qmlSingleton<InputModeTracker>(m_engine.get());
        QVERIFY(input);
        input->attach();
        const auto detach = qScopeGuard([input] { input->detach(); });
        input->keyUsed();

        pill->forceActiveFocus();
        QTRY_VERIFY(pill->hasActiveFocus());
        QVERIFY(pill->expanded());
        QCOMPARE(pill->contentColor(), QColor(Qt::black));
        QTRY_VERIFY(pill->width() > pill->baseSize() + 40);
        QVERIFY(pill->width() <= 200);
        QTRY_VERIFY(pill->fillItem() && pill->fillItem()->property("color").value<QColor>().alpha() == 255);

        tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("toolbar_home"))->forceActiveFocus();
        QVERIFY(!pill->expanded());
        QTRY_COMPARE(pill->width(), pill->baseSize());
        QTRY_COMPARE(pill->fillItem()->property("color").value<QColor>().alpha(), 0);

        QJSValue action = m_engine->evaluate(QStringLiteral("(function() { const f = () => { f.runs++ }; f.runs = 0; return f })()"));
        pill->setPressAction(action);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          pill->mapToScene(QPointF(pill->width() / 2, pill->height() / 2)).toPoint());
        QTRY_COMPARE(action.property(QStringLiteral("runs")).toInt(), 1);
        pill->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(action.property(QStringLiteral("runs")).toInt(), 2);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(window, &repeat);
        QCOMPARE(action.property(QStringLiteral("runs")).toInt(), 2);
    }

    // Under the pointer a pill button grows to its label on the desktop. On
    // a phone a tap leaves the pointer over the button it pressed: it keeps
    // its size there, so the bar's other entries stay in sight.
    void pillButtonUnderThePointer_data()
    {
        QTest::addColumn<int>("formFactor");
        QTest::addColumn<bool>("grows");
        QTest::newRow("desktop") << int(NavigationChrome::Desktop) << true;
        QTest::newRow("phone") << int(NavigationChrome::Phone) << false;
    }
    void pillButtonUnderThePointer()
    {
        QFETCH(int, formFactor);
        QFETCH(bool, grows);
        QQuickWindow *window = load(formFactor, QStringLiteral("top"), QStringLiteral("dock"));
        QVERIFY(window);
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("toolbar_libraries"))));
        auto *pill = qobject_cast<ExpandableIconButton *>(button);
        QVERIFY(pill);
        QTRY_COMPARE(pill->width(), pill->baseSize());
        const QPoint middle = pill->mapToScene(QPointF(pill->width() / 2, pill->height() / 2)).toPoint();
        QTest::mouseMove(window, middle);
        QTRY_VERIFY(pill->hovered());
        QCOMPARE(pill->expanded(), grows);
        if (grows) {
            QTRY_VERIFY(pill->width() > pill->baseSize() + 20);
        } else {
            QTest::qWait(300); // longer than a widening takes
            QCOMPARE(pill->width(), pill->baseSize());
        }
    }

    // Grown to its label, a pill button shows a label of one word whole,
    // however long the word; a label of several words stops at 200 px and
    // is cut with an ellipsis.
    void pillButtonKeepsAOneWordLabelWhole_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("whole");
        QTest::newRow("one long word") << QStringLiteral("Wiedergabeeinstellungen") << true;
        QTest::newRow("one short word") << QStringLiteral("Suche") << true;
        QTest::newRow("several words") << QStringLiteral("Open the settings of this server now") << false;
    }
    void pillButtonKeepsAOneWordLabelWhole()
    {
        QFETCH(QString, label);
        QFETCH(bool, whole);
        QQuickWindow *window = load(NavigationChrome::Desktop, QStringLiteral("top"), QStringLiteral("dock"));
        QVERIFY(window);
        window->requestActivate();
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("toolbar_messages"))));
        auto *pill = qobject_cast<ExpandableIconButton *>(button);
        QVERIFY(pill);
        pill->setLabel(label);
        auto *input = qmlSingleton<InputModeTracker>(m_engine.get());
        QVERIFY(input);
        input->attach();
        const auto detach = qScopeGuard([input] { input->detach(); });
        input->keyUsed();
        pill->forceActiveFocus();
        QTRY_VERIFY(pill->expanded());
        QFont font = QGuiApplication::font();
        font.setWeight(QFont::DemiBold);
        font.setPixelSize(16);
        const qreal advance = chrome::pillLabelAdvance(label, font);
        // The glyph, a gap of 10, the label and the padding of 24 each side.
        const qreal needed = pill->iconSize() + 10 + advance + 48;
        if (whole) {
            QTRY_VERIFY2(pill->width() >= needed - 0.5, qPrintable(QStringLiteral("%1 < %2").arg(pill->width()).arg(needed)));
        } else {
            QVERIFY(needed > 200);
            QTRY_COMPARE(pill->width(), 200.0);
        }
    }

    // A look that colours the navigation entries (Neon Pulse) colours them
    // when it is chosen while the bar shows, in either bar, and the colours
    // go again with the next look; no entry reads a colour it has not got.
    void entriesTakeTheLooksColours_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("entry");
        QTest::newRow("top bar") << QStringLiteral("top") << QStringLiteral("toolbar_search");
        QTest::newRow("sidebar") << QStringLiteral("left") << QStringLiteral("sidebar-search");
    }
    void entriesTakeTheLooksColours()
    {
        QFETCH(QString, position);
        QFETCH(QString, entry);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("undefined|Unable to assign")));
        QQuickWindow *window = load(NavigationChrome::Desktop, position, QStringLiteral("dock"));
        QVERIFY(window);
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = tarvo::test::findNamedItem(window->contentItem(), entry)));
        const auto colour = [button] { return button->property("color").value<QColor>(); };
        auto *tokens = qmlSingleton<ThemeTokens>(m_engine.get());
        QVERIFY(tokens);
        tokens->registry().setActiveById(QStringLiteral("velkora"));
        QTRY_COMPARE(colour().alpha(), 0);
        tokens->registry().setActiveById(QStringLiteral("neon_pulse"));
        QTRY_VERIFY(colour().alpha() > 0);
        tokens->registry().setActiveById(QStringLiteral("velkora"));
        QTRY_COMPARE(colour().alpha(), 0);
    }

    void focusMovesBetweenTheToolbarAndThePage()
    {
        QQuickWindow *window = load(NavigationChrome::Tv, QStringLiteral("top"), QStringLiteral("dock"));
        QVERIFY(window);
        window->requestActivate();
        QTRY_VERIFY(tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("toolbar_search")));
        QVERIFY(chrome().focusNavbar());
        QQuickItem *home = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("toolbar_home"));
        QTRY_VERIFY(home && home->hasActiveFocus());
        QVERIFY(chrome().toolbarFocused());
        auto *toolbar = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("TopToolbarScope"));
        auto *state = toolbar->property("navState").value<TopToolbarState *>();
        QVERIFY(state);
        // Right moves to the next button by screen position; left at the first stays.
        QVERIFY(state->moveWithinToolbar(true));
        QTRY_VERIFY(tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("toolbar_search"))->hasActiveFocus());
        QVERIFY(state->moveWithinToolbar(false));
        QVERIFY(home->hasActiveFocus());
        // The avatar comes first; nothing lies left of it.
        QVERIFY(state->moveWithinToolbar(false));
        QVERIFY(!state->moveWithinToolbar(false));
        QVERIFY(!home->hasActiveFocus());
        // Down leaves for the page's first control and the toolbar lets go.
        state->restoreFocusBelowToolbar();
        QTRY_VERIFY(!chrome().toolbarFocused());
        QQuickItem *focus = window->activeFocusItem();
        QVERIFY(focus && !chrome().isInsideChrome(focus));
        // Back up through the bar's callback; the remembered page focus is kept.
        QVERIFY(chrome().focusNavbar());
        QTRY_VERIFY(home->hasActiveFocus());
        QCOMPARE(state->previousFocus(), focus);
        state->restoreFocusBelowToolbar();
        QTRY_COMPARE(window->activeFocusItem(), focus);
    }

    // On TV the toolbar slides away as the page scrolls; asked for focus
    // while out of sight it takes it at once and comes back, and lets it go
    // and slides away again, without a binding loop.
    void scrolledAwayToolbarTakesFocus()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("[Bb]inding loop")));
        QQuickWindow *window = load(NavigationChrome::Tv, QStringLiteral("top"), QStringLiteral("dock"));
        QVERIFY(window);
        window->requestActivate();
        auto *layout = m_root->property("layout").value<QQuickItem *>();
        QQuickItem *home = nullptr;
        QTRY_VERIFY((home = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("toolbar_home"))));
        auto *toolbar = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("TopToolbarScope"));
        QQuickItem *bar = toolbar->parentItem(); // the frame's slot that slides
        auto *content = layout->property("contentItem").value<QQuickItem *>();
        QVERIFY(bar && content && !content->childItems().isEmpty());
        QQuickItem *page = content->childItems().constFirst();
        const auto scrollTo = [&](double y) {
            page->setProperty("contentY", y);
            QMetaObject::invokeMethod(layout, "reportScroll", Q_ARG(QVariant, QVariant::fromValue<QObject *>(page)));
        };
        QQuickItem *first = FocusTraversal::firstFocusable(content);
        QVERIFY(first);
        first->forceActiveFocus();
        scrollTo(toolbar->height() + 200);
        QTRY_COMPARE(bar->y(), -toolbar->height());
        QVERIFY(chrome().focusNavbar());
        QTRY_VERIFY(home->hasActiveFocus());
        QTRY_COMPARE(bar->y(), 0.0);
        toolbar->property("navState").value<TopToolbarState *>()->restoreFocusBelowToolbar();
        QTRY_VERIFY(!chrome().toolbarFocused());
        QTRY_COMPARE(bar->y(), -toolbar->height());
        scrollTo(0);
        QTRY_COMPARE(bar->y(), 0.0);
        QVERIFY(!chrome().toolbarFocused());
    }

    void sidebarOpensOnFocusAfterTheGate()
    {
        QQuickWindow *window = load(NavigationChrome::Tv, QStringLiteral("left"), QStringLiteral("dock"));
        QVERIFY(window);
        window->requestActivate();
        auto *sidebar = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("LeftSidebar"));
        QTRY_VERIFY(sidebar);
        auto *state = sidebar->property("navState").value<LeftSidebarState *>();
        QTRY_VERIFY_WITH_TIMEOUT(state->gateOpen(), 1500);
        QVERIFY(chrome().focusNavbar());
        QVERIFY(state->expanded());
        QQuickItem *home = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("sidebar-home"));
        QTRY_VERIFY(home && home->hasActiveFocus());
        QTRY_VERIFY(state->labelsShown());
        QTRY_COMPARE(sidebar->width(), 280.0);
        state->exitToContent();
        QVERIFY(!state->expanded());
        QTRY_VERIFY(!chrome().sidebarFocused());
        // Focus that leaves the bar before its deferred checks ran stays where it went.
        QVERIFY(chrome().focusNavbar());
        QVERIFY(home->hasActiveFocus());
        state->exitToContent();
        QQuickItem *outside = window->activeFocusItem();
        QVERIFY(outside && !chrome().isInsideChrome(outside));
        QCoreApplication::processEvents();
        QTRY_VERIFY(!chrome().sidebarFocused());
        QCOMPARE(window->activeFocusItem(), outside);
    }

    void accountMenuAndExitSheetOpen()
    {
        QQuickWindow *window = load(NavigationChrome::Desktop, QStringLiteral("top"), QStringLiteral("dock"));
        QVERIFY(window);
        auto *chrome = m_root->property("chrome").value<QObject *>();
        QVERIFY(chrome);
        // The account menu is made when it first opens.
        QVERIFY(!chrome->property("accountDialog").value<QObject *>());
        dialogs().showAccountMenu();
        QObject *account = chrome->property("accountDialog").value<QObject *>();
        QVERIFY(account);
        QTRY_VERIFY(account->property("opened").toBool());
        QMetaObject::invokeMethod(account, "close");
        QTRY_VERIFY(!account->property("visible").toBool());

        QVERIFY(dialogs().showExitConfirmation());
        QTRY_VERIFY(sheets().hasOpenSheet());
        QTRY_VERIFY(tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("ExitDialogCancel")));
        QVERIFY(sheets().closeTopSheet());
        QTRY_VERIFY(!sheets().hasOpenSheet());
        QVERIFY(!dialogs().exitConfirmationOpen());
    }

    void accountMenuFitsAPhone()
    {
        QQuickWindow *window = load(NavigationChrome::Phone, QStringLiteral("bottom"), QStringLiteral("dock"));
        QVERIFY(window);
        window->resize(412, 915);
        dialogs().showAccountMenu();
        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("accountPanel"))) && panel->isVisible());
        QTRY_COMPARE(panel->width(), 412.0 - 48);
        const QRectF inWindow = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        QTRY_VERIFY(inWindow.left() >= 0 && inWindow.right() <= 412);
    }

    // The add card's label shows whole in every language: a long one
    // ("Benutzer hinzufügen") wraps inside the card rather than being cut.
    void accountMenuShowsTheWholeAddUserLabel_data()
    {
        QTest::addColumn<int>("formFactor");
        QTest::addColumn<QString>("language");
        QTest::newRow("desktop german") << int(NavigationChrome::Desktop) << "de";
        QTest::newRow("tv german") << int(NavigationChrome::Tv) << "de";
        QTest::newRow("desktop french") << int(NavigationChrome::Desktop) << "fr";
        QTest::newRow("desktop english") << int(NavigationChrome::Desktop) << "en";
    }
    void accountMenuShowsTheWholeAddUserLabel()
    {
        QFETCH(int, formFactor);
        QFETCH(QString, language);
        QQuickWindow *window = load(formFactor, QStringLiteral("top"), QStringLiteral("dock"));
        QVERIFY(window);
        L10n *l10n = qmlSingleton<L10n>(m_engine.get());
        QVERIFY(l10n);
        const AppLocalizations catalogue = lookupAppLocalizations(LocaleTag::parse(language));
        l10n->setCatalogue(catalogue);
        auto restore = qScopeGuard([&] { l10n->setCatalogue(lookupAppLocalizations(LocaleTag::parse(u"en"))); });
        dialogs().showAccountMenu();
        QQuickItem *label = nullptr;
        QTRY_VERIFY((label = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("addUserLabel")))
                    && label->isVisible());
        QTRY_COMPARE(label->property("text").toString(), catalogue.addUser());
        QTRY_VERIFY(label->height() > 0);
        QVERIFY2(!label->property("truncated").toBool(), qPrintable(catalogue.addUser()));
        QVERIFY(label->property("contentWidth").toDouble() <= label->width() + 0.5);
        // The label lies inside the strip that shows the cards, not clipped by it.
        QQuickItem *strip = label->parentItem();
        while (strip && !strip->clip())
            strip = strip->parentItem();
        QVERIFY(strip);
        const QRectF shown = strip->mapRectToScene(QRectF(0, 0, strip->width(), strip->height()));
        const QRectF box = label->mapRectToScene(QRectF(0, 0, label->width(), label->property("contentHeight").toDouble()));
        QVERIFY2(shown.contains(box), qPrintable(QStringLiteral("label %1,%2 %3x%4 in strip %5,%6 %7x%8")
                                                     .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                                     .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        QObject *account = m_root->property("chrome").value<QObject *>()->property("accountDialog").value<QObject *>();
        QVERIFY(account);
        QMetaObject::invokeMethod(account, "close");
        QTRY_VERIFY(!account->property("visible").toBool());
    }

    void phoneToolbarShowsEveryEntry()
    {
        QQuickWindow *window = load(NavigationChrome::Phone, QStringLiteral("top"), QStringLiteral("dock"));
        QVERIFY(window);
        window->resize(412, 892);
        // The entries a phone shows by default: home, search, shuffle, genres,
        // favourites, downloads and settings.
        m_samples.fixture->set(UserPreferences::showServerMessagesButton, false);
        m_samples.fixture->set(UserPreferences::showFriendsButton, false);
        m_samples.fixture->set(UserPreferences::showLibrariesInToolbar, false);
        QQuickItem *toolbar = nullptr;
        QTRY_VERIFY((toolbar = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("TopToolbarScope"))));
        QTRY_COMPARE(toolbar->width(), 412.0);
        // The entries' boxes in the window, left to right.
        const auto boxes = [&] {
            QList<std::pair<QRectF, QString>> found;
            QList<QQuickItem *> todo{toolbar};
            while (!todo.isEmpty()) {
                QQuickItem *item = todo.takeLast();
                todo << item->childItems();
                if (item->objectName().startsWith(QLatin1String("toolbar_")) && item->isVisible())
                    found.append({item->mapRectToScene(QRectF(0, 0, item->width(), item->height())), item->objectName()});
            }
            std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first.left() < b.first.left(); });
            return found;
        };
        // Laid out: seven entries side by side, home grown to its label or
        // staying an icon without it, and nothing moved since the last look
        // (home's growth moves the entries after it while it runs).
        QList<std::pair<QRectF, QString>> lastLook;
        int stillLooks = 0;
        const auto settled = [&] {
            const auto found = boxes();
            stillLooks = found == lastLook ? stillLooks + 1 : 0;
            lastLook = found;
            if (found.size() != 7 || stillLooks < 3)
                return false;
            for (qsizetype i = 1; i < found.size(); ++i)
                if (found.at(i).first.left() < found.at(i - 1).first.right())
                    return false;
            QQuickItem *home = tarvo::test::findNamedItem(toolbar, QStringLiteral("toolbar_home"));
            const double icon = home->property("baseSize").toDouble();
            return home->property("expanded").toBool() ? home->width() > icon + 40 : home->width() == icon;
        };
        QTRY_VERIFY(settled());
        // None is cut off at the right edge: each lies wholly inside the bar's margins.
        QStringList outside;
        for (const auto &[box, name] : boxes())
            if (box.left() < 12 || box.right() > 412 - 12)
                outside << name;
        QCOMPARE(outside, QStringList());
    }

    // A phone's bar holding more entries than it shows scrolls to the focused
    // one; when the layout then turns right to left the focused entry moves
    // to the other end and the bar follows it: it is never left cut off, and
    // the keys still step from it along the bar.
    void focusedEntryStaysInViewWhenTheLayoutMirrors()
    {
        QQuickWindow *window = load(NavigationChrome::Phone, QStringLiteral("top"), QStringLiteral("dock"));
        QVERIFY(window);
        window->resize(412, 892);
        window->requestActivate();
        QQuickItem *settings = nullptr;
        QTRY_VERIFY((settings = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("toolbar_settings"))));
        auto *input = qmlSingleton<InputModeTracker>(m_engine.get());
        QVERIFY(input);
        input->attach();
        const auto detach = qScopeGuard([input] { input->detach(); });
        input->keyUsed();
        const auto box = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        const auto inView = [&](QQuickItem *item) {
            const QRectF b = box(item);
            return b.left() >= 0 && b.right() <= 412;
        };
        auto *scroller = FocusScroll::nearestFlickable(settings);
        QVERIFY(scroller);
        // Every entry laid out first: the bar holds more than it shows.
        QTRY_VERIFY2(scroller->property("contentWidth").toDouble() > scroller->width() && box(settings).left() > 412,
                     "the bar must hold more entries than it shows");
        // The last entry focused: the bar scrolls to it.
        settings->forceActiveFocus();
        QTRY_VERIFY(settings->hasActiveFocus());
        QTRY_VERIFY2(inView(settings) && settings->width() > settings->property("baseSize").toDouble() + 40,
                     qPrintable(QStringLiteral("settings at %1+%2").arg(box(settings).left()).arg(settings->width())));
        QVERIFY(scroller->property("contentX").toDouble() > 1);
        // The bar's entries stand after the avatar (12 px margin, 40 px avatar).
        QVERIFY(box(scroller).left() >= 12 + 40);

        window->setProperty("mirrored", true);
        QTRY_VERIFY2(box(settings).left() < 200, "the entry moves to the left end");
        QTRY_VERIFY2(inView(settings), qPrintable(QStringLiteral("settings at %1").arg(box(settings).left())));
        // Mirrored, the avatar stands at the right end and the entries before it.
        QVERIFY2(box(scroller).right() <= 412 - 12 - 40, qPrintable(QString::number(box(scroller).right())));
        // The next entry lies to its right on screen.
        QTest::keyClick(window, Qt::Key_Right);
        QTRY_VERIFY(!settings->hasActiveFocus());
        QQuickItem *focused = window->activeFocusItem();
        QVERIFY(focused && focused->objectName().startsWith(QLatin1String("toolbar_")));
        QVERIFY(box(focused).left() > box(settings).left());
    }

    // The sidebar stands at the start side of the reading direction, as a
    // rail and opened: the right edge under a right-to-left layout, where
    // its panel and entries keep to the window's edge, and the floating
    // back button stands beside it, not under it.
    void sidebarStandsAtTheStartSide_data()
    {
        QTest::addColumn<int>("formFactor");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("desktop") << int(NavigationChrome::Desktop) << false;
        QTest::newRow("desktop, right to left") << int(NavigationChrome::Desktop) << true;
        QTest::newRow("phone") << int(NavigationChrome::Phone) << false;
        QTest::newRow("phone, right to left") << int(NavigationChrome::Phone) << true;
        QTest::newRow("tv, right to left") << int(NavigationChrome::Tv) << true;
    }
    void sidebarStandsAtTheStartSide()
    {
        QFETCH(int, formFactor);
        QFETCH(bool, mirrored);
        QQuickWindow *window = load(formFactor, QStringLiteral("left"), QStringLiteral("dock"));
        QVERIFY(window);
        window->setProperty("mirrored", mirrored);
        window->setProperty("route", QStringLiteral("/search"));
        QQuickItem *sidebar = nullptr;
        QTRY_VERIFY((sidebar = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("LeftSidebar"))));
        const double w = window->width();
        const auto box = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        const auto atStart = [&](const QRectF &b) { return mirrored ? qAbs(b.right() - w) < 1 : qAbs(b.left()) < 1; };
        const auto show = [](const QRectF &b) { return QStringLiteral("%1..%2").arg(b.left()).arg(b.right()); };
        QTRY_VERIFY2(atStart(box(sidebar)), qPrintable(show(box(sidebar))));
        // The floating back button beside the rail (desktop and phone).
        if (formFactor != NavigationChrome::Tv) {
            QQuickItem *back = nullptr;
            QTRY_VERIFY((back = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("floatingBackButton"))));
            const QRectF rail = box(sidebar);
            const QRectF b = box(back);
            QVERIFY2(mirrored ? b.right() <= rail.left() - 8 : b.left() >= rail.right() + 8, qPrintable(show(b) + u' ' + show(rail)));
        }
        auto *state = sidebar->property("navState").value<LeftSidebarState *>();
        QVERIFY(state);
        // Opened with the pointer resting over the page, away from the bar
        // (the pointer's late leaving may close it once: opened again).
        QTest::mouseMove(window, QPoint(int(w / 2), window->height() / 2));
        QTRY_VERIFY([&] {
            if (!state->expanded())
                state->expand();
            return qFuzzyCompare(sidebar->width(), 280.0);
        }());
        QVERIFY2(atStart(box(sidebar)), qPrintable(show(box(sidebar))));
        // The entries keep to the panel, drawn 264 wide from the outer edge.
        QQuickItem *home = tarvo::test::findNamedItem(sidebar, QStringLiteral("sidebar-home"));
        QVERIFY(home);
        const QRectF entry = box(home);
        const QRectF panel = mirrored ? QRectF(w - 264, 0, 264, window->height()) : QRectF(0, 0, 264, window->height());
        QVERIFY2(entry.left() >= panel.left() - 1 && entry.right() <= panel.right() + 1,
                 qPrintable(show(entry) + u' ' + show(panel)));
    }

    void qrDialogShowsTheAddressAsACode()
    {
        QQuickWindow *window = load(NavigationChrome::Tv, QStringLiteral("top"), QStringLiteral("dock"));
        QVERIFY(window);
        QStringList launched;
        dialogs().setLauncher([&launched](const QString &address) { launched << address; });
        dialogs().showQrOrLaunch(QStringLiteral("Support"), QStringLiteral("https://example.org"));
        QQuickItem *code = nullptr;
        QTRY_VERIFY((code = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("qrCode"))) && code->isVisible());
        QVERIFY(code->property("valid").toBool());
        QCOMPARE(code->property("moduleCount").toInt(), 25);
        // Whole pixels per module; the frame adds 12 on every side.
        QCOMPARE(int(code->width()) % 25, 0);
        QQuickItem *frame = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("qrFrame"));
        QCOMPARE(frame->width(), code->width() + 24);
        QVERIFY(launched.isEmpty());
        QQuickItem *open = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("openLinkRow"));
        QTRY_VERIFY(open->hasActiveFocus());
        QMetaObject::invokeMethod(open, "activate");
        QTRY_COMPARE(launched, QStringList({QStringLiteral("https://example.org")}));
        dialogs().setLauncher([](const QString &) {});
    }
};

TARVO_TEST_MAIN(TestChromeViews)
#include "test_chrome_views.moc"
