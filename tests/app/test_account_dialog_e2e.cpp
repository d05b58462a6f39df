// The Switch User dialog in the application as main composes it, against the
// loopback fake server: opened from the navigation bar's account button by
// keys, Escape gives the focus back to that button; its Sign Out, pressed by
// keys or by a click, signs out, and after the user signed in again the
// dialog opens with its choices working, sign-out after sign-out.
// TARVO_E2E_LAYOUT=tv|desktop (default desktop) picks the layout.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "di/app_state_providers.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_tag.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScopeGuard>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace tarvo;
using namespace tarvo::test;

class AccountDialogEndToEndTest : public QObject {
    Q_OBJECT

    FakeMediaServer m_server;
    GuestAtHome m_run;
    QString m_layout;

    AppRouter &router() { return m_run.app->navigation().router(); }
    QQuickWindow *window() { return m_run.window; }
    QString focusedName() { return focusedItemName(window()); }
    void key(int k) { QTest::keyClick(window(), Qt::Key(k)); }
    QString shotsFolder() const { return qEnvironmentVariable("TARVO_E2E_SHOTS"); }
    void shot(const QString &name)
    {
        if (!shotsFolder().isEmpty())
            window()->grabWindow().save(shotsFolder() + QLatin1Char('/') + m_layout + QLatin1Char('-') + name
                                        + QStringLiteral(".png"));
    }
    QQuickItem *panel() { return findVisibleNamedItem(window()->contentItem(), QStringLiteral("accountPanel")); }
    bool focusInPanel()
    {
        QQuickItem *open = panel();
        for (QQuickItem *item = window()->activeFocusItem(); item && open; item = item->parentItem()) {
            if (item == open)
                return true;
        }
        return false;
    }

    // The navigation bar's account button (the toolbar's avatar, the TV
    // sidebar's profile entry) with the keys on it; null when none shows.
    QQuickItem *focusTheAccountButton()
    {
        const QString account = currentAppLocalizations().account();
        const auto accessibleName = [](QQuickItem *item) {
            QAccessibleInterface *a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
            return a ? a->text(QAccessible::Name) : QString();
        };
        QQuickItem *button = nullptr;
        (void)QTest::qWaitFor([&] {
            QList<QQuickItem *> todo{window()->contentItem()};
            while (!todo.isEmpty() && !button) {
                QQuickItem *item = todo.takeLast();
                if (!item->isVisible())
                    continue;
                if (item->activeFocusOnTab() && accessibleName(item) == account)
                    button = item;
                todo.append(item->childItems());
            }
            return button != nullptr;
        }, 10000);
        if (!button) {
            qWarning() << "no account button shows; the keys are on" << focusedName();
            return nullptr;
        }
        button->forceActiveFocus();
        return QTest::qWaitFor([&] { return window()->activeFocusItem() == button; }, 5000) ? button : nullptr;
    }

    // Signed out: the server's user picker (through the server list when it
    // shows first), the guest signed in by keys, home.
    bool signInAgain()
    {
        if (!QTest::qWaitFor([this] { return router().path() == QLatin1String("/server-select")
                                             || router().path() == QLatin1String("/server"); },
                             20000))
            return false;
        if (router().path() == QLatin1String("/server-select")) {
            // The stored server's tile holds the focus: Return opens its users.
            if (!QTest::qWaitFor([this] { return window()->activeFocusItem() != nullptr
                                                 && focusedName().startsWith(QLatin1String("savedServer_")); },
                                 20000)) {
                qWarning() << "server list: focused" << focusedName();
                return false;
            }
            key(Qt::Key_Return);
        }
        // The picker lists the stored users first: the guest's card is found
        // by its name, the keys go along the cards to it.
        if (!QTest::qWaitFor([this] { return focusedName().startsWith(QLatin1String("userCard_")); }, 20000))
            return false;
        const Qt::Key along = QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
        for (int i = 0; i < 6 && !showsText(window()->activeFocusItem(), QStringLiteral("guest")); ++i) {
            QQuickItem *at = window()->activeFocusItem();
            key(along);
            (void)QTest::qWaitFor([&] { return window()->activeFocusItem() != at; }, 3000);
        }
        if (!showsText(window()->activeFocusItem(), QStringLiteral("guest"))) {
            qWarning() << "user picker: no card of the guest reached; focused" << focusedName();
            return false;
        }
        key(Qt::Key_Return);
        return QTest::qWaitFor([this] { return router().path() == QLatin1String("/home"); }, 20000)
               && AppStateProviders::instance()->hasCurrentUser();
    }
    // Some text under `item` reads `text`.
    static bool showsText(QQuickItem *item, const QString &text)
    {
        if (!item)
            return false;
        if (item->property("text").toString() == text)
            return true;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.begin(), children.end(), [&](QQuickItem *child) { return showsText(child, text); });
    }

private slots:
    void initTestCase()
    {
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        QVERIFY(m_server.start());
        QVERIFY(m_run.start(m_server.origin(), m_layout));
    }

    void cleanupTestCase() { m_run.stop(); }

    // Escape closes the dialog and the keys are on its opener again.
    void escapeGivesTheFocusBack()
    {
        QQuickItem *opener = focusTheAccountButton();
        QVERIFY2(opener, qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(panel(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusInPanel(), qPrintable(focusedName()), 10000);
        shot(QStringLiteral("switch-user"));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!panel(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(window()->activeFocusItem(), opener, 10000);
    }

    // The two buttons side by side keep every word of their labels in the
    // longest languages: a label too long for its half takes two lines, and
    // its neighbour the same height.
    void sideBySideLabelsWhole_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"he", "ar", "de", "ru"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    void sideBySideLabelsWhole()
    {
        if (m_layout == QLatin1String("tv"))
            QSKIP("the TV's dialog offers neither button");
        QFETCH(QString, language);
        const std::shared_ptr<UserPreferences> preferences = m_run.registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::languageOverride, language));
        // A phone's narrow window (the dialog there shows both buttons with
        // the bar at the top), where the halves are narrowest.
        const QSize size = window()->size();
        window()->resize(430, 932);
        const auto restore = qScopeGuard([&] {
            awaitTask(preferences->set(UserPreferences::languageOverride, QString()));
            window()->resize(size);
        });
        QTRY_VERIFY(window()->width() < 440);
        QTRY_COMPARE_WITH_TIMEOUT(currentAppLocalizations().quickConnect(),
                                  lookupAppLocalizations(LocaleTag::parse(language)).quickConnect(), 5000);
        QQuickItem *opener = focusTheAccountButton();
        QVERIFY2(opener, qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(panel(), 10000);
        QQuickItem *quick = nullptr;
        QQuickItem *remote = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((quick = findVisibleNamedItem(panel(), QStringLiteral("accountQuickConnect")))
                                     && (remote = findVisibleNamedItem(panel(), QStringLiteral("accountRemoteControl"))),
                                 10000);
        for (QQuickItem *button : {quick, remote}) {
            QList<QQuickItem *> todo{button};
            while (!todo.isEmpty()) {
                QQuickItem *item = todo.takeLast();
                todo.append(item->childItems());
                if (item->property("truncated").toBool())
                    QFAIL(qPrintable(QStringLiteral("\"%1\" cut").arg(item->property("text").toString())));
            }
        }
        QCOMPARE(quick->height(), remote->height());
        shot(QStringLiteral("switch-user-") + language);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!panel(), 10000);
    }

    // Sign Out, twice over, by keys or by a click: each time the dialog
    // opens with the keys on a card, and its Sign Out signs out.
    void signOutAgainAndAgain_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("by keys") << false;
        QTest::newRow("by click") << true;
    }
    void signOutAgainAndAgain()
    {
        QFETCH(bool, byClick);
        for (int round = 0; round < 2; ++round) {
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
            QQuickItem *opener = focusTheAccountButton();
            QVERIFY2(opener, qPrintable(focusedName()));
            key(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(panel(), 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(focusInPanel(), qPrintable(focusedName()), 10000);
            QQuickItem *signOut = findVisibleNamedItem(panel(), QStringLiteral("accountSignOut"));
            QVERIFY(signOut);
            QTRY_VERIFY(signOut->isEnabled());
            if (round == 1)
                shot(QStringLiteral("switch-user-after-sign-out"));
            if (byClick) {
                QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, signOut->mapToScene(QPointF(signOut->width() / 2, signOut->height() / 2)).toPoint());
            } else {
                // Down from the cards to the row of buttons, then along it.
                QVERIFY(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("accountSelectServer"), 4)
                        || focusedName() == QLatin1String("accountSignOut"));
                const Qt::Key along = QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
                QVERIFY(pressUntilFocused(window(), along, QStringLiteral("accountSignOut"), 3));
                key(Qt::Key_Return);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!AppStateProviders::instance()->hasCurrentUser(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!panel(), 10000);
            QVERIFY2(signInAgain(), qPrintable(router().path() + QLatin1Char(' ') + focusedName()));
        }
    }

    // From the Switch User dialog's Select Server to the server list, then
    // its Connect to Server dialog: Escape or Back from the address field,
    // empty or typed in, closes it and the keys are on Add Server again.
    void connectDialogClosesFromItsField_data()
    {
        QTest::addColumn<int>("back");
        QTest::addColumn<QString>("typed");
        QTest::newRow("escape, empty") << int(Qt::Key_Escape) << QString();
        QTest::newRow("back, empty") << int(Qt::Key_Back) << QString();
        QTest::newRow("escape, typed") << int(Qt::Key_Escape) << QStringLiteral("h");
        QTest::newRow("back, typed") << int(Qt::Key_Back) << QStringLiteral("h");
    }
    void connectDialogClosesFromItsField()
    {
        QFETCH(int, back);
        QFETCH(QString, typed);
        if (m_layout == QLatin1String("tv") && !typed.isEmpty())
            QSKIP("On TV the system text entry, once typed in, still keeps the back key");
        if (router().path() != QLatin1String("/server-select")) {
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
            QVERIFY2(focusTheAccountButton(), qPrintable(focusedName()));
            key(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(panel(), 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(focusInPanel(), qPrintable(focusedName()), 10000);
            QVERIFY(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("accountSelectServer"), 4));
            key(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/server-select"), 20000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(window()->contentItem(), QStringLiteral("addServerButton")), 20000);
        QVERIFY(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("addServerButton"), 4));
        QQuickItem *opener = window()->activeFocusItem();
        // The pointer comes to rest on Add Server; the keys go on from there.
        QTest::mouseMove(window(), opener->mapToScene(QPointF(opener->width() / 2, opener->height() / 2)).toPoint());
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("addServerAddress"), 10000);
        for (const QChar c : typed)
            QTest::keyClick(window(), c.toLatin1());
        shot(QStringLiteral("connect-to-server"));
        key(back);
        QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(window()->contentItem(), QStringLiteral("addServerAddress")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(window()->activeFocusItem(), opener, 10000);
        QCOMPARE(router().path(), QStringLiteral("/server-select"));
        // Up to the server row: Add Server, under the resting pointer, does
        // not stay lit beside the row the keys are on.
        key(Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(window()->activeFocusItem() != opener, 5000);
        QVERIFY2(!opener->property("lit").toBool(), qPrintable(focusedName()));
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(window()->activeFocusItem(), opener, 5000);
    }

    // Right to left the server list and its Connect to Server dialog read
    // from the right: the headings and the dialog's title stand at the
    // right edge of their column, the server's name at its column's right.
    void serverListAndConnectDialogReadFromTheRight()
    {
        const std::shared_ptr<UserPreferences> preferences = m_run.app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("he")));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 5000);
        // Where a text's letters end on the right, in the scene.
        const auto inkRight = [](QQuickItem *text) {
            const double ink = text->property("contentWidth").toDouble();
            const int align = text->property("effectiveHorizontalAlignment").toInt() & Qt::AlignHorizontal_Mask;
            const double left = align == Qt::AlignRight ? text->width() - ink : align == Qt::AlignHCenter ? (text->width() - ink) / 2 : 0;
            return text->mapToScene(QPointF(left + ink, 0)).x();
        };
        const auto boxRight = [](QQuickItem *item) { return item->mapToScene(QPointF(item->width(), 0)).x(); };
        const auto textIn = [](QQuickItem *root, const QString &text) -> QQuickItem * {
            QList<QQuickItem *> todo{root};
            while (!todo.isEmpty()) {
                QQuickItem *item = todo.takeFirst();
                if (item->isVisible() && item->property("text").toString() == text)
                    return item;
                todo.append(item->childItems());
            }
            return nullptr;
        };
        if (router().path() != QLatin1String("/server-select"))
            router().go(QStringLiteral("/server-select"));
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(window()->contentItem(), QStringLiteral("savedServer_0")), 20000);
        QQuickItem *tile = findVisibleNamedItem(window()->contentItem(), QStringLiteral("savedServer_0"));
        const AppLocalizations &he = currentAppLocalizations();
        QQuickItem *heading = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((heading = textIn(window()->contentItem(), he.savedServers())) != nullptr, 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(inkRight(heading) - boxRight(tile)) < 4,
                                  qPrintable(QStringLiteral("heading ends at %1, tile at %2").arg(inkRight(heading)).arg(boxRight(tile))), 5000);
        QQuickItem *name = textIn(tile, QStringLiteral("TarvoTV Demo"));
        if (!name)
            name = textIn(tile, tile->property("title").toString());
        QVERIFY(name);
        QVERIFY2(qAbs(boxRight(name) - inkRight(name)) < 2,
                 qPrintable(QStringLiteral("name ends %1 before its column's right edge").arg(boxRight(name) - inkRight(name))));
        QVERIFY(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("addServerButton"), 4));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("addServerAddress"), 10000);
        QQuickItem *field = window()->activeFocusItem();
        QQuickItem *title = textIn(window()->contentItem(), he.connectToServer());
        QVERIFY(title);
        QQuickItem *column = title->parentItem();
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(inkRight(title) - boxRight(column)) < 4,
                                  qPrintable(QStringLiteral("title ends at %1, its column at %2").arg(inkRight(title)).arg(boxRight(column))), 5000);
        Q_UNUSED(field);
        shot(QStringLiteral("connect-to-server-he"));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(window()->contentItem(), QStringLiteral("addServerAddress")), 10000);
        awaitTask(preferences->set(UserPreferences::languageOverride, QString()));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::LeftToRight, 5000);
    }
};

TARVO_TEST_MAIN(AccountDialogEndToEndTest)
#include "test_account_dialog_e2e.moc"
