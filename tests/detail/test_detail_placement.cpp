// Where the classic detail layout puts focus, as pure rules: the move a
// request or a key on a section answers with, the section a key leaves for
// off the chain, the track row a moved or dropped entry lands on, and the
// card kind a row lays out for a section's kind.

#include "ui/screens/detail/classic_detail_placement.h"
#include "ui/screens/detail/detail_card_kind.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;

namespace {

using Request = ClassicDetailPlacement::Request;
using Target = ClassicDetailPlacement::Target;
using KeyMove = ClassicDetailPage::KeyMove;

// Three stops (the metadata, the cast, the chapters) with, between the
// second and the third, the genre chips (no stop), similar titles off the
// chain and the photo's facts (no stop either).
QList<ClassicSection> chainSections()
{
    // The kind goes in next to the stop flag because the two are separate facts: similar below can
    // take focus but is no stop, while genres and photoFacts are passed over altogether.
    const auto section = [](const char *id, ClassicSectionKind kind, bool stop) {
        return ClassicSection{.id = QString::fromLatin1(id), .kind = kind, .stop = stop};
    };
    // The positions matter, as the expected moves name sections by index: meta 0, cast 1, genres
    // 2, similar 3, facts 4, chapters 5. Inserting or reordering an entry shifts the numbers in
    // both move tables.
    return {section("meta", ClassicSectionKind::metadata, true), section("cast", ClassicSectionKind::cast, true),
            section("genres", ClassicSectionKind::genres, false),
            section("similar", ClassicSectionKind::similar, false),
            section("facts", ClassicSectionKind::photoFacts, false),
            section("chapters", ClassicSectionKind::chapters, true)};
}

const ClassicDetailMove kActionRow{.target = Target::ActionRow, .scrollTop = true, .used = true};

ClassicDetailMove chained(int section, double alignment = 0.2)
{
    return {.target = Target::Section,
            .section = section,
            .alignment = alignment,
            .waitsForLayout = true,
            .used = true};
}

// A step to the adjoining section off the chain: the same target and 0.2 alignment as chained(),
// but waitsForLayout keeps its default.
ClassicDetailMove neighbour(int section)
{
    return {.target = Target::Section, .section = section, .alignment = 0.2, .used = true};
}

// Compares field by field so that a failure names the field that differs. A field added to
// ClassicDetailMove needs a line here too, or a wrong value in it passes unnoticed. A failed
// QCOMPARE returns from this helper only, not from the test that called it, so the callers make it
// their last statement.
void compareMoves(const ClassicDetailMove &got, const ClassicDetailMove &expected)
{
    QCOMPARE(got.target, expected.target);
    QCOMPARE(got.section, expected.section);
    QCOMPARE(got.alignment, expected.alignment);
    QCOMPARE(got.waitsForLayout, expected.waitsForLayout);
    QCOMPARE(got.scrollTop, expected.scrollTop);
    QCOMPARE(got.resetFrom, expected.resetFrom);
    QCOMPARE(got.used, expected.used);
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row,
// so the two have to be renamed together.
class DetailPlacementTest : public QObject {
    Q_OBJECT

private slots:
    // The move each request answers with, from a section of the chain or off it.
    void moves_data()
    {
        // QFETCH finds a column by its name and type at run time, so both must match the fetches
        // in moves(). The values of a row are streamed in the order of these calls.
        QTest::addColumn<Request>("request");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("fromActionRow");
        QTest::addColumn<QString>("firstStop");
        QTest::addColumn<bool>("navbarLeft");
        QTest::addColumn<ClassicDetailMove>("expected");
        // Index -1 stands for no section, as the request does not start from one.
        QTest::newRow("the action row, the page at its top")
            << Request::Primary << -1 << false << "meta" << false << kActionRow;
        // Only the target and scrollTop are expected here; used keeps its default, unlike in the
        // sidebar rows below.
        QTest::newRow("the navigation bar, the page at its top")
            << Request::Navbar << 0 << false << "meta" << false
            << ClassicDetailMove{.target = Target::NavigationBar, .scrollTop = true};
        QTest::newRow("the sidebar at the left") << Request::Sidebar << 1 << false << "meta" << true
                                                 << ClassicDetailMove{.target = Target::NavigationBar, .used = true};
        // With navbarLeft false there is no target to go to, yet used is set. That sets this
        // answer apart from the empty move, which leaves the key untaken.
        QTest::newRow("no sidebar at the top: the key is still taken")
            << Request::Sidebar << 1 << false << "meta" << false << ClassicDetailMove{.used = true};
        QTest::newRow("down from the action row to the first stop, at 42 %")
            << Request::BelowRow << -1 << true << "meta" << false << chained(0, 0.42);
        // The first stop is looked up by id, not taken as the first section with a stop flag:
        // "cast" gives index 1 although meta at 0 is a stop as well.
        QTest::newRow("an album's Down to its first stop") << Request::FirstStop << -1 << true << "cast" << false
                                                           << chained(1, 0.42);
        QTest::newRow("an album without a first stop goes nowhere")
            << Request::FirstStop << -1 << true << "" << false << ClassicDetailMove{};
        // The same chain without a first stop that gave FirstStop an empty move: BelowRow falls
        // back to section 0, as a neighbour step that does not wait for layout.
        QTest::newRow("a season's row without stops enters the first section")
            << Request::BelowRow << -1 << true << "" << false << neighbour(0);
        QTest::newRow("up from the first stop to the action row") << Request::ChainUp << 0 << false << "meta" << false
                                                                  << kActionRow;
        // From 1 the sections 2, 3 and 4 have no stop flag, so the next stop is 5.
        QTest::newRow("down the chain over the sections off it") << Request::ChainDown << 1 << false << "meta" << false
                                                                 << chained(5);
        QTest::newRow("nothing below the last stop") << Request::ChainDown << 5 << false << "meta" << false
                                                     << ClassicDetailMove{};
        // Section 3 is no stop itself, so a pure chain request has no place to start from, even
        // though stops lie above and below it.
        QTest::newRow("no chain off it") << Request::ChainUp << 3 << false << "meta" << false << ClassicDetailMove{};
        // Up and Down try the chain first and then the neighbours. From 3 the chain gives nothing,
        // so the step passes the chips at 2 and lands on 1.
        QTest::newRow("up off the chain over the genre chips") << Request::Up << 3 << false << "meta" << false
                                                               << neighbour(1);
        QTest::newRow("down off the chain over the facts") << Request::Down << 3 << false << "meta" << false
                                                           << neighbour(5);
        // From a stop the chain wins: the move goes from 5 to cast at 1, passing similar at 3
        // although that is nearer.
        QTest::newRow("up along the chain first") << Request::Up << 5 << false << "meta" << false << chained(1);
        QTest::newRow("down from the last: nothing") << Request::Down << 5 << false << "meta" << false
                                                     << ClassicDetailMove{};
        QTest::newRow("off the chain above the first: the action row")
            << Request::NeighbourUp << 0 << false << "meta" << false << kActionRow;
        QTest::newRow("off the chain below the last: nothing")
            << Request::NeighbourDown << 5 << false << "meta" << false << ClassicDetailMove{};
    }
    void moves()
    {
        QFETCH(Request, request);
        QFETCH(int, index);
        QFETCH(bool, fromActionRow);
        QFETCH(QString, firstStop);
        QFETCH(bool, navbarLeft);
        QFETCH(ClassicDetailMove, expected);
        // The chain is plain data built anew for each row, and move() is called without an object,
        // so no row can affect another.
        const classic_placement::ClassicChain chain{
            .sections = chainSections(), .firstStop = firstStop, .navbarLeft = navbarLeft};
        compareMoves(ClassicDetailPlacement::move(request, chain, index, fromActionRow), expected);
    }

    // The move a key on a row (or the next-up card) leads to, as the page
    // decided the key: a move along the chain resets the row it leaves.
    void keyMoves_data()
    {
        QTest::addColumn<KeyMove>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("fromRow");
        QTest::addColumn<ClassicDetailMove>("expected");
        // Stay has no target but sets used, so the key goes no further. None, at the end of this
        // table, gives the empty move instead.
        QTest::newRow("stays") << KeyMove::Stay << 1 << true << ClassicDetailMove{.used = true};
        QTest::newRow("to the sidebar") << KeyMove::Sidebar << 1 << true
                                        << ClassicDetailMove{.target = Target::NavigationBar, .used = true};
        // With fromRow true, a chain move is the usual one plus resetFrom. From cast at 1, ChainUp
        // gives chained(0) with that flag added.
        ClassicDetailMove up = chained(0);
        up.resetFrom = true;
        QTest::newRow("up the chain from a row") << KeyMove::ChainUp << 1 << true << up;
        ClassicDetailMove firstUp = kActionRow;
        firstUp.resetFrom = true;
        QTest::newRow("up from the first row to the action row") << KeyMove::ChainUp << 0 << true << firstUp;
        // The next-up card is not a row, so fromRow is false and resetFrom stays unset.
        QTest::newRow("down the chain from the next-up card") << KeyMove::ChainDown << 1 << false << chained(5);
        // The request ChainDown from 5 answers with the empty move; the same step as a key still
        // sets used.
        QTest::newRow("down from the last row: taken, nowhere")
            << KeyMove::ChainDown << 5 << false << ClassicDetailMove{.used = true};
        // Leaving a row off the chain does not reset it: fromRow is true here, yet plain
        // neighbour(1) is expected.
        QTest::newRow("off the chain up") << KeyMove::NeighbourUp << 3 << true << neighbour(1);
        QTest::newRow("off the chain down past the last: taken")
            << KeyMove::NeighbourDown << 5 << true << ClassicDetailMove{.used = true};
        QTest::newRow("a key the row moves along itself") << KeyMove::NextCard << 1 << true << ClassicDetailMove{};
        QTest::newRow("a key left to the default") << KeyMove::None << 1 << true << ClassicDetailMove{};
    }
    void keyMoves()
    {
        QFETCH(KeyMove, key);
        QFETCH(int, index);
        QFETCH(bool, fromRow);
        QFETCH(ClassicDetailMove, expected);
        const classic_placement::ClassicChain chain{
            .sections = chainSections(), .firstStop = "meta", .navbarLeft = true};
        compareMoves(ClassicDetailPlacement::keyMove(key, chain, index, fromRow), expected);
    }

    // The rule walks from index by step until it meets a focusable entry, and answers -1 when it
    // runs off the list. In "up over two" it starts at 3, passes 2 and 1 and stops at 0.
    void neighbourSection_data()
    {
        QTest::addColumn<QList<bool>>("focusable");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("expected");
        QTest::newRow("down to the next") << QList<bool>{true, true, true} << 0 << 1 << 1;
        QTest::newRow("up to the previous") << QList<bool>{true, true, true} << 2 << -1 << 1;
        QTest::newRow("down over a fact card") << QList<bool>{true, false, true} << 0 << 1 << 2;
        QTest::newRow("up over two") << QList<bool>{true, false, false, true} << 3 << -1 << 0;
        QTest::newRow("nothing below") << QList<bool>{true, true, false} << 1 << 1 << -1;
        QTest::newRow("nothing above the first") << QList<bool>{true, true} << 0 << -1 << -1;
        // An index outside the list is accepted and gives -1, so a caller may pass a position that
        // no longer exists.
        QTest::newRow("from past the end") << QList<bool>{true, true} << 5 << 1 << -1;
        QTest::newRow("no sections") << QList<bool>{} << 0 << 1 << -1;
        // A step of 0 can never reach another section, so it must answer -1 rather than the start
        // index.
        QTest::newRow("no step") << QList<bool>{true, true} << 0 << 0 << -1;
    }
    void neighbourSection()
    {
        QFETCH(QList<bool>, focusable);
        QFETCH(int, index);
        QFETCH(int, step);
        QFETCH(int, expected);
        QCOMPARE(classic_placement::neighbourSection(focusable, index, step), expected);
    }

    // The wanted row is clamped to 0 through count - 1: 12 of 10 rows gives 9, and -1 gives 0. An
    // empty list has no row to clamp to and gives -1.
    void trackRows_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 3 << 10 << 3;
        QTest::newRow("past the last") << 12 << 10 << 9;
        QTest::newRow("before the first") << -1 << 10 << 0;
        QTest::newRow("no rows") << 0 << 0 << -1;
    }
    void trackRows()
    {
        QFETCH(int, wanted);
        QFETCH(int, count);
        QFETCH(int, expected);
        QCOMPARE(classic_placement::trackRow(wanted, count), expected);
        // The member must agree with the free rule, and it has to work on an object that was given
        // no page.
        ClassicDetailPlacement placement;
        QCOMPARE(placement.trackRowFor(wanted, count), expected);
    }

    // The drop index is a gap counted before the row is taken out. Moving 1 to gap 4 removes row
    // 1, the gap slides up by one, and the entry lands on 3.
    void droppedRows_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("dropIndex");
        QTest::addColumn<int>("expected");
        // Dropped below itself, the rows above close up under it.
        QTest::newRow("down") << 1 << 4 << 3;
        // Moving up, the removed row lies below the gap, so nothing shifts and the drop index is
        // the result.
        QTest::newRow("up") << 4 << 1 << 1;
        QTest::newRow("onto itself") << 2 << 2 << 2;
        // The gap behind the last row is valid: with five rows it is 5, and the entry ends on row
        // 4.
        QTest::newRow("to the end") << 0 << 5 << 4;
    }
    void droppedRows()
    {
        QFETCH(int, from);
        QFETCH(int, dropIndex);
        QFETCH(int, expected);
        QCOMPARE(classic_placement::droppedRow(from, dropIndex), expected);
    }

    // Without a page there is no Play button to ask for, no try runs, and
    // no move is made.
    void albumPlayFocusWithoutAPage()
    {
        ClassicDetailPlacement placement;
        // The spy has to be connected before the calls below, or a signal sent directly from them
        // would be missed.
        QSignalSpy asked(&placement, &ClassicDetailPlacement::albumPlayFocusRequested);
        placement.placeAlbumPlayFocus();
        placement.albumPlayFocusTaken();
        // Lets work posted to the event loop run first; without it the count could be read before
        // a deferred request was sent.
        QCoreApplication::processEvents();
        QCOMPARE(asked.count(), 0);
        QCOMPARE(placement.neighbourOf(0, 1), -1);
        QVERIFY(placement.moveFor(Request::Primary, 0, false) == ClassicDetailMove{});
        QVERIFY(placement.rowKeyFor(0, 0, 1, nullptr) == ClassicDetailMove{});
    }

    // Names are matched exactly, and a name without a kind of its own falls back to Media, so the
    // lookup always has an answer to lay out.
    void cardKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<DetailCardKind>("kind");
        QTest::newRow("cast") << "cast" << DetailCardKind::Cast;
        QTest::newRow("chapters") << "chapters" << DetailCardKind::Chapters;
        QTest::newRow("extras") << "extras" << DetailCardKind::Extras;
        QTest::newRow("seasons") << "seasons" << DetailCardKind::Seasons;
        QTest::newRow("season episodes") << "seasonEpisodes" << DetailCardKind::SeasonEpisodes;
        QTest::newRow("similar") << "similar" << DetailCardKind::Similar;
        QTest::newRow("collection") << "collection" << DetailCardKind::Collection;
        QTest::newRow("works draw media cards") << "works" << DetailCardKind::Media;
        QTest::newRow("request-service similar titles") << "seerrSimilar" << DetailCardKind::Media;
        QTest::newRow("a text body") << "text" << DetailCardKind::Media;
        QTest::newRow("nothing") << "" << DetailCardKind::Media;
        QTest::newRow("case counts") << "Cast" << DetailCardKind::Media;
    }
    void cardKinds()
    {
        QFETCH(QString, name);
        QFETCH(DetailCardKind, kind);
        QCOMPARE(DetailCardKinds::fromName(name), kind);
    }
};

// The class declares Q_OBJECT in a .cpp, so its generated moc code has to be included here, after
// the full class definition.
TARVO_TEST_MAIN(DetailPlacementTest)
#include "test_detail_placement.moc"
