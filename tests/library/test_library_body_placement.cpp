// Where the library page's body puts focus, by the layout it shows: the
// first focus, the quick return, scrolling to a card index and the card a
// section of the sectioned grid is entered at.

#include "ui/screens/browse/library_body_placement.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using Layout = LibraryBrowseScreenModel::Layout;

// In these tables -1 is an index that selects no card. Depending on the layout this means that the
// current card is kept or that there is no card to go to, so it must not be read as an error.
class LibraryBodyPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void firstFocus_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("currentIndex");
        QTest::addColumn<int>("expected");
        QTest::newRow("grid without a current card") << Layout::Vertical << 20 << -1 << 0;
        // The grid already has card 7 as its current one, so no new index is given and focus goes
        // back to where it was.
        QTest::newRow("grid keeps its card") << Layout::Vertical << 20 << 7 << -1;
        QTest::newRow("horizontal grid keeps its card") << Layout::Horizontal << 20 << 3 << -1;
        QTest::newRow("songs without a current row") << Layout::Songs << 5 << -1 << 0;
        // Grouped rows and sections ignore the current index: 2 is set here and 0 is still
        // expected. Only the two grids and the song list keep their place.
        QTest::newRow("grouped rows start at the first") << Layout::Grouped << 4 << 2 << 0;
        QTest::newRow("sections start at the first") << Layout::Sections << 4 << 3 << 0;
        // An empty grid gives -1 and not 0, because there is no card at index 0.
        QTest::newRow("empty grid") << Layout::Vertical << 0 << -1 << -1;
        QTest::newRow("empty sections") << Layout::Sections << 0 << -1 << -1;
        QTest::newRow("error") << Layout::Error << 0 << -1 << -1;
        QTest::newRow("loading") << Layout::Loading << 0 << -1 << -1;
        QTest::newRow("empty result") << Layout::Empty << 0 << -1 << -1;
    }
    void firstFocus()
    {
        QFETCH(Layout, layout);
        QFETCH(int, count);
        QFETCH(int, currentIndex);
        QFETCH(int, expected);
        QCOMPARE(LibraryBodyPlacement::firstFocusIndex(layout, count, currentIndex), expected);
    }

    void returnsAndScrolls_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("returns");
        QTest::addColumn<bool>("showsIndex");
        QTest::newRow("vertical") << Layout::Vertical << 3 << true << true;
        QTest::newRow("horizontal") << Layout::Horizontal << 3 << true << true;
        QTest::newRow("songs") << Layout::Songs << 3 << true << true;
        // Rows and sections can return to their start but cannot show a card by its index.
        QTest::newRow("grouped") << Layout::Grouped << 3 << true << false;
        QTest::newRow("sections") << Layout::Sections << 3 << true << false;
        // The two answers differ here: returning needs at least one card, while showsIndex is
        // asked about the layout alone and knows no count.
        QTest::newRow("empty grid") << Layout::Vertical << 0 << false << true;
        QTest::newRow("error") << Layout::Error << 0 << false << false;
        QTest::newRow("loading") << Layout::Loading << 0 << false << false;
    }
    void returnsAndScrolls()
    {
        QFETCH(Layout, layout);
        QFETCH(int, count);
        QFETCH(bool, returns);
        QFETCH(bool, showsIndex);
        QCOMPARE(LibraryBodyPlacement::returnsToStart(layout, count), returns);
        QCOMPARE(LibraryBodyPlacement::showsIndex(layout), showsIndex);
    }

    // The move the body carries out for each request: first focus, quick
    // return and a shown index, on every kind of view.
    void moves_data()
    {
        using R = LibraryBodyPlacement::Request;
        QTest::addColumn<R>("request");
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("currentIndex");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<LibraryBodyMove>("expected");
        QTest::newRow("first focus on a fresh grid") << R::FirstFocus << Layout::Vertical << 20 << -1 << -1 << false
                                                     << LibraryBodyMove{.act = true, .index = 0, .focus = true};
        // The move acts and sets focus with index -1, which hands focus to the grid without
        // changing its current card.
        QTest::newRow("first focus keeps the grid's card") << R::FirstFocus << Layout::Vertical << 20 << 7 << -1 << false
                                                           << LibraryBodyMove{.act = true, .index = -1, .focus = true};
        // The error view has no cards, yet the move still acts, because the retry button takes the
        // focus. Returning to the start in the same view does nothing.
        QTest::newRow("first focus on the retry button") << R::FirstFocus << Layout::Error << 0 << -1 << -1 << true
                                                         << LibraryBodyMove{.act = true, .index = -1, .focus = true};
        QTest::newRow("quick return on rows") << R::ReturnToStart << Layout::Grouped << 4 << 2 << -1 << false
                                              << LibraryBodyMove{.act = true, .index = 0, .focus = true};
        QTest::newRow("no quick return on an empty grid") << R::ReturnToStart << Layout::Vertical << 0 << -1 << -1 << true
                                                          << LibraryBodyMove{};
        QTest::newRow("no quick return on the retry button") << R::ReturnToStart << Layout::Error << 0 << -1 << -1 << true
                                                             << LibraryBodyMove{};
        // On TV the focus follows to card 12. On the desktop, in the next row, the list only
        // scrolls to the card and the focus stays where it is.
        QTest::newRow("index shown on TV") << R::ShowIndex << Layout::Horizontal << 20 << 1 << 12 << true
                                           << LibraryBodyMove{.act = true, .index = 12, .scroll = true, .focus = true};
        QTest::newRow("index shown on the desktop, focus stays") << R::ShowIndex << Layout::Songs << 20 << 1 << 5 << false
                                                                 << LibraryBodyMove{.act = true, .index = 5, .scroll = true};
        // Index 5 lies within the 20 cards and the TV flag is set, but the layout cannot show an
        // index, so the default move that does nothing is expected.
        QTest::newRow("no index on sections") << R::ShowIndex << Layout::Sections << 20 << 1 << 5 << true << LibraryBodyMove{};
    }
    void moves()
    {
        QFETCH(LibraryBodyPlacement::Request, request);
        QFETCH(Layout, layout);
        QFETCH(int, count);
        QFETCH(int, currentIndex);
        QFETCH(int, index);
        QFETCH(bool, tv);
        QFETCH(LibraryBodyMove, expected);
        const LibraryBodyMove got = LibraryBodyPlacement::move(request, layout, count, currentIndex, index, tv);
        // The fields are compared one at a time, so a failure names the field that differs.
        QCOMPARE(got.act, expected.act);
        QCOMPARE(got.index, expected.index);
        QCOMPARE(got.scroll, expected.scroll);
        QCOMPARE(got.focus, expected.focus);
        LibraryBodyPlacement placement;
        // The static function takes the TV flag as an argument, while the object reads it from its
        // property. The name must match a declared property: setProperty with an unknown name only
        // adds a dynamic one, which the object would not use.
        placement.setProperty("tv", tv);
        QVERIFY(placement.moveFor(request, layout, count, currentIndex, index) == got);
    }

    // The position is limited to the cards of the section: 9 of 5 becomes 4, and -2 becomes 0. The
    // section itself is not limited: with 3 sections the valid numbers are 0 to 2, and any other
    // gives -1.
    void sectionCards_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("sections");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 1 << 3 << 2 << 5 << 2;
        QTest::newRow("past the section's last card") << 1 << 3 << 9 << 5 << 4;
        QTest::newRow("before the first card") << 0 << 3 << -2 << 5 << 0;
        QTest::newRow("no such section") << 3 << 3 << 0 << 5 << -1;
        QTest::newRow("negative section") << -1 << 3 << 0 << 5 << -1;
        // Limiting to the last card would give -1 for a count of 0. The expected 0 keeps an
        // existing section without cards apart from a section that does not exist.
        QTest::newRow("a section without cards") << 0 << 1 << 4 << 0 << 0;
    }
    void sectionCards()
    {
        QFETCH(int, section);
        QFETCH(int, sections);
        QFETCH(int, position);
        QFETCH(int, count);
        QFETCH(int, expected);
        QCOMPARE(LibraryBodyPlacement::sectionCard(section, sections, position, count), expected);
        const LibraryBodyMove move = LibraryBodyPlacement().sectionMoveFor(section, sections, position, count);
        // The move acts and asks for focus in every row, also where the index is -1. Whoever
        // carries it out has to look at the index too.
        QVERIFY(move.act && move.focus && !move.scroll);
        QCOMPARE(move.index, expected);
    }
};

TARVO_TEST_MAIN(LibraryBodyPlacementTest)
#include "test_library_body_placement.moc"
