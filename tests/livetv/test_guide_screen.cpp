// The guide's and the recording screens' models without a window, over the
// loopback fake server on the fake clock: the grid's whole-minute geometry
// and window hours, keys that keep the time column, the search's pause, the
// jump by number, the programme dialog's actions, and what recording cards
// lead to.

#include "livetv_fixture.h"

#include "data/livetv/recordings_view_models.h"
#include "ui/navigation/app_router.h"
#include "ui/screens/livetv/guide_grid_model.h"
#include "ui/screens/livetv/guide_header_bands.h"
#include "ui/screens/livetv/guide_program_row.h"
#include "ui/screens/livetv/live_tv_guide_screen_model.h"
#include "ui/screens/livetv/live_tv_services.h"
#include "ui/screens/livetv/recordings_screen_model.h"

#include "compare_eq.h"
#include "fakes/await_task.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

struct ScreenRig : LiveTvRig {
    LiveTvServices services{nullptr};

    explicit ScreenRig(int channels = 24) : LiveTvRig(FakeFlavour::jellyfin, channels)
    {
        services.clock = clock;
        services.preferences = preferences;
        services.makeGuide = [this] { return guide(); };
        services.makeRecordings = [this] { return std::make_unique<RecordingsViewModel>(client, clock); };
        services.makeSchedule = [this] { return std::make_unique<ScheduleViewModel>(client, clock); };
        services.makeSeriesRecordings = [this] { return std::make_unique<SeriesRecordingsViewModel>(client); };
    }

    std::unique_ptr<LiveTvGuideScreenModel> guideScreen(double width = 1280)
    {
        auto screen = std::make_unique<LiveTvGuideScreenModel>(&services);
        screen->start();
        screen->setAvailableWidth(width);
        return screen;
    }
};

GuideProgram programme(const QDateTime &start, qint64 seconds, const char *id = "p")
{
    json raw{{"Id", id},
             {"ChannelId", "c"},
             {"Name", id},
             {"StartDate", start.toString(Qt::ISODateWithMs).toStdString()},
             {"EndDate", start.addSecs(seconds).toString(Qt::ISODateWithMs).toStdString()}};
    return *GuideProgram::fromRawItem(raw);
}

bool waitReady(LiveTvGuideScreenModel &screen)
{
    return QTest::qWaitFor([&screen] { return screen.body() == LiveTvGuideScreenModel::Body::Grid && screen.grid()->cellCount(0) > 0
                                              && !screen.viewModel()->isLoadingPrograms(); },
                           20000);
}

} // namespace

class TestGuideScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The grid's rows draw through OpenGL, as in the application; before any window exists.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }

    // The header's bands on TV, both forms of the guide.
    void headerBands_data()
    {
        using B = GuideHeaderBands::Band;
        QTest::addColumn<bool>("mini");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("fallback");
        QTest::newRow("toolbar up passes on") << false << int(B::Top) << true << int(B::None) << int(B::None);
        QTest::newRow("toolbar down") << false << int(B::Top) << false << int(B::Type) << int(B::None);
        QTest::newRow("mini player down") << true << int(B::Top) << false << int(B::Search) << int(B::None);
        QTest::newRow("rail up") << false << int(B::Type) << true << int(B::Top) << int(B::None);
        QTest::newRow("rail down") << false << int(B::Type) << false << int(B::Hero) << int(B::Search);
        QTest::newRow("hero up") << false << int(B::Hero) << true << int(B::Type) << int(B::None);
        QTest::newRow("hero down") << false << int(B::Hero) << false << int(B::Search) << int(B::None);
        QTest::newRow("controls up") << false << int(B::Search) << true << int(B::Hero) << int(B::Type);
        QTest::newRow("controls up, mini") << true << int(B::Search) << true << int(B::Top) << int(B::Type);
        QTest::newRow("controls down") << false << int(B::Search) << false << int(B::Facet) << int(B::None);
        QTest::newRow("facets up") << true << int(B::Facet) << true << int(B::Search) << int(B::None);
        QTest::newRow("facets down: the grid") << false << int(B::Facet) << false << int(B::None) << int(B::None);
    }
    void headerBands()
    {
        QFETCH(bool, mini);
        QFETCH(int, from);
        QFETCH(bool, up);
        QFETCH(int, target);
        QFETCH(int, fallback);
        const auto band = GuideHeaderBands::Band(from);
        const GuideHeaderBands::Move move = up ? GuideHeaderBands::above(band, mini) : GuideHeaderBands::below(band, mini);
        QCOMPARE(int(move.target), target);
        QCOMPARE(int(move.fallback), fallback);
    }

    // Up from the grid goes to the band entered last, the facets before any;
    // entering a band restores its last control, skips one that cannot take
    // focus, and a band with none goes to the fallback.
    void enteringBands()
    {
        GuideHeaderBands bands;
        QCOMPARE(bands.fromGrid().target, GuideHeaderBands::Band::Facet);
        bands.entered(GuideHeaderBands::Band::Search);
        QCOMPARE(bands.fromGrid().target, GuideHeaderBands::Band::Search);

        QQuickWindow window;
        window.resize(200, 200);
        const auto scope = [&window] {
            auto *item = new QQuickItem(window.contentItem());
            item->setFlag(QQuickItem::ItemIsFocusScope);
            return item;
        };
        const auto control = [](QQuickItem *parent) {
            auto *item = new QQuickItem(parent);
            item->setActiveFocusOnTab(true);
            return item;
        };
        QQuickItem *hero = scope();
        new QQuickItem(hero); // text only
        QQuickItem *controls = scope();
        QQuickItem *disabled = control(controls);
        disabled->setEnabled(false);
        QQuickItem *search = control(controls);
        QQuickItem *number = control(controls);
        QQuickItem *grid = control(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QVERIFY(GuideHeaderBands::focusScope(hero, controls));
        QVERIFY(search->hasActiveFocus());
        number->forceActiveFocus();
        grid->forceActiveFocus(); // focus leaves the band
        QVERIFY(!number->hasActiveFocus());
        QVERIFY(GuideHeaderBands::focusScope(controls));
        QVERIFY(number->hasActiveFocus());
        number->setVisible(false); // the remembered control is gone
        QVERIFY(GuideHeaderBands::focusScope(controls));
        QVERIFY(search->hasActiveFocus());
        QVERIFY(!GuideHeaderBands::focusScope(hero)); // nothing there, no fallback
    }

    void windowHours_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("hours");
        QTest::newRow("160") << 160.0 << 3;
        QTest::newRow("1000") << 1000.0 << 3;
        QTest::newRow("1599") << 1599.0 << 3;
        QTest::newRow("1600") << 1600.0 << 4;
        QTest::newRow("2000") << 2000.0 << 5;
        QTest::newRow("4480") << 4480.0 << 12;
        QTest::newRow("9000") << 9000.0 << 12;
    }
    void windowHours()
    {
        QFETCH(double, width);
        QFETCH(int, hours);
        QCOMPARE(guide_geometry::hoursForWidth(width), hours);
    }

    // The screen hands the width less its 24 px of padding: 1,624 px give 4 hours, 1,623 px 3.
    void screenWidthToWindow_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("hours");
        QTest::newRow("1624") << 1624.0 << 4;
        QTest::newRow("1623") << 1623.0 << 3;
    }
    void screenWidthToWindow()
    {
        QFETCH(double, width);
        QFETCH(int, hours);
        ScreenRig rig;
        auto screen = rig.guideScreen(width);
        QVERIFY(waitReady(*screen));
        QCOMPARE(screen->viewModel()->windowHours(), hours);
        QCOMPARE(screen->gridWidth(), hours * 360.0);
        QCOMPARE(screen->rulerLabels().size(), hours * 2);
    }

    // 6 px a minute from the window's start, cut to whole minutes at both
    // edges; a programme shorter than a minute gets no cell.
    void cellGeometry_data()
    {
        QTest::addColumn<qint64>("startOffset");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("width");
        QTest::newRow("half an hour at 10:30") << qint64(1800) << qint64(1800) << 180.0 << 180.0;
        QTest::newRow("started before the window") << qint64(-600) << qint64(1800) << 0.0 << 120.0;
        QTest::newRow("runs past the end") << qint64(2 * 3600 + 1800) << qint64(3600) << 900.0 << 180.0;
        QTest::newRow("seconds cut to minutes") << qint64(90) << qint64(150) << 6.0 << 18.0;
        QTest::newRow("under a minute") << qint64(600) << qint64(40) << -1.0 << -1.0;
    }
    void cellGeometry()
    {
        QFETCH(qint64, startOffset);
        QFETCH(qint64, seconds);
        QFETCH(double, left);
        QFETCH(double, width);
        const QDateTime start(QDate(2026, 12, 15), QTime(10, 0));
        const auto placed = guide_geometry::placePrograms({programme(start.addSecs(startOffset), seconds)}, start,
                                                          start.addSecs(3 * 3600), start);
        if (left < 0) {
            QVERIFY(placed.isEmpty());
            return;
        }
        QCOMPARE(placed.size(), 1);
        QCOMPARE(placed.first().cell.left, left);
        QCOMPARE(placed.first().cell.width, width);
    }

    // A drawn cell, shown in a window: the focus frame only when focused,
    // the timer dot only where it fits, the progress bar only while airing
    // past its start.
    void drawnCell_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("timer");
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<bool>("bar");
        QTest::newRow("plain") << 179.0 << false << false << 0.0 << false << false << false;
        QTest::newRow("focused with a timer") << 179.0 << true << true << 0.0 << true << true << false;
        QTest::newRow("too narrow for the dot") << 26.0 << false << true << 0.0 << false << false << false;
        QTest::newRow("airing") << 179.0 << false << false << 0.5 << false << false << true;
        QTest::newRow("airing past its end: a full bar") << 179.0 << false << false << 1.5 << false << false << true;
    }
    void drawnCell()
    {
        QFETCH(double, width);
        QFETCH(bool, focused);
        QFETCH(bool, timer);
        QFETCH(double, progress);
        QFETCH(bool, frame);
        QFETCH(bool, dot);
        QFETCH(bool, bar);
        GuideCellRow cell;
        cell.title = QStringLiteral("<b>News</b>");
        cell.width = width + 1;
        cell.hasTimer = timer;
        cell.airing = progress > 0;
        cell.progress = progress;
        QCOMPARE(guide_cells::cellRect(cell, 84), QRectF(0, 2, width, 80));
        GuideCellModel cells({GuideCellModel::field("title", &GuideCellRow::title)});
        cells.setRows({cell});
        QQuickWindow window;
        window.setColor(Qt::black);
        window.resize(200, 84);
        GuideProgramRowItem row(window.contentItem());
        row.setSize(QSizeF(200, 84));
        row.setAccent(QColor(0, 200, 0));
        row.setSurface(QColor(0, 0, 80));
        row.setCells(&cells);
        row.setFocusedCell(focused ? 0 : -1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage image;
        const auto drawn = [](const QColor &c) { return c.red() + c.green() + c.blue() > 0; };
        QTRY_VERIFY(drawn((image = window.grabWindow()).pixelColor(int(width) / 2, 60)));
        QCOMPARE(row.drawnCount(), 1);
        const auto near = [&image](int x, int y, QColor colour) { // in the cell's coordinates
            const QColor c = image.pixelColor(x, y + 2);
            return qAbs(c.red() - colour.red()) < 50 && qAbs(c.green() - colour.green()) < 50 && qAbs(c.blue() - colour.blue()) < 50;
        };
        const QColor accent(0, 200, 0);
        QCOMPARE(near(int(width) / 2, 1, accent), frame);
        if (width >= 27)
            QCOMPARE(near(int(width) - 14, 14, QColor(0xe0, 0x68, 0x5c)), dot);
        // The bar runs from x = 11 towards the right edge: a full one reaches the end.
        QCOMPARE(near(int(width) - 20, 77, accent), bar && progress >= 1);
        QCOMPARE(near(13, 77, accent), bar);
    }

    // A row in a window shows its cells, a programme that arrives later
    // too, and the focus frame on the cell it is told.
    void rowShowsItsCells()
    {
        GuideCellModel cells({GuideCellModel::field("title", &GuideCellRow::title)});
        GuideCellRow first, second;
        first.title = QStringLiteral("First");
        first.width = 180;
        second.title = QStringLiteral("Second");
        second.left = 180;
        second.width = 180;
        cells.setRows({first});
        QQuickWindow window;
        window.setColor(Qt::black);
        window.resize(400, 84);
        GuideProgramRowItem row(window.contentItem());
        row.setSize(QSizeF(400, 84));
        row.setSurface(Qt::white);
        row.setAccent(Qt::red);
        row.setCells(&cells);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto at = [&window](int x, int y) { return window.grabWindow().pixelColor(x, y); };
        QTRY_VERIFY(at(150, 60).green() > 60); // the first cell's surface
        QCOMPARE(at(270, 60).green(), 0);
        cells.setRows({first, second});
        QTRY_VERIFY(at(270, 60).green() > 60);
        QVERIFY(at(270, 3).red() < 200 || at(270, 3).green() > 60);
        row.setFocusedCell(1);
        QTRY_VERIFY(at(270, 3).red() > 200 && at(270, 3).green() < 60); // the accent frame
        QCOMPARE(row.cellAt(270), 1);
    }

    // Overlapping programmes: each is drawn over the ones before it, so a
    // title ends where a later cell begins inside its cell, and a cell whose
    // start is covered shows its title beside the cell over it, or none when
    // nothing of it is left in sight.
    void overlappingCellsClipTheirTitles_data()
    {
        QTest::addColumn<QList<double>>("spans"); // left, width pairs in drawing order
        QTest::addColumn<QList<double>>("texts"); // left, right pairs of each cell's texts
        QTest::addColumn<int>("focused"); // drawn over all, -1: none
        QTest::newRow("side by side") << QList<double>{0, 180, 180, 180} << QList<double>{0, 179, 180, 359} << -1;
        QTest::newRow("a short one inside a long one")
            << QList<double>{0, 360, 120, 60} << QList<double>{0, 120, 120, 179} << -1;
        QTest::newRow("a later one over the start")
            << QList<double>{100, 200, 90, 60} << QList<double>{150, 299, 90, 149} << -1;
        QTest::newRow("an earlier one under it")
            << QList<double>{0, 120, 60, 200} << QList<double>{0, 60, 60, 259} << -1;
        QTest::newRow("the focused long one over a short one")
            << QList<double>{0, 360, 120, 60} << QList<double>{0, 359, 120, 120} << 0;
        QTest::newRow("the focused one under a later start")
            << QList<double>{100, 200, 90, 60} << QList<double>{100, 299, 90, 90} << 0;
        QTest::newRow("the focused one overlapped by the next")
            << QList<double>{0, 240, 180, 180, 360, 180} << QList<double>{0, 239, 240, 359, 360, 539} << 0;
        QTest::newRow("a focused later one over an earlier one")
            << QList<double>{0, 240, 180, 180, 360, 180} << QList<double>{0, 180, 180, 359, 360, 539} << 1;
    }
    void overlappingCellsClipTheirTitles()
    {
        QFETCH(QList<double>, spans);
        QFETCH(QList<double>, texts);
        QFETCH(int, focused);
        QList<GuideCellRow> cells;
        for (qsizetype i = 0; i + 1 < spans.size(); i += 2) {
            GuideCellRow cell;
            cell.title = QStringLiteral("A rather long programme title %1").arg(i);
            cell.left = spans[i];
            cell.width = spans[i + 1];
            cells.append(cell);
        }
        QList<double> got;
        QList<guide_cells::TextSpan> gotSpans;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            gotSpans.append(guide_cells::textSpanOf(cells, i, 84, focused));
            got << gotSpans.last().left << gotSpans.last().right;
        }
        TARVO_COMPARE_EQ(got, texts);
        // The drawn title keeps inside what is left of its cell, and shows
        // wherever a title fits there.
        const guide_cells::Look look{Qt::red, Qt::white, Qt::black, 6};
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const QRectF rect = guide_cells::cellRect(cells[i], 84);
            const guide_cells::TextSpan span = gotSpans[i];
            const QList<DrawnImage> drawn = guide_cells::textsOf(cells[i], look, rect, 1, span);
            QCOMPARE(drawn.isEmpty(), span.right - span.left < 36);
            for (const DrawnImage &text : drawn)
                QVERIFY2(text.rect.left() >= span.left && text.rect.right() <= span.right + 0.5,
                         qPrintable(QStringLiteral("cell %1 spans %2 to %3").arg(i).arg(text.rect.left()).arg(text.rect.right())));
        }
    }

    // A press finds its cell; a cell's last pixel is the gap to the next.
    void cellUnderAPoint_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("cell");
        QTest::newRow("first") << 0.0 << 0;
        QTest::newRow("the gap") << 179.5 << -1;
        QTest::newRow("second") << 180.0 << 1;
        QTest::newRow("past the last") << 400.0 << -1;
        QTest::newRow("before the row") << -1.0 << -1;
    }
    void cellUnderAPoint()
    {
        QFETCH(double, x);
        QFETCH(int, cell);
        GuideCellRow a, b;
        a.width = 180;
        b.left = 180;
        b.width = 180;
        QCOMPARE(guide_cells::cellAt({a, b}, x), cell);
    }

    // Right from a channel goes to the programme on now; Left and Right set
    // the time column; Down keeps it (a programme covering it takes the
    // focus without moving the column); Down on the last row stays; Up from
    // row 0 leaves for the header.
    void keysKeepTheTimeColumn()
    {
        ScreenRig rig(3);
        const QDateTime now = rig.clock->now();
        const QDateTime half = floorToHalfHour(now);
        auto &live = rig.server.liveTv();
        live.programs = json::array();
        const auto add = [&live](const char *id, const char *channel, const QDateTime &from, int minutes) {
            live.programs.push_back({{"Id", id}, {"ChannelId", channel}, {"Name", id}, {"StartDate", fakeIsoDate(from)},
                                     {"EndDate", fakeIsoDate(from.addSecs(minutes * 60))}});
        };
        add("a1", "ch-1", half, 30);
        add("a2", "ch-1", half.addSecs(1800), 15);
        add("a3", "ch-1", half.addSecs(2700), 60);
        add("b1", "ch-2", half.addSecs(-3600), 120); // covers the first hour of the window
        add("b2", "ch-2", half.addSecs(3600), 60);
        add("c1", "ch-3", half.addSecs(1800), 30);
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        GuideFocusController *focus = screen->focus();
        using K = GuideFocusController::Key;
        using A = GuideFocusController::Area;
        focus->focusChannel(0);
        QVERIFY(focus->press(K::Right));
        QCOMPARE(focus->area(), A::Programs);
        QCOMPARE(focus->cell(), 0);
        QVERIFY(focus->press(K::Right));
        QVERIFY(focus->press(K::Right)); // a3, from 45 minutes in
        QCOMPARE(focus->cell(), 2);
        QCOMPARE(*focus->focusTime(), half.addSecs(2700));
        QVERIFY(focus->press(K::Down)); // b1 ends before 45 minutes in? no: it covers up to one hour
        QCOMPARE(focus->row(), 1);
        QCOMPARE(focus->cell(), 0);
        QCOMPARE(*focus->focusTime(), half.addSecs(2700));
        QVERIFY(focus->press(K::Down)); // c1 runs 30 to 60 minutes in
        QCOMPARE(focus->row(), 2);
        QVERIFY(focus->press(K::Down)); // the last row keeps the focus
        QCOMPARE(focus->row(), 2);
        QVERIFY(focus->press(K::Up));
        QVERIFY(focus->press(K::Left)); // b1 started before the window: the column is the window's start
        QCOMPARE(focus->area(), A::Channels);
        focus->focusProgram(1, 0);
        QCOMPARE(*focus->focusTime(), half);
        QVERIFY(!focus->press(K::Right) || focus->cell() == 1);
        focus->focusChannel(0);
        QSignalSpy header(focus, &GuideFocusController::headerRequested);
        QVERIFY(focus->press(K::Up));
        QCOMPARE(header.count(), 1);
        QCOMPARE(focus->area(), A::Header);
    }

    // The date picker: a week back to two weeks ahead; the arrows stop at
    // the ends; a picked day moves the window there at the same hour.
    void datePicker_data()
    {
        QTest::addColumn<int>("move");
        QTest::addColumn<int>("expected"); // days from today
        QTest::newRow("a day on") << 1 << 1;
        QTest::newRow("a week back") << -7 << -7;
        QTest::newRow("past the earliest") << -8 << -7;
        QTest::newRow("past the latest") << 30 << 14;
    }
    void datePicker()
    {
        QFETCH(int, move);
        QFETCH(int, expected);
        ScreenRig rig(3);
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        GuideDatePicker *picker = screen->datePicker();
        const QDate today = rig.clock->now().date();
        const int hour = screen->viewModel()->windowStart().time().hour();
        QVERIFY(screen->openDatePicker());
        QVERIFY(!screen->openDatePicker()); // open already
        QCOMPARE(picker->highlighted(), today);
        picker->move(move);
        QCOMPARE(picker->highlighted(), today.addDays(expected));
        const int programmes = rig.count(QStringLiteral("^/LiveTv/Programs$"));
        picker->pick();
        QVERIFY(!picker->isOpen());
        QCOMPARE(screen->viewModel()->selectedDate().date(), today.addDays(expected));
        QCOMPARE(screen->viewModel()->windowStart().date(), today.addDays(expected));
        QCOMPARE(screen->viewModel()->windowStart().time().hour(), hour);
        QTRY_VERIFY(rig.count(QStringLiteral("^/LiveTv/Programs$")) > programmes);
        QVERIFY(screen->openDatePicker()); // again, on the new day
        QCOMPARE(picker->highlighted(), today.addDays(expected));
        const QDate outside = today.addDays(-20); // a click on a day out of range picks nothing
        picker->pickParts(outside.year(), outside.month() - 1, outside.day());
        QVERIFY(picker->isOpen());
        picker->pickParts(today.year(), today.month() - 1, today.day());
        QVERIFY(!picker->isOpen());
        QCOMPARE(screen->viewModel()->selectedDate().date(), today);
    }

    // The phone's list: an entry per listed channel with the programme on
    // now (else the channel's name), its time left and
    // the next one; the view choice is kept per user.
    void phoneList()
    {
        ScreenRig rig(3);
        const QDateTime now = rig.clock->now();
        auto &live = rig.server.liveTv();
        live.programs = json::array();
        const auto add = [&live](const char *id, const char *channel, const char *name, const QDateTime &from, int minutes) {
            live.programs.push_back({{"Id", id}, {"ChannelId", channel}, {"Name", name}, {"StartDate", fakeIsoDate(from)},
                                     {"EndDate", fakeIsoDate(from.addSecs(minutes * 60))}});
        };
        add("a1", "ch-1", "Morning News", now.addSecs(-600), 45);
        add("a2", "ch-1", "Weather", now.addSecs(35 * 60), 30);
        add("b1", "ch-2", "Late Film", now.addSecs(-60), 150);
        add("c1", "ch-3", "TBA", now.addSecs(-60), 60); // a placeholder title is no programme
        auto screen = rig.guideScreen(400);
        QVERIFY(waitReady(*screen));
        QVERIFY(screen->listView()); // the default
        screen->rowsShown(0, 2);
        QTRY_VERIFY(screen->viewModel()->hasProgramsFor(QStringLiteral("ch-3")));
        QCOMPARE(screen->nowNextList().size(), 3);
        const auto row = [&screen](const char *id) {
            for (const GuideNowNextRow &r : screen->nowNextList())
                if (r.channelId == QLatin1String(id))
                    return r;
            return GuideNowNextRow{};
        };
        QCOMPARE(row("ch-1").nowTitle, QStringLiteral("Morning News"));
        QVERIFY(row("ch-1").isLive);
        QCOMPARE(row("ch-1").remainingLabel, QStringLiteral("35m left"));
        QVERIFY(row("ch-1").nextLabel.startsWith(QStringLiteral("Next: ")));
        QVERIFY(row("ch-1").nextLabel.endsWith(QStringLiteral("  Weather")));
        QCOMPARE(row("ch-2").nowTitle, QStringLiteral("Late Film"));
        QCOMPARE(row("ch-2").remainingLabel, QStringLiteral("2h 29m left"));
        QCOMPARE(row("ch-3").nowTitle, row("ch-3").name); // nothing on
        QVERIFY(!row("ch-3").isLive && row("ch-3").nextLabel.isEmpty());
        QSignalSpy navigate(screen.get(), &LiveTvGuideScreenModel::openPlayer);
        screen->watchEntry(1);
        QCOMPARE(navigate.size(), 1);
        const QVariantMap extra = navigate.first().first().toMap();
        const QList<GuideChannel> channels = *guideChannelsOf(extra.value(QStringLiteral("channels")));
        QCOMPARE(channels.at(extra.value(QStringLiteral("startIndex")).toInt()).id, screen->nowNextList().at(1).channelId);
        screen->toggleMobileView();
        QVERIFY(!screen->listView());
        QTRY_COMPARE(rig.preferences->get(PreferenceDeclarations::epgMobileView), pref::EpgMobileView::grid);
    }

    // The player the guide opened closes with the channel it showed last:
    // the grid's keys go to that channel's row, unless the rows leave it
    // out, no channel came back, or the keys had gone up into the header.
    void backFromThePlayer_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<bool>("header");
        QTest::addColumn<int>("row"); // -1: where the keys were
        QTest::newRow("zapped to a shown channel") << QVariant(QStringLiteral("ch-5")) << false << 4;
        QTest::newRow("the channel opened") << QVariant(QStringLiteral("ch-2")) << false << -1;
        QTest::newRow("a channel not among the rows") << QVariant(QStringLiteral("ch-99")) << false << -1;
        QTest::newRow("no channel") << QVariant() << false << -1;
        QTest::newRow("keys in the header") << QVariant(QStringLiteral("ch-5")) << true << -1;
    }
    void backFromThePlayer()
    {
        QFETCH(QVariant, result);
        QFETCH(bool, header);
        QFETCH(int, row);
        ScreenRig rig(6);
        AppRouter router;
        router.start();
        router.go(QStringLiteral("/live-tv/guide"));
        rig.services.router = &router;
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        screen->focus()->focusChannel(1);
        QCOMPARE(screen->grid()->channelAt(1)->id, QStringLiteral("ch-2"));
        QCOMPARE(screen->grid()->channelAt(4)->id, QStringLiteral("ch-5"));
        screen->activate();
        QCOMPARE(router.path(), QStringLiteral("/live-tv/player"));
        if (header)
            screen->focus()->leaveToHeader();
        const GuideFocusController::Area area = screen->focus()->area();
        QVERIFY(router.pop(result));
        QCOMPARE(router.path(), QStringLiteral("/live-tv/guide"));
        QCOMPARE(screen->focus()->row(), row < 0 ? 1 : row);
        QCOMPARE(screen->focus()->area(), area);
        if (!header) // the preview names the channel the keys are on
            QCOMPARE(screen->heroTitle(), screen->grid()->channelAt(screen->focus()->row())->name);
    }

    void miniPlayerRules_data()
    {
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("preview");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("secondLine");
        QTest::newRow("desktop, a title") << 1280.0 << 300.0 << "Film" << "101" << "Film";
        QTest::newRow("narrow, a blank title") << 320.0 << 240.0 << "   " << "101" << "101  News";
        QTest::newRow("tiny, no number") << 150.0 << 120.0 << "" << "" << "News";
    }
    void miniPlayerRules()
    {
        QFETCH(double, window);
        QFETCH(double, preview);
        QFETCH(QString, title);
        QFETCH(QString, number);
        QFETCH(QString, secondLine);
        QCOMPARE(LiveTvGuideScreenModel::previewWidth(window), preview);
        QCOMPARE(LiveTvGuideScreenModel::miniPlayerSecondLine(title, number, QStringLiteral("News")), secondLine);
    }

    // Over the player the guide starts on the playing channel's row (the
    // first row when the channel is not listed); a channel or a programme
    // hands its channel back with the guide's channels, never the player's
    // route, and the mini player asks to close.
    void overlayForm_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("row");
        QTest::newRow("listed") << "ch-4" << 3;
        QTest::newRow("not listed") << "elsewhere" << 0;
    }
    void overlayForm()
    {
        QFETCH(QString, current);
        QFETCH(int, row);
        ScreenRig rig(6);
        LiveTvGuideScreenModel screen(&rig.services);
        GuideChannel playing = GuideChannel::fromRawItem(rig.server.liveTv().channels[3]);
        playing.id = current;
        screen.setOverlayMode(true);
        screen.setCurrentChannel(QVariant::fromValue(playing));
        QVERIFY(screen.miniPlayerMode());
        QSignalSpy gridFocus(&screen, &LiveTvGuideScreenModel::gridFocusRequested);
        QSignalSpy chosen(&screen, &LiveTvGuideScreenModel::channelChosen);
        QSignalSpy opened(&screen, &LiveTvGuideScreenModel::openPlayer);
        QSignalSpy closing(&screen, &LiveTvGuideScreenModel::closeRequested);
        screen.start();
        screen.setAvailableWidth(1280);
        QVERIFY(waitReady(screen));
        QCOMPARE(gridFocus.size(), 1);
        QCOMPARE(screen.focus()->row(), row);
        QCOMPARE(screen.focus()->area(), GuideFocusController::Area::Channels);
        QCOMPARE(screen.panels()->miniName(), playing.name);
        QVERIFY(!screen.panels()->miniSecondLine().isEmpty());

        screen.activate(); // the focused channel
        QCOMPARE(chosen.size(), 1);
        const QString rowId = screen.grid()->channelAt(row)->id;
        QCOMPARE(chosen.last().at(0).toString(), rowId);
        const std::optional<QList<GuideChannel>> list = guideChannelsOf(chosen.last().at(1));
        QVERIFY(list);
        QCOMPARE(list->size(), 6);

        QTRY_VERIFY(screen.grid()->cellCount(1) > 0);
        screen.focus()->focusProgram(1, 0); // a programme watches its channel
        const GuideProgram program = screen.grid()->placed(1).first().program;
        QCOMPARE(screen.panels()->infoTitle(), program.name);
        QVERIFY(screen.panels()->infoMeta().contains(screen.grid()->channelAt(1)->name));
        screen.activate();
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.last().at(0).toString(), screen.grid()->channelAt(1)->id);
        QVERIFY(!screen.dialog()->isOpen());
        QCOMPARE(opened.size(), 0);

        screen.activateMiniPlayer();
        QCOMPARE(closing.size(), 1);
    }

    // Right on a channel whose programmes are still loading keeps the focus on it.
    void rightOnALoadingRowStays()
    {
        ScreenRig rig;
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        const int last = screen->grid()->count() - 1;
        QVERIFY(!screen->viewModel()->hasProgramsFor(screen->grid()->channelAt(last)->id));
        screen->focus()->focusChannel(last);
        QVERIFY(screen->focus()->press(GuideFocusController::Key::Right));
        QCOMPARE(screen->focus()->area(), GuideFocusController::Area::Channels);
    }

    // Keys less than 240 ms apart apply one query, 240 ms after the last.
    void searchPause()
    {
        ScreenRig rig;
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        screen->search(QStringLiteral("s"));
        rig.clock->advance(200);
        screen->search(QStringLiteral("sp"));
        rig.clock->advance(200);
        screen->search(QStringLiteral("sports 2"));
        rig.clock->advance(239);
        QCOMPARE(screen->viewModel()->channelQuery(), QString());
        rig.clock->advance(1);
        QCOMPARE(screen->viewModel()->channelQuery(), QStringLiteral("sports 2"));
        QVERIFY(screen->grid()->count() >= 1);
        QVERIFY(screen->grid()->channelAt(0)->name.toLower().contains(QLatin1String("sports 2")));
    }

    // A later window drops the programmes: the rows in view fetch theirs
    // again without being shown anew.
    void rowsInViewRefetchAfterAShift()
    {
        ScreenRig rig(40);
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        screen->rowsShown(30, 35);
        const auto fetched = [&] { // the fetch waits 80 ms on the fake clock
            rig.clock->advance(100);
            return screen->viewModel()->hasProgramsFor(screen->grid()->channelAt(30)->id) && screen->grid()->cellCount(30) > 0
                   && screen->grid()->placed(30).first().program.endDate > screen->viewModel()->windowStart();
        };
        QTRY_VERIFY_WITH_TIMEOUT(fetched(), 10000);
        const QDateTime before = screen->viewModel()->windowStart();
        screen->shiftWindow(1);
        QTRY_VERIFY(screen->viewModel()->windowStart() > before);
        QTRY_VERIFY_WITH_TIMEOUT(fetched(), 20000);
    }

    // The control bar's search field by the width the bar is given: below
    // 720 px it takes what the return and preview (or stop) controls leave.
    void controlBarWidths_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("search");
        QTest::newRow("720: wide") << 720.0 << false << false << 260.0;
        QTest::newRow("719: compact") << 719.0 << false << true << 603.0;
        QTest::newRow("compact with the stop button") << 719.0 << true << true << 671.0;
        QTest::newRow("phone") << 384.0 << false << true << 268.0;
    }
    void controlBarWidths()
    {
        QFETCH(double, width);
        QFETCH(bool, stop);
        QFETCH(bool, compact);
        QFETCH(double, search);
        QCOMPARE(LiveTvGuideScreenModel::controlsCompact(width), compact);
        QCOMPARE(LiveTvGuideScreenModel::searchFieldWidth(width, stop), search);
    }

    // Back in the full guide with the on-screen keyboard covering the window's
    // bottom only hides the keyboard, without it goes home; beside the mini
    // player and over the player Back leaves as on any page.
    void backWithTheKeyboard_data()
    {
        using S = LiveTvGuideScreenModel::BackStep;
        QTest::addColumn<QString>("form");
        QTest::addColumn<double>("inset");
        QTest::addColumn<int>("step");
        QTest::newRow("full guide, keyboard up") << "full" << 320.0 << int(S::HideKeyboard);
        QTest::newRow("full guide, no keyboard") << "full" << 0.0 << int(S::GoHome);
        QTest::newRow("mini player, keyboard up") << "mini" << 320.0 << int(S::Leave);
        QTest::newRow("mini player, no keyboard") << "mini" << 0.0 << int(S::Leave);
        QTest::newRow("over the player, keyboard up") << "overlay" << 320.0 << int(S::Leave);
    }
    void backWithTheKeyboard()
    {
        QFETCH(QString, form);
        QFETCH(double, inset);
        QFETCH(int, step);
        ScreenRig rig(4);
        LiveTvGuideScreenModel screen(&rig.services);
        screen.setOverlayMode(form == u"overlay");
        screen.start({{QStringLiteral("miniPlayerMode"), form == u"mini"}});
        QCOMPARE(int(screen.backStep(inset)), step);
    }

    // The route's mini-player form and the full guide read as loading until
    // the guide is there; a failure shows only once the load failed, in the
    // catalogue's sentence for its cause.
    void failureOnlyAfterAFailedLoad_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        QTest::newRow("mini player, loads") << "mini" << "" << 0 << QByteArray() << "";
        QTest::newRow("full guide, loads") << "full" << "" << 0 << QByteArray() << "";
        QTest::newRow("mini player, channels refused")
            << "mini" << "^/LiveTv/Channels$" << 403 << QByteArray() << "You don't have permission to do this on the server.";
        QTest::newRow("full guide, programmes gone")
            << "full" << "^/LiveTv/Programs$" << 404 << QByteArray("<html>Not Found</html>")
            << "The server could not find this. It may have been removed.";
        QTest::newRow("mini player, the server's words")
            << "mini" << "^/LiveTv/Channels$" << 500 << QByteArray("The tuner service is offline.")
            << "The tuner service is offline.";
    }
    void failureOnlyAfterAFailedLoad()
    {
        QFETCH(QString, form);
        QFETCH(QString, faultPath);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        ScreenRig rig(4);
        if (!faultPath.isEmpty())
            rig.server.http().addFault("GET", faultPath, FakeResponse::text(body, status), 10);
        LiveTvGuideScreenModel screen(&rig.services);
        QList<LiveTvGuideScreenModel::Body> seen{screen.body()};
        QStringList texts{screen.bodyText()};
        connect(&screen, &LiveTvGuideScreenModel::changed, this, [&] {
            seen << screen.body();
            texts << screen.bodyText();
        });
        screen.start({{QStringLiteral("miniPlayerMode"), form == u"mini"}});
        seen << screen.body();
        texts << screen.bodyText();
        screen.setAvailableWidth(1280);
        const bool fails = !faultPath.isEmpty();
        // A failed programme load ends on the failure after the grid showed
        // the channels: its end is the failure, not the first grid.
        const auto settled = [&] {
            return screen.body() == LiveTvGuideScreenModel::Body::Failed
                   || (!fails && screen.body() == LiveTvGuideScreenModel::Body::Grid);
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        QCOMPARE(seen.first(), LiveTvGuideScreenModel::Body::Loading);
        QCOMPARE(texts.first(), QString());
        // Every state before the end is loading (or the grid while programmes arrive).
        for (qsizetype i = 0; i < seen.size(); ++i)
            QVERIFY2(seen[i] != LiveTvGuideScreenModel::Body::Failed || (fails && i == seen.size() - 1),
                     qPrintable(QStringLiteral("failure shown at step %1 of %2: %3").arg(i).arg(seen.size()).arg(texts[i])));
        if (fails) {
            QCOMPARE(screen.body(), LiveTvGuideScreenModel::Body::Failed);
            QCOMPARE(screen.bodyText(), QStringLiteral("Failed to load guide: ") + reason);
        } else {
            QCOMPARE(screen.body(), LiveTvGuideScreenModel::Body::Grid);
            QCOMPARE(screen.bodyText(), QString());
        }
    }

    // Preview opens the player with the guide over it on the channel focused
    // last (the first listed before any), and nothing once
    // no channel is listed; over the player, return and stop go to the player.
    void previewAndReturn()
    {
        ScreenRig rig;
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        QVERIFY(screen->previewAvailable());
        QVERIFY(!screen->previewRunning());
        QSignalSpy opened(screen.get(), &LiveTvGuideScreenModel::openPlayer);
        screen->preview();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.last().at(0).toMap().value(QStringLiteral("startIndex")).toInt(), 0);
        QCOMPARE(opened.last().at(0).toMap().value(QStringLiteral("startInGuide")), QVariant(true));
        screen->focus()->focusChannel(3);
        screen->preview();
        const QVariantMap extra = opened.last().at(0).toMap();
        const QString focused = screen->grid()->channelAt(3)->id;
        QCOMPARE(screen->viewModel()->channels().at(extra.value(QStringLiteral("startIndex")).toInt()).id, focused);
        screen->activate(); // a channel itself opens the player without the guide
        QCOMPARE(opened.last().at(0).toMap().value(QStringLiteral("startInGuide")), QVariant(false));

        screen->search(QStringLiteral("no such channel"));
        rig.clock->advance(240);
        QVERIFY(!screen->previewAvailable());
        const qsizetype before = opened.size();
        screen->preview();
        QCOMPARE(opened.size(), before);

        LiveTvGuideScreenModel overlay(&rig.services);
        overlay.setOverlayMode(true);
        QVERIFY(overlay.previewRunning());
        QSignalSpy home(&overlay, &LiveTvGuideScreenModel::returnToTarvoTvRequested);
        QSignalSpy stop(&overlay, &LiveTvGuideScreenModel::exitPlaybackRequested);
        QSignalSpy close(&overlay, &LiveTvGuideScreenModel::closeRequested);
        overlay.returnHome();
        overlay.stopPreview();
        QCOMPARE(home.size(), 1);
        QCOMPARE(stop.size(), 1);
        QCOMPARE(close.size(), 0);
    }

    void jumpToChannel()
    {
        ScreenRig rig;
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        screen->filters()->selectCategory(1);
        QSignalSpy snacks(screen.get(), &LiveTvGuideScreenModel::snack);
        QVERIFY(!screen->jumpToChannel(QStringLiteral("999")));
        QCOMPARE(snacks.takeFirst().at(0).toString(), QStringLiteral("Channel number not found."));
        QCOMPARE(screen->viewModel()->filter(), GuideFilter::movies);
        QVERIFY(screen->jumpToChannel(QStringLiteral(" 7 ")));
        QCOMPARE(screen->viewModel()->filter(), GuideFilter::all);
        QCOMPARE(screen->focus()->area(), GuideFocusController::Area::Channels);
        QCOMPARE(*screen->grid()->channelAt(screen->focus()->row())->channelNumber, QStringLiteral("7"));
    }

    // A facet's choices start with All; a choice narrows the channels and
    // counts as an active filter; All clears it.
    void facetChoices()
    {
        ScreenRig rig;
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        const QStringList countries = screen->filters()->countryChoices();
        QVERIFY(countries.size() >= 3);
        QCOMPARE(countries.first(), QStringLiteral("All"));
        QVERIFY(countries.contains(QStringLiteral("US | United States (4)")));
        const int us = int(countries.indexOf(QStringLiteral("US | United States (4)")));
        screen->filters()->chooseFacet(int(GuideChannelFilters::Facet::Country), us);
        QCOMPARE(screen->filters()->countryIndex(), us);
        QCOMPARE(screen->grid()->count(), 4);
        QCOMPARE(screen->filters()->countText(), QStringLiteral("4 of 24 channels | 1 active filter"));
        QVERIFY(screen->filters()->filtersActive());
        screen->filters()->chooseFacet(int(GuideChannelFilters::Facet::Country), 0);
        QCOMPARE(screen->grid()->count(), 24);
        QCOMPARE(screen->filters()->countText(), QStringLiteral("24 of 24 channels"));
    }

    // The search and a facet narrow the channels from the header: the grid
    // goes back to its first row and the focus stays on the control (no
    // request for the header's focus, which would take it off the field).
    void narrowingFromTheHeader_data()
    {
        QTest::addColumn<bool>("search");
        QTest::newRow("search") << true;
        QTest::newRow("facet") << false;
    }
    void narrowingFromTheHeader()
    {
        QFETCH(bool, search);
        ScreenRig rig;
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        screen->focus()->focusChannel(5); // the grid's focus, left for the header
        QSignalSpy header(screen->focus(), &GuideFocusController::headerRequested);
        QSignalSpy scrolled(screen->focus(), &GuideFocusController::scrollToRow);
        if (search) {
            screen->search(QStringLiteral("news"));
            rig.clock->advance(240);
        } else {
            screen->filters()->chooseFacet(int(GuideChannelFilters::Facet::Country), 1);
        }
        QVERIFY(screen->grid()->count() < 24);
        QCOMPARE(header.size(), 0);
        QCOMPARE(screen->focus()->area(), GuideFocusController::Area::Header);
        QCOMPARE(screen->focus()->row(), 0);
        QVERIFY(!scrolled.isEmpty());
        QCOMPARE(scrolled.last().at(0).toInt(), 0);
    }

    // Record sends one request however often it is pressed while it runs;
    // a failure keeps the dialog open for another try.
    void dialogActions()
    {
        ScreenRig rig;
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        screen->focus()->focusProgram(0, 0);
        screen->activate();
        QVERIFY(screen->dialog()->isOpen());
        QStringList labels;
        for (const GuideDialogActionRow &a : screen->dialog()->actionRows())
            labels << a.label;
        QCOMPARE(labels.first(), QStringLiteral("Record"));
        QCOMPARE(labels.last(), QStringLiteral("Close"));
        rig.server.http().addFault("POST", QStringLiteral("^/LiveTv/Timers$"), FakeResponse::text("no", 500), 1);
        QSignalSpy snacks(screen.get(), &LiveTvGuideScreenModel::snack);
        auto hold = rig.server.http().hold("GET", QStringLiteral("^/LiveTv/Timers/Defaults$"), 1);
        screen->dialog()->runAction(int(GuideProgramDialogState::Action::Record));
        QVERIFY(screen->dialog()->busy());
        screen->dialog()->runAction(int(GuideProgramDialogState::Action::Record));
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 1, 20000);
        hold->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(snacks.count(), 1, 20000);
        QCOMPARE(snacks.first().at(0).toString(), QStringLiteral("Unable to create recording"));
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Timers/Defaults$")), 1);
        QVERIFY(screen->dialog()->isOpen());
        QVERIFY(!screen->dialog()->busy());
        screen->dialog()->runAction(int(GuideProgramDialogState::Action::Record));
        QTRY_COMPARE_WITH_TIMEOUT(snacks.count(), 2, 20000);
        QCOMPARE(snacks.last().at(0).toString(), QStringLiteral("Program set to record"));
        QVERIFY(!screen->dialog()->isOpen());
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Timers$"), "POST"), 2);
    }

    // A time range keeps each time whole in a right-to-left line: every
    // time, "1:00 AM" with its own direction, stands in an isolate, so
    // Arabic reads "1:00 AM – 4:00 AM" and not "AM – 4:00 AM 1:00".
    void timeRangesIsolateEachTime()
    {
        ScreenRig rig;
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        const auto isolated = [](const QString &time) { return QChar(0x2068) + time + QChar(0x2069); };
        const QDateTime start = screen->viewModel()->windowStart();
        const QDateTime end = screen->viewModel()->windowEnd();
        const QString range = isolated(screen->clock(start)) + QStringLiteral(" \u2013 ") + isolated(screen->clock(end));
        QVERIFY2(screen->windowText().endsWith(range), qPrintable(screen->windowText()));
        QVERIFY(screen->windowText().startsWith(LiveTvGuideScreenModel::formatDate(screen->viewModel()->selectedDate())));
        screen->focus()->focusProgram(0, 0);
        screen->activate();
        QVERIFY(screen->dialog()->isOpen());
        const QString time = screen->dialog()->time();
        QCOMPARE(time.count(QChar(0x2068)), 2);
        QCOMPARE(time.count(QChar(0x2069)), 2);
        QVERIFY2(time.startsWith(QChar(0x2068)) && time.endsWith(QChar(0x2069)) && time.contains(QStringLiteral("\u2069 \u2013 \u2068")),
                 qPrintable(time));
    }

    // The dialog of the programme on air opens on Watch, so Select watches
    // it; a later programme's opens on its first action (Record).
    void dialogFirstFocus()
    {
        ScreenRig rig;
        auto screen = rig.guideScreen();
        QVERIFY(waitReady(*screen));
        const QDateTime now = rig.clock->now();
        const int airing = screen->grid()->cellAt(0, now);
        QVERIFY(airing >= 0);
        QVERIFY(airing + 1 < screen->grid()->cellCount(0));
        const auto focusedKind = [&](int cell) {
            screen->focus()->focusProgram(0, cell);
            screen->activate();
            GuideProgramDialogState *dialog = screen->dialog();
            const int kind = dialog->isOpen() ? dialog->actionRows().at(dialog->firstFocus()).kind : -1;
            dialog->close();
            return GuideProgramDialogState::Action(kind);
        };
        QCOMPARE(focusedKind(airing), GuideProgramDialogState::Action::Watch);
        QCOMPARE(focusedKind(airing + 1), GuideProgramDialogState::Action::Record);
        // Past its end it is no longer on air.
        const QDateTime end = screen->grid()->placed(0).at(airing).program.endDate;
        rig.clock->setNow(end);
        QCOMPARE(focusedKind(airing), GuideProgramDialogState::Action::Record);
    }

    // A recording opens its page; a bare timer of the next 24 hours opens
    // nothing; a timer cancelled on the schedule tab leaves that row at once.
    void recordingCards()
    {
        ScreenRig rig;
        RecordingsScreenModel screen(&rig.services, RecordingsScreenModel::Screen::Recordings);
        screen.start();
        QTRY_COMPARE_WITH_TIMEOUT(screen.body(), RecordingsScreenModel::Body::Rows, 20000);
        QSignalSpy navigations(&screen, &RecordingsScreenModel::navigate);
        QCOMPARE(screen.rowModel()->at(0).key, QStringLiteral("upcoming"));
        screen.cardActivated(1, 0);
        QCOMPARE(navigations.takeFirst().at(0).toString(), QStringLiteral("/item/rec-1"));
        rig.server.liveTv().timers.push_back({{"Id", "timer-bare"}, {"Name", "Bare"}, {"StartDate", fakeIsoDate(rig.clock->now().addSecs(600))}});
        RecordingsScreenModel again(&rig.services, RecordingsScreenModel::Screen::Recordings);
        again.start();
        QTRY_COMPARE_WITH_TIMEOUT(again.body(), RecordingsScreenModel::Body::Rows, 20000);
        QSignalSpy none(&again, &RecordingsScreenModel::navigate);
        const auto *upcoming = static_cast<RecordingCardModel *>(again.rowModel()->at(0).cards);
        QCOMPARE(upcoming->count(), 2);
        again.cardActivated(0, 1);
        QCOMPARE(none.count(), 0);

        again.selectTab(int(RecordingsScreenModel::Tab::Scheduled));
        QTRY_COMPARE_WITH_TIMEOUT(again.body(), RecordingsScreenModel::Body::Rows, 20000);
        QSignalSpy asked(&again, &RecordingsScreenModel::cancelAsked);
        again.cardActivated(0, 0);
        QCOMPARE(asked.count(), 1);
        const QString cancelled = static_cast<RecordingCardModel *>(again.rowModel()->at(0).cards)->at(0).timerId;
        again.confirmCancel(0, 0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.count(QStringLiteral("^/LiveTv/Timers/") + cancelled + QStringLiteral("$"), "DELETE"), 1, 20000);
        again.selectTab(int(RecordingsScreenModel::Tab::Recordings));
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<RecordingCardModel *>(again.rowModel()->at(0).cards)->count(), 1, 20000);
        for (const RecordingCardRow &card : static_cast<RecordingCardModel *>(again.rowModel()->at(0).cards)->rows())
            QVERIFY(card.timerId != cancelled);
    }
};

TARVO_TEST_MAIN(TestGuideScreen)
#include "test_guide_screen.moc"
