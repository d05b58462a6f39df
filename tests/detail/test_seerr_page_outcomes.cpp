// What an item page shows of its request-service title's request actions
// (a title only the service knows, or a library title the service knows
// too): each action's success or failure text as a snack bar in its tone,
// told once, at the change that set it, over the loopback fake of the
// plugin's proxy in virtual time.

#include "data/repositories/seerr_repository.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "detail_fixture.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_seerr_service.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "l10n/app_localizations.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/item_detail_screen_model.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kOutcomeFilm = 603;

// A request-only film's page (pending in HD, so its status is polled) with
// the window's snack bars.
struct SeerrOutcomePage {
    DetailRig rig;
    FakeSeerrService service;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<SeerrRepository> repository;
    SnackBarQueue snackBars{Clock::system(), nullptr};
    ItemDetailServices services{nullptr};
    std::unique_ptr<RoutePage> route;
    std::unique_ptr<ItemDetailScreenModel> screen;

    SeerrOutcomePage()
    {
        service.authenticated = true;
        service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, 2);
        const QString path = QStringLiteral("GET movie/%1").arg(kOutcomeFilm);
        json film = FakeSeerrService::movieDetails(kOutcomeFilm, "Harbour", "", 2);
        film["mediaInfo"]["requests"] = json::array({{{"id", 31}, {"status", 1}, {"type", "movie"}, {"is4k", false},
                                                      {"requestedBy", {{"id", 7}, {"username", "ada"}}}}});
        service.answers[path] = film;
        service.answers[path + QStringLiteral("/similar")] = FakeSeerrService::discoverPage(json::array());
        service.answers[path + QStringLiteral("/recommendations")] = FakeSeerrService::discoverPage(json::array());
        service.answers[QStringLiteral("POST request")] = {{"id", 32}, {"status", 1}, {"type", "movie"}};
        service.answers[QStringLiteral("POST issue")] = {{"id", 4}, {"issueType", 1}, {"status", 1}};
        service.answers[QStringLiteral("POST request/31/approve")] = json::object();
        service.answers[QStringLiteral("DELETE request/31")] = json::object();
        service.answers[QStringLiteral("POST watchlist")] = json::object();
        auto client = std::make_shared<JellyfinMediaServerClient>(
            service.baseUrl(), DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                          QStringLiteral("0.1.0")});
        client->setAccessToken(service.token);
        client->setUserId(QStringLiteral("u1"));
        repository = std::make_shared<SeerrRepository>(
            *rig.store, [] { return std::optional<QString>(QStringLiteral("u1")); }, client, SeerrProxyClientFactory{},
            clock);
        services.snackBars = &snackBars;
        services.makeViewModel = [this](const ItemDetailRoute &r) {
            ItemDetailCollaborators c = rig.collaborators();
            const std::shared_ptr<SeerrRepository> seerr = repository;
            c.seerr = [seerr]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return seerr; };
            c.seerrPreferences = rig.seerrPreferences();
            c.clock = clock;
            c.plugin.seerrAvailable = [] { return true; };
            return std::make_unique<ItemDetailViewModel>(c, r);
        };
    }

    // The page of the title only the service knows, or with `libraryId`
    // the library's copy of it, which the service knows too.
    bool open(const QString &libraryId = {})
    {
        RoutePage::Data data;
        data.args = {{QStringLiteral("itemId"),
                      libraryId.isEmpty() ? QStringLiteral("tmdb:movie:%1").arg(kOutcomeFilm) : libraryId}};
        route = std::make_unique<RoutePage>(data);
        screen = std::make_unique<ItemDetailScreenModel>(&services);
        screen->setRoute(route.get());
        return QTest::qWaitFor([this] { return viewModel() && viewModel()->state() == ItemDetailState::ready; }, 20000)
               && QTest::qWaitFor([this] { return title() && title()->state().titleId() == kOutcomeFilm; }, 20000);
    }
    ItemDetailViewModel *viewModel() const { return screen ? screen->viewModel() : nullptr; }
    SeerrMediaDetailViewModel *title() const { return viewModel() ? viewModel()->seerr().titleModel() : nullptr; }

    void act(const QString &action)
    {
        SeerrMediaDetailViewModel *model = title();
        if (action == u"request")
            awaitTask(model->submitRequest({}));
        else if (action == u"issue")
            (void)awaitTask(model->submitIssue({.issueType = 1, .message = QStringLiteral("No sound")}));
        else if (action == u"approve")
            awaitTask(model->approveRequest(31));
        else if (action == u"cancel")
            awaitTask(model->cancelRequests({31}));
        else if (action == u"watchlist")
            awaitTask(model->toggleWatchlist());
    }
};

} // namespace

class SeerrPageOutcomesTest : public QObject {
    Q_OBJECT

private slots:
    // Success on the accent colour, a failure on the error colour: the
    // service's own words when it gave some (shown as they came), else the
    // failure described in the catalogue's words.
    void anActionsOutcomeShowsAsASnackBar_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("fault"); // "<METHOD> <path>" answered with `status`; empty: none
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // the answer's "message"; empty: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("failed");
        const QString http500 = currentAppLocalizations().failureServerProblem();
        QTest::newRow("request submitted") << "request" << QString() << 0 << QString() << "Request submitted" << false;
        QTest::newRow("request refused in the service's words")
            << "request" << "POST request" << 409 << "Already <b>requested</b>" << "Already <b>requested</b>" << true;
        QTest::newRow("request failed on the server") << "request" << "POST request" << 500 << QString() << http500 << true;
        QTest::newRow("issue reported") << "issue" << QString() << 0 << QString() << "Issue reported" << false;
        QTest::newRow("issue failed") << "issue" << "POST issue" << 500 << QString() << http500 << true;
        QTest::newRow("request approved") << "approve" << QString() << 0 << QString() << "Request approved" << false;
        QTest::newRow("request cancelled") << "cancel" << QString() << 0 << QString() << "Request cancelled" << false;
        QTest::newRow("cancel refused") << "cancel" << "DELETE request/31" << 403 << "No <i>rights</i>"
                                        << "No <i>rights</i>" << true;
        QTest::newRow("watchlist change failed") << "watchlist" << "POST watchlist" << 500 << QString() << http500 << true;
    }
    void anActionsOutcomeShowsAsASnackBar()
    {
        QFETCH(QString, action);
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, text);
        QFETCH(bool, failed);
        SeerrOutcomePage page;
        QVERIFY(page.open());
        QVERIFY(!page.snackBars.showing());
        if (!fault.isEmpty())
            page.service.failures[fault] = {status, message.isEmpty() ? json::object()
                                                                      : json{{"message", message.toStdString()}}};
        page.act(action);
        QTRY_VERIFY(page.snackBars.showing());
        TARVO_COMPARE_EQ(page.snackBars.text(), text);
        QCOMPARE(page.snackBars.tone(), failed ? SnackBarQueue::Tone::Error : SnackBarQueue::Tone::Accent);
        QCOMPARE(page.snackBars.pending(), 0);
    }

    // The library's copy of a title the service knows tells the same.
    void aLibraryTitlesPageShowsItsOutcomeToo()
    {
        SeerrOutcomePage page;
        const QString film = QStringLiteral("f603f603f603f603f603f603f603f603");
        page.rig.server.putItems(json::array({{{"Id", film.toStdString()}, {"Name", "Harbour"}, {"Type", "Movie"},
                                               {"ProviderIds", {{"Tmdb", std::to_string(kOutcomeFilm)}}}}}));
        QVERIFY(page.open(film));
        QVERIFY(!page.viewModel()->isSeerrOnly());
        page.act(QStringLiteral("issue"));
        QTRY_VERIFY(page.snackBars.showing());
        TARVO_COMPARE_EQ(page.snackBars.text(), QStringLiteral("Issue reported"));
        QCOMPARE(page.snackBars.tone(), SnackBarQueue::Tone::Accent);
    }

    // A text is told when an action sets it: the next change clearing it (a
    // status poll, the next action starting) tells nothing, and the same
    // text again is told again; the page once gone tells nothing more.
    void eachOutcomeIsToldOnceWhenItIsSet()
    {
        SeerrOutcomePage page;
        QVERIFY(page.open());
        QSignalSpy succeeded(page.viewModel(), &ItemDetailViewModel::seerrActionSucceeded);
        QSignalSpy failed(page.viewModel(), &ItemDetailViewModel::seerrActionFailed);
        page.act(QStringLiteral("request"));
        QCOMPARE(succeeded.size(), 1);
        QTRY_VERIFY(page.title()->statusPollInterval());
        const int polls = page.service.count(QStringLiteral("/Api/movie/%1$").arg(kOutcomeFilm));
        page.clock->advance(*page.title()->statusPollInterval());
        QTRY_VERIFY(page.service.count(QStringLiteral("/Api/movie/%1$").arg(kOutcomeFilm)) > polls);
        QTRY_VERIFY(page.title()->requestSuccess().isEmpty());
        QCOMPARE(succeeded.size(), 1);

        page.service.failures[QStringLiteral("POST request")] = {409, json{{"message", "Already requested"}}};
        page.act(QStringLiteral("request"));
        page.service.failures.clear();
        page.act(QStringLiteral("request"));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("Already requested"));
        QCOMPARE(succeeded.size(), 2);
        QCOMPARE(succeeded.at(1).at(0).toString(), QStringLiteral("Request submitted"));

        // The page's model goes with its page: a late answer shows nothing.
        page.snackBars.clear();
        const auto held = page.service.http().hold("POST", QStringLiteral("/Api/request$"));
        auto late = page.title()->submitRequest({});
        QTRY_COMPARE(held->arrived(), 1);
        page.screen.reset();
        held->releaseAll();
        awaitTask(std::move(late));
        QCOMPARE(page.snackBars.showing(), false);
    }
};

TARVO_TEST_MAIN(SeerrPageOutcomesTest)
#include "test_seerr_page_outcomes.moc"
