// The item page in the nouveau style, as main composes it against the
// loopback fake server, by keys only: a film opened from home shows its
// title in the hero with the focus on the play pill; Right walks the round
// buttons (each lit where the keys are), Down reaches the chapters' cards,
// the people's portraits and the details and pages the page, Up comes back through the card last
// focused to the button that had the focus (the similar titles' rail on the
// way, where the server has some); More opens the
// dialog of the remaining actions, a chosen one runs once the dialog has
// gone and the focus is back on More. A long overview takes the focus above
// the buttons and opens whole. A series shows its own hero and its season
// selector over the episode cards, walked by keys; Select on a card's
// artwork plays that episode and Back returns to the page; Back walks out
// to home.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "home_card_walk.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/detail_action_row.h"
#include "ui/screens/detail/nouveau/nouveau_chapters_rail.h"
#include "ui/screens/detail/nouveau/nouveau_collection.h"
#include "ui/screens/detail/nouveau/nouveau_episodes_rail.h"
#include "ui/screens/detail/nouveau/nouveau_page_model.h"
#include "util/services/service_registry.h"
#include "data/viewmodels/item_detail_view_model.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QScopeGuard>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

const QString kNouveauSeries = QStringLiteral("f2ba00456a61250f2471f6ffd9cc2b48"); // Deep Field

} // namespace

class DetailNouveauEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    GuestAtHome m_guest;
    QQuickWindow *m_window = nullptr;
    QString m_layout;

    AppRouter &router() { return m_guest.app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    QQuickItem *content()
    {
        QQuickItem *page = currentDetailScreen(router());
        return page ? findNamedItem(page, QStringLiteral("nouveauDetailContent")) : nullptr;
    }
    NouveauPageModel *pageModel()
    {
        QQuickItem *c = content();
        return c ? qobject_cast<NouveauPageModel *>(c->property("page").value<QObject *>()) : nullptr;
    }
    DetailActionRowModel *rowModel()
    {
        QQuickItem *actions = content() ? findNamedItem(content(), QStringLiteral("detailActions")) : nullptr;
        return actions ? qobject_cast<DetailActionRowModel *>(actions->property("rowModel").value<QObject *>()) : nullptr;
    }
    QQuickItem *named(const QString &name) { return content() ? findNamedItem(content(), name) : nullptr; }
    double scrollY()
    {
        QQuickItem *scroller = named(QStringLiteral("nouveauScroller"));
        return scroller ? scroller->property("contentY").toDouble() : -1;
    }
    // The focused control shows where the keys are: a button is lit, the
    // details' reading place draws its frame.
    bool focusShown()
    {
        QQuickItem *focused = m_window->activeFocusItem();
        if (!focused)
            return false;
        if (focused->objectName() == u"nouveauChaptersRail") {
            const int index = focused->property("focusedIndex").toInt();
            QQuickItem *card = named(QStringLiteral("nouveauChapterCard_%1").arg(index));
            return card && card->property("focused").toBool();
        }
        if (focused->objectName() == u"nouveauDetailsReader") {
            QQuickItem *frame = named(QStringLiteral("nouveauDetailsFocus"));
            return frame && frame->isVisible();
        }
        return focused->property("lit").toBool();
    }
    void waitForPage(const QString &itemId, const QString &name)
    {
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + itemId, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(content() != nullptr && pageModel() && pageModel()->itemId() == itemId, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        // The hero shows the item opened: its title, or its logo in its place.
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->hero()->title(), name, 20000);
        QQuickItem *branding = named(QStringLiteral("nouveauBranding"));
        QVERIFY(branding);
        QTRY_VERIFY_WITH_TIMEOUT(branding->property("mode").toString() != u"pending", 20000);
        if (branding->property("mode").toString() == u"fallback") {
            QQuickItem *title = named(QStringLiteral("nouveauTitle"));
            QVERIFY(title && title->isVisible());
            QCOMPARE(title->property("text").toString(), name);
            QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        }
        QVERIFY(focusShown());
    }
    QString backdropUrl()
    {
        QObject *screen = content() ? content()->property("screenModel").value<QObject *>() : nullptr;
        return screen ? screen->property("backdropUrl").toString() : QString();
    }
    // The id of a season of the series by its number.
    QString seasonId(int number) const
    {
        for (const nlohmann::json &item : m_server->library().value("Items", nlohmann::json::array()))
            if (item.value("Type", std::string()) == "Season"
                && item.value("SeriesId", std::string()) == kNouveauSeries.toStdString()
                && item.value("IndexNumber", -1) == number)
                return QString::fromStdString(item.value("Id", std::string()));
        return {};
    }
    QString nameOf(const QString &itemId) const
    {
        for (const nlohmann::json &item : m_server->library().value("Items", nlohmann::json::array()))
            if (item.value("Id", std::string()) == itemId.toStdString())
                return QString::fromStdString(item.value("Name", std::string()));
        return {};
    }
    ItemDetailViewModel *viewModel()
    {
        return content() ? qobject_cast<ItemDetailViewModel *>(content()->property("viewModel").value<QObject *>())
                         : nullptr;
    }
    // From home by keys to the series' page.
    void openSeries()
    {
        walkHomeToCard(m_window, router(), kNouveauSeries);
        if (QTest::currentTestFailed())
            return;
        waitForPage(kNouveauSeries, QStringLiteral("Deep Field"));
    }
    // Down, a press at a time, until the named part has the focus.
    void downTo(const QString &name)
    {
        for (int i = 0; i < 8 && focusedName() != name; ++i) {
            const QString before = focusedName();
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != before; }, 3000);
        }
        QCOMPARE(focusedName(), name);
    }
    // The episodes section drawn with its selector, not only its rail's
    // data: the page builds its sections after the hero's first frame, and a
    // Down before then goes to the part below the hero that is there.
    bool episodesSectionDrawn(NouveauEpisodesRail *rail)
    {
        QQuickItem *selector = named(rail->compact() ? QStringLiteral("nouveauPhoneSeasonSelector")
                                                     : QStringLiteral("nouveauSeasonSelector"));
        QQuickItem *row = named(QStringLiteral("nouveauEpisodesRail"));
        return rail->count() > 0 && rail->selectorFocusable() && selector && selector->isVisible() && row
            && row->property("count").toInt() > 0;
    }
    // From home by keys through the season selector into the series' rail;
    // none when a step failed.
    NouveauEpisodesRail *openSeriesRail()
    {
        openSeries();
        if (QTest::currentTestFailed())
            return nullptr;
        NouveauEpisodesRail *rail = pageModel()->episodes();
        const auto reached = [&] {
            QTRY_VERIFY_WITH_TIMEOUT(episodesSectionDrawn(rail), 20000);
            key(Qt::Key_Down);
            QTRY_VERIFY2_WITH_TIMEOUT(
                focusedName().startsWith(rail->compact() ? u"nouveauSeasonTrigger" : u"nouveauSegment_"),
                qPrintable(QStringLiteral("focused: ") + focusedName()), 5000);
            key(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauEpisodesRail"), 5000);
        };
        reached();
        return QTest::currentTestFailed() ? nullptr : rail;
    }
    void backToHome()
    {
        for (int i = 0; i < 6 && router().path() != u"/home"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == u"/home"; }, 3000);
        }
        QCOMPARE(router().path(), QStringLiteral("/home"));
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        (void)QTest::qWaitFor([this] { return !inStackTransition(currentDetailScreen(router())); }, 5000);
        QTest::qWait(600); // artwork
        saveSettledShot(m_window, folder, QStringLiteral("nouveau-") + name + u'-' + m_layout + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        m_layout = formFromEnvironment("TARVO_E2E_LAYOUT");
        QVERIFY(m_guest.start(m_server->origin(), m_layout));
        m_window = m_guest.window;
        const std::shared_ptr<UserPreferences> preferences = m_guest.registry().get<UserPreferences>();
        QVERIFY(preferences);
        awaitTask(preferences->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::nouveau));
        // The series' seasons have backdrops of their own, which the page
        // shows for the season selected.
        nlohmann::json seasons = nlohmann::json::array();
        for (const nlohmann::json &item : m_server->library().value("Items", nlohmann::json::array())) {
            if (item.value("Type", std::string()) == "Season"
                && item.value("SeriesId", std::string()) == kNouveauSeries.toStdString()) {
                nlohmann::json season = item;
                season["BackdropImageTags"] = {"season-backdrop"};
                seasons.push_back(season);
            }
        }
        QVERIFY(seasons.size() >= 2);
        m_server->putItems(seasons);
    }

    void cleanupTestCase() { m_guest.stop(); }

    void filmButtonsDetailsAndMore()
    {
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        const QString name = nameOf(film);
        QVERIFY(!name.isEmpty());
        walkHomeToCard(m_window, router(), film);
        if (QTest::currentTestFailed())
            return;
        waitForPage(film, name);
        if (QTest::currentTestFailed())
            return;
        shot(QStringLiteral("film"));
        // The people's section, below the view at the top of the page, is
        // not drawn until the page scrolls to it (below).
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("nouveau-section-people")) && named(QStringLiteral("nouveau-section-people"))->height() > 0, 10000);
        QQuickItem *peopleSection = named(QStringLiteral("nouveau-section-people"));
        // (The sections are placed once the page has its measures.)
        QTRY_VERIFY_WITH_TIMEOUT(peopleSection->y() > named(QStringLiteral("nouveauScroller"))->height() + 64, 10000);
        QVERIFY(!peopleSection->property("drawn").toBool());

        // The automatic setting: the pill, at most three round buttons, or
        // two and More.
        DetailActionRowModel *row = rowModel();
        QVERIFY(row);
        QTRY_VERIFY_WITH_TIMEOUT(row->firstRow()->rowCount() >= 2, 10000);
        const int shownButtons = row->firstRow()->rowCount() - 1;
        QVERIFY2(shownButtons <= 3, qPrintable(QString::number(shownButtons)));
        QCOMPARE(row->hasMore(), row->overflow()->rowCount() > 0);
        QVERIFY(!row->hasMore() || shownButtons == 2);

        // Right walks the round buttons, each lit in turn; the second is remembered.
        key(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(u"detailAction_"), 5000);
        QVERIFY(focusShown());
        QString remembered = focusedName();
        if (shownButtons >= 2) {
            key(Qt::Key_Right);
            QTRY_VERIFY(focusedName() != remembered);
            QVERIFY(focusedName().startsWith(u"detailAction_"));
            QVERIFY(focusShown());
            remembered = focusedName();
        }
        // A round button carries its label as its accessible name.
        QQuickItem *rememberedButton = m_window->activeFocusItem();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(rememberedButton);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), rememberedButton->property("label").toString());
        QVERIFY(!accessible->text(QAccessible::Name).isEmpty());

        // Down reaches the chapters' rail (every film of the fake server has
        // chapters): its first card shows the focus; Right walks to the
        // second, whose long title scrolls while it is active; a card reads
        // as a button named by its title.
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->detailsShown(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->chapters()->count() >= 2, 10000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauChaptersRail"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(focusShown(), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->activeFocusItem()->property("focusedIndex").toInt(), 1, 5000);
        QQuickItem *card = named(QStringLiteral("nouveauChapterCard_1"));
        QVERIFY(card);
        QTRY_VERIFY(card->property("focused").toBool() && card->property("active").toBool());
        QVERIFY(card->isVisible() && card->width() > 100); // drawn at the rail's measure
        QVERIFY(!named(QStringLiteral("nouveauChapterCard_0"))->property("focused").toBool());
        // As a screen reader does when it starts: the drawn cards tell it.
        QAccessible::setActive(true);
        QAccessibleInterface *cardAccessible = QAccessible::queryAccessibleInterface(card);
        QVERIFY(cardAccessible);
        QCOMPARE(cardAccessible->role(), QAccessible::Button);
        QCOMPARE(cardAccessible->text(QAccessible::Name), pageModel()->chapters()->cards().rows().at(1).title);
        QTRY_VERIFY_WITH_TIMEOUT(scrollY() > 0, 5000);
        shot(QStringLiteral("film-chapters"));

        // Down reaches the details, brought into view, at the film's studio
        // badge (a button named by the studio); Down goes on into the
        // reading place and Down pages on; Up comes back through the studio
        // and the chapters (the card last focused) to the remembered
        // button, the hero at the top again.
        // Down reaches the similar titles where the server has some, then
        // the people's portraits (a portrait reads as a button named by the
        // person and the role).
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->people()->count() > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(viewModel() && viewModel()->sections().similarLoaded(), 10000);
        const bool similar = pageModel()->discovery()->related()->count() > 0;
        if (similar) {
            key(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauSimilarRow"), 5000);
        }
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPeopleRail"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("nouveau-section-people"))->property("drawn").toBool(), 5000);
        {
            QQuickItem *portrait = named(QStringLiteral("nouveauPersonCard_0"));
            QVERIFY(portrait);
            QTRY_VERIFY(portrait->property("focused").toBool());
            const DetailCard person = pageModel()->people()->cards().rows().first();
            QAccessibleInterface *reads = QAccessible::queryAccessibleInterface(portrait);
            QVERIFY(reads);
            QCOMPARE(reads->role(), QAccessible::Button);
            QCOMPARE(reads->text(QAccessible::Name),
                     person.subtitle.isEmpty() ? person.title : person.title + QStringLiteral(", ") + person.subtitle);
            shot(QStringLiteral("film-people"));
        }
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauStudio_0"), 5000);
        QVERIFY(focusShown());
        QAccessibleInterface *studio = QAccessible::queryAccessibleInterface(m_window->activeFocusItem());
        QVERIFY(studio);
        QCOMPARE(studio->role(), QAccessible::Button);
        QCOMPARE(studio->text(QAccessible::Name), pageModel()->studios().value(0));
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauDetailsReader"), 5000);
        QVERIFY(focusShown());
        QQuickItem *details = named(QStringLiteral("nouveauDetailsSection"));
        QVERIFY(details && details->isVisible());
        // The file's audio tracks are listed, the one playback would pick marked.
        QQuickItem *audioGroup = named(QStringLiteral("nouveauDetailsAudio"));
        QTRY_VERIFY_WITH_TIMEOUT(audioGroup && audioGroup->isVisible(), 10000);
        auto *audioLines = qobject_cast<QAbstractItemModel *>(pageModel()->fileDetails()->audioLinesObject());
        QVERIFY(audioLines && audioLines->rowCount() > 0);
        const int highlightedRole = audioLines->roleNames().key("highlighted");
        bool marked = false;
        for (int i = 0; i < audioLines->rowCount(); ++i)
            marked = marked || audioLines->data(audioLines->index(i, 0), highlightedRole).toBool();
        QVERIFY(marked);
        QTRY_VERIFY_WITH_TIMEOUT(scrollY() > 0, 5000);
        const double revealed = scrollY();
        shot(QStringLiteral("film-details"));
        key(Qt::Key_Down); // pages (or stays at the end); the focus stays
        QCOMPARE(focusedName(), QStringLiteral("nouveauDetailsReader"));
        QTRY_VERIFY(scrollY() >= revealed);
        for (int i = 0; i < 6 && focusedName() == u"nouveauDetailsReader"; ++i) {
            key(Qt::Key_Up);
            (void)QTest::qWaitFor([&] { return focusedName() != u"nouveauDetailsReader"; }, 800);
        }
        QCOMPARE(focusedName(), QStringLiteral("nouveauStudio_0"));
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPeopleRail"), 5000);
        if (similar) {
            key(Qt::Key_Up);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauSimilarRow"), 5000);
        }
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauChaptersRail"), 5000);
        QCOMPARE(m_window->activeFocusItem()->property("focusedIndex").toInt(), 1);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), remembered, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(scrollY(), 0.0, 5000);

        // More and its dialog: the chosen action runs once it has closed.
        if (!row->hasMore()) {
            backToHome();
            return;
        }
        for (int i = 0; i < 6 && focusedName() != u"detailMoreButton"; ++i)
            key(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("detailMoreButton"));
        QVERIFY(focusShown());
        // Its tooltip names it.
        QQuickItem *tooltip = findNamedItem(m_window->activeFocusItem(), QStringLiteral("nouveauActionTooltip"));
        QVERIFY(tooltip);
        QTRY_VERIFY_WITH_TIMEOUT(tooltip->isVisible(), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(u"nouveauOverflowAction_"), 5000);
        shot(QStringLiteral("film-more"));
        // Watched or favourite when offered there, else the first tile.
        QStringList keys;
        for (int i = 0; i < row->overflow()->rowCount(); ++i)
            keys << row->overflow()->data(row->overflow()->index(i), row->overflow()->roleNames().key("key")).toString();
        int choice = keys.indexOf(QStringLiteral("favorite"));
        if (choice < 0)
            choice = keys.indexOf(QStringLiteral("watched"));
        for (int i = 0; i < choice; ++i)
            key(Qt::Key_Down);
        const QString chosen = keys.value(std::max(choice, 0));
        QTRY_COMPARE(focusedName(), QStringLiteral("nouveauOverflowAction_") + chosen);
        QVERIFY(viewModel() && viewModel()->item());
        const bool favourite = viewModel()->item()->isFavorite();
        const bool played = viewModel()->item()->isPlayed();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!focusedName().startsWith(u"nouveauOverflowAction_"), 5000);
        if (chosen == u"favorite" || chosen == u"watched") {
            QTRY_VERIFY_WITH_TIMEOUT(chosen == u"favorite" ? viewModel()->item()->isFavorite() != favourite
                                                           : viewModel()->item()->isPlayed() != played,
                                     10000);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailMoreButton"), 5000);
        } else {
            // A picker or a page of its own: Back returns to the film.
            key(Qt::Key_Escape);
        }
        backToHome();
    }

    // The server's direct-play answer failing: the details say so with a
    // Retry button reached by Right from the reading place; Retry asks
    // again and the answer shows. Select on the studio badge opens the
    // studio's page.
    void detailsRetryAndStudio()
    {
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(1);
        QVERIFY(!film.isEmpty());
        m_server->http().addFault("POST", QStringLiteral("^/Items/%1/PlaybackInfo$").arg(film),
                                  FakeResponse::text("Refused", 500));
        walkHomeToCard(m_window, router(), film);
        if (QTest::currentTestFailed())
            return;
        waitForPage(film, nameOf(film));
        if (QTest::currentTestFailed())
            return;
        downTo(QStringLiteral("nouveauDetailsReader"));
        QQuickItem *failed = named(QStringLiteral("nouveauDirectPlayFailed"));
        QVERIFY(failed);
        QTRY_VERIFY2_WITH_TIMEOUT(failed->isVisible(),
                                  qPrintable(QString::number(int(pageModel()->fileDetails()->verdict()))), 20000);
        QVERIFY(!pageModel()->fileDetails()->failureText().isEmpty());
        m_server->http().clearFaults();
        shot(QStringLiteral("film-details-retry"));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauDirectPlayRetry"), 5000);
        QAccessibleInterface *retry = QAccessible::queryAccessibleInterface(m_window->activeFocusItem());
        QVERIFY(retry);
        QCOMPARE(retry->role(), QAccessible::Button);
        QVERIFY(!retry->text(QAccessible::Name).isEmpty());
        key(Qt::Key_Return);
        QQuickItem *answer = named(QStringLiteral("nouveauDirectPlayAnswer"));
        QVERIFY(answer);
        QTRY_VERIFY_WITH_TIMEOUT(answer->isVisible(), 20000);
        QVERIFY(!failed->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauDetailsReader"), 5000);

        // Up to the studio badge; Select opens the studio; Back returns.
        for (int i = 0; i < 6 && focusedName() == u"nouveauDetailsReader"; ++i) {
            key(Qt::Key_Up);
            (void)QTest::qWaitFor([&] { return focusedName() != u"nouveauDetailsReader"; }, 800);
        }
        QCOMPARE(focusedName(), QStringLiteral("nouveauStudio_0"));
        const QString studio = pageModel()->studios().value(0);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), Destinations::studio(studio), 10000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + film, 10000);
        backToHome();
    }

    // A film's chapter plays from its start; its extra (a rail card named
    // by the extra) opens the extra's page, and Back returns to the film.
    void filmChapterAndExtra()
    {
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(2);
        QVERIFY(!film.isEmpty());
        const QString extra = QStringLiteral("e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e1");
        const nlohmann::json making = {{"Id", extra.toStdString()},
                                       {"Name", " Making <b>of</b> "},
                                       {"Type", "Video"},
                                       {"ExtraType", "BehindTheScenes"},
                                       {"MediaType", "Video"},
                                       {"ServerId", m_server->serverId().toStdString()}};
        m_server->putItems(nlohmann::json::array({making}));
        m_server->detail().specialFeatures[film] = nlohmann::json::array({making});
        walkHomeToCard(m_window, router(), film);
        if (QTest::currentTestFailed())
            return;
        waitForPage(film, nameOf(film));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->extras()->count() == 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->chapters()->count() >= 2, 10000);

        // The second chapter plays from its start.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("nouveauChaptersRail")), 10000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauChaptersRail"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->activeFocusItem()->property("focusedIndex").toInt(), 1, 5000);
        const qint64 startMs = pageModel()->chapters()->cards().rows().at(1).startMs;
        QVERIFY(startMs > 0);
        const int before = int(m_server->http().requests().size());
        // The page reloads once the player closed (it catches up with the
        // position played): the chapter card goes with the page built before.
        const QPointer<QQuickItem> chapterCard = m_window->activeFocusItem();
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        // Playback asks for the film from the chapter's start.
        const auto fromChapter = [&] {
            const QList<FakeRequest> all = m_server->http().requests();
            for (qsizetype i = before; i < all.size(); ++i) {
                if (!all.at(i).path.endsWith(QStringLiteral("/Items/") + film + QStringLiteral("/PlaybackInfo")))
                    continue;
                const nlohmann::json body = nlohmann::json::parse(all.at(i).body.toStdString(), nullptr, false);
                if (body.is_object() && body.value("StartTimeTicks", qint64(0)) >= (startMs - 1000) * 10000)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(fromChapter(), 30000);
        for (int i = 0; i < 6 && router().path().section(u'?', 0, 0) != QStringLiteral("/item/") + film; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path().section(u'?', 0, 0) == QStringLiteral("/item/") + film; },
                                  3000);
        }
        QCOMPARE(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + film);
        QTRY_VERIFY_WITH_TIMEOUT(chapterCard.isNull(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(content() != nullptr && pageModel() && pageModel()->itemId() == film, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->extras()->count() == 1, 20000);

        // Down from the chapters reaches the extras: a card named by the
        // extra (plain, trimmed); Select opens its page, Back returns.
        downTo(QStringLiteral("nouveauExtrasRail"));
        QQuickItem *card = named(QStringLiteral("nouveauExtraCard_0"));
        QVERIFY(card);
        QTRY_VERIFY(card->property("focused").toBool());
        QAccessible::setActive(true);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(card);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Making <b>of</b>"));
        shot(QStringLiteral("film-extras"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + extra, 20000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + film, 20000);
        backToHome();
    }

    // Select on a portrait of the film's people opens that person's page;
    // Back returns to the film.
    void filmPersonOpens()
    {
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        walkHomeToCard(m_window, router(), film);
        if (QTest::currentTestFailed())
            return;
        waitForPage(film, nameOf(film));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->people()->count() > 0, 10000);
        downTo(QStringLiteral("nouveauPeopleRail"));
        const DetailCard person = pageModel()->people()->cards().rows().first();
        QVERIFY(!person.route.isEmpty());
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), person.route.section(u'?', 0, 0), 10000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + film, 10000);
        backToHome();
    }

    // A box set opened by a link: Down reaches its titles, then the play
    // list's sort button; the sort dialog starts on the order in force and
    // Up and Select choose alphabetical, which reorders the play list and
    // gives the sort button the focus back; Down and Select play its first
    // entry.
    void boxSetSortAndPlay()
    {
        const std::string boxSet = "b0c5e7000000000000000000000000aa";
        nlohmann::json items = nlohmann::json::array(
            {{{"Id", boxSet}, {"Name", "Harbour Saga"}, {"Type", "BoxSet"}, {"IsFolder", true}, {"ChildCount", 3},
              {"Overview", "Three films of the harbour."}}});
        const char *names[] = {"Charlie", "Alpha", "Bravo"};
        for (int i = 0; i < 3; ++i)
            items.push_back({{"Id", "harbour-film-" + std::to_string(i)}, {"Name", std::string("Harbour ") + names[i]},
                             {"Type", "Movie"}, {"MediaType", "Video"}, {"ParentId", boxSet},
                             {"ProductionYear", 2001 + i}, {"RunTimeTicks", 54000000000LL},
                             {"Overview", std::string("The ") + names[i] + " film of the saga."},
                             {"PremiereDate", std::to_string(2001 + i) + "-01-01T00:00:00.0000000Z"}});
        m_server->putItems(items);
        const QString id = QString::fromStdString(boxSet);
        m_guest.app->openLink(QStringLiteral("tarvotv://open?id=") + id);
        const auto home = qScopeGuard([this] { router().go(QStringLiteral("/home")); });
        waitForPage(id, QStringLiteral("Harbour Saga"));
        if (QTest::currentTestFailed())
            return;
        NouveauCollectionRail *rail = pageModel()->collection();
        QTRY_COMPARE_WITH_TIMEOUT(rail->entryCount(), 3, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(rail->titleCount(), 3, 20000);
        downTo(QStringLiteral("nouveauCollectionRail"));
        if (QTest::currentTestFailed())
            return;
        shot(QStringLiteral("boxset"));
        // The menu key opens the title's context menu, which offers its
        // removal from the box set; Back closes it onto the rail.
        key(Qt::Key_Menu);
        QQuickItem *menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((menu = named(QStringLiteral("nouveauContextMenu"))) && menu->isVisible()
                                     && menu->hasActiveFocus(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("hasCollectionRemoval").toBool(), 5000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauCollectionRail"), 5000);
        QVERIFY(!menu->isVisible());
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauCollectionSort"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("collectionSortOption_1"), 5000);
        shot(QStringLiteral("boxset-sort"));
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("collectionSortOption_0"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(rail->sortLabel(), QStringLiteral("Alphabetical"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rail->entries().rows().value(0).title, QStringLiteral("Harbour Alpha"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauCollectionSort"), 5000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPlaylistRail"), 5000);
        QCOMPARE(m_window->activeFocusItem()->property("focusedIndex").toInt(), 0);
        // Down to the entry's details part, Up back through the artwork and
        // the sort button to the title last focused.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauLandscapeDetails"), 5000);
        shot(QStringLiteral("boxset-playlist"));
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPlaylistRail"), 5000);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauCollectionSort"), 5000);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauCollectionRail"), 5000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauCollectionSort"), 5000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauPlaylistRail"), 5000);
        const QString entry = QStringLiteral("harbour-film-1");
        const auto playbackInfos = [&] {
            int n = 0;
            for (const FakeRequest &request : m_server->http().requests())
                n += request.path.endsWith(QStringLiteral("/Items/") + entry + QStringLiteral("/PlaybackInfo")) ? 1 : 0;
            return n;
        };
        QStringList paths;
        const QMetaObject::Connection watch
            = connect(&router(), &AppRouter::changed, this, [&] { paths << router().path(); });
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(paths.contains(QStringLiteral("/player/video")), 20000);
        disconnect(watch);
        QTRY_VERIFY_WITH_TIMEOUT(playbackInfos() > 0, 20000);
        for (int i = 0; i < 6 && router().path() != QStringLiteral("/item/") + id; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == QStringLiteral("/item/") + id; }, 3000);
        }
        QCOMPARE(router().path(), QStringLiteral("/item/") + id);
        // A page opened by a link starts its own history.
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // An overview longer than three lines takes the focus above the
    // buttons; Select shows it whole, Back returns to it, Down to the pill.
    void longOverview()
    {
        const QString film = QStringLiteral("a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a1");
        QString overview;
        for (int i = 0; i < 12; ++i)
            overview += QStringLiteral("A harbour town keeps its lights through one more winter, night after night. ");
        m_server->putItems(nlohmann::json::array({{{"Id", film.toStdString()},
                                                   {"Name", "Long <i>Story</i>"},
                                                   {"Type", "Movie"},
                                                   {"MediaType", "Video"},
                                                   {"Overview", overview.toStdString()},
                                                   {"RunTimeTicks", 6000000000LL}}}));
        router().push(QStringLiteral("/item/") + film);
        waitForPage(film, QStringLiteral("Long <i>Story</i>"));
        if (QTest::currentTestFailed())
            return;
        QQuickItem *text = named(QStringLiteral("nouveauOverview"));
        QVERIFY(text);
        QTRY_VERIFY_WITH_TIMEOUT(text->property("overflows").toBool(), 5000);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauOverview"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(m_window->contentItem(), QStringLiteral("nouveauFullOverview"))
                                     && findNamedItem(m_window->contentItem(), QStringLiteral("nouveauFullOverview"))->isVisible(),
                                 5000);
        shot(QStringLiteral("overview"));
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauOverview"), 5000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 5000);
        backToHome();
    }

    void seriesHero()
    {
        openSeries();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(pageModel()->itemType(), QStringLiteral("Series"));
        // A series lists its seasons count in the metadata line and its
        // episodes section first.
        QTRY_VERIFY_WITH_TIMEOUT(!pageModel()->metadata().isEmpty(), 10000);
        QCOMPARE(pageModel()->sectionRows().rows().value(0).key, QStringLiteral("nouveau-section-episodes"));
        shot(QStringLiteral("series"));

        // Down reaches the season selector at the selected season; Right
        // selects the next season and brings the rail to its first episode,
        // the focus staying on the selector; Down enters the rail there,
        // Down again the card's details part, which reads as a button named
        // by the episode; Up goes back to the card, Up again to the selector.
        NouveauEpisodesRail *rail = pageModel()->episodes();
        QTRY_VERIFY_WITH_TIMEOUT(episodesSectionDrawn(rail), 20000);
        const int first = rail->selectedSeason();
        const int next = rail->seasons().value(rail->seasons().indexOf(first) + 1, first).toInt();
        const bool phone = rail->compact();
        key(Qt::Key_Down);
        QAccessible::setActive(true);
        if (phone) {
            // On a phone one trigger names the selected season; select opens
            // the menu of the seasons at it, Down and select pick the next.
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauSeasonTrigger"), 5000);
            QAccessibleInterface *trigger = QAccessible::queryAccessibleInterface(m_window->activeFocusItem());
            QVERIFY(trigger);
            QCOMPARE(trigger->text(QAccessible::Name), rail->labelOf(first));
            QCOMPARE(named(QStringLiteral("nouveauSeasonSelector"))->isVisible(), false);
            key(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauSeasonMenuItem_%1").arg(first), 5000);
            shot(QStringLiteral("series-season-menu"));
            if (next != first) {
                key(Qt::Key_Down);
                QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauSeasonMenuItem_%1").arg(next), 5000);
            }
            key(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauSeasonTrigger"), 5000);
            QTRY_COMPARE(rail->selectedSeason(), next);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauSegment_%1").arg(first), 5000);
            QAccessibleInterface *segment = QAccessible::queryAccessibleInterface(m_window->activeFocusItem());
            QVERIFY(segment);
            QCOMPARE(segment->role(), QAccessible::Button);
            QCOMPARE(segment->text(QAccessible::Name), rail->labelOf(first));
            if (next != first) {
                key(Qt::Key_Right);
                QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauSegment_%1").arg(next), 5000);
                QTRY_COMPARE(rail->selectedSeason(), next);
            }
        }
        const int index = rail->firstIndexOf(rail->selectedSeason());
        shot(QStringLiteral("series-selector"));
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauEpisodesRail"), 5000);
        QTRY_COMPARE(m_window->activeFocusItem()->property("focusedIndex").toInt(), index);
        QQuickItem *card = named(QStringLiteral("nouveauEpisodeCard_%1").arg(index));
        QVERIFY(card);
        QTRY_VERIFY(card->property("artworkFocused").toBool());
        QVERIFY(card->isVisible() && card->width() > 100);
        QTRY_VERIFY_WITH_TIMEOUT(card->property("emphasised").toBool(), 5000); // the focus rested
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauLandscapeDetails"), 5000);
        QCOMPARE(m_window->activeFocusItem()->parentItem(), card); // this card's own details part
        QTRY_VERIFY(card->property("detailsFocused").toBool());
        QVERIFY(!card->property("artworkFocused").toBool());
        QCOMPARE(rail->selectedSeason(), rail->cards().rows().at(index).season);
        QAccessibleInterface *details = QAccessible::queryAccessibleInterface(m_window->activeFocusItem());
        QVERIFY(details);
        QCOMPARE(details->role(), QAccessible::Button);
        QCOMPARE(details->text(QAccessible::Name), rail->cards().rows().at(index).title);
        shot(QStringLiteral("series-episode-details"));
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauEpisodesRail"), 5000);
        key(Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(phone ? u"nouveauSeasonTrigger" : u"nouveauSegment_"), 5000);
        // Up from the selector goes back to the hero, Up from the pill
        // leaves the page's content for the bar.
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 5000);
        key(Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() != u"detailPlayButton", 5000);
        backToHome();
    }

    // Right along the rail across a season boundary: the selector and the
    // page's backdrop follow the season of the card reached; after
    // another page Back brings the season's backdrop again.
    void seasonBoundaryWalk()
    {
        NouveauEpisodesRail *rail = openSeriesRail();
        if (!rail)
            return;
        QQuickItem *row = m_window->activeFocusItem();
        const int start = row->property("focusedIndex").toInt();
        const int season = rail->cards().rows().at(start).season;
        QTRY_COMPARE_WITH_TIMEOUT(rail->selectedSeason(), season, 5000);
        int index = start;
        while (index + 1 < rail->count() && rail->cards().rows().at(index).season == season) {
            key(Qt::Key_Right);
            QTRY_COMPARE_WITH_TIMEOUT(row->property("focusedIndex").toInt(), index + 1, 5000);
            ++index;
        }
        const int next = rail->cards().rows().at(index).season;
        QVERIFY(next != season);
        QTRY_COMPARE_WITH_TIMEOUT(rail->selectedSeason(), next, 5000);
        const QString nextSeason = seasonId(next);
        QVERIFY(!nextSeason.isEmpty());
        // The season's own backdrop is fetched for the page (what the
        // shared background service shows last is its own affair).
        const auto seasonBackdropAsked = [&] {
            for (const FakeRequest &request : m_server->http().requests())
                if (request.path.startsWith(QStringLiteral("/Items/") + nextSeason + QStringLiteral("/Images/Backdrop")))
                    return true;
            return backdropUrl().contains(nextSeason);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(seasonBackdropAsked(), qPrintable(backdropUrl()), 10000);
        // Down to the card's details part opens the episode's page; Back returns.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauLandscapeDetails"), 5000);
        const QString episode = rail->cards().rows().at(index).itemId;
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + episode, 20000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + kNouveauSeries, 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(backdropUrl().contains(nextSeason), qPrintable(backdropUrl()), 10000);
        backToHome();
    }

    // Select on an episode card's artwork plays that episode (its page is
    // not opened); Back comes back to the series page.
    void episodeArtworkPlays()
    {
        NouveauEpisodesRail *rail = openSeriesRail();
        if (!rail)
            return;
        const int index = m_window->activeFocusItem()->property("focusedIndex").toInt();
        const QString episode = rail->cards().rows().at(index).itemId;
        const auto playbackInfos = [&] {
            int n = 0;
            for (const FakeRequest &request : m_server->http().requests())
                n += request.path.endsWith(QStringLiteral("/Items/") + episode + QStringLiteral("/PlaybackInfo")) ? 1 : 0;
            return n;
        };
        const int asked = playbackInfos();
        QStringList paths;
        const QMetaObject::Connection watch
            = connect(&router(), &AppRouter::changed, this, [&] { paths << router().path(); });
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(paths.contains(QStringLiteral("/player/video")), 20000);
        disconnect(watch);
        QTRY_VERIFY_WITH_TIMEOUT(playbackInfos() > asked, 20000); // that episode, not another
        for (const QString &path : std::as_const(paths))
            QVERIFY(!path.startsWith(QStringLiteral("/item/") + episode));
        for (int i = 0; i < 6 && router().path() != QStringLiteral("/item/") + kNouveauSeries; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == QStringLiteral("/item/") + kNouveauSeries; }, 3000);
        }
        QCOMPARE(router().path(), QStringLiteral("/item/") + kNouveauSeries);
        QTRY_VERIFY_WITH_TIMEOUT(content() != nullptr && pageModel() && pageModel()->itemId() == kNouveauSeries, 20000);
        backToHome();
    }

    // A series whose first two episodes are watched: its rail opens on the
    // third, the first unwatched, marked as the next one; Down from the hero
    // lands on it, and it is the card in view at the rail's start.
    void railOpensOnTheFirstUnwatchedEpisode()
    {
        const std::string series = "0e5e0e5e0e5e0e5e0e5e0e5e0e5e0e71";
        const std::string season = "0e5e0e5e0e5e0e5e0e5e0e5e0e5e0e72";
        const std::string serverId = m_server->serverId().toStdString();
        nlohmann::json items = nlohmann::json::array(
            {{{"Id", series}, {"Name", "Half Tide"}, {"Type", "Series"}, {"IsFolder", true},
              {"ServerId", serverId}, {"ChildCount", 1}, {"Status", "Ended"}},
             {{"Id", season}, {"Name", "Season 1"}, {"Type", "Season"}, {"IsFolder", true}, {"ParentId", series},
              {"SeriesId", series}, {"SeriesName", "Half Tide"}, {"IndexNumber", 1}, {"ServerId", serverId}}});
        for (int number = 1; number <= 8; ++number) {
            const std::string id = "0e5e0e5e0e5e0e5e0e5e0e5e0e5e0e8" + std::to_string(number);
            items.push_back({{"Id", id}, {"Name", "Ebb " + std::to_string(number)}, {"Type", "Episode"},
                             {"MediaType", "Video"}, {"ParentId", season}, {"SeasonId", season},
                             {"SeriesId", series}, {"SeriesName", "Half Tide"}, {"IndexNumber", number},
                             {"ParentIndexNumber", 1}, {"ServerId", serverId}, {"RunTimeTicks", 18000000000LL},
                             {"UserData", {{"Played", number <= 2}, {"PlayCount", number <= 2 ? 1 : 0}}},
                             {"MediaSources", nlohmann::json::array({{{"Id", id}, {"Container", "mp4"},
                                                                      {"Path", "/media/Half Tide " + id + ".mp4"}}})}});
        }
        m_server->putItems(items);
        const QString seriesId = QString::fromStdString(series);
        const QString third = QStringLiteral("0e5e0e5e0e5e0e5e0e5e0e5e0e5e0e83");
        router().push(Destinations::item(seriesId));
        waitForPage(seriesId, QStringLiteral("Half Tide"));
        if (QTest::currentTestFailed())
            return;
        NouveauEpisodesRail *rail = pageModel()->episodes();
        QTRY_COMPARE_WITH_TIMEOUT(rail->count(), 8, 20000);
        QCOMPARE(rail->cards().rows().at(2).itemId, third);
        QTRY_COMPARE_WITH_TIMEOUT(rail->startIndex(), 2, 10000);
        QVERIFY(rail->cards().rows().at(2).nextUp);
        QVERIFY(!rail->cards().rows().at(0).nextUp);
        QQuickItem *row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = named(QStringLiteral("nouveauEpisodesRail"))) && row->isVisible()
                                     && row->property("count").toInt() == 8,
                                 20000);
        // Before any key the rail shows the third episode at its start.
        const auto inView = [&](int index) {
            QQuickItem *card = named(QStringLiteral("nouveauEpisodeCard_%1").arg(index));
            if (!card || !card->isVisible())
                return false;
            const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            const QRectF strip = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            return box.left() >= strip.left() - 2 && box.left() < strip.left() + card->width() / 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(inView(2), 10000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauEpisodesRail"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->activeFocusItem()->property("focusedIndex").toInt(), 2, 5000);
        QQuickItem *card = named(QStringLiteral("nouveauEpisodeCard_2"));
        QVERIFY(card);
        QTRY_VERIFY(card->property("artworkFocused").toBool());
        settleFrames(m_window);
        const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        QVERIFY2(box.left() >= 0 && box.right() <= m_window->width(),
                 qPrintable(QStringLiteral("the card at %1..%2").arg(box.left()).arg(box.right())));
        shot(QStringLiteral("series-next-unwatched"));
        backToHome();
    }

    // Every kind of item opens in the nouveau page, not only video: an
    // album, a book, a playlist, an audiobook and an artist each show the
    // media hero with their own title, the focus on the hero's first button,
    // and the details section below.
    void everyTypeOpensTheNouveauPage_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("album") << "MusicAlbum" << "Tides Live";
        QTest::newRow("book") << "Book" << "The Long Hobbit";
        QTest::newRow("playlist") << "Playlist" << "Road Trip";
        QTest::newRow("audiobook") << "AudioBook" << "Harbour Tales";
        QTest::newRow("artist") << "MusicArtist" << "The Harbour Band";
    }
    void everyTypeOpensTheNouveauPage()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        const std::string serverId = m_server->serverId().toStdString();
        static int made = 0;
        const std::string id = "7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e" + QStringLiteral("%1").arg(++made, 2, 10, QLatin1Char('0')).toStdString();
        nlohmann::json item = {{"Id", id}, {"Name", name.toStdString()}, {"Type", type.toStdString()},
                               {"ServerId", serverId}, {"Overview", "Told in the nouveau page."},
                               {"ProductionYear", 2021}, {"Genres", {"Folk"}},
                               {"Studios", nlohmann::json::array({{{"Name", "Harbour House"}, {"Id", "5e5e"}}})}};
        if (type == u"MusicAlbum" || type == u"Playlist" || type == u"MusicArtist")
            item["IsFolder"] = true;
        if (type == u"Book" || type == u"AudioBook") {
            item["MediaType"] = type == u"Book" ? "Book" : "Audio";
            item["Path"] = "/media/books/" + id + (type == u"Book" ? ".epub" : ".m4b");
            item["RunTimeTicks"] = 36000000000LL;
        }
        m_server->putItems(nlohmann::json::array({item}));
        const QString itemId = QString::fromStdString(id);
        router().push(Destinations::item(itemId));
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + itemId, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(content() != nullptr && pageModel() && pageModel()->itemId() == itemId, 20000);
        QCOMPARE(pageModel()->itemType(), type);
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->hero()->title(), name, 20000);
        QQuickItem *branding = named(QStringLiteral("nouveauBranding"));
        QVERIFY(branding);
        QTRY_VERIFY_WITH_TIMEOUT(branding->property("mode").toString() != u"pending", 20000);
        if (branding->property("mode").toString() == u"fallback") {
            QQuickItem *title = named(QStringLiteral("nouveauTitle"));
            QVERIFY(title && title->isVisible());
            QCOMPARE(title->property("text").toString(), name);
        }
        // The keys are on the hero's first button, drawn lit.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->activeFocusItem() && content()->isAncestorOf(m_window->activeFocusItem()),
                                 20000);
        QTRY_VERIFY_WITH_TIMEOUT(focusShown(), 10000);
        const QList<NouveauSectionRow> &sections = pageModel()->sectionRows().rows();
        QVERIFY(!sections.isEmpty());
        QCOMPARE(sections.last().key, QStringLiteral("nouveau-section-details"));
        shot(QStringLiteral("type-") + QString::fromLatin1(QTest::currentDataTag()));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!router().path().startsWith(QStringLiteral("/item/") + itemId), 10000);
    }

    // A series of one season: the selector shows the season and never takes
    // the focus, so Up from an episode goes straight to the section above
    // (the hero, at the button that had the focus).
    void oneSeasonUpLeavesTheRail()
    {
        const std::string series = "0e5e0e5e0e5e0e5e0e5e0e5e0e5e0e51";
        const std::string season = "0e5e0e5e0e5e0e5e0e5e0e5e0e5e0e52";
        const std::string serverId = m_server->serverId().toStdString();
        nlohmann::json items = nlohmann::json::array(
            {{{"Id", series}, {"Name", "Lone Harbour"}, {"Type", "Series"}, {"IsFolder", true},
              {"ServerId", serverId}, {"ChildCount", 1}, {"Status", "Ended"}},
             {{"Id", season}, {"Name", "Season 1"}, {"Type", "Season"}, {"IsFolder", true}, {"ParentId", series},
              {"SeriesId", series}, {"SeriesName", "Lone Harbour"}, {"IndexNumber", 1}, {"ServerId", serverId}}});
        for (int number = 1; number <= 3; ++number) {
            const std::string id = "0e5e0e5e0e5e0e5e0e5e0e5e0e5e0e6" + std::to_string(number);
            items.push_back({{"Id", id}, {"Name", "Tide " + std::to_string(number)}, {"Type", "Episode"},
                             {"MediaType", "Video"}, {"ParentId", season}, {"SeasonId", season},
                             {"SeriesId", series}, {"SeriesName", "Lone Harbour"}, {"IndexNumber", number},
                             {"ParentIndexNumber", 1}, {"ServerId", serverId}, {"RunTimeTicks", 18000000000LL},
                             {"MediaSources", nlohmann::json::array({{{"Id", id}, {"Container", "mp4"},
                                                                      {"Path", "/media/Lone Harbour " + id + ".mp4"}}})}});
        }
        m_server->putItems(items);
        const QString seriesId = QString::fromStdString(series);
        router().push(Destinations::item(seriesId));
        waitForPage(seriesId, QStringLiteral("Lone Harbour"));
        if (QTest::currentTestFailed())
            return;
        NouveauEpisodesRail *rail = pageModel()->episodes();
        QTRY_COMPARE_WITH_TIMEOUT(rail->count(), 3, 20000);
        QCOMPARE(rail->seasons(), QVariantList{1});
        QVERIFY(rail->selectorShown() && !rail->selectorFocusable());
        // The rail drawn, not only its data: a Down before the page built
        // its sections stays on the hero.
        const auto railDrawn = [this] {
            QQuickItem *row = named(QStringLiteral("nouveauEpisodesRail"));
            return row && row->isVisible() && row->property("count").toInt() == 3;
        };
        QTRY_VERIFY_WITH_TIMEOUT(railDrawn(), 20000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauEpisodesRail"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->activeFocusItem()->property("focusedIndex").toInt(), 1, 5000);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(scrollY(), 0.0, 5000);
        backToHome();
    }
};

TARVO_TEST_MAIN(DetailNouveauEndToEndTest)
#include "test_detail_nouveau_e2e.moc"
