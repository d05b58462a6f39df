// The live TV set-up's document and forms: what a form shows of an entry,
// and the body it builds — keys it does not show, and values left as they
// were, go back as received; text that is not a number holds the save; the
// categories, Mbps and mapping texts; the page's failure words.

#include "data/admin/livetv/live_tv_admin.h"
#include "l10n/app_localizations.h"

#include <server_core/errors.h>
#include <server_core/http_client_exception.h>

#include <QTest>

#include "admin_fixtures.h"
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Parses a literal into the shared read-only document the drafts are built from. Malformed text
// makes json::parse throw, so a typo in a literal ends the test with an exception rather than an
// odd comparison. A null pointer in place of this result is how the tests below start a new entry.
LiveTvJson doc(const char *text) { return std::make_shared<const json>(json::parse(text)); }

json storedConfiguration()
{
    // Most values here set up an edge case that other tests rely on: 90 seconds is no whole number
    // of minutes, 4 guide days is not a choice the form offers, the number 7 sits among the tuner
    // objects, and the provider list is null. "Zz" is a key the form does not show, with nested
    // mixed types. SaveRecordingNFO and SaveRecordingImages are left out on purpose of the
    // defaults checked in recordingBody, so adding them here breaks those checks.
    return json::parse("{\"Zz\": {\"a\": [1, 2.5, null]}, \"PrePaddingSeconds\": 90, \"PostPaddingSeconds\": 600, \"GuideDays\": 4, \"RecordingPath\": \"/rec\", \"RecordingPostProcessor\": null, \"TunerHosts\": [{\"Id\": \"t1\", \"FriendlyName\": \"Hall\"}, 7], \"ListingProviders\": null}");
}

const QList<TunerType> &types()
{
    // The order matters: the first entry is what a draft falls back to for an unlisted type and
    // what a new tuner starts with. tunerForm and newTunerBody both expect hdhomerun for that
    // reason.
    static const QList<TunerType> list = {{QStringLiteral("hdhomerun"), QStringLiteral("HDHomeRun")},
                                          {QStringLiteral("m3u"), QStringLiteral("M3U Tuner")}};
    return list;
}

} // namespace

// Each slot with a matching _data slot runs once per row of that table, and builds its documents
// anew, so one row's edits cannot reach the next. The calls under test return their results
// directly, so no test here waits for a reply.
class TestLiveTvAdmin : public QObject {
    Q_OBJECT

private slots:
    void readingEntries()
    {
        const LiveTvConfiguration config(storedConfiguration());
        QCOMPARE(config.tunerHosts().size(), 1); // the number is no entry
        QCOMPARE(config.tunerHosts()[0].id, QStringLiteral("t1"));
        QCOMPARE(config.listingProviders().size(), 0);
        // 90 seconds is one whole minute and a half; the half is dropped, not rounded up to 2.
        QCOMPARE(config.prePaddingMinutes(), 1);
        QCOMPARE(config.guideDays(), std::optional<qint64>(4));
        // A null list reads as empty, but an object where a list belongs makes the constructor
        // throw, so a document of the wrong shape is not taken for one without tuners.
        QVERIFY_THROWS_EXCEPTION(FormatError, LiveTvConfiguration(json::parse("{\"TunerHosts\": {\"a\": 1}}")));

        // The id comes from the first of several keys that holds more than blanks, and is trimmed.
        // A blank Id gives way to Guid, a lone Name can serve as the id, and Type does not count,
        // which leaves the id empty.
        QVERIFY(liveTvIdOf(json::parse("{\"Name\": \" Only name \"}")) == QStringLiteral("Only name"));
        QVERIFY(liveTvIdOf(json::parse("{\"Id\": \"  \", \"Guid\": \"g\"}")) == QStringLiteral("g"));
        QVERIFY(liveTvIdOf(json::parse("{\"Type\": \"m3u\"}")) == QString());
        QVERIFY(liveTvIntValue(json(12.9)) == 12);
        // Fractions are cut towards zero: -3.5 gives -3, where rounding down would give -4.
        QVERIFY(liveTvIntValue(json(-3.5)) == -3);
        QVERIFY(liveTvIntValue(json(" 42 ")) == 42);
        // Text is read as a whole number or not at all, so "4.5" gives 0 although the JSON number
        // 12.9 above gives 12.
        QVERIFY(liveTvIntValue(json("4.5")) == 0);
        QVERIFY(liveTvIntValue(json(nullptr)) == 0);
    }

    // Untouched, the document goes back key for key with its JSON types;
    // only what the form changed is written.
    void recordingBody_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("changes"); // the keys written, as JSON; "fault" when held
        QTest::newRow("untouched") << "" << "" << "{}";
        QTest::newRow("pre padding") << "pre" << " 5 " << "{\"PrePaddingSeconds\": 300}";
        // A sign is accepted and carried through: -5 minutes times 60 is -300 seconds.
        QTest::newRow("negative") << "pre" << "-5" << "{\"PrePaddingSeconds\": -300}";
        // An emptied field means zero and is written as such; it is neither a fault nor a wish to
        // keep the stored 600.
        QTest::newRow("emptied") << "post" << "" << "{\"PostPaddingSeconds\": 0}";
        QTest::newRow("letters") << "pre" << "80a" << "fault";
        QTest::newRow("decimal") << "post" << "1,5" << "fault";
        QTest::newRow("guide days") << "days" << "7" << "{\"GuideDays\": 7}";
        QTest::newRow("path trimmed") << "path" << " /dvr " << "{\"RecordingPath\": \"/dvr\"}";
        // The test sets the switch without reading the "off" text. The stored document lacks this
        // key, so the row also shows that a changed default adds its key.
        QTest::newRow("switch") << "nfo" << "off" << "{\"SaveRecordingNFO\": false}";
    }
    void recordingBody()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, changes);
        const json stored = storedConfiguration();
        const LiveTvConfiguration config(stored);
        RecordingForm form = config.recordingForm();
        // The form shows 1 for the stored 90 seconds. The untouched row still expects 90 back, so
        // the body cannot simply be recomputed from the text: 1 times 60 would give 60 and lose
        // half a minute. An unchanged field must leave its stored value alone.
        QCOMPARE(form.prePadding, QStringLiteral("1"));
        // The same holds here: the form shows 0, yet saving without touching the choice must send
        // 4 back.
        QCOMPARE(form.guideDays, 0); // 4 is no choice: automatic shown
        QCOMPARE(form.postProcessor, QString());
        QVERIFY(form.saveNfo && form.saveImages); // absent: on
        if (field == QLatin1String("pre"))
            form.prePadding = typed;
        else if (field == QLatin1String("post"))
            form.postPadding = typed;
        else if (field == QLatin1String("days"))
            form.guideDays = typed.toInt();
        else if (field == QLatin1String("path"))
            form.recordingPath = typed;
        else if (field == QLatin1String("nfo"))
            form.saveNfo = false;
        const FormReading reading = config.recordingBody(form);
        if (changes == QLatin1String("fault")) {
            QVERIFY(!reading.body);
            // One field was given bad text, so exactly one of the two flags may be set. This does
            // not check which one.
            QVERIFY(reading.faults.first != reading.faults.second);
            return;
        }
        QVERIFY(reading.body);
        json expected = stored;
        // A merge patch overwrites the named keys and keeps the others. It would delete a key
        // whose patch value is null, which is fine here because no row writes null.
        expected.merge_patch(json::parse(changes.toStdString()));
        // The dumped texts are compared because json's own equality treats 1 and 1.0 as equal, and
        // a number that changed its type would slip through. Object keys are dumped in sorted
        // order, so the order of writing does not matter.
        QCOMPARE(QString::fromStdString(reading.body->dump()), QString::fromStdString(expected.dump()));
        QVERIFY(!reading.body->contains("SaveRecordingImages")); // a missing key stays missing
    }

    // With no PrePaddingSeconds in the document, the padding is read from the minutes key. A
    // change is written in seconds, 3 times 60 being 180, while the older key keeps its 2, so
    // after a save the two may disagree.
    void olderMinuteKeys()
    {
        const LiveTvConfiguration config(json::parse("{\"PrePaddingMinutes\": 2, \"PostPaddingSeconds\": null}"));
        QCOMPARE(config.recordingForm().prePadding, QStringLiteral("2"));
        RecordingForm form = config.recordingForm();
        form.prePadding = QStringLiteral("3");
        const FormReading reading = config.recordingBody(form);
        QVERIFY((*reading.body)["PrePaddingSeconds"] == json(180));
        QVERIFY((*reading.body)["PrePaddingMinutes"] == json(2));
    }

    void mbps_data()
    {
        QTest::addColumn<qint64>("bits");
        QTest::addColumn<QString>("text");
        QTest::newRow("20") << qint64(20000000) << "20.0";
        QTest::newRow("8") << qint64(8000000) << "8.0";
        QTest::newRow("1.5") << qint64(1500000) << "1.5";
        // No digits are rounded off for display, since the text is also what gets read back. Whole
        // values still keep one decimal, as in "20.0".
        QTest::newRow("odd") << qint64(1234567) << "1.234567";
        QTest::newRow("zero") << qint64(0) << "";
        QTest::newRow("below") << qint64(-1) << "";
    }
    void mbps()
    {
        QFETCH(qint64, bits);
        QFETCH(QString, text);
        QCOMPARE(liveTvMbpsText(bits), text);
        // The way back is checked for positive rates alone: 0 and -1 both show as empty text, and
        // empty text reads as 0, so -1 could not return.
        if (bits > 0)
            QCOMPARE(liveTvBitsPerSecond(text), std::optional<qint64>(bits));
        QCOMPARE(liveTvBitsPerSecond(QStringLiteral("12.5")), std::optional<qint64>(12500000));
        QCOMPARE(liveTvBitsPerSecond(QStringLiteral("")), std::optional<qint64>(0));
        // Nothing is returned for text that is no usable number, which keeps it apart from the 0
        // of an empty field. "inf" needs its own check because common number parsers accept it as
        // a value.
        QCOMPARE(liveTvBitsPerSecond(QStringLiteral("1,5")), std::nullopt);
        QCOMPARE(liveTvBitsPerSecond(QStringLiteral("inf")), std::nullopt);
    }

    void tunerForm()
    {
        // A seed's type the server does not offer: the first type shown.
        const TunerDraft odd(doc("{\"Id\": \"x\", \"TunerType\": \"satip\", \"Path\": \"/list.m3u\", \"Name\": \"N\", \"FallbackMaxStreamingBitrate\": 0}"), types());
        // The stored Id is what makes this an edit; the unknown type does not change that.
        QVERIFY(odd.editing());
        QCOMPARE(odd.initial().type, QStringLiteral("hdhomerun"));
        // The seed has neither Url nor FriendlyName, so the form takes Path and Name in their
        // place.
        QCOMPARE(odd.initial().url, QStringLiteral("/list.m3u"));
        QCOMPARE(odd.initial().friendlyName, QStringLiteral("N"));
        // A bitrate of 0 shows as an empty field, which reads back as 0.
        QCOMPARE(odd.initial().bitrateMbps, QString());
        // Built-in types when the server gives none.
        const QList<TunerType> builtIn = liveTvTunerTypes({json::parse("{\"Name\": \"No id\"}")}, englishTexts());
        // The one entry passed in has no id and is skipped, so the list ends up empty and the
        // built-in types step in.
        QCOMPARE(builtIn.size(), 2);
        QCOMPARE(builtIn[0].id, QStringLiteral("m3u"));
        const TunerDraft fresh(nullptr, builtIn);
        QVERIFY(!fresh.editing());
        // m3u leads the built-in list, so it is preselected here, whereas the list from types()
        // would give hdhomerun.
        QCOMPARE(fresh.initial().type, QStringLiteral("m3u"));
        QCOMPARE(fresh.initial().tunerCount, QStringLiteral("0"));
    }

    // The host as sent, with only what the form changed; a new host gets
    // every key of the form.
    void tunerBody_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("changes"); // "fault" when held
        QTest::newRow("untouched") << "" << "" << "{}";
        QTest::newRow("renamed") << "name" << " Den " << "{\"FriendlyName\": \"Den\"}";
        // A name of blanks is written as an explicit null, so the key stays in the body instead of
        // vanishing. That decides how tunerBody has to apply the changes.
        QTest::newRow("name cleared") << "name" << " " << "{\"FriendlyName\": null}";
        QTest::newRow("bitrate") << "bitrate" << "12.5" << "{\"FallbackMaxStreamingBitrate\": 12500000}";
        QTest::newRow("bitrate emptied") << "bitrate" << "" << "{\"FallbackMaxStreamingBitrate\": 0}";
        QTest::newRow("bitrate comma") << "bitrate" << "1,5" << "fault";
        QTest::newRow("count letters") << "count" << "abc" << "fault";
        QTest::newRow("count") << "count" << "4" << "{\"TunerCount\": 4}";
        QTest::newRow("type") << "type" << "m3u" << "{\"Type\": \"m3u\"}";
    }
    void tunerBody()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, changes);
        // DeviceId, EnabledTuners and Source must survive a save although no field in this test
        // touches them. The empty UserAgent must also stay an empty string, whereas a new tuner
        // sends null for the same blank field.
        const char *stored = "{\"Id\": \"tuner-1\", \"Url\": \"http://127.0.0.1:5004\", \"Type\": \"hdhomerun\", \"DeviceId\": \"1080AB5C\", \"FriendlyName\": \"Living room tuner\", \"ImportFavoritesOnly\": false, \"AllowHWTranscoding\": false, \"TunerCount\": 2, \"UserAgent\": \"\", \"IgnoreDts\": true, \"FallbackMaxStreamingBitrate\": 20000000, \"EnabledTuners\": [\"a\"], \"Source\": \"x\"}";
        const TunerDraft draft(doc(stored), types());
        TunerForm form = draft.initial();
        QCOMPARE(form.bitrateMbps, QStringLiteral("20.0"));
        if (field == QLatin1String("name"))
            form.friendlyName = typed;
        else if (field == QLatin1String("bitrate"))
            form.bitrateMbps = typed;
        else if (field == QLatin1String("count"))
            form.tunerCount = typed;
        else if (field == QLatin1String("type"))
            form.type = typed;
        const FormReading reading = draft.body(form);
        if (changes == QLatin1String("fault")) {
            QVERIFY(!reading.body);
            QVERIFY(reading.faults.any());
            return;
        }
        // The keys the hdhomerun form lacks come with the form's values.
        json expected = json::parse(stored);
        // All four values here are non-null, so a merge patch simply adds the missing keys.
        expected.merge_patch(json::parse("{\"AllowFmp4TranscodingContainer\": false, \"AllowStreamSharing\": true, \"EnableStreamLooping\": false, \"ReadAtNativeFramerate\": true}"));
        const json changed = json::parse(changes.toStdString());
        // The changes are assigned key by key because a merge patch reads null as "remove this
        // key". For the "name cleared" row it would drop FriendlyName, while the body is expected
        // to hold it as null.
        for (auto &[k, v] : changed.items())
            expected[k] = v;
        QCOMPARE(QString::fromStdString(reading.body->dump()), QString::fromStdString(expected.dump()));
    }

    // With no stored entry there is nothing to preserve, so the whole body is pinned as one
    // string. Blank texts become null, the blank bitrate becomes 0, and there is no Id key. A
    // field added to the form's body has to be added here in its sorted place.
    void newTunerBody()
    {
        const TunerDraft draft(nullptr, types());
        const FormReading reading = draft.body(draft.initial());
        QCOMPARE(QString::fromStdString(reading.body->dump()),
                 QStringLiteral("{\"AllowFmp4TranscodingContainer\":false,\"AllowHWTranscoding\":false,\"AllowStreamSharing\":true,"
                                "\"EnableStreamLooping\":false,\"FallbackMaxStreamingBitrate\":0,\"FriendlyName\":null,"
                                "\"IgnoreDts\":true,\"ImportFavoritesOnly\":false,\"ReadAtNativeFramerate\":true,\"TunerCount\":0,"
                                "\"Type\":\"hdhomerun\",\"Url\":null,\"UserAgent\":null}"));
    }

    void categories_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("list");
        // The text is split at the bars, each piece is trimmed and blank ones are dropped, so the
        // two trailing bars add nothing.
        QTest::newRow("pieces") << " Movie| Film||" << QStringList{"Movie", "Film"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("bars only") << " | |" << QStringList{};
    }
    void categories()
    {
        QFETCH(QString, text);
        // QTEST compares the result with the current row's "list" column, so that column needs no
        // fetch.
        QTEST(liveTvSplitCategories(text), "list");
    }

    void providerKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("schedulesDirect");
        QTest::newRow("lower") << "schedulesdirect" << true;
        QTest::newRow("mixed") << "SchedulesDIRECT" << true;
        QTest::newRow("xmltv") << "xmltv" << false;
        // A type that is not Schedules Direct in some casing is handled as XMLTV, and the body
        // then says "xmltv". Saving this entry therefore replaces its stored "emby".
        QTest::newRow("other") << "emby" << false;
    }
    void providerKinds()
    {
        QFETCH(QString, type);
        QFETCH(bool, schedulesDirect);
        const ProviderDraft draft(std::make_shared<const json>(json{{"Id", "p"}, {"Type", type.toStdString()}}));
        QCOMPARE(draft.initial().kind == ProviderKind::schedulesDirect, schedulesDirect);
        const LiveTvJson body = draft.body(draft.initial());
        // The body carries one fixed spelling per kind, whatever casing was stored.
        QVERIFY((*body)["Type"] == json(schedulesDirect ? "SchedulesDirect" : "xmltv"));
    }

    // A stored Schedules Direct provider edited without a new password:
    // the stored one, its mappings and unknown keys go back as they were.
    void schedulesDirectBody()
    {
        const char *stored = "{\"Id\": \"provider-1\", \"Type\": \"schedulesdirect\", \"Username\": \"guide-user\", \"Password\": \"5baa61e4\", \"ListingsId\": \"USA-OTA-12345\", \"ZipCode\": \"12345\", \"Country\": \"USA\", \"EnableAllTuners\": true, \"EnabledTuners\": [], \"ChannelMappings\": [{\"Name\": \"2.1\", \"Value\": \"10001\"}]}";
        ProviderDraft draft(doc(stored));
        QVERIFY(draft.editing());
        ProviderForm form = draft.initial();
        // The stored password is not put into the form, so an empty field has to mean "keep it"
        // and not "clear it".
        QCOMPARE(form.password, QString());
        QCOMPARE(form.listingsId, QStringLiteral("USA-OTA-12345"));
        form.zipCode = QStringLiteral(" 54321 ");
        json expected = json::parse(stored);
        // The type is rewritten in its fixed spelling even though the user did not touch it. The
        // zip code is the one real edit, and it is trimmed.
        expected["Type"] = "SchedulesDirect";
        expected["ZipCode"] = "54321";
        QCOMPARE(QString::fromStdString(draft.body(form)->dump()), QString::fromStdString(expected.dump()));
        // "Get listings" sends what was typed, keeping the stored password
        // while the field is empty, and the rest of the entry.
        const LiveTvJson signIn = draft.signInBody(form);
        QVERIFY((*signIn)["Password"] == json("5baa61e4"));
        QVERIFY((*signIn)["ChannelMappings"] == expected["ChannelMappings"]);
        form.password = QStringLiteral(" secret ");
        // Unlike the zip code, a password keeps its outer spaces, since they may be part of it.
        QVERIFY((*draft.body(form))["Password"] == json(" secret "));
        QVERIFY((*draft.signInBody(form))["Password"] == json(" secret "));
        // A new provider: the sign-in sends the empty password too.
        const ProviderDraft fresh(nullptr);
        ProviderForm typed = fresh.initial();
        typed.kind = ProviderKind::schedulesDirect;
        QVERIFY((*fresh.signInBody(typed))["Password"] == json(""));
        // The save leaves out an empty password while the sign-in above sends it as "". The two
        // bodies differ on this point, so they cannot share one rule for the field.
        QVERIFY(!fresh.body(typed)->contains("Password"));
        QVERIFY(!fresh.body(typed)->contains("Id"));
        // The id the sign-in returned is the one saved.
        ProviderDraft signedIn(nullptr);
        // The id lives in the draft, not in the form: the form used on the next line came from
        // another draft, and the body still carries "new-id".
        signedIn.setProviderId(QStringLiteral("new-id"));
        QVERIFY((*signedIn.body(typed))["Id"] == json("new-id"));
    }

    void xmltvBody()
    {
        const ProviderDraft named(doc("{\"Name\": \"Only name\", \"Url\": \"http://guide/x.xml\", \"MovieCategories\": [\"Movie\", \"Film\"]}"));
        QVERIFY(!named.editing()); // known only by its name: added, not edited
        ProviderForm form = named.initial();
        // The entry has no Path, so the form shows its Url. The body below writes that value under
        // Path.
        QCOMPARE(form.path, QStringLiteral("http://guide/x.xml"));
        QCOMPARE(form.movieCategories, QStringLiteral("Movie|Film"));
        form.kidsCategories = QStringLiteral(" Kids| Family||");
        const LiveTvJson body = named.body(form);
        QVERIFY(!body->contains("Id"));
        QVERIFY((*body)["Type"] == json("xmltv"));
        QVERIFY((*body)["Path"] == json("http://guide/x.xml"));
        // The list was joined with bars for the form and split again for the body, and must come
        // back unchanged.
        QVERIFY((*body)["MovieCategories"] == json::parse("[\"Movie\", \"Film\"]"));
        QVERIFY((*body)["KidsCategories"] == json::parse("[\"Kids\", \"Family\"]"));
        // Blank category fields become an empty list, whereas a blank prefix becomes null.
        QVERIFY((*body)["SportsCategories"] == json::array());
        QVERIFY((*body)["MoviePrefix"] == json(nullptr));
        QVERIFY((*body)["Name"] == json("Only name"));
    }

    void countriesAndLineups()
    {
        // The server passes Schedules Direct's own camel-case entries on.
        const QList<LiveTvChoice> countries = liveTvCountries({json::parse("{\"fullName\": \"Finland\", \"shortName\": \"FIN\"}"),
                                                               json::parse("{\"FullName\": \"Norway\", \"Id\": \"NOR\"}")});
        // Both spellings of the keys lead to the same pair of id and name. The id comes from
        // shortName in the first entry and from Id in the second.
        QCOMPARE(countries, (QList<LiveTvChoice>{{"FIN", "Finland"}, {"NOR", "Norway"}}));
        const QList<LiveTvChoice> lineups =
            liveTvLineups({json::parse("{\"Id\": \"L1\"}"), json::parse("{\"Name\": \"Antenna\", \"Id\": \"L2\"}")}, QStringLiteral("Unknown"));
        // A lineup without a name is shown by its id. The "Unknown" text passed in is not needed
        // here because both entries have an id.
        QCOMPARE(lineups, (QList<LiveTvChoice>{{"L1", "L1"}, {"L2", "Antenna"}}));
    }

    void mappingBody_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body"); // "" when nothing is sent
        // A blank field is a valid request with an empty object, unlike the bad text further down,
        // which gives no body at all.
        QTest::newRow("empty") << "  " << "{}";
        // A value that is not an object is wrapped under "Mappings"; an object goes out as it is,
        // without the wrapper.
        QTest::newRow("array") << "[1,2]" << "{\"Mappings\":[1,2]}";
        QTest::newRow("null") << "null" << "{\"Mappings\":null}";
        QTest::newRow("text") << "\"a\"" << "{\"Mappings\":\"a\"}";
        QTest::newRow("object") << " {\"ProviderId\": \"p\", \"TunerChannelId\": \"2.1\"} " << "{\"ProviderId\":\"p\",\"TunerChannelId\":\"2.1\"}";
        QTest::newRow("bad") << "{bad" << "";
        // A hundred nested arrays are well-formed JSON, so this row fails on depth alone.
        QTest::newRow("too deep") << QStringLiteral("[").repeated(100) + QStringLiteral("]").repeated(100) << "";
    }
    void mappingBody()
    {
        QFETCH(QString, text);
        QFETCH(QString, body);
        const LiveTvJson result = liveTvMappingBody(text);
        // A null result is turned into empty text to match the rows where nothing is sent. It
        // cannot be confused with a real body, since even an empty object dumps as "{}".
        QCOMPARE(result ? QString::fromStdString(result->dump()) : QString(), body);
    }

    void friendlyError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("notAvailable");
        // 404, 405 and 501 share one message saying the feature is not available; other statuses
        // must not borrow it.
        QTest::newRow("404") << 404 << true;
        QTest::newRow("405") << 405 << true;
        QTest::newRow("501") << 501 << true;
        QTest::newRow("400") << 400 << false;
        QTest::newRow("500") << 500 << false;
    }
    void friendlyError()
    {
        QFETCH(int, status);
        QFETCH(bool, notAvailable);
        const AppLocalizations t = englishTexts();
        // The function takes a captured exception, so the failure is wrapped without being thrown.
        const auto failure = std::make_exception_ptr(
            HttpClientException(HttpClientException::Kind::badResponse, QStringLiteral("refused"), status, QByteArray("Tuner type required")));
        const QString text = liveTvFriendlyError(failure, t);
        // Both directions are checked at once: the listed statuses must give this text, and 400
        // and 500 must give a different one.
        QCOMPARE(text == t.adminLiveTvNotAvailable(), notAvailable);
        QVERIFY(!text.isEmpty());
        if (status == 400)
            QCOMPARE(text, QStringLiteral("Tuner type required")); // the server's reason
    }
};

TARVO_TEST_GUILESS_MAIN(TestLiveTvAdmin)
#include "test_live_tv_admin.moc"
