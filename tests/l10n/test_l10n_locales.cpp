// The catalogue checks over the real texts of all 68 locales: strict for the
// locales listed complete, reported for the others; every quoted text stays in its
// locale's file.
#include "checks/catalogue_checks.h"

#include "l10n/supported_locales.h"

#include <QGuiApplication>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::l10n;

// The check data is loaded once, then the checker runs on each supported locale in turn, and a
// last slot compares the names in the data with the catalogue. initTestCase() has to succeed
// first, because it fills the two members the other slots use; Qt Test runs none of them if it
// fails.
class LocaleTextsTest : public QObject
{
    Q_OBJECT

    CheckData m_data;
    // Built in initTestCase(), as it needs the loaded data and the application font. Being
    // declared after m_data, it is destroyed before it.
    std::unique_ptr<CatalogueChecker> m_checker;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(loadCheckData(QStringLiteral(TARVO_L10N_SOURCE_DIR), &m_data, &error), qPrintable(error));
        // If English were absent from the complete list, locale() would merely report its failures
        // and still pass.
        QVERIFY(m_data.completeLocales.contains(u"en"_qs));
        m_checker = std::make_unique<CatalogueChecker>(m_data, QGuiApplication::font());
    }

    void locale_data()
    {
        QTest::addColumn<QString>("locale");
        // One row per locale keeps a failure in one from hiding the results of the next.
        for (const auto &entry : kLocales)
            QTest::newRow(entry.name) << QString::fromLatin1(entry.name);
    }

    void locale()
    {
        QFETCH(QString, locale);
        const QList<CheckFinding> findings = m_checker->checkLocale(locale);
        // The coverage row is worked out from the findings, so checkLocale() has to come first.
        const LocaleCoverage row = m_checker->coverage(locale, findings);
        QStringList failures;
        QStringList quoted;
        for (const CheckFinding &finding : findings) {
            const QString line = finding.key + QStringLiteral(": ") + checkRuleName(finding.rule) + QStringLiteral(": ") + finding.detail;
            if (finding.rule == CheckRule::Quoted)
                quoted.append(line);
            // This is a second test and not an else: a quoted finding can also count as a failure.
            if (CatalogueChecker::isFailure(finding))
                failures.append(line);
        }
        // Checked before the split below, so a quoted text fails the test even in a locale that is
        // not listed complete.
        QVERIFY2(quoted.isEmpty(), qPrintable(quoted.join(u'\n')));
        if (m_data.completeLocales.contains(locale)) {
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
            QCOMPARE(row.missing, 0);
        } else {
            // Nothing fails here. The line gives the counts and at most the first five failures.
            qInfo("%s: %d own texts, %d missing, %d failures (reported only)%s%s", qPrintable(locale), row.ownTexts,
                  row.missing, int(failures.size()), failures.isEmpty() ? "" : "; first: ",
                  qPrintable(failures.mid(0, 5).join(QStringLiteral("; "))));
        }
    }

    // The check data names only messages and locales the catalogue has.
    void dataNamesKnownEntries()
    {
        QSet<QString> keys;
        for (const CheckMessage &message : m_data.messages)
            keys.insert(message.key);
        QSet<QString> locales;
        for (const auto &entry : kLocales)
            locales.insert(QString::fromLatin1(entry.name));
        // Mismatches are collected and checked once at the end, so a single run lists them all.
        QStringList unknown;
        for (auto it = m_data.quoted.begin(); it != m_data.quoted.end(); ++it) {
            if (!locales.contains(it.key()))
                unknown.append(u"quoted locale "_qs + it.key());
            for (const QString &key : it.value().keys()) {
                if (!keys.contains(key))
                    unknown.append(u"quoted "_qs + it.key() + u' ' + key);
            }
        }
        for (auto it = m_data.rules.begin(); it != m_data.rules.end(); ++it) {
            if (!locales.contains(it.key()))
                unknown.append(u"rule locale "_qs + it.key());
            for (const QString &key : it.value().keys()) {
                if (!keys.contains(key))
                    unknown.append(u"rule "_qs + it.key() + u' ' + key);
            }
        }
        // These entries are keyed by message alone, with no locale level as in the two maps above.
        for (const QString &key : m_data.tight.keys()) {
            if (!keys.contains(key))
                unknown.append(u"tight "_qs + key);
        }
        // A misspelt name here would match no row in locale(), and the locale meant would quietly
        // be reported instead of held to the strict check.
        for (const QString &locale : m_data.completeLocales) {
            if (!locales.contains(locale))
                unknown.append(u"complete "_qs + locale);
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(u'\n')));
    }
};

// A QGuiApplication is needed because initTestCase() asks for the application font.
TARVO_TEST_REGISTER(LocaleTextsTest, &::tarvo::test::makeTestApp<QGuiApplication>)
#include "test_l10n_locales.moc"
