// Where the classic detail layout puts focus, as pure rules: the section a
// key leaves for off the chain, the track row a moved or dropped entry
// lands on, and the card kind a row lays out for a section's kind.

#include "ui/screens/detail/classic_detail_placement.h"
#include "ui/screens/detail/detail_card_kind.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;

class DetailPlacementTest : public QObject {
    Q_OBJECT

private slots:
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
        QTest::newRow("from past the end") << QList<bool>{true, true} << 5 << 1 << -1;
        QTest::newRow("no sections") << QList<bool>{} << 0 << 1 << -1;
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
        ClassicDetailPlacement placement;
        QCOMPARE(placement.trackRowFor(wanted, count), expected);
    }

    void droppedRows_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("dropIndex");
        QTest::addColumn<int>("expected");
        // Dropped below itself, the rows above close up under it.
        QTest::newRow("down") << 1 << 4 << 3;
        QTest::newRow("up") << 4 << 1 << 1;
        QTest::newRow("onto itself") << 2 << 2 << 2;
        QTest::newRow("to the end") << 0 << 5 << 4;
    }
    void droppedRows()
    {
        QFETCH(int, from);
        QFETCH(int, dropIndex);
        QFETCH(int, expected);
        QCOMPARE(classic_placement::droppedRow(from, dropIndex), expected);
    }

    // Without a page there is no Play button to ask for, and no try runs.
    void albumPlayFocusWithoutAPage()
    {
        ClassicDetailPlacement placement;
        QSignalSpy asked(&placement, &ClassicDetailPlacement::albumPlayFocusRequested);
        placement.placeAlbumPlayFocus();
        placement.albumPlayFocusTaken();
        QCoreApplication::processEvents();
        QCOMPARE(asked.count(), 0);
        QCOMPARE(placement.neighbourOf(0, 1), -1);
    }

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

TARVO_TEST_MAIN(DetailPlacementTest)
#include "test_detail_placement.moc"
