// The chats of the achievements plugin as main composes the application: from
// the settings panel's achievements page the chats list shows the demo's
// chats (one a group), a new chat with a picked friend opens in the picker's
// place, a new group is made of two ticked friends, the group's details
// rename it, make a member an admin and add a person, and the user backs out.
// On a TV and the desktop everything goes by keys; on the phone the rows are
// tapped.
#include "achievements_walk.h"
#include "application_start.h"

#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class AchievementsChatsEndToEndTest : public AchievementsWalk {
    Q_OBJECT

    bool tv() const { return m_form == QLatin1String("tv"); }
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(window(), *c);
    }
    QString text(const QString &item, const char *property) const
    {
        QQuickItem *found = named(item);
        return found ? found->property(property).toString() : QString();
    }
    void shot(const QString &name) { saveShot(window(), "TARVO_ACHIEVEMENTS_SHOTS", name + QLatin1Char('_') + m_form); }
    int requests(const QString &pattern, const QByteArray &method) const
    {
        const QRegularExpression re(pattern);
        int n = 0;
        for (const FakeRequest &r : m_server->http().requests())
            n += r.method == method && re.match(r.path).hasMatch() ? 1 : 0;
        return n;
    }

    // A row by keys on a TV and on the desktop (moving down, or up, until it
    // holds the focus, then the select key); on the phone a tap on it.
    bool activate(const QString &name, Qt::Key towards = Qt::Key_Down)
    {
        if (!QTest::qWaitFor([&] { return named(name) != nullptr; }, 5000)) {
            qWarning() << "no visible" << name << "; focused:" << focused();
            return false;
        }
        if (m_form != QLatin1String("phone")) {
            if (!pressUntilFocused(window(), towards, name, 16)) {
                qWarning() << "the keys never reached" << name << "; focused:" << focused();
                return false;
            }
            press(Qt::Key_Return);
            return true;
        }
        QQuickItem *item = named(name);
        scrollIntoView(item);
        settleFrames(window()); // a page that slides in takes taps where it ends
        QTest::mouseClick(window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }
    // Scrolls the settings list until the item is inside it.
    void scrollIntoView(QQuickItem *item)
    {
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            const QPointF at = item->mapToItem(p, QPointF(0, 0));
            const qreal contentY = p->property("contentY").toReal();
            if (at.y() < 0 || at.y() + item->height() > p->height())
                p->setProperty("contentY", std::max<qreal>(0, contentY + at.y() - p->height() / 2));
            return;
        }
    }

    // The settings panel's achievements page, by keys (the phone opens the
    // panel as its account sheet does).
    bool openHub()
    {
        if (m_form == QLatin1String("phone")) {
            qmlSingleton<AppDialogs>(m_guest.app->engine())->requestPanel(QStringLiteral("settings"));
            if (!QTest::qWaitFor([&] { return sheetOpen(); }, 5000))
                return false;
            QMetaObject::invokeMethod(named(QStringLiteral("settingsPanelPage")), "openSection",
                                      Q_ARG(QVariant, QStringLiteral("achievements")), Q_ARG(QVariant, QStringLiteral("Plaudex")));
        } else {
            QTest::qWait(500); // home settles its first focus
            if (!focusToolbarEntry(window(), QStringLiteral("toolbar_settings")))
                return false;
            press(Qt::Key_Return);
            if (!QTest::qWaitFor([&] { return sheetOpen() && focused().startsWith(QLatin1String("settingsCategory_")); }, 5000))
                return false;
            const QString integrations = QStringLiteral("settingsCategory_%1").arg(int(SettingsPanelModel::Integrations));
            if (!pressUntilFocused(window(), Qt::Key_Down, integrations))
                return false;
            press(Qt::Key_Return);
            if (!QTest::qWaitFor([&] { return named(QStringLiteral("achievementsEntry")) != nullptr; }, 10000))
                return false;
            if (!pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("achievementsEntry")))
                return false;
            press(Qt::Key_Return);
        }
        return QTest::qWaitFor([&] { return named(QStringLiteral("achievementsBadgesEntry")) != nullptr; }, 10000);
    }

    // Opens a page by key on the page shown, as its entry does.
    bool openFrom(const QString &page, const QString &key, const QVariantMap &properties = {})
    {
        QQuickItem *item = named(page);
        QVariant opened;
        return item && QMetaObject::invokeMethod(item, "open", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, key),
                                                 Q_ARG(QVariant, properties))
               && !opened.isNull();
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        m_plugin = std::make_unique<FakeAchievementsPlugin>(*m_server);
        m_plugin->seedDemo();
        QVERIFY(m_server->start());
        m_form = formFromEnvironment("TARVO_ACHIEVEMENTS_CHATS_FORM");
        QVERIFY(m_guest.start(m_server->origin(), m_form));
        QTRY_VERIFY_WITH_TIMEOUT(achievements()->available(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(poller()->friends().has_value(), 15000);
    }

    void cleanupTestCase() { m_guest.stop(); }

    void chatsWalk()
    {
        QVERIFY2(openHub(), qPrintable(focused()));
        // The friends page's Messages entry opens the chats list so.
        QVERIFY(openFrom(QStringLiteral("achievementsHubScreen"), QStringLiteral("chats")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("chatsScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("chatsNewMessageTile"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("chatsThread_2")), 10000);
        QCOMPARE(text(QStringLiteral("chatsThread_0"), "title"), QStringLiteral("Ana"));
        QCOMPARE(text(QStringLiteral("chatsThread_1"), "previewText"), QStringLiteral("Photo"));
        QCOMPARE(text(QStringLiteral("chatsThread_2"), "title"), QStringLiteral("Movie night 🍿"));
        QCOMPARE(text(QStringLiteral("chatsThread_2"), "previewText"), QStringLiteral("You: Friday works, 8 pm"));
        QVERIFY(!named(QStringLiteral("chatsNone")));
        if (tv())
            QVERIFY(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("chatsThread_0")));
        shot(QStringLiteral("chats_list"));

        // A new chat with Ana: the picker lists the friends, the chat takes its place.
        QVERIFY(activate(QStringLiteral("chatsNewMessageTile"), Qt::Key_Up));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("personPickerScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("pickPerson_1")), 5000);
        QCOMPARE(text(QStringLiteral("pickPerson_0"), "title"), QStringLiteral("guest"));
        QCOMPARE(text(QStringLiteral("pickPerson_1"), "title"), QStringLiteral("Ana"));
        if (tv())
            QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("pickPerson_0"), 5000);
        shot(QStringLiteral("chats_new_chat"));
        QVERIFY(activate(QStringLiteral("pickPerson_1")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("chatThreadScreen")), 10000);
        QQuickItem *chat = named(QStringLiteral("chatThreadScreen"));
        QCOMPARE(chat->property("conversationId").toString(), QStringLiteral("c-ana"));
        QCOMPARE(chat->property("title").toString(), QStringLiteral("Ana"));
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("personPickerScreen")), 5000);
        // Back from the chat: the chats list, not the picker.
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("chatsScreen")) && !named(QStringLiteral("chatThreadScreen")), 5000);
        QVERIFY(!named(QStringLiteral("personPickerScreen")));

        // A new group of guest and Ana.
        QVERIFY(activate(QStringLiteral("chatsNewGroupTile"), Qt::Key_Down));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("newGroupScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("newGroupFriend_1")), 5000);
        QCOMPARE(text(QStringLiteral("newGroupCreateTile"), "tileEnabled"), QStringLiteral("false"));
        if (!tv()) {
            // The name field holds the keys.
            QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("socialTextFieldInput"), 5000);
            type("Film club");
        }
        QVERIFY(activate(QStringLiteral("newGroupFriend_0")));
        QVERIFY(activate(QStringLiteral("newGroupFriend_1")));
        QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("newGroupCreateTile"), "tileEnabled"), QStringLiteral("true"), 5000);
        if (tv())
            QVERIFY(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("newGroupCreateTile")));
        shot(QStringLiteral("chats_new_group"));
        QVERIFY(activate(QStringLiteral("newGroupCreateTile")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("chatThreadScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("newGroupScreen")), 5000);
        chat = named(QStringLiteral("chatThreadScreen"));
        QCOMPARE(chat->property("isGroup").toBool(), true);
        QCOMPARE(chat->property("title").toString(), tv() ? QStringLiteral("guest, Ana") : QStringLiteral("Film club"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("chatsScreen")) && !named(QStringLiteral("chatThreadScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("chatsThread_3")), 5000);

        // The demo's group: its chat, then its details as the chat's bar button opens them.
        QVERIFY(activate(QStringLiteral("chatsThread_2"), Qt::Key_Down));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("chatThreadScreen")), 5000);
        QCOMPARE(named(QStringLiteral("chatThreadScreen"))->property("conversationId").toString(), QStringLiteral("g-movie-night"));
        QVERIFY(openFrom(QStringLiteral("chatThreadScreen"), QStringLiteral("group-info"),
                         {{QStringLiteral("conversationId"), QStringLiteral("g-movie-night")}}));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("groupInfoMember_2")), 10000);
        QCOMPARE(text(QStringLiteral("groupInfoMemberCount"), "title"), QStringLiteral("3 members"));
        QCOMPARE(text(QStringLiteral("groupInfoMember_0"), "title"), QStringLiteral("You"));
        QCOMPARE(text(QStringLiteral("groupInfoMember_0"), "subtitleText"), QStringLiteral("Owner"));
        QCOMPARE(text(QStringLiteral("groupInfoMember_1"), "title"), QStringLiteral("demo"));
        QCOMPARE(text(QStringLiteral("groupInfoMember_1"), "subtitleText"), QStringLiteral("Admin"));
        QCOMPARE(text(QStringLiteral("groupInfoMember_2"), "title"), QStringLiteral("Ana"));
        QCOMPARE(text(QStringLiteral("groupInfoName"), "text"), QStringLiteral("Movie night 🍿"));

        // Rename: typed and submitted where there is a keyboard; the TV's Rename tile sends the name as it is.
        const int renames = requests(QStringLiteral("/conversations/g-movie-night/rename$"), "POST");
        if (tv()) {
            QVERIFY(activate(QStringLiteral("groupInfoRenameTile")));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("socialTextFieldInput"), 5000);
            QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
            type("Movie club");
            press(Qt::Key_Return);
        }
        QTRY_COMPARE_WITH_TIMEOUT(requests(QStringLiteral("/conversations/g-movie-night/rename$"), "POST"), renames + 1, 10000);
        const QString renamed = tv() ? QStringLiteral("Movie night 🍿") : QStringLiteral("Movie club");
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(m_plugin->conversations[QStringLiteral("g-movie-night")]
                                                              .conversation.value("title", std::string())),
                                  renamed, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("groupInfoName"), "text"), renamed, 5000);
        // The rename has ended: until its answer comes the members' tiles
        // take no press (on TV the name shown does not change to say so).
        const auto busy = [this] {
            QQuickItem *page = named(QStringLiteral("groupInfoScreen"));
            QObject *model = page ? page->property("model").value<QObject *>() : nullptr;
            return !model || model->property("busy").toBool();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!busy(), 10000);

        // Ana becomes an admin: her tile offers Make admin first.
        QVERIFY(activate(QStringLiteral("groupInfoMember_2")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsChooseDialogOption0")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("achievementsChooseDialogOption0"), 5000);
        QCOMPARE(named(QStringLiteral("achievementsChooseDialogOption0"))->property("label").toString(), QStringLiteral("Make admin"));
        QCOMPARE(named(QStringLiteral("achievementsChooseDialogOption1"))->property("label").toString(), QStringLiteral("Remove from group"));
        shot(QStringLiteral("chats_member_choice"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("groupInfoMember_2"), "subtitleText"), QStringLiteral("Admin"), 10000);

        // Add people: only guest is left to add; the details show four members after.
        QVERIFY(activate(QStringLiteral("groupInfoAddTile")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("pickPerson_0")), 5000);
        QVERIFY(!named(QStringLiteral("pickPerson_1")));
        QCOMPARE(text(QStringLiteral("pickPerson_0"), "title"), QStringLiteral("guest"));
        QVERIFY(activate(QStringLiteral("pickPerson_0")));
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("personPickerScreen")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("groupInfoMemberCount"), "title"), QStringLiteral("4 members"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("groupInfoMember_3")), 5000);
        if (tv())
            QVERIFY(pressUntilFocused(window(), Qt::Key_Up, QStringLiteral("groupInfoMember_2")));
        shot(QStringLiteral("chats_group_info"));

        // Back out of everything.
        for (int i = 0; i < 8 && sheetOpen(); ++i) {
            const QString at = focused();
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return focused() != at || !sheetOpen(); }, 3000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!sheetOpen(), 5000);
    }
};

TARVO_TEST_MAIN(AchievementsChatsEndToEndTest)
#include "test_achievements_chats_e2e.moc"
