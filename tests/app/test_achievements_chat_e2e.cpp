// A chat of the achievements plugin as main composes the application: the
// guest signs in by keys against the loopback server with the plugin, keys
// open the achievements page of the settings panel, the chat with Ana opens
// from there as the chats list opens it, and keys alone pick an emoji from
// the panel, type a text and send it; elsewhere than on a TV the photo
// button opens the picker and the picked photo is sent; then back out. A
// chat notice opens the chat as the settings panel's first page.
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

#include <QBuffer>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

class AchievementsChatEndToEndTest : public AchievementsWalk {
    Q_OBJECT

    QTemporaryDir m_files;

    bool tv() const { return m_form == QLatin1String("tv"); }
    const json &anaMessages() const { return m_plugin->conversations[QStringLiteral("c-ana")].messages; }
    bool focusedWithin(const QString &name) const
    {
        QQuickItem *item = window()->activeFocusItem();
        for (; item; item = item->parentItem()) {
            if (item->objectName() == name)
                return true;
        }
        return false;
    }
    // Keys until the focus is inside the named item.
    bool pressUntilWithin(Qt::Key key, const QString &name, int times = 8)
    {
        for (int i = 0; i < times && !focusedWithin(name); ++i) {
            press(key);
            QTest::qWait(50);
        }
        return focusedWithin(name);
    }

    // The achievements page of the settings panel, by keys (on the phone as
    // its account sheet's settings row opens the panel).
    void openAchievementsPage()
    {
        QTRY_VERIFY_WITH_TIMEOUT(achievements()->available(), 15000);
        if (m_form == QLatin1String("phone")) {
            qmlSingleton<AppDialogs>(m_guest.app->engine())->requestPanel(QStringLiteral("settings"));
            QTRY_VERIFY_WITH_TIMEOUT(sheetOpen(), 5000);
            QMetaObject::invokeMethod(named(QStringLiteral("settingsPanelPage")), "openSection",
                                      Q_ARG(QVariant, QStringLiteral("achievements")),
                                      Q_ARG(QVariant, QStringLiteral("Plaudex")));
        } else {
            QTest::qWait(500); // home settles its first focus
            QVERIFY2(focusToolbarEntry(window(), QStringLiteral("toolbar_settings")), qPrintable(focused()));
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(sheetOpen(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(focused().startsWith(QLatin1String("settingsCategory_")), 5000);
            const QString integrations = QStringLiteral("settingsCategory_%1").arg(int(SettingsPanelModel::Integrations));
            QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, integrations), qPrintable(focused()));
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("integrationsScreen")), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsEntry")), 10000);
            QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("achievementsEntry")), qPrintable(focused()));
            press(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsHubScreen")), 10000);
    }

    // A small PNG in a file of the picker's kind.
    QString photoFile() const
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(0x33, 0x88, 0xcc));
        const QString path = m_files.filePath(QStringLiteral("Beach.PNG"));
        image.save(path, "PNG");
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        m_plugin = std::make_unique<FakeAchievementsPlugin>(*m_server);
        m_plugin->seedDemo();
        QVERIFY(m_server->start());
        m_form = formFromEnvironment("TARVO_ACHIEVEMENTS_CHAT_FORM");
        QVERIFY(m_guest.start(m_server->origin(), m_form));
    }

    void cleanupTestCase() { m_guest.stop(); }

    void sendsAnEmojiTextAndAPhotoByKeys()
    {
        openAchievementsPage();
        // As a thread of the chats list opens it.
        QVariant page;
        QVariantMap properties{{QStringLiteral("conversationId"), QStringLiteral("c-ana")},
                               {QStringLiteral("title"), QStringLiteral("Ana")},
                               {QStringLiteral("isGroup"), false},
                               {QStringLiteral("otherUserId"), QStringLiteral("ana-id")}};
        QVERIFY(QMetaObject::invokeMethod(named(QStringLiteral("achievementsHubScreen")), "open", Q_RETURN_ARG(QVariant, page),
                                          Q_ARG(QVariant, QStringLiteral("chat-thread")), Q_ARG(QVariant, properties)));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("chatThreadScreen")), 10000);
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = named(QStringLiteral("chatMessageList"))) && list->property("count").toInt() == 4, 10000);
        QCOMPARE(poller()->openConversationId(), std::optional<QString>(QStringLiteral("c-ana")));
        // The keys start in the composer; the photo Ana sent has come.
        QTRY_VERIFY_WITH_TIMEOUT(focusedWithin(QStringLiteral("chatComposerField")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(list, QStringLiteral("chatPhoto")), 10000);

        // The emoji panel: to its button, open it, a group, its first emoji.
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Left, QStringLiteral("chatEmojiButton")), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("chatEmojiPanel")), 5000);
        // Nothing used yet: the recent tab is empty and holds the keys.
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("chatEmojiTab_0"), 5000);
        press(Qt::Key_Right);
        QCOMPARE(focused(), QStringLiteral("chatEmojiTab_1"));
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("chatEmojiGrid"), 5000);
        saveShot(window(), "TARVO_ACHIEVEMENTS_SHOTS", QStringLiteral("achievements_chat_emoji_") + m_form);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("chatThreadScreen"))->property("chat").value<QObject *>()
                                      ->property("composerText").toString(), QStringLiteral("😀"), 5000);
        // Back up to the composer, close the panel, type and send.
        press(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("chatEmojiTab_1"));
        press(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("chatEmojiButton"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("chatEmojiPanel")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(focusedWithin(QStringLiteral("chatComposerField")), 5000);
        if (tv())
            press(Qt::Key_Return); // the keyboard opens
        else
            press(Qt::Key_End);
        for (const QChar c : QStringLiteral(" see you"))
            QTest::keyClick(window(), c.toLatin1());
        press(Qt::Key_Return); // sends
        QTRY_VERIFY_WITH_TIMEOUT(anaMessages().size() == 5, 10000);
        QCOMPARE(QString::fromStdString(anaMessages().back().value("text", "")), QStringLiteral("😀 see you"));
        QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), 5, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(list, QStringLiteral("😀 see you"))
                                     || named(QStringLiteral("chatThreadScreen"))->property("chat").value<QObject *>()
                                            ->property("composerText").toString().isEmpty(), 5000);

        if (!tv()) {
            // The photo button by keys opens the picker; the picked photo is sent.
            QVERIFY2(pressUntilFocused(window(), Qt::Key_Left, QStringLiteral("chatAttachButton")), qPrintable(focused()));
            QObject *picker = named(QStringLiteral("chatThreadScreen"))->property("photoPicker").value<QObject *>();
            QVERIFY(picker);
            // The file the user will pick in the dialog.
            const QString file = photoFile();
            picker->setProperty("currentFolder", QUrl::fromLocalFile(m_files.path()));
            picker->setProperty("selectedFile", QUrl::fromLocalFile(file));
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(picker->property("visible").toBool(), 5000);
            QTest::qWait(300);
            QCOMPARE(picker->property("selectedFile").toUrl(), QUrl::fromLocalFile(file));
            QVERIFY(QMetaObject::invokeMethod(picker, "accept"));
            QTRY_VERIFY_WITH_TIMEOUT(anaMessages().size() == 6, 10000);
            QCOMPARE(m_plugin->lastUploadName, QStringLiteral("Beach.PNG"));
            QCOMPARE(m_plugin->lastUploadType, QStringLiteral("image/png"));
            QVERIFY(anaMessages().back().contains("attachmentId"));
            QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), 6, 10000);
        }
        QTest::qWait(300); // the newest photo draws
        saveShot(window(), "TARVO_ACHIEVEMENTS_SHOTS", QStringLiteral("achievements_chat_") + m_form);

        // The composer is empty again.
        QObject *field = named(QStringLiteral("chatComposerField"));
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QString(), 5000);
        if (tv())
            QTRY_COMPARE_WITH_TIMEOUT(findVisibleNamedItem(window()->contentItem(), QStringLiteral("socialTextFieldTv"))
                                          ->property("text").toString(), QString(), 5000);

        // Back out: the chat (on a TV its keyboard first), then the
        // achievements page, then the panel.
        for (int i = 0; i < 3 && named(QStringLiteral("chatThreadScreen")); ++i) {
            press(Qt::Key_Escape);
            QTest::qWait(300);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("chatThreadScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(poller()->openConversationId(), std::nullopt, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsHubScreen")), 5000);
        const auto panelShown = [this] {
            return sheetOpen() || named(QStringLiteral("achievementsHubScreen")) || named(QStringLiteral("integrationsScreen"));
        };
        for (int i = 0; i < 5 && panelShown(); ++i) {
            press(Qt::Key_Escape);
            QTest::qWait(300);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), 5000);
    }

    // A chat notice's tap asks for its conversation: the chat opens as the
    // settings panel's first page, and back closes the panel.
    void aChatNoticeOpensTheChatAsTheFirstPage()
    {
        QVERIFY(QMetaObject::invokeMethod(qmlSingleton<AppDialogs>(m_guest.app->engine()), "chatRequested",
                                          Q_ARG(QString, QStringLiteral("c-ana"))));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("chatThreadScreen")), 10000);
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = named(QStringLiteral("chatMessageList")))
                                     && list->property("count").toInt() == int(anaMessages().size()), 10000);
        // Only the conversation id came: the name is the known chat's.
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("chatThreadScreen"))->property("title").toString(), QStringLiteral("Ana"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(focusedWithin(QStringLiteral("chatComposerField")), 10000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("chatThreadScreen")), 5000);
        QVERIFY(!sheetOpen());
        QTRY_COMPARE_WITH_TIMEOUT(poller()->openConversationId(), std::nullopt, 5000);
    }
};

TARVO_TEST_MAIN(AchievementsChatEndToEndTest)
#include "test_achievements_chat_e2e.moc"
