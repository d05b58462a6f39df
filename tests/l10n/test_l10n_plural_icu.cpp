// Our plural rules against ICU's for every catalogue locale.
#include "l10n/app_localizations.h"
#include "l10n/plural_rules.h"

#include <QTest>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>

using namespace tarvo;

// Checks the plural category chosen for a count against ICU, with one data row per supported
// locale so that a failure names its locale. Each row builds one ICU rule set, then runs small,
// boundary and random counts through both sides, stopping at the first mismatch. Names outside
// that comparison get fixed expectations instead.
class PluralIcuTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesIcu_data()
    {
        QTest::addColumn<QString>("locale");
        for (const QString &name : AppLocalizations::supportedLocales())
            QTest::newRow(qPrintable(name)) << name;
    }

    void matchesIcu()
    {
        QFETCH(QString, locale);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> rules(
            icu::PluralRules::forLocale(icu::Locale(locale.toLatin1().constData()), status));
        // Must come before any select(): a failed forLocale() leaves no rules to call.
        QVERIFY2(U_SUCCESS(status), u_errorName(status));

        std::vector<qint64> counts;
        for (qint64 n = 0; n <= 3000; ++n)
            counts.push_back(n);
        for (qint64 p = 10; p <= 1000000000; p *= 10) {
            // Straddles each power of ten, so p = 100 adds 97 to 103.
            for (qint64 d = -3; d <= 3; ++d)
                counts.push_back(p + d);
            // Reaches 9 * 1000000000, past the 32-bit range.
            for (qint64 m = 2; m <= 9; ++m)
                counts.push_back(m * p);
        }
        // The fixed seed repeats the same engine sequence on each run.
        std::mt19937 rng(42);
        std::uniform_int_distribution<qint64> wide(0, 2000000000);
        std::uniform_int_distribution<qint64> mid(0, 2000000);
        for (int i = 0; i < 4000; ++i) {
            counts.push_back(wide(rng));
            counts.push_back(mid(rng));
        }

        for (qint64 n : counts) {
            // Declared inside the loop because toUTF8String() appends to its target.
            std::string expected;
            rules->select(double(n)).toUTF8String(expected);
            const QString ours = pluralCategoryName(pluralCategory(locale, n)).toString();
            if (ours != QLatin1String(expected.c_str()))
                QFAIL(qPrintable(QStringLiteral("%1: %2 gives %3, ICU says %4").arg(locale).arg(n).arg(ours, QString::fromStdString(expected))));
            // Negative counts are classified by their magnitude.
            if (n > 0 && n < 5000 && pluralCategory(locale, -n) != pluralCategory(locale, n))
                QFAIL(qPrintable(QStringLiteral("%1: -%2 differs from %2").arg(locale).arg(n)));
        }
    }

    void unknownNamesFallBack()
    {
        // 21 is One in Russian but Other in English, so this shows that the language's own rules
        // still apply.
        QCOMPARE(pluralCategory(u"ru_UA", 21), PluralCategory::One);
        QCOMPARE(pluralCategory(u"xx", 1), PluralCategory::Other);
        QCOMPARE(pluralCategory(u"pt_BR", 0), PluralCategory::One);
        QCOMPARE(pluralCategory(u"pt_PT", 0), PluralCategory::Other);
    }
};

QTEST_GUILESS_MAIN(PluralIcuTest)
#include "test_l10n_plural_icu.moc"
