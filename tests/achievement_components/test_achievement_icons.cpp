// The achievements' icon names: lookup, the trophy for a missing name, the
// exceptions, and that every icon of the table has a glyph to draw.
#include "ui/components/achievements/achievement_icons.h"

#include "design/icon_catalogue.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
namespace icons = achievement_icons;

// Checks the way from a free-form icon name to a table key, and from that key to the glyph that is
// drawn. Qt Test calls the _data slot first and then the slot of the same name once per row, so a
// new lookup case is one more row. The other slots walk the table itself: its order, its
// uniqueness, and a glyph with a font family for each listed name.
class TestAchievementIcons : public QObject {
    Q_OBJECT

private slots:
    void lookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("bolt in capitals with blanks") << "  BoLt \t" << "bolt";
        QTest::newRow("empty") << "" << "emoji_events";
        QTest::newRow("blank") << "   " << "emoji_events";
        QTest::newRow("outside the table") << "unicorn" << "emoji_events";
        // A known name need not be its own key: award_star is answered with star, so both draw the
        // same glyph.
        QTest::newRow("award_star is the plain star") << "award_star" << "star";
        QTest::newRow("crown") << "Crown" << "crown";
        QTest::newRow("first row") << "ac_unit" << "ac_unit";
        QTest::newRow("headphones") << "headphones" << "headphones";
        QTest::newRow("after headphones") << "rocket_launch" << "rocket_launch";
        QTest::newRow("last row") << "workspace_premium" << "workspace_premium";
        QTest::newRow("a Material name the table lacks") << "home" << "emoji_events";
    }
    void lookup()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(icons::iconKey(name), key);
    }

    void tableIsAlphabeticalAndStartsAsGiven()
    {
        QStringList names = icons::tableNames();
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(names, sorted);
        // Equal neighbours would pass the sort check, so duplicates are counted apart, on a copy
        // because removeDuplicates edits its list.
        QCOMPARE(QStringList(names).removeDuplicates(), 0);
        const QStringList first = {QStringLiteral("ac_unit"), QStringLiteral("alarm"), QStringLiteral("album")};
        QCOMPARE(names.mid(0, 3), first);
        // Positions count from zero, so this is the 65th name; adding or removing a name before it
        // shifts the number.
        QCOMPARE(names.indexOf(QStringLiteral("headphones")), 64);
    }

    // Every table icon is drawn: a glyph of the Material font, or the crown's.
    void everyIconHasAGlyph()
    {
        for (const QString &name : icons::tableNames()) {
            const QString key = icons::iconKey(name);
            const icons::Glyph glyph = icons::glyphOf(key);
            QVERIFY2(!glyph.text.isEmpty() && !glyph.family.isEmpty(), qPrintable(name + " -> " + key));
        }
        const icons::Glyph crown = icons::glyphOf(QStringLiteral("crown"));
        QCOMPARE(crown.text, QString::fromUcs4(&icons::kCrownCodePoint, 1));
        // The crown comes from another font, so drawing needs the glyph's family as well as its
        // text.
        QVERIFY(crown.family != IconCatalogue::fontFamily());
        QCOMPARE(icons::glyphOf(QStringLiteral("star")).text, IconCatalogue::glyphText(QStringLiteral("star")));
    }
};

TARVO_TEST_MAIN(TestAchievementIcons)
#include "test_achievement_icons.moc"
