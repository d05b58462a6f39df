// The modern style's expanding cards, on the home screen's model over the
// real home view model of a loopback fake server: a card of a modern row
// carries its expanded width (its landscape artwork at the row's card
// height) besides its poster width, and is expanded while it has the focus
// (once the focus rested 70 ms with the expansion delay on) or the pointer;
// the classic style expands nothing. Under an expanded card go the item's
// ratings and overview; its additional ratings are asked once per item (and
// at once for the focused card when they are turned on). On
// the phone, with the pointer used last, the first tap expands a card and
// the second opens it.

#include "../rows/home_fixture.h"
#include "home_session_fake.h"
#include "fakes/held_answers.h"
#include "home_samples.h"
#include "test_registry.h"
#include "ui/screens/home/home_row_entries.h"
#include "util/device/platform_detection.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"

#include <QSignalSpy>
#include <atomic>
#include <memory>
#include <QUrl>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;
using T = pref::HomeSectionType;

class TestHomeExpansion : public QObject {
    Q_OBJECT

    // A favourite-films row of six, in the given style, with the delay on or off.
    struct Screen {
        HomeHarness h{FakeFlavour::jellyfin};
        HomeScreenServices services{nullptr};
        std::unique_ptr<HomeScreenModel> model;
        // The additional ratings asked, answered by the test.
        HeldAnswers<QMap<QString, double>> ratings;
        QStringList ratingsAskedFor;
        // The row's items are f<first>.. f<first + 5>.
        std::shared_ptr<std::atomic<int>> first = std::make_shared<std::atomic<int>>(0);

        Screen(bool modern, bool delay, bool additionalRatings = false)
        {
            h.await(h.preferences->set(D::enableAdditionalRatings, additionalRatings));
            services.externalRatings = [this](AggregatedItem item, bool) -> QCoro::Task<QMap<QString, double>> {
                ratingsAskedFor << item.id();
                co_return co_await ratings.ask();
            };
            h.configure({section(T::favoriteMovies, 0)});
            h.await(h.preferences->set(D::displayFavoritesRows, true));
            h.await(h.preferences->set(D::homeRowsStyle(), modern ? pref::HomeRowsStyle::v2 : pref::HomeRowsStyle::v1));
            h.await(h.preferences->set(D::delayCardExpansionOnRapidScroll, delay));
            h.answer(QStringLiteral("items"), [first = first](const FakeRequest &) {
                json items = json::array();
                for (int i = 0; i < 6; ++i)
                    items.push_back(item(QStringLiteral("f%1").arg(i + first->load())));
                return FakeResponse::json(listOf(items, 6));
            });
            services.session = std::make_shared<FakeHomeSession>(h.home, h.preferences);
            model = std::make_unique<HomeScreenModel>(&services);
        }
        bool loaded() const { return !h.home->isLoading() && model->rows()->count() == 1; }
        const HomeCard &card(int index) const { return model->rows()->entries().front().cards[index]; }
    };

private slots:
    void cleanup() { PlatformDetection::setInterfaceLayout(InterfaceLayout::automatic); }

    void cardsExpandWhileFocusedOrHovered_data()
    {
        QTest::addColumn<bool>("modern");
        QTest::addColumn<bool>("delay");
        QTest::addColumn<bool>("tv");
        QTest::newRow("modern") << true << false << false;
        QTest::newRow("modern, expansion delayed") << true << true << false;
        QTest::newRow("classic") << false << false << false;
        QTest::newRow("modern, TV") << true << false << true;
    }
    void cardsExpandWhileFocusedOrHovered()
    {
        QFETCH(bool, modern);
        QFETCH(bool, delay);
        QFETCH(bool, tv);
        if (tv)
            PlatformDetection::setInterfaceLayout(InterfaceLayout::tv);
        Screen screen(modern, delay);
        HomeScreenModel &m = *screen.model;
        QTRY_VERIFY_WITH_TIMEOUT(screen.loaded(), 15000);
        const HomeCard &first = screen.card(0);
        if (modern) {
            // Posters at twice the poster height, expanding to 16:9 at that height.
            QCOMPARE(first.width, first.height * 2 / 3);
            QCOMPARE(first.expandedWidth, first.height * 16 / 9);
            QCOMPARE(first.expandedAspectRatio, 16.0 / 9.0);
        } else {
            QCOMPARE(first.expandedWidth, first.width);
        }

        QSignalSpy changes(m.cardExpansion(), &HomeCardExpansion::expandedCardsChanged);
        m.rowFocusChanged(0, true);
        m.cardFocused(0, 2);
        const QStringList focused = modern ? QStringList{screen.card(2).key} : QStringList();
        if (delay) {
            QVERIFY(m.cardExpansion()->expandedCardKeys().isEmpty()); // not before the focus rested
            QTRY_COMPARE(m.cardExpansion()->expandedCardKeys(), focused);
        } else {
            QCOMPARE(m.cardExpansion()->expandedCardKeys(), focused);
        }
        // Moving on collapses the card left behind.
        m.cardFocused(0, 3);
        QTRY_COMPARE(m.cardExpansion()->expandedCardKeys(), modern ? QStringList{screen.card(3).key} : QStringList());
        // The pointer expands the card it rests on as well, at once (never
        // on a TV, where hover effects do not apply).
        m.cardHovered(0, 5, true);
        QCOMPARE(m.cardExpansion()->expandedCardKeys(), modern && !tv ? QStringList({screen.card(5).key, screen.card(3).key})
                                                        : modern      ? QStringList{screen.card(3).key}
                                                                      : QStringList());
        m.cardHovered(0, 5, false);
        QCOMPARE(m.cardExpansion()->expandedCardKeys(), modern ? QStringList{screen.card(3).key} : QStringList());
        // Focus leaving the row collapses its card.
        m.rowFocusChanged(0, false);
        QCOMPARE(m.cardExpansion()->expandedCardKeys(), QStringList());
        if (!modern)
            QCOMPARE(changes.count(), 0);
    }

    // What the section under an expanded card shows of its item: the
    // server's ratings, an integer critic rating only, the overview without
    // markup and none in audio rows.
    void sectionUnderTheExpandedCard_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("audioRow");
        QTest::addColumn<double>("community");
        QTest::addColumn<int>("critic");
        QTest::addColumn<QString>("overview");
        QTest::newRow("ratings and an overview with markup")
            << QByteArray(R"({"CommunityRating": 7.5, "CriticRating": 91, "Overview": "<b>Dark</b> &amp; stormy"})")
            << false << 7.5 << 91 << QStringLiteral("Dark & stormy");
        QTest::newRow("critic rating not whole")
            << QByteArray(R"({"CriticRating": 91.5, "Overview": "Calm"})") << false << -1.0 << -1 << QStringLiteral("Calm");
        QTest::newRow("audio row: no overview")
            << QByteArray(R"({"CommunityRating": 8, "Overview": "Liner notes"})") << true << 8.0 << -1 << QString();
        QTest::newRow("fields of other kinds")
            << QByteArray(R"({"CommunityRating": "high", "CriticRating": "91", "Overview": 5})") << false << -1.0 << -1 << QString();
        QTest::newRow("nothing") << QByteArray("{}") << false << -1.0 << -1 << QString();
    }
    void sectionUnderTheExpandedCard()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, audioRow);
        QFETCH(double, community);
        QFETCH(int, critic);
        QFETCH(QString, overview);
        HomeRow row = homeRow(QStringLiteral("latest"), HomeRowType::latestMedia,
                              {homeItem(QStringLiteral("a"), audioRow ? "MusicAlbum" : "Movie", json::parse(fields.toStdString()))});
        row.isAudio = audioRow;
        home::EntryContext context;
        context.settings.modernStyle = true;
        const HomeRowEntry entry = home::buildRowEntry(row, 0, context);
        QCOMPARE(entry.cards.size(), 1);
        const HomeCard &card = entry.cards.front();
        QCOMPARE(card.communityRating, community);
        QCOMPARE(card.criticRating, critic);
        QCOMPARE(card.overview, overview);
        QCOMPARE(card.ratingsKey, QStringLiteral("s1:a"));
        // The section may reach past the card, to the row's end.
        QCOMPARE(card.sectionWidth, home::modernCardSizes(row, context.settings).maxExtendedWidth);
        QVERIFY(card.sectionWidth > card.expandedWidth);
    }

    // A classic card's title and subtitle: an episode's label only from
    // whole season and episode numbers, the series name as title when it has
    // one; an external list entry's own rating only when its list shows it.
    void classicCardTexts_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("episode")
            << QByteArray("Episode") << QByteArray(R"({"SeriesName": "Harbour", "ParentIndexNumber": 2, "IndexNumber": 5})")
            << "Harbour" << "S2:E5 - Pilot";
        QTest::newRow("episode numbers not whole")
            << QByteArray("Episode") << QByteArray(R"({"SeriesName": "Harbour", "ParentIndexNumber": 2.0, "IndexNumber": "5"})")
            << "Harbour" << "Pilot";
        QTest::newRow("episode without a series name")
            << QByteArray("Episode") << QByteArray(R"({"ParentIndexNumber": 1, "IndexNumber": 3})") << "Pilot" << "S1:E3 - Pilot";
        QTest::newRow("list entry showing its rating")
            << QByteArray("Movie") << QByteArray(R"({"ShowUserRatings": true, "UserRating": "8", "ProductionYear": 2020})")
            << "Pilot" << "8";
        QTest::newRow("list entry whose list hides ratings")
            << QByteArray("Movie") << QByteArray(R"({"ShowUserRatings": "true", "UserRating": "8", "ProductionYear": 2020})")
            << "Pilot" << "2020";
        QTest::newRow("list entry shown without a rating")
            << QByteArray("Movie") << QByteArray(R"({"ShowUserRatings": true, "UserRating": 8, "ProductionYear": 2020})")
            << "Pilot" << "2020";
    }
    void classicCardTexts()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, fields);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        nlohmann::json extra = nlohmann::json::parse(fields.toStdString());
        extra["Name"] = "Pilot";
        const HomeRow row = homeRow(QStringLiteral("list"), HomeRowType::latestMedia,
                                    {homeItem(QStringLiteral("i"), type.constData(), extra)});
        const HomeCard card = home::buildRowEntry(row, 0, home::EntryContext{}).cards.front();
        QCOMPARE(card.title, title);
        QCOMPARE(card.subtitle, subtitle);
    }

    // An expanded episode card puts its label and name over its metadata
    // line in place of a subtitle; collapsed it shows the label alone.
    void expandedEpisodeShowsTwoLines()
    {
        const HomeRow row = homeRow(QStringLiteral("next"), HomeRowType::nextUp,
                                    {homeItem(QStringLiteral("e"), "Episode",
                                              {{"SeriesName", "Harbour"}, {"Name", "Pilot"}, {"ParentIndexNumber", 2},
                                               {"IndexNumber", 5}, {"ProductionYear", 2020}, {"Genres", {"Drama"}}})});
        home::EntryContext context;
        context.settings.modernStyle = true;
        const HomeCard card = home::buildRowEntry(row, 0, context).cards.front();
        QCOMPARE(card.title, QStringLiteral("Harbour"));
        QCOMPARE(card.subtitle, QStringLiteral("S2:E5"));
        QCOMPARE(card.expandedSubtitle, QString());
        QCOMPARE(card.expandedBlock, (QStringList{QStringLiteral("S2:E5 - Pilot"), QStringLiteral("2020 \u2022 Drama")}));
    }

    // An expanded card asks for its item's additional ratings once, and only
    // with additional ratings on; they are published under its ratings key.
    void expandedCardAsksItsRatingsOnce()
    {
        Screen screen(true, false, true);
        HomeScreenModel &m = *screen.model;
        QTRY_VERIFY_WITH_TIMEOUT(screen.loaded(), 15000);
        QSignalSpy published(m.cardExpansion(), &HomeCardExpansion::additionalRatingsChanged);
        m.rowFocusChanged(0, true);
        m.cardFocused(0, 2);
        m.cardHovered(0, 2, true); // the same item, still loading: not asked again
        QCOMPARE(screen.ratingsAskedFor, QStringList{QStringLiteral("f2")});
        screen.ratings.answer(0, {{QStringLiteral("imdb"), 7.9}});
        QTRY_COMPARE(published.count(), 1);
        const QString key = screen.card(2).ratingsKey;
        QCOMPARE(m.cardExpansion()->additionalRatings().value(key).toMap(), (QVariantMap{{QStringLiteral("imdb"), 7.9}}));
        m.cardFocused(0, 3);
        m.cardFocused(0, 2); // known by now
        QCOMPARE(screen.ratingsAskedFor, (QStringList{QStringLiteral("f2"), QStringLiteral("f3")}));
        // An empty answer publishes nothing.
        screen.ratings.answer(1, {});
        QTRY_COMPARE(screen.ratings.answered(), 2);
        QCOMPARE(published.count(), 1);
        QVERIFY(!m.cardExpansion()->additionalRatings().contains(screen.card(3).ratingsKey));

        // Off, nothing is asked; a screen gone before the answer takes none.
        Screen off(true, false, false);
        QTRY_VERIFY_WITH_TIMEOUT(off.loaded(), 15000);
        off.model->rowFocusChanged(0, true);
        off.model->cardFocused(0, 1);
        off.model->cardHovered(0, 4, true);
        QVERIFY(off.ratingsAskedFor.isEmpty());
        // Turned on, the card that has the focus asks at once.
        off.h.await(off.h.preferences->set(D::enableAdditionalRatings, true));
        QTRY_COMPARE(off.ratingsAskedFor, QStringList{QStringLiteral("f1")});
        m.cardFocused(0, 5);
        QCOMPARE(screen.ratings.asked(), 3);
        screen.model.reset();
        screen.ratings.answer(2, {{QStringLiteral("imdb"), 5.0}});
        QTRY_COMPARE(screen.ratings.answered(), 3);
    }

    // A row that reloads under the focus and moves the focused item to
    // another place: the focus follows the item, which stays expanded and
    // asks its ratings no second time; a reload that keeps the item there
    // changes nothing.
    void reloadedRowKeepsTheFocusOnItsItem()
    {
        Screen screen(true, false, true);
        HomeScreenModel &m = *screen.model;
        QTRY_VERIFY_WITH_TIMEOUT(screen.loaded(), 15000);
        m.rowFocusChanged(0, true);
        m.cardFocused(0, 2);
        QCOMPARE(screen.ratingsAskedFor, QStringList{QStringLiteral("f2")});
        QCOMPARE(m.cardExpansion()->expandedCardKeys(), QStringList{screen.card(2).key});
        screen.h.await(screen.h.home->refresh(true));
        QCOMPARE(screen.ratingsAskedFor, QStringList{QStringLiteral("f2")});
        // The row moves its items along by one: the focus follows its item
        // to its new place, which stays expanded and asks nothing again.
        screen.first->store(1);
        screen.h.await(screen.h.home->refresh(true));
        QTRY_COMPARE(screen.card(2).ratingsKey.section(u':', -1), QStringLiteral("f3"));
        QTRY_COMPARE(m.cardExpansion()->expandedCardKeys(), QStringList{screen.card(1).key});
        QCOMPARE(screen.card(1).ratingsKey.section(u':', -1), QStringLiteral("f2"));
        QCOMPARE(screen.ratingsAskedFor, QStringList{QStringLiteral("f2")});
        // Once the focus left the row, a reload moves nothing.
        m.rowFocusChanged(0, false);
        screen.first->store(2);
        screen.h.await(screen.h.home->refresh(true));
        QTRY_COMPARE(screen.card(2).ratingsKey.section(u':', -1), QStringLiteral("f4"));
        QCOMPARE(screen.ratingsAskedFor.size(), 1);
        QVERIFY(m.cardExpansion()->expandedCardKeys().isEmpty());
    }

    // A tap on a modern card: on the phone with the pointer used last the
    // first tap expands it (focus expands nothing there) and a second opens
    // it; a tap on another card moves the expansion. Elsewhere a tap opens
    // the item at once.
    void tapExpandsOnThePhone_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("pointer");
        QTest::addColumn<bool>("firstTapExpands");
        QTest::newRow("phone, pointer") << true << true << true;
        QTest::newRow("phone, keys last") << true << false << false;
        QTest::newRow("desktop, pointer") << false << true << false;
    }
    void tapExpandsOnThePhone()
    {
        QFETCH(bool, phone);
        QFETCH(bool, pointer);
        QFETCH(bool, firstTapExpands);
        PlatformDetection::setInterfaceLayout(phone ? InterfaceLayout::phone : InterfaceLayout::desktop);
        Screen screen(true, false);
        HomeScreenModel &m = *screen.model;
        m.cardExpansion()->setPointerInput(pointer);
        QTRY_VERIFY_WITH_TIMEOUT(screen.loaded(), 15000);
        QCOMPARE(m.listLayout()->isPhone(), phone);
        const QString page = QStringLiteral("/item/f2?serverId=") + QString::fromLatin1(QUrl::toPercentEncoding(screen.card(2).serverId));
        m.rowFocusChanged(0, true);
        m.cardFocused(0, 1);
        QCOMPARE(m.cardExpansion()->expandedCardKeys(), firstTapExpands ? QStringList() : QStringList{screen.card(1).key});
        if (!firstTapExpands) {
            QCOMPARE(m.cardTapped(0, 2), page);
            return;
        }
        QCOMPARE(m.cardTapped(0, 2), QString());
        QCOMPARE(m.cardExpansion()->expandedCardKeys(), QStringList{screen.card(2).key});
        QTRY_VERIFY(m.selection()->selected() && m.selection()->selected()->id() == QLatin1String("f2"));
        QCOMPARE(m.cardTapped(0, 4), QString());
        QCOMPARE(m.cardExpansion()->expandedCardKeys(), QStringList{screen.card(4).key});
        QCOMPARE(m.cardTapped(0, 2), QString());
        QCOMPARE(m.cardTapped(0, 2), page);
        QCOMPARE(m.cardExpansion()->expandedCardKeys(), QStringList());
        // Keys used again: the focused card expands as elsewhere.
        m.cardExpansion()->setPointerInput(false);
        QCOMPARE(m.cardExpansion()->expandedCardKeys(), QStringList{screen.card(1).key});
    }
};

TARVO_TEST_GUILESS_MAIN(TestHomeExpansion)
#include "test_home_expansion.moc"
