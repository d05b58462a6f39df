// Realtime socket frames to typed messages, and the SyncPlay wire records and
// time routines they carry.
#include "server_core/errors.h"
#include "server_core/models/server_websocket_message.h"
#include "server_core/models/syncplay.h"

#include "fakes/fake_server_frames.h"

#include "json_text.h"
#include "test_registry.h"
#include <QTimeZone>

#include <nlohmann/json.hpp>

using namespace tarvo;
using tarvo::test::FakeFlavour;
namespace frames = tarvo::test::frames;
using nlohmann::json;

// The expected column of parseIsoTimes_data holds this type, and QTest columns go through Qt's
// metatype system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace tarvo {
// Failure output of QCOMPARE for the enumerations.
char *toString(SyncPlayGroupState v) { return qstrdup(qPrintable(enumText(v))); }
// QCOMPARE finds these overloads by argument-dependent lookup, so they must live in the namespace
// of the enumerations. It releases the returned text with delete[], hence the qstrdup copy: the
// buffer of qPrintable dies with the statement.
char *toString(SyncPlayCommandType v) { return qstrdup(qPrintable(enumText(v))); }
char *toString(SyncPlayShuffleMode v) { return qstrdup(qPrintable(enumText(v))); }
char *toString(SyncPlayRepeatMode v) { return qstrdup(qPrintable(enumText(v))); }
char *toString(SyncPlayQueueUpdateReason v) { return qstrdup(qPrintable(enumText(v))); }
char *toString(SyncPlayGroupUpdateType v) { return qstrdup(qPrintable(enumText(v))); }
} // namespace tarvo

namespace {
using tarvo::test::j;

// Frames in tests are written with single quotes for readability.
QString q(const char *text) { return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')); }

// Both kinds send the same frame shape: the rows of each kind read them alike.
std::optional<ServerWebSocketMessage> parse(const QString &text, FakeFlavour = FakeFlavour::jellyfin)
{
    // The reason is dropped here. Tests that care why a frame was refused call
    // parseServerWebSocketFrame themselves.
    QString reason;
    return parseServerWebSocketFrame(text, &reason);
}

// Takes the expected kind out of a parsed frame. It returns by value because callers pass the
// temporary optional from parse(), so a reference would dangle after the statement. It throws
// instead of using QVERIFY, whose bare return does not compile in a function with a result. A call
// whose result is ignored is therefore still a check of the kind.
template <typename T>
T as(const std::optional<ServerWebSocketMessage> &m)
{
    if (!m)
        throw std::runtime_error("no message");
    // get_if gives null for another alternative, so a wrong kind gets its own error text, apart
    // from that of a frame that gave no message.
    const T *v = std::get_if<T>(&*m);
    if (!v)
        throw std::runtime_error("message of another kind");
    return *v;
}

// Expected instants come from Qt's calendar and not from the parser under test. The explicit UTC
// matters: without it QDateTime would read the fields in the zone of the machine. For example
// 2024-05-01 12:00:00.123 gives 1714564800123.
qint64 utcMs(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

// QTest runs each private slot as a test. A slot named with the suffix _data fills the table for
// the slot of the same name, which then runs once per row and reads its columns with QFETCH. The
// two must agree on column names and types. The slots share no members, so their order does not
// matter.
class TestRealtimeMessages : public QObject {
    Q_OBJECT

private slots:
    // ---- every kind from frames in the servers' own shapes ----

    void kindsRoundTripFromCapturedFrames_data()
    {
        // The flavour travels as an int, a type the metatype system already knows, and is cast
        // back after QFETCH.
        QTest::addColumn<int>("flavour");
        QTest::newRow("jellyfin") << int(FakeFlavour::jellyfin);
        QTest::newRow("emby") << int(FakeFlavour::emby);
    }

    // Builds one frame of each listed kind with the fake server's helpers, parses it and compares
    // the typed fields. The distinct values within a frame make swapped fields show up.
    void kindsRoundTripFromCapturedFrames()
    {
        QFETCH(int, flavour);
        const auto f = FakeFlavour(flavour);

        QCOMPARE(as<LibraryChangedMessage>(parse(frames::libraryChanged(f, {"a", "b"}), f)).itemsAdded,
                 QStringList({"a", "b"}));

        // The entries are ordered_json, like the frames, while the message keeps plain json. The
        // comparison below converts the entry first, so key order plays no part in it.
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        entries.push_back(frames::userData("i1", 1200, false, true));
        entries.push_back(frames::userData("i2", 0, true, false));
        const auto userData = as<UserDataChangedMessage>(parse(frames::userDataChanged(f, "u1", entries), f));
        QCOMPARE(userData.userId, QStringLiteral("u1"));
        QCOMPARE(userData.userDataList.size(), 2);
        QVERIFY(userData.userDataList[0] == json(entries[0]));
        QVERIFY(userData.userDataList[1]["Played"] == json(true));

        // The numbers 900, 1, 2 and 3 are start position, start index, audio stream and subtitle
        // stream. All differ, so an argument read into the wrong field fails below.
        const auto playMsg = as<PlayMessage>(parse(frames::play(f, {"x", "y"}, 900, "PlayNext", 1, 2, 3, "ms1"), f));
        QCOMPARE(playMsg.itemIds, QStringList({"x", "y"}));
        QCOMPARE(playMsg.startPositionTicks, std::optional<qint64>(900));
        QCOMPARE(playMsg.playCommand, QStringLiteral("PlayNext"));
        QCOMPARE(playMsg.startIndex, qint64(1));
        QCOMPARE(playMsg.audioStreamIndex, std::optional<qint64>(2));
        QCOMPARE(playMsg.subtitleStreamIndex, std::optional<qint64>(3));
        QCOMPARE(playMsg.mediaSourceId, std::optional<QString>("ms1"));

        // The expected value needs its own parentheses, since the preprocessor would otherwise
        // split the macro arguments at the comma inside the braces.
        QCOMPARE(as<PlaystateMessage>(parse(frames::playstate(f, "Seek", 5000), f)),
                 (PlaystateMessage{"Seek", 5000}));
        // A command without a position must stay nullopt and not turn into 0, which would be a
        // real position.
        QCOMPARE(as<PlaystateMessage>(parse(frames::playstate(f, "PlayPause", std::nullopt), f)),
                 (PlaystateMessage{"PlayPause", std::nullopt}));

        const auto general = as<GeneralCommandMessage>(
            parse(frames::generalCommand(f, "DisplayMessage", {{"Header", "Hi"}, {"Text", "There"}, {"TimeoutMs", "5000"}}), f));
        QCOMPARE(general.name, QStringLiteral("DisplayMessage"));
        // Order as sent, not sorted.
        QCOMPARE(general.arguments, (QList<std::pair<QString, QString>>{{"Header", "Hi"}, {"Text", "There"}, {"TimeoutMs", "5000"}}));
        QCOMPARE(general.argument("Text"), std::optional<QString>("There"));

        QCOMPARE(as<SessionEndedMessage>(parse(frames::sessionEnded(f, "s-9"), f)).sessionId, QStringLiteral("s-9"));
        // No field is compared in these three lines: as() throws on a missing message or another
        // kind, and that is the check. The two server notices carry no data at all.
        as<ScheduledTaskEndedMessage>(parse(frames::scheduledTaskEnded(f, "t1", "Scan Media Library", "Completed"), f));
        as<ServerRestartingMessage>(parse(frames::frame(f, "ServerRestarting", std::nullopt), f));
        as<ServerShuttingDownMessage>(parse(frames::frame(f, "ServerShuttingDown", std::nullopt), f));

        const auto event = as<ServerEventMessage>(
            parse(frames::serverEvent(f, "VelkoraEvent", {{"Type", "SettingsChanged"}, {"Revision", 4}}), f));
        // The event type comes from the frame's MessageType. The "Type" inside the data is payload
        // and stays there untouched, as the next check shows.
        QCOMPARE(event.type, QStringLiteral("VelkoraEvent"));
        QVERIFY(event.data == (json{{"Type", "SettingsChanged"}, {"Revision", 4}}));

        // Keep-alives of both kinds are the socket clients' business.
        QVERIFY(!parse(frames::keepAlive(f), f));
    }

    // Covers the two SyncPlay frame kinds: a command, and group updates whose "Type" selects the
    // payload alternative. std::get throws if the parser chose another alternative, so each get
    // also checks the choice.
    void syncPlayFramesRoundTrip()
    {
        const auto cmd = as<SyncPlayCommandMessage>(parse(frames::syncPlayCommand(
            "g1", "p1", "2024-05-01T12:00:00.1234567Z", 4200, "Seek", "2024-05-01T11:59:59.9000000Z"))).command;
        QCOMPARE(cmd.groupId, QStringLiteral("g1"));
        QCOMPARE(cmd.type, SyncPlayCommandType::seek);
        QCOMPARE(cmd.positionTicks, qint64(4200));
        // The seven fraction digits are cut to milliseconds, not rounded: .1234567 gives 123.
        QCOMPARE(cmd.when, utcMs(2024, 5, 1, 12, 0, 0, 123));
        QCOMPARE(cmd.emittedAt, utcMs(2024, 5, 1, 11, 59, 59, 900));
        QCOMPARE(cmd.playlistItemId, std::optional<QString>("p1"));

        const auto joined = as<SyncPlayGroupUpdateMessage>(parse(frames::syncPlayGroupUpdate(
            "g1", "GroupJoined", frames::syncPlayGroup("g1", "Movie night", "Waiting", {"ann", "bob"})))).update;
        QCOMPARE(joined.type, SyncPlayGroupUpdateType::groupJoined);
        // A reference into joined, which is a named copy for that reason. Binding to the payload
        // of a temporary would leave it dangling.
        const auto &group = std::get<SyncPlayGroupJoinedPayload>(joined.payload).data;
        QCOMPARE(group.groupId, QStringLiteral("g1"));
        QCOMPARE(group.groupName, std::optional<QString>("Movie night"));
        QCOMPARE(group.state, std::optional<SyncPlayGroupState>(SyncPlayGroupState::waiting));
        QCOMPARE(group.participants, QStringList({"ann", "bob"}));
        // Group and queue times stay text exactly as sent, seven digits included, unlike the times
        // of a command, which become epoch milliseconds.
        QCOMPARE(group.lastUpdatedAt, std::optional<QString>("2024-05-01T12:00:00.0000000Z"));

        const auto queue = as<SyncPlayGroupUpdateMessage>(parse(frames::syncPlayGroupUpdate(
            "g1", "PlayQueue",
            frames::syncPlayQueue("SetCurrentItem", {{"i1", "p1"}, {"i2", "p2"}}, 1, 300, true, "Shuffle", "RepeatAll")))).update;
        const auto &pq = std::get<SyncPlayPlayQueuePayload>(queue.payload).data;
        QCOMPARE(pq.reason, SyncPlayQueueUpdateReason::setCurrentItem);
        // Each pair is the item id followed by the playlist item id. The second one tells apart
        // two entries of the same item.
        QCOMPARE(pq.playlist, (QList<SyncPlayQueueItem>{{"i1", "p1"}, {"i2", "p2"}}));
        QCOMPARE(pq.playingItemIndex, qint64(1));
        QCOMPARE(pq.startPositionTicks, qint64(300));
        QVERIFY(pq.isPlaying);
        QCOMPARE(pq.shuffleMode, SyncPlayShuffleMode::shuffle);
        QCOMPARE(pq.repeatMode, SyncPlayRepeatMode::repeatAll);
        QCOMPARE(pq.lastUpdate, QStringLiteral("2024-05-01T12:00:00.0000000Z"));

        const auto state = as<SyncPlayGroupUpdateMessage>(
            parse(frames::syncPlayGroupUpdate("g1", "StateUpdate", nlohmann::ordered_json{{"State", "Playing"}, {"Reason", "Unpause"}}))).update;
        QCOMPARE(std::get<SyncPlayStateUpdatePayload>(state.payload).data.state, SyncPlayGroupState::playing);

        // Here the data is a bare string and not an object. Joined and left carry the same text,
        // so the payload type alone tells them apart.
        const auto user = as<SyncPlayGroupUpdateMessage>(parse(frames::syncPlayGroupUpdate("g1", "UserJoined", nlohmann::ordered_json("carol")))).update;
        QCOMPARE(std::get<SyncPlayUserJoinedPayload>(user.payload).data, QStringLiteral("carol"));
        const auto left = as<SyncPlayGroupUpdateMessage>(parse(frames::syncPlayGroupUpdate("g1", "UserLeft", nlohmann::ordered_json("carol")))).update;
        QCOMPARE(std::get<SyncPlayUserLeftPayload>(left.payload).data, QStringLiteral("carol"));

        struct Constant {
            const char *type;
            SyncPlayGroupUpdatePayload payload;
        };
        // These updates have payloads without content to compare. Variant equality looks at the
        // alternative first, so comparing with a default-built payload proves that the type name
        // led to the right one.
        const QList<Constant> constants = {{"GroupLeft", SyncPlayGroupLeftPayload{}},
                                           {"NotInGroup", SyncPlayNotInGroupPayload{}},
                                           {"GroupDoesNotExist", SyncPlayGroupDoesNotExistPayload{}},
                                           {"LibraryAccessDenied", SyncPlayLibraryAccessDeniedPayload{}}};
        for (const auto &c : constants) {
            const auto u = as<SyncPlayGroupUpdateMessage>(parse(frames::syncPlayGroupUpdate("g1", c.type, nlohmann::ordered_json("g1")))).update;
            // wireText must give back the very name that was sent, so this checks both directions
            // of the mapping.
            QCOMPARE(wireText(u.type), QString::fromLatin1(c.type));
            QVERIFY(u.payload == c.payload);
        }
    }

    // ---- field rules ----

    void fieldRules()
    {
        // Play: empty ids give nothing; bare ids give the defaults.
        QVERIFY(!parse(q("{'MessageType':'Play','Data':{'ItemIds':[]}}")));
        // The defaults are "PlayNow", index 0 and nullopt for position, both streams and media
        // source.
        QCOMPARE(as<PlayMessage>(parse(q("{'MessageType':'Play','Data':{'ItemIds':['a','b']}}"))),
                 (PlayMessage{{"a", "b"}, std::nullopt, "PlayNow", 0, std::nullopt, std::nullopt, std::nullopt}));
        // Ids may arrive as numbers and are kept as text, so 123 becomes "123".
        QCOMPARE(as<PlayMessage>(parse(q("{'MessageType':'Play','Data':{'ItemIds':[123],'StartIndex':'2'}}"))).itemIds,
                 QStringList({"123"}));
        // StartIndex also accepts a number written as text. Text that is no number, as in the next
        // check, falls back to 0 and does not drop the frame.
        QCOMPARE(as<PlayMessage>(parse(q("{'MessageType':'Play','Data':{'ItemIds':['a'],'StartIndex':'2'}}"))).startIndex, qint64(2));
        QCOMPARE(as<PlayMessage>(parse(q("{'MessageType':'Play','Data':{'ItemIds':['a'],'StartIndex':'two'}}"))).startIndex, qint64(0));
        // Fractions are cut toward zero, so -7.9 gives -7 where rounding down would give -8. A
        // negative position is passed on as it is, not clamped.
        QCOMPARE(as<PlayMessage>(parse(q("{'MessageType':'Play','Data':{'ItemIds':['a'],'StartPositionTicks':-7.9,'MediaSourceId':12}}"))),
                 (PlayMessage{{"a"}, -7, "PlayNow", 0, std::nullopt, std::nullopt, QStringLiteral("12")}));
        QCOMPARE(as<PlaystateMessage>(parse(q("{'MessageType':'Playstate','Data':{'Command':'Seek','SeekPositionTicks':12.9}}"))).seekPositionTicks,
                 std::optional<qint64>(12));
        // A playstate frame without a command has nothing to act on and gives no message.
        QVERIFY(!parse(q("{'MessageType':'Playstate','Data':{}}")));

        // Arguments values in their text form.
        QCOMPARE(as<GeneralCommandMessage>(parse(q("{'MessageType':'GeneralCommand','Data':{'Name':'SetVolume','Arguments':{'Volume':50,'Mute':false,'Header':null}}}"))).arguments,
                 (QList<std::pair<QString, QString>>{{"Volume", "50"}, {"Mute", "false"}, {"Header", "null"}}));
        // Missing arguments are no fault: the command arrives with an empty list.
        QVERIFY(as<GeneralCommandMessage>(parse(q("{'MessageType':'GeneralCommand','Data':{'Name':'GoHome'}}"))).arguments.isEmpty());

        // Session ended: "Id" first, else "SessionId", else nothing.
        QCOMPARE(as<SessionEndedMessage>(parse(q("{'MessageType':'SessionEnded','Data':{'Id':5}}"))).sessionId, QStringLiteral("5"));
        QCOMPARE(as<SessionEndedMessage>(parse(q("{'MessageType':'SessionEnded','Data':{'SessionId':'x'}}"))).sessionId, QStringLiteral("x"));
        QVERIFY(!parse(q("{'MessageType':'SessionEnded','Data':{}}")));

        // Scheduled task ended needs "Id", "Name" and "Status".
        QVERIFY(parse(q("{'MessageType':'ScheduledTaskEnded','Data':{'Id':1,'Name':'n','Status':'Completed'}}")));
        QVERIFY(!parse(q("{'MessageType':'ScheduledTaskEnded','Data':{'Name':'n','Status':'Completed'}}")));
        QVERIFY(!parse(q("{'MessageType':'ScheduledTaskEnded','Data':{'Id':1,'Status':'Completed'}}")));
        QVERIFY(!parse(q("{'MessageType':'ScheduledTaskEnded','Data':{'Id':1,'Name':'n'}}")));

        // Server events: an array as data reads as an empty object; names are case-sensitive.
        const auto activity = as<ServerEventMessage>(parse(q("{'MessageType':'ActivityLogEntry','Data':[{'Id':1}]}")));
        // The list content is lost, but the event itself still arrives, so a listener learns that
        // something happened.
        QVERIFY(activity.data == json::object());
        QVERIFY(!parse(q("{'MessageType':'activitylogentry','Data':{}}")));
        // Walks the parser's own list, so a type added there is covered without a change here. The
        // frames have no "Data" key, which shows that events do not need one.
        for (const QString &type : serverEventMessageTypes())
            QCOMPARE(as<ServerEventMessage>(parse(QStringLiteral("{\"MessageType\":\"%1\"}").arg(type))).type, type);

        // User data entries without a usable "ItemId" are left out; no "UserId", no message.
        const auto ud = as<UserDataChangedMessage>(parse(q(
            "{'MessageType':'UserDataChanged','Data':{'UserId':'u','UserDataList':[{'ItemId':'a','Played':true},{'Played':true},{'ItemId':null},5]}}")));
        // Of the four entries the first survives. The others lack the id, have a null id, or are
        // no object, and they do not spoil the rest of the list.
        QVERIFY(ud.userDataList == (QList<json>{j("{'ItemId':'a','Played':true}")}));
        QVERIFY(!parse(q("{'MessageType':'UserDataChanged','Data':{'UserDataList':[]}}")));

        // Two restarts are the same value.
        QVERIFY(parse(q("{'MessageType':'ServerRestarting'}")) == parse(q("{'MessageType':'ServerRestarting','Data':7}")));

        // Commands the family does not know.
        QVERIFY(!parse(q("{'MessageType':'SyncPlayCommand','Data':{'Command':'Resume','When':'2024-05-01T12:00:00Z'}}")));
        // A state update needs an object as its data; plain text gives no message.
        QVERIFY(!parse(q("{'MessageType':'SyncPlayGroupUpdate','Data':{'Type':'StateUpdate','Data':'Playing'}}")));
        // A message type the parser does not handle is dropped, and so is a frame without any
        // MessageType.
        QVERIFY(!parse(q("{'MessageType':'RefreshProgress','Data':{'ItemId':'a'}}")));
        QVERIFY(!parse(q("{'Data':{'ItemIds':['a']}}")));
    }

    // ---- frames that give nothing and never crash ----

    void malformedFramesGiveNothing_data()
    {
        QTest::addColumn<QString>("frame");
        // Two outcomes are kept apart. Input that is not a usable frame is dropped silently with
        // an empty reason, while a known key holding the wrong JSON type is dropped with a reason.
        // The rows with false come first, those with true after them.
        QTest::addColumn<bool>("typeFault"); // dropped for a wrongly typed value
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("not json") << QStringLiteral("KeepAlive") << false;
        QTest::newRow("truncated") << q("{'MessageType':'Play','Data':{'ItemIds':['a'") << false;
        QTest::newRow("array") << q("[{'MessageType':'Play'}]") << false;
        QTest::newRow("string") << q("'Play'") << false;
        QTest::newRow("null") << QStringLiteral("null") << false;
        // fromLatin1 turns the byte 0xFF into an ordinary character, so this row fails as JSON and
        // not as badly encoded text.
        QTest::newRow("binary junk") << QString::fromLatin1("\x01\x02\xff{") << false;
        // An array in place of the whole data object is dropped silently, in contrast to the next
        // rows, where a wrong type sits under a key the parser reads.
        QTest::newRow("data not object") << q("{'MessageType':'Play','Data':['a']}") << false;
        QTest::newRow("message type number") << q("{'MessageType':5,'Data':{}}") << true;
        QTest::newRow("item ids object") << q("{'MessageType':'Play','Data':{'ItemIds':{'a':1}}}") << true;
        // Ids tolerate numbers, but command words do not: a number here is a fault and is not
        // turned into text.
        QTest::newRow("play command number") << q("{'MessageType':'Play','Data':{'ItemIds':['a'],'PlayCommand':1}}") << true;
        QTest::newRow("command number") << q("{'MessageType':'Playstate','Data':{'Command':3}}") << true;
        QTest::newRow("name list") << q("{'MessageType':'GeneralCommand','Data':{'Name':['x']}}") << true;
        QTest::newRow("arguments list") << q("{'MessageType':'GeneralCommand','Data':{'Name':'x','Arguments':[1]}}") << true;
        QTest::newRow("items added text") << q("{'MessageType':'LibraryChanged','Data':{'ItemsAdded':'a'}}") << true;
        QTest::newRow("user data list object") << q("{'MessageType':'UserDataChanged','Data':{'UserId':'u','UserDataList':{}}}") << true;
        // The numeric "Id" is accepted, so the fault comes from "Status" alone.
        QTest::newRow("task status number") << q("{'MessageType':'ScheduledTaskEnded','Data':{'Id':1,'Name':'n','Status':2}}") << true;
        QTest::newRow("syncplay when number") << q("{'MessageType':'SyncPlayCommand','Data':{'Command':'Pause','When':17}}") << true;
        // Stricter than StartIndex of a play frame, which accepts '2': a position sent as text in
        // a SyncPlay command is a fault.
        QTest::newRow("syncplay position text") << q("{'MessageType':'SyncPlayCommand','Data':{'Command':'Pause','PositionTicks':'1'}}") << true;
        QTest::newRow("syncplay type number") << q("{'MessageType':'SyncPlayGroupUpdate','Data':{'Type':1}}") << true;
        QTest::newRow("syncplay playlist object") << q("{'MessageType':'SyncPlayGroupUpdate','Data':{'Type':'PlayQueue','Data':{'Playlist':{}}}}") << true;
        QTest::newRow("syncplay playing text") << q("{'MessageType':'SyncPlayGroupUpdate','Data':{'Type':'PlayQueue','Data':{'IsPlaying':'yes'}}}") << true;
        QTest::newRow("syncplay participants text") << q("{'MessageType':'SyncPlayGroupUpdate','Data':{'Type':'GroupJoined','Data':{'Participants':'a'}}}") << true;
    }

    // Checks each bad frame in two ways: the text entry point must return nothing and must not
    // throw, while the function taking decoded JSON throws FormatError for type faults.
    void malformedFramesGiveNothing()
    {
        QFETCH(QString, frame);
        QFETCH(bool, typeFault);
        QString reason;
        QVERIFY(!parseServerWebSocketFrame(frame, &reason));
        QCOMPARE(!reason.isEmpty(), typeFault);
        // The decoded form raises where a kind is wrong, for callers that log it.
        const auto decoded = nlohmann::ordered_json::parse(frame.toStdString(), nullptr, false);
        // The parse above runs with exceptions off, so a truncated row gives a discarded value and
        // does not throw. Rows with a type fault are all valid JSON, so the error can only come
        // from reading the message.
        if (typeFault)
            QVERIFY_THROWS_EXCEPTION(FormatError, serverWebSocketMessageFromJson(decoded));
        // A later good frame still parses.
        QVERIFY(parse(q("{'MessageType':'ServerRestarting'}")));
    }

    // Frames nested deeper than the answer parser's limit are refused with a
    // reason before anything converts or writes them; at the limit they parse.
    void deepFramesAreRefused_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("refused");
        // Builds balanced brackets: nest(2) is "[[]]", which has depth 2.
        const auto nest = [](int depth) { return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']')); };
        QTest::newRow("server event") << "{\"MessageType\":\"UserCreated\",\"Data\":{\"a\":" + nest(50000) + "}}" << true;
        QTest::newRow("library change") << "{\"MessageType\":\"LibraryChanged\",\"Data\":{\"ItemsAdded\":[\"a\"],\"x\":"
                + nest(50000) + "}}" << true;
        QTest::newRow("command arguments") << "{\"MessageType\":\"GeneralCommand\",\"Data\":{\"Name\":\"x\",\"Arguments\":{\"a\":"
                + nest(50000) + "}}}" << true;
        // The type is unknown and would otherwise be dropped without a reason. The row expects
        // one, so the depth check has to come before the look at the type.
        QTest::newRow("unknown type") << "{\"MessageType\":\"Unknown\",\"Data\":" + nest(50000) + "}" << true;
        // The brackets are never closed, yet the expected reason is the depth and not the broken
        // JSON, so the depth must be noticed before the end of the text.
        QTest::newRow("unclosed") << QString(20000, QLatin1Char('[')) << true;
        // The frame object and the data object count too: 2 + 999 = 1001 levels are refused, while
        // 2 + 998 = 1000 in the next row still parse.
        QTest::newRow("one past the limit") << "{\"MessageType\":\"UserCreated\",\"Data\":{\"a\":" + nest(999) + "}}" << true;
        QTest::newRow("at the limit") << "{\"MessageType\":\"UserCreated\",\"Data\":{\"a\":" + nest(998) + "}}" << false;
    }

    // Runs the frame through the full parser and then through parseWebSocketFrameJson alone. Both
    // must refuse it and give a reason, since the second is also called directly, as
    // embyKeepAlivePeriods does.
    void deepFramesAreRefused()
    {
        QFETCH(QString, frame);
        QFETCH(bool, refused);
        QString reason;
        QCOMPARE(!parseServerWebSocketFrame(frame, &reason), refused);
        QCOMPARE(reason.contains(QLatin1String("nested too deeply")), refused);
        // The same string is used for the second call. Without clearing it, the reason of the
        // first call could satisfy the last check.
        reason.clear();
        QCOMPARE(!parseWebSocketFrameJson(frame, &reason), refused);
        QCOMPARE(!reason.isEmpty(), refused);
    }

    // The period is half of the timeout the server names, cut to whole seconds and kept within 1
    // to 3600. Without a value it is 30.
    void embyKeepAlivePeriods_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<qint64>("seconds"); // -1: the frame is malformed
        QTest::newRow("absent") << q("{'MessageType':'ForceKeepAlive'}") << qint64(30);
        QTest::newRow("null") << q("{'MessageType':'ForceKeepAlive','Data':null}") << qint64(30);
        // Half of 45 is 22.5, cut to 22.
        QTest::newRow("45 s") << q("{'MessageType':'ForceKeepAlive','Data':45}") << qint64(22);
        QTest::newRow("fraction") << q("{'MessageType':'ForceKeepAlive','Data':61.9}") << qint64(30);
        // Half a second would be cut to 0, and a timer with a zero period would fire without
        // pause, so the lower bound lifts it to 1.
        QTest::newRow("one second") << q("{'MessageType':'ForceKeepAlive','Data':1}") << qint64(1);
        QTest::newRow("negative") << q("{'MessageType':'ForceKeepAlive','Data':-5}") << qint64(1);
        QTest::newRow("two hours") << q("{'MessageType':'ForceKeepAlive','Data':7200}") << qint64(3600);
        // Half of 7200 lands exactly on 3600, so it is this row and the larger ones below that
        // show the upper bound at work.
        QTest::newRow("1e18") << q("{'MessageType':'ForceKeepAlive','Data':1e18}") << qint64(3600);
        // This is the largest unsigned 64-bit value and does not fit qint64. A plain signed
        // conversion would make it negative and give 1 instead of 3600.
        QTest::newRow("huge integer") << q("{'MessageType':'ForceKeepAlive','Data':18446744073709551615}") << qint64(3600);
        // Far beyond any 64-bit integer. Casting such a double to an integer is undefined, so the
        // limits have to apply before the conversion. The next row is the same case for the lower
        // bound.
        QTest::newRow("1e300") << q("{'MessageType':'ForceKeepAlive','Data':1e300}") << qint64(3600);
        QTest::newRow("-1e300") << q("{'MessageType':'ForceKeepAlive','Data':-1e300}") << qint64(1);
        QTest::newRow("text") << q("{'MessageType':'ForceKeepAlive','Data':'60'}") << qint64(-1);
    }

    void embyKeepAlivePeriods()
    {
        QFETCH(QString, frame);
        QFETCH(qint64, seconds);
        const auto decoded = parseWebSocketFrameJson(frame);
        // Holds for the malformed row too: that frame is valid JSON, and its fault shows only when
        // the period is read.
        QVERIFY(decoded);
        if (seconds < 0) {
            QVERIFY_THROWS_EXCEPTION(FormatError, embyKeepAlivePeriod(*decoded));
            // No period exists for a malformed frame, so the checks below must not run.
            return;
        }
        const std::chrono::seconds period = embyKeepAlivePeriod(*decoded);
        QCOMPARE(period.count(), seconds);
        // The timer takes milliseconds: the product must hold too.
        QCOMPARE(std::chrono::milliseconds(period).count(), seconds * 1000);
    }

    // ---- SyncPlay records ----

    void syncPlayEnumerations()
    {
        QCOMPARE(enumText(SyncPlayGroupState::idle), QStringLiteral("SyncPlayGroupState.idle"));
        QCOMPARE(enumText(SyncPlayRepeatMode::repeatAll), QStringLiteral("SyncPlayRepeatMode.repeatAll"));
        // Names are case-sensitive. Unknown or missing modes take the plain default, here sorted,
        // so "shuffle" in lower case does not shuffle.
        QCOMPARE(syncPlayShuffleModeFromString(QStringLiteral("shuffle")), SyncPlayShuffleMode::sorted);
        QCOMPARE(syncPlayShuffleModeFromString(std::nullopt), SyncPlayShuffleMode::sorted);
        QCOMPARE(syncPlayShuffleModeFromString(QStringLiteral("Shuffle")), SyncPlayShuffleMode::shuffle);
        QCOMPARE(syncPlayRepeatModeFromString(QStringLiteral("repeatall")), SyncPlayRepeatMode::repeatNone);
        QCOMPARE(syncPlayRepeatModeFromString(QStringLiteral("RepeatOne")), SyncPlayRepeatMode::repeatOne);
        QCOMPARE(syncPlayQueueUpdateReasonFromString(QStringLiteral("Clear")), SyncPlayQueueUpdateReason::newPlaylist);
        QCOMPARE(syncPlayQueueUpdateReasonFromString(QStringLiteral("ShuffleMode")), SyncPlayQueueUpdateReason::shuffleMode);
        // Group update types have no default: an unknown one gives nullopt, because the type
        // decides how the data is read.
        QCOMPARE(syncPlayGroupUpdateTypeFromString(QStringLiteral("groupjoined")), std::nullopt);
        QCOMPARE(syncPlayCommandTypeFromString(QStringLiteral("Stop")), std::optional(SyncPlayCommandType::stop));
        for (auto v : {SyncPlayGroupUpdateType::groupJoined, SyncPlayGroupUpdateType::libraryAccessDenied})
            QCOMPARE(syncPlayGroupUpdateTypeFromString(wireText(v)), std::optional(v));
    }

    void syncPlayRecords()
    {
        // The same unknown state has two results: a state update must carry a state and falls back
        // to idle, while group info can leave it empty.
        QCOMPARE(SyncPlayStateUpdate::fromJson(j("{'State':'Buffering'}")).state, SyncPlayGroupState::idle);
        QCOMPARE(SyncPlayGroupInfo::fromJson(j("{'State':'Buffering'}")).state, std::nullopt);
        QCOMPARE(SyncPlayGroupInfo::fromJson(j("{'Participants':[1,'b']}")).participants, QStringList({"1", "b"}));

        // The 3 is no object and is skipped. An entry with just one of its ids is kept, with empty
        // text for the other.
        const auto queue = SyncPlayPlayQueueUpdate::fromJson(j("{'Playlist':[{'ItemId':'a'},3,{'PlaylistItemId':'p'}]}"));
        // -1 means no playing item. Index 0 would wrongly point at the first entry.
        QCOMPARE(queue.playingItemIndex, qint64(-1));
        QCOMPARE(queue.playlist, (QList<SyncPlayQueueItem>{{"a", ""}, {"", "p"}}));
        QCOMPARE(queue.reason, SyncPlayQueueUpdateReason::newPlaylist);
        QCOMPARE(SyncPlayPlayQueueUpdate::fromJson(j("{'PlayingItemIndex':2.9}")).playingItemIndex, qint64(2));

        // A user update without data is still an update, with an empty user. A group joined update
        // without data gives nothing, as there is no group to read.
        const auto emptyJoin = SyncPlayGroupUpdate::fromJson(j("{'Type':'UserJoined'}"));
        QVERIFY(emptyJoin);
        QCOMPARE(std::get<SyncPlayUserJoinedPayload>(emptyJoin->payload).data, QString());
        QVERIFY(!SyncPlayGroupUpdate::fromJson(j("{'Type':'GroupJoined'}")));
        QVERIFY(!SyncPlayGroupUpdate::fromJson(j("{'Type':'Unknown','Data':{}}")));

        QVERIFY(!SyncPlayCommand::fromJson(j("{'Command':'Resume'}")));
        const auto cmd = SyncPlayCommand::fromJson(j("{'Command':'Pause','When':'2024-05-01T12:00:00.1234567Z','GroupId':'g'}"));
        QVERIFY(cmd);
        QCOMPARE(cmd->when, qint64(1714564800123));
        // The frame has no "EmittedAt", so the emission time takes the value of "When".
        QCOMPARE(cmd->emittedAt, qint64(1714564800123));
        QCOMPARE(cmd->positionTicks, qint64(0));
        QCOMPARE(cmd->playlistItemId, std::nullopt);

        // Unparsable times fall back to now.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const auto late = SyncPlayCommand::fromJson(j("{'Command':'Stop','When':'soon','EmittedAt':'2024-05-01T12:00:00Z'}"));
        // The clock moves during the call, so the result is held between two readings and not
        // compared with one. The bad "When" leaves the valid "EmittedAt" alone.
        QVERIFY(late->when >= before && late->when <= QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(late->emittedAt, utcMs(2024, 5, 1, 12, 0, 0, 0));

        const auto clock = UtcTimeResponse::fromJson(j("{'RequestReceptionTime':'2024-05-01T12:00:00.5Z','ResponseTransmissionTime':''}"));
        QCOMPARE(clock.requestReceptionTime, utcMs(2024, 5, 1, 12, 0, 0, 500));
        // In a clock answer an empty or missing time gives -1 and never the current time, unlike
        // in commands. A time of the wrong JSON type still throws.
        QCOMPARE(clock.responseTransmissionTime, qint64(-1));
        QCOMPARE(UtcTimeResponse::fromJson(json::object()), (UtcTimeResponse{-1, -1}));
        QVERIFY_THROWS_EXCEPTION(FormatError, UtcTimeResponse::fromJson(j("{'RequestReceptionTime':5}")));
    }

    // The key joins group, type, when, playlist item and emission time with bars. A command that
    // differs in one of these parts gets another key.
    void dedupeKey()
    {
        SyncPlayCommand c;
        c.groupId = "abc";
        c.type = SyncPlayCommandType::seek;
        c.when = 1000;
        c.emittedAt = 990;
        QCOMPARE(c.dedupeKey(), QStringLiteral("abc|seek|1000|-|990"));
        // This sets the optional to an empty text, which is not the same as leaving it unset: the
        // part is then empty, where a missing id is written as "-".
        c.playlistItemId = QString();
        QCOMPARE(c.dedupeKey(), QStringLiteral("abc|seek|1000||990"));
        c.playlistItemId = QStringLiteral("p7");
        c.type = SyncPlayCommandType::unpause;
        QCOMPARE(c.dedupeKey(), QStringLiteral("abc|unpause|1000|p7|990"));
    }

    // ---- times ----

    void parseIsoTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("expected");
        using O = std::optional<qint64>;
        QTest::newRow("epoch") << QStringLiteral("1970-01-01T00:00:00Z") << O(0);
        // The instant lies half a millisecond before the epoch. Rounding down gives -1; cutting
        // toward zero would give 0 and put it after its true time.
        QTest::newRow("before epoch rounds to the past") << QStringLiteral("1969-12-31T23:59:59.9995Z") << O(-1);
        QTest::newRow("seven fraction digits") << QStringLiteral("2024-05-01T12:00:00.1234567Z") << O(1714564800123);
        QTest::newRow("comma fraction") << QStringLiteral("2024-05-01T12:00:00,5Z") << O(1714564800500);
        QTest::newRow("space separator") << QStringLiteral("2024-05-01 12:00:00Z") << O(1714564800000);
        // The offset is subtracted: 14:00 at +02:00 is 12:00 UTC. In the next row 07:30 at -04:30
        // gives the same 12:00.
        QTest::newRow("positive offset") << QStringLiteral("2024-05-01T14:00:00+02:00") << O(1714564800000);
        QTest::newRow("negative offset") << QStringLiteral("2024-05-01T07:30:00-04:30") << O(1714564800000);
        QTest::newRow("leap day") << QStringLiteral("2024-02-29T00:00:00Z") << O(utcMs(2024, 2, 29, 0, 0, 0, 0));
        QTest::newRow("no seconds") << QStringLiteral("2024-05-01T12:00Z") << O(1714564800000);
        QTest::newRow("none") << QString() << O();
        QTest::newRow("word") << QStringLiteral("yesterday") << O();
        // 2023 has no 29 February. The date is refused and not carried over to 1 March, in
        // contrast to the leap day row above.
        QTest::newRow("bad day") << QStringLiteral("2023-02-29T00:00:00Z") << O();
        QTest::newRow("bad hour") << QStringLiteral("2024-05-01T25:00:00Z") << O();
        QTest::newRow("trailing junk") << QStringLiteral("2024-05-01T12:00:00Zx") << O();
        // A separator must be followed by at least one digit.
        QTest::newRow("empty fraction") << QStringLiteral("2024-05-01T12:00:00.Z") << O();
    }

    void parseIsoTimes()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        // The table marks the missing text with a null QString, which becomes nullopt here, so
        // that row tests an absent value and not an empty one.
        QCOMPARE(SyncPlayUtils::tryParseISOToMs(text.isNull() ? std::nullopt : std::optional<QString>(text)), expected);
    }

    void localTimeWithoutZone()
    {
        // Text without a zone is read as local time, so the right number depends on the machine.
        // It is computed through QDateTime and not written down, and a date alone means local
        // midnight.
        const QDateTime local(QDate(2024, 5, 1), QTime(12, 0, 0, 250), Qt::LocalTime);
        QCOMPARE(SyncPlayUtils::tryParseISOToMs(QStringLiteral("2024-05-01T12:00:00.250")), local.toMSecsSinceEpoch());
        QCOMPARE(SyncPlayUtils::tryParseISOToMs(QStringLiteral("2024-05-01")),
                 QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch());
    }

    void writeIsoTimes()
    {
        // Six fraction digits appear when there is a part below the millisecond; a whole
        // millisecond is written with three, as in the next check.
        QCOMPARE(SyncPlayUtils::isoUtcFromMicros(1714564800123456), QStringLiteral("2024-05-01T12:00:00.123456Z"));
        QCOMPARE(SyncPlayUtils::isoUtcFromMicros(1714564800123000), QStringLiteral("2024-05-01T12:00:00.123Z"));
        // 1000 microseconds before the epoch must borrow from the previous day and give .999, not
        // a negative fraction.
        QCOMPARE(SyncPlayUtils::isoUtcFromMicros(-1000), QStringLiteral("1969-12-31T23:59:59.999Z"));
        // The zone is two hours ahead of UTC, so 14:00 has to be converted and not merely marked
        // with a Z.
        QCOMPARE(SyncPlayUtils::isoUtc(QDateTime(QDate(2024, 5, 1), QTime(14, 0), QTimeZone(7200))),
                 QStringLiteral("2024-05-01T12:00:00.000Z"));
        // Written times read back to the same instant.
        const QString now = SyncPlayUtils::nowIsoUtc();
        QVERIFY(now.endsWith(QLatin1Char('Z')));
        const qint64 back = *SyncPlayUtils::tryParseISOToMs(now);
        // The clock is read again after the text was made, so a gap of up to two seconds is
        // allowed.
        QVERIFY(qAbs(back - QDateTime::currentMSecsSinceEpoch()) < 2000);
        // Reading keeps milliseconds, so the expected value is the written one rounded down.
        // Integer division cuts toward zero, so negative values first subtract 999: -1 would give
        // -1000 / 1000 = -1 instead of 0.
        for (qint64 micros : {qint64(0), qint64(951782400000001), qint64(-62135596800000000), qint64(253402300799999999)})
            QCOMPARE(*SyncPlayUtils::tryParseISOToMs(SyncPlayUtils::isoUtcFromMicros(micros)), micros >= 0 ? micros / 1000 : (micros - 999) / 1000);
    }
};

// The class is defined in a .cpp file, so the moc output has to be included here, after the class,
// for its Q_OBJECT code to be built.
TARVO_TEST_GUILESS_MAIN(TestRealtimeMessages)
#include "test_realtime_messages.moc"
