// The nouveau detail page's rules, without a window: its sections and their
// entrance, the phone-portrait test, the hero's genre and metadata lines, the
// action row's split, the ticker's timing, the resting-focus emphasis on a
// fake clock, and the Up/Down hops over a fixture of section handles.

#include "fakes/fake_clock.h"
#include "l10n/app_localizations.h"
#include "ui/screens/detail/detail_row_entries.h"
#include "ui/screens/detail/nouveau/nouveau_detail_page.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using Section = NouveauDetailPage::Section;
using Part = NouveauFocusPlacement::Part;
using Reveal = NouveauFocusPlacement::Reveal;
using namespace std::chrono_literals;

// The data tables below carry these two types as cells, which QTest stores through Qt's meta-type
// system. QList<Section> depends on the Section alias, so the alias has to come first.
Q_DECLARE_METATYPE(NouveauDetailPage::SectionInputs)
Q_DECLARE_METATYPE(QList<Section>)

namespace {

// One section of the fixture page: it can refuse focus and records what it was asked.
class FixtureSection : public NouveauSectionHandle {
public:
    // The log is held by reference and shared between handles, so it must outlive the section.
    // Sharing one list is what lets a test check the order of focus calls across sections.
    explicit FixtureSection(QString name, QStringList &log) : m_name(std::move(name)), m_log(log) {}
    // Two switches model two different refusals: focusable = false takes the section out of the
    // hop order beforehand, while accepts = false lets the hop pick it and then makes the focus
    // call fail.
    bool canFocusTop() const override { return focusable; }
    bool focusTop() override { return record(u"top"); }
    bool focusBottom() override { return record(u"bottom"); }
    std::optional<QString> topRevealKey() const override { return topKey; }
    std::optional<QString> bottomRevealKey() const override { return bottomKey; }
    bool focusable = true;
    bool accepts = true;
    // An engaged but empty key still asks for a reveal, just without a named target. Only
    // std::nullopt means that focus moves without any scrolling.
    std::optional<QString> topKey = QString();
    std::optional<QString> bottomKey = QString();

private:
    // The entry is appended before the answer is given, so a refused focus call shows in the log
    // as well.
    bool record(QStringView edge)
    {
        m_log.append(m_name + u' ' + edge.toString());
        return accepts;
    }
    QString m_name;
    QStringList &m_log;
};

class FixtureHero : public NouveauHeroHandle {
public:
    explicit FixtureHero(QStringList &log) : m_log(log) {}
    // The same flag answers both questions, so a hero without buttons drops out of the hop order
    // and Up from the first section goes on to the navigation bar.
    bool canFocusBottom() const override { return buttons; }
    bool hasFocusWithin() const override { return false; }
    bool focusBottom() override
    {
        m_log.append(QStringLiteral("hero bottom"));
        return buttons;
    }
    bool buttons = true;

private:
    QStringList &m_log;
};

// A film page: hero, chapters, extras, people, details.
struct FixturePage {
    QStringList log;
    QList<Reveal> reveals;
    FixtureHero hero{log};
    FixtureSection chapters{QStringLiteral("chapters"), log};
    FixtureSection extras{QStringLiteral("extras"), log};
    FixtureSection people{QStringLiteral("people"), log};
    FixtureSection details{QStringLiteral("details"), log};
    NouveauFocusPlacement placement;
    int navbar = 0;

    FixturePage()
    {
        placement.setHero(&hero);
        placement.setSection(Section::chapters, &chapters);
        placement.setSection(Section::extras, &extras);
        placement.setSection(Section::people, &people);
        placement.setSection(Section::details, &details);
        // Details is left out of this list on purpose: its handle is registered above, and
        // focusable() is expected to put it last by itself, as hops() checks.
        placement.setSections({Section::chapters, Section::extras, Section::people});
        // The pre-increment counts the calls and also makes the result true, which reports that
        // the bar took the focus.
        placement.setFocusNavbar([this] { return ++navbar > 0; });
        placement.setRevealer([this](const Reveal &reveal) { reveals.append(reveal); });
    }
};

// With the first field true the part stands for the hero. The section value then carries no
// meaning, but it stays the same wherever the hero is compared.
const Part kHero{true, Section::details};
Part part(Section section) { return {false, section}; }

// Returns a fresh value for each call, so a table row can change its copy without affecting the
// others. No crew is set, so the people section rests on the actors alone.
NouveauDetailPage::SectionInputs film()
{
    NouveauDetailPage::SectionInputs in;
    in.type = QStringLiteral("Movie");
    in.hasChapters = true;
    in.hasExtras = true;
    in.discovery = true;
    in.hasActors = true;
    return in;
}

} // namespace

// QTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot without that suffix, which then runs once per row, so the two names must be kept in step.
class DetailNouveauTest : public QObject {
    Q_OBJECT

private slots:
    void sectionsAndEntrance_data()
    {
        QTest::addColumn<NouveauDetailPage::SectionInputs>("inputs");
        QTest::addColumn<QList<Section>>("expected");

        QTest::newRow("film with everything") << film()
            << QList<Section>{Section::chapters, Section::extras, Section::discovery, Section::people, Section::details};
        // Episodes follow from the type alone: no other input asks for them, and the film rows
        // without chapters don't get them. They take the leading place that chapters have for a
        // film.
        auto series = film();
        series.type = QStringLiteral("Series");
        series.hasChapters = false;
        QTest::newRow("series shows episodes first") << series
            << QList<Section>{Section::episodes, Section::extras, Section::discovery, Section::people, Section::details};
        auto boxSet = NouveauDetailPage::SectionInputs{};
        boxSet.type = QStringLiteral("BoxSet");
        boxSet.boxSet = true;
        QTest::newRow("box set") << boxSet << QList<Section>{Section::collection, Section::details};
        // The film has actors and gains directors here, so the people section goes away only
        // because cast and crew are both hidden. Discovery has no hiding input in this row and
        // stays.
        auto hidden = film();
        hidden.chaptersHidden = hidden.extrasHidden = true;
        hidden.castHidden = hidden.crewHidden = true;
        hidden.hasDirectors = true;
        QTest::newRow("hidden by the user") << hidden << QList<Section>{Section::discovery, Section::details};
        // Hiding the cast removes only the actors' claim to the people section. The writers still
        // justify it, because the crew is not hidden.
        auto crewOnly = NouveauDetailPage::SectionInputs{};
        crewOnly.type = QStringLiteral("Movie");
        crewOnly.hasActors = true;
        crewOnly.hasWriters = true;
        crewOnly.castHidden = true;
        QTest::newRow("writers with cast hidden") << crewOnly << QList<Section>{Section::people, Section::details};
        // Default inputs still give one section, so details is the floor of the list and reading
        // its last entry works even for an empty item.
        QTest::newRow("nothing but details") << NouveauDetailPage::SectionInputs{} << QList<Section>{Section::details};
    }
    void sectionsAndEntrance()
    {
        QFETCH(NouveauDetailPage::SectionInputs, inputs);
        QFETCH(QList<Section>, expected);
        const QList<NouveauDetailPage::SectionEntry> entries = NouveauDetailPage::sections(inputs);
        QList<Section> kinds;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            kinds.append(entries.at(i).section);
            // The entrance is staggered by position in the resulting list and not by kind: the
            // third entry starts at 2 * 40 = 80 ms whichever section it is. The first entry has no
            // gap above it.
            QCOMPARE(entries.at(i).delayMs, int(i) * 40);
            QCOMPARE(entries.at(i).topGap, i > 0);
            QCOMPARE(entries.at(i).key, QStringLiteral("nouveau-section-") + NouveauDetailPage::sectionName(kinds.last()));
        }
        // This also covers the length. An empty list would pass through the loop without a single
        // check and fail only here.
        QCOMPARE(kinds, expected);
    }

    // Five sections give 0 to 160 ms. The key is written out here because the table test builds
    // its expected key with sectionName() itself and so would follow a renamed section without
    // failing.
    void filmEntranceDelays()
    {
        auto in = film();
        QList<int> delays;
        for (const auto &entry : NouveauDetailPage::sections(in))
            delays.append(entry.delayMs);
        QCOMPARE(delays, (QList<int>{0, 40, 80, 120, 160}));
        QCOMPARE(NouveauDetailPage::sections(in).last().key, QStringLiteral("nouveau-section-details"));
    }

    void phonePortrait_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("phonePortrait");
        // Both conditions are needed: narrower than 600 and taller than wide. 599 x 900 meets
        // both, 600 is already too wide, 900 x 412 is landscape despite its short side, and a 500
        // square is not taller than wide.
        QTest::newRow("599 x 900") << 599.0 << 900.0 << true;
        QTest::newRow("600 x 900") << 600.0 << 900.0 << false;
        QTest::newRow("phone on its side") << 900.0 << 412.0 << false;
        QTest::newRow("square") << 500.0 << 500.0 << false;
    }
    void phonePortrait()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, phonePortrait);
        QCOMPARE(NouveauDetailPage::isPhonePortrait(width, height), phonePortrait);
    }

    void genreLine_data()
    {
        QTest::addColumn<QStringList>("genres");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("line");
        // The limit of three is applied before blanks are dropped. Drama, the blank and Crime fill
        // the places, the blank then falls out, and Thriller is not moved up to replace it.
        QTest::newRow("blank uses a place") << QStringList{"Drama", " ", "Crime", "Thriller"} << false
                                            << QStringLiteral("DRAMA  \u2022  CRIME");
        QTest::newRow("trimmed, three at most") << QStringList{" sci-fi ", "Action", "War", "Drama"} << false
                                                << QStringLiteral("SCI-FI  \u2022  ACTION  \u2022  WAR");
        QTest::newRow("hidden") << QStringList{"Drama"} << true << QString();
        QTest::newRow("none left") << QStringList{"", "  "} << false << QString();
    }
    void genreLine()
    {
        QFETCH(QStringList, genres);
        QFETCH(bool, hidden);
        QFETCH(QString, line);
        QCOMPARE(NouveauDetailPage::genreLine(genres, hidden), line);
    }

    void seasonRuntime()
    {
        // A tick is 100 ns, so a second has 10,000,000 of them. The 64-bit type is needed because
        // 40 minutes already come to 24,000,000,000 ticks, beyond a 32-bit int.
        constexpr qint64 kTicksPerMinute = 60LL * 10'000'000;
        // Missing and zero runtimes are skipped and don't spoil the sum: 40 + 45 = 85 minutes.
        const auto runtime = NouveauDetailPage::seasonRuntime({40 * kTicksPerMinute, std::nullopt, 0, 45 * kTicksPerMinute});
        QVERIFY(runtime);
        QCOMPARE(std::chrono::duration_cast<std::chrono::minutes>(*runtime).count(), 85);
        // Without one positive runtime the result is empty, not zero, so a caller can tell
        // "unknown" from a length and fall back to the season's own runtime.
        QVERIFY(!NouveauDetailPage::seasonRuntime({}));
        QVERIFY(!NouveauDetailPage::seasonRuntime({std::nullopt, 0, -5}));
    }

    void metadataLine_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<int>("childCount"); // -1: none
        QTest::addColumn<int>("loadedEpisodes");
        QTest::addColumn<int>("runtimeMinutes"); // the item's own
        QTest::addColumn<int>("seasonMinutes");  // the loaded episodes' sum, 0: none
        QTest::addColumn<QStringList>("line");
        const QStringList usual{"year", "parentalRating", "runtimeAndSeasons"};
        const QStringList runtimeFirst{"runtimeAndSeasons", "year", "parentalRating"};
        // 125 minutes become 2h 5m. A film gets no end time, unlike the season rows below,
        // although the current time is set for it too.
        QTest::newRow("film") << "Movie" << usual << QStringList{} << -1 << 0 << 125 << 0
                              << QStringList{"2019", "PG-13", "2h 5m"};
        QTest::newRow("user's order") << "Movie" << runtimeFirst << QStringList{} << -1 << 0 << 125 << 0
                                      << QStringList{"2h 5m", "2019", "PG-13"};
        QTest::newRow("year hidden") << "Movie" << runtimeFirst << QStringList{"year"} << -1 << 0 << 125 << 0
                                     << QStringList{"2h 5m", "PG-13"};
        // The 45 minutes are given but must not appear: for a series the runtimeAndSeasons place
        // holds the season count, here in its singular form.
        QTest::newRow("series: seasons, no runtime") << "Series" << usual << QStringList{} << 1 << 0 << 45 << 0
                                                     << QStringList{"2019", "PG-13", "1 Season"};
        // The loaded episodes win over the child count (10, not 3), and their summed runtime wins
        // over the season's own (85, not 30). The end is 20:00 + 85 minutes = 21:25. The two
        // escapes are Unicode isolates that keep the time's direction apart from the text around
        // it.
        QTest::newRow("season: loaded episodes, summed runtime, end time")
            << "Season" << usual << QStringList{} << 3 << 10 << 30 << 85
            << QStringList{"2019", "PG-13", "10 episodes", "1h 25m", "Ends at \u206621:25\u2069"};
        // With a count of zero the episode text is left out altogether instead of reading "0
        // episodes". The season's own 30 minutes then give both the runtime and the end at 20:30.
        QTest::newRow("season falls back to its own runtime") << "Season" << usual << QStringList{} << 0 << 0 << 30 << 0
                                                              << QStringList{"2019", "PG-13", "30m", "Ends at \u206620:30\u2069"};
        // The season and episode number has no entry in the user's order, yet it is shown, ahead
        // of the runtime.
        QTest::newRow("episode") << "Episode" << usual << QStringList{"parentalRating"} << -1 << 0 << 42 << 0
                                 << QStringList{"2019", "S2 E5", "42m"};
    }
    void metadataLine()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, order);
        QFETCH(QStringList, hidden);
        QFETCH(int, childCount);
        QFETCH(int, loadedEpisodes);
        QFETCH(int, runtimeMinutes);
        QFETCH(int, seasonMinutes);
        QFETCH(QStringList, line);
        NouveauDetailPage::MetadataInputs in;
        in.type = type;
        in.productionYear = 2019;
        in.officialRating = QStringLiteral("PG-13");
        // -1 leaves the optional unset, while 0 is stored as a real count. The season fallback row
        // depends on that difference.
        if (childCount >= 0)
            in.childCount = childCount;
        in.loadedEpisodes = loadedEpisodes;
        if (type == u"Episode") {
            in.parentIndexNumber = 2;
            in.indexNumber = 5;
        }
        in.runtime = std::chrono::minutes(runtimeMinutes);
        // Zero leaves the sum unset, which is what triggers the fallback to the item's own
        // runtime.
        if (seasonMinutes > 0)
            in.seasonRuntime = std::chrono::minutes(seasonMinutes);
        in.order = order;
        in.hidden = QSet<QString>(hidden.begin(), hidden.end());
        in.use24Hour = true;
        // A fixed time keeps the "Ends at" texts independent of the machine's clock. The expected
        // strings also rely on the 24-hour setting above and on English localizations.
        in.now = QDateTime(QDate(2026, 3, 1), QTime(20, 0));
        QCOMPARE(NouveauDetailPage::metadataLine(in, currentAppLocalizations()), line);
    }

    // A season number without an episode number yields no partial label such as "S1". The runtime
    // must still come through, and year and rating stay away because the order doesn't name them.
    void episodeWithoutNumberKeepsRuntime()
    {
        NouveauDetailPage::MetadataInputs in;
        in.type = QStringLiteral("Episode");
        in.parentIndexNumber = 1;
        in.runtime = 50min;
        in.order = QStringList{QStringLiteral("runtimeAndSeasons")};
        QCOMPARE(NouveauDetailPage::metadataLine(in, currentAppLocalizations()), QStringList{QStringLiteral("50m")});
    }

    // A positive maxVisible counts the play button too: 4 leaves room for 3 secondary actions, so
    // 5 of them split into 3 and 2. Zero means automatic: up to 3 are all shown, but from 4 on
    // only 2 stay in the row and the rest overflow. -1 shows all, and lower values count as
    // automatic.
    void buttonSplit_data()
    {
        QTest::addColumn<int>("secondary");
        QTest::addColumn<int>("maxVisible");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("overflow");
        QTest::newRow("auto with 3") << 3 << 0 << 3 << 0;
        QTest::newRow("auto with 4") << 4 << 0 << 2 << 2;
        QTest::newRow("below auto counts as auto") << 5 << -2 << 2 << 3;
        QTest::newRow("play only") << 3 << 1 << 0 << 3;
        QTest::newRow("play only, nothing to hide") << 0 << 1 << 0 << 0;
        QTest::newRow("four visible, five actions") << 5 << 4 << 3 << 2;
        QTest::newRow("four visible, three actions") << 3 << 4 << 3 << 0;
        QTest::newRow("all") << 9 << -1 << 9 << 0;
    }
    void buttonSplit()
    {
        QFETCH(int, secondary);
        QFETCH(int, maxVisible);
        QFETCH(int, shown);
        QFETCH(int, overflow);
        const DetailRowSplit split = detail_row::nouveauSplit(secondary, maxVisible);
        QCOMPARE(split.firstRow, shown);
        QCOMPARE(split.overflow, overflow);
        QCOMPARE(split.hasMore(), overflow > 0);
    }

    // One pass covers the text plus the separator: (300 + 60) / 40 = 9 s. The result is held
    // between 1200 and 30000 ms: 30 / 40 gives 750 ms and is raised, 2060 / 36 gives about 57 s
    // and is capped.
    void tickerTiming_data()
    {
        QTest::addColumn<double>("text");
        QTest::addColumn<double>("separator");
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("passMs");
        QTest::newRow("300 + 60 at 40") << 300.0 << 60.0 << 40.0 << 9000;
        QTest::newRow("short pass raised") << 20.0 << 10.0 << 40.0 << 1200;
        QTest::newRow("long pass capped") << 2000.0 << 60.0 << 36.0 << 30000;
        QTest::newRow("subtitle speed") << 100.0 << 8.0 << 36.0 << 3000;
    }
    void tickerTiming()
    {
        QFETCH(double, text);
        QFETCH(double, separator);
        QFETCH(double, speed);
        QFETCH(int, passMs);
        QCOMPARE(nouveau_overflow::passDurationMs(text, separator, speed), passMs);
    }

    // The tolerance of 4 px is inclusive: against 184 px of room, 188 still counts as fitting and
    // 189 is the first width that scrolls.
    void tickerTolerance_data()
    {
        QTest::addColumn<double>("textWidth");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("fits") << 180.0 << false;
        QTest::newRow("3 px too wide") << 187.0 << false;
        QTest::newRow("4 px too wide") << 188.0 << false;
        QTest::newRow("5 px too wide") << 189.0 << true;
    }
    void tickerTolerance()
    {
        QFETCH(double, textWidth);
        QFETCH(bool, scrolls);
        // 200 wide with an inset of 8 on each side leaves 184.
        QCOMPARE(nouveau_overflow::overflows(textWidth, 200, 8), scrolls);
    }

    void restingEmphasis()
    {
        // The clock and the list are declared before the rail, so they outlive the objects that
        // use them. The callbacks write to one list, so a flicker on one card can't hide behind
        // another.
        FakeClock clock;
        QList<bool> changes;
        std::vector<std::unique_ptr<NouveauRestingEmphasis>> rail;
        for (int i = 0; i < 4; ++i)
            rail.push_back(std::make_unique<NouveauRestingEmphasis>(clock, [&changes](bool on) { changes.append(on); }));

        // Focus sweeps along the rail, one card per 100 ms: none lights up.
        for (int i = 0; i < 3; ++i) {
            // The old card loses focus before the next one gains it. Each has then rested for 100
            // ms, 20 short of the 120 it needs, and its wait must end with the focus.
            if (i > 0)
                rail[i - 1]->setFocused(false);
            rail[i]->setFocused(true);
            clock.advance(100ms);
        }
        rail[2]->setFocused(false);
        rail[3]->setFocused(true);
        QVERIFY(changes.isEmpty());
        // 119 + 1 pins the threshold at exactly 120 ms, counted from this card's own focus and not
        // from the start of the sweep.
        clock.advance(119ms);
        QVERIFY(!rail[3]->active());
        clock.advance(1ms); // the card where focus rests
        QVERIFY(rail[3]->active());
        QCOMPARE(changes, QList<bool>{true});
        for (int i = 0; i < 3; ++i)
            QVERIFY(!rail[i]->active());

        // The pointer lights a card at once; leaving it re-arms the rest only when focused.
        rail[0]->setHovered(true);
        QVERIFY(rail[0]->active());
        rail[0]->setHovered(false);
        QVERIFY(!rail[0]->active());
        // This card still has focus and had already lit up. The clock doesn't move between the
        // calls, so the emphasis must survive the pointer leaving without a new wait.
        rail[3]->setHovered(true);
        rail[3]->setHovered(false);
        QVERIFY(rail[3]->active());
        rail[3]->setFocused(false);
        QVERIFY(!rail[3]->active());
        // Well past the 120 ms, so a wait left over from the hover or the earlier focus would show
        // itself here.
        clock.advance(500ms);
        QVERIFY(!rail[3]->active());
    }

    void hops()
    {
        FixturePage page;
        QCOMPARE(page.placement.focusable(),
                 (QList<Part>{kHero, part(Section::chapters), part(Section::extras), part(Section::people),
                              part(Section::details)}));

        // Each move names the part it starts from, so these calls are independent and need not
        // form a path. Up enters a section at its top as well: from details it logs "people top".
        QVERIFY(page.placement.moveDown(kHero));
        QVERIFY(page.placement.moveDown(part(Section::extras)));
        QVERIFY(page.placement.moveUp(part(Section::details)));
        QCOMPARE(page.log, (QStringList{"chapters top", "people top", "people top"}));

        // Down from the last entry is swallowed; Up from the first reaches the bar.
        page.log.clear();
        // True means the key was consumed, though no handle was asked to take focus. A false here
        // would let the key travel on.
        QVERIFY(page.placement.moveDown(part(Section::details)));
        QVERIFY(page.log.isEmpty());
        // Without buttons the hero is no stop, so chapters becomes the first entry and Up goes to
        // the bar. The flag is restored below because the next hop needs the hero again.
        page.hero.buttons = false;
        QVERIFY(page.placement.moveUp(part(Section::chapters)));
        QCOMPARE(page.navbar, 1);
        page.hero.buttons = true;

        // Up into the hero and into the details' bottom.
        QVERIFY(page.placement.moveUp(part(Section::chapters)));
        QVERIFY(page.placement.moveDown(part(Section::people)));
        QCOMPARE(page.log, (QStringList{"hero bottom", "details top"}));

        // A part that is not focusable, and a focus call that fails, do not move.
        page.log.clear();
        // Episodes is not part of this page, so there is no position to move from, and no handle
        // is called either.
        QVERIFY(!page.placement.moveDown(part(Section::episodes)));
        // A section that can't take focus is stepped over: Down from chapters passes extras and
        // lands on people.
        page.extras.focusable = false;
        QVERIFY(page.placement.moveDown(part(Section::chapters)));
        QCOMPARE(page.log, QStringList{"people top"});
        // A refusal at the focus call is different from being skipped: the move fails and doesn't
        // try details, which would have accepted. Refusing focus also doesn't stop people from
        // being a starting point for Up.
        page.people.accepts = false;
        QVERIFY(!page.placement.moveDown(part(Section::chapters)));
        QVERIFY(page.placement.moveUp(part(Section::people)));
        QCOMPARE(page.log.last(), QStringLiteral("chapters top"));

        // Before the item has loaded only the hero takes part.
        page.placement.setHasItem(false);
        QCOMPARE(page.placement.focusable(), QList<Part>{kHero});
    }

    void revealsOnlyTheNewest()
    {
        FixturePage page;
        // A move only queues its reveal, and frame() delivers it. Two moves before one frame leave
        // just the later target, so the page doesn't scroll towards chapters on its way to extras.
        QVERIFY(page.placement.moveDown(kHero));
        QVERIFY(page.placement.moveDown(part(Section::chapters)));
        page.placement.frame();
        QCOMPARE(page.reveals, (QList<Reveal>{Reveal{part(Section::extras), {}}}));

        // The details' top aims at its anchor; a paging step drops what is pending.
        page.reveals.clear();
        // The fixture's details handle offers only an empty key, so the anchor name comes from the
        // placement itself.
        QVERIFY(page.placement.moveDown(part(Section::people)));
        page.placement.frame();
        QCOMPARE(page.reveals, (QList<Reveal>{Reveal{part(Section::details), QStringLiteral("details-anchor")}}));
        page.reveals.clear();
        QVERIFY(page.placement.moveUp(part(Section::chapters)));
        page.placement.cancelReveals();
        page.placement.frame();
        QVERIFY(page.reveals.isEmpty());

        // Discovery reveals by its own key, and without one moves focus and scrolls nothing.
        FixtureSection discovery(QStringLiteral("discovery"), page.log);
        page.placement.setSection(Section::discovery, &discovery);
        // Replacing the list makes discovery the first stop below the hero, so Down from the hero
        // reaches it directly.
        page.placement.setSections({Section::discovery});
        discovery.topKey = QStringLiteral("discovery-rail");
        QVERIFY(page.placement.moveDown(kHero));
        page.placement.frame();
        QCOMPARE(page.reveals, (QList<Reveal>{Reveal{part(Section::discovery), QStringLiteral("discovery-rail")}}));
        page.reveals.clear();
        // The log check below proves that focus did move, so the empty reveal list is not just the
        // result of a failed hop.
        discovery.topKey = std::nullopt;
        QVERIFY(page.placement.moveDown(kHero));
        page.placement.frame();
        QVERIFY(page.reveals.isEmpty());
        QCOMPARE(page.log.last(), QStringLiteral("discovery top"));

        // Up into the hero reveals the top of the page.
        QVERIFY(page.placement.moveUp(part(Section::discovery)));
        page.placement.frame();
        QCOMPARE(page.reveals, (QList<Reveal>{Reveal{kHero, {}}}));
    }

    // A page is 40 % of the viewport, here 400: 1200 goes to 1600 and back. Down is clamped to the
    // end (2900 + 400 becomes 3000). Up leaves the section once the offset is not past the anchor,
    // which is also why an anchor at 3500 gives no Up step from 3000.
    void detailsPaging_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("anchor");
        QTest::addColumn<double>("down"); // -1: none
        QTest::addColumn<double>("up");   // -1: Up leaves the section
        // A 1000-high viewport over 3000 of scroll; the details' top sits at 1200.
        QTest::newRow("at the details' top") << 1200.0 << 1200.0 << 1600.0 << -1.0;
        QTest::newRow("one page in") << 1600.0 << 1200.0 << 2000.0 << 1200.0;
        QTest::newRow("two pages in") << 2000.0 << 1200.0 << 2400.0 << 1600.0;
        QTest::newRow("near the end") << 2900.0 << 1200.0 << 3000.0 << 2500.0;
        QTest::newRow("anchor beyond the end") << 3000.0 << 3500.0 << 3000.0 << -1.0;
    }
    void detailsPaging()
    {
        QFETCH(double, offset);
        QFETCH(double, anchor);
        QFETCH(double, down);
        QFETCH(double, up);
        // The fields are the offset, the scroll range's two ends, the viewport height and the
        // anchor. Offsets here are never negative, so -1 can stand for "no step" in the table.
        const NouveauFocusPlacement::Scroll scroll{offset, 0, 3000, 1000, anchor};
        QCOMPARE(NouveauFocusPlacement::detailsPageDown(scroll).value_or(-1), down);
        QCOMPARE(NouveauFocusPlacement::detailsPageUp(scroll).value_or(-1), up);
        // A viewport of zero height gives no page to step by, and without a known anchor Up can't
        // tell where the section begins, so both return nothing.
        QVERIFY(!NouveauFocusPlacement::detailsPageDown({offset, 0, 3000, 0, anchor}));
        QVERIFY(!NouveauFocusPlacement::detailsPageUp({offset, 0, 3000, 1000, std::nullopt}));
    }

    void readingStep_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("top");    // the reading block's edges in the window
        QTest::addColumn<double>("bottom");
        QTest::addColumn<bool>("down");
        QTest::addColumn<double>("to"); // -1: nothing left, the key moves on
        // A 1000-high window over 3000 of scroll.
        QTest::newRow("long block, down by 52 %") << 500.0 << 1000.0 << 200.0 << 2500.0 << true << 1020.0;
        QTest::newRow("52 % of a shorter viewport") << 0.0 << 600.0 << 200.0 << 2000.0 << true << 312.0;
        QTest::newRow("down the last stretch") << 500.0 << 1000.0 << -900.0 << 1000.0 << true << 640.0;
        QTest::newRow("bottom within 86 %") << 500.0 << 1000.0 << -900.0 << 860.0 << true << -1.0;
        QTest::newRow("down clamped at the end") << 2900.0 << 1000.0 << -500.0 << 2000.0 << true << 3000.0;
        QTest::newRow("down at the end") << 3000.0 << 1000.0 << -500.0 << 2000.0 << true << -1.0;
        // Up mirrors this with the top edge and a mark at 14 %: 1500 - 520 = 980 in a long block,
        // but a top at 100 needs only 40 to reach 140, so 1000 goes to 960. At 141 the edge is
        // already past its mark and the key moves on.
        QTest::newRow("up by 52 %") << 1500.0 << 1000.0 << -800.0 << 600.0 << false << 980.0;
        QTest::newRow("up the last stretch") << 1000.0 << 1000.0 << 100.0 << 1400.0 << false << 960.0;
        QTest::newRow("top below 14 %") << 1000.0 << 1000.0 << 141.0 << 1400.0 << false << -1.0;
        QTest::newRow("up clamped at the start") << 100.0 << 1000.0 << -400.0 << 1400.0 << false << 0.0;
    }
    void readingStep()
    {
        QFETCH(double, offset);
        QFETCH(double, viewport);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(bool, down);
        QFETCH(double, to);
        // Viewport and window height are separate fields: the step is taken from the first and the
        // edge marks from the second. In the 600-high row the step is 312 while the bottom mark
        // stays at 860.
        const NouveauFocusPlacement::Reading reading{offset, 0, 3000, viewport, 1000, top, bottom};
        QCOMPARE(NouveauFocusPlacement::readingStep(reading, down).value_or(-1), to);
    }
};

// The Q_OBJECT class is defined in this source file and not in a header, so the generated moc code
// has to be included here, after the class.
TARVO_TEST_GUILESS_MAIN(DetailNouveauTest)
#include "test_detail_nouveau.moc"
