// The channel player's pickers and its information panel: entries, labels,
// preselection and what a choice means, from a stream's media streams (read
// from the server's maps) and the engine's caption tracks.

#include "l10n/app_localizations.h"
#include "ui/screens/livetv/live_tv_player_tracks.h"

#include "test_registry.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::livetvtracks;
using nlohmann::json;

namespace {

// Builds the smallest audio stream a test needs. The merge runs last, so a key in extra replaces
// the one set here, Type and Index included. extra has to be a JSON object, because update()
// throws on other kinds of value; the default is therefore an empty object and not null.
json audio(int index, json extra = json::object())
{
    json s{{"Type", "Audio"}, {"Index", index}};
    s.update(extra);
    return s;
}

// The subtitle counterpart of audio(), with the same merge rule. Without extra the stream has
// neither codec nor language, which is how the tests reach the numbered fallback label.
json subtitle(int index, json extra = json::object())
{
    json s{{"Type", "Subtitle"}, {"Index", index}};
    s.update(extra);
    return s;
}

// The records of a list of streams as the server sends it.
Streams liveStreams(const json &list) { return liveMediaStreamsOf(mediaStreamsOf(&list)); }
LiveMediaStream liveStream(const json &stream) { return LiveMediaStream::of(MediaStream::fromJson(stream)); }

// Flattens the entries to one string each, so a single comparison covers texts, second lines and
// order. An entry without a second line gets no separator: "Audio Track 2" and not "Audio Track 2
// | ".
QStringList labels(const Picker &p)
{
    QStringList out;
    for (const TrackOption &o : p.entries)
        out << o.label + (o.secondLine ? QStringLiteral(" | ") + *o.secondLine : QString());
    return out;
}

QStringList sectionTitles(const QList<StreamInfoSection> &sections)
{
    QStringList out;
    for (const StreamInfoSection &s : sections)
        out << s.title;
    return out;
}

} // namespace

// The localizations are read once when the fixture is built, and every slot only reads them
// through l10n(). The slots share nothing else and can run in any order.
class TestChannelPlayerTracks : public QObject {
    Q_OBJECT

    AppLocalizations m_l10n = currentAppLocalizations();
    const AppLocalizations &l10n() const { return m_l10n; }

private slots:
    void audioEntries()
    {
        // The video stream at index 0 must not become an entry. It also keeps stream indexes and
        // row positions apart: audio stream 1 is row 0 and audio stream 2 is row 1.
        const Streams streams = liveStreams(json::array({json{{"Type", "Video"}, {"Index", 0}},
                                                                audio(1, {{"Codec", "aac"}, {"ChannelLayout", "stereo"}}),
                                                                audio(2, {{"IsDefault", true}})}));
        const Picker p = audioPicker(streams, std::nullopt, l10n());
        QCOMPARE(labels(p), (QStringList{QStringLiteral("Audio Track 1 | AAC • stereo"), QStringLiteral("Audio Track 2")}));
        // selected is a row in entries, not a stream index: the default stream has index 2 and
        // sits in row 1.
        QCOMPARE(p.selected, std::optional<int>(1)); // the default, without a current one
        // A current stream wins over the default one.
        QCOMPARE(audioPicker(streams, 1, l10n()).selected, std::optional<int>(0));
        // An index that matches no stream leaves nothing selected; it does not fall back to the
        // default stream.
        QCOMPARE(audioPicker(streams, 9, l10n()).selected, std::nullopt);
    }

    // Two server subtitles and one caption track.
    void subtitleEntries_data()
    {
        // The column is a plain int, so -2 stands in for an empty optional. -1 is handed on as a
        // real value, the one that means subtitles are off.
        QTest::addColumn<int>("serverIndex"); // -2: none
        QTest::addColumn<int>("caption");     // 0: none chosen
        QTest::addColumn<int>("selected");
        // Server stream 4 is current as well, yet the caption track takes the selection: row 3,
        // after Off and the two server streams.
        QTest::newRow("caption CC1 chosen before") << 4 << 1 << 3;
        QTest::newRow("the second server subtitle") << 4 << 0 << 2;
        QTest::newRow("subtitles off") << -1 << 0 << 0;
        // Neither stream of this test is marked as default, and with nothing current the picker
        // rests on Off, the same row as for -1.
        QTest::newRow("nothing current") << -2 << 0 << 0;
    }
    void subtitleEntries()
    {
        QFETCH(int, serverIndex);
        QFETCH(int, caption);
        QFETCH(int, selected);
        const Streams streams =
            liveStreams(json::array({subtitle(3, {{"Codec", "srt"}, {"Language", "eng"}}), subtitle(4)}));
        const QList<EmbeddedCaptionTrack> captions{{1, QStringLiteral("CC1"), std::nullopt}};
        const Picker p = subtitlePicker(streams, captions, serverIndex == -2 ? std::nullopt : std::optional<int>(serverIndex),
                                        caption ? std::optional<int>(caption) : std::nullopt, l10n());
        // Off comes first, then the server's streams, then the caption tracks; subtitleChoices()
        // relies on the same order. The fallback label counts subtitle streams, so the stream with
        // index 4 is "Subtitle Track 2".
        QCOMPARE(labels(p), (QStringList{QStringLiteral("Off"), QStringLiteral("eng | SRT"), QStringLiteral("Subtitle Track 2"),
                                         QStringLiteral("CC1 | Embedded")}));
        QCOMPARE(p.selected, std::optional<int>(selected));
    }

    void subtitleChoices()
    {
        const Streams streams = liveStreams(json::array({subtitle(3), subtitle(4)}));
        const QList<EmbeddedCaptionTrack> captions{{2, QStringLiteral("CC2"), QStringLiteral("eng")}};
        // The way back from a row to its meaning. With two server streams and one caption, row 0
        // is off, rows 1 and 2 are server streams, and row 3 is the caption.
        QVERIFY(std::holds_alternative<SubtitlesOff>(subtitleChoice(0, streams, captions)));
        // Row 2 is the second server stream once Off is taken away, hence stream index 4.
        QCOMPARE(std::get<ServerSubtitle>(subtitleChoice(2, streams, captions)).stream.index, std::optional<int>(4));
        // The number is the caption track's own, 2 here, although it is the first and only caption
        // in the list.
        QCOMPARE(std::get<CaptionTrack>(subtitleChoice(3, streams, captions)).number, 2);
        // One row past the end counts as off instead of reading outside the lists.
        QVERIFY(std::holds_alternative<SubtitlesOff>(subtitleChoice(4, streams, captions)));
    }

    void formatters_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The range type also contains "HDR10", so Dolby Vision has to be recognised before the
        // plain HDR10 case.
        QTest::newRow("Dolby Vision") << "hdr" << R"({"VideoRangeType":"DOVIWithHDR10"})" << "Dolby Vision";
        QTest::newRow("HDR10+") << "hdr" << R"({"VideoRangeType":"HDR10Plus"})" << "HDR10+";
        QTest::newRow("HDR10") << "hdr" << R"({"VideoRangeType":"HDR10"})" << "HDR10";
        QTest::newRow("HLG") << "hdr" << R"({"VideoRangeType":"HLG"})" << "HLG";
        // Without a VideoRangeType the coarser VideoRange decides.
        QTest::newRow("range only HDR") << "hdr" << R"({"VideoRange":"HDR"})" << "HDR";
        QTest::newRow("SDR") << "hdr" << R"({"VideoRange":"SDR"})" << "SDR";
        QTest::newRow("mono") << "channels" << "1" << "Mono";
        QTest::newRow("5.1") << "channels" << "6" << "5.1";
        QTest::newRow("three") << "channels" << "3" << "3ch";
        QTest::newRow("no count") << "channels" << "null" << "Unknown";
        // 8123456 / 1000000 is 8.123, shown with one decimal.
        QTest::newRow("bitrate") << "bitrate" << "8123456" << "8.1 Mbps";
        // Zero is treated like a missing bitrate, not shown as 0.0 Mbps.
        QTest::newRow("no bitrate") << "bitrate" << "0" << "Unknown";
        // The codec is trimmed and put in upper case, while the profile keeps its spelling.
        QTest::newRow("video codec") << "video" << R"({"Codec":" h264 ","Profile":"High"})" << "H264 High";
        QTest::newRow("no codec") << "video" << R"({})" << "Unknown";
    }
    void formatters()
    {
        QFETCH(QString, what);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Each input is JSON text. For "hdr" and "video" it is a whole stream; for "channels" and
        // "bitrate" it is one value, wrapped below under its key, which lets "null" stand for a
        // missing count.
        const json value = json::parse(input.toStdString());
        const QString got = what == QLatin1String("hdr") ? hdrType(liveStream(value))
                            : what == QLatin1String("channels")
                                ? formatChannels(liveStream(json{{"Channels", value}}).channels, l10n())
                            : what == QLatin1String("bitrate")
                                ? formatBitrate(liveStream(json{{"BitRate", value}}).bitRate, l10n())
                                : formatVideoCodec(liveStream(value), l10n());
        QCOMPARE(got, expected);
    }

    // Subtitles off: no subtitle section; none chosen: the default stream.
    void streamInfo()
    {
        InfoInputs in;
        in.channelNumber = QStringLiteral("7");
        in.channelName = QStringLiteral("News");
        in.programName = QStringLiteral("Morning");
        StreamResolutionResult r;
        r.playMethod = StreamPlayMethod::transcode;
        r.transcodingReasons = {QStringLiteral("VideoCodecNotSupported")};
        r.container = QStringLiteral(" ts ");
        // The video stream has no Height, and the subtitle is the default one; both matter to the
        // checks below.
        const json streams = json::array({json{{"Type", "Video"}, {"Width", 1920}, {"RealFrameRate", 29.97}, {"Codec", "h264"}},
                                          audio(1, {{"Codec", "ac3"}, {"Channels", 6}, {"SampleRate", 48000}}),
                                          subtitle(2, {{"IsDefault", true}, {"Codec", "dvbsub"}, {"Language", "fre"}})});
        r.mediaStreams = mediaStreamsOf(&streams);
        in.resolution = r;
        // -1 is an explicit off, so the section must stay away even though a default subtitle
        // stream exists.
        in.subtitleIndex = -1;
        QList<StreamInfoSection> sections = streamInfoSections(in, l10n());
        QCOMPARE(sectionTitles(sections), (QStringList{QStringLiteral("Playback"), QStringLiteral("Video"), QStringLiteral("Audio")}));
        // A reference into sections: it must not be read after sections is assigned again further
        // down. The rows are checked by position, so a row added in between shifts these checks.
        const QList<StreamInfoRow> &playback = sections[0].rows;
        QCOMPARE(playback[0].value, QStringLiteral("7 News"));
        QVERIFY(playback[0].highlight);
        QCOMPARE(playback[1].value, QStringLiteral("Morning"));
        // The server's reason is split into words at its capitals.
        QCOMPARE(playback[3].value, QStringLiteral("Video Codec Not Supported"));
        QCOMPARE(playback[5].value, QStringLiteral("TS"));
        QCOMPARE(playback.last().value, QStringLiteral("Live"));
        // The missing height shows as "?", and 29.97 is rounded to 30.
        QCOMPARE(sections[1].rows[0].value, QStringLiteral("1920x? @ 30fps"));
        QCOMPARE(sections[2].rows[2].value, QStringLiteral("5.1"));
        QCOMPARE(sections[2].rows.last().value, QStringLiteral("48.0 kHz"));

        // An empty index means no choice was made, unlike -1, so the default stream is described.
        // The rest of the input stays as it was.
        in.subtitleIndex.reset();
        sections = streamInfoSections(in, l10n());
        QCOMPARE(sections.last().title, QStringLiteral("Subtitles"));
        QCOMPARE(sections.last().rows[0].value, QStringLiteral("fre"));
        QCOMPARE(sections.last().rows[1].value, QStringLiteral("DVBSUB"));
        QCOMPARE(sections.last().rows[2].value, QStringLiteral("Embedded"));
    }
};

// The Q_OBJECT class is defined in a source file, so its moc output has to be included after it;
// without that the test's meta-object code would be missing.
TARVO_TEST_MAIN(TestChannelPlayerTracks)
#include "test_channel_player_tracks.moc"
