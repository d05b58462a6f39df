// The start path of a detail page and its action row: the primary label and
// the offered buttons per item kind and watch state, the queue a press builds
// against the loopback fake server (series order and resume, a virtual next
// episode, playlists and box sets, pre-rolls), the bad inputs that end a
// start, the Dolby Vision prompt's rule, the row's split and its focus map.

#include "detail_fixture.h"

#include "l10n/app_localizations.h"
#include "playback/profile/hdr_support.h"
#include "ui/screens/detail/detail_action_row.h"
#include "playback/services/detail_play_launcher.h"

#include "case_label.h"
#include "compare_eq.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// A tick is 100 nanoseconds, so a millisecond holds 10,000 ticks and a minute 60,000 times that.
// Server records carry positions in ticks while plans answer in milliseconds: 3 * kTicksPerMinute
// stored comes back as 180,000.
constexpr qint64 kTicksPerMinute = 600'000'000;

// Position and percentage are separate fields here and neither is worked out from the other, so a
// case that needs both to agree must pass both: two minutes of a ten minute episode go in as 2 *
// kTicksPerMinute and 20.
json userData(bool played, qint64 positionTicks = 0, double percentage = 0)
{
    return {{"Played", played}, {"PlaybackPositionTicks", positionTicks}, {"PlayedPercentage", percentage},
            {"IsFavorite", false}};
}

// Every episode belongs to the series "ser" and runs ten minutes. SeasonId and ParentId are given
// the same value, so an episode is found both by its season and as a child in the folder tree. A
// virtual episode differs from a real one in LocationType alone; its media type and run time stay
// the same.
json episodeRaw(const QString &id, int season, int index, const QString &seasonId, json data = userData(false),
                bool virtualItem = false)
{
    return {{"Id", id.toStdString()},
            {"Name", ("Episode " + id).toStdString()},
            {"Type", "Episode"},
            {"MediaType", "Video"},
            {"SeriesId", "ser"},
            {"SeasonId", seasonId.toStdString()},
            {"ParentId", seasonId.toStdString()},
            {"ParentIndexNumber", season},
            {"IndexNumber", index},
            {"RunTimeTicks", 10 * kTicksPerMinute},
            {"LocationType", virtualItem ? "Virtual" : "FileSystem"},
            {"UserData", data}};
}

// Key and label are joined into one string, so a single list comparison checks which buttons show,
// in what order and with what text, and a failure prints them readably.
QStringList labelsOf(const QList<DetailRowEntry> &entries)
{
    QStringList out;
    for (const DetailRowEntry &e : entries)
        out << e.key + u'=' + e.label;
    return out;
}

// Reads the queue alone. Pre-rolls travel in a list of their own on the plan and do not show up in
// these ids.
QStringList idsOfQueue(const PlayRequest &plan)
{
    QStringList out;
    for (const AggregatedItem &item : plan.queue)
        out << item.id();
    return out;
}

// The label stays at its default: the split works on keys, icons, the primary flag and the number
// of entries, so its tests need no text.
DetailRowEntry entryWith(const QString &key, const QString &icon, bool primary = false)
{
    DetailRowEntry e;
    e.key = key;
    e.icon = icon;
    e.primary = primary;
    return e;
}

} // namespace

// Qt Test runs the private slots, and calls a slot named x_data first to fill the table that x
// then reads once per row. Helpers must therefore stay outside the slots section, or they would
// run as tests of their own. Each test that talks to the server builds its own rig, so stored
// items and preferences do not leak between cases or rows.
class DetailStartTest : public QObject {
    Q_OBJECT

    // A series of three seasons on the fake server: s1 (e1, e2, e3), s2 (f1,
    // f2 with a virtual f3), s3 (g1); the user data per case.
    void putSeries(DetailRig &rig, const QMap<QString, json> &data)
    {
        // An episode without an entry in the map counts as unplayed at position zero, so a case
        // names just the episodes that differ. The count of six in the series record leaves out
        // the virtual f3, although seven episodes are stored.
        const auto ud = [&](const QString &id) { return data.value(id, userData(false)); };
        json items = json::array({
            {{"Id", "ser"}, {"Name", "Series"}, {"Type", "Series"}, {"RecursiveItemCount", 6},
             {"UserData", {{"Played", false}, {"UnplayedItemCount", data.isEmpty() ? 6 : 3}}}},
            episodeRaw("e1", 1, 1, "s1", ud("e1")), episodeRaw("e2", 1, 2, "s1", ud("e2")),
            episodeRaw("e3", 1, 3, "s1", ud("e3")), episodeRaw("f1", 2, 1, "s2", ud("f1")),
            episodeRaw("f2", 2, 2, "s2", ud("f2")), episodeRaw("f3", 2, 3, "s2", ud("f3"), true),
            episodeRaw("g1", 3, 1, "s3", ud("g1")),
        });
        rig.server.putItems(items);
    }

    // Runs a plan build to its end on the rig's client and preferences. What the build throws
    // comes out of this call, which is what the cancelled starts are tested by. Messages for the
    // viewer are appended to told when it is given and dropped otherwise.
    static PlayRequest build(DetailRig &rig, const AggregatedItem &item, DetailPlayRequest request,
                                 QStringList *told = nullptr)
    {
        DetailStartInputs inputs;
        inputs.client = rig.client;
        inputs.preferences = rig.preferences;
        inputs.nothingToPlay = [told](const QString &text) {
            if (told)
                *told << text;
        };
        // The inputs hold a callback that captured the told pointer. Waiting here, before the
        // function returns, keeps both the inputs and the caller's list alive for the whole build.
        return awaitTask(detail_start::buildPlan(item, std::move(request), inputs));
    }

private:
    // The focus map's answer for the row's current data row.
    static void checkFocusTarget()
    {
        // QFETCH looks up the columns of the row being run, so this works from a helper as long as
        // the calling slot's table has these eleven columns under these names and types. A failed
        // QCOMPARE returns from this helper only, not from the slot, so the slots that call it do
        // nothing afterwards.
        QFETCH(int, firstRow);
        QFETCH(int, overflow);
        QFETCH(bool, expanded);
        QFETCH(int, perLine);
        QFETCH(bool, beside);
        QFETCH(int, control);
        QFETCH(int, index);
        QFETCH(int, key);
        QFETCH(bool, rtl);
        QFETCH(int, kind);
        QFETCH(int, target);
        // The arrangement is all the geometry the map gets: how many entries are in the first row,
        // how many are behind More, whether those are shown, and how many controls fit a line. No
        // widget is laid out, so a case is fully described by its numbers.
        DetailRowArrangement a;
        a.firstRow = firstRow;
        a.overflow = overflow;
        a.expanded = expanded;
        a.perLine = perLine;
        a.edgeBeside = beside;
        // The enums are stored in the table as plain ints and turned back here. The index says
        // which entry or overflow button is meant; for the targets that are not in a list, the
        // tables expect 0.
        const DetailRowTarget t = detail_row::focusTarget(a, DetailRowControl(control), index, DetailRowKey(key), rtl);
        QCOMPARE(int(t.kind), kind);
        QCOMPARE(t.index, target);
    }

private slots:
    void primaryLabel_data()
    {
        // Positions in this table are in milliseconds; the test multiplies them by 10,000 to get
        // the ticks of the record. The restart column follows the position in every row: above
        // zero the button is there, at zero it is not.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<bool>("played");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("restart");

        QTest::newRow("film unplayed") << "Movie" << "Video" << 0LL << false << "Play" << false;
        // Being watched does not change a film's label. With no saved position it reads Play like
        // an unplayed one, whereas a fully watched series or season reads Replay, as
        // containerLabels checks.
        QTest::newRow("film watched") << "Movie" << "Video" << 0LL << true << "Play" << false;
        // 65 minutes are 3,900,000 ms. From one hour on, the label splits into hours and minutes.
        QTest::newRow("film at 65 minutes") << "Movie" << "Video" << 65 * 60'000LL << false << "Resume from 1h 5m" << true;
        QTest::newRow("episode at 42 minutes") << "Episode" << "Video" << 42 * 60'000LL << false << "Resume from 42m" << true;
        // 3,599,000 ms is one second short of an hour. Seconds are cut off and not rounded, so the
        // label stays at 59m and does not turn into 1h 0m.
        QTest::newRow("episode at 59:59") << "Episode" << "Video" << 59 * 60'000LL + 59'000 << false << "Resume from 59m" << true;
        // Under a minute in, whole minutes still: the start is offered as resumed.
        QTest::newRow("film at 45 seconds") << "Movie" << "Video" << 45'000LL << false << "Resume from 0m" << true;
        QTest::newRow("photo") << "Photo" << "Photo" << 0LL << false << "View" << false;
        // A book's label names no time, though the saved position still decides between Read and
        // Resume Reading and still brings the restart button.
        QTest::newRow("book in progress") << "Book" << "Book" << 60'000LL << false << "Resume Reading" << true;
        QTest::newRow("book") << "Book" << "Book" << 0LL << false << "Read" << false;
    }
    void primaryLabel()
    {
        QFETCH(QString, type);
        QFETCH(QString, mediaType);
        QFETCH(qint64, positionMs);
        QFETCH(bool, played);
        QFETCH(QString, label);
        QFETCH(bool, restart);
        const AggregatedItem item = detailItem({{"Id", "1"}, {"Type", type.toStdString()},
                                                {"MediaType", mediaType.toStdString()},
                                                {"UserData", userData(played, positionMs * 10'000)}});
        DetailRowInputs inputs;
        inputs.context.kidsMode = false;
        // The row is built with a null preferences pointer here, so the label and the restart
        // button must come out of the item alone, with no stored order or hidden buttons involved.
        const QList<DetailRowEntry> entries = detail_row::entries(item, inputs, nullptr, currentAppLocalizations());
        QCOMPARE(entries.first().label, label);
        // The other assertions read the label from the first entry, so the primary button has to
        // be in front whatever else the row offers.
        QVERIFY(entries.first().primary);
        const bool hasRestart = std::any_of(entries.cbegin(), entries.cend(), [](const DetailRowEntry &e) {
            return e.key == u"restart";
        });
        QCOMPARE(hasRestart, restart);
    }

    void containerLabels()
    {
        const AppLocalizations l10n = currentAppLocalizations();
        // One inputs object serves the whole test, and the lambda below captures it by reference.
        // Each later assignment is seen by the next call, and what an earlier step set stays in
        // place, so the order of the steps matters.
        DetailRowInputs inputs;
        const auto primary = [&](const json &raw) {
            return detail_row::entries(detailItem(raw), inputs, nullptr, l10n).first().label;
        };
        // A series: fully watched replays; next-up S1E1 plays although started.
        QCOMPARE(primary({{"Type", "Series"}, {"RecursiveItemCount", 4}, {"UserData", {{"UnplayedItemCount", 0}}}}),
                 QStringLiteral("Replay"));
        // The record says two of four episodes are watched, yet a next-up of season 1, episode 1
        // means the viewer is at the beginning again, so the label is Play. Two lines on, the same
        // counts with episode 2 as next-up give Resume.
        inputs.nextUp = detailItem(episodeRaw("e1", 1, 1, "s1"));
        QCOMPARE(primary({{"Type", "Series"}, {"RecursiveItemCount", 4}, {"UserData", {{"UnplayedItemCount", 2}}}}),
                 QStringLiteral("Play"));
        inputs.nextUp = detailItem(episodeRaw("e2", 1, 2, "s1"));
        QCOMPARE(primary({{"Type", "Series"}, {"RecursiveItemCount", 4}, {"UserData", {{"UnplayedItemCount", 2}}}}),
                 QStringLiteral("Resume"));
        // A season by its loaded episodes.
        inputs.episodes = {detailItem(episodeRaw("e1", 1, 1, "s1", userData(true)), "e1"),
                           detailItem(episodeRaw("e2", 1, 2, "s1", userData(true)), "e2")};
        // The season's raw record has no user data at all, so the label can come only from the
        // loaded episodes: both watched gives Replay, and replacing the second by an unplayed one
        // gives Resume.
        QCOMPARE(primary({{"Type", "Season"}}), QStringLiteral("Replay"));
        inputs.episodes[1] = detailItem(episodeRaw("e2", 1, 2, "s1"), "e2");
        QCOMPARE(primary({{"Type", "Season"}}), QStringLiteral("Resume"));
        // A collection whose children are all watched plays, without restart.
        inputs.children = {detailItem({{"Id", "m1"}, {"UserData", userData(true)}}),
                           detailItem({{"Id", "m2"}, {"UserData", userData(true)}})};
        // The next-up and the half watched episode list are still set from the steps above and
        // would make a series or season say Resume. The box set says Play all the same, so its
        // label does not depend on them.
        const QList<DetailRowEntry> boxSet = detail_row::entries(detailItem({{"Type", "BoxSet"}}), inputs, nullptr, l10n);
        QCOMPARE(boxSet.first().label, QStringLiteral("Play"));
        QVERIFY(std::none_of(boxSet.cbegin(), boxSet.cend(), [](const DetailRowEntry &e) { return e.key == u"restart"; }));
        // The primary press of a partly watched season resumes its first
        // unplayed episode.
        const detail_start::PrimaryPress press =
            detail_start::primaryPress(detailItem({{"Type", "Season"}}), inputs.episodes, {});
        QCOMPARE(press.item.id(), QStringLiteral("e2"));
        QVERIFY(press.resume);
    }

    void buttonOrder()
    {
        DetailRig rig;
        const AppLocalizations l10n = currentAppLocalizations();
        // Five minutes in, so the row has both the resume label and a restart button, which the
        // later steps need to show that hiding restart has no effect.
        const AggregatedItem episode = detailItem(episodeRaw("e1", 1, 1, "s1", userData(false, 5 * kTicksPerMinute)));
        DetailRowInputs inputs;
        inputs.context = detail_buttons::contextFor(rig.preferences.get(), /*tv*/ true, false, false);
        // With nothing stored yet, this is the default order. It is the baseline for the two
        // comparisons below, which use the same episode.
        QCOMPARE(labelsOf(detail_row::entries(episode, inputs, rig.preferences.get(), l10n)),
                 (QStringList{"play=Resume from 5m", "restart=Restart", "watched=Unwatched", "favorite=Favorite",
                              "personalRating=Rate", "playlist=Add to Playlist", "goToSeries=Go to Series"}));
        // The stored order of the form factor (this run's: the desktop); a
        // hidden restart still shows.
        awaitTask(rig.preferences->set(UserPreferences::detailButtonOrderDesktop, QStringLiteral("favorite,goToSeries,watched")));
        // Of the two hidden keys, watched disappears from the row below and restart stays.
        awaitTask(rig.preferences->set(UserPreferences::hiddenDetailButtonsDesktop, QStringLiteral("restart,watched")));
        QCOMPARE(labelsOf(detail_row::entries(episode, inputs, rig.preferences.get(), l10n)),
                 (QStringList{"play=Resume from 5m", "restart=Restart", "favorite=Favorite", "personalRating=Rate",
                              "playlist=Add to Playlist", "goToSeries=Go to Series"}));
        // Kids mode: restart, shuffle, favourite whatever is stored.
        awaitTask(rig.preferences->set(UserPreferences::kidsModeEnabled, true));
        // The context is worked out from the preferences when contextFor is called, and the row
        // reads kids mode from it. It has to be built again after the preference changes; the one
        // from the top of the test still describes the earlier state.
        inputs.context = detail_buttons::contextFor(rig.preferences.get(), true, false, false);
        // An episode has nothing to shuffle, so of the three kinds kids mode lets through only
        // restart and favourite follow the primary button.
        QCOMPARE(labelsOf(detail_row::entries(episode, inputs, rig.preferences.get(), l10n)),
                 (QStringList{"play=Resume from 5m", "restart=Restart", "favorite=Favorite"}));
    }

    void seriesQueues_data()
    {
        // In each row the expected queue is one season, not the series: the season of the episode
        // to start at, from its first episode, with startIndex pointing at the start. Earlier
        // episodes stay in the queue so that the viewer can step back to them.
        QTest::addColumn<DetailPlayMode>("mode");
        QTest::addColumn<QStringList>("played");   // episodes played
        QTest::addColumn<QString>("positioned");   // an episode with a saved position
        QTest::addColumn<QString>("nextUp");
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<qint64>("startMs");

        // All six real episodes are watched and there is no next-up, so Play begins the series
        // again at e1. The queue ends with season 1.
        QTest::newRow("fully watched from S1E1")
            << DetailPlayMode::Play << QStringList{"e1", "e2", "e3", "f1", "f2", "g1"} << "" << "" << QStringList{"e1", "e2", "e3"} << 0 << 0LL;
        // The next-up is f1, but f2 has two minutes saved, and Resume prefers the episode with a
        // position. The queue is season 2 from f1, the start is index 1, and two minutes become
        // 120,000 ms. The virtual f3 is left off.
        QTest::newRow("resume at the first unplayed with a position")
            << DetailPlayMode::Resume << QStringList{"e1", "e2", "e3"} << "f2" << "f1" << QStringList{"f1", "f2"} << 1 << 120'000LL;
        // Season 1 is queued from e1 and playback starts at the next-up, e2, which is index 1. It
        // has no saved position, so it starts at zero.
        QTest::newRow("partly watched at next up")
            << DetailPlayMode::Play << QStringList{"e1"} << "" << "e2" << QStringList{"e1", "e2", "e3"} << 1 << 0LL;
        // f3 after f2 is virtual: the queue ends at f2.
        QTest::newRow("a virtual episode ends the queue")
            << DetailPlayMode::Play << QStringList{"e1", "e2", "e3", "f1"} << "" << "f2" << QStringList{"f1", "f2"} << 1 << 0LL;
    }
    void seriesQueues()
    {
        QFETCH(DetailPlayMode, mode);
        QFETCH(QStringList, played);
        QFETCH(QString, positioned);
        QFETCH(QString, nextUp);
        QFETCH(QStringList, queue);
        QFETCH(int, startIndex);
        QFETCH(qint64, startMs);
        DetailRig rig;
        QMap<QString, json> data;
        // Played marks go in first and the positioned episode after them, so an id named in both
        // columns would end up unplayed with a position.
        for (const QString &id : played)
            data[id] = userData(true);
        if (!positioned.isEmpty())
            data[positioned] = userData(false, 2 * kTicksPerMinute, 20);
        putSeries(rig, data);
        // Six is the number of episodes that can be played; f3 is virtual and is not counted. A
        // row counts as fully watched only if it lists all six.
        const bool all = played.size() == 6;
        // The page's own copy of the series is built here with a count that matches the row, for
        // example three unplayed when e1 to e3 are watched.
        const AggregatedItem series = detailItem({{"Id", "ser"}, {"Type", "Series"}, {"RecursiveItemCount", 6},
                                                  {"UserData", {{"UnplayedItemCount", all ? 0 : 6 - played.size()}}}},
                                                 QStringLiteral("ser"));
        DetailPlayRequest request;
        request.mode = mode;
        // The next-up is read back from the server's store, so it carries the same season, index
        // and user data as the episode in the fetched list. That works only after putSeries has
        // filled the store. An empty column leaves the request without a next-up.
        if (!nextUp.isEmpty())
            request.nextUp = AggregatedItem::fromServer(QStringLiteral("s"), rig.server.storedItem(nextUp));
        const PlayRequest plan = build(rig, series, request);
        QCOMPARE(idsOfQueue(plan), queue);
        QCOMPARE(plan.startIndex, startIndex);
        QCOMPARE(plan.startPositionMs, startMs);
        QVERIFY(plan.prerolls.isEmpty()); // cinema mode leaves episodes alone by default
    }

    // Starts of a playlist through the server, then of tracks given by the page, then the rule
    // that finds the start by itself. All of them use one rig, as none of the steps changes what
    // is stored.
    void collectionsAndPlaylists()
    {
        DetailRig rig;
        rig.server.putItems(json::array({
            {{"Id", "pl"}, {"Name", "List"}, {"Type", "Playlist"}},
            {{"Id", "v1"}, {"Type", "Movie"}, {"MediaType", "Video"}, {"UserData", userData(true)}},
            {{"Id", "v2"}, {"Type", "Movie"}, {"MediaType", "Video"}, {"UserData", userData(true)}},
            {{"Id", "v3"}, {"Type", "Movie"}, {"MediaType", "Video"}, {"UserData", userData(false, 3 * kTicksPerMinute)}},
            {{"Id", "v4"}, {"Type", "Movie"}, {"MediaType", "Video"}, {"UserData", userData(false)}},
        }));
        // Each pair begins with the item's id; those ids, in this order, are the queue the
        // playlist is expected to give.
        rig.server.detail().playlists[QStringLiteral("pl")] = {{"v1", "x1"}, {"v2", "x2"}, {"v3", "x3"}, {"v4", "x4"}};
        const AggregatedItem playlist = detailItem({{"Id", "pl"}, {"Type", "Playlist"}}, QStringLiteral("pl"));
        // For a playlist Play and Resume find the same start. A box set differs: there Play starts
        // at the beginning, which collectionQueuesArePaged checks.
        for (const DetailPlayMode mode : {DetailPlayMode::Play, DetailPlayMode::Resume}) {
            DetailPlayRequest request;
            request.mode = mode;
            const PlayRequest plan = build(rig, playlist, request);
            QCOMPARE(idsOfQueue(plan), (QStringList{"v1", "v2", "v3", "v4"}));
            // v1 and v2 are watched, so the start is the third entry, and its three saved minutes
            // become 180,000 ms. The watched entries remain in the queue in front of it.
            QCOMPARE(plan.startIndex, 2);
            QCOMPARE(plan.startPositionMs, 180'000);
        }
        // Restart starts at the first entry from its beginning.
        DetailPlayRequest restart;
        restart.mode = DetailPlayMode::Restart;
        // v3 still has its three minutes on the server; Restart ignores both the watched marks and
        // the position.
        const PlayRequest fromStart = build(rig, playlist, restart);
        QCOMPARE(fromStart.startIndex, 0);
        QCOMPARE(fromStart.startPositionMs, 0);
        // A picked track plays the list from it: from its beginning, or at
        // its saved position when asked (an audiobook's part).
        DetailPlayRequest picked;
        // Restart together with a start index means "from this track", not "from the first". The
        // index counts in the tracks handed over below, so it must stay inside that list: 2 is the
        // last of three.
        picked.mode = DetailPlayMode::Restart;
        picked.startIndex = 2;
        picked.tracks = {detailItem({{"Type", "Audio"}, {"UserData", userData(false)}}, "a1"),
                         detailItem({{"Type", "Audio"}, {"UserData", userData(false)}}, "a2"),
                         detailItem({{"Type", "Audio"}, {"UserData", userData(false, 3 * kTicksPerMinute)}}, "a3")};
        QCOMPARE(build(rig, playlist, picked).startPositionMs, 0);
        // This flag brings the saved position back for the picked track alone. The mode is still
        // Restart, and only the flag differs from the build one line up, which gave 0.
        picked.resumeStartTrack = true;
        const PlayRequest resumed = build(rig, playlist, picked);
        QCOMPARE(resumed.startIndex, 2);
        QCOMPARE(resumed.startPositionMs, 180'000);

        // Resume starts of box sets and playlists as a pure rule.
        const auto item = [](bool played, qint64 ticks) { return detailItem({{"UserData", userData(played, ticks)}}); };
        // Each answer is an index and a position in milliseconds. All watched and all untouched
        // both give the first entry, a watched entry before an unplayed one is skipped, and an
        // empty list gives index 0 as well, so a caller must check for emptiness before using the
        // index.
        QCOMPARE(detail_start::resolveQueueResumeStart({item(true, 0), item(true, 0)}), (std::pair<int, qint64>{0, 0}));
        QCOMPARE(detail_start::resolveQueueResumeStart({item(false, 0), item(false, 0)}), (std::pair<int, qint64>{0, 0}));
        QCOMPARE(detail_start::resolveQueueResumeStart({item(true, 0), item(false, 0)}), (std::pair<int, qint64>{1, 0}));
        QCOMPARE(detail_start::resolveQueueResumeStart({}), (std::pair<int, qint64>{0, 0}));
    }

    // A collection's queue comes a page at a time (a few at once once the
    // first told the total), never in one unbounded answer; Play starts it at its beginning, as its label says, and only
    // Resume finds where it was left. Shuffle pages the same way.
    void collectionQueuesArePaged_data()
    {
        // The pages column is the exact number of listing requests expected, so a request too many
        // fails a row as surely as a missing one.
        QTest::addColumn<int>("children");
        QTest::addColumn<DetailPlayMode>("mode");
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<int>("pages");
        QTest::newRow("a few, play") << 3 << DetailPlayMode::Play << 0 << 1;
        // The first film is watched and the second left half way, so Resume starts at index 1
        // while Play, one row up, starts at 0 with the same children.
        QTest::newRow("a few, resume") << 3 << DetailPlayMode::Resume << 1 << 1;
        // A count that fills the page exactly must not lead to a second request that would come
        // back empty.
        QTest::newRow("exactly a page") << int(detail_start::kFolderPageSize) << DetailPlayMode::Play << 0 << 1;
        // Two full pages and seven films more need a third request for the remainder.
        QTest::newRow("two pages and a bit, resume") << int(detail_start::kFolderPageSize) * 2 + 7 << DetailPlayMode::Resume << 1 << 3;
        // Fifty children lie beyond the limit and must not be asked for. The expected count
        // divides the limit by the page size, so it holds while the limit is a whole number of
        // pages.
        QTest::newRow("over the limit") << int(detail_start::kFolderQueueLimit) + 50 << DetailPlayMode::Play << 0
                                        << int(detail_start::kFolderQueueLimit / detail_start::kFolderPageSize);
        QTest::newRow("shuffled") << int(detail_start::kFolderPageSize) + 1 << DetailPlayMode::Shuffle << 0 << 2;
    }
    void collectionQueuesArePaged()
    {
        QFETCH(int, children);
        QFETCH(DetailPlayMode, mode);
        QFETCH(int, startIndex);
        QFETCH(int, pages);
        DetailRig rig;
        json items = json::array({{{"Id", "box"}, {"Name", "Box"}, {"Type", "BoxSet"}, {"IsFolder", true}}});
        // Numbers are padded to five digits so that ids and names sort as text in the same order
        // as they count; unpadded, film 10 would come before film 2.
        for (int i = 0; i < children; ++i) {
            // The second film was left half way.
            const json data = i == 0 ? userData(true) : (i == 1 ? userData(false, 4 * kTicksPerMinute) : userData(false));
            items.push_back({{"Id", QStringLiteral("m%1").arg(i, 5, 10, QLatin1Char('0')).toStdString()},
                             {"Name", QStringLiteral("Film %1").arg(i, 5, 10, QLatin1Char('0')).toStdString()},
                             {"Type", "Movie"}, {"MediaType", "Video"}, {"ParentId", "box"}, {"UserData", data}});
        }
        rig.server.putItems(items);
        // Clearing the log right before the build leaves only the build's own requests to count.
        rig.server.http().clearRequests();
        DetailPlayRequest request;
        request.mode = mode;
        const PlayRequest plan = build(rig, detailItem({{"Type", "BoxSet"}}, "box"), request);
        // Up to the limit the queue is complete, and beyond it the queue is cut to the limit. That
        // a shuffle is not cut is checked by shuffleHasNoCountLimit.
        QCOMPARE(plan.queue.size(), std::min<qsizetype>(children, detail_start::kFolderQueueLimit));
        QCOMPARE(plan.startIndex, startIndex);
        // A shuffled queue has no predictable first entry, so for that row only the size, the
        // start index and the requests are checked. Otherwise the queue must begin with film 0,
        // and four saved minutes give 240,000 ms when the start is the second film.
        if (mode != DetailPlayMode::Shuffle) {
            QCOMPARE(plan.queue.first().id(), QStringLiteral("m00000"));
            QCOMPARE(plan.startPositionMs, startIndex == 1 ? 240'000 : 0);
        }
        QStringList asked;
        // Counts only listings of the box's children; any other request of the build is left
        // aside. Each is noted as start+limit, with a dash or "none" for a missing value, so an
        // unbounded query shows up in the list and fails the comparison below.
        for (const FakeRequest &r : rig.server.http().requests()) {
            if (r.path.endsWith(QLatin1String("/Items")) && r.queryValue(QStringLiteral("ParentId")) == QStringLiteral("box"))
                asked << r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("-")) + u'+'
                             + r.queryValue(QStringLiteral("Limit")).value_or(QStringLiteral("none"));
        }
        QCOMPARE(asked.size(), pages);
        // After the first, pages are asked for a few at once, in any order.
        std::sort(asked.begin(), asked.end(), [](const QString &a, const QString &b) {
            return a.section(u'+', 0, 0).toInt() < b.section(u'+', 0, 0).toInt();
        });
        // Page i must start at i times the page size, without gaps or overlaps, and must ask for a
        // full page even when fewer items are left, as in the last page of the row with seven
        // films over.
        for (int i = 0; i < asked.size(); ++i)
            QVERIFY2(asked[i] == QStringLiteral("%1+%2").arg(i * detail_start::kFolderPageSize).arg(detail_start::kFolderPageSize),
                     qPrintable(asked.join(u',')));
    }

    // What a shuffle plays, by the page's type: the loaded lists or the
    // server's, only what can play next (the page's own item always), the
    // first entry with its media sources; a series always asks the server.
    void shuffleQueues_data()
    {
        // The expected ids are sorted because the shuffled order differs from run to run. In every
        // row the virtual episode m1 must be missing, whether it came from the server or from the
        // page's list.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("pageId");
        QTest::addColumn<bool>("loaded");        // the page's lists are given
        QTest::addColumn<QStringList>("expected"); // sorted ids
        QTest::newRow("series asks for every episode") << "Series" << "ser" << false
                                                       << QStringList{"e1", "e2", "e3", "f1"};
        // The loaded list holds e1 to e3 and the virtual m1. f1 is on the server in another season
        // and must not be drawn in.
        QTest::newRow("season plays its loaded episodes, not the missing one")
            << "Season" << "s1" << true << QStringList{"e1", "e2", "e3"};
        // The episodes are three levels below the folder, through the series and its seasons, so
        // the query has to look deeper than direct children and must not return the series or
        // seasons themselves as entries.
        QTest::newRow("folder by the paged query, not the placeholder")
            << "Folder" << "fold" << false << QStringList{"e1", "e2", "e3", "f1"};
        QTest::newRow("album tracks from the server") << "MusicAlbum" << "alb" << false << QStringList{"t1", "t2"};
        // The server has two tracks, the page gives only t1. A queue of t1 alone shows that the
        // loaded list is used and the server's is not merged in.
        QTest::newRow("album tracks loaded") << "MusicAlbum" << "alb" << true << QStringList{"t1"};
        // A type with nothing to play yields an empty queue here rather than an exception.
        QTest::newRow("a person has nothing to shuffle") << "Person" << "p" << false << QStringList{};
    }
    void shuffleQueues()
    {
        QFETCH(QString, type);
        QFETCH(QString, pageId);
        QFETCH(bool, loaded);
        QFETCH(QStringList, expected);
        DetailRig rig;
        json items = json::array({{{"Id", "ser"}, {"Name", "Ser"}, {"Type", "Series"}, {"ParentId", "fold"}},
                                  {{"Id", "fold"}, {"Name", "Fold"}, {"Type", "Folder"}, {"IsFolder", true}},
                                  {{"Id", "alb"}, {"Name", "Alb"}, {"Type", "MusicAlbum"}},
                                  {{"Id", "s1"}, {"Name", "S1"}, {"Type", "Season"}, {"ParentId", "ser"}, {"SeriesId", "ser"}},
                                  {{"Id", "s2"}, {"Name", "S2"}, {"Type", "Season"}, {"ParentId", "ser"}, {"SeriesId", "ser"}}});
        // The parents come from episodeRaw, which files each episode under its season. m1 is the
        // virtual one and belongs to season 2 on the server.
        for (const json &e : {episodeRaw("e1", 1, 1, "s1"), episodeRaw("e2", 1, 2, "s1"), episodeRaw("e3", 1, 3, "s1"),
                              episodeRaw("f1", 2, 1, "s2"), episodeRaw("m1", 2, 2, "s2", userData(false), true)}) {
            // The elements of an initializer list are const, so each episode is copied before its
            // media sources are added.
            json with = e;
            with["MediaSources"] = json::array({{{"Id", with["Id"]}}});
            items.push_back(with);
        }
        for (const char *t : {"t1", "t2"})
            items.push_back({{"Id", t}, {"Name", t}, {"Type", "Audio"}, {"MediaType", "Audio"}, {"ParentId", "alb"}});
        rig.server.putItems(items);
        DetailPlayRequest request;
        request.mode = DetailPlayMode::Shuffle;
        // Both lists are filled whatever the row's type is, so the shuffle has to pick the right
        // one itself: episodes for the season, tracks for the album.
        if (loaded) {
            // Shortened records, as a page's lists are.
            for (const char *id : {"e1", "e2", "e3"})
                request.episodes << detailItem(episodeRaw(id, 1, 0, "s1"), QString::fromLatin1(id));
            request.episodes << detailItem(episodeRaw("m1", 1, 4, "s1", userData(false), true), QStringLiteral("m1"));
            request.tracks << detailItem({{"Type", "Audio"}}, QStringLiteral("t1"));
        }
        const AggregatedItem page = detailItem({{"Type", type.toStdString()}}, pageId);
        DetailStartInputs inputs;
        inputs.client = rig.client;
        inputs.preferences = rig.preferences;
        // Asks for the queue itself instead of a whole plan, so the row with nothing to shuffle
        // can compare an empty list.
        const QList<AggregatedItem> queue = awaitTask(detail_start::shuffleQueue(page, request, inputs));
        QStringList ids = idsOf(queue);
        ids.sort();
        TARVO_COMPARE_EQ(ids, expected);
        // Albums are left out because the tracks stored above have no media sources on the server
        // either. An empty queue has no first entry to look at.
        if (!queue.isEmpty() && type != u"MusicAlbum")
            QVERIFY2(queue.first().raw("MediaSources"), qPrintable(queue.first().id()));
    }

    // A shuffled folder has no count limit: every page is asked for.
    void shuffleHasNoCountLimit()
    {
        DetailRig rig;
        // The same size that collectionQueuesArePaged sees cut to the limit for Play; here all of
        // it must arrive.
        const int children = int(detail_start::kFolderQueueLimit) + 50;
        json items = json::array({{{"Id", "lib"}, {"Name", "Lib"}, {"Type", "CollectionFolder"}, {"IsFolder", true}}});
        for (int i = 0; i < children; ++i)
            items.push_back({{"Id", QStringLiteral("v%1").arg(i, 5, 10, QLatin1Char('0')).toStdString()},
                             {"Name", "V"}, {"Type", "Video"}, {"MediaType", "Video"}, {"ParentId", "lib"},
                             {"MediaSources", json::array({json::object()})}});
        rig.server.putItems(items);
        rig.server.http().clearRequests();
        DetailPlayRequest request;
        request.mode = DetailPlayMode::Shuffle;
        const PlayRequest plan = build(rig, detailItem({{"Type", "CollectionFolder"}}, "lib"), request);
        // Every child is queued, the fifty beyond the limit included.
        QCOMPARE(plan.queue.size(), children);
        QStringList fields;
        for (const FakeRequest &r : rig.server.http().requests()) {
            if (r.path.endsWith(QLatin1String("/Items")) && r.queryValue(QStringLiteral("ParentId")) == QStringLiteral("lib"))
                fields << r.queryValue(QStringLiteral("Fields")).value_or(QString());
        }
        // The division rounds down and the one added is the last, partly filled page, so the
        // formula holds while the number of children is not a multiple of the page size.
        QCOMPARE(fields.size(), int(children / detail_start::kFolderPageSize) + 1);
        // The listing asks for few fields and leaves media sources out, since a long shuffle would
        // fetch them for every entry. The first entry gets its own separately, which shuffleQueues
        // checks.
        QCOMPARE(fields.first(), QStringLiteral("Overview,RunTimeTicks,UserData"));
    }

    void audioQueues()
    {
        // The track is known by its type alone, having no media type, while the book has a type of
        // its own and the media type Audio. Both must count as audio.
        const AggregatedItem track = detailItem({{"Type", "Audio"}}, "t");
        const AggregatedItem book = detailItem({{"Type", "AudioBook"}, {"MediaType", "Audio"}}, "b");
        const AggregatedItem film = detailItem({{"Type", "Movie"}, {"MediaType", "Video"}}, "f");
        QVERIFY(detail_start::isAudioQueue({track, book}));
        // A single film makes the queue a video one; every entry has to be audio. The empty queue
        // below is not audio either, though a plain "all of them are" test would say yes.
        QVERIFY(!detail_start::isAudioQueue({track, film}));
        QVERIFY(!detail_start::isAudioQueue({}));
    }

    // First the placing of the intros as a pure list operation, then the conditions under which a
    // plan carries any.
    void prerolls()
    {
        // [e1, i1, i2, e2, e3] from index 1.
        const QList<AggregatedItem> queue{detailItem({}, "e1"), detailItem({}, "e2"), detailItem({}, "e3")};
        const QList<AggregatedItem> intros{detailItem({}, "i1"), detailItem({}, "i2")};
        // The intros go directly in front of the entry to be started, here e2 at index 1, and not
        // to the head of the queue. Entries before it keep their places, and an empty intro list
        // leaves the queue as it was.
        QCOMPARE(idsOf(detail_start::queueWithPrerolls(queue, intros, 1)), (QStringList{"e1", "i1", "i2", "e2", "e3"}));
        QCOMPARE(idsOf(detail_start::queueWithPrerolls(queue, {}, 1)), (QStringList{"e1", "e2", "e3"}));

        DetailRig rig;
        const json film = {{"Id", "film"}, {"Type", "Movie"}, {"MediaType", "Video"},
                           {"UserData", userData(false, 10 * kTicksPerMinute)}};
        rig.server.putItems(json::array({film}));
        // The middle intro has no id and could not be requested for playback; it must be dropped
        // without losing the one after it.
        rig.server.detail().intros[QStringLiteral("film")] =
            json::array({{{"Id", "i1"}, {"Type", "Trailer"}}, {{"Name", "no id"}}, {{"Id", "i2"}, {"Type", "Trailer"}}});
        const AggregatedItem item = detailItem(film, QStringLiteral("film"));
        // The mode stays at its default. The film has ten minutes saved, and the intros are still
        // expected: what leaves them out is the Resume mode further down, not the position in the
        // record.
        DetailPlayRequest play;
        play.subtitleStreamIndex = 3;
        const PlayRequest fresh = build(rig, item, play);
        QCOMPARE(idsOf(fresh.prerolls), (QStringList{"i1", "i2"}));
        // The server's intro records above have no such field, so the build adds the mark itself.
        // It lets an intro be told apart from the film once the two are in one queue.
        QVERIFY(jsonread::isTrue(fresh.prerolls.first().raw("__velkoraIsPreroll")));
        // The page's choice waits for the film and is flagged as the viewer's.
        QCOMPARE(fresh.subtitleStreamIndex, 3);
        QVERIFY(fresh.subtitleSelectionExplicit);
        // A start at a saved position, or with cinema mode off, plays no intros.
        DetailPlayRequest resume;
        resume.mode = DetailPlayMode::Resume;
        const PlayRequest resumed = build(rig, item, resume);
        QVERIFY(resumed.prerolls.isEmpty());
        // Ten minutes saved are 600,000 ms.
        QCOMPARE(resumed.startPositionMs, 600'000);
        // The preference is read at each build, so switching it off is enough for the same request
        // that had intros before to come back without them.
        awaitTask(rig.preferences->set(UserPreferences::cinemaModeEnabled, false));
        QVERIFY(build(rig, item, play).prerolls.isEmpty());
    }

    void badInputs()
    {
        DetailRig rig;
        rig.server.putItems(json::array({{{"Id", "empty"}, {"Type", "Playlist"}},
                                         {{"Id", "box"}, {"Type", "BoxSet"}},
                                         episodeRaw("lone", 1, 4, "s9"), episodeRaw("lone2", 1, 5, "s9")}));
        // The playlist exists and has no entries, so the answer is a valid, empty one and not an
        // error.
        rig.server.detail().playlists[QStringLiteral("empty")] = {};
        QStringList told;
        // A playlist that answers empty, a box set with nothing under it.
        QVERIFY_THROWS_EXCEPTION(PlayStartCancelled,
                                 build(rig, detailItem({{"Type", "Playlist"}}, "empty"), {}, &told));
        QVERIFY_THROWS_EXCEPTION(PlayStartCancelled,
                                 build(rig, detailItem({{"Type", "BoxSet"}}, "box"), {}, &told));
        QCOMPARE(told, (QStringList{"No items found", "No episodes loaded"}));
        // A season whose list holds no eligible episode, or none at all (it
        // failed or is empty), says so.
        told.clear();
        DetailPlayRequest season;
        // The only episode is virtual. It is in the list but cannot be played, so the season
        // counts as having nothing loaded.
        season.episodes = {detailItem(episodeRaw("v", 1, 1, "s1", userData(false), true), "v")};
        QVERIFY_THROWS_EXCEPTION(PlayStartCancelled,
                                 build(rig, detailItem({{"Type", "Season"}}, "s1"), season, &told));
        QVERIFY_THROWS_EXCEPTION(PlayStartCancelled,
                                 build(rig, detailItem({{"Type", "Season"}}, "s1"), DetailPlayRequest{}, &told));
        QCOMPARE(told, (QStringList{"No episodes loaded", "No episodes loaded"}));
        // An episode whose refetched list lacks it plays alone.
        DetailPlayRequest episode;
        // The page's list holds a and b, the server's season s9 holds lone and lone2, and "gone"
        // is in neither. The queue must then be that one episode: starting one of the others
        // instead would play something the viewer did not pick.
        episode.episodes = {detailItem(episodeRaw("a", 1, 1, "s9"), "a"), detailItem(episodeRaw("b", 1, 2, "s9"), "b")};
        const PlayRequest single =
            build(rig, detailItem(episodeRaw("gone", 1, 3, "s9"), "gone"), episode);
        QCOMPARE(idsOfQueue(single), QStringList{"gone"});
        // A launch no longer wanted stops the build at its next check.
        DetailStartInputs stale;
        // Only the client and the check are set, and the check refuses from the beginning. The
        // exception is the same one as for an empty start, so a caller that catches it handles
        // both alike.
        stale.client = rig.client;
        stale.stillWanted = [] { return false; };
        QVERIFY_THROWS_EXCEPTION(PlayStartCancelled,
                                 awaitTask(detail_start::buildPlan(detailItem({{"Type", "Movie"}}, "film"), {}, stale)));
    }

    void dolbyVisionPrompt_data()
    {
        // The method and behaviour enums are kept as ints and cast back in the test. A prompt
        // needs three things together: a Dolby Vision stream, a method that sends the stream as it
        // is, and a behaviour other than disabled.
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("dolbyVision");
        QTest::addColumn<int>("behavior");
        QTest::addColumn<bool>("prompt");
        using B = DolbyVisionProfile7DirectPlayBehavior;
        const int direct = int(StreamPlayMethod::directPlay);
        const int stream = int(StreamPlayMethod::directStream);
        const int transcode = int(StreamPlayMethod::transcode);
        QTest::newRow("direct play, auto") << direct << true << int(B::auto_) << true;
        QTest::newRow("direct stream, enabled") << stream << true << int(B::enabled) << true;
        QTest::newRow("disabled") << direct << true << int(B::disabled) << false;
        QTest::newRow("not Dolby Vision") << direct << false << int(B::auto_) << false;
        // Once the server is already transcoding, no prompt is shown, even for a Dolby Vision
        // video with the behaviour on auto.
        QTest::newRow("already a transcode") << transcode << true << int(B::auto_) << false;
    }
    void dolbyVisionPrompt()
    {
        QFETCH(int, method);
        QFETCH(bool, dolbyVision);
        QFETCH(int, behavior);
        QFETCH(bool, prompt);
        PlaybackStartupFailureContext context;
        context.result.playMethod = StreamPlayMethod(method);
        // The codec is hevc in every row, so it cannot be what decides. Without VideoRangeType the
        // stream counts as not Dolby Vision.
        json video = {{"Type", "Video"}, {"Codec", "hevc"}};
        if (dolbyVision)
            video["VideoRangeType"] = "DOVI";
        // The array is a named variable because mediaStreamsOf takes its address, which a
        // temporary does not offer.
        const json streams = json::array({video});
        context.result.mediaStreams = mediaStreamsOf(&streams);
        QCOMPARE(detail_start::shouldPromptDolbyVisionStartupFailure(context, DolbyVisionProfile7DirectPlayBehavior(behavior)),
                 prompt);
    }

    void split_data()
    {
        // firstRow and overflow count entries; the More control is in neither number. In each row
        // the two add up to entries, so no button is lost.
        QTest::addColumn<int>("preference");
        QTest::addColumn<int>("forced"); // 0: none
        QTest::addColumn<bool>("spotlight");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("overflow");

        QTest::newRow("P=-1 never overflows") << -1 << 0 << false << false << true << 1920.0 << "Movie" << 9 << 9 << 0;
        QTest::newRow("P=0 wide desktop wraps") << 0 << 0 << false << false << false << 700.0 << "Movie" << 9 << 9 << 0;
        // A preference of 0 leaves the count to the form factor. On TV nine entries become six and
        // More, seven controls in view, while the desktop row above keeps all nine and wraps them.
        QTest::newRow("P=0 on TV counts") << 0 << 0 << false << false << true << 1920.0 << "Movie" << 9 << 6 << 3;
        // The preference counts entries beside More. With three entries and P=1, one stays and two
        // move. The next row shows the exception: with two, More would take the place of a single
        // button, so both are shown.
        QTest::newRow("P=1 with three") << 1 << 0 << false << false << false << 1920.0 << "Movie" << 3 << 1 << 2;
        QTest::newRow("P=1 with two") << 1 << 0 << false << false << false << 1920.0 << "Movie" << 2 << 2 << 0;
        QTest::newRow("spotlight, two forced") << 0 << 2 << true << false << false << 1920.0 << "Movie" << 2 << 1 << 1;
        QTest::newRow("P=4 with five") << 4 << 0 << false << false << false << 1920.0 << "Movie" << 5 << 5 << 0;
        // The same rule with larger numbers: P=4 leaves five entries alone, since only one would
        // move, and splits six into four and two.
        QTest::newRow("P=4 with six") << 4 << 0 << false << false << false << 1920.0 << "Movie" << 6 << 4 << 2;
        QTest::newRow("spotlight X=5 with four") << 0 << 5 << true << false << false << 1920.0 << "Movie" << 4 << 4 << 0;
        // A forced count includes the More control, unlike the preference: X=5 with five entries
        // gives four and More. In the spotlight layout even a single button is moved, where the
        // P=4 row with five entries kept it.
        QTest::newRow("spotlight X=5 with five") << 0 << 5 << true << false << false << 1920.0 << "Movie" << 5 << 4 << 1;
        QTest::newRow("compact phone") << 0 << 0 << false << true << false << 390.0 << "Movie" << 7 << 4 << 3;
        // Series: the management buttons (watched, favourite) move; restart stays.
        QTest::newRow("series that fits") << 4 << 0 << false << false << false << 1920.0 << "Series" << 5 << 5 << 0;
        // P=2 would leave two entries, but on a series only watched and favorite move. Play,
        // shuffle and restart remain, so the first row has three.
        QTest::newRow("series that does not fit") << 2 << 0 << false << false << false << 1920.0 << "Series" << 5 << 3 << 2;
        // A layout's forced count (kids mode's four) holds over "all" and on a series too.
        QTest::newRow("four forced over all") << -1 << 4 << false << false << false << 1920.0 << "Movie" << 9 << 3 << 6;
        QTest::newRow("four forced on a series") << -1 << 4 << false << false << false << 1920.0 << "Series" << 9 << 3 << 6;
        QTest::newRow("four forced, three buttons") << -1 << 4 << false << false << false << 1920.0 << "Movie" << 3 << 3 << 0;
    }
    void split()
    {
        QFETCH(int, preference);
        QFETCH(int, forced);
        QFETCH(bool, spotlight);
        QFETCH(bool, compact);
        QFETCH(bool, tv);
        QFETCH(double, width);
        QFETCH(QString, type);
        QFETCH(int, entries);
        QFETCH(int, firstRow);
        QFETCH(int, overflow);
        // The position in the pool matters: watched and favorite are at 3 and 4, right after
        // restart at 2, so the first five entries are just what the series rows need.
        const QList<DetailRowEntry> pool{entryWith("play", "play_arrow", true), entryWith("shuffle", "shuffle_rounded"),
                                         entryWith("restart", "restart_alt"), entryWith("watched", "check_circle_outline"),
                                         entryWith("favorite", "favorite"), entryWith("a", "x"), entryWith("b", "x"),
                                         entryWith("c", "x"), entryWith("d", "x")};
        QList<DetailRowEntry> row = pool.mid(0, entries);
        DetailRowMetrics m;
        m.maxVisiblePreference = preference;
        // 0 in the table means that no count is forced, and the metrics keep their default.
        // Writing the 0 through would ask for a row of no buttons.
        if (forced)
            m.maxVisibleButtons = forced;
        m.spotlightOverflow = spotlight;
        m.compact = compact;
        m.tv = tv;
        m.windowWidth = width;
        const DetailRowSplit s = detail_row::split(row, type, m);
        QCOMPARE(s, (DetailRowSplit{firstRow, overflow}));
        // Overflow entries begin at index firstRow. For a split of three and two, index 3 must be
        // watched and index 2 restart, so it is the management buttons that moved.
        if (type == u"Series" && overflow > 0) {
            QCOMPARE(row.at(firstRow).key, QStringLiteral("watched"));
            QCOMPARE(row.at(firstRow - 1).key, QStringLiteral("restart"));
        }
    }

    // The row's own width caps the first row: its controls, the more
    // control with them, stay on one line.
    void splitAtRowWidth_data()
    {
        // perLine is how many controls fit the measured width, More included. The split takes the
        // tighter of that and the count for the window, which is why firstRow is not simply
        // perLine less one in each row.
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("rowWidth");
        QTest::addColumn<int>("perLine");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("overflow");
        // 412 wide phone: the window's count (5) would push More onto a line of its own.
        QTest::newRow("phone hero") << true << false << 1.0 << 340.0 << 4 << 3 << 6;
        QTest::newRow("TV beside an up-next card") << false << true << 1.0 << 600.0 << 5 << 4 << 5;
        // Fourteen would fit, but the TV count of six entries still holds; a wide row does not
        // raise it.
        QTest::newRow("TV full width: the count holds") << false << true << 1.0 << 1700.0 << 14 << 6 << 3;
        // Five controls would fit at this scale, yet only three entries stay beside More. Here the
        // count is the tighter of the two caps.
        QTest::newRow("TV at a larger scale") << false << true << 1.5 << 900.0 << 5 << 3 << 6;
        // A width of 0 means not measured and gives a perLine of 0, which must be read as "no cap"
        // and not as a line that holds nothing.
        QTest::newRow("not laid out yet: the count holds") << false << true << 1.0 << 0.0 << 0 << 6 << 3;
        // Only one control fits, but the primary button must not be pushed out, and without More
        // the other eight could not be reached. One entry and More are the least a row can have.
        QTest::newRow("narrower than two buttons: still two") << true << false << 1.0 << 70.0 << 1 << 1 << 8;
        // The desktop keeps all nine in the first row even though a line holds four; they flow
        // over three lines.
        QTest::newRow("desktop wraps whatever the width") << false << false << 1.0 << 500.0 << 4 << 9 << 0;
    }
    void splitAtRowWidth()
    {
        QFETCH(bool, compact);
        QFETCH(bool, tv);
        QFETCH(double, scale);
        QFETCH(double, rowWidth);
        QFETCH(int, perLine);
        QFETCH(int, firstRow);
        QFETCH(int, overflow);
        QList<DetailRowEntry> row{entryWith("play", "play_arrow", true)};
        for (int i = 1; i < 9; ++i)
            row.append(entryWith(QByteArray::number(i).constData(), "x"));
        DetailRowMetrics m;
        m.compact = compact;
        m.tv = tv;
        m.scale = scale;
        // The desktop row of the table also gets the narrow window of 412, which shows that
        // wrapping there does not depend on a wide one.
        m.windowWidth = tv ? 1920 : 412;
        m.rowWidth = rowWidth;
        QCOMPARE(detail_row::buttonsPerLine(m), perLine);
        QCOMPARE(detail_row::split(row, QStringLiteral("Movie"), m), (DetailRowSplit{firstRow, overflow}));
    }

    // A wrapped row: Up and Down move between its lines at the same column,
    // and with a target beside the lines, on past a line's end reaches it.
    void wrappedFocusMap_data()
    {
        // A control's place follows from its index: the line is index / perLine and the column
        // index % perLine. With eleven entries at eight to a line, 0 to 7 are on the first line
        // and 8 to 10 on the second. More, when there is one, takes the place after the last
        // entry.
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("overflow");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<int>("perLine");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("target");
        using C = DetailRowControl;
        using K = DetailRowKey;
        using T = DetailRowTargetKind;
        const auto row = [](const char *name, int first, int over, bool expanded, int line, bool beside, C c, int i, K k,
                            bool rtl, T t, int at) {
            QTest::newRow(name) << first << over << expanded << line << beside << int(c) << i << int(k) << rtl << int(t)
                                << at;
        };
        // Eleven buttons, eight to a line, no more control.
        row("down from play: the second line", 11, 0, false, 8, false, C::entry, 0, K::down, false, T::entry, 8);
        row("down under a short line: its last", 11, 0, false, 8, false, C::entry, 5, K::down, false, T::entry, 10);
        row("down from the last line: below", 11, 0, false, 8, false, C::entry, 9, K::down, false, T::down, 0);
        // Index 10 is in column 2 of the second line, so Up lands on 2. From the first line, Up
        // leaves the row.
        row("up from the second line", 11, 0, false, 8, false, C::entry, 10, K::up, false, T::entry, 2);
        row("up from the first line: above", 11, 0, false, 8, false, C::entry, 3, K::up, false, T::up, 0);
        row("right along the wrap", 11, 0, false, 8, false, C::entry, 7, K::right, false, T::entry, 8);
        // Index 7 ends its line. With something beside the lines Right goes there, while without
        // it, one row up, Right carries on to index 8. Left at the start of a line goes back to 7
        // in both layouts.
        row("right at a line's end: beside", 11, 0, false, 8, true, C::entry, 7, K::right, false, T::rightEdge, 0);
        row("right on the last: beside", 11, 0, false, 8, true, C::entry, 10, K::right, false, T::rightEdge, 0);
        row("left at a line's start: the line above", 11, 0, false, 8, true, C::entry, 8, K::left, false, T::entry, 7);
        // Right to left, Left is the forward key, so it does at the line's end what Right does in
        // the mirrored layout.
        row("rtl left at a line's end: beside", 11, 0, false, 8, true, C::entry, 7, K::left, true, T::rightEdge, 0);
        // Five entries fill a line of five and push More onto the next. Forward from entry 4 is
        // then a line's end, and More is next only when nothing is beside the lines.
        row("more wrapped to the next line: beside", 5, 5, false, 5, true, C::entry, 4, K::right, false, T::rightEdge, 0);
        row("more wrapped, nothing beside: more", 5, 5, false, 5, false, C::entry, 4, K::right, false, T::more, 0);
        // Four entries and More on one line, six behind it on two lines.
        row("down into the overflow's column", 4, 6, true, 5, false, C::entry, 2, K::down, false, T::overflow, 2);
        row("more, down into a wrapped overflow", 4, 6, true, 5, false, C::more, 0, K::down, false, T::overflow, 4);
        // With three overflow buttons nothing is under More's column 4, so Down goes to the last
        // of them, index 2.
        row("more, down into a one-line overflow", 4, 3, true, 5, false, C::more, 0, K::down, false, T::overflow, 2);
        // Column 1 of the second overflow line would be index 6; the last button there is 5.
        row("overflow, down to its second line", 4, 6, true, 5, false, C::overflow, 1, K::down, false, T::overflow, 5);
        row("overflow, up to its first line", 4, 6, true, 5, false, C::overflow, 5, K::up, false, T::overflow, 0);
        // Index 4 is in column 4, under More, so Up returns to More. Index 2 in the next row is
        // under an entry and goes to that entry.
        row("overflow, up under more: more", 4, 6, true, 5, false, C::overflow, 4, K::up, false, T::more, 0);
        row("overflow, up: the entry above", 4, 6, true, 5, false, C::overflow, 2, K::up, false, T::entry, 2);
        // Entry 2 is directly above, but the last button of a one-line overflow goes up to More.
        // That makes it the way back from the step in which More's Down reached the same button.
        row("one-line overflow's last, up: more", 4, 3, true, 5, false, C::overflow, 2, K::up, false, T::more, 0);
        // Five entries and More over two lines of four.
        row("a first flow of two lines: down to more", 5, 4, false, 4, false, C::entry, 1, K::down, false, T::more, 0);
        row("more on the second line, up", 5, 4, false, 4, false, C::more, 0, K::up, false, T::entry, 1);
    }
    void wrappedFocusMap() { checkFocusTarget(); }

    void focusMap_data()
    {
        // The single-line row. It has the same columns as wrappedFocusMap_data, as both feed the
        // same check, but the lambda below fixes perLine at 0, meaning no wrapping, and beside at
        // false.
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("overflow");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<int>("perLine");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("target");
        using C = DetailRowControl;
        using K = DetailRowKey;
        using T = DetailRowTargetKind;
        const auto row = [](const char *name, int first, int over, bool expanded, C c, int i, K k, bool rtl, T t, int at) {
            QTest::newRow(name) << first << over << expanded << 0 << false << int(c) << i << int(k) << rtl << int(t) << at;
        };
        row("right to the next entry", 3, 2, false, C::entry, 0, K::right, false, T::entry, 1);
        // More counts as the control after the last entry, so Right passes through it before the
        // row's end. Without overflow there is no More, and the same key leaves by the right edge.
        row("right on the last entry: more", 3, 2, false, C::entry, 2, K::right, false, T::more, 0);
        row("left on the first: sidebar", 3, 2, false, C::entry, 0, K::left, false, T::sidebar, 0);
        row("right without overflow: right edge", 3, 0, false, C::entry, 2, K::right, false, T::rightEdge, 0);
        // While collapsed the overflow buttons are not there to be focused, so Down leaves the row
        // although two of them exist.
        row("down while collapsed: below", 3, 2, false, C::entry, 1, K::down, false, T::down, 0);
        // Column 2 has nothing under it with only two overflow buttons, so the focus goes to the
        // last one, index 1.
        row("down while expanded: clamped overflow", 3, 2, true, C::entry, 2, K::down, false, T::overflow, 1);
        row("more, left: last entry", 3, 2, false, C::more, 0, K::left, false, T::entry, 2);
        row("more, right: right edge", 3, 2, false, C::more, 0, K::right, false, T::rightEdge, 0);
        row("more, down expanded: last overflow", 3, 2, true, C::more, 0, K::down, false, T::overflow, 1);
        // The last overflow button goes up to More, whatever entry is above it; the others go to
        // the entry in their column, or to the last entry if the column is beyond it, as index 3
        // over two entries does by going to 1.
        row("last overflow, up: more", 3, 2, true, C::overflow, 1, K::up, false, T::more, 0);
        row("overflow, up: entry above", 3, 4, true, C::overflow, 1, K::up, false, T::entry, 1);
        row("overflow, up: clamped entry", 2, 5, true, C::overflow, 3, K::up, false, T::entry, 1);
        row("overflow, right on the last: right edge", 3, 2, true, C::overflow, 1, K::right, false, T::rightEdge, 0);
        row("rtl right: previous entry", 3, 2, false, C::entry, 1, K::right, true, T::entry, 0);
        row("rtl left: next entry", 3, 2, false, C::entry, 1, K::left, true, T::entry, 2);
        // Right to left the row starts at the right: Right at its start is
        // the sidebar's, Left at its end reaches More, never a wrap.
        row("rtl right on the first: sidebar", 3, 2, false, C::entry, 0, K::right, true, T::sidebar, 0);
        row("rtl left on the last: more", 3, 2, false, C::entry, 2, K::left, true, T::more, 0);
        row("rtl left on the last without more: end", 3, 0, false, C::entry, 2, K::left, true, T::rightEdge, 0);
        // More is still after the last entry in reading order, so right to left the key that goes
        // back to entry 2 is Right, and Left goes on to the end.
        row("rtl more, right: last entry", 3, 2, false, C::more, 0, K::right, true, T::entry, 2);
        row("rtl more, left: end", 3, 2, false, C::more, 0, K::left, true, T::rightEdge, 0);
        row("rtl overflow, left on the last: end", 3, 2, true, C::overflow, 1, K::left, true, T::rightEdge, 0);
    }
    void focusMap() { checkFocusTarget(); }
};

// Q_OBJECT is used in a class defined in this source file, so its generated meta-object code has
// to be included here, after the class. Without it the slots would have no definitions to link
// against.
TARVO_TEST_MAIN(DetailStartTest)
#include "test_detail_start.moc"
