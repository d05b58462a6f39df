// The rules of the subtitle, subtitle style, download, automatic download and
// parental pages without a window: rows shown, choices offered, slider steps
// and the texts rows compute.
#include "data/downloads/auto_download_service.h"
#include "l10n/app_localizations.h"
#include "ui/screens/settings/settings_page_rules.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::settings_pages;

namespace {

// The static is built on the first call and shared by every later one, so no lookup runs before
// main. The language must stay English because most tests compare against literal English texts.
const AppLocalizations &pageEnglish()
{
    static const AppLocalizations l10n = lookupAppLocalizations(LocaleTag::parse(u"en"));
    return l10n;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and its
// partner then runs once per row, reading the columns with QFETCH by exact name and type. The
// class has no members, so no test depends on another having run before it.
class TestPageRules : public QObject {
    Q_OBJECT

private slots:
    // Only "none" hides the stream sections; the other three modes keep them.
    void subtitleSections_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("shown");
        QTest::newRow("flagged") << "flagged" << true;
        QTest::newRow("always") << "always" << true;
        QTest::newRow("forced") << "forced" << true;
        QTest::newRow("none") << "none" << false;
    }
    void subtitleSections()
    {
        QFETCH(QString, mode);
        QFETCH(bool, shown);
        QCOMPARE(subtitleStreamSectionsShown(mode), shown);
    }

    void subtitleLanguagesStartWithNone()
    {
        const auto choices = subtitleLanguageChoices(pageEnglish());
        // A failed QVERIFY leaves the function, so first() and at(1) below are never reached with
        // a list too short for them.
        QVERIFY(choices.size() > 10);
        // The first choice pairs the empty string with the label "None", and real languages
        // follow. The one after it is checked for a three-character code.
        QCOMPARE(choices.first().first, QString());
        QCOMPARE(choices.first().second, QStringLiteral("None"));
        QCOMPARE(choices.at(1).first.size(), 3);
    }

    // The flag decides whether the colour with argb 0 is offered. With false that one entry is
    // dropped, 15 - 1 = 14; with true the full 15 remain and "transparent" sits at index 12,
    // counted from zero.
    void offeredColours()
    {
        QCOMPARE(subtitleColors().size(), 15);
        const QList<SubtitleColor> fill = offeredSubtitleColors(false);
        QCOMPARE(fill.size(), 14);
        // The whole argb value is compared with 0, not just its alpha part, which is why
        // 0x80000000 can pass the next check.
        QVERIFY(std::none_of(fill.begin(), fill.end(), [](const SubtitleColor &c) { return c.argb == 0; }));
        // Semi-transparent colours stay offered for the fill.
        QVERIFY(std::any_of(fill.begin(), fill.end(), [](const SubtitleColor &c) { return c.argb == 0x80000000u; }));
        QCOMPARE(offeredSubtitleColors(true).size(), 15);
        QCOMPARE(offeredSubtitleColors(true).at(12).name, QStringLiteral("transparent"));
    }

    void colourLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("white") << "white" << "White";
        QTest::newRow("light gray") << "light_gray" << "Light Gray";
        QTest::newRow("semi white") << "semi_transparent_white" << "Semi-transparent White";
        // A name outside the known colours has no label, written in this table as an empty string.
        QTest::newRow("unknown") << "teal" << QString();
    }
    void colourLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        // The label comes back as an optional, and value_or turns a missing one into the empty
        // string the "unknown" row expects.
        QCOMPARE(subtitleColorLabel(pageEnglish(), name).value_or(QString()), label);
    }

    // Sizes run from 12 to 48 in steps of 2, offsets from 0 to 0.5 in steps of 0.01. "shown" is
    // the stored value brought into the range before any step, so a press from 20 writes 22 while
    // shown is still 20.
    void sliderSteps_data()
    {
        QTest::addColumn<bool>("size");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("written"); // -1: nothing written
        QTest::addColumn<double>("shown");
        QTest::newRow("size right") << true << 20.0 << 1 << 22.0 << 20.0;
        QTest::newRow("size right at 48") << true << 48.0 << 1 << -1.0 << 48.0;
        QTest::newRow("size left at 12") << true << 12.0 << -1 << -1.0 << 12.0;
        // A stored 50 counts as 48, which is already the end, so a press to the right writes
        // nothing and the 50 stays in the store.
        QTest::newRow("size 50 shown at 48, kept") << true << 50.0 << 1 << -1.0 << 48.0;
        // The step starts from the value shown, not the one stored: 50 becomes 48, and 48 - 2
        // gives 46.
        QTest::newRow("size 50 left") << true << 50.0 << -1 << 46.0 << 48.0;
        QTest::newRow("offset left from 0.04") << false << 0.04 << -1 << 0.03 << 0.04;
        QTest::newRow("offset right at 0.5") << false << 0.5 << 1 << -1.0 << 0.5;
        QTest::newRow("offset left at 0") << false << 0.0 << -1 << -1.0 << 0.0;
    }
    void sliderSteps()
    {
        QFETCH(bool, size);
        QFETCH(double, stored);
        QFETCH(int, direction);
        QFETCH(double, written);
        QFETCH(double, shown);
        const settings_pages::SliderRange range = size ? kSubtitleSizeRange : kSubtitleOffsetRange;
        QCOMPARE(sliderShownValue(stored, range), shown);
        const std::optional<double> next = steppedSliderValue(stored, range, direction);
        // A negative number can mark "nothing written" because neither range reaches below 0.
        if (written < 0) {
            QVERIFY(!next);
        } else {
            // The optional has to hold a value before the next line dereferences it.
            QVERIFY(next);
            // Decimal steps such as 0.04 - 0.01 need not land on the exact double for 0.03, hence
            // the tolerance. The message prints 17 digits so that a tiny difference is visible.
            QVERIFY2(qAbs(*next - written) < 1e-9, qPrintable(QString::number(*next, 'g', 17)));
        }
    }

    // Divisions are the range's length over its step: (48 - 12) / 2 = 18 and 0.5 / 0.01 = 50. The
    // offset label is fed a stepped value rather than a literal, so it must still read 3% if the
    // result lies slightly under 0.03.
    void sliderLabels()
    {
        QCOMPARE(kSubtitleSizeRange.divisions(), 18);
        QCOMPARE(kSubtitleOffsetRange.divisions(), 50);
        QCOMPARE(subtitleSizeLabel(pageEnglish(), 20.0), QStringLiteral("20px"));
        QCOMPARE(subtitleOffsetLabel(pageEnglish(), *steppedSliderValue(0.04, kSubtitleOffsetRange, -1)),
                 QStringLiteral("3%"));
    }

    // The original quality has no fixed rate and says "Varies"; the four others name an hourly
    // size, container and codecs.
    void qualitySubtitles_data()
    {
        QTest::addColumn<DownloadQuality>("quality");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("original") << DownloadQuality::original << "Varies";
        QTest::newRow("1080p") << DownloadQuality::high1080p << "~1.8 GB/hr • MP4 • HEVC/AAC";
        QTest::newRow("720p") << DownloadQuality::medium720p << "~913 MB/hr • MP4 • HEVC/AAC";
        QTest::newRow("480p") << DownloadQuality::low480p << "~470 MB/hr • MP4 • HEVC/AAC";
        QTest::newRow("360p") << DownloadQuality::mobile360p << "~242 MB/hr • MP4 • HEVC/AAC";
    }
    void qualitySubtitles()
    {
        QFETCH(DownloadQuality, quality);
        QFETCH(QString, subtitle);
        QCOMPARE(downloadQualitySubtitle(quality), subtitle);
    }

    // An unknown stored name yields no quality at all, and the tile then falls back to the label
    // of the original one.
    void qualityTile()
    {
        QCOMPARE(downloadQualityTileLabel(QStringLiteral("medium720p")), QStringLiteral("Medium (720p)"));
        QCOMPARE(downloadQualityTileLabel(QStringLiteral("ultra")), QStringLiteral("Original"));
        QVERIFY(!storedDownloadQuality(QStringLiteral("ultra")));
    }

    // A stored limit missing from the fixed choices is inserted in sorted order, so 3000 gives
    // nine entries, while 5120 is already there and leaves eight. The tile shows one decimal and
    // the choice a whole number: 3000 / 1024 = 2.93 reads "2.9 GB" on one and "3 GB" on the other.
    // Zero means no limit.
    void storageLimits()
    {
        const QList<int> choices = storageLimitChoices(3000);
        QCOMPARE(choices, (QList<int>{0, 1024, 2048, 3000, 5120, 10240, 20480, 51200, 102400}));
        QCOMPARE(storageLimitChoices(5120).size(), 8);
        QCOMPARE(storageLimitTileLabel(pageEnglish(), 3000), QStringLiteral("2.9 GB"));
        QCOMPARE(storageLimitChoiceLabel(pageEnglish(), 3000), QStringLiteral("3 GB"));
        QCOMPARE(storageLimitTileLabel(pageEnglish(), 1024), QStringLiteral("1.0 GB"));
        QCOMPARE(storageLimitTileLabel(pageEnglish(), 0), pageEnglish().adminNoLimit());
    }

    // A stored value the picker cannot focus falls back to a fixed entry: 1 for concurrent
    // downloads, as with 12 and 0, and 0 for the image cache, as with 400.
    void pickerFocus()
    {
        QCOMPARE(concurrentDownloadsFocus(3), 3);
        QCOMPARE(concurrentDownloadsFocus(12), 1);
        QCOMPARE(concurrentDownloadsFocus(0), 1);
        QCOMPARE(imageCacheFocus(350), 350);
        QCOMPARE(imageCacheFocus(400), 0);
        QCOMPARE(imageCacheLabel(pageEnglish(), 350), QStringLiteral("350 MB"));
    }

    // Each layout gets its own set: the location row on desktop only, the WiFi switch on phone and
    // TV, the offline switch on TV only.
    void downloadRows_data()
    {
        QTest::addColumn<DeviceLayout>("layout");
        QTest::addColumn<bool>("tvSwitch");
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<bool>("location");
        QTest::newRow("desktop") << DeviceLayout::desktop << false << false << true;
        QTest::newRow("phone") << DeviceLayout::phone << false << true << false;
        QTest::newRow("tv") << DeviceLayout::tv << true << true << false;
    }
    void downloadRows()
    {
        QFETCH(DeviceLayout, layout);
        QFETCH(bool, tvSwitch);
        QFETCH(bool, wifi);
        QFETCH(bool, location);
        QCOMPARE(downloadRowShown(DownloadRow::TvOfflineSwitch, layout), tvSwitch);
        QCOMPARE(downloadRowShown(DownloadRow::WifiOnlySwitch, layout), wifi);
        QCOMPARE(downloadRowShown(DownloadRow::DownloadLocation, layout), location);
    }

    // The first argument is optional, and without a value no change is needed, even when the
    // current folder is empty. Otherwise only a differing path counts as a change.
    void folderChange()
    {
        QVERIFY(!folderChangeNeeded(std::nullopt, QString()));
        QVERIFY(!folderChangeNeeded(QStringLiteral("/media/a"), QStringLiteral("/media/a")));
        QVERIFY(folderChangeNeeded(QStringLiteral("/media/b"), QStringLiteral("/media/a")));
        QCOMPARE(downloadLocationLabel(pageEnglish(), QStringLiteral("/media/a")), QStringLiteral("/media/a"));
    }

    // Negative hours mean never and 0 means at once. Hours in between are not rounded to days: 100
    // and 167 both read "1 day", and the label changes at 168 = 7 * 24.
    void autoDownloadLabels_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("label");
        QTest::newRow("never") << -1 << "Never";
        QTest::newRow("right away") << 0 << "Right after watching";
        QTest::newRow("100 hours") << 100 << "1 day after watching";
        QTest::newRow("167 hours") << 167 << "1 day after watching";
        QTest::newRow("a week") << 168 << "1 week after watching";
    }
    void autoDownloadLabels()
    {
        QFETCH(int, hours);
        QFETCH(QString, label);
        QCOMPARE(deleteAfterLabel(pageEnglish(), hours), label);
    }

    void autoDownloadKeepAndRuns()
    {
        // A keep count of 0 means no cap, so the label and the subtitle both speak of all
        // episodes.
        QCOMPARE(keepUnwatchedLabel(pageEnglish(), 0), pageEnglish().autoDownloadKeepAll());
        QCOMPARE(keepUnwatchedSubtitle(pageEnglish(), 0), QStringLiteral("Downloads every new episode"));
        QCOMPARE(keepUnwatchedSubtitle(pageEnglish(), 3),
                 QStringLiteral("Downloads new episodes, up to 3 unwatched at a time"));
        // One fixed time is passed to every call, so the age of the run is exactly 120 seconds
        // however long the test takes.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QCOMPARE(autoDownloadLastRunLabel(pageEnglish(), std::nullopt, now), QStringLiteral("Not checked yet"));
        AutoDownloadRunSummary run;
        run.at = now.addSecs(-120);
        run.queued = 2;
        run.waitingForWifi = true;
        // Both obstacles are set on purpose: the label may name only the WiFi one, as its last
        // part, next to the queued count.
        run.storageFull = true;
        const QString label = autoDownloadLastRunLabel(pageEnglish(), run, now);
        QVERIFY2(label.endsWith(QStringLiteral(" • Waiting for WiFi")), qPrintable(label));
        QVERIFY2(!label.contains(QStringLiteral("Not enough storage")), qPrintable(label));
        QVERIFY2(label.contains(QStringLiteral("2 episodes queued")), qPrintable(label));
        const QString original = autoDownloadSubscriptionLabel(pageEnglish(), QStringLiteral("original"), std::nullopt,
                                                               std::nullopt, 0, now);
        QCOMPARE(original, QStringLiteral("Original • Not checked yet"));
        // The 1080p label carries the foreground-only note right after the quality, which the
        // original quality above does not. Only the start is compared, leaving the rest of the
        // text open.
        const QString high = autoDownloadSubscriptionLabel(pageEnglish(), QStringLiteral("high1080p"), std::nullopt,
                                                           std::nullopt, 0, now);
        QVERIFY2(high.startsWith(QStringLiteral("High (1080p) • ") + pageEnglish().autoDownloadForegroundOnly()),
                 qPrintable(high));
    }

    void parentalRatings()
    {
        // pg-13 spellings are one row; NR and Not Rated only block themselves.
        const QStringList server{QStringLiteral("PG-13"), QStringLiteral("TV-MA"), QStringLiteral("R"),
                                 QStringLiteral("NOT RATED"), QStringLiteral("NR"), QStringLiteral("G")};
        // The text is split at commas, trimmed, put in upper case, and rid of blanks and
        // duplicates. First appearance sets the order, so the two PG-13 spellings leave one entry
        // between R and X.
        const QStringList blocked = parseBlockedRatings(QStringLiteral("r, pg-13 ,, PG-13,X"));
        QCOMPARE(blocked, (QStringList{QStringLiteral("R"), QStringLiteral("PG-13"), QStringLiteral("X")}));
        // X is blocked but not listed by the server, and still gets a row so that it can be
        // unblocked.
        const QStringList all = effectiveRatings(server, blocked);
        QStringList ranked;
        QStringList unranked;
        // Ranked ratings keep the order effectiveRatings gave them, so the comparison below also
        // checks the sorting. For the two unranked ones only their presence is checked.
        for (const QString &rating : all)
            (ratingRanks(rating) ? ranked : unranked).append(rating);
        QCOMPARE(ranked, (QStringList{QStringLiteral("G"), QStringLiteral("PG-13"), QStringLiteral("R"),
                                      QStringLiteral("TV-MA"), QStringLiteral("X")}));
        QCOMPARE(unranked.size(), 2);
        QVERIFY(unranked.contains(QStringLiteral("NR")) && unranked.contains(QStringLiteral("NOT RATED")));
    }

    // A toggle rewrites the whole stored text in its normal form, not just the rating touched: "r,
    // pg-13" plus TV-MA becomes "R,PG-13,TV-MA", with the new one last. The toggled rating is put
    // in upper case too, and removing the last one leaves an empty string.
    void parentalToggles_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("written");
        QTest::newRow("canonical rewrite, block") << "r, pg-13" << "TV-MA" << "R,PG-13,TV-MA";
        QTest::newRow("canonical rewrite, unblock") << "r, pg-13" << "PG-13" << "R";
        QTest::newRow("last unblock stores empty") << "R" << "R" << "";
        QTest::newRow("first block") << "" << "pg" << "PG";
    }
    void parentalToggles()
    {
        QFETCH(QString, stored);
        QFETCH(QString, rating);
        QFETCH(QString, written);
        QCOMPARE(toggledBlockedRatings(stored, rating), written);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc file has to be included after
// it.
TARVO_TEST_GUILESS_MAIN(TestPageRules)
#include "test_page_rules.moc"
