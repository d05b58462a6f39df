// Playback reports and playback information, trickplay sets, display
// preferences, filter values, users, image kinds and whole numbers read
// from reals.
#include "server_core/errors.h"
#include "server_core/json_readers.h"
#include "server_core/models/display_preferences.h"
#include "server_core/models/image_type.h"
#include "server_core/models/playback_info.h"
#include "server_core/models/playback_reports.h"
#include "server_core/models/query_filter_values.h"
#include "server_core/models/server_user.h"
#include "server_core/models/syncplay.h"
#include "server_core/models/trickplay_thumbnail_set.h"

#include "test_registry.h"

#include <nlohmann/json.hpp>

using namespace tarvo;
using nlohmann::json;

namespace {
// Ordered JSON keeps its keys in the order they were inserted, so the comparisons below hold the
// models to an order of fields as well as to their values.
QString dump(const nlohmann::ordered_json &j) { return QString::fromStdString(j.dump()); }
json parse(const char *text) { return json::parse(text); }
} // namespace

// Slots with a twin named _data run once for each row of that twin's table; the others hold their
// JSON inline. A failed QVERIFY or QCOMPARE returns from the slot, so later lines may rely on what
// earlier ones checked.
class TestModels : public QObject {
    Q_OBJECT

private slots:
    // Compares the reports as whole text: a field written although nobody set it, or one in
    // another place, fails here just as a wrong value does.
    void reportsWriteOnlyWhatIsPresent()
    {
        PlaybackStartReport start{QStringLiteral("i1")};
        start.playMethod = PlayMethod::transcode;
        QCOMPARE(dump(start.toJson()), QStringLiteral("{\"ItemId\":\"i1\",\"PlayMethod\":\"Transcode\"}"));
        // Zero ticks and index -1 are values, not signs of absence. Both keys must appear once
        // set, so a writer that tested for a non-zero or a positive value would fail.
        start.positionTicks = 0;
        start.subtitleStreamIndex = -1;
        start.mediaSourceId = QStringLiteral("m1");
        QCOMPARE(dump(start.toJson()),
                 QStringLiteral("{\"ItemId\":\"i1\",\"MediaSourceId\":\"m1\",\"SubtitleStreamIndex\":-1,\"PlayMethod\":\"Transcode\",\"PositionTicks\":0}"));

        // Unlike the start report, this one writes its position and both flags even when nobody
        // set them, as 0 and false. VolumeLevel is left out until it has a value.
        PlaybackProgressReport progress{QStringLiteral("i1")};
        QCOMPARE(dump(progress.toJson()),
                 QStringLiteral("{\"ItemId\":\"i1\",\"PositionTicks\":0,\"IsPaused\":false,\"IsMuted\":false}"));
        // Nine million million ticks do not fit in 32 bits, so a position narrowed to int on its
        // way to the text would show up here.
        progress.positionTicks = 9'000'000'000'000LL;
        progress.volumeLevel = 80;
        QVERIFY(dump(progress.toJson()).endsWith(QStringLiteral("\"PositionTicks\":9000000000000,\"IsPaused\":false,\"IsMuted\":false,\"VolumeLevel\":80}")));

        // The stop report likewise writes an unset position as 0 rather than leaving it out.
        PlaybackStopReport stop{QStringLiteral("i1")};
        QCOMPARE(dump(stop.toJson()), QStringLiteral("{\"ItemId\":\"i1\",\"PositionTicks\":0}"));
    }

    // Each text goes through both readers. A name that one of them knows therefore also shows the
    // fallback of the other: transcode for play methods, unknown for error codes.
    void playMethodsAndErrorCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("code");
        QTest::newRow("direct play") << "DirectPlay" << int(PlayMethod::directPlay) << int(PlaybackErrorCode::unknown);
        QTest::newRow("direct stream") << "DirectStream" << int(PlayMethod::directStream) << int(PlaybackErrorCode::unknown);
        // One letter in the wrong case is enough to miss: names match exactly, and "Directplay"
        // falls back to transcode instead of being read as direct play.
        QTest::newRow("misspelt") << "Directplay" << int(PlayMethod::transcode) << int(PlaybackErrorCode::unknown);
        QTest::newRow("no compatible") << "NoCompatibleStream" << int(PlayMethod::transcode) << int(PlaybackErrorCode::noCompatibleStream);
        QTest::newRow("other case") << "notallowed" << int(PlayMethod::transcode) << int(PlaybackErrorCode::unknown);
        QTest::newRow("rate limit") << "RateLimitExceeded" << int(PlayMethod::transcode) << int(PlaybackErrorCode::rateLimitExceeded);
    }

    void playMethodsAndErrorCodes()
    {
        QFETCH(QString, text);
        QFETCH(int, method);
        QFETCH(int, code);
        // The enums travel through the table as int, so both sides are cast before they are
        // compared.
        QCOMPARE(int(playMethodFromServer(text)), method);
        QCOMPARE(int(playbackErrorCodeFromServer(text)), code);
    }

    void playbackInfoAnswers()
    {
        // An object without keys is a valid answer: it gives no sources and two empty optionals,
        // and does not throw.
        auto empty = PlaybackInfoResult::fromJson(json::object());
        QVERIFY(empty.mediaSources.empty());
        QVERIFY(!empty.errorCode && !empty.playSessionId);

        // Three sources cover the forms the reader accepts. The first has "Etag" and its reasons
        // as one comma-separated text, the second has both spellings of the tag and its reasons as
        // a list under another key, and the third has nothing but an empty text.
        auto info = PlaybackInfoResult::fromJson(parse(R"({"ErrorCode":"Whatever","PlaySessionId":"ps","MediaSources":[
            {"Id":"a","Etag":"e1","PlayMethod":"Transcode","TranscodeReasons":"VideoCodecNotSupported,AudioCodecNotSupported",
             "MediaStreams":[{"Index":0,"Type":"Video"}],"Bitrate":8000000,"SupportsDirectPlay":true},
            {"ETag":"E","Etag":"e","PlayMethod":"Bogus","TranscodingReasons":["A","B"]},
            {"TranscodeReasons":""}]})"));
        // A code that is present but not recognised gives unknown, while a missing one leaves the
        // optional empty, as checked above. Callers can thus tell an error they do not know from
        // no error.
        QCOMPARE(info.errorCode, std::optional(PlaybackErrorCode::unknown));
        QCOMPARE(info.playSessionId, std::optional<QString>("ps"));
        QCOMPARE(info.mediaSources.size(), std::size_t(3));
        const auto &a = info.mediaSources[0];
        QCOMPARE(a.eTag, std::optional<QString>("e1"));
        QCOMPARE(a.transcodingReasons, (QStringList{"VideoCodecNotSupported", "AudioCodecNotSupported"}));
        QCOMPARE(a.playMethod, std::optional(PlayMethod::transcode));
        QCOMPARE(a.mediaStreams.size(), std::size_t(1));
        QCOMPARE(a.mediaStreams[0].type, QStringLiteral("Video"));
        QCOMPARE(a.mediaStreams[0].index, std::optional<int>(0));
        QCOMPARE(a.bitrate, std::optional<qint64>(8000000));
        // SupportsTranscoding is not in the JSON, so this also checks that a missing flag reads as
        // false.
        QVERIFY(a.supportsDirectPlay && !a.supportsTranscoding);
        // With both spellings in one source, "ETag" wins over "Etag": the result is "E", not "e".
        QCOMPARE(info.mediaSources[1].eTag, std::optional<QString>("E"));
        QCOMPARE(info.mediaSources[1].transcodingReasons, (QStringList{"A", "B"}));
        // "Bogus" reads as transcode because the key is there; the third source has no such key
        // and keeps an empty optional.
        QCOMPARE(info.mediaSources[1].playMethod, std::optional(PlayMethod::transcode));
        // An empty text must give no reasons. A plain split at the commas would give a list with
        // one empty entry.
        QVERIFY(info.mediaSources[2].transcodingReasons.isEmpty());
        QVERIFY(!info.mediaSources[2].playMethod);

        // Unknown names fall back, but wrong shapes throw: an object in place of the list, a text
        // in place of a number, and a number in place of a source. The last two show that one bad
        // source fails the whole answer.
        QVERIFY_THROWS_EXCEPTION(FormatError, PlaybackInfoResult::fromJson(parse(R"({"MediaSources":{}})")));
        QVERIFY_THROWS_EXCEPTION(FormatError, PlaybackInfoResult::fromJson(parse(R"({"MediaSources":[{"Bitrate":"8M"}]})")));
        QVERIFY_THROWS_EXCEPTION(FormatError, PlaybackInfoResult::fromJson(parse(R"({"MediaSources":[5]})")));
    }

    void trickplaySets_data()
    {
        // In the frames column, -1 means that the whole set is refused; another number is how many
        // frames must be left after the bad ones are dropped.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("frames");
        // The frame in this row and the next two is good, so it is the aspect ratio alone that
        // gets the set refused: it has to be a number above zero, and "1.7" as text does not
        // count.
        QTest::newRow("zero aspect") << R"({"AspectRatio":0,"Thumbnails":[{"PositionTicks":0,"ImageTag":"a"}]})" << -1;
        QTest::newRow("negative aspect") << R"({"AspectRatio":-1.5,"Thumbnails":[{"PositionTicks":0,"ImageTag":"a"}]})" << -1;
        QTest::newRow("aspect as text") << R"({"AspectRatio":"1.7","Thumbnails":[{"PositionTicks":0,"ImageTag":"a"}]})" << -1;
        // An entry that is not an object is skipped and does not spoil its neighbours: of three
        // entries, two remain.
        QTest::newRow("two good and a text") << R"({"AspectRatio":1.78,"Thumbnails":[{"PositionTicks":0,"ImageTag":"a"},"x",{"PositionTicks":100,"ImageTag":"b"}]})" << 2;
        // Position -1 and the blank tag each cost a frame. The third stays although its position
        // is a fraction and its tag a number, so the count is 1.
        QTest::newRow("bad frames dropped") << R"({"AspectRatio":1.5,"Thumbnails":[{"PositionTicks":-1,"ImageTag":"a"},{"PositionTicks":5,"ImageTag":"  "},{"PositionTicks":12.9,"ImageTag":42}]})" << 1;
        // The only frame lacks its position and is dropped. A set left without frames is refused
        // as a whole, not returned empty.
        QTest::newRow("all frames bad") << R"({"AspectRatio":1.5,"Thumbnails":[{"ImageTag":"a"}]})" << -1;
        QTest::newRow("no list") << R"({"AspectRatio":1.5,"Thumbnails":{}})" << -1;
    }

    void trickplaySets()
    {
        QFETCH(QString, answer);
        QFETCH(int, frames);
        // A refused set comes back as an empty optional. None of these rows may throw, since an
        // exception would fail the test.
        auto set = TrickplayThumbnailSet::fromJson(json::parse(answer.toStdString()));
        if (frames < 0) {
            QVERIFY(!set);
            return;
        }
        QVERIFY(set && set->isValid());
        QCOMPARE(int(set->thumbnails.size()), frames);
        // Picks out the row with the dropped frames. The survivor was third in the JSON and must
        // now be at index 0, with 12.9 cut to 12 and the number 42 turned into the text "42".
        if (answer.contains(QStringLiteral("12.9"))) {
            QCOMPARE(set->thumbnails[0].positionTicks, std::int64_t(12));
            QCOMPARE(set->thumbnails[0].imageTag, QStringLiteral("42"));
        }
    }

    void displayPreferences()
    {
        auto p = DisplayPreferences::fromJson(parse(R"({"Id":"x"})"));
        QCOMPARE(p.id, QStringLiteral("x"));
        QVERIFY(!p.sortBy && p.customPrefs.isEmpty());
        // CustomPrefs is written even when empty, while an unset SortBy leaves no key behind. The
        // line below shows that a missing Id goes out as an empty text.
        QCOMPARE(dump(p.toJson()), QStringLiteral("{\"Id\":\"x\",\"CustomPrefs\":{}}"));
        QCOMPARE(dump(DisplayPreferences::fromJson(json::object()).toJson()), QStringLiteral("{\"Id\":\"\",\"CustomPrefs\":{}}"));
        // A full round trip: the fields come out in the order in which this text has them, so
        // input and output are the same.
        auto full = DisplayPreferences::fromJson(parse(R"({"Id":"l","SortBy":"SortName","ViewType":"Poster","CustomPrefs":{"imageType":"thumb"}})"));
        QCOMPARE(dump(full.toJson()),
                 QStringLiteral("{\"Id\":\"l\",\"SortBy\":\"SortName\",\"ViewType\":\"Poster\",\"CustomPrefs\":{\"imageType\":\"thumb\"}}"));
        // A null inside CustomPrefs throws instead of being skipped, and so does a number where
        // SortBy needs a text.
        QVERIFY_THROWS_EXCEPTION(FormatError, DisplayPreferences::fromJson(parse(R"({"CustomPrefs":{"a":null}})")));
        QVERIFY_THROWS_EXCEPTION(FormatError, DisplayPreferences::fromJson(parse(R"({"SortBy":3})")));
    }

    void queryFilterValues()
    {
        // The legacy form has bare values. From the genres null and "" are dropped and 5 becomes
        // "5"; from the years 1999.0 counts as 1999, while the text "2005" is dropped.
        auto legacy = QueryFilterValues::fromLegacyJson(parse(R"({"Genres":["Drama",null,"",5],"Years":[2001,1999.0,"2005"],"OfficialRatings":["PG"]})"));
        QCOMPARE(legacy.genres, (QStringList{"Drama", "5"}));
        QCOMPARE(legacy.years, (QList<int>{2001, 1999}));
        // Here genres are objects read by their Name, and both the null name and the bare "x" are
        // dropped. A language without a name uses its value for both parts, so "eng" gives {eng,
        // eng}; one with an empty value is dropped even though it has a name.
        auto modern = QueryFilterValues::fromJson(parse(R"({"Genres":[{"Name":"Drama"},{"Name":null},{"Name":"Action"},"x"],
            "Tags":["t"],"AudioLanguages":[{"Value":"eng"},{"Name":"French","Value":"fra"},{"Name":"X","Value":""},3]})"));
        QCOMPARE(modern.genres, (QStringList{"Drama", "Action"}));
        QCOMPARE(modern.audioLanguages, (QList<NamedFilterValue>{{"eng", "eng"}, {"French", "fra"}}));
        // Merging picks a source for each list and never joins two. Genres stay Drama and 5
        // without gaining Action, whereas tags and languages, which the legacy answer lacks, come
        // from the modern one.
        auto merged = legacy.mergedWith(modern);
        QCOMPARE(merged.genres, legacy.genres); // the older endpoint wins when it has values
        QCOMPARE(merged.tags, modern.tags);
        QCOMPARE(merged.years, legacy.years);
        QCOMPARE(merged.audioLanguages, modern.audioLanguages);
        // Bad entries inside a list are skipped, but a value that is no list at all throws.
        QVERIFY_THROWS_EXCEPTION(FormatError, QueryFilterValues::fromJson(parse(R"({"Genres":{}})")));
    }

    void userPolicy()
    {
        auto defaults = UserPolicy::fromJson(json::object());
        auto written = defaults.toJson();
        // A policy read from nothing still writes its full set of keys with their defaults. The
        // number changes with each key that is written by default, so adding or removing one means
        // changing it here too.
        QCOMPARE(int(written.size()), 33);
        // The rating has no default to write: its key stays away until the server has sent a
        // value, as with the 13 below.
        QVERIFY(!written.contains("MaxParentalRating"));
        QCOMPARE(written["AuthenticationProviderId"].get<std::string>(),
                 std::string("Jellyfin.Server.Implementations.Users.DefaultAuthenticationProvider"));
        // Remote access is on by default, so a default of false for all flags alike would fail
        // here.
        QVERIFY(written["EnableRemoteAccess"].get<bool>());
        auto rated = UserPolicy::fromJson(parse(R"({"MaxParentalRating":13,"IsAdministrator":true})"));
        QCOMPARE(rated.toJson()["MaxParentalRating"].get<int>(), 13);
        QVERIFY(rated.isAdministrator);
        QVERIFY_THROWS_EXCEPTION(FormatError, UserPolicy::fromJson(parse(R"({"IsAdministrator":"yes"})")));
    }

    void userConfiguration()
    {
        // One object with several quirks: a key starting in lower case, a mode given as a number,
        // an unknown key, a blank language and one with spaces around it. The mode 2 becomes
        // "onlyforced", the blank language becomes absent and " eng " is trimmed.
        auto c = UserConfiguration::fromJson(parse(R"({"orderedViews":["a"],"SubtitleMode":2,"Custom":{"k":1},
            "AudioLanguagePreference":"  ","SubtitleLanguagePreference":" eng "})"));
        QCOMPARE(c.orderedViews, QStringList{"a"});
        QCOMPARE(c.subtitleMode, std::optional<QString>("onlyforced"));
        QVERIFY(!c.audioLanguagePreference);
        QCOMPARE(c.subtitleLanguagePreference, std::optional<QString>("eng"));
        json out = c.toJson();
        QVERIFY(out["OrderedViews"] == json({"a"}));
        // Only the capitalised key may go back. With the lower-case one left beside it, the same
        // setting would be sent twice.
        QVERIFY(!out.contains("orderedViews"));
        QCOMPARE(out["SubtitleMode"].get<std::string>(), std::string("onlyforced"));
        QVERIFY(out["Custom"] == parse(R"({"k":1})"));
        // Settings the server did not send are written with their defaults: an empty list here,
        // and true for the two flags below.
        QVERIFY(out["MyMediaExcludes"] == json::array());
        QVERIFY(out["HidePlayedInLatest"].get<bool>() && out["RememberSubtitleSelections"].get<bool>());

        // Spaces around a mode are trimmed and its letters lowered, so "  Smart " is read as
        // "smart".
        auto smart = UserConfiguration::fromJson(parse(R"({"SubtitleMode":"  Smart "})"));
        QCOMPARE(smart.subtitleMode, std::optional<QString>("smart"));
        // Number 7 matches no known mode, so the field stays empty, yet toJson() returns the 7.
        // Reading and saving a configuration must not wipe a mode this code does not know.
        auto seven = UserConfiguration::fromJson(parse(R"({"SubtitleMode":7})"));
        QVERIFY(!seven.subtitleMode);
        QCOMPARE(seven.toJson()["SubtitleMode"].get<int>(), 7);

        // An argument of nullopt keeps the current value. Only the third, the excludes, changes;
        // the views and the unknown key "Custom" are carried over into the copy.
        auto copy = c.copyWith(std::nullopt, std::nullopt, QStringList{"x"});
        QCOMPARE(copy.myMediaExcludes, QStringList{"x"});
        QCOMPARE(copy.orderedViews, QStringList{"a"});
        QVERIFY(copy.toJson().contains("Custom"));
    }

    void serverUser()
    {
        // A Policy that is not an object is treated as absent, and the rest of the user is still
        // read. A flag of the wrong type, as in the last check below, throws instead.
        auto u = ServerUser::fromJson(parse(R"({"Id":"u","Name":"n","Policy":"nope","Configuration":{"OrderedViews":["v"]}})"));
        QCOMPARE(u.id, QStringLiteral("u"));
        QVERIFY(!u.policy);
        QCOMPARE(u.configuration->orderedViews, QStringList{"v"});
        QVERIFY_THROWS_EXCEPTION(FormatError, ServerUser::fromJson(parse(R"({"HasPassword":"yes"})")));
    }

    // The moving reads (one user, a list) give what the copying read gives,
    // and refuse what it refuses.
    void serverUserMovedIn_data()
    {
        QTest::addColumn<QString>("user");
        // False means that the copying read, the moving read and the list read must all throw for
        // this user.
        QTest::addColumn<bool>("valid");
        // The one row with AccessSchedules, which is what the test looks for before it checks that
        // keys without a field survive a move.
        QTest::newRow("full policy, unknown keys") << R"({"Id":"u1","Name":"Ann","HasPassword":true,
            "Policy":{"IsAdministrator":true,"EnabledFolders":["f1","f2"],"BlockedTags":["gore"],"MaxParentalRating":13,
                      "LoginAttemptsBeforeLockout":null,"AccessSchedules":[{"DayOfWeek":"Weekday","StartHour":7.5}],
                      "SyncPlayAccess":"CreateAndJoinGroups","AuthenticationProviderId":"auth"},
            "Configuration":{"OrderedViews":["v"],"HidePlayedInLatest":false,"SubtitleMode":"Smart","Custom":{"k":1}}})"
                                                    << true;
        // OrderedViews is null under its capitalised key, so the lower-case one has to supply the
        // value: the views become "low".
        QTest::newRow("lower-case and null configuration keys") << R"({"Id":"u2",
            "Configuration":{"OrderedViews":null,"orderedViews":["low"],"rememberAudioSelections":false,"subtitleMode":2}})"
                                                                << true;
        // The wrong type sits inside a Policy that is an object, so the read throws; it does not
        // drop the policy as it would a bare text.
        QTest::newRow("flag of the wrong type") << R"({"Id":"u3","Policy":{"IsDisabled":"yes"}})" << false;
        QTest::newRow("list entry not a text") << R"({"Id":"u4","Policy":{"EnabledDevices":["d",3]}})" << false;
        QTest::newRow("configuration flag not a flag") << R"({"Id":"u5","Configuration":{"PlayDefaultAudioTrack":1}})"
                                                       << false;
    }
    void serverUserMovedIn()
    {
        QFETCH(QString, user);
        QFETCH(bool, valid);
        // Being const, source itself goes to the copying read, while json(source) makes a
        // temporary that the moving read may take apart. The source has to stay whole, since the
        // checks at the end compare against it.
        const json source = json::parse(user.toStdString());
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(FormatError, ServerUser::fromJson(source));
            QVERIFY_THROWS_EXCEPTION(FormatError, ServerUser::fromJson(json(source)));
            QVERIFY_THROWS_EXCEPTION(FormatError, ServerUser::listFromJson(json::array({source})));
            return;
        }
        const ServerUser copied = ServerUser::fromJson(source);
        const ServerUser moved = ServerUser::fromJson(json(source));
        // The same user twice, so that the loop below checks the second entry of a list as closely
        // as the first.
        const QList<ServerUser> listed = ServerUser::listFromJson(json::array({source, source}));
        QCOMPARE(listed.size(), 2);
        for (const ServerUser &u : {moved, listed[0], listed[1]}) {
            QCOMPARE(u.id, copied.id);
            QCOMPARE(u.name, copied.name);
            QCOMPARE(u.hasPassword, copied.hasPassword);
            // Presence is compared first and a mismatch leaves the function, so once u.policy is
            // set, copied.policy can be dereferenced too. The configuration below follows the same
            // order.
            QCOMPARE(bool(u.policy), bool(copied.policy));
            if (u.policy) {
                // Equal JSON covers the keys that no field holds; the members are compared as
                // well, because callers read those and not the JSON.
                QVERIFY(u.policy->toJson() == copied.policy->toJson());
                QCOMPARE(u.policy->enabledFolders, copied.policy->enabledFolders);
                QCOMPARE(u.policy->isAdministrator, copied.policy->isAdministrator);
                QCOMPARE(u.policy->maxParentalRating, copied.policy->maxParentalRating);
            }
            QCOMPARE(bool(u.configuration), bool(copied.configuration));
            if (u.configuration) {
                QVERIFY(u.configuration->toJson() == copied.configuration->toJson());
                QCOMPARE(u.configuration->orderedViews, copied.configuration->orderedViews);
                QCOMPARE(u.configuration->rememberAudioSelections, copied.configuration->rememberAudioSelections);
                QCOMPARE(u.configuration->subtitleMode, copied.configuration->subtitleMode);
            }
        }
        // What the server sent and no field holds goes back unchanged.
        if (copied.policy && source["Policy"].contains("AccessSchedules")) {
            QVERIFY(moved.policy->toJson()["AccessSchedules"] == source["Policy"]["AccessSchedules"]);
            QCOMPARE(moved.policy->toJson()["SyncPlayAccess"].get<std::string>(), std::string("CreateAndJoinGroups"));
            QCOMPARE(moved.policy->blockedTags, QStringList{"gore"});
            QVERIFY(moved.configuration->toJson()["Custom"] == source["Configuration"]["Custom"]);
        }
        // Each key is tested before it is used: operator[] on a const json requires that the key
        // exists.
        if (source.contains("Configuration") && source["Configuration"].contains("orderedViews")) {
            QCOMPARE(moved.configuration->orderedViews, QStringList{"low"});
            QVERIFY(!moved.configuration->rememberAudioSelections);
            QCOMPARE(moved.configuration->subtitleMode, std::optional<QString>("onlyforced"));
        }
    }

    void serverUserListRefusesOtherShapes()
    {
        // The list is refused as a whole, both when it is wrapped in an object and when one entry
        // is no object; the good user beside "text" is not returned. An empty list is valid and
        // gives no users.
        QVERIFY_THROWS_EXCEPTION(ItemDataError, ServerUser::listFromJson(parse(R"({"Items":[]})")));
        QVERIFY_THROWS_EXCEPTION(ItemDataError, ServerUser::listFromJson(parse(R"([{"Id":"u"},"text"])")));
        QCOMPARE(ServerUser::listFromJson(json::array()).size(), 0);
    }

    void imageTypes()
    {
        QCOMPARE(imageTypeServerName(ImageType::boxRear), QStringLiteral("BoxRear"));
        // Names match by exact case: "Logo" is found, while "logo" falls back to primary.
        QCOMPARE(imageTypeFromServerString(QStringLiteral("Logo")), ImageType::logo);
        QCOMPARE(imageTypeFromServerString(QStringLiteral("logo")), ImageType::primary);
    }

    // A number truncated toward zero within 64 bits; the lenient reader
    // leaves anything else absent, a strict record tells a value that is no
    // number from one out of range.
    void truncatedNumbers_data()
    {
        QTest::addColumn<QString>("value"); // JSON text of "StartPositionTicks"; empty: absent
        QTest::addColumn<qint64>("lenient"); // -1: absent
        QTest::addColumn<QString>("strictError"); // empty: read as the lenient value (absent: 0)
        QTest::newRow("integer") << "42" << qint64(42) << "";
        // Truncation goes toward zero, so -2.9 gives -2; rounding down would give -3.
        QTest::newRow("negative real") << "-2.9" << qint64(-2) << "";
        // This is 2^63 - 1, the last value a signed 64-bit number holds. The parser stores whole
        // numbers without a sign as unsigned, so the reader has to compare before it converts.
        QTest::newRow("largest unsigned that fits") << "9223372036854775807" << qint64(9223372036854775807LL) << "";
        // A bare cast would turn 2^64 - 1 into -1, which is also this table's mark for absent. It
        // is the strict column that would expose such a cast.
        QTest::newRow("unsigned beyond 64 bits") << "18446744073709551615" << qint64(-1) << "out of range";
        QTest::newRow("real beyond 64 bits") << "1e300" << qint64(-1) << "out of range";
        QTest::newRow("numeric text") << "\"12\"" << qint64(-1) << "not a number";
        // Null counts as absent for both readers: the lenient one gives nothing, the strict record
        // 0 and no error.
        QTest::newRow("null") << "null" << qint64(-1) << "";
        QTest::newRow("absent") << "" << qint64(-1) << "";
    }
    void truncatedNumbers()
    {
        QFETCH(QString, value);
        QFETCH(qint64, lenient);
        QFETCH(QString, strictError);
        json queue = json::object();
        if (!value.isEmpty())
            queue["StartPositionTicks"] = json::parse(value.toStdString());
        // For the row without a value the key is missing from the object, so the lookup and the
        // reader are also tried together on nothing.
        const std::optional<qint64> read = jsonread::truncatedNumber(jsonread::find(queue, "StartPositionTicks"));
        QCOMPARE(read.value_or(-1), lenient);
        // The strict half may end either way. A read that succeeds although an error was expected
        // stops at the QVERIFY2 inside the try; an error is judged in the catch.
        try {
            const SyncPlayPlayQueueUpdate update = SyncPlayPlayQueueUpdate::fromJson(queue);
            QVERIFY2(strictError.isEmpty(), "read without an error");
            QCOMPARE(update.startPositionTicks, read.value_or(0));
        } catch (const FormatError &e) {
            // Each text contains the empty text, so contains() alone would let an unexpected error
            // through in rows that expect none. The isEmpty() test closes that gap.
            QVERIFY2(QString::fromUtf8(e.what()).contains(strictError) && !strictError.isEmpty(), e.what());
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output for it has to be included
// here; without that the link fails.
TARVO_TEST_GUILESS_MAIN(TestModels)
#include "test_models.moc"
