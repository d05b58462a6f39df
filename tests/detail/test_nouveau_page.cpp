// The nouveau layout's page model: the window's figures, the row's split
// with the primary pill, the primary's progress and time left, what a film
// and a series page show over the loopback fake server, the cards' ticker,
// and the hops carried out by the view's parts (QML items with their focus
// functions), each reveal told after the frame.

#include "detail_fixture.h"
#include "fakes/fake_clock.h"
#include "l10n/app_localizations.h"
#include "ui/components/drawn/drawn_text.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/detail_row_entries.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/modern/modern_detail_page.h"
#include "data/viewmodels/detail_file_information.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "ui/components/focus/hub_focus_memory.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/detail/nouveau/nouveau_chapters_rail.h"
#include "ui/screens/detail/nouveau/nouveau_detail_page.h"
#include "ui/screens/detail/nouveau/nouveau_episodes_rail.h"
#include "ui/screens/detail/nouveau/nouveau_hero_layout.h"
#include "ui/screens/detail/nouveau/nouveau_overflow_text.h"
#include "ui/screens/detail/nouveau/nouveau_page_model.h"
#include "test_registry.h"

#include <QAbstractItemModel>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

struct NouveauRig : DetailScreenRig {
    std::unique_ptr<NouveauPageModel> page = std::make_unique<NouveauPageModel>();

    void open(const QString &itemId)
    {
        page->setScreenModel(openScreen(itemId));
    }
};

// A part of the view: its focus functions answer `can` and count the calls.
const char *const kPartQml = R"(
import QtQuick
Item {
    property bool can: true
    property int tops: 0
    property int bottoms: 0
    function canFocusTop() { return can }
    function canFocusBottom() { return can }
    function focusTop() { tops++; return can }
    function focusBottom() { bottoms++; return can }
}
)";

// Playback's forecast as a test scripts it: every verdict asked is
// recorded; it fails while `refuse` is set, else plays directly.
struct ScriptedForecast : DetailPlayForecast {
    QList<DirectPlayKey> asked;
    bool refuse = true;
    DetailTrackChoice highlightedTracks(const AggregatedItem &, const std::optional<QString> &, std::optional<int>,
                                        std::optional<int>) override
    {
        return {};
    }
    QCoro::Task<DirectPlayVerdict> directPlayVerdict(AggregatedItem, DirectPlayKey key) override
    {
        asked.append(key);
        if (refuse)
            throw std::runtime_error("HTTP 500");
        co_return DirectPlayVerdict{true, true, {}};
    }
};

std::unique_ptr<QQuickItem> nouveauPart(QQmlEngine &engine)
{
    QQmlComponent component(&engine);
    component.setData(kPartQml, QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
    if (!item)
        qWarning() << component.errors();
    return item;
}

} // namespace

class NouveauPageTest : public QObject {
    Q_OBJECT

private slots:
    void figures_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("phonePortrait");
        QTest::addColumn<double>("contentWidth");
        QTest::addColumn<double>("logoMaxWidth");
        QTest::addColumn<double>("insetLeft");
        QTest::addColumn<double>("heroGap");
        QTest::addColumn<double>("sectionGap");
        QTest::addColumn<double>("detailsGap");
        // 1920 wide: scale 1, the content capped at 680, the inset 4.6 %.
        QTest::newRow("desktop 1920") << 1920.0 << 1080.0 << false << false << 680.0 << 480.0 << 88.32 << 64.0 << 64.0
                                      << 80.0;
        // A TV keeps its 56 px inset; the scale reaches its 1.08 cap.
        QTest::newRow("tv 2560") << 2560.0 << 1440.0 << true << false << 680.0 << 518.4 << 56.0 << 64.0 << 64.0 << 80.0;
        // 1280: scale 0.9 (clamped), the content at its 540 floor.
        QTest::newRow("desktop 1280") << 1280.0 << 800.0 << false << false << 540.0 << 432.0 << 58.88 << 64.0 << 64.0
                                      << 80.0;
        // 599 × 900 is a phone in portrait: the logo 72 % of the width less
        // 40, insets 20, gaps 32 and 56.
        QTest::newRow("phone portrait 599") << 599.0 << 900.0 << false << true << 599.0 << 402.48 << 20.0 << 32.0
                                            << 32.0 << 56.0;
        // 600 × 900 is portrait but not a phone's: narrow sizes, gaps 48, 64, 80.
        QTest::newRow("portrait 600") << 600.0 << 900.0 << false << false << 540.0 << 394.2 << 28.0 << 48.0 << 64.0
                                      << 80.0;
    }
    void figures()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, tv);
        QFETCH(bool, phonePortrait);
        NouveauHeroInputs in;
        in.width = width;
        in.height = height;
        in.tv = tv;
        const NouveauHeroFigures f = nouveauHeroFigures(in);
        QCOMPARE(f.phonePortrait, phonePortrait);
        QFETCH(double, contentWidth);
        QFETCH(double, logoMaxWidth);
        QFETCH(double, insetLeft);
        QFETCH(double, heroGap);
        QFETCH(double, sectionGap);
        QFETCH(double, detailsGap);
        QCOMPARE(f.contentWidth, contentWidth);
        QCOMPARE(f.logoMaxWidth, logoMaxWidth);
        QCOMPARE(f.insetLeft, insetLeft);
        QCOMPARE(f.heroGap, heroGap);
        QCOMPARE(f.sectionGap, sectionGap);
        QCOMPARE(f.detailsGap, detailsGap);
    }

    // A scrolling action row gets its pointer arrows on a desktop only.
    void rowArrows_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("arrows");
        QTest::newRow("desktop") << false << false << true;
        QTest::newRow("tv") << true << false << false;
        QTest::newRow("phone") << false << true << false;
    }
    void rowArrows()
    {
        QFETCH(bool, tv);
        QFETCH(bool, phone);
        QFETCH(bool, arrows);
        NouveauHeroInputs in;
        in.width = 1920;
        in.height = 1080;
        in.tv = tv;
        in.phoneFormFactor = phone;
        QCOMPARE(nouveauHeroFigures(in).rowArrows, arrows);
    }

    void buttonScale()
    {
        // The desktop scale grows the buttons, not on a compact window.
        NouveauHeroInputs in;
        in.width = 1920;
        in.height = 1080;
        in.desktopScale = 1.25;
        QCOMPARE(nouveauHeroFigures(in).buttonScale, 1.25);
        in.width = 560;
        QCOMPARE(nouveauHeroFigures(in).buttonScale, nouveauActionScale(560));
        QCOMPARE(nouveauActionScale(560), 1.0);
        QCOMPARE(nouveauActionScale(400), 0.93023255813953487);
        QCOMPARE(nouveauActionScale(qQNaN()), 1.0);
    }

    // The row's split: the pill always stands; the secondary buttons follow
    // the nouveau rule.
    void rowSplit_data()
    {
        QTest::addColumn<int>("secondary");
        QTest::addColumn<int>("preference");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("overflow");
        QTest::newRow("auto, three") << 3 << 0 << 4 << 0;
        QTest::newRow("auto, four") << 4 << 0 << 3 << 2;
        QTest::newRow("play only") << 2 << 1 << 1 << 2;
        QTest::newRow("four visible, four") << 4 << 4 << 4 << 1;
        QTest::newRow("all") << 7 << -1 << 8 << 0;
    }
    void rowSplit()
    {
        QFETCH(int, secondary);
        QFETCH(int, preference);
        QList<DetailRowEntry> entries;
        DetailRowEntry play;
        play.key = QStringLiteral("play");
        play.primary = true;
        entries.append(play);
        for (int i = 0; i < secondary; ++i) {
            DetailRowEntry e;
            e.key = QStringLiteral("b%1").arg(i);
            entries.append(e);
        }
        DetailRowMetrics metrics;
        metrics.nouveau = true;
        metrics.maxVisiblePreference = preference;
        metrics.windowWidth = 500; // the other looks' width limits do not apply
        const DetailRowSplit split = detail_row::split(entries, QStringLiteral("Series"), metrics);
        QTEST(split.firstRow, "firstRow");
        QTEST(split.overflow, "overflow");
        QCOMPARE(entries.first().key, QStringLiteral("play"));
        QCOMPARE(entries.first().overflow, false);
        QCOMPARE(entries.last().overflow, split.overflow > 0);
    }

    // A started film's pill shows how far it got and what is left.
    void primaryProgress_data()
    {
        QTest::addColumn<qint64>("positionTicks");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("trailing");
        QTest::newRow("unstarted") << qint64(0) << -1.0 << QString();
        // 30 of 100 minutes.
        QTest::newRow("a third in") << qint64(30) * 60 * 10000000 << 0.3 << QStringLiteral("1h 10m remaining");
    }
    void primaryProgress()
    {
        QFETCH(qint64, positionTicks);
        const json raw = {{"Type", "Movie"},
                          {"MediaType", "Video"},
                          {"RunTimeTicks", qint64(100) * 60 * 10000000},
                          {"UserData", {{"Played", false}, {"PlaybackPositionTicks", positionTicks}}}};
        DetailRowInputs inputs;
        const QList<DetailRowEntry> entries =
            detail_row::entries(detailItem(raw), inputs, nullptr, currentAppLocalizations());
        QVERIFY(!entries.isEmpty() && entries.first().primary);
        QTEST(entries.first().progress, "progress");
        QTEST(entries.first().trailingLabel, "trailing");
    }

    void studioNames()
    {
        QCOMPARE(nouveauStudioNames({QStringLiteral(" North Light "), QStringLiteral(""), QStringLiteral("north light"),
                                     QStringLiteral("  "), QStringLiteral("Harbour")}),
                 (QStringList{QStringLiteral("North Light"), QStringLiteral("Harbour")}));
    }

    // Moves between wrapped studio badges by their centres: two rows, the
    // first of three badges (x 50, 150, 250), the second of two (x 100,
    // 200) 5 px off the row line; rows are apart by more than 12 px.
    void studioMoves_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("move");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("to");
        using M = NouveauDetailPage::Move;
        QTest::newRow("right in the row") << 0 << int(M::right) << false << 1;
        QTest::newRow("right at the row's end") << 2 << int(M::right) << false << -1;
        QTest::newRow("left at the row's start") << 0 << int(M::left) << false << -1;
        QTest::newRow("left in the second row") << 4 << int(M::left) << false << 3;
        QTest::newRow("down to the nearest in x") << 0 << int(M::down) << false << 3;
        QTest::newRow("down, a tie goes left") << 1 << int(M::down) << false << 3;
        QTest::newRow("down, a tie goes right in rtl") << 1 << int(M::down) << true << 4;
        QTest::newRow("down from the last row") << 3 << int(M::down) << false << -1;
        QTest::newRow("up to the nearest in x") << 4 << int(M::up) << false << 1;
        QTest::newRow("up, a tie goes left") << 3 << int(M::up) << false << 0;
        QTest::newRow("up from the first row") << 2 << int(M::up) << false << -1;
        QTest::newRow("out of range") << 7 << int(M::down) << false << -1;
    }
    void studioMoves()
    {
        QFETCH(int, from);
        QFETCH(int, move);
        QFETCH(bool, rightToLeft);
        const QList<QPointF> centres{{50, 20}, {150, 20}, {250, 20}, {100, 72}, {200, 77}};
        QTEST(NouveauDetailPage::badgeMove(centres, from, NouveauDetailPage::Move(move), rightToLeft), "to");
    }
    // A badge 12 px lower stays in the row; 13 px lower starts the next.
    void studioRowTolerance()
    {
        using M = NouveauDetailPage::Move;
        QCOMPARE(NouveauDetailPage::badgeMove({{50, 20}, {150, 32}}, 0, M::right, false), 1);
        QCOMPARE(NouveauDetailPage::badgeMove({{50, 20}, {150, 32}}, 0, M::down, false), -1);
        QCOMPARE(NouveauDetailPage::badgeMove({{50, 20}, {150, 33}}, 0, M::right, false), -1);
        QCOMPARE(NouveauDetailPage::badgeMove({{50, 20}, {150, 33}}, 0, M::down, false), 1);
    }

    // A section is drawn while its box, 64 px wider on each side, meets
    // the page's view (a view of 1000 px from 500 down).
    void sectionDrawn_data()
    {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("inside") << 700.0 << 200.0 << true;
        QTest::newRow("across the bottom edge") << 1400.0 << 300.0 << true;
        QTest::newRow("below, within the margin") << 1563.0 << 300.0 << true;
        QTest::newRow("below, past the margin") << 1564.0 << 300.0 << false;
        QTest::newRow("above, within the margin") << 200.0 << 237.0 << true;
        QTest::newRow("above, past the margin") << 200.0 << 236.0 << false;
        QTest::newRow("taller than the view") << 0.0 << 3000.0 << true;
        QTest::newRow("not a number") << qQNaN() << 300.0 << true;
    }
    void sectionDrawn()
    {
        QFETCH(double, top);
        QFETCH(double, height);
        QTEST(NouveauDetailPage::sectionDrawn(top, height, 500, 1000), "drawn");
    }

    // The technical description: four columns from exactly 900 px on
    // (12 : 10 : 11 : 11 beside three 57 px dividers), else one.
    void detailsColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("899") << 899.0 << 0;
        QTest::newRow("900") << 900.0 << 4;
        QTest::newRow("1760") << 1760.0 << 4;
        QTest::newRow("not a number") << qQNaN() << 0;
    }
    void detailsColumns()
    {
        QFETCH(double, width);
        const QList<double> widths = NouveauDetailPage::detailsColumnWidths(width);
        QTEST(int(widths.size()), "columns");
        if (widths.isEmpty())
            return;
        QCOMPARE(widths[0] + widths[1] + widths[2] + widths[3] + 3 * 57, width);
        QCOMPARE(widths[0] / widths[1], 1.2);
        QCOMPARE(widths[2], widths[3]);
        QCOMPARE(widths[0] / widths[2], 12.0 / 11);
    }

    // A film of the fake server: its hero texts, the genre and metadata
    // lines, the section list ending with the details, and its file.
    void filmPage()
    {
        NouveauRig r;
        r.open(r.rig.first(QStringLiteral("Movie")));
        QTRY_VERIFY_WITH_TIMEOUT(!r.page->hero()->title().isEmpty(), 20000);
        QCOMPARE(r.page->itemType(), QStringLiteral("Movie"));
        QVERIFY(!r.page->metadata().isEmpty());
        const QList<NouveauSectionRow> &rows = r.page->sectionRows().rows();
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.last().key, QStringLiteral("nouveau-section-details"));
        QCOMPARE(rows.last().kind, int(NouveauPageModel::SectionKind::Details));
        QCOMPARE(rows.last().delayMs, 40 * int(rows.size() - 1));
        QTRY_VERIFY_WITH_TIMEOUT(r.page->detailsShown(), 20000);
        QVERIFY(!r.page->fileName().isEmpty() || !r.page->studios().isEmpty());
        QVERIFY(r.page->dimAlpha() >= 0 && r.page->dimAlpha() <= 0.8);
        // Its tracks, every one listed, at most one audio track marked as
        // the one playback would pick; no request-service
        // pieces without the service.
        ModernDetailsTab *file = r.page->fileDetails();
        QTRY_VERIFY_WITH_TIMEOUT(file->shown(), 20000);
        auto *audio = qobject_cast<QAbstractItemModel *>(file->audioLinesObject());
        auto *subtitles = qobject_cast<QAbstractItemModel *>(file->subtitleLinesObject());
        QVERIFY(audio && subtitles);
        int audioStreams = 0;
        int subtitleStreams = 0;
        const nlohmann::json film = r.rig.server.storedItem(r.page->itemId());
        for (const nlohmann::json &stream : film["MediaSources"][0].value("MediaStreams", nlohmann::json::array())) {
            audioStreams += stream.value("Type", std::string()) == "Audio" ? 1 : 0;
            subtitleStreams += stream.value("Type", std::string()) == "Subtitle" ? 1 : 0;
        }
        QVERIFY(audioStreams > 0);
        QCOMPARE(audio->rowCount(), audioStreams);
        QCOMPARE(subtitles->rowCount(), subtitleStreams);
        const int highlighted = audio->roleNames().key("highlighted");
        int marked = 0;
        for (int i = 0; i < audio->rowCount(); ++i)
            marked += audio->data(audio->index(i, 0), highlighted).toBool() ? 1 : 0;
        QVERIFY(marked <= 1); // this rig has no playback forecast to mark one
        QVERIFY(r.page->seerrTags().isEmpty());
        QVERIFY(!r.page->seerrStats());
    }

    // A title's people over the fake server: its actors first in their
    // order, then each director or writer once with the catalogue's roles;
    // a portrait opens the person's page of the film's server, its picture
    // twice the portrait's size; ten portraits fill a desktop rail.
    void peopleRail()
    {
        NouveauRig r;
        r.page->setScreenWidth(1920);
        r.page->setScreenHeight(1080);
        r.open(QStringLiteral("f2ba00456a61250f2471f6ffd9cc2b48")); // Deep Field: two actors, a guest, one director-writer
        NouveauPeopleRail *people = r.page->people();
        QTRY_VERIFY_WITH_TIMEOUT(people->count() > 0, 20000);
        ItemDetailViewModel *vm = r.screen->viewModel();
        QStringList expected;
        for (const ItemPerson &actor : vm->actors())
            expected << actor.name + u'|' + actor.role;
        expected << QStringLiteral("Noor Fixture|DIRECTOR, WRITER");
        QStringList shown;
        for (const DetailCard &card : people->cards().rows())
            shown << card.title + u'|' + card.subtitle;
        QCOMPARE(shown, expected);
        QCOMPARE(people->title(), QStringLiteral("Cast & Crew"));
        const DetailCard &first = people->cards().rows().first();
        QCOMPARE(first.route, Destinations::item(first.id, {.serverId = vm->item()->serverId()}));
        people->setAvailableWidth(1760);
        QCOMPARE(10 * people->cardWidth() + 9 * people->gap(), 1760.0);
        QVERIFY(people->memoryKey().startsWith(r.page->memoryPrefix()));
    }

    // The chapters rail's measures: four whole cards and 15 % of a fifth
    // with 40 px gaps; on a phone-sized screen 220 to 300 px with 14 px
    // gaps; each card a 16:9 picture and 58 px of texts.
    void chaptersMeasures_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<double>("gap");
        QTest::newRow("tv") << 1920.0 << false << (1920.0 - 160) / 4.15 << 40.0;
        QTest::newRow("desktop") << 1180.0 << false << (1180.0 - 160) / 4.15 << 40.0;
        QTest::newRow("narrower than the gaps") << 100.0 << false << 0.0 << 40.0;
        QTest::newRow("phone") << 372.0 << true << NouveauRailMetrics{14, 260, 220, 300, 0.22, 1}.itemWidth(372) << 14.0;
    }
    void chaptersMeasures()
    {
        QFETCH(double, width);
        QFETCH(bool, compact);
        QFETCH(double, cardWidth);
        QFETCH(double, gap);
        const NouveauRailMeasures m = nouveauChaptersMeasures(width, compact);
        QCOMPARE(m.cardWidth, cardWidth);
        QCOMPARE(m.gap, gap);
        QCOMPARE(m.imageHeight, cardWidth * 9 / 16);
        QCOMPARE(m.rowHeight, cardWidth * 9 / 16 + 58);
        if (compact)
            QVERIFY(m.cardWidth >= 220 && m.cardWidth <= 300);
        if (width == 1920.0)
            QCOMPARE(qRound(m.rowHeight), 297);
        // The extras' cards: the same, 40 px taller on a phone.
        const NouveauRailMeasures extras = nouveauExtrasMeasures(width, compact);
        QCOMPARE(extras.cardWidth, cardWidth);
        QCOMPARE(extras.rowHeight, m.rowHeight + (compact ? 40 : 0));
    }

    // A film with chapters lists one rail card per chapter, each playing
    // from its start, under a focus-memory key of this page that is
    // forgotten when the page goes.
    void filmChaptersRail()
    {
        NouveauRig r;
        QString film;
        for (const QString &id : r.rig.server.itemIds(QStringLiteral("Movie"))) {
            if (!r.rig.server.storedItem(id).value("Chapters", nlohmann::json::array()).empty()) {
                film = id;
                break;
            }
        }
        QVERIFY2(!film.isEmpty(), "the fake library holds a film with chapters");
        r.page->setScreenWidth(1920);
        r.page->setScreenHeight(1080);
        r.open(film);
        QTRY_VERIFY_WITH_TIMEOUT(r.page->chapters()->count() > 0, 20000);
        const nlohmann::json chapters = r.rig.server.storedItem(film)["Chapters"];
        QCOMPARE(r.page->chapters()->count(), int(chapters.size()));
        const QList<NouveauSectionRow> &rows = r.page->sectionRows().rows();
        QVERIFY(std::any_of(rows.cbegin(), rows.cend(), [](const NouveauSectionRow &row) {
            return row.kind == int(NouveauPageModel::SectionKind::Chapters);
        }));
        const DetailCard last = r.page->chapters()->cards().rows().last();
        QCOMPARE(last.startMs, chapters.back().value("StartPositionTicks", qint64(0)) / 10000);
        QVERIFY(!last.title.isEmpty());
        const QString key = r.page->chapters()->memoryKey();
        QVERIFY(key.startsWith(r.page->memoryPrefix()));
        r.page->chapters()->setAvailableWidth(1920 - 2 * r.page->figures()->property("sectionInset").toDouble());
        QVERIFY(r.page->chapters()->cardWidth() > 300);

        HubFocusMemory::set(key, 2);
        QCOMPARE(HubFocusMemory::peek(key), std::optional<int>(2));
        r.page.reset();
        QCOMPARE(HubFocusMemory::peek(key), std::nullopt);
    }

    // The episodes rail's measures: 4.15 cards with 40 px gaps, 3.25 with
    // 32 on a TV, phone-sized 240 to 340 px with 14 px gaps.
    void episodesMeasures_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("railHeight");
        const double desktop = (1920.0 - 4 * 40) / 4.15;
        const double tv = (1920.0 - 3 * 32) / 3.25;
        const double phone = NouveauRailMetrics{14, 300, 240, 340, 0.22, 1}.itemWidth(380);
        QTest::newRow("desktop") << 1920.0 << false << false << desktop << 40.0 << 82 + desktop * 9 / 16 + 16;
        QTest::newRow("tv") << 1920.0 << true << false << tv << 32.0 << 82 + tv * 9 / 16 + 16;
        QTest::newRow("phone") << 380.0 << false << true << phone << 14.0 << 10 + phone * 9 / 16 + 92 + 6;
    }
    void episodesMeasures()
    {
        QFETCH(double, width);
        QFETCH(bool, tv);
        QFETCH(bool, compact);
        QFETCH(double, cardWidth);
        QFETCH(double, gap);
        QFETCH(double, railHeight);
        const NouveauRailMeasures m = nouveauEpisodesMeasures(width, tv, compact);
        QCOMPARE(m.cardWidth, cardWidth);
        QCOMPARE(m.gap, gap);
        QCOMPARE(m.imageHeight, cardWidth * 9 / 16);
        QCOMPARE(m.rowHeight, railHeight);
        QCOMPARE(m.compact, compact);
        if (!compact)
            QCOMPARE(qRound(m.cardWidth * 10), tv ? 5612 : 4241);
    }

    // A season's request status draws a dot for pending, processing and
    // partly available only.
    void seasonDots_data()
    {
        QTest::addColumn<qint64>("status"); // -1: none
        QTest::addColumn<int>("dot");
        QTest::newRow("none") << qint64(-1) << -1;
        QTest::newRow("unknown") << qint64(1) << -1;
        QTest::newRow("pending") << qint64(2) << 2;
        QTest::newRow("processing") << qint64(3) << 3;
        QTest::newRow("partly") << qint64(4) << 4;
        QTest::newRow("available") << qint64(5) << -1;
        QTest::newRow("deleted") << qint64(7) << -1;
    }
    void seasonDots()
    {
        QFETCH(qint64, status);
        QFETCH(int, dot);
        QCOMPARE(nouveauSeasonDotStatus(status < 0 ? std::nullopt : std::optional(status)), dot);
    }

    // The phone season menu: under the trigger where it fits or where there
    // is no less room, else above; its height capped, kept 12 px inside.
    void seasonMenuPlace_data()
    {
        QTest::addColumn<QRectF>("trigger");
        QTest::addColumn<int>("count");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QRectF>("menu");
        QTest::addColumn<bool>("below");
        const QSizeF phone(412, 915);
        QTest::newRow("below") << QRectF(20, 300, 150, 44) << 3 << phone << QRectF(20, 348, 200, 148) << true;
        QTest::newRow("above near the bottom") << QRectF(20, 800, 150, 44) << 3 << phone << QRectF(20, 648, 200, 148)
                                               << false;
        QTest::newRow("capped at 420") << QRectF(20, 100, 150, 44) << 12 << phone << QRectF(20, 148, 200, 420) << true;
        QTest::newRow("kept inside on the right") << QRectF(300, 300, 100, 44) << 2 << phone
                                                  << QRectF(200, 348, 200, 104) << true;
        // 0.68 of 400 caps it at 272; more room below than above: below,
        // pulled up to stay inside, and 12 from the left edge.
        QTest::newRow("short screen") << QRectF(0, 150, 100, 44) << 10 << QSizeF(412, 400)
                                      << QRectF(12, 116, 200, 272) << true;
    }
    void seasonMenuPlace()
    {
        QFETCH(QRectF, trigger);
        QFETCH(int, count);
        QFETCH(QSizeF, screen);
        QFETCH(QRectF, menu);
        QFETCH(bool, below);
        const NouveauSeasonMenuPlace place = nouveauSeasonMenuPlace(trigger, count, screen);
        QCOMPARE(place.rect, menu);
        QCOMPARE(place.below, below);
    }

    // The rail is one list by season and episode, whatever order the server
    // gave, so that its seasons follow the selector's (specials first); an
    // episode without numbers counts as 0 and never selects a season.
    void episodesRailOrder()
    {
        auto episode = [](const QString &id, std::optional<int> season, std::optional<int> number) {
            nlohmann::json raw = {{"Type", "Episode"}, {"Name", id.toStdString()}};
            if (season)
                raw["ParentIndexNumber"] = *season;
            if (number)
                raw["IndexNumber"] = *number;
            return detailItem(raw, id);
        };
        NouveauEpisodesInputs in;
        in.series = true;
        in.episodes = {episode(QStringLiteral("s2e1"), 2, 1), episode(QStringLiteral("s1e2"), 1, 2),
                       episode(QStringLiteral("loose"), std::nullopt, 5), episode(QStringLiteral("s1e1"), 1, 1),
                       episode(QStringLiteral("special"), 0, 1)};
        NouveauEpisodesRail rail;
        rail.update(in, currentAppLocalizations(), QStringLiteral("k"));
        QStringList order;
        for (const NouveauEpisodeCard &card : rail.cards().rows())
            order.append(card.itemId);
        QCOMPARE(order, (QStringList{QStringLiteral("special"), QStringLiteral("loose"), QStringLiteral("s1e1"),
                                     QStringLiteral("s1e2"), QStringLiteral("s2e1")}));
        QCOMPARE(rail.itemAt(0)->id(), QStringLiteral("special"));
        QCOMPARE(rail.seasons(), (QVariantList{0, 1, 2}));
        QCOMPARE(rail.selectSeason(0), 0);
        QCOMPARE(rail.selectSeason(1), 2);
        rail.followCard(1); // the episode without a season
        QCOMPARE(rail.selectedSeason(), 1);
        // The rail starts at the first unplayed episode, marked as the next
        // one (an unwatched one before a watched one too), or at the first
        // when all are watched; a new page's focus memory starts there too.
        QCOMPARE(rail.startIndex(), 0);
        QCOMPARE(HubFocusMemory::peek(QStringLiteral("k")), std::optional(0));
        const auto watch = [&](const QStringList &ids) {
            for (AggregatedItem &item : in.episodes) {
                nlohmann::json raw = item.rawData();
                raw["UserData"] = {{"Played", ids.contains(item.id())}};
                item = detailItem(raw, item.id());
            }
        };
        const auto marked = [&] {
            QList<int> out;
            for (int i = 0; i < rail.cards().rows().size(); ++i)
                if (rail.cards().rows().at(i).nextUp)
                    out << i;
            return out;
        };
        watch({QStringLiteral("special"), QStringLiteral("loose"), QStringLiteral("s1e1")});
        rail.update(in, currentAppLocalizations(), QStringLiteral("k2"));
        QCOMPARE(rail.startIndex(), 3);
        QCOMPARE(marked(), QList<int>{3});
        QCOMPARE(HubFocusMemory::peek(QStringLiteral("k2")), std::optional(3));
        QCOMPARE(rail.selectedSeason(), 1);
        watch({QStringLiteral("special"), QStringLiteral("loose"), QStringLiteral("s1e2")});
        rail.update(in, currentAppLocalizations(), QStringLiteral("k3"));
        QCOMPARE(rail.startIndex(), 2);
        QCOMPARE(marked(), QList<int>{2});
        watch({QStringLiteral("special"), QStringLiteral("loose"), QStringLiteral("s1e1"), QStringLiteral("s1e2"),
               QStringLiteral("s2e1")});
        rail.update(in, currentAppLocalizations(), QStringLiteral("k4"));
        QCOMPARE(rail.startIndex(), 0);
        QCOMPARE(marked(), QList<int>{0});
        HubFocusMemory::forgetPrefix(QStringLiteral("k"));
    }

    // On a phone the season follows the rail's scroll, by the card nearest
    // its start; a season chosen in the selector scrolls there without
    // selecting the seasons passed on the way, and each season's backdrop
    // (its own, else the series') is asked for once, again on return.
    void phoneSeasonJump()
    {
        QList<AggregatedItem> seasons;
        NouveauEpisodesInputs in;
        in.series = true;
        in.compactMobile = true;
        in.seriesId = QStringLiteral("series");
        for (int season = 1; season <= 3; ++season) {
            nlohmann::json raw = {{"Type", "Season"}, {"IndexNumber", season}};
            if (season == 3)
                raw["BackdropImageTags"] = {"t3"};
            in.seasonItems.append(detailItem(raw, QStringLiteral("season%1").arg(season)));
            for (int number = 1; number <= 3; ++number)
                in.episodes.append(detailItem({{"Type", "Episode"}, {"ParentIndexNumber", season}, {"IndexNumber", number}},
                                              QStringLiteral("s%1e%2").arg(season).arg(number)));
        }
        NouveauEpisodesRail rail;
        QSignalSpy backdrops(&rail, &NouveauEpisodesRail::backdropWanted);
        rail.setAvailableWidth(380);
        rail.update(in, currentAppLocalizations(), QStringLiteral("k"));
        QVERIFY(rail.compact());
        QCOMPARE(rail.selectedSeason(), 1);
        QCOMPARE(backdrops.size(), 1);
        QCOMPARE(backdrops.takeFirst().value(0).toString(), QStringLiteral("series"));
        const double step = rail.cardWidth() + rail.gap();
        const double maxOffset = 9 * step - rail.gap() - 380;
        QSignalSpy selections(&rail, &NouveauEpisodesRail::selectedSeasonChanged);
        QCOMPARE(rail.selectSeason(3), 6);
        QCOMPARE(rail.selectedSeason(), 3);
        for (double offset = 0; offset < std::min(6 * step, maxOffset) - 3; offset += step / 3) {
            rail.followScroll(offset, maxOffset);
            QCOMPARE(rail.selectedSeason(), 3);
        }
        rail.followScroll(std::min(6 * step, maxOffset), maxOffset); // arrived: the jump ends
        QCOMPARE(selections.size(), 1);
        QCOMPARE(backdrops.size(), 1);
        QCOMPARE(backdrops.takeFirst().value(0).toString(), QStringLiteral("season3"));
        // Scrolled back by hand: the card nearest the start gives the season.
        rail.followScroll(3.4 * step, maxOffset);
        QCOMPARE(rail.selectedSeason(), 2);
        QCOMPARE(backdrops.takeFirst().value(0).toString(), QStringLiteral("series"));
        rail.followScroll(3.2 * step, maxOffset); // the same card: nothing sent
        QCOMPARE(backdrops.size(), 0);
        QVERIFY(rail.restoreSelectedSeasonBackdrop());
        QCOMPARE(backdrops.takeFirst().value(0).toString(), QStringLiteral("series"));
        // Not on a wider screen: there the focus chooses the season.
        in.compactMobile = false;
        rail.update(in, currentAppLocalizations(), QStringLiteral("k"));
        rail.followScroll(0, maxOffset);
        QCOMPARE(rail.selectedSeason(), 2);
    }

    void seasonBackdrop_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("itemId");
        QTest::newRow("own backdrop") << 1 << QStringLiteral("a:a") << QStringLiteral("a");
        QTest::newRow("the series'") << 2 << QStringLiteral("b:series") << QStringLiteral("series");
        QTest::newRow("no such season") << 5 << QString() << QString();
    }
    void seasonBackdrop()
    {
        QFETCH(int, season);
        const QList<AggregatedItem> seasons{
            detailItem({{"Type", "Season"}, {"IndexNumber", 1}, {"BackdropImageTags", {"x"}}}, QStringLiteral("a")),
            detailItem({{"Type", "Season"}, {"IndexNumber", 2}, {"BackdropImageTags", nlohmann::json::array()}},
                       QStringLiteral("b"))};
        const std::optional<NouveauSeasonBackdrop> backdrop =
            nouveauSeasonBackdrop(seasons, season, QStringLiteral("series"));
        QTEST(backdrop ? backdrop->key : QString(), "key");
        QTEST(backdrop ? backdrop->itemId : QString(), "itemId");
    }

    // A series lists every episode in one rail under its season selector;
    // choosing a season leads the rail to its first episode, and the rail's
    // focus on a card of another season selects that season.
    void seriesEpisodesRail()
    {
        NouveauRig r;
        r.page->setScreenWidth(1920);
        r.page->setScreenHeight(1080);
        r.open(QStringLiteral("f2ba00456a61250f2471f6ffd9cc2b48")); // Deep Field
        NouveauEpisodesRail *rail = r.page->episodes();
        QTRY_VERIFY_WITH_TIMEOUT(rail->count() > 0 && rail->seasons().size() >= 2, 20000);
        QVERIFY(rail->selectorFocusable());
        QCOMPARE(rail->seasonLabels().size(), rail->seasons().size());
        QVERIFY(rail->memoryKey().startsWith(r.page->memoryPrefix()));
        // A season whose episodes do not open the rail.
        int second = -1;
        for (const QVariant &season : rail->seasons()) {
            if (rail->firstIndexOf(season.toInt()) > 0) {
                second = season.toInt();
                break;
            }
        }
        QVERIFY(second >= 0);
        const int index = rail->selectSeason(second);
        QVERIFY(index > 0);
        QCOMPARE(rail->selectedSeason(), second);
        QCOMPARE(rail->cards().rows().at(index).season, second);
        QCOMPARE(rail->cards().rows().at(index - 1).season == second, false);
        QCOMPARE(rail->selectSeason(999), -1);
        QCOMPARE(rail->selectedSeason(), second);
        rail->followCard(0);
        QCOMPARE(rail->selectedSeason(), rail->cards().rows().first().season);
        const NouveauEpisodeCard &card = rail->cards().rows().first();
        QVERIFY(!card.title.isEmpty());
        QVERIFY(card.route.startsWith(QStringLiteral("/item/") + card.itemId));
        QCOMPARE(rail->labelOf(second), rail->seasonLabels().at(rail->seasons().indexOf(second)));
    }

    // A series' details describe an episode (the next one up, else the
    // first unplayed): its file and the server's verdict for it. A failed
    // answer shows with its cause and is asked again only after Retry.
    void seriesDescribesAnEpisode()
    {
        NouveauRig r;
        auto forecast = std::make_shared<ScriptedForecast>();
        r.services.forecast = forecast;
        r.open(QStringLiteral("f2ba00456a61250f2471f6ffd9cc2b48")); // Deep Field
        ModernDetailsTab *file = r.page->fileDetails();
        QTRY_VERIFY_WITH_TIMEOUT(file->shown(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(file->verdict(), ModernDetailsTab::Verdict::Failed, 20000);
        QCOMPARE(forecast->asked.size(), 1);
        const DirectPlayKey key = forecast->asked.first();
        ItemDetailViewModel *vm = r.screen->viewModel();
        QString expected;
        if (vm->sections().nextUp()) {
            expected = vm->sections().nextUp()->id();
        } else {
            for (const AggregatedItem &episode : vm->series().allSeriesEpisodes()) {
                if (!episode.isPlayed()) {
                    expected = episode.id();
                    break;
                }
            }
        }
        QVERIFY(!expected.isEmpty());
        QCOMPARE(key.itemId, expected);
        const nlohmann::json episode = r.rig.server.storedItem(key.itemId);
        QCOMPARE(QString::fromStdString(episode.value("Type", std::string())), QStringLiteral("Episode"));
        QCOMPARE(r.page->fileName(),
                 detailFileName(QString::fromStdString(episode["MediaSources"][0].value("Path", std::string()))));
        QVERIFY(file->failureText().size() > 0);
        // Another build of the page for the same key asks nothing.
        r.page->setScreenWidth(1280);
        r.page->setScreenWidth(1920);
        QCOMPARE(forecast->asked.size(), 1);
        forecast->refuse = false;
        file->retry();
        QTRY_COMPARE_WITH_TIMEOUT(file->verdict(), ModernDetailsTab::Verdict::DirectPlay, 20000);
        QCOMPARE(forecast->asked.size(), 2);
        QCOMPARE(forecast->asked.last(), key);
        QVERIFY(file->failureText().isEmpty());
    }

    // While a series' episodes load, the section keeps the place of its
    // selector and rail (not focusable), then shows them; a load that fails
    // settles too, and the section gives its place up.
    void seriesReservation_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("loaded") << false;
        QTest::newRow("failed") << true;
    }
    void seriesReservation()
    {
        QFETCH(bool, fails);
        NouveauRig r;
        r.page->setScreenWidth(1920);
        r.page->setScreenHeight(1080);
        if (fails)
            r.rig.server.http().addFault("GET", QStringLiteral("^/Shows/[^/]+/Episodes$"), FakeResponse::text("No", 500));
        const std::shared_ptr<FakeHold> held = r.rig.server.http().hold("GET", QStringLiteral("^/Shows/[^/]+/Episodes$"));
        r.open(QStringLiteral("f2ba00456a61250f2471f6ffd9cc2b48")); // Deep Field
        NouveauEpisodesRail *rail = r.page->episodes();
        QTRY_VERIFY_WITH_TIMEOUT(held->arrived() > 0, 20000);
        QVERIFY(rail->reserving());
        QCOMPARE(rail->count(), 0);
        QCOMPARE(rail->reservationHeight(), 40 + 24 + rail->rowHeight());
        held->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!rail->reserving(), 20000);
        QCOMPARE(rail->count() > 0, !fails);
    }

    // A continuing series: its status badge, its seasons in the metadata
    // line, the episodes section first and the details after a gap.
    void seriesPage()
    {
        NouveauRig r;
        r.open(QStringLiteral("f2ba00456a61250f2471f6ffd9cc2b48")); // Deep Field
        QTRY_COMPARE_WITH_TIMEOUT(r.page->hero()->title(), QStringLiteral("Deep Field"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(r.page->badgeRows().rowCount() > 0, 20000);
        const ModernFactRow status = r.page->badgeRows().rows().first();
        QCOMPARE(status.kind, int(ModernDetailPage::FactKind::Status));
        QVERIFY(!status.ended);
        QVERIFY(r.page->metadata().contains(QStringLiteral("3 Seasons")));
        QVERIFY(r.page->genreLine().startsWith(QStringLiteral("SCIENCE FICTION")));
        const QList<NouveauSectionRow> &rows = r.page->sectionRows().rows();
        QVERIFY(rows.size() >= 2);
        QCOMPARE(rows.first().key, QStringLiteral("nouveau-section-episodes"));
        QCOMPARE(rows.first().delayMs, 0);
        QVERIFY(!rows.first().topGap);
        QVERIFY(rows.last().topGap);
    }

    // The ticker: a text wider than its room (by more than 4 px) scrolls
    // only while active, each pass 900 ms after the last; one that fits, or
    // an inactive one, stays at rest.
    void overflowTicker()
    {
        auto clock = std::make_shared<FakeClock>();
        NouveauOverflowText ticker;
        ticker.setClock(clock);
        QFont font;
        font.setPixelSize(20);
        ticker.setFont(font);
        ticker.setSize(QSizeF(120, 28));
        ticker.setHorizontalPadding(6);
        ticker.setSpeed(40);
        ticker.setText(QStringLiteral("A title far too long for its little card"));
        QVERIFY(ticker.overflowing());
        const double text = drawn_text::advance(ticker.text(), font);
        const double separator = drawn_text::advance(QString::fromUtf8(NouveauOverflowText::kSeparator), font);
        QCOMPARE(ticker.distance(), text + separator);
        QCOMPARE(ticker.passMs(), nouveau_overflow::passDurationMs(text, separator, 40));
        QVERIFY(!ticker.startPending());

        ticker.setActive(true);
        QVERIFY(ticker.startPending());
        clock->advance(899);
        QVERIFY(ticker.startPending() && !ticker.passRunning());
        // Without a window a pass completes at once; the next waits its pause.
        clock->advance(1);
        QVERIFY(!ticker.passRunning());
        QCOMPARE(ticker.offset(), 0.0);
        QVERIFY(ticker.startPending());
        ticker.setActive(false);
        QVERIFY(!ticker.startPending());

        // A text within the tolerance never scrolls.
        ticker.setText(QStringLiteral("Hi"));
        ticker.setActive(true);
        QVERIFY(!ticker.overflowing());
        QVERIFY(!ticker.startPending());
        // A long text again starts the cycle; room enough ends it.
        ticker.setText(QStringLiteral("A title far too long for its little card"));
        QVERIFY(ticker.startPending());
        ticker.setSize(QSizeF(2000, 28));
        QVERIFY(!ticker.overflowing());
        QVERIFY(!ticker.startPending());
    }

    // The hops between the hero and the details as the view's parts carry
    // them out: Down reaches the details' top, revealed by its top edge
    // after the frame; Down there is swallowed; Up from the hero goes to the
    // bar; two hops before a frame reveal only the second.
    void hopsThroughParts()
    {
        QQmlEngine engine;
        std::unique_ptr<QQuickItem> hero = nouveauPart(engine);
        std::unique_ptr<QQuickItem> details = nouveauPart(engine);
        QVERIFY(hero && details);
        NouveauPageModel page;
        int navbar = 0;
        page.setFocusNavbar([&navbar] {
            ++navbar;
            return true;
        });
        page.attachHero(hero.get());
        page.attachSection(int(NouveauPageModel::SectionKind::Details), details.get());
        QSignalSpy reveals(&page, &NouveauPageModel::revealRequested);
        const int detailsKind = int(NouveauPageModel::SectionKind::Details);

        QVERIFY(page.moveDown(true, 0));
        QCOMPARE(details->property("tops").toInt(), 1);
        QCOMPARE(reveals.size(), 0); // after the frame
        page.frame();
        QCOMPARE(reveals.size(), 1);
        QCOMPARE(reveals.first().at(0).toBool(), false);
        QCOMPARE(reveals.first().at(1).toInt(), detailsKind);
        QCOMPARE(reveals.first().at(2).toString(), QStringLiteral("details-anchor"));

        QVERIFY(page.moveDown(false, detailsKind)); // swallowed
        QCOMPARE(details->property("tops").toInt(), 1);

        QVERIFY(page.moveUp(false, detailsKind));
        QCOMPARE(hero->property("bottoms").toInt(), 1);
        QVERIFY(page.moveDown(true, 0));
        reveals.clear();
        page.frame();
        QCOMPARE(reveals.size(), 1);
        QCOMPARE(reveals.first().at(1).toInt(), detailsKind);

        QVERIFY(page.moveUp(true, 0));
        QCOMPARE(navbar, 1);

        // A part that cannot take the focus is passed over: Down from the
        // hero is then the last entry, swallowed.
        details->setProperty("can", false);
        QVERIFY(page.moveDown(true, 0));
        QCOMPARE(details->property("tops").toInt(), 2); // the earlier two hops only
        // A part that has gone counts as none.
        details.reset();
        QVERIFY(page.moveDown(true, 0));
        hero.reset();
        QVERIFY(!page.moveUp(true, 0));
    }
};

TARVO_TEST_MAIN(NouveauPageTest)
#include "test_nouveau_page.moc"
