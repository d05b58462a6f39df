// The live TV records on their own: channels read from the server's items,
// the three channel orders, the half-hour floor, placeholder titles, the
// programme's progress, category tags and genre badge.

#include "data/livetv/guide_records.h"

#include "test_registry.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using nlohmann::json;

namespace {

// The name doubles as the id. A null number leaves ChannelNumber out altogether, which differs
// from a blank one: the order test uses both, as "none" and "blank".
GuideChannel channel(const char *name, const char *number, bool favourite = false)
{
    json raw{{"Id", name}, {"Name", name}, {"UserData", {{"IsFavorite", favourite}}}};
    if (number)
        raw["ChannelNumber"] = number;
    return GuideChannel::fromRawItem(raw);
}

QStringList names(const QList<GuideChannel> &list)
{
    QStringList out;
    for (const GuideChannel &c : list)
        out << c.name;
    return out;
}

// Adds the fixed fields after the flags, so they win over equal keys. Both times are written
// without a zone, and the end is the start plus minutes: 60 gives 21:00:00. The result of
// fromRawItem() is dereferenced unchecked, so the id, channel and both dates have to be set first.
GuideProgram program(json flags, int minutes = 60)
{
    json raw = std::move(flags);
    raw["Id"] = "p";
    raw["ChannelId"] = "c";
    raw["Name"] = "Show";
    raw["StartDate"] = "2026-12-15T20:00:00";
    raw["EndDate"] = QDateTime(QDate(2026, 12, 15), QTime(20, 0)).addSecs(minutes * 60).toString(Qt::ISODate).toStdString();
    return *GuideProgram::fromRawItem(raw);
}

} // namespace

class TestGuideRecords : public QObject {
    Q_OBJECT
private slots:
    void channelFromRawItem()
    {
        // A numeric id becomes text, while the text "true" does not count as a favourite: only a
        // JSON boolean does. A missing name gives an empty string and a missing number an empty
        // optional.
        const GuideChannel numeric = GuideChannel::fromRawItem(json{{"Id", 42}, {"UserData", {{"IsFavorite", "true"}}},
                                                                    {"ImageTags", {{"Primary", "tag1"}}}});
        QCOMPARE(numeric.id, QStringLiteral("42"));
        QCOMPARE(numeric.name, QString());
        QVERIFY(!numeric.isFavorite);
        QCOMPARE(numeric.primaryImageTag, std::optional<QString>(QStringLiteral("tag1")));
        QVERIFY(!numeric.channelNumber);
        const GuideChannel flipped = channel("A", "1").withFavorite(true);
        QVERIFY(flipped.isFavorite);
        // The flag is held twice, in the field and in the raw item, and withFavorite() has to
        // change both or they would disagree.
        QVERIFY((*flipped.rawData)["UserData"]["IsFavorite"] == json(true));
        // This item has no UserData at all, so withFavorite() must create the object instead of
        // changing an existing one.
        const GuideChannel bare = GuideChannel::fromRawItem(json{{"Id", "x"}}).withFavorite(true);
        QVERIFY((*bare.rawData)["UserData"] == json({{"IsFavorite", true}}));
    }

    void channelOrders_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        // Numbers compare segment by segment as integers: 2, 2.1, 10. Compared as text, "10" would
        // come before "2". 10 precedes 10.0, and channels without a usable number go last, here in
        // name order.
        QTest::newRow("number") << int(ChannelSortBy::number)
                                << QStringList{"one", "two", "two.1", "ten", "ten.0", "A1", "blank", "none"};
        QTest::newRow("name") << int(ChannelSortBy::name)
                              << QStringList{"A1", "blank", "none", "one", "ten", "ten.0", "two", "two.1"};
        // The two favourites lead, and within both groups the number order holds: 2.1 before 10.0,
        // then 1, 2, 10 and those without a usable number.
        QTest::newRow("favourites first") << int(ChannelSortBy::favoritesFirst)
                                          << QStringList{"two.1", "ten.0", "one", "two", "ten", "A1", "blank", "none"};
    }
    void channelOrders()
    {
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        // The starting order matches none of the three expected ones, and ten.0 stands before ten,
        // so leaving the list alone or merely keeping ties in place would fail.
        QList<GuideChannel> list{channel("ten.0", "10.0", true), channel("none", nullptr), channel("two", "2"),
                                 channel("A1", "A1"),          channel("ten", "10"),      channel("blank", " "),
                                 channel("two.1", "2.1", true), channel("one", "1")};
        sortChannels(list, ChannelSortBy(order));
        QCOMPARE(names(list), expected);
    }

    void numberSegments_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("usable");
        QTest::newRow("5.1") << "5.1" << true;
        // A dot needs digits on both sides: an empty segment makes the whole number unusable, not
        // just that part.
        QTest::newRow("trailing dot") << "5." << false;
        QTest::newRow("two dots") << "5..1" << false;
        QTest::newRow("letters") << "5a" << false;
        // Blanks around the number are ignored; a number that is only a blank still sorts with the
        // unusable ones in channelOrders().
        QTest::newRow("blanks around") << " 12 " << true;
    }
    void numberSegments()
    {
        QFETCH(QString, number);
        QFETCH(bool, usable);
        // Only whether there are segments is checked here; their values show through the sort
        // order.
        QCOMPARE(channelNumberSegments(number).has_value(), usable);
    }

    void floorHalfHour_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QTime>("floored");
        // Minute 44 falls back to 30, and the seconds and milliseconds are dropped too. A leftover
        // 900 ms would make the comparison fail.
        QTest::newRow("10:44:59.900") << QTime(10, 44, 59, 900) << QTime(10, 30);
        QTest::newRow("10:29") << QTime(10, 29) << QTime(10, 0);
        // A time already on the boundary stays where it is.
        QTest::newRow("10:30") << QTime(10, 30) << QTime(10, 30);
        QTest::newRow("00:00:01") << QTime(0, 0, 1) << QTime(0, 0);
    }
    void floorHalfHour()
    {
        QFETCH(QTime, time);
        QFETCH(QTime, floored);
        const QDate day(2026, 12, 15);
        QCOMPARE(floorToHalfHour(QDateTime(day, time)), QDateTime(day, floored));
    }

    void titles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("usable");
        // Placeholders are matched after trimming and without regard to case.
        QTest::newRow("blank TBA") << "  TBA  " << false;
        QTest::newRow("N/A") << "N/A" << false;
        QTest::newRow("any case") << "No PROGRAMME Information" << false;
        QTest::newRow("no title available") << "no title available" << false;
        QTest::newRow("empty") << "" << false;
        // The whole title has to be a placeholder; beginning with one is not enough, or real
        // programmes would lose their titles.
        QTest::newRow("begins with Tba") << "Tba special" << true;
        QTest::newRow("real") << " News " << true;
    }
    void titles()
    {
        QFETCH(QString, title);
        QFETCH(bool, usable);
        QCOMPARE(hasGuideTitle(title), usable);
        // A usable title comes back trimmed, " News " as "News"; a placeholder gives way to the
        // fallback.
        QCOMPARE(guideDisplayTitle(title, QStringLiteral("fallback")), usable ? title.trimmed() : QStringLiteral("fallback"));
        QVERIFY(!hasGuideTitle(std::nullopt));
    }

    void progress()
    {
        const GuideProgram p = program(json::object());
        // The programme lasts 3600 seconds, so 60 seconds in is 60 / 3600, or 1/60.
        QCOMPARE(p.progressAt(p.startDate.addSecs(60)), 1.0 / 60.0);
        // One second early would be -1/3600; the value is held at 0. In the same way 3605/3600,
        // five seconds after the end, is held at 1.
        QCOMPARE(p.progressAt(p.startDate.addSecs(-1)), 0.0);
        QCOMPARE(p.progressAt(p.startDate), 0.0);
        QCOMPARE(p.progressAt(p.endDate), 1.0);
        QCOMPARE(p.progressAt(p.endDate.addSecs(5)), 1.0);
    }

    void genresAndTags_data()
    {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QList<int>>("tags");
        // A programme can carry several tags but has one genre, and movie goes before sports.
        QTest::newRow("movie and sports") << QByteArray(R"({"IsMovie":true,"IsSports":true})") << "Movie"
                                          << QList<int>{int(GuideFilter::movies), int(GuideFilter::sports)};
        // The tags keep their own order, series before sports, while the genre is still Sports. So
        // the genre can't be taken from the first tag.
        QTest::newRow("sports and series") << QByteArray(R"({"IsSports":true,"IsSeries":true})") << "Sports"
                                           << QList<int>{int(GuideFilter::series), int(GuideFilter::sports)};
        // A premiere is a tag but not a genre, so no label is given and the caller's colour is
        // used.
        QTest::newRow("premiere only") << QByteArray(R"({"IsPremiere":true})") << "" << QList<int>{int(GuideFilter::premiere)};
        QTest::newRow("movie premiere") << QByteArray(R"({"IsMovie":true,"IsPremiere":true})") << "Movie"
                                        << QList<int>{int(GuideFilter::movies), int(GuideFilter::premiere)};
        // As with favourites, only a JSON boolean sets a flag; the text "true" gives neither tag
        // nor genre.
        QTest::newRow("text true is no flag") << QByteArray(R"({"IsNews":"true"})") << "" << QList<int>{};
    }
    void genresAndTags()
    {
        QFETCH(QByteArray, flags);
        QFETCH(QString, genre);
        QFETCH(QList<int>, tags);
        const GuideProgram p = program(json::parse(flags.toStdString()));
        // Red is merely a colour that is easy to recognise: getting it back shows that the
        // fallback was handed through.
        const EpgGenre g = epgGenreFor(p, QColor(Qt::red));
        QCOMPARE(g.label, genre);
        if (genre.isEmpty())
            QCOMPARE(g.color, QColor(Qt::red));
        QList<int> got;
        for (GuideFilter f : p.categoryTags())
            got << int(f);
        QCOMPARE(got, tags);
    }

    void timerFlags()
    {
        // A null id counts as no timer, although the key is present.
        const GuideProgram scheduled = program(json{{"TimerId", "t1"}, {"SeriesTimerId", nullptr}});
        QVERIFY(scheduled.hasTimer);
        QVERIFY(!scheduled.hasSeriesTimer);
        QCOMPARE(scheduled.timerId(), QStringLiteral("t1"));
        // This item has a name and a start but no id, channel or end. It is refused with an empty
        // optional instead of giving a half-filled programme.
        QVERIFY(!GuideProgram::fromRawItem(json{{"Name", "x"}, {"StartDate", "2026-12-15T20:00:00Z"}}));
    }
};

TARVO_TEST_GUILESS_MAIN(TestGuideRecords)
#include "test_guide_records.moc"
