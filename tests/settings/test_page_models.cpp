// The models of the PIN, diagnostics, download, parental and subtitle style
// pages without a window: the PIN through a scripted prompt, the log viewer
// over a real LogService, the folder change and clear-all over fakes.
#include "auth/services/log_service.h"
#include "data/services/plugin_sync_service.h"
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "ui/components/pin/pin_entry_state.h"
#include "ui/components/pin/pin_prompts.h"
#include "ui/screens/settings/auto_download_settings_model.h"
#include "ui/screens/settings/diagnostics_settings_screen_model.h"
#include "ui/screens/settings/download_settings_screen_model.h"
#include "ui/screens/settings/parental_settings_screen_model.h"
#include "ui/screens/settings/pin_code_settings_screen_model.h"
#include "ui/screens/settings/subtitle_settings_screen_model.h"
#include "settings_fakes.h"
#include "util/pin/pin_code_util.h"

#include <typed_preference_store/preference_store.h>

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

// Lets the struct serve as a column of a test table in addColumn and QFETCH. The macro has to
// stand outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(tarvo::DiagnosticsEnablement)

using namespace tarvo;

namespace {

// Answers at once and notes what it was asked, so tests can check which steps of a folder change
// ran as well as what ended up stored.
struct FakePageDownloads : SettingsDownloads {
    QString root = QStringLiteral("/old/root");
    bool writable = true;
    bool clearFails = false;
    int forgotten = 0;
    QStringList retired;
    QStringList writeChecks;

    QCoro::Task<QString> offlineRoot() override { co_return root; }
    // Only counts. The root stays "/old/root" afterwards, so a retired path always shows the root
    // from before the change.
    void forgetOfflineRoot() override { ++forgotten; }
    bool canWriteTo(const QString &folder) const override
    {
        // The interface makes this check const, yet the call has to be noted. The cast is well
        // defined because the tests create the object as non-const.
        const_cast<FakePageDownloads *>(this)->writeChecks << folder;
        return writable;
    }
    QCoro::Task<void> retireStagingFolder(QString previousRoot) override
    {
        retired << previousRoot;
        co_return;
    }
    QCoro::Task<void> clearAllDownloads() override
    {
        // Thrown inside the coroutine, so the error reaches whoever awaits the task, as a failed
        // deletion would.
        if (clearFails)
            throw std::system_error(std::make_error_code(std::errc::permission_denied));
        co_return;
    }
    // 1536 bytes are one and a half times 1024, which the page shows as "1.5 KB".
    QCoro::Task<std::int64_t> storageUsed() override { co_return 1536; }
};

// The parental model loads on its own once built, so ratings and fails have to be set before the
// model is created.
struct FakePageRatings : SettingsRatings {
    QStringList ratings;
    bool fails = false;
    QCoro::Task<QStringList> serverRatings() override
    {
        if (fails)
            throw std::runtime_error("offline");
        co_return ratings;
    }
};

// A check started here never finishes by itself: running stays true, so the page remains in its
// checking state for the rest of the test.
struct FakePageAutoDownloads : SettingsAutoDownloads {
    bool running = false;
    std::optional<AutoDownloadRunSummary> summary;
    QList<AutoDownloadSubscription> followed;
    int checks = 0;
    QStringList dropped;

    bool checking() const override { return running; }
    std::optional<AutoDownloadRunSummary> lastRun() const override { return summary; }
    QList<AutoDownloadSubscription> subscriptions() const override { return followed; }
    void runCheck() override
    {
        ++checks;
        // Set before changed() goes out, because a listener that asks checking() in response has
        // to see the new state.
        running = true;
        emit changed();
    }
    void unsubscribe(const QString &seriesId) override
    {
        dropped << seriesId;
        // The list is shortened before changed() for the same reason: a model that rereads
        // subscriptions() on the signal must no longer find the series.
        followed.removeIf([&](const AutoDownloadSubscription &s) { return s.seriesId == seriesId; });
        emit changed();
    }
};

struct FakePageClipboard : SettingsClipboard {
    QString text;
    void setText(const QString &value) override { text = value; }
};

// The pages' services over a store of their own; PIN prompts are answered
// by the test's script: one list of entries per prompt, cancelled when the
// entries do not close it.
struct PagesWorld {
    // Declared first and so destroyed last, after the store whose file lies in it.
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> prefs;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // services keeps a raw pointer to this object, so it is declared earlier to outlive services.
    // It is also the context of the connection and timers below, which therefore end with it.
    PinPrompts prompts{nullptr};
    SettingsServices services{nullptr};
    std::shared_ptr<test::FakeSettingsAccount> account = std::make_shared<test::FakeSettingsAccount>();
    std::shared_ptr<FakePageDownloads> downloads = std::make_shared<FakePageDownloads>();
    std::shared_ptr<FakePageRatings> ratings = std::make_shared<FakePageRatings>();
    std::shared_ptr<FakePageClipboard> clipboard = std::make_shared<FakePageClipboard>();
    std::shared_ptr<test::FakeSettingsImageCache> imageCache = std::make_shared<test::FakeSettingsImageCache>();
    QList<QStringList> answers;
    QList<PinEntryState::Mode> asked;
    QStringList shownErrors;
    // Prompts left open until the test closes them.
    bool holdPrompts = false;
    // QPointer turns null when a prompt is destroyed, so an entry here can't dangle after its
    // dialog has gone.
    QList<QPointer<PinEntryState>> held;

    PagesWorld()
    {
        store = std::make_unique<PreferenceStore>(dir.filePath("prefs.json"));
        store->initBlocking();
        prefs = std::make_shared<UserPreferences>(*store, std::make_shared<MemorySecretStore>());
        services.preferences = prefs;
        services.pinPrompts = &prompts;
        services.clock = clock;
        // The lock's key depends on this id, so it is set before any model or userLock() works
        // with the store.
        account->userId = QStringLiteral("u1");
        services.account = account;
        services.downloads = downloads;
        services.ratings = ratings;
        services.clipboard = clipboard;
        services.imageCache = imageCache;
        QObject::connect(&prompts, &PinPrompts::requested, &prompts, [this](PinEntryState *state) {
            // Noted before the check for held prompts, so asked also counts prompts that nobody
            // answers.
            asked.append(state->mode());
            if (holdPrompts) {
                held.append(state);
                return;
            }
            // A prompt beyond the script gets an empty list and is cancelled by typeEntries, so an
            // awaited toggle still comes to an end.
            const QStringList entries = answers.isEmpty() ? QStringList{} : answers.takeFirst();
            typeEntries(state, entries, 0);
        });
    }
    // Types one entry per timer tick and then schedules itself for the next, so the code awaiting
    // the prompt can run in between. With "9999" and "1234" on a Verify prompt, the first tick
    // types the wrong PIN, the second notes the error and types the right one, and the third finds
    // the prompt closed and stops.
    void typeEntries(QPointer<PinEntryState> state, QStringList entries, int next)
    {
        QTimer::singleShot(1, &prompts, [this, state, entries, next] {
            // The previous entry may have closed or destroyed the prompt since the last tick, so
            // this comes before anything else touches state.
            if (!state || !state->isOpen())
                return;
            // Tries again with the same next, so no entry is typed into a prompt that is still
            // working and none is lost.
            if (state->busy()) {
                typeEntries(state, entries, next);
                return;
            }
            // Before the first entry nothing has been typed, so only later ticks look for an
            // error, and they do so before new keys can change it.
            if (next > 0 && !state->errorMessage().isEmpty())
                shownErrors.append(state->errorMessage());
            // Entries used up and the prompt still open, as after a mismatch: cancelling lets the
            // awaiting code finish instead of waiting forever.
            if (next >= entries.size()) {
                state->cancel();
                return;
            }
            // Key_0 to Key_9 follow one another, so '7' becomes Key_7. This works for digits only,
            // so a script must not hold other characters.
            for (const QChar c : entries.at(next))
                state->handleKey(Qt::Key_0 + (c.unicode() - '0'), QString(c), 0);
            typeEntries(state, entries, next + 1);
        });
    }
    // Awaited here because the store and its folder are destroyed only after this body.
    ~PagesWorld() { test::awaitTask(store->flushPendingWrites()); }

    // Built anew on each call from the store and the current user id, so tests check what is
    // stored, not what the model remembers.
    PinCodeUtil userLock() const { return PinCodeUtil(*store, QStringLiteral("user"), account->userId); }
};

} // namespace

// Each test starts from a new PagesWorld where it needs services; the plain text and enablement
// functions are called without one.
class TestPageModels : public QObject {
    Q_OBJECT

private slots:
    // A single Set prompt takes the PIN twice, which is why one list of two entries yields only
    // one item in asked.
    void pinTurnedOnStoresTheDigest()
    {
        PagesWorld world;
        PinCodeSettingsScreenModel model(world.services);
        QVERIFY(!model.pinEnabled());
        world.answers = {{QStringLiteral("1234"), QStringLiteral("1234")}};
        test::awaitTask(model.runToggle(true));
        QVERIFY(model.pinEnabled());
        QVERIFY(!model.busy());
        QCOMPARE(world.asked, QList<PinEntryState::Mode>{PinEntryState::Set});
        // The digest is compared with a fixed text, so a change in how it is made fails here.
        QCOMPARE(world.store->getString(world.userLock().hashKey()).value_or(QString()),
                 QStringLiteral("03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4"));
    }

    // The second entry differs, so the prompt stays open with its error, the script runs out and
    // cancels it, and the toggle ends with the PIN still off.
    void pinMismatchStoresNothing()
    {
        PagesWorld world;
        PinCodeSettingsScreenModel model(world.services);
        world.answers = {{QStringLiteral("1234"), QStringLiteral("4321")}};
        test::awaitTask(model.runToggle(true));
        QVERIFY(!model.pinEnabled());
        // Checks that the key is missing altogether, not that it holds an empty digest.
        QVERIFY(!world.store->getString(world.userLock().hashKey()));
        QVERIFY(world.shownErrors.contains(QStringLiteral("PINs do not match")));
    }

    // Turning off needs the old PIN but leaves its digest in the store. The digest is not reused:
    // turning on again opens a Set prompt, and 5678 takes the place of 1234.
    void pinTurnedOffKeepsTheDigestAndOnAsksAnew()
    {
        PagesWorld world;
        PinCodeSettingsScreenModel model(world.services);
        world.answers = {{QStringLiteral("1234"), QStringLiteral("1234")},
                         {QStringLiteral("9999"), QStringLiteral("1234")}, // a wrong try, then the right PIN
                         {QStringLiteral("5678"), QStringLiteral("5678")}};
        test::awaitTask(model.runToggle(true));
        test::awaitTask(model.runToggle(false));
        QVERIFY(!model.pinEnabled());
        QVERIFY(world.store->getString(world.userLock().hashKey()));
        QVERIFY(world.shownErrors.contains(QStringLiteral("Incorrect PIN")));
        test::awaitTask(model.runToggle(true));
        // Three modes for three prompts: the wrong 9999 was retried inside the same Verify prompt
        // and opened no further one.
        QCOMPARE(world.asked, (QList<PinEntryState::Mode>{PinEntryState::Set, PinEntryState::Verify,
                                                          PinEntryState::Set}));
        QVERIFY(model.pinEnabled());
        QVERIFY(world.userLock().verifyPin(QStringLiteral("5678")));
    }

    // Unlike turning the PIN off, removing it deletes the digest too, and for a short while
    // afterwards a request to turn it on is ignored.
    void pinRemovalGuardsReenabling()
    {
        PagesWorld world;
        PinCodeSettingsScreenModel model(world.services);
        world.answers = {{QStringLiteral("1234"), QStringLiteral("1234")}, {QStringLiteral("1234")}};
        test::awaitTask(model.runToggle(true));
        test::awaitTask(model.runRemove());
        QVERIFY(!model.pinEnabled());
        QVERIFY(!world.store->getString(world.userLock().hashKey()));
        // Taken after the removal, so the comparisons below count only prompts opened by turning
        // the PIN on.
        const int prompts = world.asked.size();
        // The fake clock tests both sides of the limit without waiting: at 499 no prompt opens,
        // and 2 later, at 501, one does.
        world.clock->advance(499);
        test::awaitTask(model.runToggle(true));
        QCOMPARE(world.asked.size(), prompts);
        world.clock->advance(2);
        test::awaitTask(model.runToggle(true)); // cancelled: no entries left
        QCOMPARE(world.asked.size(), prompts + 1);
        QCOMPARE(world.asked.last(), PinEntryState::Set);
        QVERIFY(!model.pinEnabled());
    }

    // The first change holds the model busy while its prompt is open, so the second call has to be
    // ignored rather than queued.
    void pinChangeTwiceOpensOneDialog()
    {
        PagesWorld world;
        PinCodeSettingsScreenModel model(world.services);
        world.answers = {{QStringLiteral("1234"), QStringLiteral("1234")}};
        test::awaitTask(model.runToggle(true));
        // Switched on only now, because the prompt that sets the PIN above still has to be
        // answered by the script.
        world.holdPrompts = true;
        model.changePin();
        model.changePin();
        QTRY_COMPARE_WITH_TIMEOUT(world.held.size(), 1, 5000);
        QVERIFY(model.busy());
        // Gives a second prompt, had one been queued, the chance to show up before the count is
        // checked again.
        QCoreApplication::processEvents();
        QCOMPARE(world.held.size(), 1);
        // Cancelling a change leaves the lock on with its old PIN, as the last two checks confirm.
        world.held.first()->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(!model.busy(), 5000);
        QVERIFY(model.pinEnabled());
        QVERIFY(world.userLock().verifyPin(QStringLiteral("1234")));
    }

    // The first flag is true only with logging on, entries captured, an upload possible and
    // nothing being sent. The second and third follow the entries alone, and the fourth needs
    // logging on or entries left. So three old entries with logging off give false, true, true,
    // true.
    void diagnosticsEnablement_data()
    {
        QTest::addColumn<bool>("logging");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("sending");
        QTest::addColumn<DiagnosticsEnablement>("expected");
        QTest::newRow("off and empty") << false << 0 << true << false << DiagnosticsEnablement{false, false, false, false};
        QTest::newRow("off with old entries") << false << 3 << true << false << DiagnosticsEnablement{false, true, true, true};
        QTest::newRow("on and empty") << true << 0 << true << false << DiagnosticsEnablement{false, false, false, true};
        QTest::newRow("on with entries") << true << 3 << true << false << DiagnosticsEnablement{true, true, true, true};
        QTest::newRow("no upload here") << true << 3 << false << false << DiagnosticsEnablement{false, true, true, true};
        QTest::newRow("while sending") << true << 3 << true << true << DiagnosticsEnablement{false, true, true, true};
    }
    void diagnosticsEnablement()
    {
        QFETCH(bool, logging);
        QFETCH(int, entries);
        QFETCH(bool, upload);
        QFETCH(bool, sending);
        QFETCH(DiagnosticsEnablement, expected);
        // Qualified because inside the class the plain name means this test slot, which hides the
        // free function.
        QCOMPARE(tarvo::diagnosticsEnablement(logging, entries, upload, sending), expected);
    }

    void diagnosticsTexts()
    {
        // With a filter set, the text names the category and says that 12 entries exist elsewhere,
        // so an empty list isn't taken for an empty log.
        QCOMPARE(diagnosticsEmptyText(true, int(LogCategory::seerr), 12),
                 QStringLiteral("No Seerr login entries. 12 captured in other categories. Tap Filter to change."));
        QCOMPARE(diagnosticsEmptyText(false, std::nullopt, 0),
                 QStringLiteral("Logging is off. Turn it on, reproduce the issue, then send a report to the server."));
        // Each of these three calls has just one obstacle: logging off, no upload with its reason
        // passed in, or no entries. Which one wins when several apply is not covered here.
        QCOMPARE(diagnosticsSendSubtitle(false, true, {}, 3), QStringLiteral("Enable diagnostic logging first."));
        QCOMPARE(diagnosticsSendSubtitle(true, false, QStringLiteral("Sign in first."), 3), QStringLiteral("Sign in first."));
        QCOMPARE(diagnosticsSendSubtitle(true, true, {}, 0), QStringLiteral("No entries captured yet."));
    }

    void diagnosticsListFilterCopyClear()
    {
        PagesWorld world;
        test::awaitTask(world.prefs->set(UserPreferences::diagnosticLoggingEnabled, true));
        auto log = std::make_shared<LogService>(world.prefs.get());
        world.services.log = log;
        // The service takes up the preference in its own time; lines logged before it is enabled
        // could be missing from the count of 12.
        QTRY_VERIFY_WITH_TIMEOUT(log->isEnabled(), 5000);
        // Starts from zero, whatever the service may have logged by itself until now.
        log->clear();
        for (int i = 0; i < 12; ++i)
            log->network(QStringLiteral("request %1").arg(i), LogLevel::info);
        DiagnosticsSettingsScreenModel model(world.services);
        QCOMPARE(model.entryCount(), 12);
        // The list shows the newest entry first, so the last of the twelve stands in row 0.
        QCOMPARE(model.entries()->index(0, 0).data(Qt::UserRole + 2).toString(), QStringLiteral("request 11"));
        QCOMPARE(model.reportsHeader(), QStringLiteral("Reports (12 entries captured)"));
        QVERIFY(!model.sendEnabled()); // no server to send to
        // The entries came in through network(), so this category shows none while the header
        // still counts all 12.
        model.setFilter(int(LogCategory::seerr));
        QCOMPARE(model.shownCount(), 0);
        QCOMPARE(model.recentHeader(), QStringLiteral("Recent logs (0 of 12)"));
        QCOMPARE(model.emptyText(),
                 QStringLiteral("No Seerr login entries. 12 captured in other categories. Tap Filter to change."));
        // -1 stands for no filter.
        model.setFilter(-1);
        QCOMPARE(model.shownCount(), 12);
        QSignalSpy messages(&model, &DiagnosticsSettingsScreenModel::message);
        model.copyEntry(0);
        // Row 0 of the model is the last entry in the log, since the log keeps its entries oldest
        // first.
        QCOMPARE(world.clipboard->text, log->entries().last().format());
        model.copyAll();
        // The report as exported (its generation time aside).
        const QString separator = QString(60, QLatin1Char('=')) + QLatin1Char('\n');
        QVERIFY(world.clipboard->text.startsWith(QStringLiteral("Velkora diagnostic report")));
        // section() with index 1 returns everything after the first separator line, so the heading
        // with the changing time is left out on both sides.
        QCOMPARE(world.clipboard->text.section(separator, 1), log->exportText().section(separator, 1));
        QVERIFY(world.clipboard->text.contains(QStringLiteral("request 0")));
        model.clearLogs();
        QCOMPARE(model.entryCount(), 0);
        // Copying one entry, copying all and clearing send one message each, so the one about
        // clearing is at index 2.
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages.at(2).at(0).toString(), QStringLiteral("Logs cleared"));
    }

    // There is no server to send to, so the attempt has to fail. Only the start of the message is
    // fixed, because the reason after it may vary, and sending must be false again so that the
    // page doesn't stay locked.
    void diagnosticsUploadFailureIsSaid()
    {
        PagesWorld world;
        auto log = std::make_shared<LogService>(world.prefs.get());
        world.services.log = log;
        DiagnosticsSettingsScreenModel model(world.services);
        QSignalSpy messages(&model, &DiagnosticsSettingsScreenModel::message);
        test::awaitTask(model.runSendReport());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.at(0).at(0).toString().startsWith(QStringLiteral("Could not send report: ")),
                 qPrintable(messages.at(0).at(0).toString()));
        QVERIFY(!model.sending());
    }

    void downloadFolderChange()
    {
        PagesWorld world;
        DownloadSettingsScreenModel model(world.services);
        QSignalSpy confirm(&model, &DownloadSettingsScreenModel::confirmLocationRequested);
        QSignalSpy messages(&model, &DownloadSettingsScreenModel::message);
        // The same folder stores nothing and asks nothing.
        test::awaitTask(world.prefs->set(UserPreferences::customDownloadPath, QStringLiteral("/media/a")));
        model.folderChosen(QStringLiteral("file:///media/a"));
        QCOMPARE(confirm.size(), 0);
        // Declined: nothing happens.
        model.folderChosen(QStringLiteral("file:///media/b"));
        QCOMPARE(confirm.size(), 1);
        model.answerLocationChange(false);
        // Whether the folder can be written to is checked only after the user has agreed.
        QVERIFY(world.downloads->writeChecks.isEmpty());
        // Unwritable: the path stays, the message says so.
        world.downloads->writable = false;
        // Calls the step behind a yes directly, so the test can await its end.
        test::awaitTask(model.applyFolder(QStringLiteral("/media/b")));
        QCOMPARE(world.prefs->get(UserPreferences::customDownloadPath), QStringLiteral("/media/a"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).at(0).toString(), currentAppLocalizations().cannotWriteToFolder());
        // Writable: stored, root forgotten, previous root's staging retired.
        world.downloads->writable = true;
        test::awaitTask(model.applyFolder(QStringLiteral("/media/b")));
        QCOMPARE(world.prefs->get(UserPreferences::customDownloadPath), QStringLiteral("/media/b"));
        // One in total, so the unwritable attempt above did not forget the root either.
        QCOMPARE(world.downloads->forgotten, 1);
        // The path retired is the root in use before the change, not the new folder.
        QCOMPARE(world.downloads->retired, QStringList{QStringLiteral("/old/root")});
    }

    // Success stays silent. After a failure the text of the message is left open, as long as there
    // is one, and the page must not remain busy.
    void downloadClearAllFailureIsSaid()
    {
        PagesWorld world;
        DownloadSettingsScreenModel model(world.services);
        QSignalSpy messages(&model, &DownloadSettingsScreenModel::message);
        test::awaitTask(model.runClearAll());
        QCOMPARE(messages.size(), 0);
        world.downloads->clearFails = true;
        test::awaitTask(model.runClearAll());
        QCOMPARE(messages.size(), 1);
        QVERIFY(!messages.at(0).at(0).toString().isEmpty());
        QVERIFY(!model.busy());
    }

    // A limit of 0 is stored but trims nothing. 200 is handed to the cache in bytes, 200 × 1048576
    // = 209715200, within the call itself, so the trim is checked without waiting.
    void downloadImageCacheLimit()
    {
        PagesWorld world;
        DownloadSettingsScreenModel model(world.services);
        model.chooseImageCacheLimit(0);
        QTRY_COMPARE_WITH_TIMEOUT(world.prefs->get(UserPreferences::imageCacheLimitMb), qint64(0), 5000);
        QVERIFY(world.imageCache->trims.isEmpty());
        model.chooseImageCacheLimit(200);
        QCOMPARE(world.imageCache->trims, QList<std::int64_t>{200LL * 1048576});
        QTRY_COMPARE_WITH_TIMEOUT(model.storageUsedText(), QStringLiteral("1.5 KB"), 5000);
    }

    // Ranked ratings are the server's and the blocked ones together: PG-13 and G are offered and R
    // is only blocked, which makes three rows with R last. NR has no rank and goes to the other
    // list.
    void parentalLoadAndToggle()
    {
        PagesWorld world;
        world.ratings->ratings = {QStringLiteral("PG-13"), QStringLiteral("NR"), QStringLiteral("G")};
        test::awaitTask(world.prefs->set(UserPreferences::blockedParentalRatings, QStringLiteral("r, pg-13")));
        ParentalSettingsScreenModel model(world.services);
        QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), 5000);
        QVERIFY(!model.loadFailed());
        QCOMPARE(model.ranked()->rowCount(), 3);
        QCOMPARE(model.ranked()->index(2, 0).data(Qt::UserRole + 1).toString(), QStringLiteral("R"));
        QCOMPARE(model.ranked()->index(2, 0).data(Qt::UserRole + 2).toBool(), true);
        QCOMPARE(model.unranked()->rowCount(), 1);
        // Toggling rewrites the whole preference: "r, pg-13" comes back trimmed and in capitals,
        // in its old order, with the new G at the end.
        model.toggle(QStringLiteral("G"));
        QTRY_COMPARE_WITH_TIMEOUT(world.prefs->get(UserPreferences::blockedParentalRatings),
                                  QStringLiteral("R,PG-13,G"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(model.ranked()->index(0, 0).data(Qt::UserRole + 2).toBool(), true, 5000);
    }

    // The server offers nothing, yet the blocked TV-MA still has its row, so it can be seen and
    // unblocked while offline.
    void parentalLoadFailureKeepsBlocked()
    {
        PagesWorld world;
        world.ratings->fails = true;
        test::awaitTask(world.prefs->set(UserPreferences::blockedParentalRatings, QStringLiteral("TV-MA")));
        ParentalSettingsScreenModel model(world.services);
        QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), 5000);
        QVERIFY(model.loadFailed());
        QCOMPARE(model.ranked()->rowCount(), 1);
    }

    void autoDownloadBlock()
    {
        PagesWorld world;
        {
            // Without a service (this platform) the block is not shown.
            AutoDownloadSettingsModel hidden(world.services);
            QVERIFY(!hidden.shown());
            DownloadSettingsScreenModel page(world.services);
            QVERIFY(!page.showsAutoDownloads());
        }
        auto service = std::make_shared<FakePageAutoDownloads>();
        AutoDownloadSubscription original;
        original.seriesId = QStringLiteral("s1");
        original.seriesName = QStringLiteral("Harbour Lights");
        original.qualityPreset = QStringLiteral("original");
        // A copy, so the two subscriptions differ only in id and quality, and any difference in
        // their texts comes from the quality.
        AutoDownloadSubscription high = original;
        high.seriesId = QStringLiteral("s2");
        high.qualityPreset = QStringLiteral("high1080p");
        service->followed = {original, high};
        world.services.autoDownloads = service;
        AutoDownloadSettingsModel model(world.services);
        QVERIFY(model.shown());
        QCOMPARE(model.subscriptions()->rowCount(), 2);
        // The whole text is compared, which shows that the original quality carries no foreground
        // note, while the 1080p preset below does.
        QCOMPARE(model.subscriptions()->index(0, 0).data(Qt::UserRole + 3).toString(),
                 QStringLiteral("Original • Not checked yet"));
        QVERIFY(model.subscriptions()->index(1, 0).data(Qt::UserRole + 3).toString().contains(
            currentAppLocalizations().autoDownloadForegroundOnly()));
        QCOMPARE(model.checkSubtitle(), QStringLiteral("Not checked yet"));
        // Switched off: "Check now" is disabled but still tells the last run.
        test::awaitTask(world.prefs->set(UserPreferences::autoDownloadEnabled, false));
        QVERIFY(!model.checkEnabled());
        // The disabled state is kept in the model as well as in the button: a direct call starts
        // nothing either.
        model.checkNow();
        QCOMPARE(service->checks, 0);
        test::awaitTask(world.prefs->set(UserPreferences::autoDownloadEnabled, true));
        model.checkNow();
        QCOMPARE(service->checks, 1);
        // Follows from the changed() signal of runCheck(), during which checking() is already
        // true.
        QCOMPARE(model.checkSubtitle(), currentAppLocalizations().autoDownloadChecking());
        QVERIFY(!model.checkEnabled());
        // 0 stands for keeping everything, so the subtitle changes from a number of episodes to
        // every new one.
        model.chooseKeep(0);
        QTRY_COMPARE_WITH_TIMEOUT(model.keepLabel(), currentAppLocalizations().autoDownloadKeepAll(), 5000);
        QCOMPARE(model.keepSubtitle(), QStringLiteral("Downloads every new episode"));
        // The value is in hours: 168 / 24 = 7 days, shown as one week.
        model.chooseDelete(168);
        QTRY_COMPARE_WITH_TIMEOUT(model.deleteLabel(), QStringLiteral("1 week after watching"), 5000);
        model.unsubscribe(QStringLiteral("s1"));
        QCOMPARE(service->dropped, QStringList{QStringLiteral("s1")});
        // The row goes because the service drops the series and announces it with changed().
        QCOMPARE(model.subscriptions()->rowCount(), 1);
    }

    void subtitleStyleWrites()
    {
        PagesWorld world;
        SubtitleStyleScreenModel model(world.services);
        // The background offers one value more than the text, so the two lists can't be swapped
        // for one another.
        QCOMPARE(model.colorValues(QStringLiteral("subtitles_text_color")).size(), 14);
        QCOMPARE(model.colorValues(QStringLiteral("subtitles_background_color")).size(), 15);
        QVERIFY(!model.chooseColor(QStringLiteral("subtitles_text_color"), double(0xFFFFFFFFu)));
        // The result tells whether the choice was taken. Colours travel as doubles, which hold
        // each 32-bit value exactly; 0xFFFFFF00 is 4294967040 and would not fit a signed 32-bit
        // int.
        QVERIFY(model.chooseColor(QStringLiteral("subtitles_text_color"), double(0xFFFFFF00u)));
        QTRY_COMPARE_WITH_TIMEOUT(model.look().value(QStringLiteral("textColor")).value<QColor>(), QColor(Qt::yellow),
                                  5000);
        // A colour set elsewhere has no label and keeps its own swatch.
        QCOMPARE(model.colorLabel(double(0xFF123456u)), QString());
        test::awaitTask(world.prefs->set(UserPreferences::subtitlesTextSize, 48.0));
        // At 48 a step up is refused and reported as false, so the size doesn't run past the end
        // of its range.
        QVERIFY(!model.step(QStringLiteral("subtitles_text_size"), 1));
        QVERIFY(model.step(QStringLiteral("subtitles_offset_position"), -1));
        // Compared with a tolerance, because a fraction like 0.03 reached by stepping need not
        // equal the literal exactly.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(world.prefs->get(UserPreferences::subtitlesOffsetPosition) - 0.03) < 1e-9, 5000);
        QCOMPARE(model.sliderLabel(QStringLiteral("subtitles_offset_position"), 0.03), QStringLiteral("3%"));
        // The HDR preview reads the HDR set once it is separate.
        QCOMPARE(model.hdrLook().value(QStringLiteral("textColor")).value<QColor>(), QColor(Qt::yellow));
        test::awaitTask(world.prefs->set(UserPreferences::subtitlesHdrSeparate, true));
        QCOMPARE(model.hdrLook().value(QStringLiteral("textColor")).value<QColor>(), QColor(0x80, 0x80, 0x80));
    }
};

TARVO_TEST_MAIN(TestPageModels)
#include "test_page_models.moc"
