// The setup wizard's miniatures as the user sees them: skeletons until the
// preview items arrive, then the live miniature laid out at the form
// factor's design canvas and scaled into the card; the home rows' scale,
// insets, gaps, starting items and progress; the top bar's icons and clock;
// the bottom position drawn as the dock; the bookshelf's spines; and grabs
// of a skeleton and a live miniature per family against committed pictures.
#include "ui/components/bottom_nav/bottom_nav_controller.h"
#include "ui/screens/setup/setup_preview_data.h"
#include "util/device/platform_detection.h"

#include "fakes/fake_clock.h"
#include "qml_scene.h"
#include "quick_items.h"

#include <QDir>
#include <QImage>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QSignalSpy>
#include <QtTest>

#include "test_registry.h"


using namespace tarvo;
using namespace tarvo::test;

namespace {

// A media bar that is ready with the slides the test gives, or not yet.
class ReadyBar : public SetupPreviewSources {
public:
    // The bar's only state: whether it is ready and what it holds both follow from this list.
    std::vector<MediaBarSlideItem> slides;
    bool hasMediaBar() override { return true; }
    // An empty list counts as not ready, so there is no separate flag to keep in step, and
    // give({}) takes the bar back to its first state.
    BarState barState() override { return slides.empty() ? BarState::other : BarState::ready; }
    std::vector<MediaBarSlideItem> barSlides() override { return slides; }
    // There is nothing to load: slides arrive through give() and no other way, so the test decides
    // when they appear.
    QCoro::Task<void> loadBar(bool) override { co_return; }
    // No second source of preview items is offered, so what a miniature shows depends on the
    // slides alone.
    std::optional<QCoro::Task<std::vector<MediaBarSlideItem>>> fetchPreviewItems() override { return std::nullopt; }
    // The list is stored before the signal goes out, so a listener that reads barSlides() at once
    // gets the new items. Called before the rig is opened, the signal reaches nobody, and the data
    // object finds the slides when it is made.
    void give(std::vector<MediaBarSlideItem> items)
    {
        slides = std::move(items);
        emit barChanged();
    }
};

// The title, year and runtime follow from i, so the slides can be told apart and stay the same
// from run to run: slide 2 is "Title 2" from 2002 with 97 minutes.
MediaBarSlideItem slide(int i)
{
    MediaBarSlideItem item;
    item.id = QString::number(i);
    item.name = QStringLiteral("Title %1").arg(i);
    item.productionYear = 2000 + i;
    item.officialRating = QStringLiteral("PG-13");
    item.runtime = std::chrono::minutes(95 + i);
    item.genres = {QStringLiteral("Drama"), QStringLiteral("Action")};
    item.communityRating = 7.5;
    item.overview = QStringLiteral("A story told in a few lines, long enough to wrap across the box.");
    return item;
}

std::vector<MediaBarSlideItem> slides(int count)
{
    std::vector<MediaBarSlideItem> out;
    for (int i = 0; i < count; ++i)
        out.push_back(slide(i));
    return out;
}

// Any name other than "tv" or "phone" gives the desktop layout.
pref::InterfaceLayout layoutOf(const QString &form)
{
    if (form == QLatin1String("tv"))
        return pref::InterfaceLayout::tv;
    return form == QLatin1String("phone") ? pref::InterfaceLayout::phone : pref::InterfaceLayout::desktop;
}

// Walks the visual tree depth first, each item before its children and siblings in order, without
// the starting item itself. It uses childItems() because items made by a Repeater are visual
// children and need not be QObject children.
void itemsBelow(QQuickItem *from, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : from->childItems()) {
        out.append(child);
        itemsBelow(child, out);
    }
}

// Collects every item of that name below the given one, in tree order, since cards in a row share
// one object name. The result is empty when there is none.
QList<QQuickItem *> named(QQuickItem *from, const QString &name)
{
    QList<QQuickItem *> all;
    itemsBelow(from, all);
    QList<QQuickItem *> out;
    for (QQuickItem *item : all)
        if (item->objectName() == name)
            out.append(item);
    return out;
}

// One miniature in a card-sized box, over its own preview items.
struct PreviewRig {
    // The bar exists as soon as the rig does, so a test can give items before open() as well as
    // after it.
    std::shared_ptr<ReadyBar> bar = std::make_shared<ReadyBar>();
    // A fixed time, so that the clock's text can be compared and grabs don't change with the time
    // of day. The evening hour tells 21:05 from 9:05.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 3, 1), QTime(21, 5)));
    std::unique_ptr<SetupPreviewData> data;
    // Declared after data so that it is destroyed first: the scene's bindings read the data object
    // through a bare pointer and must be gone before it.
    std::unique_ptr<QmlScene> scene;

    // Builds the card and the miniature as QML source and loads it. The value is pasted in as
    // code, so a string has to bring its own quotes, as in "\"velkora\"", while numbers and enum
    // names stand bare.
    bool open(const QString &form, const QString &type, const QString &value, QSize card = {320, 200},
              const QString &extra = {}, bool mirrored = false)
    {
        // The layout is set before the data and the scene are built, so that they start out with
        // the right form factor. It is global and outlives the rig; cleanup() resets it.
        PlatformDetection::setInterfaceLayout(layoutOf(form));
        data = std::make_unique<SetupPreviewData>(bar, clock);
        scene = std::make_unique<QmlScene>();
        // This has to come before load(), since the source below binds previews to this name as
        // soon as the miniature is created.
        scene->engine.rootContext()->setContextProperty(QStringLiteral("testPreviews"), data.get());
        // The card is black so that a grab has a known background. Mirroring is set on the card
        // and inherited, so the miniature gets it from its surroundings.
        const QByteArray items = "Rectangle { color: \"black\"; width: " + QByteArray::number(card.width())
                                 + "; height: " + QByteArray::number(card.height()) + "; objectName: \"card\"\n"
                                 + QByteArray(mirrored ? "LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true\n" : "")
                                 + type.toUtf8() + " { objectName: \"miniature\"; previews: testPreviews; value: "
                                 + value.toUtf8() + "; " + extra.toUtf8() + " }\n}";
        // The window is 40 larger than the card each way, so a 320 x 200 card gets a 360 x 240
        // scene.
        return scene->load(items, card + QSize(40, 40));
    }
    QQuickItem *item(const QString &name) const { return scene->item(name); }
    QQuickItem *screen() const { return item(QStringLiteral("setupPreviewScreen")); }
    // The screen is looked up anew on each call, as it may not exist until there are items. A
    // missing screen and a hidden one both count as not live.
    bool live() const { return screen() && screen()->isVisible(); }
    void giveItems(int count) { bar->give(slides(count)); }
};

} // namespace

// Each test, and each pass of a loop inside one, builds its own rig, so no items or scene carry
// over. Switches to the live miniature are awaited with QTRY macros, as they may take a few turns
// of the event loop.
class TestSetupPreviews : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, also after a failed one.
    // Without it the forced layout would leak into the next test.
    void cleanup() { PlatformDetection::setInterfaceLayout(pref::InterfaceLayout::automatic); }

    // Every family: the skeleton canvas until items exist, then the live
    // miniature at the design canvas, scaled as a whole into the card; no
    // part of it takes input.
    void skeletonThenLive_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("skeletonHeight");
        // The media bar's skeleton is shorter than the card, 140 of 200, while the other families
        // fill its whole height.
        QTest::newRow("media bar") << "SetupMediaBarPreview" << "\"velkora\"" << 140.0;
        QTest::newRow("home rows") << "SetupHomeRowsPreview" << "1" << 200.0;
        QTest::newRow("navigation bar") << "SetupNavbarPreview" << "NavigationChrome.Top" << 200.0;
        QTest::newRow("bottom bar style") << "SetupBarStylePreview" << "1" << 200.0;
        QTest::newRow("detail style") << "SetupDetailPreview" << "2" << 200.0;
    }
    void skeletonThenLive()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(double, skeletonHeight);
        PreviewRig rig;
        QVERIFY(rig.open(QStringLiteral("desktop"), type, value));
        QQuickItem *skeleton = rig.item(QStringLiteral("setupPreviewSkeleton"));
        QVERIFY(skeleton);
        QVERIFY(skeleton->isVisible());
        QCOMPARE(skeleton->width(), 320.0);
        QCOMPARE(skeleton->height(), skeletonHeight);
        QVERIFY(!rig.live());

        // The items come after the scene is loaded here, so this checks the switch made by
        // barChanged. Most other tests give them first.
        rig.giveItems(3);
        QTRY_VERIFY(rig.live());
        QQuickItem *box = rig.item(QStringLiteral("setupPreviewBox"));
        QCOMPARE(rig.screen()->width(), 1280.0);
        QCOMPARE(rig.screen()->height(), 800.0);
        QCOMPARE(box->width(), 320.0); // 16:10 fills the 320 x 200 card
        // The canvas is not laid out again for the card but shrunk: 320 / 1280 = 0.25, and 800 *
        // 0.25 = 200 gives the card's height.
        QCOMPARE(rig.screen()->scale(), 0.25);
        // The skeleton item stays in the tree and is only switched off, which is why it can still
        // be looked up here.
        QVERIFY(!rig.item(QStringLiteral("setupPreviewSkeleton"))->property("active").toBool());
        QVERIFY(!rig.item(QStringLiteral("miniature"))->isEnabled());
        QVERIFY(!rig.item(QStringLiteral("miniature"))->activeFocusOnTab());

        // Items gone again (a later empty list) bring the skeleton back.
        rig.bar->give({});
        QTRY_VERIFY(!rig.live());
    }

    void theCanvasPerForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QSizeF>("canvas");
        QTest::addColumn<QSize>("card");
        QTest::addColumn<double>("boxWidth");
        // In each row the width is the limit. The TV box is 320 * 540 / 960 = 180 high in a card
        // of 200, the desktop's is 200 in 250, and the phone's is 200 * 844 / 390, about 432.8, in
        // 433.
        QTest::newRow("tv") << "tv" << QSizeF(960, 540) << QSize(320, 200) << 320.0;
        QTest::newRow("desktop") << "desktop" << QSizeF(1280, 800) << QSize(320, 250) << 320.0;
        QTest::newRow("phone") << "phone" << QSizeF(390, 844) << QSize(200, 433) << 200.0;
    }
    void theCanvasPerForm()
    {
        QFETCH(QString, form);
        QFETCH(QSizeF, canvas);
        QFETCH(QSize, card);
        QFETCH(double, boxWidth);
        PreviewRig rig;
        // Given before open(), so the bar is ready when the data object is made and no signal is
        // needed to go live.
        rig.giveItems(1);
        QVERIFY(rig.open(form, QStringLiteral("SetupMediaBarPreview"), QStringLiteral("\"tovrin\""), card));
        QTRY_VERIFY(rig.live());
        QCOMPARE(QSizeF(rig.screen()->width(), rig.screen()->height()), canvas);
        QQuickItem *box = rig.item(QStringLiteral("setupPreviewBox"));
        QCOMPARE(box->width(), boxWidth);
        QCOMPARE(box->height(), boxWidth * canvas.height() / canvas.width());
        QCOMPARE(rig.screen()->scale(), boxWidth / canvas.width());
    }

    // The rows: TV cards at 0.8 from 64, the rows' first items 0, 3 and 6
    // (0 again with three items), classic progress 35 % and 70 %.
    void theHomeRows_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("modern");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("posterHeight");
        QTest::addColumn<QStringList>("firsts");
        QTest::newRow("tv modern, ten items") << "tv" << true << 10 << 64.0 << 60.0 << 192.0
                                              << QStringList{"Title 0", "Title 3", "Title 6"};
        // The row starts wrap by the item count: 3 % 3 and 6 % 3 are both 0, so all three rows
        // begin with "Title 0".
        QTest::newRow("tv classic, three items") << "tv" << false << 3 << 64.0 << 18.0 << 120.0
                                                 << QStringList{"Title 0", "Title 0", "Title 0"};
        QTest::newRow("phone modern, one item") << "phone" << true << 1 << 0.0 << 40.0 << 240.0
                                                << QStringList{"Title 0", "Title 0", "Title 0"};
        QTest::newRow("desktop classic") << "desktop" << false << 10 << 16.0 << 18.0 << 150.0
                                         << QStringList{"Title 0", "Title 3", "Title 6"};
    }
    void theHomeRows()
    {
        QFETCH(QString, form);
        QFETCH(bool, modern);
        QFETCH(int, count);
        QFETCH(double, left);
        QFETCH(double, gap);
        QFETCH(double, posterHeight);
        QFETCH(QStringList, firsts);
        PreviewRig rig;
        rig.giveItems(count);
        QVERIFY(rig.open(form, QStringLiteral("SetupHomeRowsPreview"), modern ? QStringLiteral("1") : QStringLiteral("0")));
        QTRY_VERIFY(rig.live());
        QQuickItem *rows = rig.item(QStringLiteral("setupPreviewRows"));
        QVERIFY(rows);
        QCOMPARE(rows->x(), left);
        QCOMPARE(rows->property("spacing").toDouble(), gap);
        for (int r = 0; r < 3; ++r) {
            QQuickItem *row = rig.item(QStringLiteral("setupPreviewRow_%1").arg(r));
            QVERIFY(row);
            // The row's first plain card (the focused one stands first in a modern first row).
            const QList<QQuickItem *> cards = named(row, QStringLiteral("setupPreviewCard"));
            // A row has eight cards however few items there are, since the items repeat. In a
            // modern first row one of the eight is the focused card, which has a name of its own
            // and leaves seven.
            QCOMPARE(cards.size(), modern && r == 0 ? 7 : 8);
            const QList<QQuickItem *> focused = named(row, QStringLiteral("setupPreviewFocusedCard"));
            QQuickItem *first = focused.isEmpty() ? cards.front() : focused.front();
            QCOMPARE(first->property("entry").toMap().value(QStringLiteral("name")).toString(), firsts.at(r));
            // The poster height is read from the middle row, whose cards show no progress in
            // either style.
            if (r == 1)
                QCOMPARE(cards.front()->property("imageHeight").toDouble(), posterHeight);
            const QList<QQuickItem *> bars = named(row, QStringLiteral("setupPreviewProgress"));
            // Progress items may exist on cards without being shown, so just the visible ones are
            // collected, in card order.
            QList<int> shown;
            for (QQuickItem *bar : bars)
                if (bar->isVisible())
                    shown << bar->property("filled").toInt();
            // In the classic style the first and third rows each show two bars, 35 and then 70;
            // the middle row and the whole modern style show none.
            QCOMPARE(shown, !modern && r != 1 ? (QList<int>{35, 70}) : QList<int>{});
        }
        // The info area belongs to the classic rows on TV only; both conditions have to hold.
        QCOMPARE(rig.item(QStringLiteral("setupPreviewRowsInfo"))->isVisible(), !modern && form == QLatin1String("tv"));
    }

    // The top bar: four icons and no clock on a phone, else six and the
    // clock, always 24-hour; its rows 24 apart.
    void theTopBar_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("icons");
        QTest::addColumn<bool>("clock");
        QTest::newRow("tv") << "tv" << 6 << true;
        QTest::newRow("desktop") << "desktop" << 6 << true;
        QTest::newRow("phone") << "phone" << 4 << false;
    }
    void theTopBar()
    {
        QFETCH(QString, form);
        QFETCH(int, icons);
        QFETCH(bool, clock);
        PreviewRig rig;
        rig.giveItems(2);
        QVERIFY(rig.open(form, QStringLiteral("SetupNavbarPreview"), QStringLiteral("NavigationChrome.Top")));
        QTRY_VERIFY(rig.live());
        QQuickItem *iconGrid = rig.item(QStringLiteral("setupPreviewNavIcons"));
        QVERIFY(iconGrid);
        QCOMPARE(iconGrid->property("icons").toStringList().size(), icons);
        QQuickItem *clockText = rig.item(QStringLiteral("setupPreviewClock"));
        QCOMPARE(clockText->isVisible(), clock);
        // The text is checked on the phone too: the clock is hidden there but still carries its
        // time.
        QCOMPARE(clockText->property("text").toString(), QStringLiteral("21:05"));
        // The rows under the navigation bar use a gap of 24 in place of the 60, 40 or 18 that the
        // home rows preview has by form and style.
        QCOMPARE(rig.item(QStringLiteral("setupPreviewRows"))->property("spacing").toDouble(), 24.0);
    }

    // The top bar's avatar starts the line and the clock ends it, on the
    // other side right to left: the two never stand on one another.
    void theTopBarMirrors()
    {
        for (const bool mirrored : {false, true}) {
            PreviewRig rig;
            rig.giveItems(2);
            // A 480 x 270 card has the TV canvas's 16:9 shape, so the miniature fills it at a
            // scale of 0.5.
            QVERIFY(rig.open(QStringLiteral("tv"), QStringLiteral("SetupNavbarPreview"),
                             QStringLiteral("NavigationChrome.Top"), {480, 270}, {}, mirrored));
            QTRY_VERIFY(rig.live());
            QQuickItem *bar = rig.item(QStringLiteral("setupPreviewTopBar"));
            QQuickItem *avatar = rig.item(QStringLiteral("setupPreviewAvatar"));
            QQuickItem *clockText = rig.item(QStringLiteral("setupPreviewClock"));
            QVERIFY(bar && avatar && clockText);
            QVERIFY(clockText->isVisible());
            // The avatar and the clock may have different parents, so both are mapped into the
            // bar's coordinates before they are compared.
            const QRectF face = avatar->mapRectToItem(bar, QRectF(0, 0, avatar->width(), avatar->height()));
            const QRectF time = clockText->mapRectToItem(bar, QRectF(0, 0, clockText->width(), clockText->height()));
            QVERIFY2(!face.intersects(time), qPrintable(QStringLiteral("avatar %1, clock %2").arg(face.x()).arg(time.x())));
            // Comparing with the flag covers both passes: the avatar's centre is in the right half
            // exactly when mirrored, and the clock's in the left half.
            QCOMPARE(face.center().x() > bar->width() / 2, mirrored);
            QCOMPARE(time.center().x() < bar->width() / 2, mirrored);
        }
    }

    void theClockIsTwentyFourHour()
    {
        auto clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 3, 1), QTime(9, 5)));
        // The bar has no slides here: the clock's text does not wait for preview items, and no
        // scene is needed.
        SetupPreviewData data(std::make_shared<ReadyBar>(), clock);
        QCOMPARE(data.clockText(), QStringLiteral("09:05"));
        // The step is in milliseconds: 12 hours are 43,200,000, which turns 09:05 into 21:05 on
        // the same day.
        clock->advance(12 * 3600 * 1000);
        QCOMPARE(data.clockText(), QStringLiteral("21:05"));
    }

    // The bottom position is always drawn as the dock; the split bar has
    // four items and its search button, dock and strip five.
    void theBottomBars()
    {
        QCOMPARE(BottomNavPreviewItems::resolve(false).size(), 5);
        QCOMPARE(BottomNavPreviewItems::resolve(true).size(), 4);
        PreviewRig rig;
        rig.giveItems(1);
        QVERIFY(rig.open(QStringLiteral("phone"), QStringLiteral("SetupNavbarPreview"),
                         QStringLiteral("NavigationChrome.Bottom"), {200, 433}));
        QTRY_VERIFY(rig.live());
        QQuickItem *bar = rig.item(QStringLiteral("setupPreviewBottomBar"));
        QVERIFY(bar);
        // The bar's content is held in its item property and may be filled later than the bar
        // itself appears, so the test waits for it before reading its class.
        QTRY_VERIFY(bar->property("item").value<QQuickItem *>());
        // The class name of a type written in QML gets a generated suffix, so only its start can
        // be compared.
        QVERIFY(QString::fromLatin1(bar->property("item").value<QQuickItem *>()->metaObject()->className())
                    .startsWith(QLatin1String("DockBarView")));
        QVERIFY(!bar->isEnabled());
    }

    void theBookshelfSpines_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("perSide");
        // The same counts as the rules give for these areas: 9 for 1280 x 800, 7 for 960 x 540 and
        // 1 for the phone's bar area.
        QTest::newRow("desktop") << "desktop" << 9;
        QTest::newRow("tv") << "tv" << 7;
        QTest::newRow("phone bar area") << "phone" << 1;
    }
    void theBookshelfSpines()
    {
        QFETCH(QString, form);
        PreviewRig rig;
        rig.giveItems(1);
        QVERIFY(rig.open(form, QStringLiteral("SetupMediaBarPreview"), QStringLiteral("\"bookshelf\"")));
        QTRY_VERIFY(rig.live());
        QQuickItem *shelf = rig.item(QStringLiteral("setupPreviewBookshelf"));
        QVERIFY(shelf);
        QTEST(shelf->property("perSide").toInt(), "perSide");
    }

    // Right to left, a miniature stands mirrored as its screen does: the
    // piece that starts a line (the logo or title, the rows' titles, the
    // detail page's content, its buttons and its posters) is in the card's
    // left half, and in its right half under a mirrored layout.
    void theStartSideMirrors_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("piece");
        QTest::newRow("velkora") << "SetupMediaBarPreview" << "\"velkora\"" << "setupPreviewVelkoraLogo";
        QTest::newRow("tovrin") << "SetupMediaBarPreview" << "\"tovrin\"" << "setupPreviewTovrinLogo";
        QTest::newRow("banner") << "SetupMediaBarPreview" << "\"banner\"" << "setupPreviewBannerLogo";
        QTest::newRow("quastel") << "SetupMediaBarPreview" << "\"quastel\"" << "setupPreviewQuastelLogo";
        QTest::newRow("gallery") << "SetupMediaBarPreview" << "\"gallery\"" << "setupPreviewGalleryText";
        QTest::newRow("home rows") << "SetupHomeRowsPreview" << "1" << "setupPreviewRowTitle";
        QTest::newRow("modern detail") << "SetupDetailPreview" << "1" << "setupPreviewDetailTitle";
        QTest::newRow("minimalist detail") << "SetupDetailPreview" << "4" << "setupPreviewDetailTitle";
        QTest::newRow("modern detail's buttons") << "SetupDetailPreview" << "1" << "setupPreviewDetailButtons";
        QTest::newRow("spotlight detail's buttons") << "SetupDetailPreview" << "2" << "setupPreviewDetailButtons";
        QTest::newRow("nouveau detail's buttons") << "SetupDetailPreview" << "3" << "setupPreviewDetailButtons";
        QTest::newRow("nouveau detail's posters") << "SetupDetailPreview" << "3" << "setupPreviewNouveauPosters";
    }
    void theStartSideMirrors()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, piece);
        for (const bool mirrored : {false, true}) {
            PreviewRig rig;
            rig.giveItems(4);
            QVERIFY(rig.open(QStringLiteral("desktop"), type, value, {320, 200}, {}, mirrored));
            QTRY_VERIFY(rig.live());
            QQuickItem *card = rig.item(QStringLiteral("card"));
            QQuickItem *start = nullptr;
            // The lookup is repeated on each try, because the piece may be created late and get
            // its width later still. A zero width would make the position below meaningless.
            QTRY_VERIFY((start = rig.item(piece)) && start->width() > 0);
            // A text as wide as its column: where its letters stand.
            QRectF area(0, 0, start->width(), start->height());
            // A text item can span its whole column, and its centre would then say nothing about
            // the side. The area is narrowed to the letters: 80 wide and right-aligned in an item
            // of 200, they stand from 120 to 200.
            if (start->inherits("QQuickText")) {
                // The content can be wider than the item when a text overflows, so the item's
                // width is the upper limit and the area never starts below 0.
                const qreal letters = std::min(start->width(), start->property("contentWidth").toReal());
                // The effective alignment is read because mirroring flips it, while
                // horizontalAlignment keeps the value it was set to.
                const bool right = start->property("effectiveHorizontalAlignment").toInt() == Qt::AlignRight;
                area = QRectF(right ? start->width() - letters : 0, 0, letters, start->height());
            }
            // Mapping into the card takes in the miniature's scale of 0.25, so the centre can be
            // compared with the middle of the 320 wide card, 160.
            const QRectF shown = start->mapRectToItem(card, area);
            if (mirrored)
                QVERIFY2(shown.center().x() > card->width() / 2, qPrintable(QString::number(shown.center().x())));
            else
                QVERIFY2(shown.center().x() < card->width() / 2, qPrintable(QString::number(shown.center().x())));
        }
    }

    // A skeleton, shapes only, is drawn flipped as a whole right to left:
    // the velkora skeleton's text lines stand at the bottom left, and at the
    // bottom right when mirrored.
    void theSkeletonFlips()
    {
        for (const bool mirrored : {false, true}) {
            PreviewRig rig;
            // No items are given, so the skeleton is what gets drawn and grabbed.
            QVERIFY(rig.open(QStringLiteral("desktop"), QStringLiteral("SetupMediaBarPreview"),
                             QStringLiteral("\"velkora\""), {320, 200}, {}, mirrored));
            QQuickItem *card = rig.item(QStringLiteral("card"));
            QTest::qWait(0);
            QSharedPointer<QQuickItemGrabResult> grab = card->grabToImage();
            QVERIFY(grab);
            // The grab finishes later, from the event loop. The spy is connected before control
            // goes back there, so the signal can't be missed, and the shared pointer keeps the
            // result alive until its image is read.
            QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
            QVERIFY(ready.wait(10000));
            const QImage shot = grab->image().convertToFormat(QImage::Format_ARGB32);
            // The brightest pixel of the lower third: a text line.
            int brightestX = -1, brightest = -1;
            // The bounds come from the image and not from the card, as a grab on a scaled display
            // has more pixels. For a height of 200 the scan starts at row 133.
            for (int y = shot.height() * 2 / 3; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const int v = qGray(shot.pixel(x, y));
                    // Strictly brighter, so among equals the first one found stays: the topmost
                    // row and in it the leftmost pixel. An all-black grab would give x = 0 and
                    // fail the mirrored pass.
                    if (v > brightest) {
                        brightest = v;
                        brightestX = x;
                    }
                }
            if (mirrored)
                QVERIFY2(brightestX > shot.width() / 2, qPrintable(QString::number(brightestX)));
            else
                QVERIFY2(brightestX < shot.width() / 2, qPrintable(QString::number(brightestX)));
        }
    }

    // A skeleton and a live miniature of each family, grabbed at card size
    // and compared with the committed pictures pixel by pixel (each channel
    // within 24, at most 2 % of the pixels off). TARVO_WRITE_PREVIEW_REFERENCES
    // set writes the pictures instead.
    void theGrabs_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("live");
        // The row's name is also the picture's file name, here detail_skeleton.png, so renaming a
        // row means renaming its picture.
        QTest::newRow("detail_skeleton") << "SetupDetailPreview" << "3" << false;
        QTest::newRow("detail_live") << "SetupDetailPreview" << "1" << true;
        QTest::newRow("home_rows_skeleton") << "SetupHomeRowsPreview" << "1" << false;
        QTest::newRow("home_rows_live") << "SetupHomeRowsPreview" << "0" << true;
        QTest::newRow("media_bar_skeleton") << "SetupMediaBarPreview" << "\"gallery\"" << false;
        QTest::newRow("media_bar_live") << "SetupMediaBarPreview" << "\"velkora\"" << true;
        QTest::newRow("navbar_skeleton") << "SetupNavbarPreview" << "NavigationChrome.Left" << false;
        QTest::newRow("navbar_live") << "SetupNavbarPreview" << "NavigationChrome.Top" << true;
    }
    void theGrabs()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(bool, live);
        PreviewRig rig;
        if (live)
            rig.giveItems(4);
        QVERIFY(rig.open(QStringLiteral("desktop"), type, value));
        // For a live row this waits for the switch. A skeleton row expects false, which already
        // holds, and goes on at once.
        QTRY_COMPARE(rig.live(), live);
        QQuickItem *card = rig.item(QStringLiteral("card"));
        QTest::qWait(0);
        // The size is given, so the picture does not depend on the display's scale and can match
        // the committed one.
        QSharedPointer<QQuickItemGrabResult> grab = card->grabToImage(QSize(320, 200));
        QVERIFY(grab);
        QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
        QVERIFY(ready.wait(10000));
        const QImage shot = grab->image().convertToFormat(QImage::Format_ARGB32);
        const QString name = QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png");
        // The folder comes in as a macro from the build and has to be a string literal, since
        // QStringLiteral accepts nothing else.
        const QDir references(QStringLiteral(TARVO_SETUP_PREVIEW_REFERENCES));
        if (qEnvironmentVariableIsSet("TARVO_WRITE_PREVIEW_REFERENCES")) {
            QVERIFY(shot.save(references.filePath(name)));
            // Skipped instead of passed, so that a run that only writes pictures is not taken for
            // one that compared them.
            QSKIP("reference written");
        }
        // A file that can't be read gives a null image, and converting that keeps it null. The
        // next check then fails with the path instead of reporting a wrong size.
        const QImage expected = QImage(references.filePath(name)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!expected.isNull(), qPrintable(references.filePath(name)));
        // Equal sizes are needed before the loop, which reads both images at the same coordinates.
        QCOMPARE(shot.size(), expected.size());
        int off = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb a = shot.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                // A pixel counts once however many of its channels are off. A difference of
                // exactly 24 still passes, and alpha is not compared.
                if (std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24
                    || std::abs(qBlue(a) - qBlue(b)) > 24)
                    ++off;
            }
        // One pixel in 50 is 2 %: 320 * 200 / 50 = 1280, and exactly 1280 still passes.
        const int allowed = shot.width() * shot.height() / 50;
        if (off > allowed) {
            // The actual picture is kept under the row's name in the temp folder, so a failure can
            // be looked at next to its reference.
            shot.save(QDir::temp().filePath(QStringLiteral("actual_") + name));
            QFAIL(qPrintable(QStringLiteral("%1 pixels differ (allowed %2); the shot is in %3")
                                 .arg(off)
                                 .arg(allowed)
                                 .arg(QDir::temp().filePath(QStringLiteral("actual_") + name))));
        }
    }
};

// As Q_OBJECT is used in a .cpp, the moc output is included after the class, where the full
// declaration is known.
TARVO_TEST_MAIN(TestSetupPreviews)
#include "test_setup_previews.moc"
