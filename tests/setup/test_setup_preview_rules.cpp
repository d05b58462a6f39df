// The setup previews' sizes and texts: the design canvas per form factor,
// the home rows' scale, insets and gaps, the rows' starting items, the
// bookshelf's spine count, the overlay opacity, the top bar's icons and
// clock, and the metadata wrap.
#include "ui/screens/setup/setup_preview_rules.h"

#include <QtTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::setup_preview;

// QTest::addColumn and QFETCH carry values through QVariant, so Form has to be a declared metatype
// before the first table uses it as a column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tarvo::setup_preview::Form)

namespace {

// Id and name are the same text and the other fields keep their defaults, so a test sets just the
// fields it is about.
MediaBarSlideItem named(const QString &name)
{
    MediaBarSlideItem item;
    item.id = name;
    item.name = name;
    return item;
}

// The names are the indexes "0" to count - 1, so the name read back from a picked item tells which
// index was picked. A count of 0 gives an empty list.
QVariantList itemsNamed(int count)
{
    std::vector<MediaBarSlideItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back(named(QString::number(i)));
    return itemMaps(items);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestSetupPreviewRules : public QObject {
    Q_OBJECT

private slots:
    void theDesignCanvas_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("tv") << true << false << QSizeF(960, 540);
        // The TV flag wins when both are set: the size is the TV's and not the phone's 390 x 844.
        QTest::newRow("tv with a phone's form") << true << true << QSizeF(960, 540);
        QTest::newRow("desktop") << false << false << QSizeF(1280, 800);
        QTest::newRow("phone") << false << true << QSizeF(390, 844);
    }
    void theDesignCanvas()
    {
        QFETCH(bool, tv);
        QFETCH(bool, phone);
        QFETCH(QSizeF, size);
        SetupPreviewRules rules;
        QCOMPARE(rules.designSize(tv, phone), size);
        // The aspect has to follow from the same size as the canvas, for example 1280 / 800 = 1.6
        // on the desktop.
        QCOMPARE(rules.aspect(tv, phone), size.width() / size.height());
    }

    void theHomeRows_data()
    {
        QTest::addColumn<Form>("form");
        QTest::addColumn<bool>("modern");
        // A negative value means that no gap is forced and the form's own gap applies.
        QTest::addColumn<double>("gapOverride");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("poster");
        QTest::addColumn<double>("thumb");
        // The TV's heights are the desktop's times the scale, 240 * 0.8 = 192 and 110 * 0.8 = 88.
        // The gap is not scaled: it is 60 on both.
        QTest::newRow("tv modern") << Form::tv << true << -1.0 << 0.8 << 64.0 << 16.0 << 60.0 << 192.0 << 88.0;
        QTest::newRow("tv classic") << Form::tv << false << -1.0 << 0.8 << 64.0 << 16.0 << 18.0 << 120.0 << 88.0;
        QTest::newRow("desktop modern") << Form::desktop << true << -1.0 << 1.0 << 16.0 << 16.0 << 60.0 << 240.0 << 110.0;
        QTest::newRow("phone modern") << Form::phone << true << -1.0 << 1.0 << 0.0 << 8.0 << 40.0 << 240.0 << 110.0;
        QTest::newRow("phone classic") << Form::phone << false << -1.0 << 1.0 << 0.0 << 8.0 << 18.0 << 150.0 << 110.0;
        // An override replaces the gap and nothing else: this row equals "tv classic" but for 24
        // in place of 18.
        QTest::newRow("gap 24, tv classic") << Form::tv << false << 24.0 << 0.8 << 64.0 << 16.0 << 24.0 << 120.0 << 88.0;
        QTest::newRow("gap 24, desktop modern") << Form::desktop << true << 24.0 << 1.0 << 16.0 << 16.0 << 24.0 << 240.0 << 110.0;
        QTest::newRow("gap 24, phone modern") << Form::phone << true << 24.0 << 1.0 << 0.0 << 8.0 << 24.0 << 240.0 << 110.0;
    }
    void theHomeRows()
    {
        QFETCH(Form, form);
        QFETCH(bool, modern);
        QFETCH(double, gapOverride);
        // The C++ function takes an optional, so the table's -1 becomes nullopt here. The
        // singleton below gets the raw number and has to read -1 the same way.
        const RowsGeometry g = homeRows(form, modern, gapOverride >= 0 ? std::optional<double>(gapOverride) : std::nullopt);
        QTEST(g.scale, "scale");
        QTEST(g.left, "left");
        QTEST(g.top, "top");
        QTEST(g.gap, "gap");
        QTEST(g.posterHeight, "poster");
        QTEST(g.thumbHeight, "thumb");
        // QML reads the same through the singleton.
        SetupPreviewRules rules;
        // The form is passed as two flags; the desktop is the case where both are false.
        const QVariantMap m = rules.homeRows(form == Form::tv, form == Form::phone, modern, gapOverride);
        QCOMPARE(m.value(QStringLiteral("gap")).toDouble(), g.gap);
        QCOMPARE(m.value(QStringLiteral("left")).toDouble(), g.left);
    }

    // The rows start at items 0, 3 and 6, which wrap with a short list; the
    // first two thumbnails show 35 % and 70 %.
    void theRowStarts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("first");
        QTest::newRow("ten, continue watching") << 10 << 0 << "0";
        QTest::newRow("ten, recently added") << 10 << 3 << "3";
        QTest::newRow("ten, next up") << 10 << 6 << "6";
        // The offset is taken modulo the count: 3 % 3 = 0 and 6 % 3 = 0 both give the first item,
        // while 7 % 3 = 1 gives the second.
        QTest::newRow("three, recently added") << 3 << 3 << "0";
        QTest::newRow("three, next up") << 3 << 6 << "0";
        QTest::newRow("three at 7") << 3 << 7 << "1";
        QTest::newRow("one at 5") << 1 << 5 << "0";
        // A negative offset counts back from the end. The C++ remainder of -1 by 3 is -1, so a
        // plain % would not give the index 2 expected here.
        QTest::newRow("three at -1") << 3 << -1 << "2";
    }
    void theRowStarts()
    {
        QFETCH(int, count);
        QFETCH(int, offset);
        SetupPreviewRules rules;
        QTEST(rules.itemAt(itemsNamed(count), offset).toMap().value(QStringLiteral("name")).toString(), "first");
    }
    void theProgress()
    {
        QCOMPARE(progressWeight(0.35), 35);
        QCOMPARE(progressWeight(0.7), 70);
        // Progress past the end is held at 100, so a bar can't be filled beyond its width.
        QCOMPARE(progressWeight(1.4), 100);
        // An empty list has no length to wrap by, as a remainder by 0 is undefined. The answer is
        // an invalid QVariant, whatever the offset.
        QVERIFY(!SetupPreviewRules().itemAt({}, 3).isValid());
    }

    void theSpines_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("perSide");
        QTest::newRow("desktop canvas") << 1280.0 << 800.0 << 9;
        QTest::newRow("tv canvas") << 960.0 << 540.0 << 7;
        // The height is 0.55 * 844 = 464.2, a part of the phone canvas and not all of it.
        QTest::newRow("phone bar area") << 390.0 << 0.55 * 844 << 1;
        QTest::newRow("600 wide counts as wide") << 600.0 << 400.0 << 3;
        // The count jumps at 600: one pixel less in width gives 4 spines instead of 3, so narrow
        // and wide areas follow different rules.
        QTest::newRow("just under 600 is narrow") << 599.0 << 400.0 << 4;
        QTest::newRow("never fewer than one") << 200.0 << 800.0 << 1;
        // This row and the one above pin the limits, 1 and 20 spines per side, with shapes far
        // outside the usual ones.
        QTest::newRow("never more than twenty") << 4000.0 << 120.0 << 20;
    }
    void theSpines()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QTEST(spinesPerSide(width, height), "perSide");
    }

    void theOverlayOpacity_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("opacity");
        QTest::newRow("0: transparent") << 0 << 0.0;
        // The percentage is held between 0 and 100 before it becomes a fraction: -20 gives 0.0 and
        // 250 gives 1.0, not 2.5.
        QTest::newRow("below 0") << -20 << 0.0;
        QTest::newRow("half") << 50 << 0.5;
        QTest::newRow("100") << 100 << 1.0;
        QTest::newRow("above 100 acts as 100") << 250 << 1.0;
    }
    void theOverlayOpacity()
    {
        QFETCH(int, percent);
        QTEST(SetupPreviewRules().overlayOpacity(percent), "opacity");
    }

    void theTopBar_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<int>("icons");
        QTest::addColumn<bool>("clock");
        QTest::newRow("tv") << true << false << 6 << true;
        QTest::newRow("desktop") << false << false << 6 << true;
        QTest::newRow("phone") << false << true << 4 << false;
    }
    void theTopBar()
    {
        QFETCH(bool, tv);
        QFETCH(bool, phone);
        SetupPreviewRules rules;
        const QStringList icons = rules.topBarIcons(tv, phone);
        // QTEST reads the column as the type of its first argument, and a mismatch ends the run.
        // The size is therefore cast to int, the column's type.
        QTEST(int(icons.size()), "icons");
        QTEST(rules.topBarShowsClock(tv, phone), "clock");
        // The phone's shorter list keeps the same ends as the longer one. QTEST returns on a wrong
        // count, so front and back are not reached with an empty list.
        QCOMPARE(icons.front(), QStringLiteral("home"));
        QCOMPARE(icons.back(), QStringLiteral("settings"));
    }

    void theClock_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("morning") << QTime(9, 5) << "09:05";
        QTest::newRow("evening") << QTime(21, 5) << "21:05";
        // Seconds are cut off, not rounded: 59 seconds past midnight is still 00:00.
        QTest::newRow("midnight") << QTime(0, 0, 59) << "00:00";
    }
    void theClock()
    {
        QFETCH(QTime, time);
        QTEST(clockText(time), "text");
    }

    void theMetadataWrap()
    {
        MediaBarSlideItem item = named(QStringLiteral("Only a year"));
        item.productionYear = 2019;
        // A single part comes without a separator. Dots stand between parts, never before the
        // first or after the last.
        QCOMPARE(metadataWrap(item), (std::vector<WrapPiece>{{QStringLiteral("2019"), false, false}}));

        item.officialRating = QStringLiteral("PG-13");
        // 95 minutes are 60 + 35, shown as "1h 35m".
        item.runtime = std::chrono::minutes(95);
        // Four genres are given and three come out, so "Music" is dropped. The dots between genres
        // are part of one text and not pieces of their own.
        item.genres = {QStringLiteral("Drama"), QStringLiteral("War"), QStringLiteral("History"), QStringLiteral("Music")};
        const std::vector<WrapPiece> all = metadataWrap(item);
        // The last flag marks a separator. In the list below the middle flag is set for the rating
        // alone.
        const WrapPiece dot{QStringLiteral(" • "), false, true};
        QCOMPARE(all, (std::vector<WrapPiece>{{QStringLiteral("2019"), false, false},
                                              dot,
                                              {QStringLiteral("PG-13"), true, false},
                                              dot,
                                              {QStringLiteral("1h 35m"), false, false},
                                              dot,
                                              {QStringLiteral("Drama • War • History"), false, false}}));
        QVERIFY(metadataWrap(named(QStringLiteral("Nothing"))).empty());
    }

    // An item as the miniatures read it: absent fields empty, the rating
    // with one decimal, the three-part metadata line.
    void theItemAsShown()
    {
        MediaBarSlideItem item = named(QStringLiteral("Heat"));
        item.communityRating = 7;
        item.productionYear = 1995;
        item.runtime = std::chrono::minutes(170);
        item.officialRating = QStringLiteral("R");
        item.genres = {QStringLiteral("Crime")};
        const QVariantMap m = itemMap(item);
        QCOMPARE(m.value(QStringLiteral("community")).toString(), QStringLiteral("7.0"));
        QCOMPARE(m.value(QStringLiteral("hasLogo")).toBool(), false);
        QCOMPARE(m.value(QStringLiteral("backdrop")).toString(), QString());
        // 170 minutes are 2 * 60 + 50. The genre is set above but is not part of this line, and
        // the separator differs from the one in the wrap.
        QCOMPARE(m.value(QStringLiteral("metaLine")).toString(), QStringLiteral("1995  ·  2h 50m  ·  R"));
        QCOMPARE(m.value(QStringLiteral("glow")).value<QColor>(), QColor::fromRgba(0xFF5A2B2B));
        // A missing rating has to give an empty text and not "0.0", which would read as a real
        // score.
        QCOMPARE(itemMap(named(QStringLiteral("Bare"))).value(QStringLiteral("community")).toString(), QString());
        // Numbers are padded to two digits; those that already have two stay as they are.
        QCOMPARE(SetupPreviewRules().number(2), QStringLiteral("02"));
        QCOMPARE(SetupPreviewRules().number(12), QStringLiteral("12"));
    }
};

// The Q_OBJECT class is declared in this .cpp, so the moc output has to be included here, after
// the class.
TARVO_TEST_MAIN(TestSetupPreviewRules)
#include "test_setup_preview_rules.moc"
