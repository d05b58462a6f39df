/*
 * Pins the rules that choose an audio or subtitle track, from language code handling up to the
 * track a picker highlights. Streams are built as JSON and parsed by MediaStream::fromJson, placed
 * in an input struct with the settings, and the chosen index is compared with a fixed number. That
 * number is the stream's own Index, not its place in the list; for subtitles -1 means off, while
 * nullopt means no answer. The slots share no state, but within a slot the inputs are often
 * changed step by step, so the order of the checks matters there.
 */
#include "data/models/series_track_preference.h"
#include "data/tracks/audio_track_choice.h"
#include "data/tracks/language_utils.h"
#include "data/tracks/subtitle_track_choice.h"
#include "data/tracks/track_highlight.h"

#include <QLocale>
#include "case_label.h"
#include "compare_eq.h"
#include "test_registry.h"
#include <nlohmann/json.hpp>

using namespace tarvo;
using nlohmann::json;

namespace {

// Stream records as the server's maps read.
MediaStream sub(int index, const char *lang, json extra = json::object())
{
    // A null lang leaves the Language key out, which models a stream without a language; assigning
    // the null pointer to the JSON value would be undefined behaviour.
    json s = {{"Type", "Subtitle"}, {"Index", index}};
    if (lang)
        s["Language"] = lang;
    // The extras are copied last, so a case can also replace Type, Index or Language, not just add
    // keys.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s[it.key()] = it.value();
    return MediaStream::fromJson(s);
}

// Two channels by default, so cases that give no count tie on channels and some other rule has to
// decide.
MediaStream audio(int index, const char *lang, int channels = 2, json extra = json::object())
{
    json s = {{"Type", "Audio"}, {"Index", index}, {"Channels", channels}};
    if (lang)
        s["Language"] = lang;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s[it.key()] = it.value();
    return MediaStream::fromJson(s);
}

// Settings not filled in here keep the defaults of the struct; tests set those they need on the
// returned value.
SubtitleChoiceInputs subs(MediaStreamList streams, SubtitleMode mode, const char *preferred = "")
{
    SubtitleChoiceInputs in;
    // The list arrives by value and is moved on, so callers can pass the same const list several
    // times.
    in.streams = std::move(streams);
    in.mode = mode;
    in.preferredLanguage = QString::fromUtf8(preferred);
    in.deviceLanguage = QStringLiteral("en");
    return in;
}

} // namespace

// Qt Test finds the cases through the meta-object and runs the private slots in the order
// declared. A new test must be declared here as a slot, or it is not run.
class TrackChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void languageLocaleLanguageAsThreeLetters();
    void languageNormalizeAndMatch();
    void languageFoldingAndOptions();
    void subtitleChoiceOverridesAndEmpty();
    void subtitleChoiceModesTable();
    void subtitleChoiceForeignMode();
    void subtitleChoiceSdhExternalAndFormat();
    void subtitleChoicePickerMapping();
    void audioChoiceTable();
    void audioChoiceExplicitIndexAndTitle();
    void seriesTrackPreferenceRawForms();
    void seriesTrackPreferenceCreateAndMatch();
    void trackHighlightTable();
};

void TrackChoiceTest::languageLocaleLanguageAsThreeLetters()
{
    // A locale without a language (LANG=C.UTF-8) has no code, not "c".
    TARVO_COMPARE_EQ(localeLanguageIso3(QLocale::c()), QString());
    TARVO_COMPARE_EQ(localeLanguageIso3(QLocale(QStringLiteral("C.UTF-8"))), QString());
    // The territory is dropped, and German gives "deu", not the other three-letter code "ger". The
    // difference matters because the matching below does not join the two.
    TARVO_COMPARE_EQ(localeLanguageIso3(QLocale(QStringLiteral("de_DE"))), QStringLiteral("deu"));
    TARVO_COMPARE_EQ(localeLanguageIso3(QLocale(QStringLiteral("pt_BR"))), QStringLiteral("por"));
}

// Normalizing trims, lowers the case and cuts at the first '-' or '_': " EN-us " becomes "en".
// Blank input, or input that starts with the separator, ends up empty.
void TrackChoiceTest::languageNormalizeAndMatch()
{
    TARVO_COMPARE_EQ(normalizeLanguage(QString()), QString());
    TARVO_COMPARE_EQ(normalizeLanguage(QStringLiteral("   ")), QString());
    TARVO_COMPARE_EQ(normalizeLanguage(QStringLiteral(" EN-us ")), QStringLiteral("en"));
    TARVO_COMPARE_EQ(normalizeLanguage(QStringLiteral("pt_BR")), QStringLiteral("pt"));
    TARVO_COMPARE_EQ(normalizeLanguage(QStringLiteral("-x")), QString());
    // Codes without a mapping pass through unchanged, and so does "chi", which already has three
    // letters. Callers therefore can't take the result as proof of a known language.
    TARVO_COMPARE_EQ(toIso3Language(QStringLiteral("zz")), QStringLiteral("zz"));
    TARVO_COMPARE_EQ(toIso3Language(QStringLiteral("chi")), QStringLiteral("chi"));
    TARVO_COMPARE_EQ(toIso3Language(QStringLiteral("en")), QStringLiteral("eng"));
    // A null stream stands for a track without a language and must not match. "fr" matches "fra"
    // through the three-letter form, but "fre" and "fra", or "ger" and "deu", stay different
    // although each pair names one language.
    struct Case { const char *stream, *preferred; bool expected; };
    const Case cases[] = {{nullptr, "eng", false}, {"ENG", "eng", true}, {"fr", "fra", true},
                          {"fre", "fra", false}, {"en-GB", "eng", true}, {"eng", "en", true}, {"ger", "deu", false}};
    for (const auto &c : cases) {
        const tarvo::test::CaseLabel label(QStringLiteral("%1 vs %2").arg(c.stream ? c.stream : "(none)", c.preferred));
        // The preferred language is passed both normalized and as three letters, so "en" is
        // compared as "en" and as "eng" and matches a stream tagged "eng".
        const QString p = normalizeLanguage(QString::fromUtf8(c.preferred));
        TARVO_COMPARE_EQ(languageMatchesPreferred(c.stream ? QString::fromUtf8(c.stream) : QString(), p, toIso3Language(p)), c.expected);
    }
}

void TrackChoiceTest::languageFoldingAndOptions()
{
    TARVO_COMPARE_EQ(foldForSearch(QStringLiteral("Crème Brûlée")), QStringLiteral("creme brulee"));
    TARVO_COMPARE_EQ(foldAccents(QStringLiteral("Ångström")), QStringLiteral("AngstrOm"));
    TARVO_COMPARE_EQ(foldAccents(QStringLiteral("Æß\u0131")), QStringLiteral("Aß\u0131"));
    const auto &options = supportedLanguageOptions();
    // The size is checked first because the lines below index up to 3; a failed check leaves the
    // test before they run.
    QCOMPARE_GE(options.size(), 6u);
    // These checks fix positions as well as content, so an option inserted ahead of English breaks
    // them even if the list is otherwise right.
    TARVO_COMPARE_EQ(options[0].first, QStringLiteral("ara"));
    TARVO_COMPARE_EQ(options[2], std::make_pair(QStringLiteral("deu"), QStringLiteral("Deutsch")));
    TARVO_COMPARE_EQ(options[3], std::make_pair(QStringLiteral("eng"), QStringLiteral("English (US)")));
    // Each code must be new when it is reached, which proves there are no duplicates. The filled
    // set then serves the membership checks: "nob" is offered, the broader "nor" is not.
    QSet<QString> seen;
    for (const auto &o : options) {
        QVERIFY(!(seen.contains(o.first)));
        seen.insert(o.first);
    }
    QVERIFY(!(seen.contains(QStringLiteral("nor"))));
    QVERIFY(!(seen.contains(QStringLiteral("epo"))));
    QVERIFY(seen.contains(QStringLiteral("nob")));
    QVERIFY(seen.contains(QStringLiteral("tgl")));
    QVERIFY(seen.contains(QStringLiteral("ukr")));
    QVERIFY(seen.contains(QStringLiteral("yue")));
}

void TrackChoiceTest::subtitleChoiceOverridesAndEmpty()
{
    // With no streams the answer is off in all five modes, even when a language is preferred.
    for (auto mode : {SubtitleMode::flagged, SubtitleMode::always, SubtitleMode::foreign, SubtitleMode::forced, SubtitleMode::none})
        TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(subs({}, mode, "eng")), -1);
    auto in = subs({sub(3, "eng")}, SubtitleMode::none);
    // The only stream is 3 and the mode is none, yet 7 is returned: an index already playing is
    // taken as it is, without a lookup. A selected index, 5 below, wins over it in the same way.
    in.activePlaybackIndex = 7;
    TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(in), 7);
    in.selectedIndex = 5;
    TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(in), 5);
}

// Flagged mode shows the interplay best. With German preferred, a German stream gives -1 even
// though English is there; without German, English 3 is taken; a stream marked default is taken
// even beside a German one.
void TrackChoiceTest::subtitleChoiceModesTable()
{
    struct Case {
        const char *name;
        MediaStreamList streams;
        SubtitleMode mode;
        const char *preferred;
        const char *fallback;
        // Often the later stream, so that taking the first of the list would fail the case.
        int expected;
    };
    // Language ranks above the kind of track: English commentary 3 beats French 2, and commentary
    // only loses to another English stream, as 4 beats 3. With German preferred but absent,
    // fallback Spanish 3 comes before English 2. A preference of "none" is not a language, so
    // English 3 still beats French 2. In always mode a plain stream beats a forced one, and the
    // default flag decides between equals.
    const std::vector<Case> cases = {
        {"always picks first of other languages", {sub(2, "fre"), sub(3, "spa")}, SubtitleMode::always, "ger", "", 2},
        {"flagged, German present blocks English", {sub(2, "ger"), sub(3, "eng")}, SubtitleMode::flagged, "ger", "", -1},
        {"flagged, English allowed", {sub(3, "eng"), sub(4, "fre")}, SubtitleMode::flagged, "ger", "", 3},
        {"flagged keeps default", {sub(2, "ger"), sub(3, "fre", {{"IsDefault", true}})}, SubtitleMode::flagged, "ger", "", 3},
        {"forced without forced", {sub(2, "eng"), sub(3, "eng")}, SubtitleMode::forced, "eng", "", -1},
        {"forced picks forced", {sub(2, "eng"), sub(3, "eng", {{"IsForced", true}})}, SubtitleMode::forced, "eng", "", 3},
        {"preferred none orders nothing", {sub(2, "fre"), sub(3, "eng")}, SubtitleMode::always, "none", "", 3},
        {"fallback before english", {sub(2, "eng"), sub(3, "spa")}, SubtitleMode::always, "ger", "spa", 3},
        {"commentary in preferred still beats other language",
         {sub(2, "fre"), sub(3, "eng", {{"Title", "Commentary"}})}, SubtitleMode::always, "eng", "", 3},
        {"commentary after other preferred",
         {sub(3, "eng", {{"Title", "Director commentary"}}), sub(4, "eng")}, SubtitleMode::always, "eng", "", 4},
        {"stream without Index never chosen", {MediaStream::fromJson(json{{"Language", "eng"}})}, SubtitleMode::always, "eng", "", -1},
        {"not forced before forced", {sub(2, "eng", {{"IsForced", true}}), sub(3, "eng")}, SubtitleMode::always, "eng", "", 3},
        {"default breaks tie", {sub(2, "eng"), sub(3, "eng", {{"IsDefault", true}})}, SubtitleMode::always, "eng", "", 3},
    };
    for (const auto &c : cases) {
        const tarvo::test::CaseLabel label(c.name);
        // The table is const, so each case works on a copy of its streams and nothing carries over
        // to the next.
        auto in = subs(c.streams, c.mode, c.preferred);
        in.fallbackLanguage = QString::fromUtf8(c.fallback);
        TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(in), c.expected);
    }
}

// Foreign mode shows subtitles only when the audio is in another language: "en" audio against
// "eng" gives -1, "fre" gives 2. English is both the subtitle preference and the device language
// here, so these checks don't tell which of them the audio is compared with.
void TrackChoiceTest::subtitleChoiceForeignMode()
{
    auto in = subs({sub(2, "eng")}, SubtitleMode::foreign, "eng");
    in.userAudioLanguage = QStringLiteral("auto");
    in.audioLanguage = QStringLiteral("en");
    TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(in), -1);
    in.audioLanguage = QStringLiteral("fre");
    TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(in), 2);
    in.audioLanguage.reset();  // no audio language: subtitles as in always
    TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(in), 2);
}

void TrackChoiceTest::subtitleChoiceSdhExternalAndFormat()
{
    // The title alone marks stream 2 as SDH. Without the preference plain stream 3 wins; with it
    // the order turns round.
    const MediaStreamList sdh = {sub(2, "eng", {{"Title", "English SDH"}}), sub(3, "eng")};
    auto in = subs(sdh, SubtitleMode::always, "eng");
    TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(in), 3);
    in.preferSdh = true;
    TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(in), 2);

    const MediaStreamList ext = {sub(2, "eng", {{"IsExternal", true}}), sub(3, "eng")};
    // Neither stream is SDH, so the preference changes nothing and the embedded stream 3 beats the
    // external 2 both times.
    for (bool preferSdh : {false, true}) {
        auto e = subs(ext, SubtitleMode::always, "eng");
        e.preferSdh = preferSdh;
        TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(e), 3);
    }
    // Once SDH is preferred it outweighs being embedded: external stream 2, marked by the flag
    // instead of a title, beats plain stream 3.
    auto extSdh = subs({sub(2, "eng", {{"DeliveryMethod", " External "}, {"IsHearingImpaired", true}}), sub(3, "eng")},
                       SubtitleMode::always, "eng");
    extSdh.preferSdh = true;
    TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(extSdh), 2);

    // The codec is matched despite its capitals and trailing space. With pgsDirectPlay at its
    // default PGS stream 3 comes first; once direct play is off the text stream 2 does.
    const MediaStreamList formats = {sub(2, "eng", {{"Codec", "srt"}}), sub(3, "eng", {{"Codec", "PGSSUB "}})};
    auto f = subs(formats, SubtitleMode::always, "eng");
    TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(f), 3);
    f.pgsDirectPlay = false;
    TARVO_COMPARE_EQ(computeEffectiveSubtitleIndex(f), 2);
}

void TrackChoiceTest::subtitleChoicePickerMapping()
{
    // The sorted order is 2, 3, 5, whatever the order of the input. Both mappings below need this
    // same sorted list, since picker rows count through it.
    const MediaStreamList streams = {sub(5, "eng", {{"IsExternal", true}}), sub(2, "fre", {{"IsDefault", true}}), sub(3, "ger")};
    const auto sorted = sortedSubtitleStreams(streams);
    TARVO_COMPARE_EQ(sorted.size(), 3u);
    TARVO_COMPARE_EQ(sorted[0].index, 2);
    TARVO_COMPARE_EQ(sorted[2].index, 5);
    // Row 0 is "off" and stream rows start at 1, so stream 5 at position 2 is row 3. No choice
    // gives row 1, while -1 and an index that is not in the list both give row 0.
    TARVO_COMPARE_EQ(computeSubtitleDialogSelectedIndex(sorted, std::nullopt), 1);
    TARVO_COMPARE_EQ(computeSubtitleDialogSelectedIndex(sorted, -1), 0);
    TARVO_COMPARE_EQ(computeSubtitleDialogSelectedIndex(sorted, 5), 3);
    TARVO_COMPARE_EQ(computeSubtitleDialogSelectedIndex(sorted, 9), 0);
    // The way back from row to stream: 0 gives -1 and 3 gives 5. A row out of range gives nullopt,
    // so that it can't be mistaken for switching subtitles off.
    TARVO_COMPARE_EQ(mapSubtitleResultToStreamIndex(0, sorted), -1);
    TARVO_COMPARE_EQ(mapSubtitleResultToStreamIndex(3, sorted), 5);
    TARVO_COMPARE_EQ(mapSubtitleResultToStreamIndex(4, sorted), std::nullopt);
    TARVO_COMPARE_EQ(mapSubtitleResultToStreamIndex(-1, sorted), std::nullopt);
    QVERIFY(shouldRenderSubtitleNatively(QStringLiteral(" ASS ")));
    QVERIFY(!(shouldRenderSubtitleNatively(QStringLiteral("srt"))));
    QVERIFY(!(shouldRenderSubtitleNatively(std::nullopt)));
}

void TrackChoiceTest::audioChoiceTable()
{
    struct Case {
        const char *name;
        MediaStreamList streams;
        const char *preferred;
        bool preferDefault;
        bool preferAd;
        // Audio has no "off" value; nullopt means the list holds no audio stream.
        std::optional<int> expected;
    };
    // Commentary and descriptive tracks are dropped before language is compared, so German 1 beats
    // English commentary 2, unlike with subtitles. A drop that would leave nothing is not made: a
    // lone commentary track is still chosen. Among the rest, language comes before channels,
    // channels before the default flag, and the lower index last. Preferring the default track
    // puts the flag ahead of channels, so stereo 1 beats six-channel 2.
    const std::vector<Case> cases = {
        {"no audio", {sub(1, "eng")}, "eng", false, false, std::nullopt},
        {"more channels", {audio(1, "eng", 2), audio(2, "eng", 6)}, "eng", false, false, 2},
        {"prefer default track", {audio(1, "eng", 2, {{"IsDefault", true}}), audio(2, "eng", 6)}, "eng", true, false, 1},
        {"default breaks equal channels", {audio(1, "eng", 2), audio(2, "eng", 2, {{"IsDefault", true}})}, "eng", false, false, 2},
        {"channels before default", {audio(1, "eng", 6), audio(2, "eng", 2, {{"IsDefault", true}})}, "eng", false, false, 1},
        {"commentary removed", {audio(1, "ger"), audio(2, "eng", 2, {{"Title", "Commentary"}})}, "eng", false, false, 1},
        {"only commentary stays", {audio(2, "eng", 2, {{"IsCommentary", true}})}, "eng", false, false, 2},
        {"descriptive removed", {audio(1, "eng", 6, {{"Title", "Descriptive"}}), audio(2, "eng", 2)}, "eng", false, false, 2},
        {"descriptive preferred", {audio(1, "eng", 2, {{"Title", "Descriptive"}}), audio(2, "eng", 6)}, "eng", false, true, 1},
        {"auto uses english tier", {audio(1, "fre", 6), audio(2, "eng", 2)}, "auto", false, false, 2},
        {"lower index breaks ties", {audio(4, "eng"), audio(3, "eng")}, "eng", false, false, 3},
        {"whole word ad", {audio(1, "eng", 6, {{"DisplayTitle", "English AD"}}), audio(2, "eng", 2)}, "eng", false, false, 2},
    };
    for (const auto &c : cases) {
        const tarvo::test::CaseLabel label(c.name);
        AudioChoiceInputs in;
        in.streams = c.streams;
        in.preferredLanguage = QString::fromUtf8(c.preferred);
        in.preferDefaultAudioTrack = c.preferDefault;
        in.preferAudioDescription = c.preferAd;
        TARVO_COMPARE_EQ(computeEffectiveAudioIndex(in), c.expected);
    }
}

void TrackChoiceTest::audioChoiceExplicitIndexAndTitle()
{
    // Both streams share language and channel count, so without further hints the lower index 1
    // would win; a result of 2 can only come from the title.
    AudioChoiceInputs in;
    in.streams = {audio(1, "fre", 2, {{"Title", "Dialogue"}}), audio(2, "fre", 2, {{"Title", "Director"}})};
    in.preferredLanguage = QStringLiteral("fre");
    in.preferredTitle = QStringLiteral(" director ");
    TARVO_COMPARE_EQ(computeEffectiveAudioIndex(in), 2);
    in.explicitIndex = 9;  // names no stream: ignored
    TARVO_COMPARE_EQ(computeEffectiveAudioIndex(in), 2);
    // An explicit index that does name a stream beats the title, which is still set.
    in.explicitIndex = 1;
    TARVO_COMPARE_EQ(computeEffectiveAudioIndex(in), 1);
    in.explicitIndex.reset();
    // The title still points to 2, so this shows that the preferred index ranks above it.
    in.preferredIndex = 1;
    TARVO_COMPARE_EQ(computeEffectiveAudioIndex(in), 1);
    // Both hints are cleared so that only the channel count can make the new stream 3 win; if "6"
    // were not read as a number, it would have no lead over the stereo tracks.
    in.preferredIndex.reset();
    in.preferredTitle.reset();
    // A channel count sent as a text counts as its number.
    in.streams.push_back(MediaStream::fromJson(json{{"Type", "Audio"}, {"Index", 3}, {"Language", "fre"}, {"Channels", "6"}}));
    TARVO_COMPARE_EQ(computeEffectiveAudioIndex(in), 3);
}

void TrackChoiceTest::seriesTrackPreferenceRawForms()
{
    // The stored text is compared whole, so key order and the presence of an empty title are part
    // of the format. "NONE" is stored as the bare word and loses title and position; with neither
    // language nor title nothing is stored, even at position 4.
    TARVO_COMPARE_EQ(SeriesTrackPreference(QStringLiteral("eng"), QString(), 0).toRawString(), QStringLiteral(R"({"language":"eng","title":"","relativeIndex":0})"));
    TARVO_COMPARE_EQ(SeriesTrackPreference(QStringLiteral("NONE"), QStringLiteral("x"), 3).toRawString(), QStringLiteral("none"));
    TARVO_COMPARE_EQ(SeriesTrackPreference(QString(), QString(), 4).toRawString(), QString());
    QVERIFY(SeriesTrackPreference::fromRawString(QStringLiteral("  none ")).isNone());
    // Text that is not a usable JSON object is kept whole as the language. This covers a bare
    // code, broken JSON and, further down, an object whose language is a number.
    TARVO_COMPARE_EQ(SeriesTrackPreference::fromRawString(QStringLiteral("eng")).language(), QStringLiteral("eng"));
    TARVO_COMPARE_EQ(SeriesTrackPreference::fromRawString(QStringLiteral("{oops")).language(), QStringLiteral("{oops"));
    // A missing relativeIndex is read as 0.
    auto p = SeriesTrackPreference::fromRawString(QStringLiteral(R"({"language":"fre","title":"x"})"));
    TARVO_COMPARE_EQ(p, SeriesTrackPreference(QStringLiteral("fre"), QStringLiteral("x"), 0));
    auto wrong = SeriesTrackPreference::fromRawString(QStringLiteral(R"({"language":5})"));
    TARVO_COMPARE_EQ(wrong.language(), QStringLiteral(R"({"language":5})"));
}

void TrackChoiceTest::seriesTrackPreferenceCreateAndMatch()
{
    // Stream 4 is stored by language, lower-cased title and zero-based position 1, not by its
    // Index, which may differ in the next episode. -1 is remembered as a deliberate "none", while
    // an unknown index such as 42 gives an empty preference.
    const MediaStreamList made = {sub(3, "eng", {{"Title", "1 - English"}}), sub(4, "eng", {{"Title", "English SDH"}}), sub(5, "fre")};
    const auto pref = createSeriesTrackPreferenceFromStream(4, made);
    TARVO_COMPARE_EQ(pref, SeriesTrackPreference(QStringLiteral("eng"), QStringLiteral("english sdh"), 1));
    QVERIFY(createSeriesTrackPreferenceFromStream(-1, made).isNone());
    QVERIFY(!(createSeriesTrackPreferenceFromStream(42, made).isNotEmpty()));

    TARVO_COMPARE_EQ(matchSeriesTrackIndex(pref, {sub(2, "eng", {{"Title", "English"}}), sub(3, "eng", {{"Title", "English SDH"}})}), 3);
    // Neither the title nor position 1 exists here, so the language alone is enough to take 7.
    TARVO_COMPARE_EQ(matchSeriesTrackIndex(pref, {sub(7, "eng", {{"Title", "Full"}})}), 7);
    TARVO_COMPARE_EQ(matchSeriesTrackIndex(pref, {sub(7, "fre"), sub(8, "eng", {{"Title", "English"}})}), 8);
    // A language that is not in the list gives nullopt, leaving the choice to the caller, whereas
    // "none" gives -1, a decision to show nothing.
    TARVO_COMPARE_EQ(matchSeriesTrackIndex(SeriesTrackPreference(QStringLiteral("fre"), QString()), {sub(1, "eng")}), std::nullopt);
    TARVO_COMPARE_EQ(matchSeriesTrackIndex(SeriesTrackPreference::none(), {sub(1, "eng")}), -1);
    TARVO_COMPARE_EQ(matchSeriesTrackIndex(SeriesTrackPreference(QStringLiteral("deu"), QString()), {sub(1, "ger")}), std::nullopt);
    TARVO_COMPARE_EQ(matchSeriesTrackIndex(SeriesTrackPreference(), {sub(1, "ger")}), std::nullopt);
    // Without a language the title decides alone, and part of it is enough: "Signs" is found in
    // "Signs & Songs".
    TARVO_COMPARE_EQ(matchSeriesTrackIndex(SeriesTrackPreference(QString(), QStringLiteral("Signs")),
                                    {sub(1, "eng", {{"Title", "Full"}}), sub(2, "eng", {{"Title", "Signs & Songs"}})}), 2);
}

void TrackChoiceTest::trackHighlightTable()
{
    TrackHighlightContext ctx;
    ctx.deviceLanguage = QStringLiteral("en");
    ctx.audioLanguage = QStringLiteral("eng");
    ctx.subtitleMode = SubtitleMode::always;
    ctx.subtitleLanguage = QStringLiteral("eng");
    const MediaStreamList audios = {audio(1, "eng")};
    const MediaStreamList subsList = {sub(3, "eng"), sub(4, "fre")};
    const QString series = QStringLiteral("S");

    // The third argument wins over the first, and neither is looked up in the list, which holds
    // only stream 1.
    TARVO_COMPARE_EQ(highlightedAudioIndex(2, audios, 5, series, ctx), 5);
    TARVO_COMPARE_EQ(highlightedAudioIndex(2, audios, std::nullopt, series, ctx), 2);
    TARVO_COMPARE_EQ(highlightedAudioIndex(std::nullopt, {}, std::nullopt, series, ctx), std::nullopt);
    TARVO_COMPARE_EQ(highlightedSubtitleIndex(1, std::nullopt, audios, std::nullopt, series, {}, ctx), -1);
    TARVO_COMPARE_EQ(highlightedSubtitleIndex(1, std::nullopt, audios, std::nullopt, series, subsList, ctx), 3);

    ctx.seriesSubtitlePreference = [](const QString &) { return SeriesTrackPreference::none(); };
    TARVO_COMPARE_EQ(highlightedSubtitleIndex(1, std::nullopt, audios, std::nullopt, series, subsList, ctx), -1);
    // The index 4 passed in the call beats the series preference "none", which on its own gave -1.
    TARVO_COMPARE_EQ(highlightedSubtitleIndex(1, std::nullopt, audios, 4, series, subsList, ctx), 4);

    // A series language the episode lacks: general choice with it preferred, mode none lifted to always.
    ctx.subtitleMode = SubtitleMode::none;
    // Neither stream is Spanish, so the general choice moves on to English 3; with mode none left
    // in place the result would be -1.
    ctx.seriesSubtitlePreference = [](const QString &) { return SeriesTrackPreference(QStringLiteral("spa"), QString()); };
    TARVO_COMPARE_EQ(highlightedSubtitleIndex(1, std::nullopt, audios, std::nullopt, series, {sub(3, "eng"), sub(4, "fre")}, ctx), 3);

    // Subtitles switched off in the player: nothing, unless the series preference names a present stream.
    ctx.subtitleMode = SubtitleMode::always;
    ctx.memory.subtitlesOff = true;
    ctx.seriesSubtitlePreference = {};
    TARVO_COMPARE_EQ(highlightedSubtitleIndex(1, std::nullopt, audios, std::nullopt, series, subsList, ctx), -1);
    // French is present as stream 4, so the series preference overrides the switched-off state,
    // which is still set.
    ctx.seriesSubtitlePreference = [](const QString &) { return SeriesTrackPreference(QStringLiteral("fre"), QString()); };
    TARVO_COMPARE_EQ(highlightedSubtitleIndex(1, std::nullopt, audios, std::nullopt, series, subsList, ctx), 4);

    // Foreign mode with an audio index naming no stream: chosen as in always.
    TrackHighlightContext foreign;
    // A fresh context, because ctx still carries the switched-off state and a series preference
    // that would decide before the mode does.
    foreign.deviceLanguage = QStringLiteral("en");
    foreign.audioLanguage = QStringLiteral("eng");
    foreign.subtitleMode = SubtitleMode::foreign;
    foreign.subtitleLanguage = QStringLiteral("eng");
    TARVO_COMPARE_EQ(highlightedSubtitleIndex(99, std::nullopt, audios, std::nullopt, std::nullopt, subsList, foreign), 3);
    // Audio 1 is English like the subtitle language, so foreign mode shows nothing; only the
    // unknown index 99 above leaves the audio language open.
    TARVO_COMPARE_EQ(highlightedSubtitleIndex(1, std::nullopt, audios, std::nullopt, std::nullopt, subsList, foreign), -1);

    // The series language outranks both the general audio language and the channel count: French
    // stereo 2 beats English 1 with six channels.
    ctx.seriesAudioPreference = [](const QString &) { return SeriesTrackPreference(QStringLiteral("fre"), QString()); };
    TARVO_COMPARE_EQ(highlightedAudioIndex(std::nullopt, {audio(1, "eng", 6), audio(2, "fre")}, std::nullopt, series, ctx), 2);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class; without it the test does not link.
TARVO_TEST_GUILESS_MAIN(TrackChoiceTest)
#include "test_track_choice.moc"
