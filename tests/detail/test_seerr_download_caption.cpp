// The caption of the request service's download progress bar: sizes in one
// unit as room allows, the percentage, the importing text and the prefix,
// and the bar's size factor and width limit on each layout.

#include "l10n/app_localizations.h"
#include "ui/components/seerr/seerr_download_caption.h"
#include "util/device/platform_detection.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;

namespace {

// Checks the download caption in two forms: the plain function that splits it into leading,
// percentage and importing text, and the object that recomputes those texts as its inputs change.
// The table test joins the parts into one string and strips the direction marks, which a separate
// test checks in three locales. The last test covers the bar's scale and width limit, which depend
// on the interface layout. That layout is state shared by all the tests, so it is put back after
// each run.
constexpr qint64 kCaptionGiB = 1073741824;
constexpr qint64 kCaptionMiB = 1048576;

} // namespace

class SeerrDownloadCaptionTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and every data row. Without it, the tv or phone
    // layout set by layouts() would carry over into whatever runs next.
    void cleanup() { PlatformDetection::setInterfaceLayout(InterfaceLayout::desktop); }

    // The width picks the form: in these rows 260 and 320 show the word and the sizes, 90 and 200
    // drop the word once sizes are known, and anything under 90 leaves the percentage alone.
    void captions_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("importing");
        QTest::addColumn<qint64>("downloaded");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("caption"); // leading " · " percent, or the one text shown
        const qint64 threeGiB = 3 * kCaptionGiB;
        // 0.4 of 3221225472 bytes is 1288490188.8, cut to 1288490188 by the cast, which still
        // shows as 1.2 GB.
        const qint64 fortyPercent = qint64(0.4 * double(threeGiB));
        QTest::newRow("full width, gigabytes") << 0.4 << false << fortyPercent << threeGiB << QString() << 320.0
                                               << "Downloading · 1.2 GB / 3.0 GB · 40%";
        QTest::newRow("half a gigabyte of 4.2") << 0.12 << false << kCaptionGiB / 2 << qint64(4.2 * double(kCaptionGiB))
                                                << QString() << 260.0 << "Downloading · 0.5 GB / 4.2 GB · 12%";
        // Each size picks its own unit, so kilobytes can stand beside megabytes. A progress of
        // 0.0003 is 0.03 percent and shows as 0%.
        QTest::newRow("short, own units") << 0.0003 << false << 300 * 1024LL << 900 * kCaptionMiB << QString() << 200.0
                                          << "300.0 KB / 900.0 MB · 0%";
        // 90 is the narrowest width here that still shows sizes; the rows at 89 pin the other side
        // of that edge.
        QTest::newRow("short with a prefix") << 0.5 << false << 450 * kCaptionMiB << 900 * kCaptionMiB << "HD" << 90.0
                                             << "HD · 450.0 MB / 900.0 MB · 50%";
        // 12.5 percent rounds up to 13, and the prefix is dropped together with the sizes.
        QTest::newRow("percentage only") << 0.125 << false << 1LL << 8LL << "HD" << 80.0 << "13%";
        QTest::newRow("rounds down") << 0.004 << false << 4LL << 1000LL << QString() << 89.0 << "0%";
        // With a total of 0 the sizes are left out, even though 4 MB have already arrived.
        QTest::newRow("no total size yet") << 0.0 << false << 4 * kCaptionMiB << 0LL << QString() << 320.0
                                           << "Downloading · 0%";
        // At 90 the word would normally give way to the sizes; with no total to show, it stays.
        QTest::newRow("no total size, short, prefix") << 0.0 << false << 0LL << 0LL << "HD" << 90.0
                                                      << "HD · Downloading · 0%";
        QTest::newRow("no total size, narrow") << 0.0 << false << 0LL << 0LL << QString() << 89.0 << "0%";
        // Importing replaces the percentage as well as the sizes. The next row shows that it
        // survives even a width of 40.
        QTest::newRow("importing") << 1.0 << true << 8LL << 8LL << "HD" << 320.0 << "HD · Importing";
        QTest::newRow("importing, narrow") << 1.0 << true << 8LL << 8LL << QString() << 40.0 << "Importing";
    }
    void captions()
    {
        QFETCH(double, progress);
        QFETCH(bool, importing);
        QFETCH(qint64, downloaded);
        QFETCH(qint64, total);
        QFETCH(QString, prefix);
        QFETCH(double, width);
        QFETCH(QString, caption);
        const SeerrDownloadCaptionText text = seerrDownloadCaption(lookupAppLocalizations(LocaleTag::parse(u"en")), progress,
                                                                   importing, downloaded, total, prefix, width);
        // Importing text stands alone. Otherwise the separator is added only when there is a
        // leading part, so a narrow caption is the bare percentage.
        QString shown = text.importing;
        if (shown.isEmpty())
            shown = text.leading.isEmpty() ? text.percent : text.leading + QStringLiteral(" · ") + text.percent;
        // Each size is isolated (below); the words around it are the table's.
        QCOMPARE(QString(shown).remove(QChar(0x2066)).remove(QChar(0x2069)), caption);
        QCOMPARE(text.importing.isEmpty(), !importing);
    }

    // In a right-to-left sentence each size keeps its figure before its
    // unit: it is a left-to-right isolate of its own, in every language.
    void sizesReadLeftToRightInARightToLeftCaption_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("he") << "he";
        QTest::newRow("ar") << "ar";
        QTest::newRow("en") << "en";
    }
    void sizesReadLeftToRightInARightToLeftCaption()
    {
        QFETCH(QString, locale);
        const qint64 total = 5 * kCaptionGiB;
        // The two widths cover the long form with the word and the short form without it, since
        // both contain sizes.
        for (const double width : {320.0, 200.0}) {
            const SeerrDownloadCaptionText text = seerrDownloadCaption(lookupAppLocalizations(LocaleTag::parse(locale)), 0.7,
                                                                       false, qint64(3.5 * double(kCaptionGiB)), total,
                                                                       QString(), width);
            // U+2066 opens a left-to-right isolate and U+2069 closes it. The checks need the marks
            // directly around figure and unit, so one isolate spanning both sizes would fail.
            const QString lri(QChar(0x2066)), pdi(QChar(0x2069));
            QVERIFY2(text.leading.contains(lri + QStringLiteral("3.5 GB") + pdi), qPrintable(text.leading));
            QVERIFY2(text.leading.contains(lri + QStringLiteral("5.0 GB") + pdi), qPrintable(text.leading));
        }
    }

    // The object QML binds follows its inputs, each change once.
    void theCaptionObjectFollowsItsInputs()
    {
        SeerrDownloadCaption caption;
        caption.setTotalBytes(double(3 * kCaptionGiB));
        caption.setDownloadedBytes(double(3 * kCaptionGiB) * 0.4);
        caption.setProgress(0.4);
        caption.setAvailableWidth(80);
        QCOMPARE(caption.leadingText(), QString());
        QCOMPARE(caption.percentText(), QStringLiteral("40%"));
        // The spies are created after the first inputs are set, so they count only what the later
        // changes cause.
        QSignalSpy leading(&caption, &SeerrDownloadCaption::leadingTextChanged);
        QSignalSpy percent(&caption, &SeerrDownloadCaption::percentTextChanged);
        caption.setAvailableWidth(300);
        QCOMPARE(caption.leadingText(), QStringLiteral("Downloading · \u20661.2 GB\u2069 / \u20663.0 GB\u2069"));
        // Widening from 80 to 300 brings in the leading text with one signal. The percentage stays
        // 40%, so its signal must not fire.
        QCOMPARE(leading.count(), 1);
        QCOMPARE(percent.count(), 0);
        // Importing also empties the percentage, so a view binding both texts does not show them
        // side by side.
        caption.setImporting(true);
        QCOMPARE(caption.importingText(), QStringLiteral("Importing"));
        QCOMPARE(caption.percentText(), QString());
    }

    void layouts_data()
    {
        QTest::addColumn<InterfaceLayout>("layout");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("limited");
        // The test passes a preference of 1.25 on every layout; it comes back as 1.1 on tv, 1.0 on
        // phone and unchanged on desktop.
        QTest::newRow("tv") << InterfaceLayout::tv << 1.1 << true;
        QTest::newRow("phone") << InterfaceLayout::phone << 1.0 << false;
        QTest::newRow("desktop") << InterfaceLayout::desktop << 1.25 << true;
    }
    void layouts()
    {
        QFETCH(InterfaceLayout, layout);
        QFETCH(double, scale);
        QFETCH(bool, limited);
        // The layout has to be set before the scale is asked for and before the caption object
        // below is built.
        PlatformDetection::setInterfaceLayout(layout);
        QCOMPARE(seerrDownloadBarScale(1.25), scale);
        QCOMPARE(SeerrDownloadCaption().widthLimited(), limited);
        if (layout == InterfaceLayout::desktop)
            QCOMPARE(seerrDownloadBarScale(std::nullopt), 1.0); // no preferences known
    }
};

TARVO_TEST_MAIN(SeerrDownloadCaptionTest)
#include "test_seerr_download_caption.moc"
