/*
 * Drives the router through its public calls and checks the pages, locations, signals and view
 * slots that result; the global redirect is also tested on its own. Session state reaches both
 * through environment callbacks that read a fake session when they are called, so a case can sign
 * the user out or cut the network midway and the next navigation sees it. A location first passes
 * the redirect and is then matched, and go makes one page for each matched level. Neighbouring
 * pages of one shell share a single view slot. Where a location cannot be shown, an error page
 * takes its place on the stack.
 */
#include "ui/navigation/app_router.h"
#include "ui/navigation/global_redirect.h"

#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;

namespace {

// The defaults describe an ordinary signed-in user who is online with a reachable server. Cases
// change single fields from there; an empty user means signed out.
struct FakeSession {
    std::optional<QString> user = QStringLiteral("u1");
    bool admin = false;
    bool kids = false;
    bool network = true;
    bool reachable = true;
    bool setupDue = false;
    bool setupThrows = false;

    // The callbacks capture this, so the session must outlive the environment and its copies, and
    // copying the session does not redirect them. The cases declare it before the router, which is
    // therefore destroyed first.
    NavigationEnvironment environment()
    {
        NavigationEnvironment env;
        env.currentUserId = [this] { return user; };
        // A signed-out session is never an administrator, even with the admin flag set.
        env.currentUserIsAdministrator = [this] { return user && admin; };
        env.kidsMode = [this] { return kids; };
        env.networkUp = [this] { return network; };
        env.activeServerReachable = [this] { return reachable; };
        env.shouldRunSetupWizard = [this] {
            // Stands for a setup check that cannot be answered. The redirect has to catch the
            // exception and treat the wizard as not due, as the row "setup check throws" expects.
            if (setupThrows)
                throw std::runtime_error("no active client");
            return setupDue;
        };
        return env;
    }
};

// Lists the stack from bottom to top, so the page on show comes last.
QStringList screens(const AppRouter &router)
{
    QStringList out;
    for (RoutePage *p : router.pages())
        out << p->screen();
    return out;
}

} // namespace

class TestRouter : public QObject {
    Q_OBJECT

private slots:
    // The state column is a small code that the test below takes apart: "kids-admin" sets both
    // flags, and "offline-admin" is an administrator without a network. The rows also fix the
    // order of the rules, by using locations to which more than one rule applies.
    void redirectOrder_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected"); // empty: no redirect

        QTest::newRow("signed out home") << "out" << "/home" << "/";
        QTest::newRow("signed out item") << "out" << "/item/1" << "/";
        QTest::newRow("signed out admin") << "out" << "/admin" << "/";
        QTest::newRow("signed out login") << "out" << "/login" << "";
        QTest::newRow("signed out server") << "out" << "/server?serverId=x" << "";
        QTest::newRow("signed out start") << "out" << "/?bootstrap=1" << "";
        QTest::newRow("setup due home") << "setup" << "/home" << "/setup";
        QTest::newRow("setup due setup") << "setup" << "/setup" << "";
        // This state has no administrator right, so the administration rule alone would answer
        // /home. Getting /setup shows that the setup rule is asked first.
        QTest::newRow("setup due beats admin") << "setup" << "/admin/users" << "/setup";
        QTest::newRow("setup check throws") << "setup-throws" << "/home" << "";
        QTest::newRow("not admin") << "user" << "/admin/users" << "/home";
        // No segment boundary is needed after /admin, so a new public route that begins with these
        // letters would be closed to ordinary users too.
        QTest::newRow("admin prefix is plain text") << "user" << "/administration" << "/home";
        QTest::newRow("admin ok") << "admin" << "/admin/users" << "";
        QTest::newRow("kids seerr") << "kids" << "/seerr/discover" << "/home";
        QTest::newRow("kids live tv") << "kids" << "/live-tv" << "/home";
        // Kids mode closes the area even to an administrator.
        QTest::newRow("kids admin") << "kids-admin" << "/admin" << "/home";
        QTest::newRow("kids games") << "kids" << "/games/L1" << "";
        QTest::newRow("offline live tv player") << "offline" << "/live-tv/player" << "/home";
        QTest::newRow("offline seerr") << "offline" << "/seerr/requests" << "/home";
        QTest::newRow("offline admin") << "offline-admin" << "/admin" << "/home";
        QTest::newRow("offline games") << "offline" << "/games/L1" << "/home";
        // Offline, the /games/ list is closed but a single game's page stays open. The two
        // prefixes differ by one letter, so shortening the first to /game would close both.
        QTest::newRow("offline game detail") << "offline" << "/game/L1/G1" << "";
        QTest::newRow("offline item") << "offline" << "/item/1" << "";
        QTest::newRow("offline video") << "offline" << "/player/video" << "";
        // The network is up here; an unreachable server alone is enough to close this area.
        QTest::newRow("unreachable seerr") << "unreachable" << "/seerr/discover" << "/home";
    }

    void redirectOrder()
    {
        QFETCH(QString, state);
        QFETCH(QString, location);
        QFETCH(QString, expected);
        FakeSession s;
        if (state == QLatin1String("out"))
            s.user.reset();
        // Compared as a whole, so that "setup-throws" does not also mark the wizard as due. The
        // administrator flag is searched for anywhere in the text because it comes as a suffix.
        s.setupDue = state == QLatin1String("setup");
        s.setupThrows = state == QLatin1String("setup-throws");
        s.admin = state.contains(QLatin1String("admin"));
        s.kids = state.startsWith(QLatin1String("kids"));
        s.network = !state.startsWith(QLatin1String("offline"));
        s.reachable = state != QLatin1String("unreachable");
        auto env = std::make_shared<NavigationEnvironment>(s.environment());
        // Each row gets a fresh entry, so a live TV location remembered for a signed-out row
        // cannot change the answer of a later one.
        GlobalRedirect redirect(env, std::make_shared<TarvoWebEntry>());
        QCOMPARE(redirect(location).value_or(QString()), expected);
    }

    // An environment nobody wired for the administrator right keeps the
    // area closed; everything else of it stays open.
    void unwiredAdministratorCheckFailsClosed()
    {
        auto env = std::make_shared<NavigationEnvironment>();
        QVERIFY(!env->isAdministrator());
        GlobalRedirect redirect(env, std::make_shared<TarvoWebEntry>());
        QCOMPARE(redirect(QStringLiteral("/admin/users")).value_or(QString()), QStringLiteral("/home"));
        // No user callback is set either, and the answer is still no redirect: an unwired sign-in
        // check does not count as signed out, which would have given /.
        QCOMPARE(redirect(QStringLiteral("/settings")).value_or(QString()), QString());
    }

    // The redirect keeps state between calls. A signed-out request for live TV is stored in the
    // shared entry, and the next signed-in request for /home is sent there and uses it up. The
    // order of the calls below therefore matters.
    void rememberedEntry()
    {
        FakeSession s;
        s.user.reset();
        auto env = std::make_shared<NavigationEnvironment>(s.environment());
        auto entry = std::make_shared<TarvoWebEntry>();
        GlobalRedirect redirect(env, entry);

        QCOMPARE(redirect("/item/1").value_or(QString()), QStringLiteral("/"));
        QVERIFY(!entry->peek()); // only the live TV entries are remembered
        QCOMPARE(redirect("/live-tv/guide").value_or(QString()), QStringLiteral("/"));
        s.user = QStringLiteral("u1");
        QCOMPARE(redirect("/home").value_or(QString()), QStringLiteral("/live-tv/guide"));
        QVERIFY(!redirect("/home")); // taken once

        s.user.reset();
        // Called for its side effect: it stores /live-tv in the entry, and the answer is not
        // needed.
        redirect("/live-tv");
        s.user = QStringLiteral("u1");
        s.network = false;
        QVERIFY(!redirect("/home")); // offline: dropped, home stays
        s.network = true;
        // With the network back there is still no redirect, which shows that the offline request
        // above discarded the entry and did not merely hold it back.
        QVERIFY(!redirect("/home"));
    }

    void startAndGo()
    {
        FakeSession s;
        AppRouter router;
        router.setEnvironment(s.environment());
        // The spy must exist before start, or the signal counted below would be missed. The second
        // start does nothing, hence one signal for two calls.
        QSignalSpy changed(&router, &AppRouter::changed);
        router.start();
        router.start();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(router.location(), QStringLiteral("/"));
        QCOMPARE(screens(router), QStringList{"StartupScreen"});
        QVERIFY(!router.canPop());

        router.go("/library/L1/genres?serverId=s");
        QCOMPARE(screens(router), QStringList({"LibraryBrowseScreen", "LibraryGenresScreen"}));
        QCOMPARE(router.path(), QStringLiteral("/library/L1/genres"));
        // The parent page carries the query of the full location, so going back to it keeps the
        // server it was opened for.
        QCOMPARE(router.pages().first()->location(), QStringLiteral("/library/L1?serverId=s"));
        QVERIFY(router.pages().first()->isClosed() == false);
        QVERIFY(router.canPop());
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/library/L1?serverId=s"));
        // The last page cannot be popped; pop reports false and the stack stays as it is.
        QVERIFY(!router.pop());
    }

    void goKeepsAndReplacesPages()
    {
        FakeSession s;
        AppRouter router;
        router.setEnvironment(s.environment());
        router.go("/library/L1");
        RoutePage *library = router.currentPage();
        QSignalSpy updated(library, &RoutePage::updated);
        // favorites changes the arguments but not which page this is, so the same object is kept
        // and signals updated. A view bound to it is not rebuilt.
        router.go("/library/L1?favorites=1");
        QCOMPARE(router.currentPage(), library);
        QCOMPARE(updated.count(), 1);
        QCOMPARE(library->args().value("favoritesOnly").toBool(), true);

        router.go("/item/X");
        RoutePage *item = router.currentPage();
        // Reads a page that has already left the stack. The router must therefore not delete
        // removed pages before go returns.
        QVERIFY(library->isClosed());
        router.go("/item/X?seasonContext=S1");
        // seasonContext is part of the page's key, so the same item in another season context gets
        // a new page and the old one closes.
        QVERIFY(router.currentPage() != item);
        QVERIFY(item->isClosed());

        router.go("/item/X/list");
        QCOMPARE(screens(router), QStringList({"ItemDetailScreen", "ItemListScreen"}));
    }

    void pushPopReplace()
    {
        FakeSession s;
        AppRouter router;
        router.setEnvironment(s.environment());
        router.go("/home");
        RoutePage *home = router.currentPage();
        RoutePage *first = router.push("/item/1");
        RoutePage *again = router.push("/item/1");
        // push does not merge equal locations: two pushes of /item/1 on top of home make a depth
        // of 3.
        QVERIFY(first != again);
        QCOMPARE(router.depth(), 3);
        QVERIFY(!home->isActive());
        QVERIFY(again->isActive());

        QSignalSpy closed(again, &RoutePage::closed);
        QVERIFY(router.pop(QStringLiteral("done")));
        QCOMPARE(closed.count(), 1);
        // The value passed to pop reaches whoever opened the page as the argument of its closed
        // signal.
        QCOMPARE(closed.first().first().toString(), QStringLiteral("done"));

        // Replaces the top page alone: home and the first item become home and search, so the
        // depth stays 2.
        RoutePage *replaced = router.replace("/search?query=x");
        QVERIFY(first->isClosed());
        QCOMPARE(router.depth(), 2);
        QCOMPARE(replaced->screen(), QStringLiteral("SearchScreen"));
        QCOMPARE(router.location(), QStringLiteral("/search?query=x"));

        router.popOrHome();
        QCOMPARE(router.location(), QStringLiteral("/home"));
        router.push("/settings");
        router.go("/home");
        QCOMPARE(router.depth(), 1);
        // Going to a location whose page is already at the bottom keeps that object and drops what
        // lies above it.
        QCOMPARE(router.currentPage(), home);
        router.popOrHome();
        QCOMPARE(router.currentPage(), home);

        // A page that handles the back itself stays, and popOrHome does not go home.
        RoutePage *guarded = router.push("/settings");
        int asked = 0;
        bool allow = false;
        // The guard returns true to let the page go. It captures the local variables by reference,
        // so the case can change its answer later without setting a new guard.
        guarded->setPopGuard([&] {
            ++asked;
            return allow;
        });
        QVERIFY(!router.pop());
        router.popOrHome();
        QCOMPARE(router.currentPage(), guarded);
        // One question for pop and one for popOrHome. The second must take a refusal as final,
        // neither asking again nor going home.
        QCOMPARE(asked, 2);
        allow = true;
        QVERIFY(router.pop());
        QCOMPARE(router.currentPage(), home);
    }

    // A location that shows the top page again keeps that page and gives it
    // the new location and arguments; another page's location replaces it.
    void relocateKeepsThePage()
    {
        FakeSession s;
        AppRouter router;
        router.setEnvironment(s.environment());
        router.go("/home");
        RoutePage *page = router.push("/item/1?autoPlay=true&serverId=s1");
        QVERIFY(page->args().value("autoPlay").toBool());
        QSignalSpy changed(&router, &AppRouter::changed);
        QSignalSpy closed(page, &RoutePage::closed);
        QCOMPARE(router.relocate("/item/1?serverId=s1"), page);
        QCOMPARE(router.location(), QStringLiteral("/item/1?serverId=s1"));
        // The arguments are built anew from the new location and not merged, so autoPlay falls
        // back to false when the query no longer has it.
        QVERIFY(!page->args().value("autoPlay").toBool());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(closed.count(), 0);
        QCOMPARE(router.depth(), 2);
        // Another season context is another page.
        RoutePage *other = router.relocate("/item/1?serverId=s1&seasonContext=x");
        QVERIFY(other != page);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(router.depth(), 2);
    }

    void pushesAreRedirected()
    {
        FakeSession s;
        AppRouter router;
        router.setEnvironment(s.environment());
        router.go("/home");
        // push returns the page that was finally shown, not one for the location asked for:
        // without the administrator right this is a home page.
        RoutePage *page = router.push("/admin/users");
        QCOMPARE(page->screen(), QStringLiteral("HomeScreen"));
        // The environment is not set again after this change. The router sees it because the
        // callback reads the session on each navigation.
        s.user.reset();
        router.go("/search");
        QCOMPARE(router.location(), QStringLiteral("/"));
    }

    void shellGroupsAdministrationPages()
    {
        FakeSession s;
        // Without the right, both administration pushes below would be redirected to /home and no
        // shell would appear.
        s.admin = true;
        AppRouter router;
        router.setEnvironment(s.environment());
        router.go("/home");
        router.push("/admin");
        router.push("/admin/users/42");
        // Three pages but two slots: home, and one shell holding both administration pages. Slots
        // and depth are therefore not interchangeable as indexes.
        QCOMPARE(router.viewSlots().size(), 2);
        auto *shell = qobject_cast<RouteShell *>(router.viewSlots().at(1));
        QVERIFY(shell);
        QCOMPARE(shell->shell(), QStringLiteral("admin"));
        QCOMPARE(shell->routePages().size(), 2);
        QCOMPARE(shell->component(), QUrl(QStringLiteral("qrc:/TarvoTV/ui/screens/admin/shell/AdminShellScreen.qml")));

        router.push("/settings");
        // The settings page lies outside the shell and gets a slot of its own above it. The two
        // pops below remove it and then user 42, leaving the shell with its first page.
        QCOMPARE(router.viewSlots().size(), 3);
        router.pop();
        router.pop();
        QCOMPARE(router.viewSlots().size(), 2);
        QCOMPARE(router.viewSlots().at(1), shell); // the same shell keeps its nested stack
        QCOMPARE(shell->routePages().size(), 1);
        router.pop();
        // The shell leaves with its last page; an empty one does not remain as a slot.
        QCOMPARE(router.viewSlots().size(), 1);
        QCOMPARE(router.location(), QStringLiteral("/home"));
    }

    // Inside the shell, go replaces the shell's pages only: the pages below
    // and the shell itself stay; a go outside it replaces everything.
    void goInsideTheShellKeepsWhatIsBelow()
    {
        FakeSession s;
        s.admin = true;
        AppRouter router;
        router.setEnvironment(s.environment());
        router.go("/home");
        router.push("/admin");
        router.push("/admin/users/42");
        auto *shell = qobject_cast<RouteShell *>(router.viewSlots().at(1));
        QVERIFY(shell);
        router.go("/admin/devices");
        QCOMPARE(screens(router), (QStringList{"HomeScreen", "AdminDevicesScreen"}));
        QCOMPARE(router.viewSlots().at(1), shell);
        // Both earlier administration pages went and one came in, while the shell object stayed,
        // so a view built on it can be kept.
        QCOMPARE(shell->routePages().size(), 1);
        router.go("/home");
        QCOMPARE(screens(router), QStringList{"HomeScreen"});
        QCOMPARE(router.viewSlots().size(), 1);
    }

    void errorPage()
    {
        FakeSession s;
        AppRouter router;
        router.setEnvironment(s.environment());
        QSignalSpy failed(&router, &AppRouter::navigationFailed);
        router.go("/home");
        // A failed push still returns a page and adds it to the stack, so the user can go back
        // from it.
        RoutePage *error = router.push("/nowhere");
        QCOMPARE(error->screen(), QStringLiteral("ErrorPage"));
        QCOMPARE(error->component(), PageRegistry::errorPage());
        QVERIFY(error->error().contains(QLatin1String("/nowhere")));
        QCOMPARE(failed.count(), 1);
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/home"));

        // This location matches a route, but building it fails for want of a genreId. It ends in
        // the same error page as an unknown location, here as the sole page because go replaced
        // the stack.
        router.go("/genre/Drama");
        QCOMPARE(router.currentPage()->screen(), QStringLiteral("ErrorPage"));
        QVERIFY(!router.canPop());
    }

    void redirectLimit()
    {
        AppRouter router;
        // /r0 → /r1 → … each step one redirect.
        int steps = 0;
        // Replaces the global redirect and captures steps by reference, so the assignments below
        // change the length of the chain without setting it again.
        router.setRedirect([&](const QString &location) -> std::optional<QString> {
            if (!location.startsWith(QLatin1String("/r")))
                return std::nullopt;
            const int n = location.mid(2).toInt();
            // With steps at 4, /r3 leads to /r4, and /r4 to /home. The last hop counts as a
            // redirect too, so a chain has steps + 1 of them.
            if (n >= steps)
                return QStringLiteral("/home");
            return QStringLiteral("/r%1").arg(n + 1);
        });
        steps = 4; // r0→r1→r2→r3→r4→/home: five redirects
        router.go("/r0");
        QCOMPARE(router.location(), QStringLiteral("/home"));
        // Five redirects are followed and the sixth ends in the error page.
        steps = 5; // six redirects
        router.go("/r0");
        QCOMPARE(router.currentPage()->screen(), QStringLiteral("ErrorPage"));
        QVERIFY(router.currentPage()->error().startsWith(QLatin1String("Too many redirects")));

        router.setRedirect([](const QString &location) -> std::optional<QString> {
            if (location == QLatin1String("/a"))
                return QStringLiteral("/b");
            if (location == QLatin1String("/b"))
                return QStringLiteral("/a");
            return std::nullopt;
        });
        // The chain returns to /a after two redirects, well within the limit, so the loop must be
        // recognised by the repeated location and not by the count.
        router.go("/a");
        QVERIFY(router.currentPage()->error().startsWith(QLatin1String("Redirect loop")));

        // Answering with the same location counts as no redirect. Otherwise a rule that returns
        // its input would make each navigation a loop.
        router.setRedirect([](const QString &location) { return std::optional<QString>(location); });
        router.go("/home");
        QCOMPARE(router.currentPage()->screen(), QStringLiteral("HomeScreen"));
    }

    void registeredComponents()
    {
        AppRouter router;
        // With no screens folder, a screen that nobody registered falls back to the placeholder
        // page, which the last check needs.
        router.pageRegistry().setScreensFolder(QString());
        router.pageRegistry().registerScreen("HomeScreen", QUrl("qrc:/x/Home.qml"));
        // Registered by route pattern and not by screen name: /item/1 finds it through the pattern
        // it matches.
        router.pageRegistry().registerRoute("/item/:itemId", QUrl("qrc:/x/Item.qml"));
        router.go("/home");
        QCOMPARE(router.currentPage()->component(), QUrl("qrc:/x/Home.qml"));
        router.push("/item/1");
        QCOMPARE(router.currentPage()->component(), QUrl("qrc:/x/Item.qml"));
        router.push("/favorites");
        QCOMPARE(router.currentPage()->component(), PageRegistry::placeholderPage());
    }
};

TARVO_TEST_GUILESS_MAIN(TestRouter)
#include "test_router.moc"
