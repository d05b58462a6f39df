// Plural forms of catalogue messages: the locale's category, the exact 0, 1
// and 2 rule, a missing form's fallback, and English texts shown in a locale
// that does not translate them.
#include "l10n/app_localizations.h"

#include "test_registry.h"

using namespace tarvo;

class PluralTest : public QObject
{
    Q_OBJECT

private slots:
    void forms_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *locale, const char *key, qint64 count, const QString &expected) {
            QTest::addRow("%s %s %lld", locale, key, static_cast<long long>(count))
                << QString::fromLatin1(locale) << QString::fromLatin1(key) << QVariantList{count} << expected;
        };
        // Fixed words before the plural block stay whatever form the count picks.
        const auto rowAfter = [](const char *locale, const char *key, const QString &before, qint64 count,
                                 const QString &expected) {
            QTest::addRow("%s %s %lld", locale, key, static_cast<long long>(count))
                << QString::fromLatin1(locale) << QString::fromLatin1(key) << QVariantList{before, count} << expected;
        };
        // one / other
        row("en", "episodeCount", 0, QStringLiteral("0 episodes"));
        row("en", "episodeCount", 1, QStringLiteral("1 episode"));
        row("en", "episodeCount", -1, QStringLiteral("-1 episodes"));
        // 0 and 1 share the one form; millions take many, which the text lacks
        row("fr", "episodeCount", 0, QStringLiteral("0 épisode"));
        row("fr", "episodeCount", 2, QStringLiteral("2 épisodes"));
        row("fr", "episodeCount", 1000000, QStringLiteral("1000000 épisodes"));
        // one / few / many by the last digits
        row("ru", "episodeCount", 21, QStringLiteral("21 эпизод"));
        row("ru", "episodeCount", 22, QStringLiteral("22 эпизода"));
        row("ru", "episodeCount", 5, QStringLiteral("5 эпизодов"));
        row("ru", "episodeCount", 111, QStringLiteral("111 эпизодов"));
        row("pl", "episodeCount", 1, QStringLiteral("1 odcinek"));
        row("pl", "episodeCount", 22, QStringLiteral("22 odcinki"));
        row("pl", "episodeCount", 12, QStringLiteral("12 odcinków"));
        // a one form that writes the figure 1 is kept for the count 1 only
        row("pl", "episodeCount", 21, QStringLiteral("21 odcinków"));
        // all six categories
        row("ar", "episodeCount", 0, QStringLiteral("لا توجد حلقات"));
        row("ar", "episodeCount", 2, QStringLiteral("حلقتان"));
        row("ar", "episodeCount", 103, QStringLiteral("103 حلقات"));
        row("ar", "episodeCount", 11, QStringLiteral("11 حلقة"));
        row("cy", "episodeCount", 3, QStringLiteral("3 pennod"));
        row("cy", "episodeCount", 6, QStringLiteral("6 phennod"));
        row("cy", "episodeCount", 2, QStringLiteral("2 bennod"));
        // only other: exact 1 still takes the one form
        row("ja", "episodeCount", 1, QStringLiteral("1 エピソード"));
        row("ja", "episodeCount", 0, QStringLiteral("0 エピソード"));
        // English texts in a locale without the translation
        row("ru", "trackCount", 21, QStringLiteral("21 tracks"));
        row("ru", "trackCount", 1, QStringLiteral("1 track"));
        row("ar", "trackCount", 0, QStringLiteral("0 tracks"));
        row("ar", "trackCount", 2, QStringLiteral("2 tracks"));
        row("ja", "trackCount", 1, QStringLiteral("1 track"));
        row("cy", "trackCount", 6, QStringLiteral("6 tracks"));
        // Chinese has other only; the one form is for exactly 1
        row("zh", "episodeCount", 0, QStringLiteral("0 集"));
        row("zh", "episodeCount", 1, QStringLiteral("1 集"));
        row("zh", "episodeCount", 2, QStringLiteral("2 集"));
        row("zh", "episodeCount", 4, QStringLiteral("4 集"));
        row("zh", "episodeCount", 5, QStringLiteral("5 集"));
        row("zh", "episodeCount", 14, QStringLiteral("14 集"));
        row("zh", "episodeCount", 21, QStringLiteral("21 集"));
        const QString when = QStringLiteral("10:00");
        rowAfter("zh", "autoDownloadLastCheck", when, 0, QStringLiteral("上次检查（10:00）：没有新内容"));
        rowAfter("zh", "autoDownloadLastCheck", when, 1, QStringLiteral("上次检查（10:00）：已将 1 集加入队列"));
        rowAfter("zh", "autoDownloadLastCheck", when, 2, QStringLiteral("上次检查（10:00）：已将 2 集加入队列"));
        rowAfter("zh", "autoDownloadLastCheck", when, 4, QStringLiteral("上次检查（10:00）：已将 4 集加入队列"));
        rowAfter("zh", "autoDownloadLastCheck", when, 5, QStringLiteral("上次检查（10:00）：已将 5 集加入队列"));
        rowAfter("zh", "autoDownloadLastCheck", when, 14, QStringLiteral("上次检查（10:00）：已将 14 集加入队列"));
        rowAfter("zh", "autoDownloadLastCheck", when, 21, QStringLiteral("上次检查（10:00）：已将 21 集加入队列"));
    }

    void forms()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QVariantList, values);
        QFETCH(QString, expected);
        const int index = AppLocalizations::supportedLocales().indexOf(locale);
        QVERIFY(index >= 0);
        const int id = AppLocalizations::messageId(key);
        QVERIFY(id >= 0);
        QCOMPARE(appLocalizationsForLocaleIndex(index).formatById(id, values), expected);
    }
};

TARVO_TEST_GUILESS_MAIN(PluralTest)
#include "test_l10n_plural.moc"
