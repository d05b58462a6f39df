/*
 * Checks word for word the sentences and short labels that the app builds from its translation
 * catalogue: playback methods, transcoding reasons, clock times, row titles, HTTP failures,
 * subtitle search results and audio formats. A test takes a catalogue by language tag, feeds fixed
 * input to the formatting functions and compares the outcome with literal text or with a sentence
 * taken from the same catalogue. Where a result depends on the current time, the test passes in
 * its own, so the day of the run has no effect. The tests share no state and may run in any order.
 * Loops over case tables put a label in scope for each row.
 */
#include "data/models/direct_play.h"
#include "data/models/shared_models.h"
#include "data/catalogue/home_row_titles.h"
#include "data/tracks/playback_labels.h"
#include "data/text/time_labels.h"
#include "data/admin/admin_task_texts.h"
#include "ui/screens/detail/nouveau/nouveau_detail_page.h"
#include "l10n/app_localizations.h"
#include "util/services/service_registry.h"

#include "case_label.h"
#include "compare_eq.h"
#include "test_registry.h"
#include <nlohmann/json.hpp>

using namespace tarvo;
using std::chrono::minutes;
using std::chrono::seconds;

namespace {
// The position of the tag in supportedLocales() serves as the locale index, so the tag must be
// spelled as in that list. An absent tag makes indexOf return -1, and that value is passed on
// unchecked, so add a language to the catalogue before testing it here.
AppLocalizations localized(const QString &tag)
{
    return appLocalizationsForLocaleIndex(int(AppLocalizations::supportedLocales().indexOf(tag)));
}
// Most expected texts below are literals from the English catalogue, so a change of wording there
// has to be repeated in the tests.
AppLocalizations english() { return localized(QStringLiteral("en")); }
} // namespace

// Qt Test finds the private slots through the meta-object and runs them one by one, so a new test
// needs nothing more than a slot declared here and its body. The class has no fields, and a test
// builds what it needs itself.
class L10nLabelsTest : public QObject {
    Q_OBJECT

private slots:
    void methodLabels();
    void directPlayReasons();
    void reasonItemsFromTheResolver();
    void catalogueLabels();
    // Qt Test pairs this slot with the next one by the _data suffix and runs the test once for
    // each row it adds. Rename the two together, or the test loses its rows.
    void clockTimesInRightToLeftSentences_data();
    void clockTimesInRightToLeftSentences();
    void homeSeerrHolidaysGroups();
    void table();
    void upcomingEpisodeFormat();
    void searchLanguage();
    void resultLabels();
    void errorSentences();
    void audioFormatLabel();
};

// The label is chosen from the set of transcoding reasons: a limit on bitrate comes first, then
// video and audio together, then either alone, and otherwise the plain word.
void L10nLabelsTest::methodLabels()
{
    const auto l = english();
    const auto transcode = StreamPlayMethod::transcode;
    // The second reason is written in lower case and still counts as an audio reason, so this
    // function matches reason names without regard to case.
    TARVO_COMPARE_EQ(playbackMethodLabel(l, transcode, {"VideoCodecNotSupported", "audiocodecnotsupported"}), QStringLiteral("Transcoding (Video & Audio)"));
    // Both codec reasons are present too, yet the bitrate reason decides the label.
    TARVO_COMPARE_EQ(playbackMethodLabel(l, transcode, {"VideoCodecNotSupported", "AudioCodecNotSupported", "VIDEOBITRATEEXCEEDSLIMIT"}), QStringLiteral("Transcoding (Bitrate or Resolution)"));
    TARVO_COMPARE_EQ(playbackMethodLabel(l, transcode, {}), QStringLiteral("Transcoding"));
    // A subtitle reason has no suffix of its own, so the label is the same as for an empty list.
    TARVO_COMPARE_EQ(playbackMethodLabel(l, transcode, {"SubtitleCodecNotSupported"}), QStringLiteral("Transcoding"));
    TARVO_COMPARE_EQ(playbackMethodLabel(l, transcode, {"VideoLevelNotSupported"}), QStringLiteral("Transcoding (Video)"));
    TARVO_COMPARE_EQ(playbackMethodLabel(l, transcode, {"AudioChannelsNotSupported"}), QStringLiteral("Transcoding (Audio)"));
    TARVO_COMPARE_EQ(playbackMethodLabel(l, StreamPlayMethod::directPlay, {}), QStringLiteral("Direct Play"));
    TARVO_COMPARE_EQ(playbackMethodLabel(l, StreamPlayMethod::directStream, {}), QStringLiteral("Direct Stream (Remux)"));
    // Without a method value the label comes from the name given as text. That path has its own
    // wording: "Direct Stream" lacks the "(Remux)" that the enum value gets one line up, and a
    // name it does not know becomes "Unknown".
    TARVO_COMPARE_EQ(playbackMethodLabel(l, std::nullopt, {}, QStringLiteral("directStream")), QStringLiteral("Direct Stream"));
    TARVO_COMPARE_EQ(playbackMethodLabel(l, std::nullopt, {}, QStringLiteral("other")), QStringLiteral("Unknown"));
    // Unlike the method label, this lookup is case-sensitive. A code it does not recognise comes
    // back unchanged, so the user sees the raw code instead of an empty line.
    TARVO_COMPARE_EQ(transcodeReasonLabel(QStringLiteral("videocodecnotsupported"), l), QStringLiteral("videocodecnotsupported"));
    TARVO_COMPARE_EQ(transcodeReasonLabel(QStringLiteral("VideoCodecNotSupported"), l), QStringLiteral("Video codec is not supported."));
}

// Covers how one failure detail turns into a sentence plus an optional tip, and then the JSON text
// of a playback request.
void L10nLabelsTest::directPlayReasons()
{
    const auto l = english();
    // A null hint means that no tip may be present, which is not the same as an empty tip.
    struct Case {
        const char *name;
        DirectPlayFailureDetail detail;
        DirectPlayReasonPreferences prefs;
        const char *text;
        const char *hint;
    };
    // The preferences decide which tip appears. The passthrough mode governs the audio tip, and
    // the false second value in assOff is what makes the ASS/SSA sentence speak of direct play
    // being turned off.
    const auto autoMode = DirectPlayReasonPreferences{AudioPassthroughMode::auto_, true, true};
    const auto manual = DirectPlayReasonPreferences{AudioPassthroughMode::manual, true, true};
    const auto assOff = DirectPlayReasonPreferences{AudioPassthroughMode::disabled, false, true};
    // The details are filled by position: code, codec, a value left unset here, source bitrate,
    // maximum bitrate, channel count. The two eac3 rows differ in passthrough mode alone, and the
    // tip to enable passthrough disappears once the mode is manual. Bitrates are divided by a
    // million and shown with one decimal, so 45'000'000 reads 45.0 Mbps. Without a maximum there
    // is nothing to compare with, so that row expects a sentence without figures but keeps its
    // tip. An unlisted range code is shown as it stands.
    const std::vector<Case> cases = {
        {"eac3 auto", {"AudioCodecNotSupported", QStringLiteral("eac3")}, autoMode, "Audio codec (EAC3) is not supported directly.",
         "Tip: If your audio receiver or soundbar supports EAC3, enable Audio Passthrough in Audio settings."},
        {"eac3 manual", {"AudioCodecNotSupported", QStringLiteral("eac3")}, manual, "Audio codec (EAC3) is not supported directly.", nullptr},
        {"ssa off", {"SubtitleCodecNotSupported", QStringLiteral("ssa")}, assOff,
         "ASS/SSA subtitles require transcoding because direct play is turned off.",
         "Tip: Enable 'ASS/SSA Direct Play' in Playback settings to play directly without transcoding."},
        {"pgs on", {"SubtitleCodecNotSupported", QStringLiteral("hdmv_pgs_subtitle")}, autoMode,
         "Subtitle format (PGS) is not supported directly and must be burned in.", nullptr},
        {"bitrate", {"ContainerBitrateExceedsLimit", std::nullopt, std::nullopt, 45'000'000, 20'000'000}, autoMode,
         "File bitrate (45.0 Mbps) exceeds the configured streaming limit (20.0 Mbps).",
         "Tip: Increase 'Maximum Bitrate' in Playback settings to allow direct streaming."},
        {"bitrate without max", {"VideoBitrateExceedsLimit", std::nullopt, std::nullopt, 45'000'000}, autoMode,
         "Video bitrate exceeds streaming limit.", "Tip: Increase 'Maximum Bitrate' in Playback settings to allow direct streaming."},
        {"range type code", {"VideoRangeTypeNotSupported"}, autoMode, "VideoRangeTypeNotSupported", nullptr},
        {"channels", {"AudioChannelsNotSupported", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 8}, autoMode,
         "Audio channel count (8ch) exceeds the player limit.",
         "Tip: Adjust 'Max Audio Channels' or multichannel downmixing in Audio settings."},
        {"fallback", {"DirectPlayError"}, autoMode, "Direct play is not supported for this media format.", nullptr},
    };
    for (const auto &c : cases) {
        const tarvo::test::CaseLabel label(c.name);
        const auto item = formatDirectPlayReason(c.detail, l, c.prefs);
        TARVO_COMPARE_EQ(item.text, QString::fromUtf8(c.text));
        TARVO_COMPARE_EQ(item.hint.value_or(QString()), QString::fromUtf8(c.hint ? c.hint : ""));
        // The comparison above turns a missing tip into an empty string, so this one is needed to
        // tell the two apart.
        TARVO_COMPARE_EQ(item.hint.has_value(), c.hint != nullptr);
    }
    TARVO_COMPARE_EQ((DirectPlayReasonItem{"A", QStringLiteral("B")}).toString(), QStringLiteral("A (Hint: B)"));

    // The request is compared as raw text, not as parsed JSON, so the order of the keys and the
    // absence of spaces are part of what is checked.
    PlaybackInfoRequest request;
    request.audioStreamIndex = 1;
    request.deviceProfile = {{"MaxStreamingBitrate", 1}};
    const QString body = request.toJsonText();
    // No start position was set, and an unset value has to be left out of the body, not sent as
    // null or zero.
    QVERIFY(!(body.contains(QStringLiteral("StartTimeTicks"))));
    // The test sets none of these three flags, so their true values are the defaults of the
    // request type.
    QVERIFY(body.endsWith(QStringLiteral(R"("AllowVideoStreamCopy":true,"AllowAudioStreamCopy":true,"AutoOpenLiveStream":true})")));
    QVERIFY(body.startsWith(QStringLiteral(R"({"AudioStreamIndex":1,"DeviceProfile")")));
}

// Replaces the resolver with a lambda that records what it receives. This checks two directions at
// once: the arguments reach the resolver unaltered, and the details it returns become display
// items in the same order.
void L10nLabelsTest::reasonItemsFromTheResolver()
{
    const auto l = english();
    // The lambda below writes to this variable by reference, so it holds useful values only after
    // buildDirectPlayReasonItems has called the resolver.
    DirectPlayFailureInputs seen;
    // It returns two details whatever the input. The call below passes a single transcoding
    // reason, so two items in the result prove that they come from the resolver and not from that
    // list.
    const DirectPlayFailureResolver resolver = [&](const DirectPlayFailureInputs &in) {
        seen = in;
        return std::vector<DirectPlayFailureDetail>{{"SubtitleCodecNotSupported", QStringLiteral("ass")}, {"DirectPlayError"}};
    };
    // The string in the middle is not an object and must be dropped without an error: three
    // entries go in and two streams are expected in seen.mediaStreams.
    const nlohmann::json streams = {{{"Type", "Video"}, {"Index", 0}}, "junk", {{"Type", "Audio"}, {"Index", 1}}};
    const DirectPlaySourceSummary summary{QStringLiteral("mkv"), 45'000'000, mediaStreamsOf(&streams)};
    const nlohmann::json profile = {{"Name", "p"}};
    // The numbers after the preferences are the selected audio stream, 1, and the selected
    // subtitle stream, -1. The negative index has to reach the resolver as it is and must not be
    // turned into a missing value.
    const auto items = buildDirectPlayReasonItems(profile, l, 8'000'000, summary,
                                                  DirectPlayReasonPreferences{AudioPassthroughMode::disabled, false, true}, 1, -1,
                                                  {"SubtitleCodecNotSupported"}, resolver);
    TARVO_COMPARE_EQ(items.size(), 2u);
    // The codec "ass" gets the same sentence as "ssa" in the previous test, because the
    // preferences passed above have that direct play switched off.
    TARVO_COMPARE_EQ(items[0].text, QStringLiteral("ASS/SSA subtitles require transcoding because direct play is turned off."));
    TARVO_COMPARE_EQ(items[1].text, QStringLiteral("Direct play is not supported for this media format."));
    TARVO_COMPARE_EQ(seen.container, QStringLiteral("mkv"));
    TARVO_COMPARE_EQ(seen.sourceBitrate, 45'000'000);
    TARVO_COMPARE_EQ(seen.maxStreamingBitrate, 8'000'000);
    TARVO_COMPARE_EQ(seen.mediaStreams.size(), 2u);
    TARVO_COMPARE_EQ(seen.selectedAudioStreamIndex, 1);
    TARVO_COMPARE_EQ(seen.selectedSubtitleStreamIndex, -1);
    TARVO_COMPARE_EQ(seen.deviceProfile, profile);
    TARVO_COMPARE_EQ(seen.transcodeReasons, QStringList{"SubtitleCodecNotSupported"});
}

// Two locales times three callers give six rows, named like "ar player", so a failure names both
// the language and the place that builds the sentence.
void L10nLabelsTest::clockTimesInRightToLeftSentences_data()
{
    // QFETCH looks the columns up by these names, so they must equal the variable names in the
    // test.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("caller");
    for (const char *locale : {"ar", "he"}) {
        for (const char *caller : {"player", "item page", "task trigger"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(locale), QLatin1String(caller))))
                << QString::fromLatin1(locale) << QString::fromLatin1(caller);
    }
}

// The time keeps its own left-to-right order inside the translated sentence:
// it stands whole between the isolate marks, and the sentence around it is the
// translation's own.
void L10nLabelsTest::clockTimesInRightToLeftSentences()
{
    QFETCH(QString, locale);
    QFETCH(QString, caller);
    const AppLocalizations l = localized(locale);
    // All three branches must arrive at 4:00 AM. The player has 60 - 30 = 30 minutes left after
    // 3:30, the item page adds a running time of 30 minutes to 3:30, and the trigger holds four
    // hours after midnight and does not use this value.
    const QDateTime now(QDate(2024, 1, 1), QTime(3, 30));
    const QString time = QStringLiteral("4:00 AM");
    QString text;
    QString sentence;
    // The strings must match those in the _data slot. A caller that fits neither comparison lands
    // in the last branch and is tested as a task trigger.
    if (caller == QLatin1String("player")) {
        text = formatPlaybackTimeSlot(l, minutes(60), minutes(30), PlaybackTimeSlot::endsAt, false, 1.0, now);
        sentence = l.endsAt(time);
    } else if (caller == QLatin1String("item page")) {
        text = NouveauDetailPage::endTime(minutes(30), false, now, l);
        sentence = l.endsAt(time);
    } else {
        TaskTriggerInfo trigger;
        trigger.kind = QStringLiteral("DailyTrigger");
        // The time of day is counted in ticks of 100 nanoseconds: 4 x 3600 x 10'000'000 =
        // 144'000'000'000. That exceeds 32 bits, so the LL suffix must stay on the first factor.
        trigger.timeOfDay = 4LL * 3600 * 10'000'000;
        text = triggerDescription(trigger, l);
        sentence = l.adminTaskTriggerDaily(time);
    }
    // Makes sure the catalogue really returned a right-to-left translation. An English sentence
    // would otherwise satisfy the checks below and prove nothing.
    QVERIFY(QString(sentence).isRightToLeft());
    // The marks must touch the time on both sides. On failure the whole text is printed, since the
    // marks themselves are invisible.
    QVERIFY2(text.contains(QChar(0x2066) + time + QChar(0x2069)), qPrintable(text));
    // Taking the marks out must give back exactly the translated sentence, so the formatter may
    // add nothing else. remove() changes its string in place, which is why it works on a copy.
    QCOMPARE(QString(text).remove(QChar(0x2066)).remove(QChar(0x2069)), sentence);
}

// Works from a fixed clock of 10:00 to cover end times, the time slots of the player and relative
// ages.
void L10nLabelsTest::catalogueLabels()
{
    const auto l = english();
    const QDateTime now(QDate(2024, 1, 1), QTime(10, 0));
    // Half an hour remains, and at double speed it takes 15 minutes, hence 10:15.
    TARVO_COMPARE_EQ(formatPlaybackEndsAt(l, minutes(60), minutes(30), true, 2.0, now), QStringLiteral("Ends at \u206610:15\u2069"));
    // A speed of zero cannot divide the remaining time, so it counts as normal speed and the
    // result is 10:30.
    TARVO_COMPARE_EQ(formatPlaybackEndsAt(l, minutes(60), minutes(30), true, 0.0, now), QStringLiteral("Ends at \u206610:30\u2069"));
    // With nothing left to play there is no end time, and the label is empty.
    TARVO_COMPARE_EQ(formatPlaybackEndsAt(l, minutes(60), minutes(60), true, 1.0, now), QString());
    // The position lies one minute past the end. No end time can be given, so the slot shows the
    // full length of 60 minutes instead.
    TARVO_COMPARE_EQ(formatPlaybackTrailingTime(l, minutes(60), PlaybackTimeDisplay::endsAt, minutes(61), true, 1.0, now), QStringLiteral("1:00:00"));
    // The remaining time stops at zero instead of going to minus one minute, and the minus sign
    // stays in front.
    TARVO_COMPARE_EQ(formatPlaybackTrailingTime(l, minutes(60), PlaybackTimeDisplay::timeRemaining, minutes(61), true, 1.0, now), QStringLiteral("-0:00"));
    TARVO_COMPARE_EQ(formatPlaybackTimeSlot(l, minutes(60), seconds(5), PlaybackTimeSlot::elapsed, true), QStringLiteral("0:05"));
    // This slot shows the wall clock: the position of five seconds has no effect on it. The false
    // asks for the 12-hour form.
    TARVO_COMPARE_EQ(formatPlaybackTimeSlot(l, minutes(60), seconds(5), PlaybackTimeSlot::time, false, 1.0, now), QStringLiteral("10:00 AM"));
    TARVO_COMPARE_EQ(formatPlaybackTimeSlot(l, minutes(60), seconds(5), PlaybackTimeSlot::none, true), QString());
    TARVO_COMPARE_EQ(relativeTimeLabel(l, now.addSecs(-59), now), QStringLiteral("Just now"));
    // A moment in the future, as when two clocks differ slightly, is treated as now and gives no
    // negative age.
    TARVO_COMPARE_EQ(relativeTimeLabel(l, now.addSecs(30), now), QStringLiteral("Just now"));
    TARVO_COMPARE_EQ(relativeTimeLabel(l, now.addSecs(-61), now), QStringLiteral("1m ago"));
    // Ages are rounded down: 23 hours and 59 minutes stay 23h, and the day form begins at exactly
    // 24 hours, as the next line shows.
    TARVO_COMPARE_EQ(relativeTimeLabel(l, now.addSecs(-(23 * 3600 + 59 * 60)), now), QStringLiteral("23h ago"));
    TARVO_COMPARE_EQ(relativeTimeLabel(l, now.addSecs(-24 * 3600), now), QStringLiteral("1d ago"));
}

// Covers titles picked by a row id, a request row type, a holiday name, a collection type or a
// search group.
void L10nLabelsTest::homeSeerrHolidaysGroups()
{
    const auto l = english();
    // The default title "Stored" works as a marker: if it comes back, the function kept the stored
    // title; if not, it took one from the catalogue.
    auto row = [](const char *id, const char *title = "Stored") {
        HomeRow r;
        r.id = QString::fromUtf8(id);
        r.title = QString::fromUtf8(title);
        return r;
    };
    // The last argument asks for the title of the merged row. It acts on the plain id "resume" but
    // not on "resume_lib" two lines down, which keeps the short title.
    TARVO_COMPARE_EQ(localizeHomeRowTitle(l, row("resume"), true), QStringLiteral("Continue Watching & Next Up"));
    TARVO_COMPARE_EQ(localizeHomeRowTitle(l, row("resume")), QStringLiteral("Continue Watching"));
    TARVO_COMPARE_EQ(localizeHomeRowTitle(l, row("resume_lib"), true), QStringLiteral("Continue Watching"));
    // For this id the stored title is edited, not replaced: a leading "Latest" becomes "Recently
    // Added" and the library name stays. A title without that word is left as it is, as the next
    // line shows.
    TARVO_COMPARE_EQ(localizeHomeRowTitle(l, row("latest_lib", "Latest Films")), QStringLiteral("Recently Added Films"));
    TARVO_COMPARE_EQ(localizeHomeRowTitle(l, row("latest_lib", "Films")), QStringLiteral("Films"));
    // For this id prefix the stored title is ignored altogether, unlike for the "latest" row
    // above.
    TARVO_COMPARE_EQ(localizeHomeRowTitle(l, row("latestBooks_x", "Latest Stuff")), QStringLiteral("Latest Books"));
    // The brand word is cut from the title together with its space, at the front here and at the
    // end in the next line.
    TARVO_COMPARE_EQ(localizeHomeRowTitle(l, row("imdb_top", "IMDb Top 250")), QStringLiteral("Top 250"));
    TARVO_COMPARE_EQ(localizeHomeRowTitle(l, row("imdb_top", "Top Rated IMDb")), QStringLiteral("Top Rated"));
    // Row ids are case-sensitive, so this one is unknown and the stored title survives.
    TARVO_COMPARE_EQ(localizeHomeRowTitle(l, row("RESUME")), QStringLiteral("Stored"));
    TARVO_COMPARE_EQ(localizeHomeRowTitle(l, row("radarr_calendar")), QStringLiteral("Upcoming Movies (Radarr)"));
    TARVO_COMPARE_EQ(localizeHomeRowTitle(l, row("libraryTilesSmall")), QStringLiteral("My Media"));
    TARVO_COMPARE_EQ(localizeSeerrRowTitle(SeerrRowType::seriesGenres, l), QStringLiteral("Series Genres"));
    TARVO_COMPARE_EQ(seasonalHolidayTitle(QStringLiteral("christmas"), l), QStringLiteral("Christmas Movies"));
    TARVO_COMPARE_EQ(seasonalHolidayTitle(QStringLiteral("halloween"), l), QStringLiteral("Halloween"));
    // A holiday without an entry of its own gets the general title, not an empty one.
    TARVO_COMPARE_EQ(seasonalHolidayTitle(QStringLiteral("arbor"), l), QStringLiteral("Seasonal Row"));
    // Collection types are matched without regard to case, and a missing type falls back to the
    // general word.
    TARVO_COMPARE_EQ(genericDescriptorForCollectionType(l, QStringLiteral("TVSHOWS")), QStringLiteral("TV Shows"));
    TARVO_COMPARE_EQ(genericDescriptorForCollectionType(l, std::nullopt), QStringLiteral("Library"));
    TARVO_COMPARE_EQ(localizeSearchGroupTitle(QStringLiteral("Artists"), l), QStringLiteral("Artists"));
    TARVO_COMPARE_EQ(localizeSearchGroupTitle(QStringLiteral("Seasons"), l), QStringLiteral("Seasons"));
    TARVO_COMPARE_EQ(localizeSearchGroupTitle(QStringLiteral("Other"), l), QStringLiteral("Other"));
}

#include "data/text/error_description.h"

#include <server_core/errors.h>
#include <server_core/http_client_exception.h>

// Traces how an HTTP failure becomes one sentence. A failed connection or a timeout is settled
// first, then a readable message from the body is used, and last comes a sentence chosen by the
// status code.
void L10nLabelsTest::table()
{
    const auto l = english();
    using Kind = HttpClientException::Kind;
    // One body is longer than the limit of 200 characters and must be cut with dots added. The
    // other is exactly 200 long and must come through whole.
    const QByteArray longText(500, 'x');
    const QByteArray exact(200, 'y');
    const QString unreachable = QStringLiteral("Unable to connect to server");
    struct Case { const char *name; HttpClientException failure; QString expected; };
    // In the "blank Message" row the first key holds just spaces, so the search goes on to
    // "error"; found texts are also trimmed. Markup and a JSON list hold no usable message, so the
    // status decides. The "receive timeout" row has a status and a message, yet the kind of
    // failure outranks both. The "refused" and "host lookup" rows have an unspecific kind and no
    // status, and are recognised by the underlying error text.
    const std::vector<Case> cases = {
        {"message", {Kind::badResponse, "m", 404, QByteArray(R"({"message":"Not here"})")}, "Not here"},
        {"empty body", {Kind::badResponse, "m", 404, QByteArray()}, l.failureNotFound()},
        {"long text", {Kind::badResponse, "m", 500, longText}, QString(200, 'x') + "..."},
        {"exact text", {Kind::badResponse, "m", 500, exact}, QString(200, 'y')},
        {"markup", {Kind::badResponse, "m", 502, QByteArray("<html>bad gateway</html>")}, l.failureServerProblem()},
        {"blank Message", {Kind::badResponse, "m", 400, QByteArray(R"({"Message":"  ","error":"Bad id"})")}, "Bad id"},
        {"detail key", {Kind::badResponse, "m", 400, QByteArray(R"({"detail":" Too big "})")}, "Too big"},
        {"list body", {Kind::badResponse, "m", 409, QByteArray(R"([1,2])")}, l.failureRequestRefused()},
        {"200 unknown", {Kind::unknown, "m", 200, QByteArray(R"({"x":1})")}, "Unknown error"},
        {"refused", {Kind::unknown, "m", std::nullopt, std::nullopt, "SocketException: Connection refused"}, unreachable},
        {"host lookup", {Kind::badResponse, "m", std::nullopt, std::nullopt, "Failed host lookup: 'x'"}, unreachable},
        {"cancelled", {Kind::cancel, "m"}, "Unknown error"},
        {"connection timeout", {Kind::connectionTimeout, "m"}, unreachable},
        {"send timeout", {Kind::sendTimeout, "m"}, unreachable},
        {"receive timeout", {Kind::receiveTimeout, "m", 404, QByteArray(R"({"message":"x"})")}, unreachable},
        {"bad certificate", {Kind::badCertificate, "m"}, unreachable},
        {"connection error", {Kind::connectionError, "m", std::nullopt, std::nullopt, "whatever"}, unreachable},
    };
    for (const auto &c : cases) {
        const tarvo::test::CaseLabel label(c.name);
        TARVO_COMPARE_EQ(describeHttpFailure(c.failure, l), c.expected);
        // Sends the same failure through the general entry point as an exception pointer, which
        // must recognise the HTTP type and give the identical sentence. make_exception_ptr copies
        // the failure, so the table row stays intact.
        TARVO_COMPARE_EQ(describeError(std::make_exception_ptr(c.failure), l), c.expected);
    }
    TARVO_COMPARE_EQ(describeError(std::make_exception_ptr(OperationTimeout("t")), l), unreachable);
    // The text of an ordinary exception is meant for logs. The user gets the general sentence, and
    // "Nope" must not show up in it.
    TARVO_COMPARE_EQ(describeError(std::make_exception_ptr(std::runtime_error("Exception: Nope")), l), l.failureUnexpected());
    TARVO_COMPARE_EQ(describeError(std::make_exception_ptr(StateError("userId not configured")), l), l.failureUnexpected());
    // An int is not derived from std::exception, so this passes only if the function also handles
    // thrown values of other types.
    TARVO_COMPARE_EQ(describeError(std::make_exception_ptr(42), l), l.failureUnexpected());
    // The composition root's failures: who misses which service, in the catalogue's words.
    TARVO_COMPARE_EQ(describeError(std::make_exception_ptr(MissingRequiredService("The home screen", "tarvo::Rows")), l),
                     QStringLiteral("The home screen needs tarvo::Rows, which is not registered"));
    // The exception takes a full message and the bare service name. The sentence is built from the
    // name, so the English message of the first argument does not appear.
    TARVO_COMPARE_EQ(describeError(std::make_exception_ptr(ServiceNotRegistered("Service is not registered: tarvo::Rows",
                                                                                "tarvo::Rows")),
                                   l),
                     QStringLiteral("tarvo::Rows is not available"));
}

// The current time is set late in the evening so that counting by calendar day and counting by
// hours would give different words.
void L10nLabelsTest::upcomingEpisodeFormat()
{
    const auto l = english();
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    const QDateTime now(QDate(2024, 1, 10), QTime(23, 45));
    // The episode airs 45 minutes from now, but on the next date, so it has to read "Tomorrow".
    UpcomingEpisodeInfo tomorrow{2, 3, QDateTime(QDate(2024, 1, 11), QTime(0, 30))};
    TARVO_COMPARE_EQ(tomorrow.format(l, c, now), QStringLiteral("Next: Tomorrow (S2:E3)"));
    UpcomingEpisodeInfo today{1, 1, QDateTime(QDate(2024, 1, 10), QTime(23, 59))};
    TARVO_COMPARE_EQ(today.format(l, c, now), QStringLiteral("Next: Today (S1:E1)"));
    // There is no word for the day before. Past dates use the short date of the locale, "Jan 9"
    // for US English.
    UpcomingEpisodeInfo yesterday{1, 1, QDateTime(QDate(2024, 1, 9), QTime(12, 0))};
    TARVO_COMPARE_EQ(yesterday.format(l, c, now), QStringLiteral("Next: Jan 9 (S1:E1)"));
    QVERIFY(yesterday.hasAired(now));
    // Airing is decided by the exact time and not by the date: 23:59 is still 14 minutes ahead.
    QVERIFY(!(today.hasAired(now)));
}

#include "data/tracks/remote_subtitles.h"

// The language is looked for in order: the user's preference, the subtitle streams, the audio
// streams, and finally "eng".
void L10nLabelsTest::searchLanguage()
{
    using nlohmann::json;
    // The first stream has a blank language and must be skipped, and the second must be trimmed to
    // "fre".
    const std::vector<json> subs = {{{"Language", "  "}}, {{"Language", " fre "}}};
    const std::vector<json> audio = {{{"Language", "eng"}}};
    // A stated preference wins over the streams and is trimmed and put in lower case.
    TARVO_COMPARE_EQ(remoteSubtitleLanguage(QStringLiteral(" GER "), subs, audio), QStringLiteral("ger"));
    TARVO_COMPARE_EQ(remoteSubtitleLanguage(QString(), subs, audio), QStringLiteral("fre"));
    // "none" and "auto" are not languages and count as no preference, so the search moves on to
    // the streams.
    TARVO_COMPARE_EQ(remoteSubtitleLanguage(QStringLiteral("none"), {}, audio), QStringLiteral("eng"));
    TARVO_COMPARE_EQ(remoteSubtitleLanguage(QStringLiteral("auto"), {}, {{{"Index", 1}}}), QStringLiteral("eng"));
    // A language from a stream keeps its capital letter, unlike a preference.
    TARVO_COMPARE_EQ(remoteSubtitleLanguage(QStringLiteral("auto"), {}, {{{"Language", "Jpn"}}}), QStringLiteral("Jpn"));
    // A language of the wrong type is an error and is not skipped like a blank one.
    QVERIFY_THROWS_EXCEPTION(ItemDataError, remoteSubtitleLanguage(QString(), {{{"Language", 3}}}, {}));
}

// Covers the detail line and the flags of a subtitle search result, including which fields are
// left out and which wrong types are refused.
void L10nLabelsTest::resultLabels()
{
    using nlohmann::json;
    const auto l = english();
    // The fixture mixes types on purpose. "Forced" is the text "true" and not a boolean, so no
    // flag may come from it, and the download count has a fraction that is cut off: 1234.9 becomes
    // 1234.
    const json result = {{"Language", "en"}, {"ProviderName", " Open Subs "}, {"Format", "srt"}, {"CommunityRating", 8},
                         {"DownloadCount", 1234.9}, {"FrameRate", 23.976}, {"HearingImpaired", true}, {"Forced", "true"},
                         {"AiTranslated", true}, {"IsHashMatch", true}};
    TARVO_COMPARE_EQ(remoteSubtitleDetails(result, l), QStringLiteral("EN | Open Subs | SRT | 8.0★ | 1234 downloads | 23.976 fps"));
    // The flags follow the function's own order, not that of the fixture, where the
    // hearing-impaired field precedes the AI one.
    TARVO_COMPARE_EQ(remoteSubtitleFlags(result, l), (QStringList{"AI Translated", "SDH", "Perfect match"}));
    // The three-letter field is present but blank, and that is enough to keep "Language" from
    // being used. A frame rate of zero is left out as well, so nothing remains. In the next line
    // the field is null, and then "Language" does step in.
    TARVO_COMPARE_EQ(remoteSubtitleDetails({{"ThreeLetterISOLanguageName", "  "}, {"Language", "en"}, {"FrameRate", 0}}, l), QString());
    TARVO_COMPARE_EQ(remoteSubtitleDetails({{"ThreeLetterISOLanguageName", nullptr}, {"Language", "de"}}, l), QStringLiteral("DE"));
    QVERIFY_THROWS_EXCEPTION(ItemDataError, remoteSubtitleDetails({{"CommunityRating", "8"}}, l));
    // Up to three decimals are kept and trailing zeros after the point removed. The row for 100
    // makes sure that zeros before the point survive.
    const std::pair<double, const char *> rates[] = {{25, "25"}, {29.97, "29.97"}, {23.976, "23.976"}, {10.5, "10.5"}, {100, "100"}};
    for (const auto &[rate, text] : rates) {
        const tarvo::test::CaseLabel label(rate);
        TARVO_COMPARE_EQ(remoteSubtitleFrameRateText(rate), QString::fromLatin1(text));
    }
}

// Covers the sentences shown when a subtitle search fails, and which source of detail wins.
void L10nLabelsTest::errorSentences()
{
    const auto l = english();
    // The translated action word is put into the sentences as it stands, which is why they contain
    // "Search" with a capital letter.
    const QString action = l.search();
    using Kind = HttpClientException::Kind;
    struct Case { const char *name; std::exception_ptr failure; QString expected; };
    // Leaving out the body gives no body at all, which is a different input from the empty byte
    // array in the "500 empty" row.
    const auto http = [](std::optional<int> status, std::optional<QByteArray> body = std::nullopt) {
        return std::make_exception_ptr(HttpClientException(Kind::badResponse, "m", status, std::move(body)));
    };
    // 403 and 404 have sentences of their own. Other statuses use a text from the body, trimmed,
    // whether it is JSON or plain. If the body is empty, or its message is an object and not text,
    // the status number takes its place. Without a status, or for an exception of another type,
    // the general sentence is used.
    const std::vector<Case> cases = {
        {"403", http(403), "Remote subtitle Search requires the Jellyfin subtitle management permission for this user."},
        {"404", http(404), "This item could not be found on the server for remote subtitle Search."},
        {"500 Message", http(500, QByteArray(R"({"Message":"Provider down"})")), "Remote subtitle Search failed: Provider down"},
        {"500 Error", http(500, QByteArray(R"({"Error":" quota "})")), "Remote subtitle Search failed: quota"},
        {"500 text", http(500, QByteArray(" plain reason ")), "Remote subtitle Search failed: plain reason"},
        {"500 empty", http(500, QByteArray()), "Remote subtitle Search failed (HTTP 500)."},
        {"500 non-text message", http(500, QByteArray(R"({"message":{"a":1}})")), "Remote subtitle Search failed (HTTP 500)."},
        {"no status", std::make_exception_ptr(HttpClientException(Kind::connectionError, "m")), "Failed to Search remote subtitles."},
        {"other", std::make_exception_ptr(std::runtime_error("x")), "Failed to Search remote subtitles."},
    };
    for (const auto &c : cases) {
        const tarvo::test::CaseLabel label(c.name);
        TARVO_COMPARE_EQ(remoteSubtitleErrorMessage(c.failure, l, action), c.expected);
    }
}

// The label comes from the profile when that names a known format, and from the codec otherwise.
void L10nLabelsTest::audioFormatLabel()
{
    struct Case { std::optional<QString> profile, codec, expected; };
    // Longer names have to be tested before the shorter ones they contain, or "DTS-HD MA" would
    // end as "DTS-HD" or "DTS". Atmos outranks the TrueHD that carries it. "dca" is another codec
    // name for DTS, and an unlisted variant such as "DTS-ES" falls back to it. A codec without a
    // special rule is trimmed and put in upper case. An unknown profile with an empty codec gives
    // no label.
    const Case cases[] = {
        {QStringLiteral("Dolby TrueHD + Dolby Atmos"), QStringLiteral("truehd"), QStringLiteral("Atmos")},
        {QStringLiteral("Dolby Atmos"), std::nullopt, QStringLiteral("Atmos")},
        {QStringLiteral("DTS-HD MA"), QStringLiteral("dts"), QStringLiteral("DTS-HD MA")},
        {std::nullopt, QStringLiteral("dca"), QStringLiteral("DTS")},
        {QStringLiteral("DTS:X"), QStringLiteral("DTS"), QStringLiteral("DTS:X")},
        {QStringLiteral("DTS-HD High Resolution"), QStringLiteral("dts"), QStringLiteral("DTS-HD HRA")},
        {QStringLiteral("DTS-HD"), QStringLiteral("dts"), QStringLiteral("DTS-HD")},
        {QStringLiteral("DTS-ES"), QStringLiteral("dts"), QStringLiteral("DTS")},
        {std::nullopt, QStringLiteral(" eac3 "), QStringLiteral("EAC3")},
        {QStringLiteral("LC"), QStringLiteral(""), std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const tarvo::test::CaseLabel label(c.profile.value_or("-").toStdString());
        TARVO_COMPARE_EQ(audioLabelFromProfileCodec(c.profile, c.codec), c.expected);
    }
}

// The generated include below must come after the class: with Q_OBJECT in a .cpp file, the
// meta-object code is a separate file that needs the full class definition.
TARVO_TEST_GUILESS_MAIN(L10nLabelsTest)
#include "test_l10n_labels.moc"
