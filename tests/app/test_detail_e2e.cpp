// The item detail page as main composes it, against the loopback fake
// server: a link to an item, opened once the guest signed in by keys, lands
// on "/item/:itemId", whose page made its view model over the session's
// client and loaded the item with its seasons; the server's texts show as
// plain text. Then by keys only: through every section of the series page,
// into a season from its row, into an episode from the season's list,
// through the episode's sections, back out, and through a film's page.

#include "app/tarvo_application.h"
#include "ui/screens/detail/detail_action_button_item.h"
#include "application_start.h"
#include "data/services/plugin_sync_service.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "di/app_state_providers.h"
#include "server_core/media_server_client.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_seerr_service.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"
#include "util/services/service_registry.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QRegularExpression>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class DetailEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<FakeSeerrService> m_requests;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    bool m_compact = false; // the phone layout
    bool m_tv = false;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *currentPage() { return currentDetailScreen(router()); }
    ItemDetailViewModel *pageModel() { return detailViewModelOf(currentPage()); }
    // The section of the page that holds the focus (its id), else the focused name.
    QString focusedSection() const
    {
        static const QRegularExpression section(
            QStringLiteral("^detail(Movie|Series|Episode|Season|FirstChapter|FeatureRow_|NextEpisode|Seerr|PhotoFacts)"));
        for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem()) {
            if (section.match(item->objectName()).hasMatch())
                return item->objectName();
        }
        return focusedName();
    }
    QStringList sectionIdsOfPage()
    {
        QQuickItem *page = currentPage();
        QQuickItem *content = page ? findNamedItem(page, QStringLiteral("classicDetailContent")) : nullptr;
        QObject *model = content ? content->property("page").value<QObject *>() : nullptr;
        QStringList ids;
        auto *sections = model ? qobject_cast<QAbstractItemModel *>(model->property("sections").value<QObject *>()) : nullptr;
        for (int i = 0; sections && i < sections->rowCount(); ++i) {
            const QModelIndex index = sections->index(i, 0);
            const int idRole = sections->roleNames().key("sectionId");
            const int stopRole = sections->roleNames().key("stop");
            if (sections->data(index, stopRole).toBool())
                ids << sections->data(index, idRole).toString();
        }
        return ids;
    }
    void waitReady(const QString &itemId)
    {
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + itemId, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
    }
    // Artwork on show that is still to come: the image itself stays hidden
    // until it is ready, and waits in the pipeline's queue without a status.
    static bool artworkLoading(QQuickItem *item)
    {
        if (!item)
            return false;
        if (item->objectName() == u"artworkImage") {
            const int status = item->property("status").toInt();
            return item->parentItem() && item->parentItem()->isVisible()
                   && (status == 2 || (status == 0 && !item->property("source").toUrl().isEmpty()));
        }
        if (!item->isVisible())
            return false;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), [](QQuickItem *child) { return artworkLoading(child); });
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        // The page has slid in (the stack's transition runs on the render
        // thread, so the page's place only shows once it ended), its scrolling
        // (a flick or the page's own animation) has stopped and its artwork has come (or failed).
        const auto settled = [](QQuickItem *page) {
            if (inStackTransition(page))
                return false;
            QQuickItem *scroll = findNamedItem(page, QStringLiteral("detailScroll"));
            return !scroll || (!scroll->property("moving").toBool() && !scroll->property("scrolling").toBool());
        };
        (void)QTest::qWaitFor([this, settled] {
            QQuickItem *page = currentPage();
            return page && settled(page) && qFuzzyIsNull(page->mapToScene(QPointF()).x()) && !artworkLoading(page);
        }, 5000);
        m_window->grabWindow().save(folder + QStringLiteral("/detail-") + name + QStringLiteral(".png"));
    }
    static QStringList plainTexts(QQuickItem *item)
    {
        QStringList texts;
        if (item->property("textFormat").toInt() == int(Qt::PlainText) && item->property("text").isValid())
            texts << item->property("text").toString();
        for (QQuickItem *child : item->childItems())
            texts << plainTexts(child);
        return texts;
    }
    void key(int k)
    {
        QTest::keyClick(m_window, Qt::Key(k));
    }
    // Presses `k` until the focus is in section `id`: one press per section,
    // except inside the metadata section of the compact layout, whose chips
    // are stops of their own.
    void stepTo(int k, const QString &id)
    {
        for (int i = 0; i < 12 && focusedSection() != id; ++i) {
            const QString before = focusedItemPath();
            key(k);
            (void)QTest::qWaitFor([&] { return focusedItemPath() != before; }, 5000);
            if (!m_compact)
                break;
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedSection(), id, 5000);
    }
    QString focusedItemPath() const
    {
        QString path;
        for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem())
            path += item->objectName() + u'/';
        return path + QString::number(quintptr(m_window->activeFocusItem()));
    }
    // Down from the row's first button (the play button) visits every
    // section of the page in order (the last keeps the focus), and Up walks
    // back to that button.
    void walkSections(const QString &rowStart = QStringLiteral("detailPlayButton"))
    {
        const QStringList ids = sectionIdsOfPage();
        QVERIFY(!ids.isEmpty());
        for (const QString &id : ids) {
            stepTo(Qt::Key_Down, id);
            if (QTest::currentTestFailed())
                return;
        }
        key(Qt::Key_Down);
        QCOMPARE(focusedSection(), ids.last());
        for (qsizetype i = ids.size() - 2; i >= 0; --i) {
            stepTo(Qt::Key_Up, ids.at(i));
            if (QTest::currentTestFailed())
                return;
        }
        // Each press waits for the focus to move: a press sent before the
        // last one took effect (a busy machine) would go past the button.
        for (int i = 0; i < 12 && focusedName() != rowStart; ++i) {
            const QString before = focusedItemPath();
            key(Qt::Key_Up);
            (void)QTest::qWaitFor([&] { return focusedItemPath() != before; }, 5000);
        }
        QCOMPARE(focusedName(), rowStart);
    }
    // Down until the focus is in `id`, each press once the one before it
    // moved the focus (a section below the view takes it once it is built).
    void downTo(const QString &id)
    {
        for (int i = 0; i < 20 && focusedSection() != id; ++i) {
            const QString before = focusedItemPath();
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedItemPath() != before; }, 5000);
        }
        QCOMPARE(focusedSection(), id);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        // The companion plugin with its request-service proxy, which knows a
        // film that the server does not hold.
        m_server->contentPlugin().ping = {{"Installed", true},
                                          {"settingsSyncEnabled", true},
                                          {"seerrEnabled", true},
                                          {"recommendationsSupported", true}};
        // The plugin recommends two other films for the first film.
        const QStringList films = m_server->itemIds(QStringLiteral("Movie"));
        QVERIFY(films.size() >= 3);
        m_server->contentPlugin().similarItems[films.at(0)] = nlohmann::json::array(
            {{{"Id", films.at(1).toStdString()}, {"Name", "Plugin pick <b>1</b>"}, {"Type", "Movie"}},
             {{"Id", films.at(2).toStdString()}, {"Name", "Plugin pick 2"}, {"Type", "Movie"}}});
        m_server->contentPlugin().seerrConfig = {{"enabled", true}, {"userEnabled", true}};
        FakeMediaServer *server = m_server.get();
        m_requests = std::make_unique<FakeSeerrService>(
            m_server->http(), [server](const FakeRequest &r) { return !server->userForRequest(r).isEmpty(); });
        m_requests->authenticated = true;
        const auto titles = [](int first) {
            nlohmann::json results = nlohmann::json::array();
            for (int id = first; id < first + 3; ++id)
                results.push_back({{"id", id}, {"mediaType", "movie"}, {"title", "Title <i>" + std::to_string(id) + "</i>"},
                                   {"posterPath", "/p" + std::to_string(id) + ".jpg"}});
            return nlohmann::json{{"page", 1}, {"totalPages", 1}, {"results", results}};
        };
        m_requests->answers[QStringLiteral("GET movie/770001")] = {
            {"id", 770001}, {"title", "Harbour <b>Lights</b>"}, {"overview", "A film the library lacks."},
            {"releaseDate", "2019-06-21"}, {"runtime", 128}, {"budget", 42000000}, {"revenue", 0},
            {"genres", {{{"id", 18}, {"name", "Drama"}}, {{"id", 80}, {"name", "Crime"}}}},
            {"keywords", {{{"id", 1}, {"name", "harbour"}}, {{"id", 2}, {"name", "Drama"}}}},
            {"collection", {{"id", 9001}, {"name", "Harbour Collection"}, {"posterPath", "/c.jpg"}, {"backdropPath", "/cb.jpg"}}},
            {"mediaInfo", {{"status", 3}, {"downloadStatus", {{{"size", 3221225472LL}, {"sizeLeft", 1932735283LL}}}}}},
            {"credits", {{"cast", {{{"id", 31}, {"name", "Ada Lane"}, {"character", "Keeper"}}}}}}};
        m_requests->answers[QStringLiteral("GET movie/770001/recommendations")] = titles(880001);
        m_requests->answers[QStringLiteral("GET movie/770001/similar")] = titles(990001);
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        options.dependencies.movieDatabaseImageRoot = m_server->origin() + QStringLiteral("/moviedb");
        // Another form factor: TARVO_E2E_LAYOUT=tv|desktop|phone (ctest runs
        // the phone layout as an entry of its own).
        const QString layout = qEnvironmentVariable("TARVO_E2E_LAYOUT");
        m_compact = layout == u"phone";
        m_tv = layout == u"tv";
        presetClassicDetailLayout(options.dependencies.preferenceFile);
        presetInterfaceLayout(options.dependencies.preferenceFile, layout);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(applyScreenshotSize(m_window));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void linkOpensTheSeriesPage()
    {
        const QString series = m_server->itemIds(QStringLiteral("Series")).value(0);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/server"), 20000);
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + series);
        QVERIFY(signInGuestByKeys(m_window));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + series, 20000);

        QTRY_VERIFY_WITH_TIMEOUT(pageModel() != nullptr, 20000);
        ItemDetailViewModel *model = pageModel();
        QTRY_COMPARE_WITH_TIMEOUT(model->state(), ItemDetailState::ready, 20000);
        QCOMPARE(model->itemId(), series);
        QTRY_VERIFY_WITH_TIMEOUT(model->series().seasonsLoaded(), 20000);
        QVERIFY(!model->series().seasons().isEmpty());
        QCOMPARE(model->client()->baseUrl(), m_server->origin());

        QQuickItem *title = findNamedItem(currentPage(), QStringLiteral("itemDetailTitle"));
        QVERIFY(title);
        QTRY_COMPARE(title->property("text").toString(), model->itemName());
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
    }

    void keysWalkSeriesSeasonEpisodeAndFilm()
    {
        // No page on the way logs a binding loop; the season's and the
        // episode's pages are made in the neon look, whose episode cards read
        // the accent colour their own binding is still to set.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("[Bb]inding loop")));
        // The episodes are liked: their Rate buttons are lit.
        nlohmann::json liked = nlohmann::json::array();
        for (nlohmann::json item : m_server->library()["Items"]) {
            if (item.value("Type", std::string()) != "Episode")
                continue;
            item["UserData"]["Likes"] = true;
            liked.push_back(item);
        }
        m_server->putItems(liked);
        const QString series = m_server->itemIds(QStringLiteral("Series")).value(0);
        waitReady(series);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->series().seasonsLoaded() && pageModel()->sections().nextUp() && pageModel()->sections().similarLoaded(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(sectionIdsOfPage().contains(QStringLiteral("detailSeriesSeasons")), 20000);
        shot(QStringLiteral("series"));
        walkSections();

        // Into the first season from the seasons row.
        downTo(QStringLiteral("detailSeriesSeasons"));
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::visualTheme, pref::VisualThemeId::neonPulse));
        const QString season = pageModel()->series().seasons().at(0).id();
        key(Qt::Key_Return);
        waitReady(season);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->series().episodesLoaded(), 20000);
        shot(QStringLiteral("season"));

        // Into its first episode from the list below the action row.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailEpisode_0"), 5000);
        const QString episode = pageModel()->series().episodes().at(0).id();
        key(Qt::Key_Return);
        waitReady(episode);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->series().episodesLoaded() && pageModel()->sections().similarLoaded(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(sectionIdsOfPage().contains(QStringLiteral("detailEpisodeSeasonEpisodes")), 20000);
        // One button looks focused, the one with the focus; the liked Rate
        // button is lit in its own colour, not in the focus look.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        // The row's buttons, wherever the visual tree holds them.
        const auto buttons = [&] {
            QList<DetailActionButtonItem *> out;
            QList<QQuickItem *> todo{router().currentPage()->item()};
            while (!todo.isEmpty()) {
                QQuickItem *at = todo.takeLast();
                if (auto *button = qobject_cast<DetailActionButtonItem *>(at))
                    out << button;
                todo << at->childItems();
            }
            return out;
        };
        const auto focusLook = [&] {
            QList<DetailActionButtonItem *> looksFocused;
            DetailActionButtonItem *rate = nullptr;
            for (DetailActionButtonItem *button : buttons()) {
                if (!button->isVisible())
                    continue;
                if (button->highlighted())
                    looksFocused << button;
                if (button->lit() && button->label() == u"Like")
                    rate = button;
            }
            return rate && !rate->highlighted() && looksFocused.size() == 1
                   && looksFocused.first() == m_window->activeFocusItem();
        };
        if (!QTest::qWaitFor(focusLook, 10000)) {
            for (DetailActionButtonItem *button : buttons())
                qWarning() << button->label() << button->isVisible() << button->lit() << button->highlighted()
                           << (button == m_window->activeFocusItem()) << button->hasActiveFocus();
            qWarning() << "focus" << m_window->activeFocusItem();
            QFAIL("the action row's focus look");
        }
        shot(QStringLiteral("episode"));
        walkSections();
        awaitTask(preferences->set(PreferenceDeclarations::visualTheme, pref::VisualThemeId::velkora));

        // Back out to the season and the series.
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + season, 20000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + series, 20000);

        // A film: its sections and back. Its similar row holds what the
        // companion plugin recommends.
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        const auto plugin = m_app->registry().get<PluginSyncService>();
        QTRY_VERIFY_WITH_TIMEOUT(plugin->pluginAvailable() && plugin->recommendationsSupported(), 20000);
        m_server->http().setLatency(1500);
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + film);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + film, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() != nullptr, 20000);
        if (pageModel()->state() == ItemDetailState::loading)
            shot(QStringLiteral("loading"));
        m_server->http().setLatency(0);
        waitReady(film);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->sections().similarLoaded(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(sectionIdsOfPage().contains(QStringLiteral("detailMovieCast")), 20000);
        QCOMPARE(pageModel()->sections().similarSource(), SimilarSource::velkora);
        QCOMPARE(pageModel()->sections().similarItems().size(), 2);
        QCOMPARE(pageModel()->sections().similarItems().at(0).name(), QStringLiteral("Plugin pick <b>1</b>"));
        QVERIFY(sectionIdsOfPage().contains(QStringLiteral("detailMovieSimilar")));
        // The rows below the view are built after the page's first frame.
        QTRY_VERIFY(plainTexts(currentPage()).contains(QStringLiteral("Plugin pick <b>1</b>")));
        shot(QStringLiteral("film"));
        walkSections();
        shot(QStringLiteral("film-walked"));

        // The menu key on a similar title opens its context menu over the
        // page; back closes it and gives the focus back to the card.
        downTo(QStringLiteral("detailMovieSimilar"));
        // Scrolled down to it, the page offers its round return to the top.
        QQuickItem *back = nullptr;
        QTRY_VERIFY2_WITH_TIMEOUT((back = findNamedItem(currentPage(), QStringLiteral("quickReturnButton")))
                                      && back->isEnabled() && back->opacity() == 1.0,
                                  qPrintable(QStringLiteral("button %1, focus %2")
                                                 .arg(back ? QString::number(back->opacity()) : QStringLiteral("missing"),
                                                      focusedItemPath())),
                                  10000);
        shot(QStringLiteral("film-scrolled"));
        const QString card = focusedItemPath();
        key(Qt::Key_Menu);
        QQuickItem *menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((menu = findNamedItem(currentPage(), QStringLiteral("detailContextMenu")))
                                     && menu->isVisible() && menu->hasActiveFocus(), 5000);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 5000);
        QCOMPARE(focusedItemPath(), card);
        QCOMPARE(router().path(), QStringLiteral("/item/") + film);
    }

    // A title only the request service knows: the request-service sections
    // follow the page's own, the facts card is no stop, the tags chip opens
    // the list of every genre and tag, and back closes that list first.
    void requestOnlyTitleShowsTheSeerrSections()
    {
        const auto plugin = m_app->registry().get<PluginSyncService>();
        QTRY_VERIFY_WITH_TIMEOUT(plugin->seerrAvailable(), 20000);
        QVERIFY(!m_server->http().requestsTo(QStringLiteral("/Velkora/Seerr/Config")).isEmpty());
        const QString before = router().path();
        router().push(Destinations::seerrMedia(QStringLiteral("770001"), QStringLiteral("movie")));
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        QVERIFY(pageModel()->isSeerrOnly());
        QCOMPARE(pageModel()->item()->serverId(), QStringLiteral("seerr"));
        // Already requested and downloading: no request leads the row, which
        // starts with the watchlist.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailAction_seerrWatchlist"), 20000);
        const QStringList seerr{QStringLiteral("detailSeerrChips"), QStringLiteral("detailSeerrRecommendations"),
                                QStringLiteral("detailSeerrSimilar"), QStringLiteral("detailSeerrCollection")};
        QTRY_COMPARE_WITH_TIMEOUT(sectionIdsOfPage().mid(sectionIdsOfPage().size() - 4), seerr, 20000);

        QQuickItem *page = currentPage();
        QQuickItem *title = findNamedItem(page, QStringLiteral("itemDetailTitle"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Harbour <b>Lights</b>"));
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        // The sections below the view are built after the page's first frame.
        QQuickItem *status = nullptr;
        QTRY_VERIFY((status = findNamedItem(page, QStringLiteral("seerrStatsStatus"))) && status->isVisible());
        QCOMPARE(status->property("text").toString(), QStringLiteral("Processing"));
        // Its download shows as a bar under the action row.
        QQuickItem *download = nullptr;
        QTRY_VERIFY((download = findNamedItem(page, QStringLiteral("seerrItemDownload_HD"))) && download->isVisible());
        QQuickItem *percent = findNamedItem(download, QStringLiteral("seerrDownloadCaptionPercent"));
        QVERIFY(percent);
        QCOMPARE(percent->property("text").toString(), QStringLiteral("40%"));
        // It stops at 320 except on the phone layout, where it spans the row.
        QCOMPARE(download->width() <= 320, !m_compact);
        QQuickItem *banner = nullptr;
        QTRY_VERIFY((banner = findNamedItem(page, QStringLiteral("seerrCollectionName"))));
        QCOMPARE(banner->property("text").toString(), QStringLiteral("Part of Harbour Collection"));
        // The collection's backdrop at w1280 under the gradient, at most 560 wide.
        QQuickItem *backdrop = findNamedItem(page, QStringLiteral("seerrCollectionBackdrop"));
        QVERIFY(backdrop);
        QCOMPARE(backdrop->property("source").toString(), m_server->origin() + QStringLiteral("/moviedb/t/p/w1280/cb.jpg"));
        QVERIFY(findNamedItem(page, QStringLiteral("seerrCollectionBanner"))->width() <= 560);
        shot(QStringLiteral("request-only"));
        walkSections(QStringLiteral("detailAction_seerrWatchlist"));

        downTo(QStringLiteral("detailSeerrChips"));
        key(Qt::Key_Return);
        QQuickItem *dialog = findNamedItem(m_window->contentItem(), QStringLiteral("seerrTagsDialog"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog && dialog->isVisible(), 5000);
        const QStringList tags = plainTexts(dialog);
        // The genre Drama and the keyword Drama filter differently: a chip each.
        QVERIFY2(tags.contains(u"Crime") && tags.contains(u"harbour") && tags.count(u"Drama") == 2,
                 qPrintable(tags.join(u',')));
        shot(QStringLiteral("request-only-tags"));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 5000);
        QCOMPARE(focusedSection(), QStringLiteral("detailSeerrChips"));
        QVERIFY(router().path().startsWith(u"/seerr/media/"));
        // The collection's banner, last, by keys.
        downTo(QStringLiteral("detailSeerrCollection"));
        shot(QStringLiteral("request-only-collection"));
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), before, 20000);
    }

    // A title the parental controls block: its notice and a way back.
    void blockedItemShowsItsNotice()
    {
        const QString before = router().path();
        const QString rated = QStringLiteral("b10cb10cb10cb10cb10cb10cb10cb10c");
        m_server->putItems(nlohmann::json::array({{{"Id", rated.toStdString()}, {"Name", "Rated Film"}, {"Type", "Movie"},
                                                   {"MediaType", "Video"}, {"OfficialRating", "R"}}}));
        const auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::blockedParentalRatings, QStringLiteral("R")));
        router().push(QStringLiteral("/item/") + rated);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::blocked, 20000);
        QQuickItem *message = findNamedItem(currentPage(), QStringLiteral("itemDetailMessage"));
        QVERIFY(message && message->isVisible());
        QCOMPARE(message->property("text").toString(), QStringLiteral("This isn't available"));
        QVERIFY(!findNamedItem(currentPage(), QStringLiteral("itemDetailRetry"))->isVisible());
        shot(QStringLiteral("blocked"));
        awaitTask(preferences->set(UserPreferences::blockedParentalRatings, QString()));
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), before, 20000);
    }

    // A song with lyrics shows them under its header on the desktop layout;
    // a hidden navigation bar comes back when the pointer nears the top.
    void songLyricsAndTheNavigationBar()
    {
        const QString song = QStringLiteral("a0d10a0d10a0d10a0d10a0d10a0d10a");
        m_server->putItems(nlohmann::json::array({{{"Id", song.toStdString()}, {"Name", "Harbour Song"}, {"Type", "Audio"},
                                                   {"MediaType", "Audio"}, {"RunTimeTicks", 1850000000}}}));
        m_server->detail().lyrics[song] = {{"Lyrics", {{{"Text", "  First <b>line</b> "}}, {{"Text", ""}}, {{"Text", "Second line"}}}}};
        const QString before = router().path();
        router().push(QStringLiteral("/item/") + song);
        waitReady(song);
        QQuickItem *page = currentPage();
        // The panel is built only where it shows.
        QQuickItem *lyrics = nullptr;
        if (m_compact) {
            QTRY_VERIFY_WITH_TIMEOUT(!pageModel()->sections().lyrics().lines.empty(), 20000);
            lyrics = findNamedItem(page, QStringLiteral("lyricsText"));
            QVERIFY(!lyrics || !lyrics->isVisible());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT((lyrics = findNamedItem(page, QStringLiteral("lyricsText"))) && lyrics->isVisible(),
                                     20000);
            QCOMPARE(lyrics->property("text").toString(), QStringLiteral("First <b>line</b>\nSecond line"));
            QCOMPARE(lyrics->property("textFormat").toInt(), int(Qt::PlainText));
            shot(QStringLiteral("lyrics"));
        }

        QQuickItem *navigation = findNamedItem(page, QStringLiteral("itemDetailNavigation"));
        QVERIFY(navigation && navigation->property("showNavigation").toBool());
        page->setProperty("navbarVisible", false);
        QVERIFY(!navigation->property("showNavigation").toBool());
        QQuickItem *top = findNamedItem(page, QStringLiteral("navbarRevealTop"));
        QVERIFY(top);
        if (m_tv) {
            QVERIFY(!top->isVisible());
        } else {
            QVERIFY(top->isVisible());
            QTest::mouseMove(m_window, QPoint(m_window->width() / 2, m_window->height() / 2));
            QTest::mouseMove(m_window, QPoint(m_window->width() / 2, 40));
            QTRY_VERIFY_WITH_TIMEOUT(page->property("navbarVisible").toBool(), 5000);
            QVERIFY(navigation->property("showNavigation").toBool());
        }
        page->setProperty("navbarVisible", true);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), before, 20000);
    }

    // The item's list page: its title and fixed text; back returns.
    void itemListPage()
    {
        const QString before = router().path();
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        router().push(QStringLiteral("/item/") + film + QStringLiteral("/list"));
        QTRY_VERIFY_WITH_TIMEOUT(router().currentPage() && router().currentPage()->item()
                                     && findNamedItem(router().currentPage()->item(), QStringLiteral("itemListTitle")),
                                 20000);
        QQuickItem *list = router().currentPage()->item();
        QCOMPARE(findNamedItem(list, QStringLiteral("itemListTitle"))->property("text").toString(),
                 QStringLiteral("Track List"));
        QCOMPARE(findNamedItem(list, QStringLiteral("itemListPlaceholderText"))->property("text").toString(),
                 QStringLiteral("Item list will appear here"));
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), before, 20000);
    }

    void unknownItemShowsTheFailureWithRetry()
    {
        const QString before = router().path();
        const QString unknown = QStringLiteral("0badc0de0badc0de0badc0de0badc0de");
        router().push(QStringLiteral("/item/") + unknown);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + unknown, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::error, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("itemDetailRetry"), 5000);
        QQuickItem *message = findNamedItem(currentPage(), QStringLiteral("itemDetailMessage"));
        QVERIFY(message && !message->property("text").toString().isEmpty());
        QCOMPARE(message->property("textFormat").toInt(), int(Qt::PlainText));
        shot(QStringLiteral("error"));
        // Retry asks again and fails again; back leaves the page.
        const int asked = m_server->http().requests().size();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_server->http().requests().size() > asked, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->state() == ItemDetailState::error, 20000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), before, 20000);
    }

    // A photo: its facts under the action row, which keeps the focus.
    void photoPageShowsItsFacts()
    {
        const QString before = router().path();
        const QString photo = QStringLiteral("f0705f0705f0705f0705f0705f0705f0");
        m_server->putItems(nlohmann::json::array({{{"Id", photo.toStdString()}, {"Name", "Harbour at Dawn"},
                                                   {"Type", "Photo"}, {"MediaType", "Photo"}, {"Width", 4000},
                                                   {"Height", 3000}, {"CameraMake", "Acme <i>Optics</i>"},
                                                   {"DateCreated", "2024-05-01T06:12:00.0000000Z"}}}));
        router().push(QStringLiteral("/item/") + photo);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        // The facts are built after the page shows: wait for the lines themselves.
        const auto facts = [this] {
            QQuickItem *item = findNamedItem(currentPage(), QStringLiteral("detailPhotoFacts"));
            return item ? plainTexts(item) : QStringList();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(facts().contains(u"4000×3000") && facts().contains(u"Acme <i>Optics</i>")
                                      && facts().contains(u"2024-05-01"),
                                  qPrintable(facts().join(u',')), 20000);
        QVERIFY(sectionIdsOfPage().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        const QString focused = focusedItemPath();
        key(Qt::Key_Down);
        QCOMPARE(focusedItemPath(), focused);
        shot(QStringLiteral("photo"));
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), before, 20000);
    }

    void itemWithNothingAroundItKeepsTheFocusOnItsButton()
    {
        const QString bare = QStringLiteral("ba5eba5eba5eba5eba5eba5eba5eba5e");
        m_server->putItems(nlohmann::json::array({{{"Id", bare.toStdString()}, {"Name", "Bare <b>Clip</b>"},
                                                   {"Type", "Video"}, {"MediaType", "Video"}}}));
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + bare);
        waitReady(bare);
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->sections().similarLoaded(), true, 20000);
        QVERIFY(sectionIdsOfPage().isEmpty() || !sectionIdsOfPage().contains(QStringLiteral("detailMovieCast")));
        QQuickItem *title = findNamedItem(currentPage(), QStringLiteral("itemDetailTitle"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Bare <b>Clip</b>"));
        if (sectionIdsOfPage().isEmpty()) {
            key(Qt::Key_Down);
            QCOMPARE(focusedName(), QStringLiteral("detailPlayButton"));
        }
        shot(QStringLiteral("no-artwork"));
    }
};

TARVO_TEST_MAIN(DetailEndToEndTest)
#include "test_detail_e2e.moc"
