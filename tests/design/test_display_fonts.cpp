// The themes' display font names draw with the fonts registered under them,
// not with the system's fallback; the application's font files draw, not a
// system copy of the same family.
#include <design/display_fonts.h>
#include <design/icon_catalogue.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QRawFont>
#include "test_registry.h"

using namespace tarvo;

class DisplayFontsTest : public QObject {
    Q_OBJECT

private slots:
    // Registered as the application does, before anything else lists fonts.
    void initTestCase()
    {
        DisplayFonts::ensureRegistered();
        QVERIFY(!IconCatalogue::fontFamily().isEmpty());
    }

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

    // The font a family draws with is the application's file itself: its
    // header table is the file's (a system copy in another format, such as
    // a compressed web font of the icons, has a header of its own).
    void applicationFilesDraw_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("file");
        const auto resource = [](const QString &name) {
            const QStringList files = QDir(QStringLiteral(":/TarvoTV/Design/fonts")).entryList({name + QStringLiteral(".*")});
            return files.isEmpty() ? QString() : QStringLiteral(":/TarvoTV/Design/fonts/") + files.first();
        };
        QTest::newRow("icons") << QString() << QStringLiteral(TARVO_MATERIAL_ICONS_FONT);
        for (const char *family : {"NeonPulseDisplay", "EightBitHero", "NeonPulseBody"})
            QTest::newRow(family) << QString::fromLatin1(family) << resource(QString::fromLatin1(family));
    }
    void applicationFilesDraw()
    {
        QFETCH(QString, family);
        QFETCH(QString, file);
        const QString drawn = family.isEmpty() ? IconCatalogue::fontFamily() : DisplayFonts::drawnFamily(family);
        QVERIFY(!drawn.isEmpty());
        QFile source(file);
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(file));
        const QRawFont own(source.readAll(), 24);
        QVERIFY(own.isValid());
        QFont font(drawn);
        font.setPixelSize(24);
        const QRawFont used = QRawFont::fromFont(font);
        QCOMPARE(used.familyName(), own.familyName());
        QCOMPARE(used.fontTable("head"), own.fontTable("head"));
    }
};

TARVO_TEST_MAIN(DisplayFontsTest)
#include "test_display_fonts.moc"
