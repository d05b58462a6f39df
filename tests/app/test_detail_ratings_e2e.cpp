// The item page's ratings row as main composes it, against the loopback fake
// server whose companion plugin knows a film's ratings at the outside sites:
// opened by its link in each detail layout, the page shows one badge per
// enabled source in the stored order of the rating sources, the server's
// community rating among them; on TV and desktop, Rating Sources reached by
// keys (Integrations, Metadata & Ratings) moves a source with Left and Right
// (on TV its arrows show those keys), and the page the user returns to shows
// the new order; in a right-to-left language
// the row starts at the right. TARVO_E2E_LAYOUT picks the layout (tv,
// desktop or phone); with TARVO_E2E_SHOTS naming a folder the window is
// saved at each step.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "settings_walk.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

using namespace tarvo;
using namespace tarvo::test;

namespace {

const QString kStored = QStringLiteral("metacritic,imdb,stars,tomatoes");

// The visible rating badges under `root`, as a reader meets them: row by
// row, each from the reading side.
QStringList badgesInReadingOrder(QQuickItem *root, bool rightToLeft)
{
    QList<QQuickItem *> badges;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (!item || !item->isVisible())
            return;
        if (item->objectName().startsWith(QLatin1String("rating_")) && item->width() > 0)
            badges.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(root);
    std::sort(badges.begin(), badges.end(), [rightToLeft](QQuickItem *a, QQuickItem *b) {
        const QPointF pa = a->mapToScene(QPointF(0, 0));
        const QPointF pb = b->mapToScene(QPointF(0, 0));
        if (std::abs(pa.y() - pb.y()) > 4)
            return pa.y() < pb.y();
        return rightToLeft ? pa.x() > pb.x() : pa.x() < pb.x();
    });
    QStringList names;
    for (QQuickItem *badge : badges)
        names << badge->objectName().mid(7);
    return names;
}

// How many lines the visible rating badges under `root` take.
int badgeLines(QQuickItem *root)
{
    QList<qreal> tops;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (!item || !item->isVisible())
            return;
        if (item->objectName().startsWith(QLatin1String("rating_"))) {
            const qreal top = item->mapToScene(QPointF(0, 0)).y();
            if (std::none_of(tops.cbegin(), tops.cend(), [top](qreal seen) { return std::abs(seen - top) <= 4; }))
                tops.append(top);
        }
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(root);
    return int(tops.size());
}

} // namespace

class DetailRatingsEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    GuestAtHome m_guest;
    QString m_form;
    QString m_film;

    QQuickWindow *window() const { return m_guest.window; }
    AppRouter &router() { return m_guest.app->navigation().router(); }
    std::shared_ptr<UserPreferences> preferences() { return m_guest.registry().get<UserPreferences>(); }
    QString focusedName() const { return focusedItemName(window()); }
    void press(Qt::Key key) { QTest::keyClick(window(), key); }
    QQuickItem *ratingsRow(const QString &name)
    {
        QQuickItem *page = currentDetailScreen(router());
        return page ? findVisibleNamedItem(page, name) : nullptr;
    }
    QStringList badges(const QString &row)
    {
        return badgesInReadingOrder(ratingsRow(row), QGuiApplication::layoutDirection() == Qt::RightToLeft);
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty())
            saveSettledShot(window(), folder, QStringLiteral("detail-ratings-") + name + u'-' + m_form + QStringLiteral(".png"));
    }
    void openFilm()
    {
        router().push(Destinations::item(m_film));
        QTRY_VERIFY_WITH_TIMEOUT(currentDetailScreen(router()) != nullptr, 20000);
    }
    void goHome()
    {
        router().push(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 5000);
    }

private slots:
    void initTestCase()
    {
        m_form = formFromEnvironment("TARVO_E2E_LAYOUT");
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        // The first film, known at the movie database, with the server's
        // community rating; the plugin knows its ratings at five sites.
        m_film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!m_film.isEmpty());
        nlohmann::json film;
        for (const nlohmann::json &item : m_server->library().value("Items", nlohmann::json::array()))
            if (item.value("Id", std::string()) == m_film.toStdString())
                film = item;
        QVERIFY(film.is_object());
        film["ProviderIds"] = {{"Tmdb", "603"}};
        film["CommunityRating"] = 7.6;
        film.erase("CriticRating");
        m_server->putItems(nlohmann::json::array({film}));
        m_server->contentPlugin().externalRatings.insert(
            QStringLiteral("movie:603"),
            {{"success", true},
             {"ratings", nlohmann::json::array({{{"source", "imdb"}, {"value", 7.0}},
                                                {{"source", "tmdb"}, {"value", 71}},
                                                {{"source", "tomatoes"}, {"value", 75}},
                                                {{"source", "popcorn"}, {"value", 78}},
                                                {{"source", "metacritic"}, {"value", 66}}})}});
        QVERIFY(m_guest.start(m_server->origin(), m_form));
        awaitTask(preferences()->set(UserPreferences::enableAdditionalRatings, true));
        awaitTask(preferences()->set(UserPreferences::enabledRatings, kStored));
    }
    void cleanupTestCase()
    {
        m_guest.stop();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Every detail layout draws the same row: the enabled sources that have
    // a value, in the stored order (TMDB and the audience score are not
    // enabled, so they stay out).
    void eachLayoutShowsTheStoredOrder_data()
    {
        QTest::addColumn<int>("style"); // pref::DetailScreenStyle
        QTest::addColumn<QString>("row");
        QTest::newRow("modern") << int(pref::DetailScreenStyle::modern) << QStringLiteral("modernRatings");
        QTest::newRow("classic") << int(pref::DetailScreenStyle::classic) << QStringLiteral("detailRatings");
        QTest::newRow("nouveau") << int(pref::DetailScreenStyle::nouveau) << QStringLiteral("nouveauRatings");
        QTest::newRow("spotlight") << int(pref::DetailScreenStyle::spotlight) << QStringLiteral("spotlightRatings");
        QTest::newRow("minimalist") << int(pref::DetailScreenStyle::minimalist) << QStringLiteral("minimalistRatings");
    }
    void eachLayoutShowsTheStoredOrder()
    {
        QFETCH(int, style);
        QFETCH(QString, row);
        goHome();
        awaitTask(preferences()->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle(style)));
        openFilm();
        QTRY_COMPARE_WITH_TIMEOUT(badges(row), (QStringList{"metacritic", "imdb", "stars", "tomatoes"}), 20000);
        // Off the phone the four fit in one line.
        if (m_form != QLatin1String("phone"))
            QTRY_COMPARE_WITH_TIMEOUT(badgeLines(ratingsRow(row)), 1, 5000);
        shot(QString::fromLatin1(QTest::currentDataTag()));
    }

    // Rating Sources by keys: Right moves the first source after the
    // second, and the item page shows the new order.
    void movingASourceInSettingsReordersThePage()
    {
        if (m_form == QLatin1String("phone"))
            QSKIP("the phone's settings pages take taps and drags");
        goHome();
        awaitTask(preferences()->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::modern));
        openFilm();
        QTRY_COMPARE_WITH_TIMEOUT(badges(QStringLiteral("modernRatings")),
                                  (QStringList{"metacritic", "imdb", "stars", "tomatoes"}), 20000);

        router().push(QStringLiteral("/settings"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_1"), 10000);
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("settingsCategory_4"), 6), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pluginEntry"), 10000);
        QVERIFY2(pressDownUntilFocused(window(), QStringLiteral("metadataRatingsEntry"), 8), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QVERIFY2(pressDownUntilFocused(window(), QStringLiteral("ratingSourcesEntry")), qPrintable(focusedName()));
        press(Qt::Key_Return);
        // The stored sources on top, in their order.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("ratingSource_metacritic"), 10000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(preferences()->get(UserPreferences::enabledRatings),
                                  QStringLiteral("imdb,metacritic,stars,tomatoes"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("ratingSource_metacritic"), 5000);
        if (m_form == QLatin1String("tv")) {
            // On TV each row shows the keys that move it: an arrow toward
            // Left (up a place) and one toward Right (down), each named for a
            // screen reader; the first row has nowhere up to go.
            QQuickItem *up = nullptr;
            QQuickItem *down = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((up = findVisibleNamedItem(window()->contentItem(), QStringLiteral("ratingSourceMoveUp_metacritic")))
                                         && (down = findVisibleNamedItem(window()->contentItem(),
                                                                         QStringLiteral("ratingSourceMoveDown_metacritic"))),
                                     5000);
            QCOMPARE(up->property("icon").toString(), QStringLiteral("arrow_back"));
            QCOMPARE(down->property("icon").toString(), QStringLiteral("arrow_forward"));
            // Laid out once the row's hints are placed.
            QTRY_VERIFY_WITH_TIMEOUT(up->mapToScene(QPointF(up->width(), 0)).x() <= down->mapToScene(QPointF(0, 0)).x(), 5000);
            for (const auto &[hint, name] : {std::pair{up, currentAppLocalizations().moveUp()},
                                             std::pair{down, currentAppLocalizations().moveDown()}}) {
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(hint);
                QVERIFY(accessible);
                QCOMPARE(accessible->text(QAccessible::Name), name);
            }
            QVERIFY(!findVisibleNamedItem(window()->contentItem(), QStringLiteral("ratingSourceMoveUp_imdb")));
            QVERIFY(findVisibleNamedItem(window()->contentItem(), QStringLiteral("ratingSourceMoveDown_imdb")));
        }
        // Left takes it back up, Right down again.
        press(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(preferences()->get(UserPreferences::enabledRatings), kStored, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("ratingSource_metacritic"), 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(preferences()->get(UserPreferences::enabledRatings),
                                  QStringLiteral("imdb,metacritic,stars,tomatoes"), 5000);
        shot(QStringLiteral("settings-moved"));

        // Back out of the settings to the page.
        for (int i = 0; i < 8 && !currentDetailScreen(router()); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return currentDetailScreen(router()) != nullptr; }, 3000);
        }
        QVERIFY2(currentDetailScreen(router()), qPrintable(router().path()));
        QTRY_COMPARE_WITH_TIMEOUT(badges(QStringLiteral("modernRatings")),
                                  (QStringList{"imdb", "metacritic", "stars", "tomatoes"}), 10000);
        shot(QStringLiteral("reordered"));
        awaitTask(preferences()->set(UserPreferences::enabledRatings, kStored));
    }

    // In Arabic the row starts at the right: the first source stands
    // rightmost, the others follow leftwards.
    void rightToLeftStartsAtTheRight()
    {
        goHome();
        awaitTask(preferences()->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::modern));
        awaitTask(preferences()->set(UserPreferences::languageOverride, QStringLiteral("ar")));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        openFilm();
        QTRY_COMPARE_WITH_TIMEOUT(badges(QStringLiteral("modernRatings")),
                                  (QStringList{"metacritic", "imdb", "stars", "tomatoes"}), 20000);
        // Reading from the right, the row's first badge ends at the row's right.
        // The page may still be placing its columns as it arrives: wait for
        // the row to settle rather than reading its first layout.
        QQuickItem *row = ratingsRow(QStringLiteral("modernRatings"));
        QQuickItem *first = findVisibleNamedItem(row, QStringLiteral("rating_metacritic"));
        QVERIFY(row && first);
        const auto rowRight = [row] { return row->mapToScene(QPointF(row->width(), 0)).x(); };
        const auto firstRight = [first] { return first->mapToScene(QPointF(first->width(), 0)).x(); };
        QTRY_VERIFY2_WITH_TIMEOUT(std::abs(rowRight() - firstRight()) <= 2,
                                  qPrintable(QStringLiteral("%1 vs %2").arg(firstRight()).arg(rowRight())), 10000);
        shot(QStringLiteral("arabic"));
        awaitTask(preferences()->set(UserPreferences::languageOverride, QStringLiteral("system")));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::LeftToRight, 10000);
    }
};

TARVO_TEST_MAIN(DetailRatingsEndToEndTest)
#include "test_detail_ratings_e2e.moc"
