// The downloads screens' lists as values: which tabs the completed rows
// make and what each holds, the search and the orders, the rows' subtitles,
// a show's seasons, the storage strip's text and bar, and the active
// downloads' tiles and strip.

#include "data/downloads/saved_media.h"
#include "l10n/app_localizations.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

// A saved row with just the fields the lists read. The default size of 100 enters the sums of the
// tests, and the quality "original" shows up in the subtitle of an episode inside its show.
DownloadedItem savedRow(const QString &id, const QString &type, const QString &name, std::int64_t size = 100,
                        const QString &metadata = QStringLiteral("{}"))
{
    DownloadedItem row;
    row.itemId = id;
    row.serverId = QStringLiteral("s1");
    row.type = type;
    row.name = name;
    row.fileSizeBytes = size;
    row.metadataJson = metadata.toUtf8();
    row.downloadStatus = 2;
    row.qualityPreset = QStringLiteral("original");
    return row;
}

// An empty series leaves the series id and name unset, which makes a loose episode. Otherwise the
// name is derived from the id, so "s9" gives "Show s9". Season and number may be missing as well.
DownloadedItem savedEpisode(const QString &id, const QString &series, std::optional<std::int64_t> season,
                            std::optional<std::int64_t> number, std::int64_t size = 100)
{
    DownloadedItem row = savedRow(id, QStringLiteral("Episode"), QStringLiteral("Ep ") + id, size);
    if (!series.isEmpty()) {
        row.seriesId = series;
        row.seriesName = QStringLiteral("Show ") + series;
    }
    row.parentIndexNumber = season;
    row.indexNumber = number;
    return row;
}

// Comparing the keys checks which groups there are and their order in one step. A group for a
// single row has the key "item:" and the row's id.
QStringList keysOf(const QList<SavedGroup> &groups)
{
    QStringList keys;
    for (const SavedGroup &g : groups)
        keys << g.key;
    return keys;
}

// A record as the service would report it, without sizes, rate or error; a test adds those it
// needs.
DownloadProgress entry(const QString &id, double progress, bool queued = false,
                       DownloadQuality quality = DownloadQuality::original)
{
    DownloadProgress p;
    p.itemId = id;
    p.itemName = QStringLiteral("Item ") + id;
    p.progress = progress;
    p.queued = queued;
    p.quality = quality;
    return p;
}

// The language is named outright, so the expected texts do not depend on the machine's locale.
// This runs before main(), when there is no application object yet.
const AppLocalizations english = lookupAppLocalizations(LocaleTag::parse(QStringLiteral("en")));

// A text whose bracketed sizes stand for left-to-right isolates: each size
// reads as one whole (its figure before its unit) inside a right-to-left
// sentence too.
QString withIsolatedSizes(QString text)
{
    // "[1.5 KB]" becomes the size between U+2066 and U+2069. Each bracket in the text is replaced,
    // so an expected sentence cannot contain a real one.
    return text.replace(QLatin1Char('['), QChar(0x2066)).replace(QLatin1Char(']'), QChar(0x2069));
}

} // namespace

// The functions under test turn rows and records into lists and texts, so nothing here waits for a
// download. storageStrip alone uses the disk, for the image folder it measures.
class TestSavedMedia : public QObject {
    Q_OBJECT

private slots:
    void tabsFollowTheRows()
    {
        using T = SavedTab;
        // The All tab and the active downloads are there even when nothing is saved.
        TARVO_COMPARE_EQ(savedTabs({}), (QList<T>{T::all, T::activeDownloads}));
        // An episode without a series makes the Episodes tab, not TV Shows.
        const QList<DownloadedItem> loose{savedEpisode(QStringLiteral("e1"), {}, 1, 1)};
        TARVO_COMPARE_EQ(savedTabs(loose), (QList<T>{T::all, T::episodes, T::activeDownloads}));
        TARVO_COMPARE_EQ(keysOf(savedGroupsFor(T::all, loose)), QStringList{QStringLiteral("item:e1")});
        // The episodes are given as e2 before e1 on purpose. The show sorts them by number and
        // yields e1, e2, whereas the Episodes tab keeps the order of the rows.
        const QList<DownloadedItem> rows{savedRow(QStringLiteral("m1"), QStringLiteral("Movie"), QStringLiteral("Film")),
                                         savedEpisode(QStringLiteral("e2"), QStringLiteral("s9"), 1, 2),
                                         savedEpisode(QStringLiteral("e1"), QStringLiteral("s9"), 1, 1),
                                         savedRow(QStringLiteral("a1"), QStringLiteral("AudioBook"), QStringLiteral("Tale")),
                                         savedRow(QStringLiteral("b1"), QStringLiteral("Book"), QStringLiteral("Novel")),
                                         savedRow(QStringLiteral("v1"), QStringLiteral("Video"), QStringLiteral("Clip"))};
        // Five tabs come from six rows: the film, the episodes (which make two), the audiobook and
        // the book. The video adds none of its own.
        TARVO_COMPARE_EQ(savedTabs(rows),
                         (QList<T>{T::all, T::movies, T::tvShows, T::episodes, T::music, T::books, T::activeDownloads}));
        const QList<SavedGroup> shows = savedGroupsFor(T::tvShows, rows);
        QCOMPARE(shows.size(), 1);
        TARVO_COMPARE_EQ(shows.first().itemIds(), (QStringList{QStringLiteral("e1"), QStringLiteral("e2")}));
        TARVO_COMPARE_EQ(shows.first().title, QStringLiteral("Show s9"));
        TARVO_COMPARE_EQ(keysOf(savedGroupsFor(T::episodes, rows)), (QStringList{QStringLiteral("item:e2"), QStringLiteral("item:e1")}));
        // A video shows only under All.
        QVERIFY(keysOf(savedGroupsFor(T::all, rows)).contains(QStringLiteral("item:v1")));
        // An audiobook is filed under Music, not under Books.
        TARVO_COMPARE_EQ(keysOf(savedGroupsFor(T::music, rows)), QStringList{QStringLiteral("item:a1")});
    }

    // Size, name and date are chosen so that each order gives a different list, and the same list
    // is sorted again each time. An order that did nothing would keep the previous result and be
    // noticed.
    void searchAndOrders()
    {
        DownloadedItem early = savedRow(QStringLiteral("m1"), QStringLiteral("Movie"), QStringLiteral("Écluse"), 10);
        early.downloadedAt = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
        DownloadedItem late = savedRow(QStringLiteral("m2"), QStringLiteral("Movie"), QStringLiteral("banner"), 30);
        late.downloadedAt = QDateTime::fromSecsSinceEpoch(5000, Qt::UTC);
        const DownloadedItem undated = savedRow(QStringLiteral("m3"), QStringLiteral("Movie"), QStringLiteral("Apex"), 20);
        QList<SavedGroup> groups = savedGroupsFor(SavedTab::movies, {early, late, undated});
        sortSavedGroups(groups, SavedMediaSort::size);
        // The largest comes first: 30, 20, 10.
        TARVO_COMPARE_EQ(keysOf(groups), (QStringList{"item:m2", "item:m3", "item:m1"}));
        sortSavedGroups(groups, SavedMediaSort::name);
        TARVO_COMPARE_EQ(keysOf(groups), (QStringList{"item:m3", "item:m2", "item:m1"}));
        sortSavedGroups(groups, SavedMediaSort::dateAdded);
        // The newest comes first, 5000 seconds before 1000, and a row without a date goes to the
        // end.
        TARVO_COMPARE_EQ(keysOf(groups), (QStringList{"item:m2", "item:m1", "item:m3"}));
        // Folded: accents and case.
        TARVO_COMPARE_EQ(keysOf(filterSavedGroups(groups, QStringLiteral("  ecl "))), QStringList{"item:m1"});
        QVERIFY(filterSavedGroups(groups, QStringLiteral("zzz")).isEmpty());
        // A search of nothing but spaces counts as no search, so all three groups stay.
        TARVO_COMPARE_EQ(filterSavedGroups(groups, QStringLiteral("   ")).size(), qsizetype(3));
        // A show matches by an episode's series name too.
        const QList<SavedGroup> shows = savedGroupsFor(SavedTab::all, {savedEpisode(QStringLiteral("e1"), QStringLiteral("x"), 1, 1)});
        TARVO_COMPARE_EQ(filterSavedGroups(shows, QStringLiteral("show x")).size(), qsizetype(1));
    }

    void subtitles_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<bool>("insideShow");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("german");
        // The parts are year, rating and type, in this order. German translates the type alone.
        QTest::newRow("film") << "Movie" << R"({"ProductionYear": 1999, "OfficialRating": "PG-13"})" << false
                              << "1999 • PG-13 • Movie" << "1999 • PG-13 • Film";
        // The fraction is cut off and not rounded: 1999.7 gives 1999. The missing rating leaves no
        // empty part between the dots.
        QTest::newRow("no rating") << "Movie" << R"({"ProductionYear": 1999.7})" << false << "1999 • Movie" << "1999 • Film";
        QTest::newRow("year as text") << "Book" << R"({"ProductionYear": "2004"})" << false << "2004 • Book" << "2004 • Buch";
        // Metadata that cannot be read costs the year and the rating but not the line: the type
        // still appears.
        QTest::newRow("bad metadata") << "Audio" << "not json" << false << "Audio" << "Audio";
        QTest::newRow("audiobook") << "AudioBook" << "{}" << false << "Audiobook" << "Hörbuch";
        QTest::newRow("music video") << "MusicVideo" << "{}" << false << "Music Video" << "Musikvideo";
        QTest::newRow("other type as stored") << "Photo" << "{}" << false << "Photo" << "Photo";
        // Inside a show the series name would be repeated on each line, so the quality takes its
        // place. Alone, the episode names its series and leaves the quality out.
        QTest::newRow("episode in show") << "Episode" << "{}" << true << "S2 E5 • original" << "S2 E5 • original";
        QTest::newRow("episode alone") << "Episode" << "{}" << false << "Show z • S2 E5" << "Show z • S2 E5";
    }

    void subtitles()
    {
        QFETCH(QString, type);
        QFETCH(QString, metadata);
        QFETCH(bool, insideShow);
        QFETCH(QString, expected);
        QFETCH(QString, german);
        // Episodes need a series, a season and a number for "Show z • S2 E5", which savedRow does
        // not set.
        DownloadedItem row = type == u"Episode" ? savedEpisode(QStringLiteral("e"), QStringLiteral("z"), 2, 5)
                                                : savedRow(QStringLiteral("i"), type, QStringLiteral("Name"));
        // Set here for both helpers, because savedEpisode takes no metadata.
        row.metadataJson = metadata.toUtf8();
        TARVO_COMPARE_EQ(savedMediaSubtitle(english, row, insideShow), expected);
        TARVO_COMPARE_EQ(savedMediaSubtitle(lookupAppLocalizations(LocaleTag::parse(QStringLiteral("de"))), row, insideShow), german);
    }

    void showsSeasonsAndNextUnwatched()
    {
        DownloadedItem unnumbered = savedEpisode(QStringLiteral("u1"), QStringLiteral("s"), std::nullopt, std::nullopt);
        unnumbered.seasonName = QStringLiteral("Extras");
        DownloadedItem watched = savedEpisode(QStringLiteral("a1"), QStringLiteral("s"), 1, 1);
        // A stored position other than zero marks the episode as begun, so nextUnwatched passes
        // over it and picks a2.
        watched.playbackPositionTicks = 50;
        // The rows come as season 1, season 0 and no season. The result is sorted: season 0 first,
        // labelled "Specials", and the unnumbered one last, under its own name.
        const QList<DownloadedItem> rows{watched, savedEpisode(QStringLiteral("a2"), QStringLiteral("s"), 1, 2),
                                         savedEpisode(QStringLiteral("z1"), QStringLiteral("s"), 0, 1), unnumbered};
        const QList<SavedSeason> seasons = savedSeasons(english, rows);
        QStringList labels;
        for (const SavedSeason &s : seasons)
            labels << s.label;
        TARVO_COMPARE_EQ(labels, (QStringList{"Specials", "Season 1", "Extras"}));
        // Season 1 holds two episodes of 100 bytes each.
        TARVO_COMPARE_EQ(seasons.at(1).totalBytes(), std::int64_t(200));
        // With neither a number nor a name left, the label falls back to the general word.
        unnumbered.seasonName.reset();
        TARVO_COMPARE_EQ(savedSeasons(english, {unnumbered}).first().label, QStringLiteral("Seasons"));
        const SavedGroup show = savedGroupsFor(SavedTab::all, {watched, savedEpisode(QStringLiteral("a2"), QStringLiteral("s"), 1, 2)}).first();
        TARVO_COMPARE_EQ(nextUnwatched(show).itemId, QStringLiteral("a2"));
        TARVO_COMPARE_EQ(savedShowSubtitle(english, show), QStringLiteral("2 episodes"));
    }

    void storageStrip()
    {
        // The numbers are the bytes used, the limit in megabytes and the count of items. A zero
        // count and a zero limit each drop their part, leaving just the size.
        TARVO_COMPARE_EQ(storageUsageText(english, 0, 0, 0), withIsolatedSizes(QStringLiteral("[0 B]")));
        TARVO_COMPARE_EQ(storageUsageText(english, 1536, 10, 2),
                         withIsolatedSizes(QStringLiteral("2 items • [1.5 KB] of [10.0 MB]")));
        const AppLocalizations arabic = lookupAppLocalizations(LocaleTag::parse(QStringLiteral("ar")));
        // With no limit there is no "of" part, so the used size must close the sentence, with its
        // isolating marks around it.
        QVERIFY(storageUsageText(arabic, 1536, 0, 2).endsWith(withIsolatedSizes(QStringLiteral("[1.5 KB]"))));
        // No breakdown and no limit: the empty track; with a limit the free part only.
        TARVO_COMPARE_EQ(storageSegments(std::nullopt, 0), (QList<StorageSegment>{{std::nullopt, 1}}));
        // The part's size is in bytes: a limit of 1 MB leaves 1048576 free. Without a limit, the 1
        // above is merely a width for the empty track.
        TARVO_COMPARE_EQ(storageSegments(std::nullopt, 1), (QList<StorageSegment>{{std::nullopt, 1048576}}));
        // The braces set all buckets to zero, so those not filled below are left out of the bar.
        StorageBreakdown over{};
        over[std::size_t(StorageBucket::movies)] = 10 * 1048576;
        over[std::size_t(StorageBucket::database)] = 5 * 1048576;
        // 15 MiB against a 10 MiB limit: coloured parts only, empty buckets left out.
        TARVO_COMPARE_EQ(storageSegments(over, 10), (QList<StorageSegment>{{StorageBucket::movies, 10 * 1048576.0},
                                                                           {StorageBucket::database, 5 * 1048576.0}}));

        QTemporaryDir dir;
        const QString images = dir.filePath(QStringLiteral("images"));
        QDir().mkpath(images + QStringLiteral("/item-1"));
        QFile poster(images + QStringLiteral("/item-1/poster.jpg"));
        QVERIFY(poster.open(QIODevice::WriteOnly));
        poster.write(QByteArray(300, 'p'));
        // Closing writes out what QFile still holds in its buffer; before that the poster could be
        // measured too small.
        poster.close();
        DownloadedItem running = savedEpisode(QStringLiteral("e"), QStringLiteral("s"), 1, 1, 70);
        running.downloadStatus = 1; // still counted with its stored size
        // The film counts 40 and the episode 70. The series row has no part in the sum, although
        // it states 999. The poster's 300 bytes are found one folder down, and a database file
        // that does not exist adds nothing.
        const StorageBreakdown counted = computeStorageBreakdown(
            {savedRow(QStringLiteral("m"), QStringLiteral("Movie"), QStringLiteral("F"), 40), running,
             savedRow(QStringLiteral("s"), QStringLiteral("Series"), QStringLiteral("Show"), 999)},
            images, dir.filePath(QStringLiteral("missing.db")));
        TARVO_COMPARE_EQ(counted, (StorageBreakdown{40, 70, 0, 0, 0, 300, 0}));
    }

    // Seventeen entries: one running, fourteen queued, one done and one failed. The tiles show the
    // running one and ten queued, 11 in all, and the remaining 4 are given as a number. The done
    // and the failed one appear in neither.
    void activeDownloads()
    {
        DownloadService::Overview overview;
        overview.entries << entry(QStringLiteral("run"), 0.5);
        for (int i = 0; i < 14; ++i)
            overview.entries << entry(QStringLiteral("q%1").arg(i), 0, true);
        DownloadProgress done = entry(QStringLiteral("done"), 1);
        done.complete = true;
        DownloadProgress failed = entry(QStringLiteral("failed"), 0);
        failed.error = QStringLiteral("no");
        overview.entries << done << failed;
        overview.batchTotal = 20;
        overview.batchFinished = 3;
        const ActiveDownloadsView view = activeDownloadsView(english, overview);
        TARVO_COMPARE_EQ(view.tiles.size(), qsizetype(11));
        TARVO_COMPARE_EQ(view.more, QStringLiteral("4 more queued"));
        TARVO_COMPARE_EQ(view.header, QStringLiteral("Download (3/20)"));
        TARVO_COMPARE_EQ(view.tiles.at(1).bar, 0.0);
        QVERIFY(view.tiles.at(1).queued);
        const DownloadStripView strip = downloadStripView(english, overview);
        // The header counts what is finished, 3 of 20; the strip names the item being worked on,
        // which is the next one, 4 of 20.
        TARVO_COMPARE_EQ(strip.title, QStringLiteral("Downloading 4/20 — Item run"));
        TARVO_COMPARE_EQ(strip.label, QStringLiteral("50%"));
        // Once all of the batch is finished, the header drops the count.
        overview.batchFinished = 20;
        TARVO_COMPARE_EQ(activeDownloadsView(english, overview).header, QStringLiteral("Download"));
        QVERIFY(activeDownloadsView(english, {}).tiles.isEmpty());
        QVERIFY(!downloadStripView(english, {}).visible);
    }

    void activeTileLines_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<bool>("transcoded");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("bar");
        QTest::addColumn<QString>("stripLabel");
        // A total of 0 means that the length is unknown, so the line gives the rate alone.
        QTest::newRow("unknown length, known rate") << 0.3 << false << false << qint64(0) << "[2.0 KB]/s" << 0.3 << "30%";
        QTest::newRow("sizes and rate") << 0.25 << false << false << qint64(4096) << "[1.0 KB] of [4.0 KB] • [2.0 KB]/s" << 0.25
                                        << "25%";
        // Close to the end the bar has no fraction any more, written as -1.0, and the strip says
        // so in words instead of showing a percentage.
        QTest::newRow("finalising original") << 0.995 << false << false << qint64(4096) << "" << -1.0 << "Finalizing…";
        QTest::newRow("finalising transcode keeps its time") << 0.995 << false << true << qint64(0)
                                                             << "Transcoding: Time Remaining Unavailable" << -1.0
                                                             << "Finalizing…";
        // A queued entry's progress of -1 must not reach the bar, which shows 0.0. It has a rate
        // in this test, yet the status line stays empty while it waits.
        QTest::newRow("queued at -1") << -1.0 << true << false << qint64(0) << "" << 0.0 << "Queued";
    }

    void activeTileLines()
    {
        QFETCH(double, progress);
        QFETCH(bool, queued);
        QFETCH(bool, transcoded);
        QFETCH(qint64, total);
        QFETCH(QString, status);
        QFETCH(double, bar);
        QFETCH(QString, stripLabel);
        DownloadProgress e = entry(QStringLiteral("x"), progress, queued,
                                   transcoded ? DownloadQuality::low480p : DownloadQuality::original);
        e.totalBytes = total;
        // A quarter of the total has arrived: 4096 gives 1024, shown as 1.0 KB. An unknown total
        // of 0 gives 0.
        e.bytesReceived = total / 4;
        // The transcoded entry keeps no rate, so its status line has to say that the remaining
        // time is unavailable.
        if (!transcoded)
            e.bytesPerSecond = 2048;
        DownloadService::Overview overview;
        overview.entries << e;
        const ActiveDownloadsView view = activeDownloadsView(english, overview);
        QCOMPARE(view.tiles.size(), 1);
        TARVO_COMPARE_EQ(view.tiles.first().statusLine, withIsolatedSizes(status));
        TARVO_COMPARE_EQ(view.tiles.first().bar, bar);
        TARVO_COMPARE_EQ(downloadStripView(english, overview).label, stripLabel);
    }
};

// As in other source files that declare a Q_OBJECT class, moc's output must be included after the
// class.
TARVO_TEST_GUILESS_MAIN(TestSavedMedia)
#include "test_saved_media.moc"
