// The themes' display font names draw with the fonts registered under them,
// not with the system's fallback.
#include <design/display_fonts.h>

#include <QFont>
#include <QFontInfo>
#include "test_registry.h"

using namespace tarvo;

class DisplayFontsTest : public QObject {
    Q_OBJECT

private slots:
    void namesDrawTheirFonts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("neon display") << "NeonPulseDisplay";
        QTest::newRow("eight-bit") << "EightBitHero";
        QTest::newRow("neon body") << "NeonPulseBody";
    }
    void namesDrawTheirFonts()
    {
        QFETCH(QString, family);
        QVERIFY(DisplayFonts::ensureRegistered().contains(family));
        const QString drawn = DisplayFonts::drawnFamily(family);
        QVERIFY(!drawn.isEmpty());
        QCOMPARE(QFontInfo(QFont(family)).family(), drawn);
        QVERIFY(QFontInfo(QFont(family)).family() != QFontInfo(QFont(QStringLiteral("NoSuchFamilyAnywhere"))).family());
    }
};

TARVO_TEST_MAIN(DisplayFontsTest)
#include "test_display_fonts.moc"
