// The media bar's view model over a source whose answers the test holds and
// releases: the four states across loads, reloads and failures, the stored
// copy shown first, loads superseded or timed out, and the preferences that
// reload the slides. Plus the repository's bad inputs as the bar sees them.
#include "data/viewmodels/media_bar_view_model.h"
#include "preference/user_preferences.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "fakes/held_answers.h"
#include "repo_fixtures.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The id doubles as the name and as the backdrop's file name, so slides with different ids differ
// in all three fields and comparing ids is enough to tell whose answer is on screen.
MediaBarSlideItem slideNamed(const QString &id)
{
    MediaBarSlideItem slide;
    slide.id = id;
    slide.name = id;
    slide.backdropUrl = QStringLiteral("http://127.0.0.1:1/%1.jpg").arg(id);
    return slide;
}

// Keeps the order of the ids, which the tests compare. An empty list gives a ready state without
// slides, not an error.
MediaBarReady readyWith(const QStringList &ids)
{
    MediaBarReady ready;
    for (const QString &id : ids)
        ready.items.push_back(slideNamed(id));
    return ready;
}

// The exception is wrapped without being thrown, so a failing load still returns normally and
// carries its error as a state.
MediaBarError failure() { return MediaBarError{std::make_exception_ptr(std::runtime_error("refused"))}; }

// The test answers each load; `early` is handed to the load that asks next.
struct HeldSource final : MediaBarSource {
    // Each load waits here until the test answers it by its index, counted from zero in the order
    // of asking. Answers may be given in another order, as newerLoadWins does.
    HeldAnswers<MediaBarState> answers;
    // Cleared when it is handed over, so a later load gets no stored copy unless the test sets one
    // again.
    std::optional<MediaBarReady> early;
    QCoro::Task<MediaBarState> loadItems(EarlyResult onEarly) override
    {
        if (early && onEarly) {
            // Copied before the reset, which destroys the held value. Clearing comes before the
            // callback, so anything the callback starts finds no second stored copy.
            const MediaBarReady copy = *early;
            early.reset();
            onEarly(copy);
        }
        // The stored copy has been delivered by the time the load asks. A test that waits for
        // asked() can therefore check the stored slides at once, as storedCopyFirst does.
        MediaBarState state = co_await answers.ask();
        co_return state;
    }
    // The view model takes its timer's interval from this value; loadingEndsWithinTheBudget
    // expects it as 30000 ms.
    std::chrono::milliseconds timeBudget() const override { return std::chrono::seconds(30); }
};

// Members are destroyed in reverse order: the bar first, then the preferences before the store
// they were built on, and the directory holding the store's file last. Keep that order when adding
// members.
struct BarFixture {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> prefs;
    std::shared_ptr<HeldSource> source = std::make_shared<HeldSource>();
    // Stands in for real timers, so a load's time budget runs out only when a test fires the
    // timer.
    std::shared_ptr<FakeClock> timers = std::make_shared<FakeClock>();
    std::shared_ptr<MediaBarViewModel> bar;

    // An empty mode leaves the preference unset, so the bar starts with the default.
    explicit BarFixture(const QString &mode = {})
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("p.json")));
        store->initBlocking();
        prefs = std::make_shared<UserPreferences>(*store);
        // Stored and awaited before the bar exists, so the bar finds this mode at construction and
        // does not see it as a change that calls for a reload.
        if (!mode.isEmpty())
            awaitTask(prefs->set(PreferenceDeclarations::mediaBarMode(), mode));
        MediaBarViewModel::Collaborators c;
        c.source = source;
        c.preferences = prefs;
        c.timers = timers;
        bar = std::make_shared<MediaBarViewModel>(std::move(c));
    }
    // Runs while the source, clock and preferences are still alive. disposeDropsTheRunningLoad has
    // already disposed the bar by then, so dispose() must bear a second call.
    ~BarFixture() { bar->dispose(); }
    QString state() const { return mediaBarStateName(bar->state()); }
    QStringList ids() const
    {
        QStringList out;
        for (const auto &slide : bar->slides())
            out << slide.id;
        return out;
    }
    // Answers the n-th load and waits until its result is applied or dropped.
    void answer(int n, MediaBarState state)
    {
        // Read before answering, because the load may resume at once. The wait is for one more
        // answer rather than for n + 1: when load 1 is answered before load 0, the count goes to
        // 1, not 2.
        const int answered = source->answers.answered();
        source->answers.answer(size_t(n), std::move(state));
        QTRY_COMPARE(source->answers.answered(), answered + 1);
        // The count only shows that the source has its answer. Pending events are run so that the
        // view model has also dealt with the result before the caller checks it.
        QCoreApplication::processEvents();
    }
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data exists. Tests that need a bar build their own BarFixture, so no load or preference carries
// over from one to the next.
class TestMediaBarViewModel : public QObject {
    Q_OBJECT

private slots:
    void requiredCollaborators()
    {
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("p.json")));
        store.initBlocking();
        auto prefs = std::make_shared<UserPreferences>(store);
        // The braces fill the collaborators in member order, source first and preferences second.
        // Each call leaves exactly one of the two null, so reordering the struct would change what
        // is tested here.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MediaBarViewModel({nullptr, prefs, {}, {}, {}, {}}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 MediaBarViewModel({std::make_shared<HeldSource>(), nullptr, {}, {}, {}, {}}));
    }

    // Each row: the answers of successive loads (how each is started, what
    // it answers) and the state after each.
    void statesAcrossLoads_data()
    {
        // The three lists run in parallel, entry i of each belonging to load i. A row needs the
        // same length in all of them, as the loop counts only the steps.
        QTest::addColumn<QStringList>("steps"); // "load", "force", "reset" (forced, not preserving)
        QTest::addColumn<QStringList>("answers"); // "ready:a,b", "error", "disabled", "empty"
        QTest::addColumn<QStringList>("after");  // state and slides after each answer
        QTest::newRow("a failing reload keeps the slides")
            << QStringList{"load", "force"} << QStringList{"ready:a,b", "error"}
            << QStringList{"ready a,b", "ready a,b"};
        // The trailing space is part of the expected text: state and slides are joined by a space,
        // and here the list of slides is empty.
        QTest::newRow("a failing first load shows the error")
            << QStringList{"load"} << QStringList{"error"} << QStringList{"error "};
        QTest::newRow("a reload replaces the slides")
            << QStringList{"load", "force"} << QStringList{"ready:a", "ready:c,d"}
            << QStringList{"ready a", "ready c,d"};
        // Differs from a forced reload only in not preserving. The slides are gone once the load
        // starts, so the error has nothing to fall back on.
        QTest::newRow("a reset reload that fails shows the error")
            << QStringList{"load", "reset"} << QStringList{"ready:a", "error"} << QStringList{"ready a", "error "};
        QTest::newRow("retry after an error") << QStringList{"load", "force"} << QStringList{"error", "ready:a"}
                                              << QStringList{"error ", "ready a"};
        // Unlike an error, a disabled answer clears the slides even when the reload was a
        // preserving one.
        QTest::newRow("mode off disables") << QStringList{"load", "force"} << QStringList{"ready:a", "disabled"}
                                           << QStringList{"ready a", "disabled "};
        // A ready answer without slides stays ready; the view model does not turn it into an
        // error.
        QTest::newRow("no slides") << QStringList{"load"} << QStringList{"empty"} << QStringList{"ready "};
    }
    void statesAcrossLoads()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, after);
        BarFixture f;
        // The bar counts as loading before any load has started, which is what lets the first
        // unforced load through.
        QCOMPARE(f.state(), QStringLiteral("loading"));
        for (int i = 0; i < steps.size(); ++i) {
            const QString before = f.state();
            const QStringList beforeIds = f.ids();
            // "load" becomes load(false, true), "force" becomes load(true, true) and "reset"
            // becomes load(true, false).
            f.bar->load(steps[i] != QLatin1String("load"), steps[i] != QLatin1String("reset"));
            QTRY_COMPARE(f.source->answers.asked(), i + 1);
            // Separate from the state: during a preserving reload the state stays "ready" while
            // this is true.
            QVERIFY(f.bar->isLoading());
            // While it runs, a preserving reload keeps what was shown.
            if (steps[i] == QLatin1String("force") && before == QLatin1String("ready"))
                QCOMPARE(f.ids(), beforeIds);
            else
                QCOMPARE(f.state(), QStringLiteral("loading"));
            MediaBarState answer;
            const QString a = answers[i];
            // Six characters are cut off, so "ready:a,b" gives the slides a and b. Any word not
            // matched below, such as "empty", ends as a ready state without slides.
            if (a.startsWith(QLatin1String("ready:")))
                answer = readyWith(a.mid(6).split(u','));
            else if (a == QLatin1String("error"))
                answer = failure();
            else if (a == QLatin1String("disabled"))
                answer = MediaBarDisabled{};
            else
                answer = MediaBarReady{};
            f.answer(i, answer);
            QCOMPARE(f.state() + u' ' + f.ids().join(u','), after[i]);
            QVERIFY(!f.bar->isLoading());
        }
    }

    // Only the loading state loads without force.
    void unforcedLoadsOnlyFromLoading()
    {
        BarFixture f;
        f.bar->load();
        QTRY_COMPARE(f.source->answers.asked(), 1);
        f.bar->load(); // one runs already
        f.answer(0, readyWith({"a"}));
        f.bar->load();
        // Gives a wrongly started load the chance to reach the source; otherwise the count below
        // could pass too early.
        QCoreApplication::processEvents();
        QCOMPARE(f.source->answers.asked(), 1);
        f.bar->load(true);
        QTRY_COMPARE(f.source->answers.asked(), 2);
    }

    // A forced preserving load during a running one is ignored; a forced
    // resetting one supersedes it, and the older answer is never shown.
    void newerLoadWins()
    {
        BarFixture f;
        f.bar->load();
        QTRY_COMPARE(f.source->answers.asked(), 1);
        f.bar->load(true, true);
        QCoreApplication::processEvents();
        QCOMPARE(f.source->answers.asked(), 1);
        f.bar->load(true, false);
        QTRY_COMPARE(f.source->answers.asked(), 2);
        // The newer load has index 1 and is answered first, so the older answer arrives when the
        // new slides are already on screen.
        f.answer(1, readyWith({"new"}));
        QCOMPARE(f.ids(), QStringList{"new"});
        f.answer(0, readyWith({"old"}));
        QCOMPARE(f.ids(), QStringList{"new"});
        QVERIFY(!f.bar->isLoading());
    }

    // The stored copy shows at once; the servers' slides replace it, and a
    // failure keeps it.
    void storedCopyFirst_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("then the servers' slides") << false;
        QTest::newRow("then a failure") << true;
    }
    void storedCopyFirst()
    {
        QFETCH(bool, fails);
        BarFixture f;
        // Set before the load starts, because the source hands the copy over while it is being
        // asked.
        f.source->early = readyWith({"stored"});
        f.bar->load();
        QTRY_COMPARE(f.source->answers.asked(), 1);
        // Load 0 has no answer yet, so these slides can only be the stored copy.
        QCOMPARE(f.state(), QStringLiteral("ready"));
        QCOMPARE(f.ids(), QStringList{"stored"});
        if (fails)
            f.answer(0, failure());
        else
            f.answer(0, readyWith({"fresh"}));
        QCOMPARE(f.ids(), QStringList{fails ? "stored" : "fresh"});
    }

    // A stored copy never replaces slides a reload keeps on screen.
    void storedCopyNeverReplacesShownSlides()
    {
        BarFixture f;
        f.bar->load();
        QTRY_COMPARE(f.source->answers.asked(), 1);
        f.answer(0, readyWith({"shown"}));
        // Set after the first load has been answered, so only the reload is offered the stored
        // copy.
        f.source->early = readyWith({"stored"});
        f.bar->load(true);
        QTRY_COMPARE(f.source->answers.asked(), 2);
        QCOMPARE(f.ids(), QStringList{"shown"});
        // The failure falls back on the slides that were on screen, not on the stored copy offered
        // in between.
        f.answer(1, failure());
        QCOMPARE(f.ids(), QStringList{"shown"});
    }

    // A load that outlives the time budget ends: as an error, or with the
    // slides it kept; its late answer is dropped.
    void loadingEndsWithinTheBudget_data()
    {
        QTest::addColumn<bool>("withSlides");
        QTest::newRow("first load") << false;
        QTest::newRow("reload with slides") << true;
    }
    void loadingEndsWithinTheBudget()
    {
        QFETCH(bool, withSlides);
        BarFixture f;
        // Index of the load that will time out: 0 for a first load, 1 for the reload after slides
        // were shown.
        int asked = 0;
        if (withSlides) {
            f.bar->load();
            QTRY_COMPARE(f.source->answers.asked(), 1);
            f.answer(0, readyWith({"kept"}));
            f.bar->load(true);
            asked = 1;
        } else {
            f.bar->load();
        }
        QTRY_COMPARE(f.source->answers.asked(), asked + 1);
        QCOMPARE(f.timers->lastTimer()->interval(), std::chrono::milliseconds(30000));
        QVERIFY(f.bar->isLoading());
        // No events are processed between this and the checks, so the load has to end within the
        // timer's own callback.
        f.timers->lastTimer()->fire();
        QVERIFY(!f.bar->isLoading());
        QCOMPARE(f.state(), QString(withSlides ? "ready" : "error"));
        // The source still holds the timed-out load, so it can be answered late. The error or the
        // kept slides must survive that.
        f.answer(asked, readyWith({"late"}));
        QCOMPARE(f.ids(), withSlides ? QStringList{"kept"} : QStringList{});
        // A retry loads again.
        f.bar->load(true);
        // Counts the retry too: 2 loads after a first load, 3 after a reload. Its index is one
        // lower, hence asked + 1 below.
        QTRY_COMPARE(f.source->answers.asked(), asked + 2);
        f.answer(asked + 1, readyWith({"retried"}));
        QCOMPARE(f.ids(), QStringList{"retried"});
    }

    // The preferences that choose the slides reload them from the loading
    // state; the others never do.
    void preferencesThatReload_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("reloads");
        // The stored text changes from "something else" to "velkora", but both read as the same
        // mode. What counts is the mode as read, not the text.
        QTest::newRow("unknown mode to velkora") << "mediaBarMode" << QVariant("velkora") << false;
        QTest::newRow("mode gallery") << "mediaBarMode" << QVariant("gallery") << true;
        QTest::newRow("interval") << "mediaBarIntervalMs" << QVariant(qint64(20000)) << false;
        QTest::newRow("trailer audio") << "mediaBarTrailerAudio" << QVariant(true) << false;
        QTest::newRow("plugin sync") << "pref_plugin_sync_enabled" << QVariant(true) << true;
        QTest::newRow("libraries") << "mediaBarLibraryIds" << QVariant("lib1") << true;
        QTest::newRow("content type") << "mediaBarContentType" << QVariant("movies") << true;
        QTest::newRow("item count") << "mediaBarItemCount" << QVariant("5") << true;
        QTest::newRow("excluded genres") << "mediaBarExcludedGenres" << QVariant("Horror") << true;
    }
    void preferencesThatReload()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, reloads);
        // An unrecognised mode stored before the model is built reads as "velkora".
        BarFixture g(QStringLiteral("something else"));
        // Slides must be on screen before the preference changes; in the initial loading state the
        // last check could not tell a reload from none.
        g.bar->load();
        QTRY_COMPARE(g.source->answers.asked(), 1);
        g.answer(0, readyWith({"a"}));
        const int before = 0;
        using P = PreferenceDeclarations;
        // Each preference is a typed declaration, so the row's key has to be matched to one by
        // hand. A new row needs a branch here or it fails as an unknown key.
        if (key == QLatin1String("mediaBarMode"))
            awaitTask(g.prefs->set(P::mediaBarMode(), value.toString()));
        else if (key == QLatin1String("mediaBarIntervalMs"))
            awaitTask(g.prefs->set(P::mediaBarIntervalMs, value.toLongLong()));
        else if (key == QLatin1String("mediaBarTrailerAudio"))
            awaitTask(g.prefs->set(P::mediaBarTrailerAudio, value.toBool()));
        else if (key == QLatin1String("pref_plugin_sync_enabled"))
            awaitTask(g.prefs->set(P::pluginSyncEnabled, value.toBool()));
        else if (key == QLatin1String("mediaBarLibraryIds"))
            awaitTask(g.prefs->set(P::mediaBarLibraryIds, value.toString()));
        else if (key == QLatin1String("mediaBarContentType"))
            awaitTask(g.prefs->set(P::mediaBarContentType, value.toString()));
        else if (key == QLatin1String("mediaBarItemCount"))
            awaitTask(g.prefs->set(P::mediaBarItemCount, value.toString()));
        else if (key == QLatin1String("mediaBarExcludedGenres"))
            awaitTask(g.prefs->set(P::mediaBarExcludedGenres, value.toString()));
        else
            QFAIL("unknown key");
        QCoreApplication::processEvents();
        // One load from the setup, plus one if the preference reloads: 2 or 1.
        QCOMPARE(g.source->answers.asked(), before + 1 + (reloads ? 1 : 0));
        // A reload shows the loading state, not the old slides.
        QCOMPARE(g.state(), QString(reloads ? "loading" : "ready"));
    }

    // After dispose a running load ends without a change.
    void disposeDropsTheRunningLoad()
    {
        BarFixture f;
        f.bar->load();
        QTRY_COMPARE(f.source->answers.asked(), 1);
        // Attached once the load is running, so it counts only changes made by dispose or by the
        // late answer.
        QSignalSpy changed(f.bar.get(), &MediaBarViewModel::stateChanged);
        f.bar->dispose();
        f.answer(0, readyWith({"a"}));
        QCOMPARE(f.state(), QStringLiteral("loading"));
        QCOMPARE(changed.count(), 0);
        // After dispose even a forced load must not reach the source, so the count stays at 1.
        f.bar->load(true);
        QCoreApplication::processEvents();
        QCOMPARE(f.source->answers.asked(), 1);
    }

    // Ratings are off by default: nothing is asked and nothing cached.
    void ratingsOffAskNothing()
    {
        BarFixture f;
        f.bar->load();
        QTRY_COMPARE(f.source->answers.asked(), 1);
        f.answer(0, readyWith({"a"}));
        f.bar->ensureRatings(QStringLiteral("a"));
        // An id without cached ratings gives an empty result, not a failure.
        QVERIFY(f.bar->ratingsFor(QStringLiteral("a")).isEmpty());
    }
};

// The repository's bad inputs as the bar shows them, against the loopback
// server: nothing with a backdrop is an error, a failing server is an error,
// and items without a backdrop never become slides.
class TestMediaBarBadInputs : public QObject {
    Q_OBJECT

    struct Server {
        FakeMediaServer server{FakeMediaServerOptions{FakeFlavour::jellyfin}};
        std::shared_ptr<MediaServerClient> client;
        QTemporaryDir dir;
        std::unique_ptr<PreferenceStore> store;
        std::shared_ptr<UserPreferences> prefs;
        std::shared_ptr<MediaBarRepository> repo;
        std::shared_ptr<MediaBarViewModel> bar;
        Server()
        {
            // The tests cannot run without the server, so the process is ended here instead of
            // leaving a half-built fixture to the caller.
            if (!server.start())
                qFatal("fake server did not start");
            client = makeClient(ServerType::jellyfin, server.baseUrl());
            client->setUserId(server.demoUserId());
            client->setAccessToken(server.issueToken(server.demoUserId()));
            store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("p.json")));
            store->initBlocking();
            prefs = std::make_shared<UserPreferences>(*store);
            // The fixed seed makes the repository's random choices repeat from run to run.
            repo = std::make_shared<MediaBarRepository>(client, *prefs, std::mt19937(3));
            // All four limits are set to 3 s, well below the 30 s the test waits for the load to
            // end.
            MediaBarRepository::Timing fast;
            fast.views = fast.perSource = fast.perQuery = fast.catalogue = std::chrono::milliseconds(3000);
            repo->setTiming(fast);
            MediaBarViewModel::Collaborators c;
            c.source = repo;
            c.preferences = prefs;
            c.client = client;
            bar = std::make_shared<MediaBarViewModel>(std::move(c));
        }
        ~Server() { bar->dispose(); }
    };

private slots:
    void badInputs_data()
    {
        QTest::addColumn<QString>("items"); // "plain", "mixed", "failing"
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("no item with a backdrop") << "plain" << "error" << QStringList{};
        QTest::newRow("the server refuses") << "failing" << "error" << QStringList{};
        QTest::newRow("imageless items are skipped") << "mixed" << "ready" << QStringList{"with"};
    }
    void badInputs()
    {
        QFETCH(QString, items);
        QFETCH(QString, state);
        QFETCH(QStringList, ids);
        Server s;
        using nlohmann::json;
        // The demo library without its backdrops.
        json list = json::array();
        // Each item is taken by value, so the tags are erased from a copy and the server's library
        // changes only through putItems.
        for (json item : s.server.library()["Items"]) {
            // Both tags have to go, since an item may also take its backdrop from its parent.
            item.erase("BackdropImageTags");
            item.erase("ParentBackdropImageTags");
            list.push_back(item);
        }
        if (items == QLatin1String("mixed"))
            list.push_back(json{{"Id", "with"}, {"Name", "With"}, {"Type", "Movie"},
                                {"BackdropImageTags", json::array({"b"})}, {"ParentId", "7058485de9c4974d49dd77d6c86786a5"}});
        s.server.putItems(list);
        // Requests for items now get status 500, whatever list was put on the server above.
        if (items == QLatin1String("failing"))
            s.server.http().addFault("GET", QStringLiteral("/Items"), FakeResponse::text("down", 500));
        s.bar->load();
        QTRY_VERIFY_WITH_TIMEOUT(!s.bar->isLoading(), 30000);
        QCOMPARE(mediaBarStateName(s.bar->state()), state);
        QStringList got;
        for (const auto &slide : s.bar->slides())
            got << slide.id;
        QCOMPARE(got, ids);
    }
};

// Both classes are registered from this one file, and the moc output is included at the end
// because they are declared in a source file, not in a header.
TARVO_TEST_GUILESS_MAIN(TestMediaBarViewModel)
TARVO_TEST_GUILESS_MAIN(TestMediaBarBadInputs)
#include "test_media_bar_view_model.moc"
