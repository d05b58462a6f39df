// The nouveau page's people rail without a window: the cast kept as given,
// the crew merged into one entry per person with the catalogue's roles,
// the section's title, the rail's measures per form factor; the person
// hero's date line and the paging of a box set's lists.

#include "l10n/app_localizations.h"
#include "ui/screens/detail/nouveau/nouveau_people.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;

namespace {

// "id|name|role" entries, separated by ";".
ItemPersonList people(const QString &spec)
{
    ItemPersonList out;
    // Empty entries are skipped, so "" gives an empty list, while "||" still gives one person
    // whose id, name and role are all empty.
    for (const QString &entry : spec.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(u'|');
        // value() yields an empty string for a field the spec leaves out, where at() would need
        // all three fields to be there.
        out.push_back(ItemPerson{parts.value(0), parts.value(1), parts.value(2), {}, {}, {}});
    }
    return out;
}

// The id is left out, so a row proves a merge by the number of entries and their roles, not by
// which id survived.
QStringList shown(const ItemPersonList &list)
{
    QStringList out;
    for (const ItemPerson &person : list)
        out << person.name + u'|' + person.role;
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, pairing it by name with its "_data" slot and calling
// it once per row. Renaming one of a pair without the other leaves QFETCH with no data.
class NouveauPeopleTest : public QObject {
    Q_OBJECT

private slots:
    void crewMerge_data()
    {
        QTest::addColumn<QString>("directors");
        QTest::addColumn<QString>("writers");
        QTest::addColumn<QStringList>("expected");
        // Ada is matched by id "a" and keeps her place from the directors, so she stays ahead of
        // Cy and Bo although Bo comes first among the writers. Her role "Screenplay" gives way to
        // WRITER.
        QTest::newRow("a director who writes, once with both roles")
            << "a|Ada|;c|Cy|" << "b|Bo|;a|Ada|Screenplay"
            << QStringList{"Ada|DIRECTOR, WRITER", "Cy|DIRECTOR", "Bo|WRITER"};
        // With both ids empty the names decide; the first spelling met, "Kim Lee", is the one
        // shown.
        QTest::newRow("without ids by name, ignoring case and spaces")
            << "|Kim Lee|" << "| kim lee |" << QStringList{"Kim Lee|DIRECTOR, WRITER"};
        QTest::newRow("a name never merges with an id") << "x|Kim|" << "|Kim|"
                                                        << QStringList{"Kim|DIRECTOR", "Kim|WRITER"};
        // The name " " counts as no name, so blanks must be trimmed before the check.
        QTest::newRow("neither id nor name: dropped") << "| |" << "||" << QStringList{};
        QTest::newRow("the server's crew role never shown") << "d|Dee|Second unit" << ""
                                                           << QStringList{"Dee|DIRECTOR"};
        // Two entries with id "w" collapse into one, and the label is not repeated as "WRITER,
        // WRITER".
        QTest::newRow("a writer first met as a writer") << "" << "w|Wu|;w|Wu|Story" << QStringList{"Wu|WRITER"};
    }
    void crewMerge()
    {
        QFETCH(QString, directors);
        QFETCH(QString, writers);
        QFETCH(QStringList, expected);
        // The expected labels are English text, so the rows hold only while
        // currentAppLocalizations() gives English.
        QCOMPARE(shown(nouveauMergedCrew(people(directors), people(writers), currentAppLocalizations())), expected);
    }

    void peopleList_data()
    {
        QTest::addColumn<QString>("cast");
        QTest::addColumn<QString>("crew");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("castCount");
        QTest::addColumn<QString>("title");
        // Both Adas in the cast stay because each has her own role, and the same id in the crew
        // adds a third entry. castCount is 2, so the crew starts at index 2 of the shared list.
        QTest::newRow("cast never merged, crew after it")
            << "a|Ada|Herself;a|Ada|Narrator" << "a|Ada|"
            << QStringList{"Ada|Herself", "Ada|Narrator", "Ada|DIRECTOR"} << 2 << "Cast & Crew";
        QTest::newRow("cast alone") << "a|Ada|Mara" << "" << QStringList{"Ada|Mara"} << 1 << "Cast";
        QTest::newRow("crew alone") << "" << "b|Bo|" << QStringList{"Bo|DIRECTOR"} << 0 << "Crew";
        // The crew is one blank person here, not an empty list; it has to be dropped before the
        // title is chosen, or "Crew" would head an empty rail.
        QTest::newRow("nobody: nothing shown") << "" << "||" << QStringList{} << 0 << "";
    }
    void peopleList()
    {
        QFETCH(QString, cast);
        QFETCH(QString, crew);
        // The crew column goes in as the directors and the third list stays empty, so WRITER can't
        // appear in these rows.
        const NouveauPeopleList list = nouveauPeopleList(people(cast), people(crew), {}, currentAppLocalizations());
        QTEST(shown(list.people), "expected");
        QTEST(list.castCount, "castCount");
        QTEST(list.title, "title");
    }

    void railMeasures_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<double>("textScale");
        QTest::addColumn<int>("count"); // portraits that fill the width; 0: compact
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("avatar");
        QTest::addColumn<double>("railHeight");
        // 8 portraits of 200 and 7 gaps of 32 make 1600 + 224 = 1824. The height adds up to 244.
        QTest::newRow("TV: eight portraits and seven gaps of 32")
            << 1824.0 << true << 1.0 << 8 << 32.0 << 168.0 << 12 + 168.0 + 34 + 30;
        QTest::newRow("desktop: ten portraits and nine gaps of 40")
            << 1760.0 << false << 1.0 << 10 << 40.0 << 112.0 << 12 + 112.0 + 34 + 30;
        // At twice the text size the two text parts grow from 34 and 30 to 54 and 48, not to 68
        // and 60; portrait and gap stay as they were.
        QTest::newRow("large text: the lines clamp")
            << 1760.0 << false << 2.0 << 10 << 40.0 << 112.0 << 12 + 112.0 + 54 + 48;
    }
    void railMeasures()
    {
        QFETCH(double, width);
        QFETCH(bool, tv);
        QFETCH(double, textScale);
        QFETCH(int, count);
        QFETCH(double, gap);
        const NouveauPeopleLayout layout = nouveauPeopleLayout(width, tv, false, textScale);
        QVERIFY(!layout.compact);
        QCOMPARE(layout.gap, gap);
        // Item width has no column of its own: it is proven by filling the rail exactly, as in 10
        // * 140 + 9 * 40 = 1760. QCOMPARE on doubles allows for rounding.
        QCOMPARE(count * layout.itemWidth + (count - 1) * layout.gap, width);
        QTEST(layout.avatarSize, "avatar");
        QTEST(layout.railHeight, "railHeight");
        QCOMPARE(layout.availableWidth, width);
    }

    // A phone: portraits of about 104 with a peek of the next, the
    // portrait 0.88 of the card within 82..108; never on TV.
    void compactRail()
    {
        const NouveauPeopleLayout phone = nouveauPeopleLayout(380, false, true, 1);
        QVERIFY(phone.compact);
        QCOMPARE(phone.gap, 12.0);
        QVERIFY(phone.itemWidth >= 92 && phone.itemWidth <= 122);
        // An item 104 wide gives 91.52; one of 92 would give 80.96 and be raised to 82.
        QCOMPARE(phone.avatarSize, std::clamp(0.88 * phone.itemWidth, 82.0, 108.0));
        QCOMPARE(phone.railHeight, 12 + phone.avatarSize + 38 + 4 + 32);
        // The compact flag is set here too, so TV must win over it.
        QVERIFY(!nouveauPeopleLayout(380, true, true, 1).compact);
    }

    void personDates_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("death");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("line");
        const QDate born(1980, 6, 15);
        // 2024 - 1980 is 44, less one because 14 June comes before 15 June.
        QTest::newRow("the day before the birthday") << born << QDate() << QDate(2024, 6, 14)
                                                     << QStringLiteral("Born 15.06.1980  \u2022  Age 43");
        QTest::newRow("on the birthday") << born << QDate() << QDate(2024, 6, 15)
                                         << QStringLiteral("Born 15.06.1980  \u2022  Age 44");
        QTest::newRow("died: no age") << born << QDate(2020, 3, 7) << QDate(2024, 6, 15)
                                      << QStringLiteral("Born 15.06.1980  \u2022  Died 07.03.2020");
        QTest::newRow("a death date alone") << QDate() << QDate(1961, 3, 7) << QDate(2024, 6, 15)
                                            << QStringLiteral("Died 07.03.1961");
        // Without this case the age would come out negative.
        QTest::newRow("born later than today: no age") << QDate(2025, 1, 2) << QDate() << QDate(2024, 6, 15)
                                                       << QStringLiteral("Born 02.01.2025");
        QTest::newRow("no dates") << QDate() << QDate() << QDate(2024, 6, 15) << QString();
    }
    void personDates()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, death);
        QFETCH(QDate, today);
        // An invalid QDate stands for "no date" in the rows, since the function takes optionals.
        const auto date = [](const QDate &d) { return d.isValid() ? std::optional(d) : std::nullopt; };
        // Today is passed in, so the ages don't change with the clock.
        QTEST(nouveauPersonDateLine(date(birth), date(death), today, currentAppLocalizations()), "line");
    }

    void nextPage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("asks");
        // The limit is eight from the end: 50 - 42 = 8 asks, 50 - 41 = 9 does not.
        QTest::newRow("index 42 of 50 asks") << 42 << 50 << true;
        QTest::newRow("41 does not") << 41 << 50 << false;
        QTest::newRow("the last asks") << 49 << 50 << true;
        QTest::newRow("a short list asks at once") << 0 << 5 << true;
        // An empty list needs its own check, as 0 - 0 is also within eight.
        QTest::newRow("an empty one never") << 0 << 0 << false;
    }
    void nextPage()
    {
        QFETCH(int, index);
        QFETCH(int, length);
        QTEST(nouveauWantsNextPage(index, length), "asks");
    }
};

// The class with Q_OBJECT lives in a .cpp, so the .moc must be included below it, or its
// meta-object code is missing at link time.
TARVO_TEST_GUILESS_MAIN(NouveauPeopleTest)
#include "test_nouveau_people.moc"
