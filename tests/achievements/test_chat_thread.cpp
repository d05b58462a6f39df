// The chat page's screen model against the loopback fake plugin and a fake
// clock: the newest message last, whose bubbles are the user's own, the
// sends and edits with what stays in the composer, the photo checks and the
// upload, the options of a message and of the conversation, the poll that
// stops while hidden, the photos fetched once, and the open-conversation
// marker of stacked pages.
#include "ui/screens/achievements/chat_thread_screen_model.h"

#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_clock.h"
#include "ui/screens/achievements/achievements_hub_screen_model.h"
#include "signed_in_server.h"
#include "await_task.h"
#include "test_registry.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Connects the real service and poller to the fake plugin for one test. The member order counts:
// plugin is built from h.server and poller from service, so both sources must be declared first. A
// model from open() is given the address of services, so the rig has to outlive it. The tests
// declare the rig before the chat, which is then destroyed first.
struct ChatRig {
    SignedInFakeServer h{FakeFlavour::jellyfin};
    FakeAchievementsPlugin plugin{h.server};
    // Starts at the present moment; the tests move it on with advance(). The same clock goes to
    // the service and dates the own messages, so a message's age and the poll's interval are
    // measured alike.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::currentDateTimeUtc());
    std::shared_ptr<AchievementsService> service =
        std::make_shared<AchievementsService>(AchievementsService::Collaborators{clock, {}});
    std::shared_ptr<AchievementsPoller> poller = std::make_shared<AchievementsPoller>(service);
    AchievementsScreenServices services{nullptr};
    // A second pointer to the signed-in client. A test resets this one to play a signed-out user
    // and can put it back from h.client, which stays set.
    std::shared_ptr<MediaServerClient> client = h.client;

    ChatRig()
    {
        services.achievements = service;
        services.poller = poller;
        // Reads the member at each call, so a client changed after open() is seen by the next
        // request. It captures this, so a rig must not be copied or moved once built.
        services.activeClient = [this] { return client; };
        // The subscript creates the conversation in the fake. An id that no test has touched this
        // way, such as c-gone, stays unknown to the plugin and its load fails.
        FakeAchievementsPlugin::Conversation &ana = plugin.conversations[QStringLiteral("c-ana")];
        ana.otherUserId = QStringLiteral("ana-id");
        ana.otherUserName = QStringLiteral("Ana");
        ana.participants = json::array({{{"UserId", "ana-id"}, {"UserName", "Ana"}}});
        // participantIds holds both users. When a page is opened without the other user's id, this
        // list is what the page can find it from; conversationOptions() takes ana-id out to test
        // the opposite.
        ana.conversation = {{"id", "c-ana"}, {"participantIds", json::array({"ana-id", me().toStdString()})}};
        // A chat opened on c-ana therefore starts with one message that is not the user's own. A
        // test that adds one own message waits for 2 rows, with Ana's at row 1.
        plugin.receive(QStringLiteral("c-ana"), QStringLiteral("ana-id"), QStringLiteral("Ana"), QStringLiteral("Hi 👋🏽"));
    }
    QString me() const { return h.server.demoUserId(); }
    // The route is a regular expression fragment, anchored at both ends by the prefix and the
    // dollar sign. A count for "attachments/att-1" thus leaves out the upload route and longer
    // paths.
    int count(const QString &route, const QByteArray &method = {}) const
    {
        return h.count(QStringLiteral("^/Plugins/Plaudex/") + route + QLatin1Char('$'), method);
    }
    // Counts GET alone, because sending posts to the same path. The part [^/]+ stands for the user
    // id, one path segment of whatever value.
    int messageFetches(const QString &id = QStringLiteral("c-ana")) const
    {
        return count(QStringLiteral("users/[^/]+/conversations/") + id + QStringLiteral("/messages"), "GET");
    }
    // An own message sent `ageSeconds` ago.
    void addOwn(const QString &text, qint64 ageSeconds, const QString &attachmentId = {})
    {
        // The counter rises before use, so the first message of a rig is own1, the id that
        // editing() looks for in its PATCH route.
        json m = {{"id", QStringLiteral("own%1").arg(++m_own).toStdString()},
                  {"fromUserId", me().toStdString()},
                  {"fromUserName", "demo"},
                  {"text", text.toStdString()},
                  {"sentAt", clock->now().addSecs(-ageSeconds).toString(Qt::ISODateWithMs).toStdString()},
                  {"readBy", json::object()}};
        // A text message has no attachmentId key at all, rather than an empty one.
        if (!attachmentId.isEmpty())
            m["attachmentId"] = attachmentId.toStdString();
        // Goes straight into the fake's list without a request, so counts of POST stay at what the
        // page itself sent. A page that is already open sees the message with its next fetch.
        plugin.conversations[QStringLiteral("c-ana")].messages.push_back(m);
    }
    // Sets the id, title, kind and other user before the services and open(), so the first load
    // knows them all. It returns while that load still runs: callers wait for a state or a row
    // count before they read rows. The defaults describe the chat with Ana, so a test of another
    // conversation passes its own values where they matter.
    std::unique_ptr<ChatThreadScreenModel> open(const QString &id = QStringLiteral("c-ana"), const QString &title = QStringLiteral("Ana"),
                                                bool group = false, const QString &other = QStringLiteral("ana-id"))
    {
        auto model = std::make_unique<ChatThreadScreenModel>();
        model->setConversationId(id);
        model->setTitle(title);
        model->setIsGroup(group);
        model->setOtherUserId(other);
        model->setServices(&services);
        model->open();
        return model;
    }
    int m_own = 0;
};

// Reads one value of a row by its role name. A name the row does not have gives an invalid
// QVariant, which reads as false or as an empty string; own and showSender are therefore checked
// for both true and false.
QVariant role(const ChatThreadScreenModel &model, int row, const char *name)
{
    return model.messages()->get(row).value(QLatin1String(name));
}

// Keeps the order of the choices, so comparing with a list also fixes the order in which the
// options appear.
QStringList values(const QVariantList &choices)
{
    QStringList out;
    for (const QVariant &c : choices)
        out << c.toMap().value(QStringLiteral("value")).toString();
    return out;
}

} // namespace

// Each slot, and each data row of a slot, builds its own ChatRig, so no messages, faults or
// request counts carry over. Qt Test takes the rows from the slot of the same name ending in
// _data.
class TestChatThread : public QObject {
    Q_OBJECT

private slots:
    // The newest message sits at row 0 (the list's bottom); own bubbles are
    // known by the user key; a group shows others' names and its own title.
    void opensWithTheNewestAtTheBottom()
    {
        ChatRig rig;
        rig.addOwn(QStringLiteral("See you 🎬"), 60);
        // The group's title is stored in the plugin's conversation, while the page is opened below
        // with the joined names "Ana, Milo". The two differ so that the test can tell which one is
        // shown.
        FakeAchievementsPlugin::Conversation &group = rig.plugin.conversations[QStringLiteral("g-1")];
        group.group = true;
        group.conversation = {{"id", "g-1"}, {"title", "Film club"}, {"participantIds", json::array({"ana-id", "milo-id"})}};
        rig.plugin.receive(QStringLiteral("g-1"), QStringLiteral("milo-id"), QStringLiteral("Milo"), QStringLiteral("🍿"));

        const auto chat = rig.open();
        // Attached before the first answer arrives, so it watches the list being filled as well as
        // the finished rows. In QtTest mode a broken model rule fails the test.
        QAbstractItemModelTester tester(chat->messages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Holds without waiting: open() only starts the load, and the answer needs the event loop,
        // which first runs in the next line's QTRY_COMPARE.
        QCOMPARE(chat->state(), ChatThreadScreenModel::Loading);
        QTRY_COMPARE(chat->state(), ChatThreadScreenModel::Loaded);
        QCOMPARE(chat->messages()->count(), 2);
        QCOMPARE(role(*chat, 0, "text").toString(), QStringLiteral("See you 🎬"));
        QVERIFY(role(*chat, 0, "own").toBool());
        QVERIFY(!role(*chat, 1, "own").toBool());
        // With just one other person in the chat the sender's name is left out; the group below
        // shows it.
        QVERIFY(!role(*chat, 1, "showSender").toBool());
        QCOMPARE(chat->shownTitle(), QStringLiteral("Ana"));
        QCOMPARE(rig.poller->openConversationId(), std::optional<QString>(QStringLiteral("c-ana")));

        // Not const like chat, because the test destroys this page by hand while chat stays open
        // beneath it.
        auto club = rig.open(QStringLiteral("g-1"), QStringLiteral("Ana, Milo"), true, QString());
        QTRY_COMPARE(club->state(), ChatThreadScreenModel::Loaded);
        QCOMPARE(club->shownTitle(), QStringLiteral("Film club"));
        QVERIFY(role(*club, 0, "showSender").toBool());
        QCOMPARE(role(*club, 0, "senderName").toString(), QStringLiteral("Milo"));
        // The group was opened without another user's id, and with several members there is no
        // single person to block.
        QVERIFY(!club->canBlock());
        // Renamed from the group's details: the reload shows the new title.
        rig.plugin.conversations[QStringLiteral("g-1")].conversation["title"] = "Film night";
        club->reload();
        QTRY_COMPARE(club->shownTitle(), QStringLiteral("Film night"));

        // The upper of two stacked pages closes first: no marker stays set.
        QCOMPARE(rig.poller->openConversationId(), std::optional<QString>(QStringLiteral("g-1")));
        // The page for c-ana is still alive here. The marker becomes empty all the same and does
        // not go back to c-ana.
        club.reset();
        QCOMPARE(rig.poller->openConversationId(), std::nullopt);
    }

    // The other closing order: the page underneath goes first. A closing page may clear the marker
    // only while it names its own conversation, or the page still open would lose its mark.
    // Neither load is awaited, since open() sets the marker at once.
    void closingAnOlderPageKeepsTheNewerMarker()
    {
        ChatRig rig;
        auto older = rig.open();
        auto newer = rig.open(QStringLiteral("c-other"), QStringLiteral("Milo"), false, QStringLiteral("milo-id"));
        older.reset();
        QCOMPARE(rig.poller->openConversationId(), std::optional<QString>(QStringLiteral("c-other")));
    }

    // The expected state travels as an int, so the test casts the model's state before comparing.
    // The row names tell what the user sees in each case.
    void failuresAndNoClient_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("conversation");
        QTest::addColumn<int>("state");
        QTest::newRow("signed out: the retry panel, no request") << false << "c-ana" << int(ChatThreadScreenModel::Failed);
        QTest::newRow("unknown conversation: the retry panel") << true << "c-gone" << int(ChatThreadScreenModel::Failed);
        QTest::newRow("no messages yet") << true << "c-empty" << int(ChatThreadScreenModel::Empty);
    }
    void failuresAndNoClient()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, conversation);
        QFETCH(int, state);
        ChatRig rig;
        // Known to the plugin but without messages, which gives Empty. c-gone must not be
        // subscripted before the page opens, as that would create it and the load would no longer
        // fail.
        rig.plugin.conversations[QStringLiteral("c-empty")].conversation = {{"id", "c-empty"}};
        // Has to happen before open(), so that the first load already finds no client.
        if (!signedIn)
            rig.client.reset();
        const auto chat = rig.open(conversation);
        QTRY_COMPARE(int(chat->state()), state);
        chat->setComposerText(QStringLiteral("hello"));
        // Waits for the whole send, so the checks after it see its final result. Signed out, the
        // send must end without a request and leave the typed text in place.
        awaitTask(chat->sendNow());
        if (!signedIn) {
            // The pattern has no end anchor and no method, so it covers every request below the
            // plugin's path: the load, the poll and the send.
            QCOMPARE(rig.h.count(QStringLiteral("^/Plugins/Plaudex/")), 0);
            QVERIFY(!chat->polling());
            QCOMPARE(chat->composerText(), QStringLiteral("hello"));
        }
        // The retry loads again once the plugin knows the conversation.
        rig.client = rig.h.client;
        // For c-gone this line creates the conversation. The client was put back just before, so
        // the same retry can succeed in all three rows.
        rig.plugin.conversations[conversation].conversation = {{"id", conversation.toStdString()}};
        rig.plugin.receive(conversation, QStringLiteral("ana-id"), QStringLiteral("Ana"), QStringLiteral("back"));
        chat->retry();
        // Checked before the event loop runs: retry() itself shows Loading and does not wait for
        // an answer.
        QCOMPARE(chat->state(), ChatThreadScreenModel::Loading);
        QTRY_COMPARE(chat->state(), ChatThreadScreenModel::Loaded);
    }

    // Status 0 means no fault. An empty sentText means that no message may appear, and an empty
    // notice that the model gives no words and leaves the page to use its own. In the row of
    // spaces the composer keeps all three, so trimming applies to what is sent and not to what
    // stays typed.
    void sending_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("sentText");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("composerAfter");
        QTest::newRow("text with emoji, trimmed") << " Tonight 🍿👍🏽 " << 0 << "Tonight 🍿👍🏽" << "" << "";
        QTest::newRow("only spaces: nothing sent, text kept") << "   " << 0 << "" << "" << "   ";
        QTest::newRow("refused with the plugin's words: text kept")
            << "hello" << 429 << "" << "Slow down." << "hello";
        QTest::newRow("server failure: the page's general words") << "hello" << 500 << "" << "" << "hello";
    }
    void sending()
    {
        QFETCH(QString, typed);
        QFETCH(int, status);
        QFETCH(QString, sentText);
        QFETCH(QString, notice);
        QFETCH(QString, composerAfter);
        ChatRig rig;
        const auto chat = rig.open();
        QTRY_COMPARE(chat->state(), ChatThreadScreenModel::Loaded);
        // Both faults match POST only, so the fetches of the same path still work. The 429 answer
        // has a Message for the page to pass on; the 500 answer is an empty object, from which the
        // notice stays empty.
        if (status == 429)
            rig.h.server.http().addFault("POST", QStringLiteral("/conversations/c-ana/messages$"),
                                        FakeResponse::json({{"Message", "Slow down."}}, 429));
        else if (status)
            rig.h.server.http().addFault("POST", QStringLiteral("/conversations/c-ana/messages$"),
                                        FakeResponse::json(json::object(), status));
        QSignalSpy failed(chat.get(), &ChatThreadScreenModel::writeFailed);
        // Taken after the first load, whose fetch is thus left out. The fake clock is not moved in
        // this test, so no poll adds to the count.
        const int fetches = rig.messageFetches();
        chat->setComposerText(typed);
        // The task ends only after the list has been fetched again, which is why the count and row
        // 0 can be compared below without waiting.
        awaitTask(chat->sendNow());
        QVERIFY(!chat->sending());
        QCOMPARE(chat->composerText(), composerAfter);
        // A refusal is reported exactly once. Spaces alone are no failure and report nothing.
        QCOMPARE(failed.count(), status ? 1 : 0);
        if (status)
            QCOMPARE(failed.first().first().toString(), notice);
        if (!sentText.isEmpty()) {
            // The list is fetched again and shows the sent message at the bottom.
            QCOMPARE(rig.messageFetches(), fetches + 1);
            QCOMPARE(role(*chat, 0, "text").toString(), sentText);
            QVERIFY(role(*chat, 0, "own").toBool());
        } else {
            // A send that failed or never started does not fetch the list, and the one row left is
            // Ana's first message.
            QCOMPARE(rig.messageFetches(), fetches);
            QCOMPARE(chat->messages()->count(), 1);
        }
    }

    // While a send runs a second one does not start.
    void oneSendAtATime()
    {
        ChatRig rig;
        const auto chat = rig.open();
        QTRY_COMPARE(chat->state(), ChatThreadScreenModel::Loaded);
        // Keeps the POST unanswered, so the model stays in its sending state while the test tries
        // to start more work.
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("POST", QStringLiteral("/conversations/c-ana/messages$"), 1);
        chat->setComposerText(QStringLiteral("one"));
        // Uses send() and not an awaited sendNow(): waiting for the task here would never end,
        // since its answer is held until releaseAll().
        chat->send();
        QTRY_COMPARE(hold->arrived(), 1);
        QVERIFY(chat->sending());
        chat->send();
        // Choosing a photo is tried during the send too. The path names no file, and the final
        // count of one POST covers both attempts.
        chat->attach(QUrl::fromLocalFile(QStringLiteral("/nonexistent.png")));
        hold->releaseAll();
        QTRY_VERIFY(!chat->sending());
        QTRY_COMPARE(role(*chat, 0, "text").toString(), QStringLiteral("one"));
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/conversations/c-ana/messages"), "POST"), 1);
    }

    // The age limit for editing is strict. A day is 24 * 3600 = 86400 seconds: at 86395 "edit" is
    // offered, at 86400 it is gone, while "delete" stays. A photo without words has no text to
    // edit, so it gets "view" and "delete" alone.
    void messageOptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<QStringList>("choices");
        QTest::newRow("recent text") << "typo" << qint64(60) << false << QStringList{"edit", "delete"};
        QTest::newRow("just under a day") << "typo" << qint64(24 * 3600 - 5) << false << QStringList{"edit", "delete"};
        QTest::newRow("a day old") << "typo" << qint64(24 * 3600) << false << QStringList{"delete"};
        QTest::newRow("a photo only") << "" << qint64(60) << true << QStringList{"view", "delete"};
        QTest::newRow("a photo with words") << "look" << qint64(60) << true << QStringList{"view", "edit", "delete"};
    }
    void messageOptions()
    {
        QFETCH(QString, text);
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, photo);
        QFETCH(QStringList, choices);
        ChatRig rig;
        // The bytes are no image, yet "view" is still expected: the choice depends on the message
        // having an attachment, not on a picture that can be decoded.
        rig.plugin.attachments.insert(QStringLiteral("att-1"), QByteArray("not a picture"));
        rig.addOwn(text, ageSeconds, photo ? QStringLiteral("att-1") : QString());
        const auto chat = rig.open();
        QTRY_COMPARE(chat->messages()->count(), 2);
        QCOMPARE(values(chat->messageChoices(0)), choices);
        // Another user's message opens no options.
        QVERIFY(chat->messageChoices(1).isEmpty());
    }

    // Editing: the composer takes the text; cancelling empties it; a save
    // sends the edit, not a new message, and ends the editing.
    void editing()
    {
        ChatRig rig;
        rig.addOwn(QStringLiteral("helo"), 60);
        const auto chat = rig.open();
        QTRY_COMPARE(chat->messages()->count(), 2);
        // Row 1 is Ana's message. The call must leave the model out of editing, or the next save
        // would try to change someone else's text.
        chat->startEditing(1); // another user's: nothing
        QVERIFY(!chat->editing());
        chat->startEditing(0);
        QVERIFY(chat->editing());
        QCOMPARE(chat->composerText(), QStringLiteral("helo"));
        // Ends the editing and drops the text it had put into the composer; otherwise the old
        // words would be left there as a new message.
        chat->cancelEditing();
        QVERIFY(!chat->editing());
        QCOMPARE(chat->composerText(), QString());

        chat->startEditing(0);
        chat->setComposerText(QStringLiteral("hello 😀"));
        // The same sendNow() serves both uses. With editing on it sends a PATCH for the chosen
        // message; the two counts below show one PATCH and no POST.
        awaitTask(chat->sendNow());
        QVERIFY(!chat->editing());
        QCOMPARE(chat->composerText(), QString());
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/messages/own1"), "PATCH"), 1);
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/conversations/c-ana/messages"), "POST"), 0);
        QCOMPARE(role(*chat, 0, "text").toString(), QStringLiteral("hello 😀"));
        QVERIFY(role(*chat, 0, "timeLine").toString().contains(QLatin1String("edited")));
    }

    // The limit includes its last byte: 8 * 1024 * 1024 = 8388608 passes, 8388609 is refused. The
    // type comes from the name, by the part after the last dot and without regard to case, so
    // a.b.webp is image/webp and BEACH.JPG is image/jpeg. An empty file gets the same notice as a
    // wrong type.
    void photos_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("uploadedType");
        QTest::addColumn<QString>("notice");
        QTest::newRow("exactly 8 MiB") << "beach.png" << qint64(8388608) << "image/png" << "";
        QTest::newRow("one byte more") << "beach.png" << qint64(8388609) << "" << "That image is over 8 MB.";
        QTest::newRow("capital extension") << "BEACH.JPG" << qint64(2000) << "image/jpeg" << "";
        QTest::newRow("webp") << "a.b.webp" << qint64(2000) << "image/webp" << "";
        QTest::newRow("not a picture type")
            << "notes.txt" << qint64(2000) << "" << "Only PNG, JPEG, GIF and WebP images can be sent.";
        QTest::newRow("no extension") << "beach" << qint64(2000) << "" << "Only PNG, JPEG, GIF and WebP images can be sent.";
        QTest::newRow("empty file") << "beach.gif" << qint64(0) << "" << "Only PNG, JPEG, GIF and WebP images can be sent.";
    }
    void photos()
    {
        QFETCH(QString, fileName);
        QFETCH(qint64, size);
        QFETCH(QString, uploadedType);
        QFETCH(QString, notice);
        ChatRig rig;
        QTemporaryDir dir;
        QFile file(dir.filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Gives the file its length without writing a picture, so the accepted rows also show that
        // the content is not examined.
        QVERIFY(file.resize(size));
        file.close();
        const auto chat = rig.open();
        QTRY_COMPARE(chat->state(), ChatThreadScreenModel::Loaded);
        QSignalSpy notices(chat.get(), &ChatThreadScreenModel::noticeRequested);
        chat->attach(QUrl::fromLocalFile(file.fileName()));
        // A refusal happens before the network: one notice and no upload. The test stops here
        // because the checks below describe a photo that was sent.
        if (!notice.isEmpty()) {
            QTRY_COMPARE(notices.count(), 1);
            QCOMPARE(notices.first().first().toString(), notice);
            QCOMPARE(rig.count(QStringLiteral("users/[^/]+/attachments"), "POST"), 0);
            return;
        }
        // Ana's message and the new photo. Reaching 2 needs both steps, the upload and then the
        // message that refers to it.
        QTRY_COMPARE(chat->messages()->count(), 2);
        QVERIFY(!chat->sending());
        QCOMPARE(rig.plugin.lastUploadSize, size);
        QCOMPARE(rig.plugin.lastUploadType, uploadedType);
        // The name goes out as the file had it, capitals included, even though the type was found
        // without regard to case.
        QCOMPARE(rig.plugin.lastUploadName, fileName);
        QVERIFY(role(*chat, 0, "hasPicture").toBool());
        QCOMPARE(role(*chat, 0, "text").toString(), QString());
        QVERIFY(notices.isEmpty());
    }

    // An upload can fail in two ways: by an error status with words, or by a success that names no
    // attachment. The second leaves nothing for a message to refer to, so it counts as a failure
    // with an empty notice.
    void failedUploads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("notice");
        QTest::newRow("refused with words") << 429 << "Photos are off.";
        QTest::newRow("success without an id: the page's general words") << 200 << "";
    }
    void failedUploads()
    {
        QFETCH(int, status);
        QFETCH(QString, notice);
        const FakeResponse answer = status == 200 ? FakeResponse::json({{"Success", true}})
                                                  : FakeResponse::json({{"Message", "Photos are off."}}, status);
        ChatRig rig;
        const auto chat = rig.open();
        QTRY_COMPARE(chat->state(), ChatThreadScreenModel::Loaded);
        rig.h.server.http().addFault("POST", QStringLiteral("/attachments$"), answer);
        QSignalSpy notices(chat.get(), &ChatThreadScreenModel::writeFailed);
        // Starts from bytes in memory, past the reading of a file, and gives a task to wait for.
        // The checks can then follow directly.
        awaitTask(chat->attachBytes(QByteArray(100, 'x'), QStringLiteral("a.png")));
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), notice);
        QVERIFY(!chat->sending());
        // The message is posted only after an upload that returned an id, so neither row may leave
        // an empty message in the chat.
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/conversations/c-ana/messages"), "POST"), 0);
    }

    // Each photo is fetched once for the page's life, whatever rebuilds the
    // list; a photo that does not come marks its bubble broken.
    void photosAreFetchedOnce()
    {
        // Three own photos, added oldest first, so row 0 is the one sent 40 seconds ago and row 2
        // the one sent 60 seconds ago. Both use att-1; att-gone between them is not stored in the
        // plugin.
        ChatRig rig;
        rig.plugin.attachments.insert(QStringLiteral("att-1"), QByteArray("PNGBYTES"));
        rig.addOwn(QString(), 60, QStringLiteral("att-1"));
        rig.addOwn(QString(), 50, QStringLiteral("att-gone"));
        rig.addOwn(QString(), 40, QStringLiteral("att-1"));
        const auto chat = rig.open();
        QTRY_COMPARE(role(*chat, 0, "pictureBytes").toByteArray(), QByteArray("PNGBYTES"));
        QTRY_VERIFY(role(*chat, 1, "pictureFailed").toBool());
        // Needs no waiting: one fetch of att-1 fills both bubbles that show it.
        QCOMPARE(role(*chat, 2, "pictureBytes").toByteArray(), QByteArray("PNGBYTES"));
        // The poll after 6 seconds and the retry below each load the messages again, the two ways
        // in which this test rebuilds the list.
        rig.clock->advance(std::chrono::seconds(6));
        QTRY_COMPARE(rig.messageFetches(), 2);
        chat->retry();
        QTRY_COMPARE(chat->state(), ChatThreadScreenModel::Loaded);
        QCOMPARE(rig.count(QStringLiteral("attachments/att-1"), "GET"), 1);
        // A failed photo is remembered as well, and later loads do not ask for it again.
        QCOMPARE(rig.count(QStringLiteral("attachments/att-gone"), "GET"), 1);
    }

    // A fetch every 6 s while shown, none while hidden, one at once on return;
    // a failed poll keeps the list.
    void pollFollowsTheApplication()
    {
        ChatRig rig;
        const auto chat = rig.open();
        QTRY_COMPARE(chat->state(), ChatThreadScreenModel::Loaded);
        QCOMPARE(rig.messageFetches(), 1);
        QVERIFY(chat->polling());
        rig.plugin.receive(QStringLiteral("c-ana"), QStringLiteral("ana-id"), QStringLiteral("Ana"), QStringLiteral("still there?"));
        rig.clock->advance(std::chrono::seconds(6));
        QTRY_COMPARE(chat->messages()->count(), 2);
        QCOMPARE(rig.messageFetches(), 2);

        // The page follows the poller's foreground state; the test does not tell the model itself.
        // In 60 hidden seconds a poll every 6 would have fetched ten times.
        rig.poller->setForeground(false);
        rig.clock->advance(std::chrono::seconds(60));
        QCOMPARE(rig.messageFetches(), 2);
        rig.plugin.receive(QStringLiteral("c-ana"), QStringLiteral("ana-id"), QStringLiteral("Ana"), QStringLiteral("hello?"));
        rig.poller->setForeground(true);
        // The clock has not moved since the return, so this third message can only come from the
        // fetch made at once.
        QTRY_COMPARE(chat->messages()->count(), 3);
        QCOMPARE(rig.messageFetches(), 3);
        // The interval starts anew with the fetch on return. After 5 seconds nothing is due; the 1
        // second added below completes the 6 and starts the fourth fetch.
        rig.clock->advance(std::chrono::seconds(5));
        QCOMPARE(rig.messageFetches(), 3);

        rig.h.server.http().addFault("GET", QStringLiteral("/conversations/c-ana/messages$"),
                                    FakeResponse::json({{"Message", "down"}}, 500));
        rig.clock->advance(std::chrono::seconds(1));
        QTRY_COMPARE(rig.messageFetches(), 4);
        // The request is counted when it arrives, before its answer. Waiting for the 500 makes
        // sure that the failure was really given before the list is checked.
        QTRY_VERIFY(rig.h.requests(QStringLiteral("/conversations/c-ana/messages$")).last().answeredStatus == 500);
        QCOMPARE(chat->messages()->count(), 3);
        QCOMPARE(chat->state(), ChatThreadScreenModel::Loaded);
    }

    // The column "given" is the other user's id passed to open(). The first row also empties the
    // participants, so there the given id alone must be enough for "block".
    void conversationOptions_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("participants");
        QTest::addColumn<QStringList>("choices");
        QTest::newRow("other user given") << "ana-id" << false << QStringList{"clear", "block"};
        QTest::newRow("found among the participants") << "" << true << QStringList{"clear", "block"};
        QTest::newRow("not known") << "" << false << QStringList{"clear"};
    }
    void conversationOptions()
    {
        QFETCH(QString, given);
        QFETCH(bool, participants);
        QFETCH(QStringList, choices);
        ChatRig rig;
        // Leaves only the user's own id in the list, so it names nobody to block.
        if (!participants)
            rig.plugin.conversations[QStringLiteral("c-ana")].conversation["participantIds"] = json::array({rig.me().toStdString()});
        const auto chat = rig.open(QStringLiteral("c-ana"), QStringLiteral("Ana"), false, given);
        QTRY_COMPARE(chat->state(), ChatThreadScreenModel::Loaded);
        QCOMPARE(values(chat->conversationChoices()), choices);
    }

    void clearAndBlock()
    {
        ChatRig rig;
        // Opened without the other user's id, so blockNow() has to use the one found in the loaded
        // conversation, and must still have it after the chat was cleared.
        const auto chat = rig.open(QStringLiteral("c-ana"), QStringLiteral("Ana"), false, QString());
        QTRY_COMPARE(chat->state(), ChatThreadScreenModel::Loaded);
        awaitTask(chat->clearNow());
        QCOMPARE(chat->state(), ChatThreadScreenModel::Empty);
        QSignalSpy closed(chat.get(), &ChatThreadScreenModel::closeRequested);
        awaitTask(chat->blockNow());
        // Blocking asks the page to close, once. The spy was made after clearing, so this count
        // belongs to the block alone.
        QCOMPARE(closed.count(), 1);
        QCOMPARE(rig.plugin.blocked, QStringList{QStringLiteral("ana-id")});
    }

    // Opened from a notice with the conversation id alone: the title, kind
    // and other user come from the chats the service knows.
    void openedByConversationIdAlone()
    {
        ChatRig rig;
        QVERIFY(awaitTask(rig.service->refreshAvailability(rig.h.client)));
        awaitTask(rig.poller->refreshSocial(rig.h.client));
        // A precondition: without known chats the page would have nothing to take its details
        // from, and the checks below would fail for another reason.
        QVERIFY(!rig.poller->threads().empty());
        const auto chat = rig.open(QStringLiteral("c-ana"), QString(), false, QString());
        // Compared straight after open(), before any answer can arrive. The details must come from
        // the chats already read, not from the page's own load.
        QCOMPARE(chat->title(), QStringLiteral("Ana"));
        QCOMPARE(chat->otherUserId(), QStringLiteral("ana-id"));
        QVERIFY(!chat->isGroup());
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output is included after it; without that the
// meta-object code would be missing at link time.
TARVO_TEST_MAIN(TestChatThread)
#include "test_chat_thread.moc"
