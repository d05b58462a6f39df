// The detail page's pure rules as tables: technical labels, sizes and section
// visibility, the button catalogue and administrator actions, the orders of a
// collection and the people of an item.

#include "data/viewmodels/detail_collections.h"
#include "data/viewmodels/detail_technical.h"
#include "detail_fixture.h"
#include "preference/user_preferences.h"
#include "test_registry.h"
#include "ui/components/buttons/detail_buttons.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/screens/detail/detail_page.h"
#include "await_task.h"

#include <QTemporaryDir>
#include <QtTest>

#include <typed_preference_store/preference_store.h>

#include <cmath>
#include <limits>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Width and height are json rather than int so that a row can hand in text, as the "1920" and
// "wide" rows of resolution_data do. The numbers of the other rows convert by themselves.
json video(json w, json h, bool interlaced = false)
{
    return {{"Type", "Video"}, {"Width", std::move(w)}, {"Height", std::move(h)}, {"IsInterlaced", interlaced}};
}

// Keeps the order and any duplicates of the list, so comparing the result checks the sorting as
// well as the content.
QStringList names(const QList<AggregatedItem> &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.name();
    return out;
}

// The same for a person list. A name held twice appears twice, which peopleByRole relies on to see
// both roles of B.
QStringList peopleNames(const ItemPersonList &people)
{
    QStringList out;
    for (const ItemPerson &p : people)
        out << p.name;
    return out;
}

} // namespace

// The table tests come in pairs: a _data slot fills the rows and the slot of the same name runs
// once per row. QtTest calls init before and cleanup after each such run, so a preference set by
// one row does not reach the next. The temporary directory alone lives as long as the test object.
class DetailRulesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before m_prefs, which is built on a reference to it. Members are destroyed in
    // reverse order, so the preferences would go first even if cleanup had not run.
    std::unique_ptr<PreferenceStore> m_store;
    std::shared_ptr<UserPreferences> m_prefs;

private slots:
    void init()
    {
        m_store = std::make_unique<PreferenceStore>(m_dir.filePath(QStringLiteral("prefs.json")));
        // The store is initialised before the preferences are built over it, and the call blocks,
        // so a test body never starts on a store that is still loading.
        m_store->initBlocking();
        m_prefs = std::make_shared<UserPreferences>(*m_store);
    }
    void cleanup()
    {
        // The order matters: the preferences refer to the store and go first, then the store, and
        // then the file. With the file gone the next run begins from the defaults, which the rows
        // with an empty "enabled" column count on.
        m_prefs.reset();
        m_store.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("prefs.json")));
    }

    // An item page's ratings row: the server's ratings in range, the user's
    // own and the outside sites', chosen and ordered by the stored sources,
    // each value written as its site writes it.
    void ratingsRow_data()
    {
        QTest::addColumn<QByteArray>("fields");
        // A flat list of pairs that ratingsRow reads two entries at a time, so {"imdb", 7.0} is
        // one site and its value.
        QTest::addColumn<QVariantList>("external"); // [key, value, ...]
        QTest::addColumn<bool>("additional");
        // An empty text means the preference is not written at all, which is different from
        // storing an empty list.
        QTest::addColumn<QString>("enabled");       // empty: the default
        QTest::addColumn<bool>("starStyle");
        QTest::addColumn<bool>("kids");
        QTest::addColumn<QStringList>("marks");     // "source=text" in order
        const QVariantList sites{"imdb", 7.0, "tomatoes", 75.0, "tomatoes_audience", 78.0, "metacritic", 66.0};
        const QByteArray film = R"({"CommunityRating":7.6})";
        // The sites hold an audience value of 78 too, yet no mark for it is expected: that source
        // is not among the defaults and has to be listed, as in the next row.
        QTest::newRow("default order")
            << film << sites << true << QString() << false << false
            << QStringList{"stars=7.6", "imdb=7.0", "tomatoes=75%", "metacritic=66%"};
        // The stored list says "popcorn" while the value arrives under "tomatoes_audience". Both
        // must lead to the same source, and the mark carries the second name.
        QTest::newRow("stored order, the audience by its other key")
            << film << sites << true << "metacritic,popcorn,imdb,stars" << false << false
            << QStringList{"metacritic=66%", "tomatoes_audience=78%", "imdb=7.0", "stars=7.6"};
        QTest::newRow("a listed source without a value is left out")
            << film << QVariantList{"imdb", 7.0} << true << "tmdb,letterboxd,imdb" << false << false
            << QStringList{"imdb=7.0"};
        // The two formats shorten differently from what one might expect: 3.94 is written with one
        // decimal as 3.9, while 71.6 loses its fraction and becomes 71%, not 72%.
        QTest::newRow("out-of-five and percent formats")
            << QByteArray("{}") << QVariantList{"letterboxd", 3.94, "tmdb", 71.6} << true << "letterboxd,tmdb"
            << false << false << QStringList{"letterboxd=3.9/5", "tmdb=71%"};
        // imdb is listed and has a value of 7.0 but is dropped because it comes from outside. The
        // tomatoes mark stays, since CriticRating fills it: it reads 91% and not the 75 of the
        // sites. The order still follows the stored list.
        QTest::newRow("additional off: the server's own only")
            << QByteArray(R"({"CommunityRating":7.6,"CriticRating":91})") << sites << false << "imdb,tomatoes,stars"
            << false << false << QStringList{"tomatoes=91%", "stars=7.6"};
        // Both the server and the site offer a value for the same source. The result is one mark
        // with 91, not two marks and not 89.
        QTest::newRow("the server's critic rating wins")
            << QByteArray(R"({"CriticRating":91})") << QVariantList{"tomatoes", 89.0} << true << QString() << false
            << false << QStringList{"tomatoes=91%"};
        // A community rating of 11 and a critic rating of 0 each give no mark, so the row is empty
        // rather than showing "0%".
        QTest::newRow("out of range and nothing else")
            << QByteArray(R"({"CommunityRating":11,"CriticRating":0})") << QVariantList{} << true << QString() << false
            << false << QStringList{};
        // The star style halves the user's own 7 to 3.5 out of five. It leaves the community
        // rating alone, which keeps its value of 6.2.
        QTest::newRow("own rating on the star scale")
            << QByteArray(R"({"CommunityRating":6.2,"UserData":{"Rating":7}})") << QVariantList{} << true
            << "personal,stars" << true << false << QStringList{"personal=3.5/5", "stars=6.2"};
        // The user has rated the item, but "personal" is not among the default sources, so having
        // a value is not enough to show it.
        QTest::newRow("own rating not listed")
            << QByteArray(R"({"UserData":{"Rating":7}})") << QVariantList{} << true << QString() << false << false
            << QStringList{};
        QTest::newRow("kids mode shows none") << film << sites << true << QString() << false << true << QStringList{};
    }
    void ratingsRow()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QVariantList, external);
        QFETCH(bool, additional);
        QFETCH(QString, enabled);
        QFETCH(bool, starStyle);
        QFETCH(bool, kids);
        // Each write is awaited, so the marks below are worked out from the new settings and not
        // from the ones before.
        awaitTask(m_prefs->set(UserPreferences::enableAdditionalRatings, additional));
        if (!enabled.isEmpty())
            awaitTask(m_prefs->set(UserPreferences::enabledRatings, enabled));
        if (starStyle)
            awaitTask(m_prefs->set(UserPreferences::personalRatingStyle, pref::PersonalRatingStyle::stars));
        awaitTask(m_prefs->set(UserPreferences::kidsModeEnabled, kids));
        QMap<QString, double> sites;
        // The test on i + 1 leaves out a last key without a value. The map sorts its keys, so the
        // order of the marks can't come from the order of the sites in the row.
        for (int i = 0; i + 1 < external.size(); i += 2)
            sites.insert(external[i].toString(), external[i + 1].toDouble());
        const AggregatedItem item(QStringLiteral("f1"), QStringLiteral("s1"), json::parse(fields.constData()));
        QStringList marks;
        for (const ratings::RatingMarkRow &row : detailRatingMarks(item, sites, m_prefs.get()))
            marks << row.source + QLatin1Char('=') + row.valueText;
        // QTEST looks up the "marks" column of the current row by itself, which is why that column
        // is not fetched above.
        QTEST(marks, "marks");
    }
    // Without the settings their defaults hold: only the server's own.
    void ratingsRowWithoutSettings()
    {
        const AggregatedItem item(QStringLiteral("f1"), QStringLiteral("s1"),
                                  json{{"CommunityRating", 7.6}, {"CriticRating", 40}});
        QStringList marks;
        // The text after the last slash of the icon path is added to each mark. For the stars it
        // is empty, while a critic rating of 40 must pick the rotten picture. The imdb value is
        // passed in to show that it is dropped when there are no settings.
        for (const ratings::RatingMarkRow &row : detailRatingMarks(item, {{QStringLiteral("imdb"), 7.0}}, nullptr))
            marks << row.source + QLatin1Char('=') + row.valueText + QLatin1Char(':') + row.icon.section(u'/', -1);
        QCOMPARE(marks, (QStringList{"stars=7.6:", "tomatoes=40%:rt-rotten.png"}));
    }

    void resolution_data()
    {
        // The stream travels as JSON text. The text is copied into the row within the same
        // statement, so the pointer from c_str() does not outlive its string.
        QTest::addColumn<QString>("streams");
        QTest::addColumn<QString>("expected");
        QTest::newRow("uhd") << video(3840, 2160).dump().c_str() << "4K";
        // A height of 800 alone would fall short of 1080 lines; the width of 1920 lifts the label
        // to 1080p. The 1280 by 536 row checks the same for 720p.
        QTest::newRow("cinemascope width decides") << video(1920, 800).dump().c_str() << "1080p";
        QTest::newRow("interlaced") << video(1920, 1080, true).dump().c_str() << "1080i";
        QTest::newRow("720 scope") << video(1280, 536).dump().c_str() << "720p";
        // This row and the next enclose the lower limit: 640 by 360 still counts as 480p, 560 by
        // 320 no longer does.
        QTest::newRow("480") << video(640, 360).dump().c_str() << "480p";
        QTest::newRow("sd") << video(560, 320).dump().c_str() << "SD";
        QTest::newRow("8k") << video(7680, 4320).dump().c_str() << "8K";
        // A height of zero makes the whole size unusable. The width of 1920 must not yield a label
        // by itself.
        QTest::newRow("zero height") << video(1920, 0).dump().c_str() << "";
        QTest::newRow("numeric text width") << video("1920", 1080).dump().c_str() << "1080p";
        QTest::newRow("other text width") << video("wide", 1080).dump().c_str() << "";
        QTest::newRow("no video") << json{{"Type", "Audio"}}.dump().c_str() << "";
    }
    void resolution()
    {
        QFETCH(QString, streams);
        QFETCH(QString, expected);
        // The reader expects a list of streams, so the single stream of the row is wrapped in an
        // array.
        const json list = json::array({json::parse(streams.toStdString())});
        const auto label = resolutionFromStreams(itemrecords::mediaStreams(&list));
        // No label at all is compared as an empty text, which lets the rows write "" for it.
        QCOMPARE(label.value_or(QString()), expected);
    }

    void technicalLabels_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("size");
        const json streams = json::array(
            {{{"Type", "Video"}, {"Width", 3840}, {"Height", 2160}, {"VideoRangeType", "HDR10Plus"}, {"Codec", "hevc"}},
             {{"Type", "Audio"}, {"Codec", "truehd"}, {"Profile", "Dolby TrueHD + Dolby Atmos"}, {"Channels", 8}}});
        // The labels come in a fixed order: resolution, range, video codec, audio, channels. Atmos
        // is found in the profile and replaces the codec truehd, and 8 channels are written as
        // 7.1. The size is 700 times 1048576 bytes, hence exactly 700 MB.
        QTest::newRow("source streams and size")
            << json{{"Type", "Movie"}}.dump().c_str()
            << json{{"Id", "a"}, {"MediaStreams", streams}, {"Size", 734003200}}.dump().c_str()
            << QStringList{"4K", "HDR10PLUS", "HEVC", "Atmos", "7.1"} << "700 MB";
        // The source has an empty stream list and no size, so both are read from the item. The
        // layout text "5.1(side)" is kept as it stands although 6 channels would give 5.1.
        // 1073741824 bytes are 1024 MB, written as 1.00 GB.
        QTest::newRow("sdr stays, layout text wins")
            << json{{"Type", "Movie"},
                    {"MediaStreams",
                     {{{"Type", "Video"}, {"Width", 1920}, {"Height", 1080}, {"VideoRangeType", "SDR"}},
                      {{"Type", "Audio"}, {"Codec", "ac3"}, {"ChannelLayout", "5.1(side)"}, {"Channels", 6}}}},
                    {"MediaSources", {{{"Id", "a"}, {"Size", 1073741824}}}}}
                   .dump()
                   .c_str()
            << json{{"Id", "a"}, {"MediaStreams", json::array()}}.dump().c_str()
            << QStringList{"1080p", "SDR", "AC3", "5.1(side)"} << "1.00 GB";
        // There is no source here. The range comes from VideoRange because VideoRangeType is
        // absent, and the profile replaces the plain codec dts. The size is 999.5 MB, just where
        // rounding would make it 1000 MB; it is expected as GB instead, 999.5 / 1024 = 0.976, so
        // 0.98.
        QTest::newRow("falls back to the item's readings")
            << json{{"Type", "Episode"},
                    {"MediaStreams",
                     {{{"Type", "Video"}, {"Width", "1280"}, {"Height", 720}, {"VideoRange", "HDR"}},
                      {{"Type", "Audio"}, {"Codec", "dts"}, {"Profile", "DTS-HD MA"}, {"Channels", 6}}}},
                    {"MediaSources", {{{"Id", "a"}, {"Size", 1048051712}}}}}
                   .dump()
                   .c_str()
            << QString() << QStringList{"720p", "HDR", "DTS-HD MA", "5.1"} << "0.98 GB";
        QTest::newRow("series never shows a size")
            << json{{"Type", "Series"}, {"MediaSources", {{{"Size", 5000000000}}}}}.dump().c_str() << QString()
            << QStringList{} << "";
    }
    void technicalLabels()
    {
        QFETCH(QString, raw);
        QFETCH(QString, source);
        QFETCH(QStringList, labels);
        QFETCH(QString, size);
        const AggregatedItem it = detailItem(json::parse(raw.toStdString()));
        // An empty column stands for no selected source. It has to be caught before parsing,
        // because an empty text is not valid JSON and would throw.
        const std::optional<MediaSource> src =
            source.isEmpty() ? std::nullopt : std::optional(MediaSource::fromJson(json::parse(source.toStdString())));
        const TechnicalDetails details = technicalDetailsFor(it, src ? &*src : nullptr);
        QCOMPARE(details.labels, labels);
        QCOMPARE(details.fileSize.value_or(QString()), size);
    }

    void mediaSourceChoice()
    {
        // The first id is a number and must still be found by the text "7". The last entry is not
        // an object and must not upset the choice.
        const AggregatedItem it = detailItem({{"MediaSources", {{{"Id", 7}}, {{"Id", "b"}}, "junk"}}});
        QCOMPARE(selectedMediaSourceForItem(it, QStringLiteral("b"))->id, "b");
        QCOMPARE(selectedMediaSourceForItem(it, QStringLiteral("7"))->id, "7");
        // An unknown id falls back to the first source instead of giving nothing. Only an item
        // without sources, as in the next check, has no answer.
        QCOMPARE(selectedMediaSourceForItem(it, QStringLiteral("nope"))->id, "7");
        QVERIFY(!selectedMediaSourceForItem(detailItem(json::object()), std::nullopt));
    }

    void endsAt_data()
    {
        QTest::addColumn<qint64>("runtimeMinutes");
        QTest::addColumn<double>("played");
        QTest::addColumn<bool>("use24");
        QTest::addColumn<QString>("expected");
        // Half of 120 minutes is left, so 23:30 plus 60 minutes passes midnight and gives 00:30.
        QTest::newRow("half played across midnight 24h") << qint64(120) << 50.0 << true << "00:30";
        QTest::newRow("half played across midnight 12h") << qint64(120) << 50.0 << false << "12:30 AM";
        // Unplayed rows count from midnight, so the runtime can be read as the time of day: 820
        // minutes are 13:40, and the 425 of the next row are 07:05.
        QTest::newRow("unplayed 12h afternoon") << qint64(820) << 0.0 << false << "1:40 PM";
        QTest::newRow("unplayed 24h padded") << qint64(425) << 0.0 << true << "07:05";
    }
    void endsAt()
    {
        QFETCH(qint64, runtimeMinutes);
        QFETCH(double, played);
        QFETCH(bool, use24);
        QFETCH(QString, expected);
        // A fixed moment in place of the clock, so the expected texts hold whenever the test runs.
        const QDateTime now(QDate(2026, 3, 1), QTime(23, 30));
        const AggregatedItem it = detailItem({{"UserData", {{"PlayedPercentage", played}}}});
        const Micros runtime = std::chrono::minutes(runtimeMinutes);
        const QDateTime base = played > 0 ? now : QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        QCOMPARE(endsAtLabel(it, runtime, use24, base), expected);
    }

    void runtimeAndBooks()
    {
        // A tick is 100 nanoseconds, so ten make a microsecond: the item's 36000000000 ticks are
        // 3600000000 microseconds, one hour. The source below has 20 minutes and wins over the
        // item.
        const AggregatedItem it = detailItem({{"RunTimeTicks", 36000000000LL}, {"Type", "Book"}});
        const MediaSource source = MediaSource::fromJson({{"RunTimeTicks", 12000000000LL}});
        QCOMPARE(runtimeForItem(it, &source)->count(), 1200000000LL);
        // A runtime of zero counts as unknown, so the item's hour is used again.
        const MediaSource zero = MediaSource::fromJson({{"RunTimeTicks", 0}});
        QCOMPARE(runtimeForItem(it, &zero)->count(), 3600000000LL);
        // The item has no MediaType, which is accepted for a book. A book marked as Audio is
        // something to listen to, and AudioBook is a type of its own; neither is readable.
        QVERIFY(isReadableBookItem(it));
        QVERIFY(!isReadableBookItem(detailItem({{"Type", "Book"}, {"MediaType", "Audio"}})));
        QVERIFY(!isReadableBookItem(detailItem({{"Type", "AudioBook"}})));
    }

    void railWidth_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Three gaps of 20 are taken off the width and the rest is shared by three cards and 0.35
        // of a fourth: 940 / 3.35 is about 280.6, which lies between the bounds of 170 and 340.
        QTest::newRow("three and a peek") << 1000.0 << (1000.0 - 60) / 3.35;
        QTest::newRow("narrow raised to minimum") << 200.0 << 170.0;
        // From here on the width can't be used for a division into cards, and the answer is the
        // preset 266. Without that, an infinite or undefined width would travel on into the
        // layout.
        QTest::newRow("zero") << 0.0 << 266.0;
        QTest::newRow("negative") << -5.0 << 266.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 266.0;
        QTest::newRow("nan") << nan << 266.0;
    }
    void railWidth()
    {
        QFETCH(double, available);
        QFETCH(double, expected);
        const NouveauRailMetrics rail{20, 266, 170, 340, 0.35, 1};
        // The comparison with a tolerance also fails for a result that is not a number, since any
        // comparison with NaN is false.
        QVERIFY(std::abs(rail.itemWidth(available) - expected) < 1e-9);
    }

    void layoutMetrics()
    {
        // Still budgets cap the minimalist episode card, never below 120.
        QCOMPARE(minimalistEpisodeCardWidth(true, 2000, 90.0, 1.0), 160.0);
        // At 16:9 a still of 90 is 160 wide, as in the check above. One of 45 would be only 80
        // wide and is raised to 120.
        QCOMPARE(minimalistEpisodeCardWidth(true, 2000, 45.0, 1.0), 120.0);
        // Scaling touches the three card widths only: 266 becomes 332.5, 170 becomes 212.5 and 340
        // becomes 425. The gap of 20, the peek of 0.35 and the last value stay.
        const NouveauRailMetrics scaled = NouveauRailMetrics{20, 266, 170, 340, 0.35, 1}.scaled(1.25);
        QCOMPARE(scaled, (NouveauRailMetrics{20, 332.5, 212.5, 425, 0.35, 1}));

        const DetailScreenFacts phonePortrait{false, true, QSizeF(400, 800)};
        QVERIFY(std::abs(nouveauHeroTop(phonePortrait, false, 60) - 400.0 / 430 * 152) < 1e-9);
        QCOMPARE(nouveauHeroTop(DetailScreenFacts{false, false, QSizeF(1920, 1080)}, true, 80), 212.0);

        // The first two checks differ only in width, so the limit for this kind of screen lies
        // between 680 and 800. The third has its first flag set and passes with a width of only
        // 400.
        QVERIFY(useDesktopDetailLayout({false, true, QSizeF(800, 400)}));
        QVERIFY(!useDesktopDetailLayout({false, true, QSizeF(680, 400)}));
        QVERIFY(useDesktopDetailLayout({true, false, QSizeF(400, 800)}));
        QVERIFY(!useDesktopDetailLayout({false, false, QSizeF(590, 800)}));
        // Both screens measure 400 by 800 and differ only in the second flag, so the shape alone
        // does not decide.
        QVERIFY(!detailUsesLandscapeLayout(phonePortrait));
        QVERIFY(detailUsesLandscapeLayout({false, false, QSizeF(400, 800)}));
        QVERIFY(!detailFallsBackToModern(std::nullopt));
        QVERIFY(detailFallsBackToModern(QStringLiteral("Playlist")));
        // The posters keep two to three: 165 wide would be 247.5 high and is rounded up to 248,
        // and 120 gives exactly 180.
        QCOMPARE(classicDetailPosterSize({false, false, QSizeF(1280, 720)}, nullptr), QSizeF(165, 248));
        QCOMPARE(classicDetailPosterSize(phonePortrait, nullptr), QSizeF(120, 180));
    }

    void sectionVisibility()
    {
        // The same two sections are stored in both orders. The results must be equal and hash
        // alike, because equal values with different hashes would break any hash container they
        // are used in.
        awaitTask(m_prefs->set(UserPreferences::hiddenDetailSectionsDesktop, QStringLiteral("cast,extras")));
        const auto a = DetailSectionVisibility::of(*m_prefs);
        awaitTask(m_prefs->set(UserPreferences::hiddenDetailSectionsDesktop, QStringLiteral("extras,cast")));
        const auto b = DetailSectionVisibility::of(*m_prefs);
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(!a.shows(pref::DetailSection::cast));
        QVERIFY(a.shows(pref::DetailSection::chapters));
        // Stray commas give no ids; otherwise the hidden set would hold empty entries.
        awaitTask(m_prefs->set(UserPreferences::hiddenDetailSectionsDesktop, QStringLiteral(",,,")));
        QVERIFY(DetailSectionVisibility::of(*m_prefs).hiddenIds().isEmpty());
    }

    void buttonOffers_data()
    {
        QTest::addColumn<bool>("kids");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("seerr");
        QTest::addColumn<bool>("syncPlay");
        QTest::addColumn<QString>("offered");
        // With Seerr and group watching off, their buttons are missing and all the others are
        // offered.
        QTest::newRow("desktop plain")
            << false << false << false << false
            << "shuffle,restart,audio,subtitles,version,cast,trailer,watched,favorite,personalRating,playlist,"
               "download,deleteFiles,goToSeries,admin";
        // Compared with the desktop row, cast, download and deleteFiles are gone on a television,
        // while the Seerr buttons and watchWithGroup join at their own places in the catalogue.
        QTest::newRow("tv with seerr and syncplay")
            << false << true << true << true
            << "seerrRequest,seerrRequest4k,shuffle,restart,audio,subtitles,version,trailer,watchWithGroup,watched,"
               "favorite,personalRating,playlist,goToSeries,seerrWatchlist,seerrReportIssue,seerrManage,admin";
        // Seerr and group watching are switched on here to show that kids mode outweighs both:
        // three buttons remain.
        QTest::newRow("kids mode off tv") << true << false << true << true << "shuffle,restart,favorite";
    }
    void buttonOffers()
    {
        QFETCH(bool, kids);
        QFETCH(bool, tv);
        QFETCH(bool, seerr);
        QFETCH(bool, syncPlay);
        QFETCH(QString, offered);
        QStringList got;
        // Nothing is sorted here, so the expected text fixes the order of the catalogue too.
        // Adding or moving a button means changing these rows.
        for (DetailButton b : detail_buttons::all())
            if (detail_buttons::isOffered(b, {kids, tv, seerr, syncPlay}))
                got << detail_buttons::name(b);
        QCOMPARE(got.join(','), offered);
    }

    void buttonContext()
    {
        // No preferences: a child's profile must not fall open.
        QVERIFY(detail_buttons::contextFor(nullptr, false, true).kidsMode);
        QVERIFY(!detail_buttons::contextFor(m_prefs.get(), false, true).kidsMode);
        // Without the group-watching service the preference decides.
        QVERIFY(!detail_buttons::contextFor(m_prefs.get(), false, false).syncPlayAvailable);
        awaitTask(m_prefs->set(UserPreferences::syncPlayEnabled, true));
        QVERIFY(detail_buttons::contextFor(m_prefs.get(), false, false).syncPlayAvailable);
        // The preference was just switched on, yet the last argument still turns group watching
        // off: when the service's answer is given, it outranks the preference.
        QVERIFY(!detail_buttons::contextFor(m_prefs.get(), false, false, false).syncPlayAvailable);
    }

    void buttonLayoutAndSeerrOnly()
    {
        QVERIFY(!detail_buttons::availableInSeerrOnly(DetailButton::seerrRequest4k));
        QVERIFY(detail_buttons::availableInSeerrOnly(DetailButton::trailer));
        // The way back from the names that detail_buttons::name writes; stored lists hold buttons
        // by these names.
        QCOMPARE(detail_buttons::fromName(QStringLiteral("personalRating")), DetailButton::personalRating);
    }

    void visibleButtons_data()
    {
        QTest::addColumn<bool>("kids");
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("visible");
        // Buttons named in the stored order come first, here admin from the very end, and the rest
        // follow in their usual order. The two hidden ones are left out.
        QTest::newRow("hidden and reordered")
            << false << "audio,cast" << "admin,shuffle"
            << "admin,shuffle,restart,subtitles,version,trailer,watched,favorite,personalRating,playlist,download,"
               "deleteFiles,goToSeries";
        // Restart stands whatever the hidden list says.
        QTest::newRow("hidden restart stays") << false << "restart,shuffle,audio" << ""
                                              << "restart,subtitles,version,cast,trailer,watched,favorite,"
                                                 "personalRating,playlist,download,deleteFiles,goToSeries,admin";
        // The lists would drop restart and favorite and put favorite first; neither happens.
        // Restart stands ahead of shuffle here, unlike in the catalogue order that buttonOffers
        // checks.
        QTest::newRow("kids mode ignores both lists") << true << "restart,favorite" << "favorite,shuffle"
                                                      << "restart,shuffle,favorite";
    }
    void visibleButtons()
    {
        QFETCH(bool, kids);
        QFETCH(QString, hidden);
        QFETCH(QString, order);
        QFETCH(QString, visible);
        // Both lists are written even when empty, so an empty stored order must act like none.
        awaitTask(m_prefs->set(UserPreferences::hiddenDetailButtonsDesktop, hidden));
        awaitTask(m_prefs->set(UserPreferences::detailButtonOrderDesktop, order));
        DetailButtonContext context;
        context.kidsMode = kids;
        QStringList got;
        for (DetailButton b : detail_buttons::visibleButtons(*m_prefs, context))
            got << detail_buttons::name(b);
        QCOMPARE(got.join(','), visible);
    }

    void adminActions_data()
    {
        QTest::addColumn<bool>("canDelete");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("emby");
        QTest::addColumn<QList<int>>("actions");
        using A = DetailAdminAction;
        // A folder can't be identified, and without the right to delete there is no remove either.
        QTest::newRow("folder off tv") << false << true << false << "Folder" << false
                                       << QList<int>{int(A::editMetadata), int(A::changeArtwork)};
        // Editing metadata is not offered on a television, though the administrator may identify
        // the item and change its artwork there.
        QTest::newRow("movie on tv") << true << true << true << "Movie" << false
                                     << QList<int>{int(A::remove), int(A::identify), int(A::changeArtwork)};
        // On such a server an administrator keeps remove and loses the other three.
        QTest::newRow("emby admin") << true << true << false << "Movie" << true << QList<int>{int(A::remove)};
        QTest::newRow("not admin") << false << false << false << "Movie" << false << QList<int>{};
    }
    void adminActions()
    {
        QFETCH(bool, canDelete);
        QFETCH(bool, admin);
        QFETCH(bool, tv);
        QFETCH(QString, type);
        QFETCH(bool, emby);
        QFETCH(QList<int>, actions);
        QList<int> got;
        // The last fact is the opposite of the row's column, hence the negation. The actions are
        // compared as numbers and in order.
        for (DetailAdminAction a :
             detailAdminActions({canDelete, admin, tv, type, !emby}))
            got << int(a);
        QCOMPARE(got, actions);
    }

    void boxSetPlayOrder()
    {
        // The name fills both text fields, so the sorted result can be read as names whichever of
        // them it is made from.
        auto entry = [](const char *name, std::optional<QDateTime> premiere, std::optional<std::int64_t> year) {
            return PlaylistItemIndexEntry{QString::fromUtf8(name), QString::fromUtf8(name), premiere, year};
        };
        const QDateTime mid2001(QDate(2001, 6, 1), QTime(0, 0));
        // The entry "old" has a date in 1999 and a year of 2005. It must sort by the date: by its
        // year it would land behind "june".
        const std::vector<PlaylistItemIndexEntry> entries{
            entry("undated", std::nullopt, std::nullopt), entry("beta", std::nullopt, 2001),
            entry("Alpha", std::nullopt, 2001), entry("june", mid2001, std::nullopt),
            entry("old", QDateTime(QDate(1999, 1, 1), QTime(0, 0)), 2005)};
        // Each option works on a fresh copy, so one sort can't lend its order to the next.
        auto sorted = [&](CollectionSortOption option) {
            auto copy = entries;
            return sortPlaylistIndex(copy, option).join(',');
        };
        // A bare year sorts ahead of a date in June of that year, so beta and Alpha precede
        // "june". The two share 2001 and are ordered by name. Without date or year an entry goes
        // last.
        QCOMPARE(sorted(CollectionSortOption::releaseAscending), "old,Alpha,beta,june,undated");
        // The exact reverse of the list above: the undated entry now leads and the names within
        // 2001 run backwards.
        QCOMPARE(sorted(CollectionSortOption::releaseDescending), "undated,june,beta,Alpha,old");
        QCOMPARE(sorted(CollectionSortOption::alphabetical), "Alpha,beta,june,old,undated");
    }

    void collectionReleaseOrderAndMissing()
    {
        const QList<AggregatedItem> children{
            detailItem({{"Name", "b"}, {"ProductionYear", 2003}}, "1"),
            detailItem({{"Name", "dated"}, {"PremiereDate", "2010-05-01T00:00:00Z"}}, "2"),
            detailItem({{"Name", "A"}, {"ProductionYear", 2003}}, "3"), detailItem({{"Name", "none"}}, "4")};
        // This is not the ascending order of boxSetPlayOrder: the item dated 2010 stands before
        // those of 2003. The two of 2003 are ordered by name, and the one with neither date nor
        // year comes last.
        QCOMPARE(names(sortCollectionByReleaseOrder(children)), (QStringList{"dated", "A", "b", "none"}));

        const QList<AggregatedItem> owned{detailItem({{"Name", "2001"}, {"ProductionYear", 2001}}, "o1"),
                                          detailItem({{"Name", "2010"}, {"ProductionYear", 2010}}, "o2")};
        const QList<AggregatedItem> missing{detailItem({{"Name", "m2005"}, {"ProductionYear", 2005}}, "m1"),
                                            detailItem({{"Name", "mUndated"}}, "m2"),
                                            detailItem({{"Name", "m2010"}, {"ProductionYear", 2010}}, "m3")};
        // The owned items keep their order. m2005 goes before the first later one, 2010. m2010 is
        // not earlier than 2010 and so follows it, and the undated one also goes to the end, where
        // the two keep the order they came in.
        QCOMPARE(names(mergeMissingByReleaseOrder(owned, missing)),
                 (QStringList{"2001", "m2005", "2010", "mUndated", "m2010"}));

        std::vector<SeerrDiscoverItem> parts;
        // Each part tests one thing: an id that is already owned, an adult title, a part with
        // "name" instead of "title", and a date too short to hold a year.
        for (const json &part : {json{{"id", 1}, {"title", "Owned"}}, json{{"id", 2}, {"title", "Adult"}, {"adult", true}},
                                 json{{"id", 3}, {"name", "Named"}, {"releaseDate", "2012-03-04"}, {"mediaInfo", {{"status", 3}}}},
                                 json{{"id", 4}, {"title", "Short"}, {"releaseDate", "201"}}})
            parts.push_back(SeerrDiscoverItem::fromJson(part));
        // The first argument asks for adult parts to be left out and the second lists the owned
        // ids, so parts 1 and 2 fall away. The last check turns both off and gets all four.
        const auto missed = seerrMissingCollectionItems(true, {QStringLiteral("1")}, parts);
        QCOMPARE(idsOf(missed), (QStringList{"3", "4"}));
        QCOMPARE(missed[0].serverId(), "seerr");
        // The year is taken from the front of "2012-03-04". The "201" of the next item gives null,
        // not the year 201.
        QCOMPARE(missed[0].rawData()["ProductionYear"], 2012);
        QCOMPARE(missed[0].rawData()["SeerrStatus"], 3);
        QCOMPARE(missed[0].tmdbId(), "3");
        QVERIFY(missed[1].rawData()["ProductionYear"].is_null());
        QCOMPARE(seerrMissingCollectionItems(false, {}, parts).size(), 4);
    }

    void peopleByRole()
    {
        // A is both actor and director, and C both guest star and writer. Each is listed under the
        // work behind the camera and not again among the actors. B has two roles and stays twice,
        // and the text entry is skipped.
        const json raw{{"People",
                        {{{"Name", "A"}, {"Type", "Actor"}},
                         {{"Name", "A"}, {"Type", "Director"}},
                         {{"Name", "B"}, {"Type", "Actor"}, {"Role", "one"}},
                         {{"Name", "B"}, {"Type", "Actor"}, {"Role", "two"}},
                         {{"Name", "C"}, {"Type", "GuestStar"}},
                         {{"Name", "C"}, {"Type", "Writer"}},
                         "junk"}}};
        const PeopleByRole people = splitPeople(raw);
        QCOMPARE(peopleNames(people.directors), QStringList{"A"});
        QCOMPARE(peopleNames(people.writers), QStringList{"C"});
        QCOMPARE(peopleNames(people.actors), (QStringList{"B", "B"}));

        const QList<AggregatedItem> children{
            detailItem({{"People", {{{"Name", "X"}, {"Type", "Actor"}, {"Role", "first"}}, {{"Type", "Director"}}}}}, "1"),
            detailItem({{"People", {{{"Name", "X"}, {"Type", "Actor"}, {"Role", "second"}},
                                    {{"Name", "Y"}, {"Type", "Director"}}}}},
                       "2")};
        // Across the films of a box set the same actor is merged into one entry, and the role met
        // first stays: X keeps "first". The director without a name is dropped, which leaves Y.
        const PeopleByRole box = gatherBoxSetPeople(children);
        QCOMPARE(peopleNames(box.directors), QStringList{"Y"});
        // QCOMPARE wants the same type on both sides, and this list counts in std::size_t.
        QCOMPARE(box.actors.size(), std::size_t(1));
        QCOMPARE(box.actors[0].role, "first");
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the .moc include
// below has to come after it; without it the meta-object that QtTest uses to find the slots would
// be missing.
TARVO_TEST_MAIN(DetailRulesTest)
#include "test_detail_rules.moc"
