// The player's texts and small decisions over plain records: titles, logos,
// audio badges, picker rows, delays, stream formatters, countdowns, bitrate
// marks and the preview hash.

#include "data/models/aggregated_item.h"
#include "l10n/app_localizations.h"
#include "playback/hdr/hdr_output.h"
#include "playback_core/queue_entry.h"
#include "ui/screens/playback/player_item_texts.h"
#include "ui/components/player/player_pickers.h"
#include "ui/screens/playback/player_prompts.h"
#include "ui/components/player/stream_info.h"
#include "ui/screens/playback/trickplay_loader.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using nlohmann::json;

namespace {

// Wraps raw server JSON as a queue entry on the server "srv". Rows that leave out "Id" get
// "item-1", so they need to name one only when the id is checked, as the logo rows do. The JSON
// has to be an object, since value() throws on anything else.
QueueEntry itemEntry(json raw)
{
    // The id is read before the next line moves raw away; after the move there would be no "Id"
    // left to find.
    const QString id = QString::fromStdString(raw.value("Id", std::string("item-1")));
    return QueueEntry::item(id, QStringLiteral("srv"), std::make_shared<const json>(std::move(raw)));
}

// A malformed literal throws here, so a typing slip in a test's JSON shows up as an exception
// rather than as a wrong text.
json parse(const char *text) { return json::parse(text); }

// Takes the address of its argument. Several callers pass a temporary, which lives only to the end
// of their full expression, so the address must not be kept beyond that.
MediaStreamList streamRecords(const json &list) { return itemrecords::mediaStreams(&list); }

// Flattens picker rows to "label | second line; label | second line", so one string comparison
// covers the number of rows, their order and both texts. A row without a second line gives the
// bare label, and an empty list gives an empty string.
QString rowsText(const QList<TrackOption> &rows)
{
    QStringList out;
    for (const TrackOption &r : rows)
        out << r.label + (r.secondLine ? QStringLiteral(" | ") + *r.secondLine : QString());
    return out.join(QStringLiteral("; "));
}

} // namespace

// Checks pure functions from JSON to text, with no server, player or window. Where a slot has a
// twin ending in _data, Qt Test runs the slot once per row of that table and QFETCH reads the
// columns by name, so the names in both must match. The shared l10n is built once with the object;
// expected texts such as "Off" and "None" are English, so they hold only while the current
// localization is English.
class TestPlayerTexts : public QObject {
    Q_OBJECT
    const AppLocalizations l10n = currentAppLocalizations();

private slots:
    // The same kind of JSON goes through two sorts of entry, which treat odd index values
    // differently. "item" rows read the indexes as numbers, while "map" rows show what is stored.
    void titleLine_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("series");
        QTest::newRow("episode") << "item"
                                 << R"({"Name":"The Episode","SeriesName":"Show","IndexNumber":5,"ParentIndexNumber":2})"
                                 << "S2:E5 - The Episode" << "Show";
        // A missing season shows as "?", while the episode number alone is enough to get the "S:E"
        // prefix.
        QTest::newRow("no season") << "item" << R"({"Name":"Name","IndexNumber":5})" << "S?:E5 - Name" << "";
        // Text that holds a number counts as that number, and a fraction is cut off rather than
        // rounded: "7" gives E7 and 1.9 gives S1.
        QTest::newRow("index as text") << "item" << R"({"Name":"N","IndexNumber":"7","ParentIndexNumber":1.9})"
                                       << "S1:E7 - N" << "";
        // An index that can't be read as a number counts as absent, which drops the whole prefix.
        // The map row below has the same data but keeps the "x".
        QTest::newRow("index not a number") << "item" << R"({"Name":"N","IndexNumber":"x"})" << "N" << "";
        QTest::newRow("film") << "item" << R"({"Name":"Heat"})" << "Heat" << "";
        QTest::newRow("map keeps stored index") << "map" << R"({"Name":"N","IndexNumber":"x"})" << "S?:Ex - N" << "";
        // Without a name the " - " separator goes too, so the line doesn't end in a dangling dash.
        QTest::newRow("map without name") << "map" << R"({"IndexNumber":3,"ParentIndexNumber":1})" << "S1:E3" << "";
    }
    void titleLine()
    {
        QFETCH(QString, kind);
        QFETCH(QString, raw);
        const json data = json::parse(raw.toStdString());
        // Any kind other than "item" takes the map path, so a misspelt kind would quietly test the
        // wrong sort of entry.
        const QueueEntry entry = kind == QLatin1String("item") ? itemEntry(data) : QueueEntry::itemMap(data);
        QFETCH(QString, title);
        QFETCH(QString, series);
        const PlayerTitleInfo info = playertext::titleInfo(entry, std::nullopt);
        QCOMPARE(info.titleLine(), title);
        QCOMPARE(info.seriesName, series);
    }

    // An offline entry has only its path, so the last path segment is the title until stored
    // metadata supplies a better one. Empty metadata counts the same as none for the title line.
    void offlineTitles()
    {
        const QueueEntry file = QueueEntry::offlineId(QStringLiteral("Movies/Heat.mkv"));
        QCOMPARE(playertext::titleInfo(file, ItemTextForms::fromJson(json::object())).titleLine(), QStringLiteral("Heat.mkv"));
        QCOMPARE(playertext::currentTitle(file, std::nullopt), QStringLiteral("Heat.mkv"));
        const ItemTextForms meta =
            ItemTextForms::fromJson(parse(R"({"Name":"Pilot","SeriesName":"Show","IndexNumber":1,"Overview":"  "})"));
        QCOMPARE(playertext::titleInfo(file, meta).titleLine(), QStringLiteral("S?:E1 - Pilot"));
        // With metadata the two titles differ: the title line names the episode, while the current
        // title is the series.
        QCOMPARE(playertext::currentTitle(file, meta), QStringLiteral("Show"));
        // Blanks are a description: nothing is trimmed.
        QCOMPARE(playertext::currentDescription(file, meta), std::optional<QString>(QStringLiteral("  ")));
        // With neither overview nor tagline the result is no value, not an empty string.
        const QueueEntry bare = itemEntry(parse(R"({"Name":"X"})"));
        QCOMPARE(playertext::currentDescription(bare, std::nullopt), std::nullopt);
        // An empty overview falls through to the first tagline, unlike the overview of blanks
        // above, which is kept as it is.
        const QueueEntry tagged = itemEntry(parse(R"({"Name":"X","Overview":"","Taglines":["Tag"]})"));
        QCOMPARE(playertext::currentDescription(tagged, std::nullopt), std::optional<QString>(QStringLiteral("Tag")));
    }

    // Expected values are "item id/tag", and an empty one means no logo. A film uses its own id
    // and tag; an episode uses the parent's tag together with the id of the item that owns that
    // logo.
    void logo_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("film tag") << R"({"Id":"f1","Type":"Movie","ImageTags":{"Logo":"t1"}})" << "f1/t1";
        // The tag is trimmed: " t2 " gives "t2". This older field is used when ImageTags has no
        // logo.
        QTest::newRow("film legacy tag") << R"({"Id":"f1","Type":"Movie","LogoImageTag":" t2 "})" << "f1/t2";
        QTest::newRow("episode series logo")
            << R"({"Id":"e1","Type":"Episode","SeriesId":"s1","ParentLogoImageTag":"pt"})" << "s1/pt";
        // ParentLogoItemId wins over SeriesId when both are there. The type is trimmed before it
        // is compared, or " Episode " would be handled as a film.
        QTest::newRow("episode parent logo item")
            << R"({"Id":"e1","Type":" Episode ","ParentLogoItemId":"p9","SeriesId":"s1","ParentLogoImageTag":"pt"})"
            << "p9/pt";
        // Knowing the series is not enough: without a tag there is no logo to ask for.
        QTest::newRow("episode without series logo") << R"({"Id":"e1","Type":"Episode","SeriesId":"s1"})" << "";
        QTest::newRow("blank tag") << R"({"Id":"f1","ImageTags":{"Logo":"  "}})" << "";
    }
    void logo()
    {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        const std::optional<PlayerLogoRef> ref = playertext::logoRef(itemEntry(json::parse(raw.toStdString())));
        // No logo becomes a null QString, which compares equal to the empty text in the table.
        QCOMPARE(ref ? ref->itemId + QLatin1Char('/') + ref->tag : QString(), expected);
    }

    // The height is 34% of the view's width divided by the logo's aspect ratio, kept between 40
    // and 64. At 1920 the share is 652.8: ratio 20 gives 32.64, raised to 40; ratio 12 gives 54.4,
    // kept; ratio 1 gives 652.8, lowered to 64. An unknown ratio takes the upper bound.
    void logoHeight()
    {
        QCOMPARE(playertext::logoHeight(std::nullopt, 1920), 64.0);
        QCOMPARE(playertext::logoHeight(20.0, 1920), 40.0);    // very wide: the lower bound
        QCOMPARE(playertext::logoHeight(12.0, 1920), 1920 * 0.34 / 12.0);
        QCOMPARE(playertext::logoHeight(1.0, 1920), 64.0);
    }

    void audioBadge_data()
    {
        QTest::addColumn<QString>("streams");
        QTest::addColumn<QString>("expected");
        // A lossless codec ends in the word "Lossless" in place of its bit rate, so the 2000000
        // here appears nowhere in the badge.
        QTest::newRow("lossless") << R"([{"Type":"Audio","Codec":"flac","BitDepth":24,"SampleRate":96000,"BitRate":2000000}])"
                                  << "FLAC · 24/96 · Lossless";
        QTest::newRow("lossy") << R"([{"Type":"Audio","Codec":"mp3","SampleRate":44100,"BitRate":320000}])"
                               << "MP3 · 44.1 kHz · 320k";
        // A bit depth of 0 counts as unknown; the sample rate is then written alone with its unit,
        // not as "0/48".
        QTest::newRow("bit depth 0") << R"([{"Type":"Audio","Codec":"aac","BitDepth":0,"SampleRate":48000}])"
                                     << "AAC · 48 kHz";
        // The codec is the anchor of the badge: without it nothing is shown, even though the bit
        // rate is known.
        QTest::newRow("no codec") << R"([{"Type":"Audio","BitRate":320000}])" << "";
    }
    void audioBadge()
    {
        QFETCH(QString, streams);
        QFETCH(QString, expected);
        json raw = {{"Id", "a"}, {"Type", "Audio"}, {"MediaStreams", json::parse(streams.toStdString())}};
        // The streams stand both on the item and in its one media source, so the badge comes out
        // the same whichever place is read. The nested braces make an array holding one object.
        raw["MediaSources"] = json::array({{{"MediaStreams", raw["MediaStreams"]}}});
        const AggregatedItem item(QStringLiteral("a"), QStringLiteral("srv"), raw);
        QCOMPARE(playertext::audioQualityParts(item).join(QStringLiteral(" · ")), expected);
    }

    // Two numbers with different meanings meet here: "current" is a stream's Index from the
    // server, while "preselected" is a row in the picker, where row 0 is "Off". A current of -1
    // means subtitles switched off, which differs from -2, nothing known.
    void subtitlePicker_data()
    {
        QTest::addColumn<QString>("streams");
        QTest::addColumn<int>("current");   // -2: none known
        QTest::addColumn<bool>("download");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("preselected");   // -1: none
        // With no subtitle streams "Off" is still offered, but it isn't marked as the current
        // choice.
        QTest::newRow("nothing") << "[]" << -2 << false << "Off" << -1;
        QTest::newRow("download only") << "[]" << -2 << true
                                       << "Off; Download subtitles... | Search using the OpenSubtitles plugin" << -1;
        // The external stream comes first in the data but is listed after the embedded one, and
        // the audio stream is left out. Numbers follow the sorted rows: Index 3 becomes "2 - fre"
        // at row 2. The label falls back to the language when there is no title, and " Embed " is
        // recognised after trimming.
        QTest::newRow("external after embedded")
            << R"([{"Type":"Subtitle","Index":3,"Language":"fre","Codec":"srt","IsExternal":true},
                   {"Type":"Subtitle","Index":2,"DisplayTitle":"English","Codec":"ass","DeliveryMethod":" Embed "},
                   {"Type":"Audio","Index":1}])"
            << 3 << false << "Off; 1 - English | ASS · Embedded; 2 - fre | SRT · External" << 2;
        QTest::newRow("off marked") << R"([{"Type":"Subtitle","Index":2}])" << -1 << false
                                    << "Off; 1 - Subtitle 1 | UNKNOWN · Internal" << 0;
        // With nothing known and no default stream, "Off" is marked. The word below the title
        // follows IsExternal: a DeliveryMethod of "External" without that flag still reads
        // "Internal".
        QTest::newRow("no current with streams")
            << R"([{"Type":"Subtitle","Index":2,"Title":"Signs","DeliveryMethod":"External"}])" << -2 << false
            << "Off; 1 - Signs | UNKNOWN · Internal" << 0;
        // With nothing known, the stream flagged as default is marked: Index 5 is the second
        // subtitle, so row 2 after "Off".
        QTest::newRow("default stream") << R"([{"Type":"Subtitle","Index":4},{"Type":"Subtitle","Index":5,"IsDefault":true}])"
                                        << -2 << false
                                        << "Off; 1 - Subtitle 1 | UNKNOWN · Internal; 2 - Subtitle 2 | UNKNOWN · Internal"
                                        << 2;
        // An index that matches no stream marks nothing; it doesn't fall back to "Off".
        QTest::newRow("index not in the item") << R"([{"Type":"Subtitle","Index":2}])" << 9 << false
                                               << "Off; 1 - Subtitle 1 | UNKNOWN · Internal" << -1;
    }
    void subtitlePicker()
    {
        QFETCH(QString, streams);
        QFETCH(int, current);
        QFETCH(bool, download);
        QFETCH(QString, rows);
        QFETCH(int, preselected);
        // The first argument picks the sort of stream: false for subtitles, true for audio. The -2
        // of the table has to become no value here, or it would be looked up as a stream index.
        const StreamPicker picker =
            pickers::streamPicker(false, streamRecords(json::parse(streams.toStdString())),
                                  current == -2 ? std::nullopt : std::optional<int>(current), download, l10n);
        QCOMPARE(rowsText(picker.rows), rows);
        QCOMPARE(picker.preselected.value_or(-1), preselected);
    }

    // The delivery word under a subtitle is the catalogue's, in the reader's language.
    void subtitleDeliveryWordsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("rows");
        // Stream A is external, so it moves behind B and C and gets number 3 although its Index is
        // 1. Only the words are translated; "UNKNOWN" for a missing codec stays the same in both
        // languages.
        QTest::newRow("de") << "de" << "Aus; 1 - B | ASS · Eingebettet; 2 - C | UNKNOWN · Intern; 3 - A | SRT · Extern";
        QTest::newRow("ar") << "ar" << "إيقاف; 1 - B | ASS · مضمّن; 2 - C | UNKNOWN · داخلي; 3 - A | SRT · خارجي";
    }
    void subtitleDeliveryWordsFollowTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, rows);
        const AppLocalizations words = lookupAppLocalizations(LocaleTag::parse(locale));
        const json streams = parse(R"([{"Type":"Subtitle","Index":1,"Title":"A","Codec":"srt","IsExternal":true},
            {"Type":"Subtitle","Index":2,"Title":"B","Codec":"ass","DeliveryMethod":"Embed"},
            {"Type":"Subtitle","Index":3,"Title":"C"}])");
        QCOMPARE(rowsText(pickers::streamPicker(false, streamRecords(streams), 1, false, words).rows), rows);
    }

    // Audio has no "Off" row, so rows count from the first stream: the current Index 2 is row 1.
    // The language goes into the second line only where it isn't already the label, as
    // "Commentary" shows against "eng". A current index that isn't in the list marks nothing.
    void audioPicker()
    {
        const json streams = parse(R"([{"Type":"Audio","Index":1,"Language":"eng","Codec":"eac3","Channels":6},
            {"Type":"Audio","Index":2,"DisplayTitle":"Commentary","Language":"eng","Codec":"aac","Channels":2},
            {"Type":"Audio"}])");
        const StreamPicker picker = pickers::streamPicker(true, streamRecords(streams), 2, false, l10n);
        QCOMPARE(rowsText(picker.rows), QStringLiteral("1 - eng | EAC3 · 6ch; 2 - Commentary | eng · AAC · 2ch; 3 - Audio 3"));
        QCOMPARE(picker.preselected, std::optional<int>(1));
        QCOMPARE(pickers::streamPicker(true, streamRecords(streams), 7, false, l10n).preselected, std::nullopt);
        QVERIFY(picker.rows[0].scrollLabel && picker.rows[0].scrollSecondLine);
        // A stream without an index is chosen by its position.
        using Kind = StreamPickerChoice::Kind;
        QCOMPARE(pickers::choiceFor(picker, 2), (StreamPickerChoice{Kind::audio, 2}));
        QCOMPARE(pickers::choiceFor(picker, 0), (StreamPickerChoice{Kind::audio, 1}));
        // A row past the end gives the default choice instead of reading outside the list.
        QCOMPARE(pickers::choiceFor(picker, 3), StreamPickerChoice{});
    }

    // Choices must follow the displayed order, not the order of the data. Index 8 is external and
    // sorts last, so the rows are Off, 4, 8 and download; row 1 therefore has to return 4. Off and
    // download carry -1 as they have no stream.
    void subtitleChoices()
    {
        using Kind = StreamPickerChoice::Kind;
        const StreamPicker picker = pickers::streamPicker(
            false, streamRecords(parse(R"([{"Type":"Subtitle","Index":8,"IsExternal":true},{"Type":"Subtitle","Index":4}])")),
            std::nullopt, true, l10n);
        QCOMPARE(pickers::choiceFor(picker, 0), (StreamPickerChoice{Kind::subtitlesOff, -1}));
        QCOMPARE(pickers::choiceFor(picker, 1), (StreamPickerChoice{Kind::subtitle, 4}));
        QCOMPARE(pickers::choiceFor(picker, 2), (StreamPickerChoice{Kind::subtitle, 8}));
        QCOMPARE(pickers::choiceFor(picker, 3), (StreamPickerChoice{Kind::download, -1}));
        QCOMPARE(pickers::choiceFor(picker, 4), StreamPickerChoice{});
    }

    // Delays are held in seconds and shown as signed milliseconds, with zero as a word.
    void delays()
    {
        QCOMPARE(pickers::formatDelay(0, l10n), QStringLiteral("None"));
        QCOMPARE(pickers::formatDelay(0.1, l10n), QStringLiteral("+100 ms"));
        QCOMPARE(pickers::formatDelay(-0.1, l10n), QStringLiteral("-100 ms"));
        QCOMPARE(pickers::formatDelay(-0.25, l10n), QStringLiteral("-250 ms"));
        // A step lands on a whole tenth: 0.25 + 0.1 gives 0.4, not 0.35. The last two arguments
        // are the lower and upper bound, and no value means unbounded; a step at a bound stays
        // there, so 2.0 + 0.1 with an upper bound of 2.0 is still 2.0.
        QCOMPARE(pickers::steppedDelay(0.25, 0.1, std::nullopt, std::nullopt), 0.4);
        QCOMPARE(pickers::steppedDelay(0.0, -0.1, std::nullopt, std::nullopt), -0.1);
        QCOMPARE(pickers::steppedDelay(2.0, 0.1, std::nullopt, 2.0), 2.0);
        QCOMPARE(pickers::steppedDelay(-5.0, -0.1, -5.0, std::nullopt), -5.0);
    }

    void remoteResultRows()
    {
        // Wraps one result in an array and takes the first parsed record, so even the empty object
        // used below has to yield a record.
        const auto row = [this](const char *text) {
            return pickers::remoteSubtitleRow(remoteSubtitleResults(json::array({parse(text)}), l10n).at(0), l10n);
        };
        // The author serves as the label only when there is no name. These rows wrap their second
        // line to two lines, and the label doesn't scroll.
        const TrackOption byAuthor = row(R"({"Author":"someone"})");
        QCOMPARE(byAuthor.label, QStringLiteral("someone"));
        QCOMPARE(byAuthor.secondLineLineLimit, 2);
        QVERIFY(!byAuthor.scrollLabel);
        QCOMPARE(row(R"({"Name":"N","Author":"A"})").label, QStringLiteral("N"));
        QVERIFY(!row("{}").label.isEmpty());
    }

    void bitrateMarks()
    {
        QCOMPARE(rowsText(pickers::bitrateRows(l10n)),
                 QStringLiteral("Auto; 40 Mbps; 20 Mbps; 12 Mbps; 8 Mbps; 4 Mbps; 2 Mbps"));
        // The result is a row number: no cap is "Auto" at row 0, and 12 Mbps is row 3. A cap that
        // isn't on offer, such as 15, marks nothing rather than the nearest row.
        QCOMPARE(pickers::bitratePreselected(std::nullopt), std::optional<int>(0));
        QCOMPARE(pickers::bitratePreselected(12.0), std::optional<int>(3));
        QCOMPARE(pickers::bitratePreselected(15.0), std::nullopt);
    }

    // Start positions are in ticks of 100 ns, so 600000000 ticks are 60 s, shown as 1:00 and
    // returned as 60000 ms. A chapter without a name is numbered by its place in the list, and one
    // without a start counts as 0 but keeps its place.
    void chapters()
    {
        const json raw = parse(R"([{"Name":"Opening","StartPositionTicks":0},{"StartPositionTicks":600000000},{"Name":"End"}])");
        const ItemChapterList list = itemrecords::chapters(&raw);
        QCOMPARE(rowsText(pickers::chapterRows(list, l10n)),
                 QStringLiteral("Opening | 0:00; Chapter 2 | 1:00; End | 0:00"));
        QCOMPARE(pickers::chapterStartMs(list, 1), 60000);
        QCOMPARE(pickers::chapterStartMs(list, 2), 0);
    }

    void formatters()
    {
        QCOMPARE(streaminfo::formatBitrate(2'500'000, l10n), QStringLiteral("2.5 Mbps"));
        QCOMPARE(streaminfo::formatBitrate(640'000, l10n), QStringLiteral("640 Kbps"));
        // Below 1000 the figure is written in plain bps; an unknown rate gets a word of its own,
        // not 0.
        QCOMPARE(streaminfo::formatBitrate(999, l10n), QStringLiteral("999 bps"));
        QCOMPARE(streaminfo::formatBitrate(std::nullopt, l10n), l10n.unknown());
        QCOMPARE(streaminfo::formatChannels(1, l10n), l10n.mono());
        QCOMPARE(streaminfo::formatChannels(6, l10n), QStringLiteral("5.1"));
        QCOMPARE(streaminfo::formatChannels(8, l10n), QStringLiteral("7.1"));
        // Channel counts with a customary layout get its name, such as 6 as "5.1"; others, such as
        // 3, fall back to a counted text.
        QCOMPARE(streaminfo::formatChannels(3, l10n), l10n.channelsCount(3));
        // Level 41 is printed as stored, "L41", without turning it into 4.1. Profile and level are
        // left off when absent, as in the next check.
        QCOMPARE(streaminfo::formatVideoCodec(MediaStream::fromJson(parse(R"({"Codec":"h264","Profile":"High","Level":41})"))),
                 QStringLiteral("AVC (H.264) High@L41"));
        QCOMPARE(streaminfo::formatVideoCodec(MediaStream::fromJson(parse(R"({"Codec":"hevc"})"))), QStringLiteral("HEVC (H.265)"));
        QCOMPARE(streaminfo::formatAudioCodec(MediaStream::fromJson(parse(R"({"Codec":"eac3"})"))), QStringLiteral("E-AC3 (Dolby Digital Plus)"));
        QCOMPARE(streaminfo::formatAudioCodec(MediaStream::fromJson(parse(R"({"Codec":"truehd"})"))), QStringLiteral("TrueHD"));
        QCOMPARE(streaminfo::formatAudioCodec(MediaStream{}), QString());
        QCOMPARE(streaminfo::splitCamelCase(QStringLiteral("ContainerNotSupported")),
                 QStringLiteral("Container Not Supported"));
        // The first flag decides whether there is a row at all: when it is false even an active
        // output gives none.
        QCOMPARE(streaminfo::hdrOutputRow(false, HdrOutputStatus::active, false, l10n), std::nullopt);
        QCOMPARE(*streaminfo::hdrOutputRow(true, HdrOutputStatus::active, false, l10n),
                 QStringLiteral("Active — HDR10 (PQ, BT.2020)"));
    }

    // One input record is taken through three states: direct play, transcoding with a matching
    // decision, and a decision about another source. Each state builds on the one before, so the
    // order of the blocks matters.
    void streamSections()
    {
        // The source in use is listed second, so taking the first one would show "other.mkv". Its
        // path uses backslashes, and the file name must be cut at them whatever system the test
        // runs on.
        json raw = parse(R"({"Id":"m1","Type":"Movie","MediaSources":[
            {"Id":"other","Path":"/x/other.mkv"},
            {"Id":"ms1","Path":"C:\\films\\Heat.mkv","Container":"mkv","Bitrate":8000000}],
            "MediaStreams":[{"Type":"Video","Codec":"h264","Width":1920,"Height":1080,"RealFrameRate":23.976},
              {"Type":"Audio","Index":1,"Codec":"ac3","Channels":6,"Language":"eng"},
              {"Type":"Subtitle","Index":2,"Codec":"srt","IsExternal":true}]})");
        StreamInfoInputs in;
        in.current = itemEntry(raw);
        StreamResolutionResult resolution;
        resolution.mediaSourceId = QStringLiteral("ms1");
        resolution.playMethod = StreamPlayMethod::directPlay;
        // This copies the resolution, so later changes to the local one reach the sections only
        // once it is assigned again.
        in.resolution = resolution;
        // Streams are picked by their Index, not by position; -1 for subtitles means off.
        in.audioIndex = 1;
        in.subtitleIndex = -1;
        in.mpvEngine = true;
        QList<StreamInfoSection> sections = streaminfo::sections(in, l10n);
        QStringList titles;
        for (const StreamInfoSection &s : sections)
            titles << s.title;
        // Direct play: no transcoding section; subtitles off: none for them.
        QCOMPARE(titles, (QStringList{l10n.playback(), l10n.videoHeading(), l10n.audioLabel()}));
        QCOMPARE(sections[0].rows[0].value, QStringLiteral("Heat.mkv"));
        // With direct play the source's own 8000000 is shown, without a highlight.
        const StreamInfoRow bitrate = sections[0].rows[4];
        QCOMPARE(bitrate.value, QStringLiteral("8.0 Mbps"));
        QVERIFY(!bitrate.highlight);
        // The frame rate is rounded to a whole number: 23.976 becomes 24.
        QCOMPARE(sections[1].rows[0].value, QStringLiteral("1920×1080 @ 24fps"));
        QCOMPARE(sections[2].rows[2].value, QStringLiteral("5.1"));

        // A transcode capped at 8 Mbps with the delivered rates in its address.
        resolution.playMethod = StreamPlayMethod::transcode;
        resolution.transcodingReasons = {QStringLiteral("AudioCodecNotSupported")};
        // The delivered rate comes from this address, not from the source: 4000000 + 192000 =
        // 4192000, shown as 4.2 Mbps and highlighted.
        resolution.streamUrl = QStringLiteral("http://127.0.0.1/v.m3u8?VideoBitrate=4000000&AudioBitrate=192000&VideoCodec=h264");
        in.resolution = resolution;
        in.bitrateCapMbps = 8;
        in.subtitleIndex = 2;
        // The codec list holds a padded and an empty entry; the first is trimmed and the second
        // dropped, leaving "aac". Keys that aren't in the map show as unknown.
        in.lastDecision = QVariantMap{{QStringLiteral("mediaSourceId"), QStringLiteral("ms1")},
                                      {QStringLiteral("allowedAudioCodecs"), QStringList{QStringLiteral(" aac"), QString()}},
                                      {QStringLiteral("maxStreamingBitrate"), 120000000.0}};
        sections = streaminfo::sections(in, l10n);
        // The three sections from before are joined by transcoding, subtitles and the decision,
        // the last two at places 4 and 5.
        QCOMPARE(sections.size(), 6);
        // This refers into sections, as does the decision reference further down, so sections must
        // not be assigned again while they are in use. The last check therefore counts a fresh
        // result instead.
        const QList<StreamInfoRow> &playback = sections[0].rows;
        QCOMPARE(playback[2].value, QStringLiteral("Audio Codec Not Supported"));
        // The bit rate was row 4 under direct play; here it is row 5, with the transcoding reason
        // shown at row 2.
        QCOMPARE(playback[5].value, QStringLiteral("4.2 Mbps"));
        QVERIFY(playback[5].highlight);
        QCOMPARE(playback[6].label, l10n.bitrateOverride());
        QVERIFY(playback[6].highlight);
        QCOMPARE(sections[4].rows[2].value, l10n.external());
        const QList<StreamInfoRow> &decision = sections[5].rows;
        QCOMPARE(decision[12].value, QStringLiteral("aac"));
        QCOMPARE(decision[0].value, l10n.unknown());
        QCOMPARE(decision.last().value, QStringLiteral("120.0 Mbps"));

        // A decision about another media source is left out.
        in.lastDecision->insert(QStringLiteral("mediaSourceId"), QStringLiteral("other"));
        QCOMPARE(streaminfo::sections(in, l10n).size(), 5);
    }

    // The first figures take a length in milliseconds and the progress from 0 to 1. Seconds are
    // rounded up, so at 0.99 of 7000 ms the 70 ms left still count as 1, and 0 appears only at the
    // end. Under a minute the clock leaves out the minutes.
    void countdowns()
    {
        QCOMPARE(prompts::countdownClock(prompts::countdownSecondsLeft(7000, 0)), QStringLiteral(":07"));
        QCOMPARE(prompts::countdownClock(prompts::countdownSecondsLeft(75000, 0)), QStringLiteral("1:15"));
        QCOMPARE(prompts::countdownClock(prompts::countdownSecondsLeft(7000, 1)), QStringLiteral(":00"));
        QCOMPARE(prompts::countdownSecondsLeft(7000, 0.99), 1);
        using std::chrono::seconds;
        using std::chrono::microseconds;
        // A 90-second segment at its start, past its end, before its start, and empty.
        auto figures = [](qint64 startS, qint64 endS, double atS) {
            // The cast is needed because std::chrono::microseconds counts in integers and doesn't
            // accept a double.
            return prompts::skipFigures(seconds(startS), seconds(endS), microseconds(qint64(atS * 1e6)));
        };
        QCOMPARE(figures(10, 100, 10).secondsLeft, 90);
        QCOMPARE(figures(10, 100, 10).remainingFraction, 1.0);
        // Positions outside the segment are clamped: past the end leaves 0, not a negative number,
        // and before the start leaves the full 90 s.
        QCOMPARE(figures(10, 100, 200).secondsLeft, 0);
        QCOMPARE(figures(10, 100, 200).remainingFraction, 0.0);
        QCOMPARE(figures(10, 100, 0).secondsLeft, 90);
        QCOMPARE(figures(10, 100, 0).remainingFraction, 1.0);
        // An empty segment has a length of 0 to divide by; the fraction must come out as 0.
        QCOMPARE(figures(10, 10, 10).remainingFraction, 0.0);
        QCOMPARE(figures(10, 10, 10).secondsLeft, 0);
        // Here part seconds are dropped, unlike in the countdown above: 100 - 41.5 = 58.5 gives
        // 58.
        QCOMPARE(figures(10, 100, 41.5).secondsLeft, 58);
    }

    void previewHash()
    {
        // Reference values of the mixing hash; the largest seed overflows
        // every product, a negative one shifts in ones.
        const QList<std::pair<std::int64_t, std::int64_t>> cases{
            {0, 0}, {1, 203687}, {2, 15438488}, {121, 2541890},
            {std::numeric_limits<std::int64_t>::max(), 3375104}, {-5, 14099761}};
        // QCOMPARE leaves the function on the first mismatch, so seeds after a failing one aren't
        // tried.
        for (const auto &[seed, expected] : cases)
            QCOMPARE(trickplay::previewHash(seed), expected);
        // The logo keeps its spot for three frames, wobbling only slightly.
        const QPointF a = trickplay::previewLogoAlignment(60), b = trickplay::previewLogoAlignment(61);
        // In whole numbers 60 / 3 and 61 / 3 are both 20, so the two frames share a spot and only
        // the wobble separates them.
        QVERIFY(std::abs(a.x() - b.x()) <= 0.17);
        // Both coordinates must stay within -1 to 1.
        QVERIFY(a.x() >= -1 && a.x() <= 1 && a.y() >= -1 && a.y() <= 1);
    }
};

TARVO_TEST_GUILESS_MAIN(TestPlayerTexts)
#include "test_player_texts.moc"
