// Plural forms of catalogue messages: the locale's category, the exact 0, 1
// and 2 rule, a missing form's fallback, and English texts shown in a locale
// that does not translate them.
#include "l10n/app_localizations.h"

#include "test_registry.h"

#include <initializer_list>
#include <utility>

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
        // a text argument before the count
        const auto rowAfter = [](const char *locale, const char *key, const QString &text, qint64 count,
                                 const QString &expected) {
            QTest::addRow("%s %s %lld", locale, key, static_cast<long long>(count))
                << QString::fromLatin1(locale) << QString::fromLatin1(key) << QVariantList{text, count} << expected;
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
        // a count message and one with fixed words around the block, across the
        // last-digit boundaries (11 and 111 take many, 21 one, 22 few)
        const auto rows = [&row](const char *locale, const char *key,
                                 std::initializer_list<std::pair<qint64, const char *>> cases) {
            for (const auto &[count, text] : cases)
                row(locale, key, count, QString::fromUtf8(text));
        };
        rows("ru", "trackCount",
             {{0, "0 треков"}, {1, "1 трек"}, {2, "2 трека"}, {5, "5 треков"}, {11, "11 треков"},
              {21, "21 трек"}, {22, "22 трека"}, {25, "25 треков"}, {111, "111 треков"}});
        rows("ru", "deleteSelectedCount",
             {{0, "Удалить 0 загруженных элементов?"}, {1, "Удалить 1 загруженный элемент?"},
              {2, "Удалить 2 загруженных элемента?"}, {5, "Удалить 5 загруженных элементов?"},
              {11, "Удалить 11 загруженных элементов?"}, {21, "Удалить 21 загруженный элемент?"},
              {22, "Удалить 22 загруженных элемента?"}, {25, "Удалить 25 загруженных элементов?"},
              {111, "Удалить 111 загруженных элементов?"}});
        // Ukrainian: the same last-digit boundaries, with its own few and many endings
        rows("uk", "trackCount",
             {{0, "0 треків"}, {1, "1 трек"}, {2, "2 треки"}, {5, "5 треків"}, {11, "11 треків"},
              {21, "21 трек"}, {22, "22 треки"}, {25, "25 треків"}, {111, "111 треків"}});
        rows("uk", "deleteSelectedCount",
             {{0, "Видалити 0 завантажених елементів?"}, {1, "Видалити 1 завантажений елемент?"},
              {2, "Видалити 2 завантажені елементи?"}, {5, "Видалити 5 завантажених елементів?"},
              {11, "Видалити 11 завантажених елементів?"}, {21, "Видалити 21 завантажений елемент?"},
              {22, "Видалити 22 завантажені елементи?"}, {25, "Видалити 25 завантажених елементів?"},
              {111, "Видалити 111 завантажених елементів?"}});
        // Bulgarian: one only for 1, every other count takes the counted form
        rows("bg", "trackCount",
             {{0, "0 песни"}, {1, "1 песен"}, {2, "2 песни"}, {5, "5 песни"}, {11, "11 песни"},
              {21, "21 песни"}, {22, "22 песни"}, {25, "25 песни"}, {111, "111 песни"}});
        rows("bg", "deleteSelectedCount",
             {{0, "Да се изтрият ли 0 изтеглени елемента?"}, {1, "Да се изтрие ли 1 изтеглен елемент?"},
              {2, "Да се изтрият ли 2 изтеглени елемента?"}, {5, "Да се изтрият ли 5 изтеглени елемента?"},
              {11, "Да се изтрият ли 11 изтеглени елемента?"}, {21, "Да се изтрият ли 21 изтеглени елемента?"},
              {22, "Да се изтрият ли 22 изтеглени елемента?"}, {25, "Да се изтрият ли 25 изтеглени елемента?"},
              {111, "Да се изтрият ли 111 изтеглени елемента?"}});
        // Belarusian: the Russian boundaries with its own endings (few 2-4 and 22, many 0, 5-20, 25 and 111)
        rows("be", "trackCount",
             {{0, "0 трэкаў"}, {1, "1 трэк"}, {2, "2 трэкі"}, {5, "5 трэкаў"}, {11, "11 трэкаў"},
              {21, "21 трэк"}, {22, "22 трэкі"}, {25, "25 трэкаў"}, {111, "111 трэкаў"}});
        rows("be", "deleteSelectedCount",
             {{0, "Выдаліць 0 спампаваных элементаў?"}, {1, "Выдаліць 1 спампаваны элемент?"},
              {2, "Выдаліць 2 спампаваныя элементы?"}, {5, "Выдаліць 5 спампаваных элементаў?"},
              {11, "Выдаліць 11 спампаваных элементаў?"}, {21, "Выдаліць 21 спампаваны элемент?"},
              {22, "Выдаліць 22 спампаваныя элементы?"}, {25, "Выдаліць 25 спампаваных элементаў?"},
              {111, "Выдаліць 111 спампаваных элементаў?"}});
        // Serbian: one for 1 and 21, few for 2-4 and 22, other for 0, 5-20, 25 and 111
        rows("sr", "trackCount",
             {{0, "0 нумера"}, {1, "1 нумера"}, {2, "2 нумере"}, {5, "5 нумера"}, {11, "11 нумера"},
              {21, "21 нумера"}, {22, "22 нумере"}, {25, "25 нумера"}, {111, "111 нумера"}});
        rows("sr", "deleteSelectedCount",
             {{0, "Обрисати 0 преузетих ставки?"}, {1, "Обрисати 1 преузету ставку?"},
              {2, "Обрисати 2 преузете ставке?"}, {5, "Обрисати 5 преузетих ставки?"},
              {11, "Обрисати 11 преузетих ставки?"}, {21, "Обрисати 21 преузету ставку?"},
              {22, "Обрисати 22 преузете ставке?"}, {25, "Обрисати 25 преузетих ставки?"},
              {111, "Обрисати 111 преузетих ставки?"}});
        // Macedonian: one for counts ending in 1 but not 11 (1, 21), other for every other count
        rows("mk", "trackCount",
             {{0, "0 нумери"}, {1, "1 нумера"}, {2, "2 нумери"}, {5, "5 нумери"}, {11, "11 нумери"},
              {21, "21 нумера"}, {22, "22 нумери"}, {25, "25 нумери"}, {111, "111 нумери"}});
        rows("mk", "deleteSelectedCount",
             {{0, "Да се избришат 0 преземени ставки?"}, {1, "Да се избрише 1 преземена ставка?"},
              {2, "Да се избришат 2 преземени ставки?"}, {5, "Да се избришат 5 преземени ставки?"},
              {11, "Да се избришат 11 преземени ставки?"}, {21, "Да се избрише 21 преземена ставка?"},
              {22, "Да се избришат 22 преземени ставки?"}, {25, "Да се избришат 25 преземени ставки?"},
              {111, "Да се избришат 111 преземени ставки?"}});
        // Kazakh: one only for 1, every other count the other form; the noun stays singular after a number
        rows("kk", "trackCount",
             {{0, "0 трек"}, {1, "1 трек"}, {2, "2 трек"}, {5, "5 трек"}, {11, "11 трек"},
              {21, "21 трек"}, {22, "22 трек"}, {25, "25 трек"}, {111, "111 трек"}});
        rows("kk", "requestMoviesCount",
             {{0, "0 фильм сұрау"}, {1, "1 фильм сұрау"}, {2, "2 фильм сұрау"}, {5, "5 фильм сұрау"},
              {11, "11 фильм сұрау"}, {21, "21 фильм сұрау"}, {22, "22 фильм сұрау"},
              {25, "25 фильм сұрау"}, {111, "111 фильм сұрау"}});
        // Mongolian: one only for 1, every other count the other form
        rows("mn", "trackCount",
             {{0, "0 дуу"}, {1, "1 дуу"}, {2, "2 дуу"}, {5, "5 дуу"}, {11, "11 дуу"},
              {21, "21 дуу"}, {22, "22 дуу"}, {25, "25 дуу"}, {111, "111 дуу"}});
        rows("mn", "requestMoviesCount",
             {{0, "0 кино хүсэх"}, {1, "1 кино хүсэх"}, {2, "2 кино хүсэх"}, {5, "5 кино хүсэх"},
              {11, "11 кино хүсэх"}, {21, "21 кино хүсэх"}, {22, "22 кино хүсэх"},
              {25, "25 кино хүсэх"}, {111, "111 кино хүсэх"}});
        // Romanian: one only for 1; few for 0, 2-19 and 101-119; other (with "de") from 20 up
        rows("ro", "trackCount",
             {{0, "0 piese"}, {1, "1 piesă"}, {2, "2 piese"}, {5, "5 piese"}, {19, "19 piese"},
              {20, "20 de piese"}, {21, "21 de piese"}, {101, "101 piese"}, {1000000, "1000000 de piese"}});
        rows("ro", "requestMoviesCount",
             {{0, "Solicită 0 filme"}, {1, "Solicită 1 film"}, {2, "Solicită 2 filme"}, {5, "Solicită 5 filme"},
              {19, "Solicită 19 filme"}, {20, "Solicită 20 de filme"}, {21, "Solicită 21 de filme"},
              {101, "Solicită 101 filme"}, {1000000, "Solicită 1000000 de filme"}});
        // Esperanto: one only for 1, every other count (0 included) the other form
        rows("eo", "trackCount",
             {{0, "0 trakoj"}, {1, "1 trako"}, {2, "2 trakoj"}, {5, "5 trakoj"}, {19, "19 trakoj"},
              {20, "20 trakoj"}, {21, "21 trakoj"}, {1000000, "1000000 trakoj"}});
        rows("eo", "requestMoviesCount",
             {{0, "Peti 0 filmojn"}, {1, "Peti 1 filmon"}, {2, "Peti 2 filmojn"}, {5, "Peti 5 filmojn"},
              {19, "Peti 19 filmojn"}, {20, "Peti 20 filmojn"}, {21, "Peti 21 filmojn"},
              {1000000, "Peti 1000000 filmojn"}});
        // Portuguese: pt and pt_BR put 0 in the one form, pt_PT does not; millions take many ("de")
        rows("pt", "requestedMoviesCount",
             {{0, "0 filme solicitado"}, {1, "1 filme solicitado"}, {2, "2 filmes solicitados"},
              {1000000, "1000000 de filmes solicitados"}});
        rows("pt_PT", "requestedMoviesCount",
             {{0, "0 filmes pedidos"}, {1, "1 filme pedido"}, {2, "2 filmes pedidos"}, {5, "5 filmes pedidos"},
              {19, "19 filmes pedidos"}, {20, "20 filmes pedidos"}, {21, "21 filmes pedidos"},
              {1000000, "1000000 de filmes pedidos"}});
        rows("pt_BR", "downloadNotificationSavedCount",
             {{0, "0 item salvo para assistir offline"}, {1, "1 item salvo para assistir offline"},
              {2, "2 itens salvos para assistir offline"}, {5, "5 itens salvos para assistir offline"},
              {19, "19 itens salvos para assistir offline"}, {20, "20 itens salvos para assistir offline"},
              {21, "21 itens salvos para assistir offline"},
              {1000000, "1000000 de itens salvos para assistir offline"}});
        const QString serie = QStringLiteral("Harbour Lights");
        for (const auto &[count, text] :
             {std::pair{0, "Harbour Lights: 0 episódio"}, {1, "Harbour Lights: 1 episódio"},
              {2, "Harbour Lights: 2 episódios"}, {21, "Harbour Lights: 21 episódios"},
              {1000000, "Harbour Lights: 1000000 de episódios"}})
            rowAfter("pt_BR", "downloadNotificationSeriesEpisodes", serie, count, QString::fromUtf8(text));
        // the Spanish regions keep the Spanish plural texts, many form included
        for (const char *region : {"es_MX", "es_419", "es_AR", "es_DO"})
            rows(region, "episodeCount",
                 {{0, "0 episodios"}, {1, "1 episodio"}, {2, "2 episodios"}, {21, "21 episodios"},
                  {1000000, "1000000 de episodios"}});
        row("pl", "episodeCount", 1, QStringLiteral("1 odcinek"));
        row("pl", "episodeCount", 22, QStringLiteral("22 odcinki"));
        row("pl", "episodeCount", 12, QStringLiteral("12 odcinków"));
        // a one form that writes the figure 1 is kept for the count 1 only
        row("pl", "episodeCount", 21, QStringLiteral("21 odcinków"));
        // Polish: one only for 1; few for 2-4 outside 12-14 (22, 102); many for 0, 5-21 and 101;
        // fixed words before the block stay for every count
        for (const auto &[count, text] :
             {std::pair{0, "0 utworów"}, {1, "1 utwór"}, {2, "2 utwory"}, {3, "3 utwory"}, {5, "5 utworów"},
              {10, "10 utworów"}, {11, "11 utworów"}, {21, "21 utworów"}, {22, "22 utwory"},
              {101, "101 utworów"}, {102, "102 utwory"}})
            row("pl", "trackCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "Zamów 0 filmów"}, {1, "Zamów 1 film"}, {2, "Zamów 2 filmy"}, {3, "Zamów 3 filmy"},
              {5, "Zamów 5 filmów"}, {10, "Zamów 10 filmów"}, {11, "Zamów 11 filmów"}, {21, "Zamów 21 filmów"},
              {22, "Zamów 22 filmy"}, {101, "Zamów 101 filmów"}, {102, "Zamów 102 filmy"}})
            row("pl", "requestMoviesCount", count, QString::fromUtf8(text));
        // an exact zero form beats the many form; the fixed words before it stay
        const QString wczoraj = QStringLiteral("wczoraj");
        for (const auto &[count, text] :
             {std::pair{0, "Ostatnie sprawdzenie wczoraj: nic nowego"},
              {1, "Ostatnie sprawdzenie wczoraj: 1 odcinek w kolejce"},
              {5, "Ostatnie sprawdzenie wczoraj: 5 odcinków w kolejce"},
              {22, "Ostatnie sprawdzenie wczoraj: 22 odcinki w kolejce"}})
            rowAfter("pl", "autoDownloadLastCheck", wczoraj, count, QString::fromUtf8(text));
        // Czech: one only for 1, few only for 2-4 (22 and 102 take other); the fixed word
        // before the block stays for every count
        for (const auto &[count, text] :
             {std::pair{0, "0 skladeb"}, {1, "1 skladba"}, {2, "2 skladby"}, {3, "3 skladby"}, {5, "5 skladeb"},
              {10, "10 skladeb"}, {11, "11 skladeb"}, {21, "21 skladeb"}, {22, "22 skladeb"},
              {101, "101 skladeb"}, {102, "102 skladeb"}})
            row("cs", "trackCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "Vyžádat 0 filmů"}, {1, "Vyžádat 1 film"}, {2, "Vyžádat 2 filmy"}, {3, "Vyžádat 3 filmy"},
              {5, "Vyžádat 5 filmů"}, {10, "Vyžádat 10 filmů"}, {11, "Vyžádat 11 filmů"}, {21, "Vyžádat 21 filmů"},
              {22, "Vyžádat 22 filmů"}, {101, "Vyžádat 101 filmů"}, {102, "Vyžádat 102 filmů"}})
            row("cs", "requestMoviesCount", count, QString::fromUtf8(text));
        // The downloads' queued line shows the English forms in Czech.
        row("cs", "queuedMoreCount", 3, QStringLiteral("3 more queued"));
        // Slovak: one only for 1, few only for 2-4 (22 and 102 take other); the fixed word
        // before the block stays for every count
        rows("sk", "trackCount",
             {{0, "0 skladieb"}, {1, "1 skladba"}, {2, "2 skladby"}, {3, "3 skladby"}, {5, "5 skladieb"},
              {10, "10 skladieb"}, {11, "11 skladieb"}, {21, "21 skladieb"}, {22, "22 skladieb"},
              {101, "101 skladieb"}, {102, "102 skladieb"}});
        rows("sk", "requestMoviesCount",
             {{0, "Vyžiadať 0 filmov"}, {1, "Vyžiadať 1 film"}, {2, "Vyžiadať 2 filmy"}, {3, "Vyžiadať 3 filmy"},
              {5, "Vyžiadať 5 filmov"}, {10, "Vyžiadať 10 filmov"}, {11, "Vyžiadať 11 filmov"},
              {21, "Vyžiadať 21 filmov"}, {22, "Vyžiadať 22 filmov"}, {101, "Vyžiadať 101 filmov"},
              {102, "Vyžiadať 102 filmov"}});
        // Slovenian: one for 1 and 101, two for 2 and 102, few for 3 and 4, other for 0, 5-100
        // (21 and 22 included); the fixed word before the block stays for every count
        rows("sl", "trackCount",
             {{0, "0 skladb"}, {1, "1 skladba"}, {2, "2 skladbi"}, {3, "3 skladbe"}, {5, "5 skladb"},
              {10, "10 skladb"}, {11, "11 skladb"}, {21, "21 skladb"}, {22, "22 skladb"}, {101, "101 skladba"},
              {102, "102 skladbi"}});
        rows("sl", "requestMoviesCount",
             {{0, "Zahtevaj 0 filmov"}, {1, "Zahtevaj 1 film"}, {2, "Zahtevaj 2 filma"}, {3, "Zahtevaj 3 filme"},
              {5, "Zahtevaj 5 filmov"}, {10, "Zahtevaj 10 filmov"}, {11, "Zahtevaj 11 filmov"},
              {21, "Zahtevaj 21 filmov"}, {22, "Zahtevaj 22 filmov"}, {101, "Zahtevaj 101 film"},
              {102, "Zahtevaj 102 filma"}});
        // Croatian: one for 1, 21 and 101 (not 11), few for 2-4, 22 and 102, other for 0, 5-20;
        // the fixed word before the block stays for every count
        rows("hr", "trackCount",
             {{0, "0 pjesama"}, {1, "1 pjesma"}, {2, "2 pjesme"}, {3, "3 pjesme"}, {5, "5 pjesama"},
              {10, "10 pjesama"}, {11, "11 pjesama"}, {21, "21 pjesma"}, {22, "22 pjesme"}, {101, "101 pjesma"},
              {102, "102 pjesme"}});
        rows("hr", "requestMoviesCount",
             {{0, "Zatraži 0 filmova"}, {1, "Zatraži 1 film"}, {2, "Zatraži 2 filma"}, {3, "Zatraži 3 filma"},
              {5, "Zatraži 5 filmova"}, {10, "Zatraži 10 filmova"}, {11, "Zatraži 11 filmova"},
              {21, "Zatraži 21 film"}, {22, "Zatraži 22 filma"}, {101, "Zatraži 101 film"},
              {102, "Zatraži 102 filma"}});
        // Hungarian: only 1 takes the one form and the noun stays singular after every count;
        // the fixed word after the block stays for every count
        rows("hu", "trackCount",
             {{0, "0 szám"}, {1, "1 szám"}, {2, "2 szám"}, {3, "3 szám"}, {5, "5 szám"}, {10, "10 szám"},
              {11, "11 szám"}, {21, "21 szám"}, {22, "22 szám"}, {101, "101 szám"}, {102, "102 szám"}});
        rows("hu", "requestMoviesCount",
             {{0, "0 film kérése"}, {1, "1 film kérése"}, {2, "2 film kérése"}, {3, "3 film kérése"},
              {5, "5 film kérése"}, {10, "10 film kérése"}, {11, "11 film kérése"}, {21, "21 film kérése"},
              {22, "22 film kérése"}, {101, "101 film kérése"}, {102, "102 film kérése"}});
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
        // Japanese: a count message and one with fixed words around the block; only
        // an exact 1 takes the one form, every other count the other form
        const std::pair<qint64, const char *> jaTracks[] = {{0, "0 トラック"}, {1, "1 トラック"}, {2, "2 トラック"},
                                                            {4, "4 トラック"}, {5, "5 トラック"}, {14, "14 トラック"},
                                                            {21, "21 トラック"}};
        for (const auto &[count, text] : jaTracks)
            row("ja", "trackCount", count, QString::fromUtf8(text));
        for (const qint64 count : {0, 1, 2, 4, 5, 14, 21})
            row("ja", "deleteSelectedCount", count,
                QStringLiteral("ダウンロードした %1 件のアイテムを削除しますか?").arg(count));
        // Korean: the count stands after the noun with its counter, and the words around
        // the block stay for every count
        for (const qint64 count : {0, 1, 2, 4, 5, 14, 21})
            row("ko", "trackCount", count, QStringLiteral("트랙 %1개").arg(count));
        for (const qint64 count : {0, 1, 2, 4, 5, 14, 21})
            row("ko", "deleteSelectedCount", count,
                QStringLiteral("다운로드한 항목 %1개를 삭제하시겠습니까?").arg(count));
        // Vietnamese: no plural inflection, so the one form and the other form read alike
        // around the figure for every count
        for (const qint64 count : {0, 1, 2, 4, 5, 14, 21})
            row("vi", "trackCount", count, QStringLiteral("%1 bản nhạc").arg(count));
        for (const qint64 count : {0, 1, 2, 4, 5, 14, 21})
            row("vi", "deleteSelectedCount", count, QStringLiteral("Xóa %1 mục đã tải xuống?").arg(count));
        // Indonesian: the noun does not change with the count
        for (const qint64 count : {0, 1, 2, 4, 5, 14, 21})
            row("id", "trackCount", count, QStringLiteral("%1 trek").arg(count));
        for (const qint64 count : {0, 1, 2, 4, 5, 14, 21})
            row("id", "deleteSelectedCount", count, QStringLiteral("Hapus %1 item yang diunduh?").arg(count));
        // Thai: the classifier follows the figure and nothing changes with the count
        for (const qint64 count : {0, 1, 2, 4, 5, 14, 21})
            row("th", "trackCount", count, QStringLiteral("%1 แทร็ก").arg(count));
        for (const qint64 count : {0, 1, 2, 4, 5, 14, 21})
            row("th", "deleteSelectedCount", count,
                QStringLiteral("ลบรายการที่ดาวน์โหลด %1 รายการไหม").arg(count));
        // Tagalog: counts whose spoken number ends in a vowel (0, 1, 2, 5, 21 …) take the one
        // form with the joined linker, those ending in 4, 6 or 9 (4, 14 …) the other form with "na"
        rows("tl", "trackCount",
             {{0, "0 track"}, {1, "1 track"}, {2, "2 track"}, {4, "4 na track"}, {5, "5 track"},
              {14, "14 na track"}, {21, "21 track"}});
        rows("tl", "deleteSelectedCount",
             {{0, "Burahin ang 0 na-download na item?"}, {1, "Burahin ang 1 na-download na item?"},
              {2, "Burahin ang 2 na-download na item?"}, {4, "Burahin ang 4 na na-download na item?"},
              {5, "Burahin ang 5 na-download na item?"}, {14, "Burahin ang 14 na na-download na item?"},
              {21, "Burahin ang 21 na-download na item?"}});
        // Cantonese: the measure word follows the figure and nothing changes with the count
        for (const qint64 count : {0, 1, 2, 4, 5, 14, 21})
            row("yue", "trackCount", count, QStringLiteral("%1 首").arg(count));
        for (const qint64 count : {0, 1, 2, 4, 5, 14, 21})
            row("yue", "deleteSelectedCount", count, QStringLiteral("刪除 %1 個已下載項目？").arg(count));
        // English texts in a locale without the translation
        row("ar", "spotlightTracksCount", 0, QStringLiteral("0 tracks"));
        row("ar", "spotlightTracksCount", 2, QStringLiteral("2 tracks"));
        row("ja", "queuedMoreCount", 1, QStringLiteral("1 more queued"));
        row("ug", "achievementsUnlockedCount", 6, QStringLiteral("6 achievements unlocked"));
        // Welsh: every category a whole count reaches, with the mutation each numeral brings
        rows("cy", "trackCount",
             {{0, "0 o draciau"}, {1, "1 trac"}, {2, "2 drac"}, {3, "3 thrac"}, {5, "5 trac"},
              {6, "6 thrac"}, {21, "21 trac"}});
        rows("cy", "savedMediaDeleteEpisodes",
             {{0, "Dileu 0 o benodau"}, {1, "Dileu 1 bennod"}, {2, "Dileu 2 bennod"},
              {3, "Dileu 3 pennod"}, {5, "Dileu 5 pennod"}, {6, "Dileu 6 phennod"},
              {21, "Dileu 21 pennod"}});
        // French: 0 and 1 in one, millions in many ("de" before the noun)
        row("fr", "trackCount", 0, QStringLiteral("0 piste"));
        row("fr", "trackCount", 1, QStringLiteral("1 piste"));
        row("fr", "trackCount", 2, QStringLiteral("2 pistes"));
        row("fr", "trackCount", 5, QStringLiteral("5 pistes"));
        row("fr", "trackCount", 19, QStringLiteral("19 pistes"));
        row("fr", "trackCount", 20, QStringLiteral("20 pistes"));
        row("fr", "trackCount", 21, QStringLiteral("21 pistes"));
        row("fr", "trackCount", 1000000, QStringLiteral("1000000 de pistes"));
        // French, fixed words around the plural block: an exact zero form beats the one
        // category that 0 has, and a text stating no many form falls back to other
        const QString when = QStringLiteral("hier");
        const QString head = QStringLiteral("Dernière vérification hier\u00a0: ");
        rowAfter("fr", "autoDownloadLastCheck", when, 0, head + QStringLiteral("rien de nouveau"));
        rowAfter("fr", "autoDownloadLastCheck", when, 1, head + QStringLiteral("1 épisode en file"));
        rowAfter("fr", "autoDownloadLastCheck", when, 2, head + QStringLiteral("2 épisodes en file"));
        rowAfter("fr", "autoDownloadLastCheck", when, 5, head + QStringLiteral("5 épisodes en file"));
        rowAfter("fr", "autoDownloadLastCheck", when, 19, head + QStringLiteral("19 épisodes en file"));
        rowAfter("fr", "autoDownloadLastCheck", when, 20, head + QStringLiteral("20 épisodes en file"));
        rowAfter("fr", "autoDownloadLastCheck", when, 21, head + QStringLiteral("21 épisodes en file"));
        rowAfter("fr", "autoDownloadLastCheck", when, 1000000, head + QStringLiteral("1000000 épisodes en file"));
        // German: one only for 1; fixed words around the block stay for every count
        for (const auto &[count, text] : {std::pair{0, "0 Episoden"}, {1, "1 Episode"}, {2, "2 Episoden"}, {5, "5 Episoden"}, {21, "21 Episoden"}})
            row("de", "episodeCount", count, QString::fromUtf8(text));
        row("de", "deleteSelectedCount", 0, QStringLiteral("0 heruntergeladene Einträge löschen?"));
        row("de", "deleteSelectedCount", 1, QStringLiteral("1 heruntergeladenen Eintrag löschen?"));
        row("de", "deleteSelectedCount", 2, QStringLiteral("2 heruntergeladene Einträge löschen?"));
        row("de", "deleteSelectedCount", 5, QStringLiteral("5 heruntergeladene Einträge löschen?"));
        row("de", "deleteSelectedCount", 21, QStringLiteral("21 heruntergeladene Einträge löschen?"));
        // The downloads' queued line shows the English forms in German.
        row("de", "queuedMoreCount", 21, QStringLiteral("21 more queued"));
        // Chinese has other only; the one form is for exactly 1
        row("zh", "episodeCount", 0, QStringLiteral("0 集"));
        row("zh", "episodeCount", 1, QStringLiteral("1 集"));
        row("zh", "episodeCount", 2, QStringLiteral("2 集"));
        row("zh", "episodeCount", 4, QStringLiteral("4 集"));
        row("zh", "episodeCount", 5, QStringLiteral("5 集"));
        row("zh", "episodeCount", 14, QStringLiteral("14 集"));
        row("zh", "episodeCount", 21, QStringLiteral("21 集"));
        const QString at = QStringLiteral("10:00");
        rowAfter("zh", "autoDownloadLastCheck", at, 0, QStringLiteral("上次检查（10:00）：没有新内容"));
        rowAfter("zh", "autoDownloadLastCheck", at, 1, QStringLiteral("上次检查（10:00）：已将 1 集加入队列"));
        rowAfter("zh", "autoDownloadLastCheck", at, 2, QStringLiteral("上次检查（10:00）：已将 2 集加入队列"));
        rowAfter("zh", "autoDownloadLastCheck", at, 4, QStringLiteral("上次检查（10:00）：已将 4 集加入队列"));
        rowAfter("zh", "autoDownloadLastCheck", at, 5, QStringLiteral("上次检查（10:00）：已将 5 集加入队列"));
        rowAfter("zh", "autoDownloadLastCheck", at, 14, QStringLiteral("上次检查（10:00）：已将 14 集加入队列"));
        rowAfter("zh", "autoDownloadLastCheck", at, 21, QStringLiteral("上次检查（10:00）：已将 21 集加入队列"));
        // Spanish: only 1 in one, 0 in other, millions in many ("de" before the noun)
        for (const auto &[count, text] : {std::pair{0, "0 episodios"}, {1, "1 episodio"}, {2, "2 episodios"},
                                          {5, "5 episodios"}, {19, "19 episodios"}, {20, "20 episodios"},
                                          {21, "21 episodios"}, {1000000, "1000000 de episodios"}})
            row("es", "episodeCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "Eliminar 0 episodios"}, {1, "Eliminar 1 episodio"}, {2, "Eliminar 2 episodios"},
              {5, "Eliminar 5 episodios"}, {19, "Eliminar 19 episodios"}, {20, "Eliminar 20 episodios"},
              {21, "Eliminar 21 episodios"}, {1000000, "Eliminar 1000000 de episodios"}})
            row("es", "savedMediaDeleteEpisodes", count, QString::fromUtf8(text));
        // Dutch: one only for 1; fixed words around the block stay for every count
        for (const auto &[count, text] : {std::pair{0, "0 afleveringen"}, {1, "1 aflevering"}, {2, "2 afleveringen"},
                                          {5, "5 afleveringen"}, {21, "21 afleveringen"}})
            row("nl", "episodeCount", count, QString::fromUtf8(text));
        // Dutch shows the English text of the auto-download check line; the download title takes the rows
        const QString film = QStringLiteral("Film");
        for (const auto &[count, text] :
             {std::pair{0, "Film wordt gedownload (0 items)…"}, {1, "Film wordt gedownload (1 item)…"},
              {2, "Film wordt gedownload (2 items)…"}, {5, "Film wordt gedownload (5 items)…"},
              {21, "Film wordt gedownload (21 items)…"}})
            rowAfter("nl", "downloadingTitle", film, count, QString::fromUtf8(text));
        // Danish: one only for 1; fixed words around the block stay for every count
        for (const auto &[count, text] : {std::pair{0, "0 sæsoner"}, {1, "1 sæson"}, {2, "2 sæsoner"}, {5, "5 sæsoner"},
                                          {21, "21 sæsoner"}})
            row("da", "seasonCount", count, QString::fromUtf8(text));
        // Danish shows the English text of the auto-download check line; the download title takes the rows
        for (const auto &[count, text] :
             {std::pair{0, "Downloader Film (0 elementer)…"}, {1, "Downloader Film (1 element)…"},
              {2, "Downloader Film (2 elementer)…"}, {5, "Downloader Film (5 elementer)…"},
              {21, "Downloader Film (21 elementer)…"}})
            rowAfter("da", "downloadingTitle", film, count, QString::fromUtf8(text));
        // Estonian: one only for 1; fixed words around the block stay for every count
        for (const auto &[count, text] : {std::pair{0, "0 osa"}, {1, "1 osa"}, {2, "2 osa"}, {5, "5 osa"}, {21, "21 osa"}})
            row("et", "episodeCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "Kas kustutada 0 allalaaditud üksust?"}, {1, "Kas kustutada 1 allalaaditud üksus?"},
              {2, "Kas kustutada 2 allalaaditud üksust?"}, {5, "Kas kustutada 5 allalaaditud üksust?"},
              {21, "Kas kustutada 21 allalaaditud üksust?"}})
            row("et", "deleteSelectedCount", count, QString::fromUtf8(text));
        // Afrikaans: one only for 1; fixed words around the block stay for every count
        for (const auto &[count, text] : {std::pair{0, "0 seisoene"}, {1, "1 seisoen"}, {2, "2 seisoene"}, {5, "5 seisoene"},
                                          {21, "21 seisoene"}})
            row("af", "seasonCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "Vee 0 afgelaaide items uit?"}, {1, "Vee 1 afgelaaide item uit?"},
              {2, "Vee 2 afgelaaide items uit?"}, {5, "Vee 5 afgelaaide items uit?"},
              {21, "Vee 21 afgelaaide items uit?"}})
            row("af", "deleteSelectedCount", count, QString::fromUtf8(text));
        // Hindi: 0 and 1 take the one form; fixed words around the block stay for every count
        for (const auto &[count, text] : {std::pair{0, "0 किताब"}, {1, "1 किताब"}, {2, "2 किताबें"}, {5, "5 किताबें"},
                                          {21, "21 किताबें"}})
            row("hi", "booksCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "0 डाउनलोड किया गया आइटम हटाएँ?"}, {1, "1 डाउनलोड किया गया आइटम हटाएँ?"},
              {2, "2 डाउनलोड किए गए आइटम हटाएँ?"}, {5, "5 डाउनलोड किए गए आइटम हटाएँ?"},
              {21, "21 डाउनलोड किए गए आइटम हटाएँ?"}})
            row("hi", "deleteSelectedCount", count, QString::fromUtf8(text));
        // Bengali: the one form writes the digit, so 0 takes the other form; fixed words stay for every count
        for (const auto &[count, text] : {std::pair{0, "0টি সিজন"}, {1, "১টি সিজন"}, {2, "2টি সিজন"}, {5, "5টি সিজন"},
                                          {21, "21টি সিজন"}})
            row("bn", "seasonCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "ডাউনলোড করা 0টি আইটেম মুছবেন?"}, {1, "ডাউনলোড করা 1টি আইটেম মুছবেন?"},
              {2, "ডাউনলোড করা 2টি আইটেম মুছবেন?"}, {5, "ডাউনলোড করা 5টি আইটেম মুছবেন?"},
              {21, "ডাউনলোড করা 21টি আইটেম মুছবেন?"}})
            row("bn", "deleteSelectedCount", count, QString::fromUtf8(text));
        // Punjabi: 0 and 1 take the one form; "ਕੀ" and the question mark stay outside the block for every count
        for (const auto &[count, text] : {std::pair{0, "0 ਕਿਤਾਬ"}, {1, "1 ਕਿਤਾਬ"}, {2, "2 ਕਿਤਾਬਾਂ"}, {5, "5 ਕਿਤਾਬਾਂ"},
                                          {21, "21 ਕਿਤਾਬਾਂ"}})
            row("pa", "booksCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "ਕੀ 0 ਡਾਊਨਲੋਡ ਕੀਤੀ ਆਈਟਮ ਮਿਟਾਉਣੀ ਹੈ?"}, {1, "ਕੀ 1 ਡਾਊਨਲੋਡ ਕੀਤੀ ਆਈਟਮ ਮਿਟਾਉਣੀ ਹੈ?"},
              {2, "ਕੀ 2 ਡਾਊਨਲੋਡ ਕੀਤੀਆਂ ਆਈਟਮਾਂ ਮਿਟਾਉਣੀਆਂ ਹਨ?"}, {5, "ਕੀ 5 ਡਾਊਨਲੋਡ ਕੀਤੀਆਂ ਆਈਟਮਾਂ ਮਿਟਾਉਣੀਆਂ ਹਨ?"},
              {21, "ਕੀ 21 ਡਾਊਨਲੋਡ ਕੀਤੀਆਂ ਆਈਟਮਾਂ ਮਿਟਾਉਣੀਆਂ ਹਨ?"}})
            row("pa", "deleteSelectedCount", count, QString::fromUtf8(text));
        // Tamil: only 1 takes the one form, 0 goes to other; fixed words stay on both sides of the block
        for (const auto &[count, text] : {std::pair{0, "0 புத்தகங்கள்"}, {1, "1 புத்தகம்"}, {2, "2 புத்தகங்கள்"},
                                          {5, "5 புத்தகங்கள்"}, {21, "21 புத்தகங்கள்"}})
            row("ta", "booksCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "பதிவிறக்கிய 0 உருப்படிகளை நீக்கவா?"}, {1, "பதிவிறக்கிய 1 உருப்படியை நீக்கவா?"},
              {2, "பதிவிறக்கிய 2 உருப்படிகளை நீக்கவா?"}, {5, "பதிவிறக்கிய 5 உருப்படிகளை நீக்கவா?"},
              {21, "பதிவிறக்கிய 21 உருப்படிகளை நீக்கவா?"}})
            row("ta", "deleteSelectedCount", count, QString::fromUtf8(text));
        // Telugu: only 1 takes the one form, 0 goes to other; fixed words stay on both sides of the block
        for (const auto &[count, text] : {std::pair{0, "0 పుస్తకాలు"}, {1, "1 పుస్తకం"}, {2, "2 పుస్తకాలు"},
                                          {5, "5 పుస్తకాలు"}, {21, "21 పుస్తకాలు"}})
            row("te", "booksCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "డౌన్‌లోడ్ చేసిన 0 అంశాలను తొలగించాలా?"}, {1, "డౌన్‌లోడ్ చేసిన 1 అంశాన్ని తొలగించాలా?"},
              {2, "డౌన్‌లోడ్ చేసిన 2 అంశాలను తొలగించాలా?"}, {5, "డౌన్‌లోడ్ చేసిన 5 అంశాలను తొలగించాలా?"},
              {21, "డౌన్‌లోడ్ చేసిన 21 అంశాలను తొలగించాలా?"}})
            row("te", "deleteSelectedCount", count, QString::fromUtf8(text));
        // Kannada: 0 and 1 take the one form; the fixed words stay before the count for every count
        for (const auto &[count, text] : {std::pair{0, "0 ಪುಸ್ತಕ"}, {1, "1 ಪುಸ್ತಕ"}, {2, "2 ಪುಸ್ತಕಗಳು"}, {5, "5 ಪುಸ್ತಕಗಳು"},
                                          {21, "21 ಪುಸ್ತಕಗಳು"}})
            row("kn", "booksCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "ಡೌನ್‌ಲೋಡ್ ಮಾಡಿದ 0 ಐಟಂ ಅಳಿಸಬೇಕೆ?"}, {1, "ಡೌನ್‌ಲೋಡ್ ಮಾಡಿದ 1 ಐಟಂ ಅಳಿಸಬೇಕೆ?"},
              {2, "ಡೌನ್‌ಲೋಡ್ ಮಾಡಿದ 2 ಐಟಂಗಳನ್ನು ಅಳಿಸಬೇಕೆ?"}, {5, "ಡೌನ್‌ಲೋಡ್ ಮಾಡಿದ 5 ಐಟಂಗಳನ್ನು ಅಳಿಸಬೇಕೆ?"},
              {21, "ಡೌನ್‌ಲೋಡ್ ಮಾಡಿದ 21 ಐಟಂಗಳನ್ನು ಅಳಿಸಬೇಕೆ?"}})
            row("kn", "deleteSelectedCount", count, QString::fromUtf8(text));
        // Malayalam: only 1 takes the one form, 0 goes to other; fixed words stay on both sides of the count
        for (const auto &[count, text] : {std::pair{0, "0 പുസ്തകങ്ങൾ"}, {1, "1 പുസ്തകം"}, {2, "2 പുസ്തകങ്ങൾ"},
                                          {5, "5 പുസ്തകങ്ങൾ"}, {21, "21 പുസ്തകങ്ങൾ"}})
            row("ml", "booksCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "ഡൗൺലോഡ് ചെയ്ത 0 ഇനങ്ങൾ ഇല്ലാതാക്കണോ?"}, {1, "ഡൗൺലോഡ് ചെയ്ത 1 ഇനം ഇല്ലാതാക്കണോ?"},
              {2, "ഡൗൺലോഡ് ചെയ്ത 2 ഇനങ്ങൾ ഇല്ലാതാക്കണോ?"}, {5, "ഡൗൺലോഡ് ചെയ്ത 5 ഇനങ്ങൾ ഇല്ലാതാക്കണോ?"},
              {21, "ഡൗൺലോഡ് ചെയ്ത 21 ഇനങ്ങൾ ഇല്ലാതാക്കണോ?"}})
            row("ml", "deleteSelectedCount", count, QString::fromUtf8(text));
        // Sinhala: 0 and 1 take the one form; the noun comes before the count and the question word after it
        for (const auto &[count, text] : {std::pair{0, "පොත් 0"}, {1, "පොත් 1"}, {2, "පොත් 2"}, {5, "පොත් 5"},
                                          {21, "පොත් 21"}})
            row("si", "booksCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "බාගත් අයිතම 0 මකන්නද?"}, {1, "බාගත් අයිතම 1 මකන්නද?"}, {2, "බාගත් අයිතම 2 මකන්නද?"},
              {5, "බාගත් අයිතම 5 මකන්නද?"}, {21, "බාගත් අයිතම 21 මකන්නද?"}})
            row("si", "deleteSelectedCount", count, QString::fromUtf8(text));
        // Portuguese: 0 and 1 in one, millions in many ("de" before the noun); pt_PT takes
        // pt's text but puts 0 in other
        for (const auto &[count, text] : {std::pair{0, "0 faixa"}, {1, "1 faixa"}, {2, "2 faixas"}, {5, "5 faixas"},
                                          {19, "19 faixas"}, {20, "20 faixas"}, {21, "21 faixas"},
                                          {1000000, "1000000 de faixas"}})
            row("pt", "trackCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "Excluir 0 episódio"}, {1, "Excluir 1 episódio"}, {2, "Excluir 2 episódios"},
              {5, "Excluir 5 episódios"}, {19, "Excluir 19 episódios"}, {20, "Excluir 20 episódios"},
              {21, "Excluir 21 episódios"}, {1000000, "Excluir 1000000 de episódios"}})
            row("pt", "savedMediaDeleteEpisodes", count, QString::fromUtf8(text));
        row("pt_PT", "trackCount", 0, QString::fromUtf8("0 faixas"));
        row("pt_PT", "trackCount", 1, QString::fromUtf8("1 faixa"));
        row("pt_PT", "savedMediaDeleteEpisodes", 0, QString::fromUtf8("Excluir 0 episódios"));
        row("pt_PT", "savedMediaDeleteEpisodes", 1, QString::fromUtf8("Excluir 1 episódio"));
        // Italian: only 1 in one, 0 in other, millions in many ("di" before the noun)
        for (const auto &[count, text] : {std::pair{0, "0 tracce"}, {1, "1 traccia"}, {2, "2 tracce"}, {5, "5 tracce"},
                                          {19, "19 tracce"}, {20, "20 tracce"}, {21, "21 tracce"},
                                          {1000000, "1000000 di tracce"}})
            row("it", "trackCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "Elimina 0 episodi"}, {1, "Elimina 1 episodio"}, {2, "Elimina 2 episodi"},
              {5, "Elimina 5 episodi"}, {19, "Elimina 19 episodi"}, {20, "Elimina 20 episodi"},
              {21, "Elimina 21 episodi"}, {1000000, "Elimina 1000000 di episodi"}})
            row("it", "savedMediaDeleteEpisodes", count, QString::fromUtf8(text));
        // Catalan: only 1 in one, 0 in other, millions in many ("de" before the noun)
        for (const auto &[count, text] : {std::pair{0, "0 episodis"}, {1, "1 episodi"}, {2, "2 episodis"},
                                          {5, "5 episodis"}, {19, "19 episodis"}, {20, "20 episodis"},
                                          {21, "21 episodis"}, {1000000, "1000000 d'episodis"}})
            row("ca", "episodeCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "Suprimir 0 episodis"}, {1, "Suprimir 1 episodi"}, {2, "Suprimir 2 episodis"},
              {5, "Suprimir 5 episodis"}, {19, "Suprimir 19 episodis"}, {20, "Suprimir 20 episodis"},
              {21, "Suprimir 21 episodis"}, {1000000, "Suprimir 1000000 d'episodis"}})
            row("ca", "savedMediaDeleteEpisodes", count, QString::fromUtf8(text));
        // Galician: one only for 1, every other count (0 and millions included) in other
        for (const auto &[count, text] : {std::pair{0, "0 tempadas"}, {1, "1 tempada"}, {2, "2 tempadas"},
                                          {5, "5 tempadas"}, {19, "19 tempadas"}, {20, "20 tempadas"},
                                          {21, "21 tempadas"}, {1000000, "1000000 tempadas"}})
            row("gl", "seasonCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "Eliminar 0 episodios"}, {1, "Eliminar 1 episodio"}, {2, "Eliminar 2 episodios"},
              {5, "Eliminar 5 episodios"}, {19, "Eliminar 19 episodios"}, {20, "Eliminar 20 episodios"},
              {21, "Eliminar 21 episodios"}, {1000000, "Eliminar 1000000 episodios"}})
            row("gl", "savedMediaDeleteEpisodes", count, QString::fromUtf8(text));
        // Swedish: one only for 1; fixed words around the block stay for every count
        for (const auto &[count, text] : {std::pair{0, "0 säsonger"}, {1, "1 säsong"}, {2, "2 säsonger"},
                                          {5, "5 säsonger"}, {21, "21 säsonger"}})
            row("sv", "seasonCount", count, QString::fromUtf8(text));
        // Swedish shows the English text of the auto-download check line; the download title takes the rows
        for (const auto &[count, text] :
             {std::pair{0, "Laddar ned Film (0 objekt)…"}, {1, "Laddar ned Film (1 objekt)…"},
              {2, "Laddar ned Film (2 objekt)…"}, {5, "Laddar ned Film (5 objekt)…"},
              {21, "Laddar ned Film (21 objekt)…"}})
            rowAfter("sv", "downloadingTitle", film, count, QString::fromUtf8(text));
        // Norwegian Bokmål: one only for 1; fixed words around the block stay for every count
        for (const auto &[count, text] : {std::pair{0, "0 episoder"}, {1, "1 episode"}, {2, "2 episoder"},
                                          {5, "5 episoder"}, {21, "21 episoder"}})
            row("nb", "episodeCount", count, QString::fromUtf8(text));
        // Norwegian Bokmål shows the English text of the auto-download check line; the download title takes the rows
        for (const auto &[count, text] :
             {std::pair{0, "Laster ned Film (0 elementer) …"}, {1, "Laster ned Film (1 element) …"},
              {2, "Laster ned Film (2 elementer) …"}, {5, "Laster ned Film (5 elementer) …"},
              {21, "Laster ned Film (21 elementer) …"}})
            rowAfter("nb", "downloadingTitle", film, count, QString::fromUtf8(text));
        // Finnish: one only for 1, the other form takes the partitive; fixed words around the block stay
        for (const auto &[count, text] : {std::pair{0, "0 jaksoa"}, {1, "1 jakso"}, {2, "2 jaksoa"},
                                          {5, "5 jaksoa"}, {21, "21 jaksoa"}})
            row("fi", "episodeCount", count, QString::fromUtf8(text));
        const QString eilen = QStringLiteral("eilen");
        for (const auto &[count, text] :
             {std::pair{0, "Viimeisin tarkistus eilen: ei mitään uutta"},
              {1, "Viimeisin tarkistus eilen: 1 jakso jonossa"}, {2, "Viimeisin tarkistus eilen: 2 jaksoa jonossa"},
              {5, "Viimeisin tarkistus eilen: 5 jaksoa jonossa"}, {21, "Viimeisin tarkistus eilen: 21 jaksoa jonossa"}})
            rowAfter("fi", "autoDownloadLastCheck", eilen, count, QString::fromUtf8(text));
        // Turkish: one only for 1 (its text writes the digit), the noun stays singular after every count;
        // fixed words around the block stay
        for (const qint64 count : {0, 1, 2, 3, 5, 6, 11, 21, 100, 101})
            row("tr", "episodeCount", count, QString::number(count) + QString::fromUtf8(" bölüm"));
        for (const qint64 count : {0, 1, 2, 3, 5, 6, 11, 21, 100, 101})
            row("tr", "deleteSelectedCount", count,
                QString::fromUtf8("İndirilen ") + QString::number(count) + QString::fromUtf8(" öğe silinsin mi?"));
        // Greek: one only for 1, the other form takes the plural noun; fixed words around the block stay
        for (const auto &[count, text] :
             {std::pair{0, "0 επεισόδια"}, {1, "1 επεισόδιο"}, {2, "2 επεισόδια"}, {3, "3 επεισόδια"},
              {6, "6 επεισόδια"}, {11, "11 επεισόδια"}, {21, "21 επεισόδια"}, {101, "101 επεισόδια"}})
            row("el", "episodeCount", count, QString::fromUtf8(text));
        for (const auto &[count, text] :
             {std::pair{0, "Διαγραφή 0 ληφθέντων στοιχείων;"}, {1, "Διαγραφή 1 ληφθέντος στοιχείου;"},
              {2, "Διαγραφή 2 ληφθέντων στοιχείων;"}, {5, "Διαγραφή 5 ληφθέντων στοιχείων;"},
              {21, "Διαγραφή 21 ληφθέντων στοιχείων;"}, {100, "Διαγραφή 100 ληφθέντων στοιχείων;"}})
            row("el", "deleteSelectedCount", count, QString::fromUtf8(text));
        // Swahili: one only for 1 (its text writes the digit), the noun comes before the count and changes
        // its class prefix in the other form (0 included); fixed words around the block stay
        for (const qint64 count : {0, 1, 2, 3, 5, 6, 11, 21, 100, 101})
            row("sw", "episodeCount", count,
                count == 1 ? QStringLiteral("Kipindi 1") : QStringLiteral("Vipindi %1").arg(count));
        for (const qint64 count : {0, 1, 2, 3, 5, 6, 11, 21, 100, 101})
            row("sw", "deleteSelectedCount", count,
                count == 1 ? QStringLiteral("Ufute kipengee 1 kilichopakuliwa?")
                           : QStringLiteral("Ufute vipengee %1 vilivyopakuliwa?").arg(count));
        // Uyghur: one only for 1 (its text writes the digit), the noun stays singular after every count;
        // fixed words around the block stay
        for (const qint64 count : {0, 1, 2, 3, 5, 6, 11, 21, 100, 101})
            row("ug", "episodeCount", count, QString::number(count) + QString::fromUtf8(" قىسىم"));
        for (const qint64 count : {0, 1, 2, 3, 5, 6, 11, 21, 100, 101})
            row("ug", "deleteSelectedCount", count,
                QString::fromUtf8("چۈشۈرۈلگەن ") + QString::number(count) + QString::fromUtf8(" تۈرنى ئۆچۈرەمسىز؟"));
        // Lithuanian: one for 1, 21, 101 (not 11); few for 2-9 and 22 (not 12-19); other for 0, 10-20;
        // the one form shows the count; fixed words before the block stay for every count
        rows("lt", "trackCount",
             {{0, "0 takelių"}, {1, "1 takelis"}, {2, "2 takeliai"}, {3, "3 takeliai"}, {5, "5 takeliai"},
              {10, "10 takelių"}, {11, "11 takelių"}, {21, "21 takelis"}, {22, "22 takeliai"},
              {101, "101 takelis"}, {102, "102 takeliai"}});
        rows("lt", "requestMoviesCount",
             {{0, "Užsakyti 0 filmų"}, {1, "Užsakyti 1 filmą"}, {2, "Užsakyti 2 filmus"}, {3, "Užsakyti 3 filmus"},
              {5, "Užsakyti 5 filmus"}, {10, "Užsakyti 10 filmų"}, {11, "Užsakyti 11 filmų"},
              {21, "Užsakyti 21 filmą"}, {22, "Užsakyti 22 filmus"}, {101, "Užsakyti 101 filmą"},
              {102, "Užsakyti 102 filmus"}});
        // Latvian: zero for 0, 10-20 and 30; one for 1, 21, 101 (not 11); other for 2-9, 22, 102;
        // every form shows the count; fixed words before the block stay for every count
        rows("lv", "trackCount",
             {{0, "0 celiņu"}, {1, "1 celiņš"}, {2, "2 celiņi"}, {3, "3 celiņi"}, {5, "5 celiņi"},
              {10, "10 celiņu"}, {11, "11 celiņu"}, {21, "21 celiņš"}, {22, "22 celiņi"},
              {101, "101 celiņš"}, {102, "102 celiņi"}});
        rows("lv", "savedMediaDeleteEpisodes",
             {{0, "Dzēst 0 epizožu"}, {1, "Dzēst 1 epizodi"}, {2, "Dzēst 2 epizodes"}, {3, "Dzēst 3 epizodes"},
              {5, "Dzēst 5 epizodes"}, {10, "Dzēst 10 epizožu"}, {11, "Dzēst 11 epizožu"},
              {21, "Dzēst 21 epizodi"}, {22, "Dzēst 22 epizodes"}, {101, "Dzēst 101 epizodi"},
              {102, "Dzēst 102 epizodes"}});
        // Latvian's zero category also serves 10-20: the text for exactly 0 is its own form
        rows("lv", "autoDownloadKeepUnwatchedSubtitle",
             {{0, "Lejupielādē katru jaunu epizodi"},
              {10, "Lejupielādē jaunas epizodes, vienlaikus ne vairāk kā 10 nenoskatītu"},
              {21, "Lejupielādē jaunas epizodes, vienlaikus ne vairāk kā 21 nenoskatītu"},
              {3, "Lejupielādē jaunas epizodes, vienlaikus ne vairāk kā 3 nenoskatītas"}});
        // Albanian: one only for 1 (not 21 or 101), other for every other count;
        // fixed words before the block stay for every count
        rows("sq", "trackCount",
             {{0, "0 pista"}, {1, "1 pistë"}, {2, "2 pista"}, {3, "3 pista"}, {5, "5 pista"},
              {10, "10 pista"}, {11, "11 pista"}, {21, "21 pista"}, {22, "22 pista"},
              {101, "101 pista"}, {102, "102 pista"}});
        rows("sq", "requestMoviesCount",
             {{0, "Kërko 0 filma"}, {1, "Kërko 1 film"}, {2, "Kërko 2 filma"}, {3, "Kërko 3 filma"},
              {5, "Kërko 5 filma"}, {10, "Kërko 10 filma"}, {11, "Kërko 11 filma"}, {21, "Kërko 21 filma"},
              {22, "Kërko 22 filma"}, {101, "Kërko 101 filma"}, {102, "Kërko 102 filma"}});
        // Arabic: exact 0, 1 and 2 in words, 3-10 (and 103) take few with the plural noun,
        // 11-99 many with the accusative singular, 100-102 other with the genitive singular;
        // fixed words around the block stay
        rows("ar", "trackCount",
             {{0, "لا مقاطع"}, {1, "مقطع واحد"}, {2, "مقطعان"}, {3, "3 مقاطع"}, {5, "5 مقاطع"},
              {6, "6 مقاطع"}, {11, "11 مقطعًا"}, {21, "21 مقطعًا"}, {100, "100 مقطع"},
              {101, "101 مقطع"}, {103, "103 مقاطع"}});
        rows("ar", "deleteSelectedCount",
             {{0, "حذف 0 عنصر منزّل؟"}, {1, "حذف عنصر منزّل واحد؟"}, {2, "حذف عنصرين منزّلين؟"},
              {3, "حذف 3 عناصر منزّلة؟"}, {5, "حذف 5 عناصر منزّلة؟"}, {6, "حذف 6 عناصر منزّلة؟"},
              {11, "حذف 11 عنصرًا منزّلًا؟"}, {21, "حذف 21 عنصرًا منزّلًا؟"},
              {100, "حذف 100 عنصر منزّل؟"}, {101, "حذف 101 عنصر منزّل؟"}});
        // Hebrew: exact 1 and 2 in words, every other count (0, 3, 11, 100 and 101
        // included) in other with the count; fixed words around the block stay
        rows("he", "trackCount",
             {{0, "0 רצועות"}, {1, "רצועה אחת"}, {2, "שתי רצועות"}, {3, "3 רצועות"}, {5, "5 רצועות"},
              {6, "6 רצועות"}, {11, "11 רצועות"}, {21, "21 רצועות"}, {100, "100 רצועות"},
              {101, "101 רצועות"}});
        rows("he", "deleteSelectedCount",
             {{0, "למחוק 0 פריטים שהורדו?"}, {1, "למחוק פריט אחד שהורד?"}, {2, "למחוק שני פריטים שהורדו?"},
              {3, "למחוק 3 פריטים שהורדו?"}, {5, "למחוק 5 פריטים שהורדו?"}, {6, "למחוק 6 פריטים שהורדו?"},
              {11, "למחוק 11 פריטים שהורדו?"}, {21, "למחוק 21 פריטים שהורדו?"},
              {100, "למחוק 100 פריטים שהורדו?"}, {101, "למחוק 101 פריטים שהורדו?"}});
        // Persian: one holds 0 and 1, so both forms show the count; the noun stays singular
        // after every count, and the fixed words around the block stay
        for (const qint64 count : {0, 1, 2, 3, 5, 6, 11, 21, 100, 101})
            row("fa", "trackCount", count, QString::number(count) + QString::fromUtf8(" ترک"));
        for (const qint64 count : {0, 1, 2, 3, 5, 6, 11, 21, 100, 101})
            row("fa", "deleteSelectedCount", count,
                QString::number(count) + QString::fromUtf8(" مورد بارگیری‌شده حذف شود؟"));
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
