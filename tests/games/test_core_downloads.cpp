/*
 * Tests the install, check and removal of emulator core libraries by running the real download
 * service against a fake HTTP server, a fake clock and temporary storage. World wires these
 * together: a test sets the archives the server will send, calls install(), then looks at the
 * returned reason, the files on disk, the installed list and the state a load would see. Those
 * results share one preference store and one storage, so a check made after an install sees what
 * that install recorded. The later tests drive the support archive unpacker and the licence
 * notices directly, without a server.
 */
#include "data/games/core_download_service.h"
#include "data/games/game_core_licenses.h"
#include "data/games/game_cores.h"

#include "await_task.h"
#include "core_archives.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_http_server.h"
#include "games_fixture.h"
#include "test_registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QNetworkAccessManager>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using tarvo::test::ArchiveItem;
using tarvo::test::FakeRequest;
using tarvo::test::FakeResponse;
using Reason = CoreInstallError::Reason;

// Qt Test carries table values as QVariant, so the column types used by addColumn and QFETCH must
// be known to the meta-type system. The macro has to stand at global scope, outside the
// namespaces.
Q_DECLARE_METATYPE(tarvo::games::CoreInstallError::Reason)
Q_DECLARE_METATYPE(tarvo::games::CoreFileState)
Q_DECLARE_METATYPE(std::optional<QStringList>)

namespace {

// A file that can't be opened reads as empty bytes. Comparing with non-empty content therefore
// also proves the file exists, but an empty expected value could not tell a missing file from an
// empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A build server on loopback with one core archive and the support archive.
struct World {
    test::GamesPreferences prefs;
    test::FakeHttpServer server;
    QNetworkAccessManager network;
    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
    // Built from prefs.dir, so prefs must stay declared above it: members are initialised in
    // declaration order.
    GameStorage storage{prefs.dir.filePath("cache"), prefs.dir.filePath("data")};
    FakeResponse core = FakeResponse::text(test::zipOf({{"fceumm_libretro.so", test::elfBytes()}}));
    FakeResponse support = FakeResponse::text(test::zipOf({{"PPSSPP/compat.ini", "ok"}}));
    // Declared last so that it is destroyed first: it was given raw pointers to the preferences
    // and the network manager above.
    std::unique_ptr<CoreDownloadService> service;

    World(CoreDownloadLimits limits = {})
    {
        server.listen();
        // Both handlers read the member when a request arrives, not when the route is set up. A
        // test can therefore assign world.core or world.support after construction, as long as it
        // does so before the install. They also capture this, so a World must stay where it was
        // built.
        server.route("GET", QStringLiteral("/nightly/linux/x86_64/latest/{file}"),
                     [this](const FakeRequest &) { return core; });
        server.route("GET", QStringLiteral("/assets/system/PPSSPP.zip"), [this](const FakeRequest &) { return support; });
        CoreDownloadService::Collaborators c;
        c.preferences = prefs.preferences.get();
        c.network = &network;
        c.clock = clock;
        c.storage = storage;
        c.buildServerBase = server.origin() + "/";
        c.limits = limits;
        service = std::make_unique<CoreDownloadService>(c);
    }

    // The reason of a failed install, or none when it installed.
    std::optional<Reason> install(const QString &id, QList<double> *progress = nullptr)
    {
        // Stays an empty function when the caller passes no list, so installs without a progress
        // callback are exercised too.
        CoreDownloadService::Progress report;
        if (progress)
            report = [progress](double p) { progress->append(p); };
        try {
            // Blocks until the coroutine ends and lets its exception through. Only
            // CoreInstallError becomes a reason; another exception type would escape and fail the
            // test.
            test::awaitTask(service->download(id, report));
        } catch (const CoreInstallError &e) {
            return e.reason();
        }
        return std::nullopt;
    }
    QString corePath(const QString &id) const { return storage.coresDirectory() + "/" + coreFileName(id); }
    // The core as a load finds it.
    CheckedCoreFile check(const QString &id) const
    {
        // A new decision object for each call, so the answer comes from the preferences and the
        // disk as they are now and not from something an earlier check left behind.
        GameBackendDecision decision(prefs.preferences.get(), storage.coresDirectory(), server.origin());
        return test::awaitTask(decision.checkedCoreFile(id));
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data fills its
// table first. A helper placed among the slots would be run as a test too. QCOMPARE and QVERIFY
// return from the enclosing function on failure, which is why they appear in void slots and not in
// World's value-returning helpers.
class TestCoreDownloads : public QObject {
    Q_OBJECT

private slots:
    void installsAVerifiedCore()
    {
        World world;
        QList<double> progress;
        QCOMPARE(world.install("fceumm", &progress), std::optional<Reason>());
        QCOMPARE(world.service->installed(), QStringList{"fceumm"});
        QCOMPARE(readFile(world.corePath("fceumm")), test::elfBytes());
        // The .part name is the staging file; once an install has ended, only the final name may
        // remain.
        QVERIFY(!QFileInfo::exists(world.corePath("fceumm") + ".part"));
        QCOMPARE(world.check("fceumm").state, CoreFileState::verified);
        QCOMPARE(world.check("fceumm").path, world.corePath("fceumm"));
        QCOMPARE(progress.last(), 1.0);
        QCOMPARE(world.server.requests().first().path, QStringLiteral("/nightly/linux/x86_64/latest/fceumm_libretro.so.zip"));

        // A second install keeps one entry; the backend then plays natively.
        QCOMPARE(world.install("fceumm"), std::optional<Reason>());
        QCOMPARE(world.service->installed(), QStringList{"fceumm"});
        GameBackendDecision decision(world.prefs.preferences.get(), world.storage.coresDirectory(),
                                     world.server.origin());
        QVERIFY(decision.usesNativeGameBackendFor("nes"));

        // A core file changed after install is not loaded.
        QFile f(world.corePath("fceumm"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("tampered");
        // Closing flushes the appended bytes to disk; without it the check below could still read
        // the old content and report the core as verified.
        f.close();
        QCOMPARE(world.check("fceumm").state, CoreFileState::changed);

        test::awaitTask(world.service->remove("fceumm"));
        QVERIFY(world.service->installed().isEmpty());
        QVERIFY(!QFileInfo::exists(world.corePath("fceumm")));
        // Asked of the same decision object that said yes before the removal, so its answer must
        // follow the current state and not be kept from the first call.
        QVERIFY(!decision.usesNativeGameBackendFor("nes"));
        test::awaitTask(world.service->remove("snes9x")); // not installed: nothing changes
        QVERIFY(world.service->installed().isEmpty());
    }

    // Core archives that must not install, each leaving nothing behind.
    void refusedCoreArchives_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Reason>("reason");
        const QByteArray elf = test::elfBytes();
        QTest::newRow("wrong name CORE.SO") << test::zipOf({{"CORE.SO", elf}}) << Reason::coreMissing;
        QTest::newRow("no library") << test::zipOf({{"readme.txt", "hi"}}) << Reason::coreMissing;
        // One of the two has the right name, yet the archive is refused: a core archive must hold
        // exactly one library.
        QTest::newRow("two libraries")
            << test::zipOf({{"fceumm_libretro.so", elf}, {"extra.so", elf}}) << Reason::coreMissing;
        QTest::newRow("in a folder") << test::zipOf({{"sub/fceumm_libretro.so", elf}}) << Reason::coreMissing;
        QTest::newRow("parent path") << test::zipOf({{"../fceumm_libretro.so", elf}}) << Reason::coreMissing;
        QTest::newRow("absolute path") << test::zipOf({{"/fceumm_libretro.so", elf}}) << Reason::coreMissing;
        QTest::newRow("backslash path") << test::zipOf({{"..\\fceumm_libretro.so", elf}}) << Reason::coreMissing;
        QTest::newRow("link")
            << test::zipOf({ArchiveItem{"fceumm_libretro.so", {}, ArchiveItem::symlink, "/usr/lib/libc.so.6"}})
            << Reason::coreMissing;
        QTest::newRow("not ELF") << test::zipOf({{"fceumm_libretro.so", QByteArray(300, 'x')}})
                                 << Reason::notSharedObject;
        // Name and ELF format are both right here, so only the kind of ELF file can cause the
        // refusal. The row above fails earlier, on content that is not ELF at all.
        QTest::newRow("ELF executable") << test::zipOf({{"fceumm_libretro.so", test::elfBytes(2)}})
                                        << Reason::notSharedObject;
        QTest::newRow("empty body") << QByteArray() << Reason::empty;
        // Begins with the same two letters as a real zip, so looking at the start of the body
        // would not be enough to refuse it.
        QTest::newRow("not an archive") << QByteArray("PK this is not a zip") << Reason::badArchive;
    }
    void refusedCoreArchives()
    {
        QFETCH(QByteArray, body);
        QFETCH(Reason, reason);
        World world;
        world.core = FakeResponse::text(body);
        QCOMPARE(world.install("fceumm"), std::optional<Reason>(reason));
        QVERIFY(world.service->installed().isEmpty());
        QVERIFY(!QFileInfo::exists(world.corePath("fceumm")));
        QVERIFY(!QFileInfo::exists(world.corePath("fceumm") + ".part"));
        // Looks in the data root as well, outside the cores directory, where an entry with a
        // parent path could end up if its name were joined to a folder just below.
        QVERIFY(!QFileInfo::exists(world.prefs.dir.filePath("data/fceumm_libretro.so")));
    }

    // The entry name is matched without regard to case, but the file is stored under the name from
    // coreFileName(), so a load finds it whatever the archive called it.
    void acceptsAnUpperCaseName()
    {
        World world;
        world.core = FakeResponse::text(test::zipOf({{"FCEUMM_LIBRETRO.SO", test::elfBytes()}}));
        QCOMPARE(world.install("fceumm"), std::optional<Reason>());
        QCOMPARE(readFile(world.corePath("fceumm")), test::elfBytes());
    }

    void httpFailuresAndLimits_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("generated");
        QTest::addColumn<Reason>("reason");
        QTest::newRow("not found") << 404 << qint64(0) << Reason::network;
        QTest::newRow("server error") << 500 << qint64(0) << Reason::network;
        // The status is 200, so only size can fail this row: 3 MiB generated against the hard cap
        // of 2 MiB set in the test.
        QTest::newRow("beyond the cap") << 200 << qint64(3 * 1024 * 1024) << Reason::tooLarge;
    }
    void httpFailuresAndLimits()
    {
        QFETCH(int, status);
        QFETCH(qint64, generated);
        QFETCH(Reason, reason);
        CoreDownloadLimits limits;
        limits.hardCapBytes = 2 * 1024 * 1024;
        World world(limits);
        world.core = generated > 0 ? FakeResponse::generated(generated, false) : FakeResponse::text("nope", status);
        QCOMPARE(world.install("fceumm"), std::optional<Reason>(reason));
        QVERIFY(world.service->installed().isEmpty());
        // The hard cap bounds the allowance of a core: with it lowered to 2 MiB, fbneo gets 2 MiB.
        // With default limits fceumm gets 8 MiB, which shows that the lower figure comes from the
        // limits passed in.
        QCOMPARE(coreDownloadCap("fbneo", limits), 2 * 1024 * 1024);
        QCOMPARE(coreDownloadCap("fceumm", CoreDownloadLimits{}), 8 * 1024 * 1024);
    }

    void noBuildServerMeansNoBuild()
    {
        test::GamesPreferences prefs;
        // Only the preferences are set. With no server base, network or clock, a download must end
        // in CoreInstallError and not touch the collaborators it lacks.
        CoreDownloadService::Collaborators c;
        c.preferences = prefs.preferences.get();
        CoreDownloadService service(c);
        QVERIFY_THROWS_EXCEPTION(CoreInstallError, test::awaitTask(service.download("fceumm")));
    }

    // A server that stops sending, or never answers, ends on the clock.
    void stallsAndSilenceTimeOut_data()
    {
        QTest::addColumn<bool>("headersSent");
        QTest::newRow("stalls mid-body") << true;
        QTest::newRow("never answers") << false;
    }
    void stallsAndSilenceTimeOut()
    {
        QFETCH(bool, headersSent);
        World world;
        FakeResponse stalled = FakeResponse::text(QByteArray(100000, 'x'));
        // With headers sent, 1000 of the 100000 body bytes arrive and then nothing more. Otherwise
        // the whole answer is held back for 600000 ms, ten real minutes, far longer than the test
        // waits.
        if (headersSent)
            stalled.stallAfterBytes = 1000;
        else
            stalled.delayMs = 600000;
        world.core = stalled;
        std::optional<Reason> failure;
        bool done = false;
        // The lambda needs a name that outlives the task: a coroutine lambda reaches its captures
        // through the closure object, so calling a temporary one would leave them dangling after
        // the first suspension. It is started without awaitTask because the test has to move the
        // clock while the download is still pending.
        auto run = [&]() -> QCoro::Task<void> {
            try {
                co_await world.service->download("fceumm");
            } catch (const CoreInstallError &e) {
                failure = e.reason();
            }
            done = true;
        };
        auto task = run();
        // Spins the event loop until the request has reached the server. Moving the clock sooner
        // could pass the moment before the download is under way.
        QTRY_COMPARE(world.server.requests().size(), 1);
        QVERIFY(!done);
        // Only fake time moves, by 31 seconds, so the service's limits on silence and on a stalled
        // body must both be reached within that span. The wait that follows lasts a few real
        // seconds at most, well short of the server's delay, so the end can only come from the
        // clock.
        world.clock->advance(std::chrono::seconds(31));
        QTRY_VERIFY(done);
        QCOMPARE(failure, std::optional<Reason>(Reason::network));
        QVERIFY(world.service->installed().isEmpty());
    }

    void ppssppInstallsItsSupportFiles()
    {
        World world;
        world.core = FakeResponse::text(test::zipOf({{"ppsspp_libretro.so", test::elfBytes()}}));
        world.support = FakeResponse::text(test::zipOf({{"PPSSPP/compat.ini", "ok"}, {"PPSSPP/flash0/font.pgf", "f"}}));
        QList<double> progress;
        QCOMPARE(world.install("ppsspp", &progress), std::optional<Reason>());
        const QString folder = world.storage.systemDir() + "/PPSSPP";
        QCOMPARE(readFile(folder + "/compat.ini"), QByteArray("ok"));
        QCOMPARE(readFile(folder + "/flash0/font.pgf"), QByteArray("f"));
        QVERIFY(!QFileInfo::exists(folder + ".part"));
        QVERIFY(world.service->supportFilesInstalled("ppsspp"));
        QCOMPARE(world.service->installed(), QStringList{"ppsspp"});
        // Progress may repeat a value but never go back, even though this install fetches two
        // archives. Starting at 1 gives every value a predecessor to compare with.
        for (qsizetype i = 1; i < progress.size(); ++i)
            QVERIFY(progress[i] >= progress[i - 1]);

        test::awaitTask(world.service->remove("ppsspp"));
        // Removing the core takes its support folder along with its library.
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!QFileInfo::exists(world.corePath("ppsspp")));
    }

    // Support files that do not install keep the old folder, and take back
    // what the install wrote: no core library, no digest, no installed core.
    void refusedSupportFilesLeaveTheCoreUncounted_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<int>("status");
        QTest::addColumn<double>("catalogueFactor");
        QTest::addColumn<Reason>("reason");
        const QByteArray complete = test::zipOf({{"PPSSPP/compat.ini", "ok"}});
        QTest::newRow("incomplete") << test::zipOf({{"PPSSPP/other.ini", "x"}}) << 200 << 6.0 << Reason::supportIncomplete;
        // The archive is the good one; the tiny factor alone shrinks the size allowed for it. The
        // core's own archive still installs under the same factor, as the checks in the test show.
        QTest::newRow("too large") << complete << 200 << 1e-6 << Reason::supportTooLarge;
        QTest::newRow("not an archive") << QByteArray("garbage") << 200 << 6.0 << Reason::badArchive;
        QTest::newRow("empty") << QByteArray() << 200 << 6.0 << Reason::empty;
        // Sends a complete archive with the 404, so the status alone must refuse it, whatever the
        // body holds.
        QTest::newRow("not found") << complete << 404 << 6.0 << Reason::network;
    }

    void refusedSupportFilesLeaveTheCoreUncounted()
    {
        QFETCH(QByteArray, archive);
        QFETCH(int, status);
        QFETCH(double, catalogueFactor);
        QFETCH(Reason, reason);
        CoreDownloadLimits limits;
        limits.catalogueFactor = catalogueFactor;
        World world(limits);
        // The core archive is good in every row, so the reason returned can only come from the
        // support archive.
        world.core = FakeResponse::text(test::zipOf({{"ppsspp_libretro.so", test::elfBytes()}}));
        world.support = FakeResponse::text(archive, status);
        const QString folder = world.storage.systemDir() + "/PPSSPP";
        // Stands in for the folder of an earlier install. The marker file shows whether that
        // folder was replaced or cleared: new files must be staged in the .part folder and take
        // its place only once they are complete.
        QDir().mkpath(folder);
        QFile old(folder + "/old.txt");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();

        QCOMPARE(world.install("ppsspp"), std::optional<Reason>(reason));
        QVERIFY(QFileInfo::exists(folder + "/old.txt"));
        QVERIFY(!QFileInfo::exists(folder + ".part"));
        // The library stays on disk, whole and with its digest, but the core
        // does not count as installed.
        QVERIFY(world.service->installed().isEmpty());
        QVERIFY(QFileInfo::exists(world.corePath("ppsspp")));
        QVERIFY(!QFileInfo::exists(world.corePath("ppsspp") + ".part"));
        QVERIFY(!recordedCoreDigest(*world.prefs.preferences, QStringLiteral("ppsspp")).isEmpty());
        // The load check says verified while installed() is empty: it judges the library's bytes
        // against the digest and knows nothing of the support files. The two answers can't stand
        // in for each other.
        QCOMPARE(world.check("ppsspp").state, CoreFileState::verified);
    }

    void supportArchiveEntries()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("stage/PPSSPP.part");
        QDir().mkpath(folder);
        // Only entries below PPSSPP/ count, and that prefix is dropped: PPSSPP/compat.ini becomes
        // compat.ini in the target folder. Backslashes are read as separators, so the second entry
        // becomes assets/lang.ini. Dropping the prefix from PPSSPP/../escaped.txt leaves
        // ../escaped.txt, which would land in stage/, beside the folder. Such entries are skipped
        // one by one and do not fail the whole archive.
        const QByteArray zip = test::zipOf({
            {"PPSSPP/compat.ini", "ok"},
            {"PPSSPP\\assets\\lang.ini", "back"},
            {"PPSSPP/../escaped.txt", "no"},
            {"PPSSPP/sub/../../escaped2.txt", "no"},
            {"PPSSPP//abs.txt", "no"},
            {"/abs/PPSSPP/x", "no"},
            {"other/file.txt", "no"},
            {"PPSSPP/", "no"},
        });
        unpackSupportArchive(zip, folder);
        QCOMPARE(readFile(folder + "/compat.ini"), QByteArray("ok"));
        QCOMPARE(readFile(folder + "/assets/lang.ini"), QByteArray("back"));
        QStringList written;
        // Walks from the temporary root and not from the target folder, so a file that got out
        // into stage/ or above it would be listed too.
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            written << QDir(dir.path()).relativeFilePath(it.next());
        // Directory iteration has no set order, so the list is sorted before it is compared.
        written.sort();
        // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
        // further macro argument.
        QCOMPARE(written, (QStringList{"stage/PPSSPP.part/assets/lang.ini", "stage/PPSSPP.part/compat.ini"}));
        QVERIFY_THROWS_EXCEPTION(CoreInstallError, unpackSupportArchive("garbage", folder));
    }

    // Every load checks the core's file against the digest recorded at its
    // install: only the installed bytes load.
    void loadsOnlyTheInstalledCore_data()
    {
        QTest::addColumn<QByteArray>("appended");
        QTest::addColumn<bool>("forgetDigest");
        QTest::addColumn<bool>("removeFile");
        QTest::addColumn<CoreFileState>("state");
        QTest::newRow("recorded digest") << QByteArray() << false << false << CoreFileState::verified;
        // The explicit length matters: without it the text would end at the null byte and give an
        // empty array, and the test would append nothing. A single zero byte is the smallest
        // change that must be noticed.
        QTest::newRow("one byte appended") << QByteArray("\0", 1) << false << false << CoreFileState::changed;
        QTest::newRow("17 bytes appended") << QByteArray(17, 'x') << false << false << CoreFileState::changed;
        // The file is untouched, but without a digest there is nothing to prove it by, so it
        // counts as changed and not as verified.
        QTest::newRow("no recorded digest") << QByteArray() << true << false << CoreFileState::changed;
        QTest::newRow("file gone") << QByteArray() << false << true << CoreFileState::missing;
    }
    void loadsOnlyTheInstalledCore()
    {
        QFETCH(QByteArray, appended);
        QFETCH(bool, forgetDigest);
        QFETCH(bool, removeFile);
        QFETCH(CoreFileState, state);
        World world;
        QCOMPARE(world.install("fceumm"), std::optional<Reason>());
        const QString path = world.corePath("fceumm");
        // The block closes the file, and so flushes it, before the check reads it.
        if (!appended.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            QCOMPARE(f.write(appended), appended.size());
        }
        if (forgetDigest)
            test::awaitTask(storeCoreDigest(*world.prefs.preferences, QStringLiteral("fceumm"), QString()));
        if (removeFile)
            QVERIFY(QFile::remove(path));
        GameBackendDecision decision(world.prefs.preferences.get(), world.storage.coresDirectory(), world.server.origin());
        const CheckedCoreFile checked = test::awaitTask(decision.checkedCoreFile(QStringLiteral("fceumm")));
        QCOMPARE(checked.state, state);
        // A changed core still reports its path; only a missing one gives an empty path. A caller
        // must therefore decide by the state, not by whether there is a path.
        QCOMPARE(checked.path, state == CoreFileState::missing ? QString() : path);
    }

    // A support archive may unpack to no more than its total: an archive of
    // many large entries of zeros (each within the per-entry limit) stops
    // where the sum passes it, and nothing it unpacked stays.
    void supportArchiveStopsAtItsTotal_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("fits");
        // Each entry is 256 KiB and the total is 1024 KiB. Three entries make 768 KiB and fit;
        // twelve would make 3072 KiB, and the fifth already takes the sum to 1280 KiB.
        QTest::newRow("within the total") << 3 << true;
        QTest::newRow("past the total") << 12 << false;
    }
    void supportArchiveStopsAtItsTotal()
    {
        QFETCH(int, entries);
        QFETCH(bool, fits);
        QList<ArchiveItem> items;
        for (int i = 0; i < entries; ++i)
            items.append({QStringLiteral("PPSSPP/zeros%1.bin").arg(i), QByteArray(256 * 1024, '\0')});
        const QByteArray zip = test::zipOf(items);
        // Zeros compress so well that a limit on the downloaded bytes would not stop this archive;
        // the unpacked bytes have to be counted.
        QVERIFY(zip.size() < 64 * 1024); // a small download
        QTemporaryDir dir;
        const QString folder = dir.filePath("stage/PPSSPP.part");
        QDir().mkpath(folder);
        // The per-entry limit comes first, then the total. The 768 KiB row would fail if the two
        // were swapped.
        const SupportUnpackLimits limits{512 * 1024, 1024 * 1024};
        std::optional<Reason> failure;
        try {
            unpackSupportArchive(zip, folder, limits);
        } catch (const CoreInstallError &e) {
            failure = e.reason();
        }
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        int written = 0;
        for (; it.hasNext(); it.next())
            ++written;
        if (fits) {
            QCOMPARE(failure, std::optional<Reason>());
            QCOMPARE(written, entries);
        } else {
            QCOMPARE(failure, std::optional<Reason>(Reason::supportTooLarge));
            QCOMPARE(written, 0);
            // On failure the target folder itself goes, along with the entries that had fitted
            // before the limit was passed.
            QVERIFY(!QFileInfo::exists(folder));
        }
    }

    // The licence page's core notices: one per installed core with a label,
    // in installed order, each once; none without the preference store.
    void coreLicenceNotices_data()
    {
        QTest::addColumn<std::optional<QStringList>>("installed");
        QTest::addColumn<QStringList>("packages");
        // An absent list means the store can't be asked, an empty one that nothing is installed.
        // Both give no core notices, and the first must not fail.
        QTest::newRow("no preference store") << std::optional<QStringList>() << QStringList{};
        QTest::newRow("nothing installed") << std::optional<QStringList>(QStringList{}) << QStringList{};
        // Five ids give three notices: the second snes9x is a repeat and mame has no label. The
        // order is that of the installed list, not alphabetical.
        QTest::newRow("installed order, repeats once, unknown ids left out")
            << std::optional<QStringList>(QStringList{"snes9x", "fceumm", "snes9x", "mame", "fbneo"})
            << QStringList{"Snes9x (SNES core)", "fceumm (NES core)", "FinalBurn Neo (Arcade core)"};
    }
    void coreLicenceNotices()
    {
        QFETCH(std::optional<QStringList>, installed);
        QFETCH(QStringList, packages);
        LicenceRegistry registry;
        // A source registered earlier, to show that the core notices are added after it and do not
        // replace it. This is why the loop below starts at 1.
        registry.addSource([] { return QList<LicenceNotice>{{QStringLiteral("Own"), QStringLiteral("first")}}; });
        games::registerGameCoreLicenses(registry, [installed] { return installed; });
        const QList<LicenceNotice> notices = registry.notices();
        QCOMPARE(notices.value(0).package, QStringLiteral("Own"));
        QStringList shown;
        for (qsizetype i = 1; i < notices.size(); ++i) {
            shown << notices[i].package;
            // At least three line breaks, so the notice must carry a real text and not just a
            // label or an empty string from a resource that failed to load.
            QVERIFY(notices[i].text.count(QLatin1Char('\n')) >= 3);
        }
        QCOMPARE(shown, packages);
    }
    // Every core with a label has its notice among the resources.
    void everyLabelledCoreHasANotice()
    {
        // The list is kept by hand: a core that gains a label is covered here only once its id is
        // added.
        for (const QString &id : {"fceumm", "snes9x", "gambatte", "mgba", "genesis_plus_gx", "pcsx_rearmed", "mupen64plus_next",
                                  "ppsspp", "melonds", "stella", "prosystem", "handy", "mednafen_pce_fast", "mednafen_wswan",
                                  "mednafen_ngp", "mednafen_vb", "fbneo"}) {
            QVERIFY2(!games::coreLicenceLabel(id).isEmpty(), qPrintable(id));
            QVERIFY2(QFile::exists(games::coreLicenceAsset(id)), qPrintable(id));
        }
        // An id without a label gives an empty string, which is how the notices come to leave it
        // out.
        QVERIFY(games::coreLicenceLabel(QStringLiteral("mame")).isEmpty());
    }
};

// The main function comes from this macro, with an event loop but no GUI. The moc output is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
TARVO_TEST_GUILESS_MAIN(TestCoreDownloads)
#include "test_core_downloads.moc"
