// The fonts prepared on a worker at start-up are all there afterwards, also
// when the interface thread lays out text in them while the worker still runs:
// each display family draws with its own font and the icon font has its glyphs.
#include <design/display_fonts.h>
#include <design/font_preparation.h>
#include <design/icon_catalogue.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextLayout>
#include "test_registry.h"

using namespace tarvo;

class FontPreparationTest : public QObject {
    Q_OBJECT

private slots:
    void preparedFontsWhileTextIsLaidOut()
    {
        const QStringList families{QStringLiteral("NeonPulseDisplay"), QStringLiteral("EightBitHero"),
                                   QStringLiteral("NeonPulseBody")};
        FontPreparation preparation;
        // The interface thread does not wait for the worker before it lays out text.
        for (int round = 0; round < 3; ++round) {
            for (const QString &family : families) {
                QTextLayout layout(QStringLiteral("TarvoTV"), QFont(family, 18));
                layout.beginLayout();
                layout.createLine();
                layout.endLayout();
                QVERIFY(!layout.glyphRuns().isEmpty());
            }
            QVERIFY(QFontMetricsF(QFont(QStringLiteral("Sans"), 14)).horizontalAdvance(QStringLiteral("TarvoTV")) > 0);
        }
        preparation.wait();

        // Registered by the worker itself, not by the look-ups below: the
        // display names' substitutes and the four application fonts.
        for (const QString &family : families)
            QVERIFY2(!QFont::substitutes(family).isEmpty(), qPrintable(family));
        int applicationFonts = 0;
        for (int id = 0; id < 16; ++id)
            applicationFonts += QFontDatabase::applicationFontFamilies(id).isEmpty() ? 0 : 1;
        QCOMPARE(applicationFonts, int(families.size()) + 1);

        const QStringList registered = DisplayFonts::ensureRegistered();
        for (const QString &family : families) {
            QVERIFY2(registered.contains(family), qPrintable(family));
            QCOMPARE(QFontInfo(QFont(family)).family(), DisplayFonts::drawnFamily(family));
        }
        const QString icons = IconCatalogue::fontFamily();
        QVERIFY(!icons.isEmpty());
        QFont iconFont(icons);
        iconFont.setPixelSize(32);
        QCOMPARE(QFontInfo(iconFont).family(), icons);
        QVERIFY(QFontMetricsF(iconFont).inFontUcs4(uint(IconCatalogue::codePoint(QStringLiteral("live_tv_outlined")))));
    }
};

TARVO_TEST_MAIN(FontPreparationTest)
#include "test_font_preparation.moc"
