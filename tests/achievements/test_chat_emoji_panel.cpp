// The chat's emoji panel without a window: backspace removes a whole emoji
// (tones, flags, keycaps, joined sequences), the skin tone goes on each part
// that takes one, the search by Unicode's names, and the recently used list
// (newest first, 28 kept, shared by the pages of the run).
#include "ui/screens/achievements/chat_emoji_panel.h"

#include "ui/screens/achievements/achievements_page_model.h"
#include "test_registry.h"

#include <QtTest>

using namespace tarvo;

class TestChatEmojiPanel : public QObject {
    Q_OBJECT

private slots:
    void backspaceRemovesOneCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        // Most rows end in something longer than one QChar. The toned thumb is two code points in
        // four UTF-16 units, so cutting one unit would leave half a surrogate pair, and cutting
        // one code point would leave an untoned thumb.
        QTest::newRow("plain letter") << "abc" << "ab";
        QTest::newRow("emoji") << "ab😀" << "ab";
        QTest::newRow("skin tone") << "a👍🏽" << "a";
        QTest::newRow("flag") << "go 🇫🇮" << "go ";
        // A keycap is the digit, a variation selector and the enclosing mark, so the "1" has to go
        // with them.
        QTest::newRow("keycap") << "x1️⃣" << "x";
        // Four people held together by three zero-width joiners, 11 UTF-16 units in all, go in one
        // step.
        QTest::newRow("joined family") << "hi 👨‍👩‍👧‍👦" << "hi ";
        QTest::newRow("accent by a combining mark") << "cafe\u0301" << "caf";
        QTest::newRow("copyright with its selector") << "a©️" << "a";
        QTest::newRow("empty") << "" << "";
    }
    void backspaceRemovesOneCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QString, after);
        QCOMPARE(ChatEmojiPanelModel::withoutLast(text), after);
    }

    void skinTone_data()
    {
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("toned");
        QTest::newRow("thumbs up, medium") << "👍" << 3 << "👍🏽";
        // The tone takes the place of the variation selector and is not added after it. Tones run
        // from 1, light, to 5, dark, and 0 leaves the emoji alone.
        QTest::newRow("hand with its selector, light") << "🖐️" << 1 << "🖐🏻";
        // The tone belongs right after the woman, before the joiner; at the end it would follow
        // the laptop.
        QTest::newRow("technologist, dark") << "👩‍💻" << 5 << "👩🏿‍💻";
        QTest::newRow("a face takes none") << "😀" << 4 << "😀";
        QTest::newRow("no tone") << "👍" << 0 << "👍";
    }
    void skinTone()
    {
        QFETCH(QString, emoji);
        QFETCH(int, tone);
        QFETCH(QString, toned);
        QCOMPARE(ChatEmojiPanelModel::withTone(emoji, tone), toned);
    }

    void searchByName()
    {
        QVERIFY(ChatEmojiPanelModel::search(QStringLiteral("grinning")).contains(QStringLiteral("😀")));
        // Case is ignored and both words must match: the blue heart has "heart" in its name but
        // not "red".
        const QStringList hearts = ChatEmojiPanelModel::search(QStringLiteral("RED heart"));
        QVERIFY(hearts.contains(QStringLiteral("❤️")));
        QVERIFY(!hearts.contains(QStringLiteral("💙")));
        QVERIFY(ChatEmojiPanelModel::search(QStringLiteral("flag finland")).contains(QStringLiteral("🇫🇮")));
        QVERIFY(ChatEmojiPanelModel::search(QStringLiteral("qqzzx")).isEmpty());

        AchievementsScreenServices services(nullptr);
        ChatEmojiPanelModel panel;
        panel.setServices(&services);
        panel.setSkinTone(2);
        panel.setQuery(QStringLiteral("thumbs up"));
        QCOMPARE(panel.emoji(), QStringList{QStringLiteral("👍🏼")});
        // The query takes precedence over the tab, so it is cleared before the tab's own list is
        // checked.
        panel.setQuery(QString());
        panel.setCurrentTab(1);
        QCOMPARE(panel.emoji().first(), QStringLiteral("😀"));
    }

    void recentlyUsed()
    {
        AchievementsScreenServices services(nullptr);
        ChatEmojiPanelModel panel;
        panel.setServices(&services);
        QCOMPARE(panel.currentTab(), 0);
        QVERIFY(panel.showsNoRecent());
        QVERIFY(panel.emoji().isEmpty());
        const QStringList smileys = ChatEmojiPanelModel::search(QStringLiteral("face"));
        // Guards the indexing below, which goes up to smileys[29].
        QVERIFY(smileys.size() > 30);
        QSignalSpy changed(&panel, &ChatEmojiPanelModel::emojiChanged);
        for (int i = 0; i < 30; ++i)
            panel.pick(smileys[i]);
        QCOMPARE(changed.count(), 30);
        QVERIFY(!panel.showsNoRecent());
        // 30 different picks against a limit of 28 push out the two oldest, smileys[0] and
        // smileys[1].
        QCOMPARE(panel.emoji().size(), ChatEmojiPanelModel::kRecentLimit);
        QCOMPARE(panel.emoji().first(), smileys[29]);
        QVERIFY(!panel.emoji().contains(smileys[0]));
        // This one is still in the list, so picking it again moves it to the front without a
        // second copy.
        panel.pick(smileys[10]);
        QCOMPARE(panel.emoji().first(), smileys[10]);
        QCOMPARE(panel.emoji().count(smileys[10]), 1);
        // Another page of the run shows the same list.
        ChatEmojiPanelModel next;
        next.setServices(&services);
        QCOMPARE(next.emoji(), panel.emoji());
    }
};

TARVO_TEST_MAIN(TestChatEmojiPanel)
#include "test_chat_emoji_panel.moc"
