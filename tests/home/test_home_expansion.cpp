// The modern style's expanding cards, on the home screen's model over the
// real home view model of a loopback fake server: a card of a modern row
// carries its expanded width (its landscape artwork at the row's card
// height) besides its poster width, and is expanded while it has the focus
// (once the focus rested 70 ms with the expansion delay on) or the pointer;
// the classic style expands nothing.

#include "../rows/home_fixture.h"
#include "test_registry.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"

#include <QSignalSpy>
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

        Screen(bool modern, bool delay)
        {
            h.configure({section(T::favoriteMovies, 0)});
            h.await(h.preferences->set(D::displayFavoritesRows, true));
            h.await(h.preferences->set(D::homeRowsStyle(), modern ? pref::HomeRowsStyle::v2 : pref::HomeRowsStyle::v1));
            h.await(h.preferences->set(D::delayCardExpansionOnRapidScroll, delay));
            h.answer(QStringLiteral("items"), [](const FakeRequest &) {
                json items = json::array();
                for (int i = 0; i < 6; ++i)
                    items.push_back(item(QStringLiteral("f%1").arg(i)));
                return FakeResponse::json(listOf(items, 6));
            });
            services.viewModel = [this] { return h.home; };
            services.preferences = [this] { return h.preferences; };
            model = std::make_unique<HomeScreenModel>(&services);
        }
        bool loaded() const { return !h.home->isLoading() && model->rows()->count() == 1; }
        const HomeCard &card(int index) const { return model->rows()->entries().front().cards[index]; }
    };

private slots:
    void cardsExpandWhileFocusedOrHovered_data()
    {
        QTest::addColumn<bool>("modern");
        QTest::addColumn<bool>("delay");
        QTest::newRow("modern") << true << false;
        QTest::newRow("modern, expansion delayed") << true << true;
        QTest::newRow("classic") << false << false;
    }
    void cardsExpandWhileFocusedOrHovered()
    {
        QFETCH(bool, modern);
        QFETCH(bool, delay);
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

        QSignalSpy changes(&m, &HomeScreenModel::expandedCardsChanged);
        m.rowFocusChanged(0, true);
        m.cardFocused(0, 2);
        const QStringList focused = modern ? QStringList{screen.card(2).key} : QStringList();
        if (delay) {
            QVERIFY(m.expandedCardKeys().isEmpty()); // not before the focus rested
            QTRY_COMPARE(m.expandedCardKeys(), focused);
        } else {
            QCOMPARE(m.expandedCardKeys(), focused);
        }
        // Moving on collapses the card left behind.
        m.cardFocused(0, 3);
        QTRY_COMPARE(m.expandedCardKeys(), modern ? QStringList{screen.card(3).key} : QStringList());
        // The pointer expands the card it rests on as well, at once.
        m.cardHovered(0, 5, true);
        QCOMPARE(m.expandedCardKeys(), modern ? QStringList({screen.card(5).key, screen.card(3).key}) : QStringList());
        m.cardHovered(0, 5, false);
        QCOMPARE(m.expandedCardKeys(), modern ? QStringList{screen.card(3).key} : QStringList());
        // Focus leaving the row collapses its card.
        m.rowFocusChanged(0, false);
        QCOMPARE(m.expandedCardKeys(), QStringList());
        if (!modern)
            QCOMPARE(changes.count(), 0);
    }
};

TARVO_TEST_GUILESS_MAIN(TestHomeExpansion)
#include "test_home_expansion.moc"
