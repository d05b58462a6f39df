// The details tab's facts of a file and its direct-play check, without a
// window: sizes, names, the video line and the track lists; one request per
// item, version and track choice, a failure kept until Retry, and an answer
// for a choice the page left dropped.

#include "detail_fixture.h"

#include "data/viewmodels/detail_file_information.h"
#include "data/viewmodels/direct_play_check.h"
#include "l10n/app_localizations.h"

#include "fakes/held_answers.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

nlohmann::json fileInfoStream(const char *type, int index, nlohmann::json extra = nlohmann::json::object())
{
    extra["Type"] = type;
    extra["Index"] = index;
    return extra;
}

} // namespace

class DetailFileInformationTest : public QObject {
    Q_OBJECT

private slots:
    void fileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1000 MiB") << qint64(1048576000) << QStringLiteral("0.98 GB");
        QTest::newRow("999 MiB") << qint64(999) * 1048576 << QStringLiteral("999 MB");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("Unknown Size");
        QTest::newRow("missing") << qint64(-1) << QStringLiteral("Unknown Size");
    }
    void fileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(detailFileSize(bytes < 0 ? std::nullopt : std::optional<std::int64_t>(bytes), currentAppLocalizations()), text);
    }

    void namesAndRates()
    {
        QCOMPARE(detailFileName(QStringLiteral("/media/films/Harbour.mkv")), QStringLiteral("Harbour.mkv"));
        QCOMPARE(detailFileName(QStringLiteral("D:\\films\\Harbour.mkv")), QStringLiteral("Harbour.mkv"));
        QCOMPARE(detailFileName(QStringLiteral("//nas/share\\Harbour.mkv")), QStringLiteral("Harbour.mkv"));
        QCOMPARE(detailFileName(QString()), QString());
        QCOMPARE(detailFrameRate(23.976023), std::optional(QStringLiteral("23.976 fps")));
        QCOMPARE(detailFrameRate(std::nullopt), std::nullopt);
    }

    void fileInformation()
    {
        const nlohmann::json source = {
            {"Id", "src"},
            {"Path", "/films/Harbour.mkv"},
            {"Size", 1048576000},
            {"Container", "mkv"},
            {"MediaStreams",
             {fileInfoStream("Video", 0, {{"Codec", "hevc"}, {"Profile", "Main 10"}, {"Width", 3840}, {"Height", 2160},
                                          {"AverageFrameRate", 23.976023}, {"BitDepth", 10}, {"VideoRange", "HDR"},
                                          {"VideoRangeType", "HDR10"}}),
              fileInfoStream("Audio", 1, {{"DisplayTitle", "English 5.1"}, {"Language", "eng"}, {"IsDefault", true}}),
              fileInfoStream("Audio", 2, {{"Codec", "aac"}}),
              fileInfoStream("Audio", 3, {{"Codec", "ac3"}, {"Language", "fra"}}),
              fileInfoStream("Subtitle", 4, {{"Codec", "srt"}, {"Language", "eng"}, {"IsDefault", true}, {"IsForced", true}}),
              fileInfoStream("Subtitle", 5, {{"Codec", "ass"}, {"Language", "<b>deu</b>"}})}}};
        const AggregatedItem item = detailItem({{"Type", "Movie"}, {"MediaSources", {source}}}, "film");
        const MediaSource &chosen = item.mediaSources().front();
        const AppLocalizations l10n = currentAppLocalizations();
        DetailFileInformation info = detailFileInformation(item, chosen, 3, 4, false, false, l10n);
        QCOMPARE(info.fileName, QStringLiteral("Harbour.mkv"));
        QCOMPARE(info.sizeLine, QStringLiteral("Size: 0.98 GB  \u2022  Format: MKV"));
        QVERIFY(info.dateLine.isEmpty());
        QCOMPARE(info.videoLine, QStringLiteral("HEVC (Main 10)  \u2022  3840 x 2160  \u2022  23.976 fps  \u2022  10-bit"
                                                "  \u2022  HDR (HDR10)"));
        // Three audio tracks: two listed, the toggle counts all; the picked one is hidden.
        QCOMPARE(info.audio.size(), 2);
        QCOMPARE(info.audio[0].text, QStringLiteral("English 5.1 (ENG) [Default]"));
        QCOMPARE(info.audio[1].text, QStringLiteral("AAC (Unknown)"));
        QVERIFY(!info.audio[0].highlighted && !info.audio[1].highlighted);
        QCOMPARE(info.audioToggle, QStringLiteral("Show All (3) Audio Tracks"));
        // Two subtitles: no toggle; the default and forced marks in that order.
        QVERIFY(info.subtitleToggle.isEmpty());
        QCOMPARE(info.subtitles[0].text, QStringLiteral("SRT (ENG) [Default] [Forced]"));
        QVERIFY(info.subtitles[0].highlighted);
        QCOMPARE(info.subtitles[1].text, QStringLiteral("ASS (<B>DEU</B>)"));
        info = detailFileInformation(item, chosen, 3, 4, true, false, l10n);
        QCOMPARE(info.audio.size(), 3);
        QVERIFY(info.audio[2].highlighted);
        QCOMPARE(info.audioToggle, QStringLiteral("Show Less"));
        // A range type without a range shows nothing of either.
        const AggregatedItem bare = detailItem(
            {{"Type", "Movie"}, {"MediaSources", {{{"Id", "b"}, {"MediaStreams", {fileInfoStream("Video", 0, {{"VideoRangeType", "HDR10"}})}}}}}},
            "bare");
        info = detailFileInformation(bare, bare.mediaSources().front(), std::nullopt, std::nullopt, false, false, l10n);
        QCOMPARE(info.videoLine, QStringLiteral("Unknown Codec"));
        QCOMPARE(info.sizeLine, QStringLiteral("Size: Unknown Size  \u2022  Format: Unknown"));
    }

    // One request per key; a kept answer is reused, a changed choice asks
    // again, and an answer for a choice the page left never shows.
    void directPlayCheckKeys()
    {
        HeldAnswers<std::optional<DirectPlayVerdict>> answers;
        QList<DirectPlayKey> asked;
        int changes = 0;
        DirectPlayCheck check(
            [&](DirectPlayKey key) -> QCoro::Task<DirectPlayVerdict> {
                asked << key;
                const std::optional<DirectPlayVerdict> answer = co_await answers.ask();
                if (!answer)
                    throw std::runtime_error("refused");
                co_return *answer;
            },
            [&] { ++changes; });
        const DirectPlayKey film{QStringLiteral("film"), std::nullopt, std::nullopt, std::nullopt};
        check.show(film);
        check.show(film);
        QCOMPARE(check.requests(), 1);
        QCOMPARE(check.state(), DirectPlayCheck::State::checking);
        DirectPlayVerdict yes;
        yes.hasSource = true;
        yes.directPlay = true;
        answers.answer(0, yes);
        QTRY_COMPARE(check.state(), DirectPlayCheck::State::answered);
        QCOMPARE(check.verdict(), std::optional(yes));
        check.show(film);
        QCOMPARE(check.requests(), 1);

        // Another audio track while the request for it runs: the first
        // answer is dropped and the new choice asked.
        DirectPlayKey track = film;
        track.audioStreamIndex = 2;
        check.show(track);
        QCOMPARE(check.requests(), 2);
        DirectPlayKey other = film;
        other.audioStreamIndex = 3;
        check.show(other); // while the request for `track` runs: nothing more yet
        QCOMPARE(check.requests(), 2);
        DirectPlayVerdict no;
        no.hasSource = true;
        answers.answer(1, yes);
        QTRY_COMPARE(check.requests(), 3);
        QVERIFY(!check.verdict());
        QCOMPARE(asked.last(), other);
        answers.answer(2, no);
        QTRY_COMPARE(check.state(), DirectPlayCheck::State::answered);
        QCOMPARE(check.verdict(), std::optional(no));

        // Another item (an episode changing under a series' tab) asks again.
        DirectPlayKey episode = other;
        episode.itemId = QStringLiteral("episode");
        check.show(episode);
        QCOMPARE(check.requests(), 4);
        QVERIFY(!check.verdict());
        answers.answer(3, yes);
        QTRY_COMPARE(check.state(), DirectPlayCheck::State::answered);
    }

    void directPlayCheckFailureWaitsForRetry()
    {
        HeldAnswers<std::optional<DirectPlayVerdict>> answers;
        DirectPlayCheck *held = nullptr;
        DirectPlayKey shown{QStringLiteral("film"), QStringLiteral("src"), std::nullopt, std::nullopt};
        auto check = std::make_unique<DirectPlayCheck>(
            [&](DirectPlayKey) -> QCoro::Task<DirectPlayVerdict> {
                const std::optional<DirectPlayVerdict> answer = co_await answers.ask();
                if (!answer)
                    throw std::runtime_error("refused");
                co_return *answer;
            },
            [&] {
                // As the page does: an idle check asks for what it shows.
                if (held && held->state() == DirectPlayCheck::State::idle)
                    held->show(shown);
            });
        held = check.get();
        check->show(shown);
        answers.answer(0, std::nullopt);
        QTRY_COMPARE(check->state(), DirectPlayCheck::State::failed);
        // The cause is kept for the text the page shows.
        QVERIFY(check->failure());
        try {
            std::rethrow_exception(check->failure());
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("refused"));
        }
        // Leaving the tab and coming back asks nothing.
        check->show(shown);
        QCOMPARE(check->requests(), 1);
        check->retry();
        QCOMPARE(check->requests(), 2);
        QCOMPARE(check->state(), DirectPlayCheck::State::checking);
        QVERIFY(!check->failure());
        // Destroyed while it waits: the late answer touches nothing.
        held = nullptr;
        check.reset();
        answers.answer(1, DirectPlayVerdict{});
        QTRY_COMPARE(answers.answered(), 2);
    }
};

TARVO_TEST_MAIN(DetailFileInformationTest)
#include "test_detail_file_information.moc"
