// The download service against the loopback fakes of both kinds, on
// temporary folders: a film lands in its folder with its row, artwork and
// sidecars; bad answers fail that item only with the user's sentence and
// leave no partial file; refusals write nothing; the queue keeps its
// concurrency; a cancel removes what was begun; deletion tidies seasons and
// series; clear-all keeps to what this application made.

#include "download_rig.h"

#include "data/downloads/download_rules.h"
#include "l10n/app_localizations.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;
using nlohmann::json;

namespace {

// The name and year decide where the film lands: with the default year, "Harbour" goes to
// "Movies/Harbour (2001)", so the paths spelled out in the tests depend on this 2001. The
// "Primary" image tag gives the item a poster to fetch, which filmIsSaved waits for.
json film(const char *id, const char *name, int year = 2001)
{
    return json{{"Id", id}, {"Name", name}, {"Type", "Movie"}, {"ProductionYear", year}, {"ImageTags", {{"Primary", "p1"}}}};
}

// The episodes built here share one series, so deleting them one by one can empty it. Season and
// number come out zero-padded in the path: season 2, number 3, named "Subs", becomes "TV/Harbor
// Lights/Season 02/S02E03 - Subs". A test in another season passes its own seasonId, as
// sidecarSubtitles does; otherwise the episode carries season-1's id.
json episode(const char *id, const char *name, int season, int number, const char *seasonId = "season-1")
{
    return json{{"Id", id},           {"Name", name},     {"Type", "Episode"},       {"SeriesName", "Harbor Lights"},
                {"SeriesId", "series-1"}, {"SeasonId", seasonId}, {"ParentIndexNumber", season}, {"IndexNumber", number}};
}

// A regular expression whose %1 takes the item's id. It is open at the end, so it covers whatever
// lies below the item, images included; a count of media requests has to leave out "/Images/"
// itself.
const QString kRoutes = QStringLiteral("^/(emby/)?(Items|Videos|Audio)/%1/");

} // namespace

// Each test builds its own DownloadRig, so rows, files and queued downloads do not pass from one
// to the next. Downloads run asynchronously: a test starts one, waits for its record to complete
// or settle, and looks at files and rows after that. The language override is the one setting made
// outside the rig, and a guard puts it back.
class TestDownloadService : public QObject {
    Q_OBJECT

private slots:
    void filmIsSaved_data()
    {
        QTest::addColumn<int>("flavour");
        QTest::newRow("jellyfin") << int(FakeFlavour::jellyfin);
        QTest::newRow("emby") << int(FakeFlavour::emby);
    }

    // The checks follow the order in which the service finishes its work. The film's file and its
    // row must be in place as soon as the record is complete, so they are read without waiting;
    // the poster comes later and has a wait of its own.
    void filmIsSaved()
    {
        QFETCH(int, flavour);
        DownloadRig rig{FakeFlavour(flavour)};
        const AggregatedItem item = rig.put(film("film-1", "Night Train: Final Cut", 1999));
        // The spy has to be connected before the download starts, as it does not see signals sent
        // earlier.
        QSignalSpy changed(rig.service.get(), &DownloadService::changed);
        rig.service->downloadItem(item, DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(rig.progress(QStringLiteral("film-1")).complete, 20000);
        // The colon of the title becomes an underscore in both the folder and the file name. The
        // year goes into the folder name only.
        const QString path = rig.root() + QStringLiteral("/Movies/Night Train_ Final Cut (1999)/Night Train_ Final Cut.mkv");
        QCOMPARE(QFileInfo(path).size(), mediaBytes(QStringLiteral("mkv")).size());
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".part")));
        const std::optional<DownloadedItem> row = rig.row(QStringLiteral("film-1"));
        QVERIFY(row);
        QCOMPARE(row->downloadStatus, OfflineRepository::kCompleted);
        QCOMPARE(row->localFilePath, std::optional<QString>(path));
        QCOMPARE(row->fileSizeBytes, mediaBytes(QStringLiteral("mkv")).size());
        QCOMPARE(row->qualityPreset, QStringLiteral("original"));
        QCOMPARE(row->downloadSource, QStringLiteral("manual"));
        QVERIFY(changed.count() >= 1);
        // This answer may turn true slightly later than the record, so it is asked once directly
        // and, if still false, again for up to five seconds while events are processed.
        QVERIFY(rig.service->hasDownloadedFiles(QStringLiteral("film-1")) || QTest::qWaitFor([&] {
            return rig.service->hasDownloadedFiles(QStringLiteral("film-1"));
        }, 5000));
        // The media request carried the token, to the server itself.
        const QList<FakeRequest> asked = rig.server.http().requestsTo(
            flavour == int(FakeFlavour::emby) ? QStringLiteral("/Items/{Id}/Download") : QStringLiteral("/Items/{itemId}/Download"));
        // The two flavours name the same route with different placeholders, hence the choice
        // above. This list of all requests serves the failure message: if the count is wrong, it
        // shows which addresses were asked instead.
        QStringList paths;
        for (const FakeRequest &r : rig.server.http().requests())
            paths << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path + QLatin1Char(' ') + r.route;
        QVERIFY2(asked.size() == 1, qPrintable(paths.join(u'\n')));
        // Asking for identity means that the bytes arrive as they are stored on the server, so the
        // size on disk can equal the size of the media. A body that is encoded all the same is
        // refused; see the gzip row of badAnswersFailTheItem.
        QCOMPARE(asked.first().header("Accept-Encoding"), QByteArray("identity"));
        QVERIFY(asked.first().header("Authorization").contains("Token="));
        // Nothing was saved of this film before, so the request must ask for the whole of it and
        // carry no Range.
        QVERIFY(!asked.first().header("Range").size());
        // Its poster follows, best-effort, into the item's image folder.
        const QString poster = rig.root() + QStringLiteral("/images/film-1/poster.jpg");
        // The file is checked right after this wait and without one of its own, so the row may
        // name the poster only once the image is on the disk.
        QTRY_VERIFY_WITH_TIMEOUT(rig.row(QStringLiteral("film-1"))->posterPath == std::optional<QString>(poster), 10000);
        QVERIFY(QFileInfo(poster).size() > 0);
        // The marker tells a folder the application made its root from one it was merely pointed
        // at. clearAllKeepsToItsOwn removes this same file to get the second case.
        QVERIFY(QFileInfo::exists(rig.root() + QLatin1Char('/') + QString::fromLatin1(ServerDownloadService::kRootMarker)));
        QVERIFY(rig.errors.isEmpty());
    }

    // A bad answer fails the item with its sentence, removes the partial file
    // and records the failure; further addresses are tried only where the
    // rules allow it.
    void badAnswersFailTheItem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // How often the film itself is asked for before the item fails: 3 where the service goes
        // on to its further addresses, 1 where the first answer ends the attempt. A 500 and a web
        // page end it at once; the other rows go on.
        QTest::addColumn<int>("mediaRequests");
        QTest::newRow("404 everywhere") << "404" << "Download source not found (404). The file may no longer be available." << 3;
        QTest::newRow("500, no further addresses") << "500" << "The server answered 500" << 1;
        QTest::newRow("401") << "401" << "Download unauthorized (401). Please re-login and try again." << 3;
        QTest::newRow("an html page") << "html" << "Download returned non-media content-type: text/html; charset=utf-8" << 1;
        QTest::newRow("gzip although identity was asked")
            << "gzip" << "Download returned an encoded body (gzip) although none was asked for" << 3;
        // An empty text means that the wording is not compared, only that there is an error. The
        // other checks hold for this row as for the rest.
        QTest::newRow("closed after some bytes") << "cut" << "" << 3;
        QTest::newRow("redirect to another host") << "redirect" << "Download was redirected to another server" << 3;
    }

    // One faulty answer is set for all addresses of the item, so trying another address meets the
    // same fault. The failure must then read the same in three places: the service's record, the
    // stored row and the emitted message, which puts the item's name in front.
    void badAnswersFailTheItem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, mediaRequests);
        DownloadRig rig;
        const AggregatedItem item = rig.put(film("film-2", "Harbour"));
        const QString routes = kRoutes.arg(QStringLiteral("film-2"));
        FakeResponse answer;
        if (kind == u"404" || kind == u"500" || kind == u"401") {
            // For these rows the kind is itself the status code, so "404" becomes the number 404.
            answer = FakeResponse::text("no", kind.toInt());
        } else if (kind == u"html") {
            // The status is 200, so the content type alone gives the page away. The expected
            // sentence quotes that header whole, charset included.
            answer = FakeResponse::text("<html><body>Sign in</body></html>", 200, "text/html; charset=utf-8");
        } else if (kind == u"gzip") {
            // Status and content type are those of a proper film here, which leaves the
            // Content-Encoding header as the reason for the refusal.
            answer = FakeResponse::text(QByteArray::fromHex("1f8b0800000000000003"), 200, "video/x-matroska");
            answer.headers.append(std::pair<QByteArray, QByteArray>("Content-Encoding", "gzip"));
        } else if (kind == u"cut") {
            answer = FakeResponse::text(mediaBytes(QStringLiteral("mkv")), 200, "video/x-matroska");
            // The connection closes after 40000 bytes, when part of the film may already be on the
            // disk. That gives the later check for an empty folder something to prove.
            answer.closeAfterBytes = 40000;
        } else if (kind == u"redirect") {
            // The target is a different host from the fake server's. The expected sentence is
            // about the redirect itself, so it does not matter whether anything answers there.
            answer = FakeResponse::redirect(302, "http://127.0.0.2:9/elsewhere.mkv");
        }
        // The fault has to be in place before the download starts, or the first request could
        // still get the real film.
        rig.server.http().addFault("GET", routes, answer);
        rig.service->downloadItem(item, DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(QStringLiteral("film-2")), 20000);
        const DownloadProgress record = rig.progress(QStringLiteral("film-2"));
        QVERIFY(record.error);
        if (!text.isEmpty())
            TARVO_COMPARE_EQ(*record.error, text);
        QCOMPARE(record.itemName, QStringLiteral("Harbour"));
        const std::optional<DownloadedItem> row = rig.row(QStringLiteral("film-2"));
        QVERIFY(row);
        // 3 is the status a failed row carries; fullFileSystemFailsWithItsCause expects the same
        // number.
        QCOMPARE(row->downloadStatus, 3);
        QCOMPARE(row->errorMessage, record.error);
        // The failure's message may follow the record's last state.
        QTRY_COMPARE_WITH_TIMEOUT(rig.errors, QStringList{QStringLiteral("Harbour: ") + *record.error}, 5000);
        const QDir folder(rig.root() + QStringLiteral("/Movies/Harbour (2001)"));
        // Hidden files are listed too, so a partial file with a leading dot would be seen. A
        // missing folder also gives an empty list, so the test accepts a folder that was removed
        // as well as one left empty.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList());
        // Each match adds 1. Image requests fall under the same expression and are left out, so
        // that fetching a poster does not change the number.
        int media = 0;
        for (const FakeRequest &r : rig.server.http().requests())
            media += QRegularExpression(routes).match(r.path).hasMatch() && !r.path.contains(u"/Images/");
        QCOMPARE(media, mediaRequests);
        // Nothing leaks the token into the texts.
        QVERIFY(!record.error->contains(*rig.client->accessToken()));
    }

    // A full disk fails that item with the disk-full sentence; the other one
    // is saved.
    void fullDiskFailsThatItemOnly()
    {
        // Every write to this Linux device fails as if the disk were full, which gives the error
        // without filling a real disk.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        DownloadRig rig;
        const AggregatedItem full = rig.put(film("film-3", "Full"));
        const AggregatedItem fine = rig.put(film("film-4", "Fine"));
        const QString folder = rig.root() + QStringLiteral("/Movies/Full (2001)");
        QVERIFY(QDir().mkpath(folder));
        // The link stands where the download keeps its partial file, the final name plus ".part",
        // so opening that file leads the film's bytes into the device. If the partial name ever
        // changes, this link is no longer met and the film is simply saved, which fails the test.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), folder + QStringLiteral("/Full.mkv.part")));
        rig.service->downloadItems({full, fine}, DownloadQuality::original, QStringLiteral("owner"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(QStringLiteral("film-3")) && rig.settled(QStringLiteral("film-4")), 20000);
        // The whole sentence is compared, so neither the system's own error text nor one about the
        // server may take its place.
        QCOMPARE(rig.progress(QStringLiteral("film-3")).error,
                 std::optional<QString>(QStringLiteral("There is not enough space left in the download folder. Free up space and try again.")));
        QVERIFY(rig.progress(QStringLiteral("film-4")).complete);
        QVERIFY(QFileInfo::exists(rig.root() + QStringLiteral("/Movies/Fine (2001)/Fine.mkv")));
    }

    // A real file system that fills up while a 60 MB film arrives (a 20 MB
    // tmpfs under the download folder, through either engine): the item
    // fails saying there is not enough space, before any answer of the
    // server, nothing of it stays on the disk, and the next item downloads.
    void fullFileSystemFailsWithItsCause_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("worker engine") << false;
        QTest::newRow("background downloader") << true;
    }

    void fullFileSystemFailsWithItsCause()
    {
        QFETCH(bool, background);
        // The last argument picks the engine. The arguments before it repeat what the other tests
        // leave to the defaults, because it cannot be reached without them.
        DownloadRig rig(FakeFlavour::jellyfin, {}, nullptr, background);
        // The folder must exist before the mount, which needs a directory to cover.
        QVERIFY(QDir().mkpath(rig.root()));
        const QByteArray mountPoint = QFile::encodeName(rig.root());
        const QByteArray mount = "mount -t tmpfs -o size=20m tmpfs '" + mountPoint + "' 2>/dev/null";
        // Mounting usually needs root rights, so a failure here means skipping and not failing.
        // The guard below is created only after the mount has succeeded, so a skipped run does not
        // try to unmount anything.
        if (std::system(mount.constData()) != 0)
            QSKIP("a tmpfs cannot be mounted here; the full-disk case is covered through /dev/full");
        // The guard is declared after the rig and so runs before the rig is destroyed, while
        // rig.root() can still be read. It also runs when a check fails and leaves the test early.
        // An unmount that fails is only reported.
        const auto unmount = qScopeGuard([&] {
            const QByteArray command = "umount '" + mountPoint + "'";
            if (std::system(command.constData()) != 0)
                qWarning() << "the tmpfs stayed mounted at" << rig.root();
        });
        // 62,914,560 bytes, three times what the 20 MB mount can hold, so the film cannot fit
        // whatever else lies there.
        const int big = 60 * 1024 * 1024;
        const AggregatedItem huge = rig.put(film("film-huge", "Huge"), QStringLiteral("mkv"), mediaBytes(QStringLiteral("mkv"), big));
        const AggregatedItem next = rig.put(film("film-next", "Next"));
        rig.service->downloadItems({huge, next}, DownloadQuality::original, QStringLiteral("owner"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(QStringLiteral("film-huge")) && rig.settled(QStringLiteral("film-next")), 60000);
        const std::optional<QString> error = rig.progress(QStringLiteral("film-huge")).error;
        QVERIFY(error);
        QVERIFY2(error->contains(QLatin1String("not enough space")), qPrintable(*error));
        // Two wrong texts are ruled out by name: a 404, which would blame the server for a local
        // cause, and the system's raw wording in place of the user's sentence.
        QVERIFY2(!error->contains(QLatin1String("404")) && !error->contains(QLatin1String("No space left")), qPrintable(*error));
        // Both films share the small file system. The second can be saved only if there is room
        // for it again, so this also shows that the first one's bytes were given back.
        QVERIFY(rig.progress(QStringLiteral("film-next")).complete);
        QVERIFY(QFileInfo::exists(rig.root() + QStringLiteral("/Movies/Next (2001)/Next.mkv")));
        // Nothing of the failed film is left: neither its file nor a partial one.
        QDirIterator left(rig.root(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        // The walk covers all folders under the root, since a leftover could lie outside the
        // film's own folder.
        while (left.hasNext()) {
            const QString file = left.next();
            QVERIFY2(!file.contains(QLatin1String("Huge")) && QFileInfo(file).size() < big / 2, qPrintable(file));
        }
        const std::optional<DownloadedItem> row = awaitTask(rig.repository->getItem(QStringLiteral("film-huge")));
        QVERIFY(row);
        QCOMPARE(row->downloadStatus, std::int64_t(3));
        QCOMPARE(row->errorMessage, error);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("wifi only on ethernet") << "wifi" << "WiFi-only mode enabled. Connect to WiFi to download.";
        QTest::newRow("storage limit") << "limit" << "Storage limit reached. Free up space or increase the limit.";
        // The file is 200 MiB and the sentence asks for 700, that is 500 MiB more than the file;
        // 600 free is too little. The %1 is filled with the download folder in the test, as the
        // folder differs from run to run.
        QTest::newRow("600 MiB free for 200 MiB")
            << "free" << "Not enough free space in %1. Needs about 700.0 MB, 600.0 MB available.";
        QTest::newRow("an id with path characters") << "id" << "The item's id cannot name a download folder";
    }

    // Each kind spoils one condition before the download is asked for: the network, the limit, the
    // free space or the id. The refusal must come before anything is stored, so there is an error
    // record and one message, but neither a row nor a folder.
    void refusalsWriteNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        DownloadRig rig;
        json raw = film("film-5", "Big");
        // The size stated by the server is what the space checks can go by before any byte
        // arrives. Here it is 209,715,200 bytes.
        raw["MediaSources"] = json::array({{{"Id", "ms"}, {"Container", "mkv"}, {"Size", 200 * 1048576}}});
        AggregatedItem item = rig.put(raw);
        if (kind == u"wifi") {
            awaitTask(rig.preferences->set(D::downloadWifiOnly, true));
        } else if (kind == u"limit") {
            // 100 MB is below the 200 MiB of this one film, so the limit is passed even with
            // nothing saved yet.
            const int limit = 100;
            awaitTask(rig.preferences->set(D::downloadStorageLimitMb, limit));
        } else if (kind == u"free") {
            // 600 MiB would hold the film itself; it is the margin on top that does not fit.
            rig.device->free = qint64(600) * 1048576;
        } else {
            // This item is built by hand with the same JSON but another id. Used as a folder name,
            // that id would climb out of the folder it is placed in, so the service has to refuse
            // it before it makes a path from it.
            item = AggregatedItem(QStringLiteral("../../etc"), rig.server.serverId(), raw);
        }
        rig.service->downloadItem(item, DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(item.id()), 20000);
        // arg() is called only for a text with a placeholder, because Qt prints a warning when
        // there is none to replace.
        TARVO_COMPARE_EQ(rig.progress(item.id()).error.value_or(QString()),
                         text.contains(u"%1") ? text.arg(rig.root()) : text);
        QVERIFY(!rig.row(item.id()));
        QCOMPARE(rig.errors.size(), 1);
        QVERIFY(!QFileInfo::exists(rig.root() + QStringLiteral("/Movies")));
    }

    // A download that does not fit is refused in the language the user
    // chose: the drive's free space (the estimate, what runs and 200 MiB)
    // and the storage limit each give their catalogue sentence, the record
    // and the failure line carry it, and nothing is written.
    void storageRefusalSpeaksTheLanguage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // The sentence names the estimate, 200.0 MB, and the free space, 350.0 MB. The escaped
        // character is a no-break space before the colon; an ordinary space there would fail the
        // comparison.
        QTest::newRow("the drive") << "free" << QStringLiteral("Espace insuffisant\u00A0: 200.0 MB nécessaires, 350.0 MB libres");
        QTest::newRow("the limit") << "limit"
                                   << QStringLiteral("Limite de stockage atteinte. Libérez de l'espace ou augmentez la limite.");
    }

    void storageRefusalSpeaksTheLanguage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        setLanguageOverride(QStringLiteral("fr"));
        // The override outlives this test, and a failed check returns at once. The guard resets it
        // on each way out, so that later tests do not get French sentences.
        const auto restore = qScopeGuard([] { setLanguageOverride(QStringLiteral("system")); });
        DownloadRig rig;
        json raw = film("film-6", "Grand");
        raw["MediaSources"] = json::array({{{"Id", "ms"}, {"Container", "mkv"}, {"Size", 200 * 1048576}}});
        const AggregatedItem item = rig.put(raw);
        if (kind == u"free") {
            // The film alone would fit in 350 MiB. With 200 for the file, nothing else running and
            // 200 kept free, 400 are needed, so it is refused. The 600 MiB of refusalsWriteNothing
            // pass this sum and meet the larger demand there.
            rig.device->free = qint64(350) * 1048576;
        } else {
            const int limit = 100;
            awaitTask(rig.preferences->set(D::downloadStorageLimitMb, limit));
        }
        rig.service->downloadItem(item, DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(item.id()), 20000);
        TARVO_COMPARE_EQ(rig.progress(item.id()).error.value_or(QString()), text);
        // Comparing the whole list also proves that the failure was reported exactly once.
        QCOMPARE(rig.errors, QStringList{QStringLiteral("Grand: ") + text});
        QVERIFY(!rig.row(item.id()));
        QVERIFY(!QFileInfo::exists(rig.root() + QStringLiteral("/Movies")));
    }

    // Two run at a time, the rest wait; a raised limit starts more at once;
    // a cancelled queued item leaves; a cancelled running one leaves nothing.
    void queueConcurrencyAndCancel()
    {
        // The test holds back the server's answers, so running downloads stay running while the
        // queue is looked at. The order matters: first the counts, then the cancels, and the
        // answers are let go last.
        DownloadRig rig;
        QList<AggregatedItem> items;
        for (int i = 0; i < 5; ++i) {
            const std::string id = "q-" + std::to_string(i);
            items << rig.put(film(id.c_str(), ("Queued " + std::to_string(i)).c_str()));
        }
        // The expression ends at "/Download", so requests for images are neither held nor counted.
        // The hold must be set before the downloads start, or the first films could finish before
        // the queue is looked at.
        const std::shared_ptr<FakeHold> held = rig.server.http().hold("GET", QStringLiteral("^/Items/q-\\d/Download$"));
        rig.service->downloadItems(items, DownloadQuality::original, QStringLiteral("box"));
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 2, 10000);
        // The list contains running and waiting items alike. Two of the five have reached the
        // server, so three are still marked as queued.
        int queued = 0;
        for (const DownloadProgress &p : rig.service->activeDownloads())
            queued += p.queued;
        QCOMPARE(queued, 3);
        const std::optional<DownloadBatchProgress> batch = rig.service->batchProgressFor(QStringLiteral("box"));
        QVERIFY(batch);
        QCOMPARE(batch->size, 5);
        QVERIFY(!batch->current.queued);
        const int four = 4;
        awaitTask(rig.preferences->set(D::downloadConcurrentCount, four));
        // arrived() goes on counting from the first two, as nothing was released yet: 4 means that
        // two more have started and that q-4 alone still waits.
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 4, 10000);
        // The last one waits in the queue: cancelling it drops it.
        rig.service->cancelDownload(QStringLiteral("q-4"));
        // No wait is needed: a queued item has no transfer to stop, so its record must be gone
        // when cancelDownload returns.
        QVERIFY(!rig.service->activeDownloads().contains(QStringLiteral("q-4")));
        // A running one: its row, its file and its record go.
        QTRY_VERIFY_WITH_TIMEOUT(rig.row(QStringLiteral("q-0")).has_value(), 10000);
        // The row was awaited first, so the cancel has something to remove. Releasing the answers
        // only afterwards keeps q-0 from completing before it is cancelled.
        rig.service->cancelDownload(QStringLiteral("q-0"));
        held->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(QStringLiteral("q-1")) && rig.settled(QStringLiteral("q-2"))
                                     && rig.settled(QStringLiteral("q-3")),
                                 20000);
        // Unlike the queued one, a running download may take a moment to stop, so its record is
        // given time to go.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.service->activeDownloads().contains(QStringLiteral("q-0")), 10000);
        QVERIFY(!rig.row(QStringLiteral("q-0")));
        QVERIFY(!QFileInfo::exists(rig.root() + QStringLiteral("/Movies/Queued 0 (2001)")));
        QVERIFY(!rig.row(QStringLiteral("q-4")));
        QVERIFY(rig.progress(QStringLiteral("q-3")).complete);
        // The batch disappears once its items are finished or cancelled; the two cancelled ones
        // must not keep it open.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.service->batchProgressFor(QStringLiteral("box")), 10000);
    }

    // A completed song writes its album's row and an episode its series' and
    // season's, each named from its own item and filed under the series.
    void containerRows_data()
    {
        QTest::addColumn<QString>("downloaded");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("serverType"); // "": the server's item names no type
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("seriesId");
        QTest::addColumn<QString>("seriesName");
        QTest::addColumn<QString>("seasonName");
        // The song names its album by id alone, so the album's name and type can come only from
        // the server's item.
        const QString song = QStringLiteral(R"({"Id":"song-1","Name":"Open Water","Type":"Audio","MediaType":"Audio","AlbumId":"album-1"})");
        const QString ep = QStringLiteral(R"({"Id":"ep-1","Name":"The Crossing","Type":"Episode","SeriesName":"Harbor Lights","SeriesId":"series-1","SeasonId":"season-1","ParentIndexNumber":1,"IndexNumber":1})");
        QTest::newRow("album") << song << "album-1" << "Blue Hours" << "MusicAlbum" << "MusicAlbum" << "" << "" << "";
        QTest::newRow("album of another type") << song << "album-1" << "Blue Hours" << "Playlist" << "Playlist" << "" << "" << "";
        // Without a type from the server, the album's row falls back to "MusicAlbum". The row
        // above shows that a type the server does give is kept, even one that is not an album's.
        QTest::newRow("album without a type") << song << "album-1" << "Blue Hours" << "" << "MusicAlbum" << "" << "" << "";
        // This row and the next download the same episode and look at different containers. A
        // series has its own name as seriesName but no seriesId; a season has both, and its own
        // name as seasonName.
        QTest::newRow("series") << ep << "series-1" << "Harbor Lights" << "Series" << "Series" << "" << "Harbor Lights" << "";
        QTest::newRow("season") << ep << "season-1" << "Season 1" << "Season" << "Season" << "series-1" << "Harbor Lights"
                                << "Season 1";
    }

    void containerRows()
    {
        QFETCH(QString, downloaded);
        QFETCH(QString, container);
        QFETCH(QString, name);
        QFETCH(QString, serverType);
        QFETCH(QString, type);
        QFETCH(QString, seriesId);
        QFETCH(QString, seriesName);
        QFETCH(QString, seasonName);
        DownloadRig rig;
        json containerItem{{"Id", container.toStdString()}, {"Name", name.toStdString()}};
        // An empty serverType leaves the key out altogether, which is not the same as sending an
        // empty type.
        if (!serverType.isEmpty())
            containerItem["Type"] = serverType.toStdString();
        // Only the container being looked at is put on the server, before the download asks for
        // it.
        rig.server.putItems(json::array({containerItem}));
        const json raw = json::parse(downloaded.toStdString());
        // The song gets a body that starts with the FLAC marker, filled up by 256 KiB. Reading
        // "Type" from a const object requires the key to exist, which both texts above ensure.
        const AggregatedItem item = raw["Type"] == "Audio"
                                        ? rig.put(raw, QStringLiteral("flac"), QByteArray("fLaC") + QByteArray(256 * 1024, '\1'))
                                        : rig.put(raw);
        rig.service->downloadItem(item, DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(rig.progress(item.id()).complete, 20000);
        // The container's row is written after the item's record is complete, so it needs a wait
        // of its own.
        QTRY_VERIFY_WITH_TIMEOUT(rig.row(container).has_value(), 10000);
        const DownloadedItem row = *rig.row(container);
        QCOMPARE(row.type, type);
        QCOMPARE(row.name, name);
        QCOMPARE(row.downloadStatus, OfflineRepository::kCompleted);
        // value_or lets a column without a value and one with an empty text both match the empty
        // strings of the table.
        QCOMPARE(row.seriesId.value_or(QString()), seriesId);
        QCOMPARE(row.seriesName.value_or(QString()), seriesName);
        QCOMPARE(row.seasonName.value_or(QString()), seasonName);
    }

    // Episodes make their season and series rows; the last one of a season
    // takes the season (folder, row, images) with it, the last of the series
    // the series and the "TV" folder.
    void deletingEpisodes()
    {
        DownloadRig rig;
        // Series and season must be known to the server before the episodes arrive, since their
        // rows are named from these items.
        rig.server.putItems(json::array({{{"Id", "series-1"}, {"Name", "Harbor Lights"}, {"Type", "Series"}},
                                         {{"Id", "season-1"}, {"Name", "Season 1"}, {"Type", "Season"}}}));
        const AggregatedItem first = rig.put(episode("ep-1", "The Crossing", 1, 1));
        const AggregatedItem second = rig.put(episode("ep-2", "The Return", 1, 2));
        rig.service->downloadItems({first, second}, DownloadQuality::original, QStringLiteral("season-1"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.progress(QStringLiteral("ep-1")).complete && rig.progress(QStringLiteral("ep-2")).complete,
                                 20000);
        // The deletions below must find both container rows. Without this wait they could run
        // first, and the rows might be written after the folders are gone.
        QTRY_VERIFY_WITH_TIMEOUT(rig.row(QStringLiteral("season-1")) && rig.row(QStringLiteral("series-1")), 10000);
        QCOMPARE(rig.row(QStringLiteral("season-1"))->type, QStringLiteral("Season"));
        QCOMPARE(rig.row(QStringLiteral("series-1"))->downloadStatus, OfflineRepository::kCompleted);
        const QString seasonFolder = rig.root() + QStringLiteral("/TV/Harbor Lights/Season 01");
        QVERIFY(QFileInfo::exists(seasonFolder + QStringLiteral("/S01E01 - The Crossing.mkv")));

        // awaitTask returns when the deletion has finished, so the disk and the rows can be
        // checked straight away.
        QVERIFY(awaitTask(rig.service->deleteDownloadedFiles(first)));
        QVERIFY(!QFileInfo::exists(seasonFolder + QStringLiteral("/S01E01 - The Crossing.mkv")));
        QVERIFY(QFileInfo::exists(seasonFolder + QStringLiteral("/S01E02 - The Return.mkv")));
        // The second episode still needs both rows, so deleting the first must leave them.
        QVERIFY(rig.row(QStringLiteral("season-1")));
        QVERIFY(rig.row(QStringLiteral("series-1")));

        QVERIFY(awaitTask(rig.service->deleteDownloadedFiles(second)));
        // With the last episode the season, series and "TV" folders all go, while the download
        // root stays, as the last line checks.
        QVERIFY(!QFileInfo::exists(rig.root() + QStringLiteral("/TV")));
        QVERIFY(!rig.row(QStringLiteral("season-1")));
        QVERIFY(!rig.row(QStringLiteral("series-1")));
        QVERIFY(!QFileInfo::exists(rig.root() + QStringLiteral("/images/season-1")));
        QVERIFY(QFileInfo::exists(rig.root()));
    }

    // Clear-all empties the tree this application made; in a chosen folder
    // without its marker, the user's own folders stay.
    void clearAllKeepsToItsOwn()
    {
        DownloadRig rig;
        const QString chosen = rig.dir.filePath(QStringLiteral("chosen"));
        // The user's folder lies inside "Movies", the same folder the application saves films in.
        // Removing "Movies" as a whole would therefore take the user's clip with it.
        QVERIFY(QDir().mkpath(chosen + QStringLiteral("/Movies/Holiday")));
        QFile mine(chosen + QStringLiteral("/Movies/Holiday/clip.mkv"));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.close();
        awaitTask(rig.preferences->set(D::customDownloadPath, chosen));
        const AggregatedItem item = rig.put(film("film-6", "Kept"));
        rig.service->downloadItem(item, DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(rig.progress(QStringLiteral("film-6")).complete, 20000);
        QVERIFY(QFileInfo::exists(chosen + QStringLiteral("/Movies/Kept (2001)/Kept.mkv")));
        // The marker of a folder the application made its root.
        QVERIFY(QFile::remove(chosen + QLatin1Char('/') + QString::fromLatin1(ServerDownloadService::kRootMarker)));
        // Without the marker the folder counts as the user's. The film that was downloaded must
        // go, along with its row and record, but the clip beside it has no row and must stay.
        awaitTask(rig.service->clearAllDownloads());
        QVERIFY(!QFileInfo::exists(chosen + QStringLiteral("/Movies/Kept (2001)/Kept.mkv")));
        QVERIFY(QFileInfo::exists(chosen + QStringLiteral("/Movies/Holiday/clip.mkv")));
        QVERIFY(!rig.row(QStringLiteral("film-6")));
        QVERIFY(rig.service->activeDownloads().isEmpty());
    }

    // External subtitle streams are saved beside the file; an embedded one is not.
    void sidecarSubtitles()
    {
        DownloadRig rig;
        json raw = episode("ep-9", "Subs", 2, 3, "season-2");
        // Stream 3 is external, and stream 7 is saved because the server can deliver it
        // separately, although it is not marked external. Stream 5 has both flags off and is left
        // out. The codec picks the ending: "subrip" gives .srt and "ssa" gives .ass.
        raw["MediaStreams"] = json::array({
            {{"Type", "Video"}, {"Index", 0}},
            {{"Type", "Subtitle"}, {"Index", 3}, {"Codec", "subrip"}, {"IsExternal", true}},
            {{"Type", "Subtitle"}, {"Index", 5}, {"Codec", "srt"}, {"IsExternal", false}, {"SupportsExternalStream", false}},
            {{"Type", "Subtitle"}, {"Index", 7}, {"Codec", "ssa"}, {"SupportsExternalStream", true}},
        });
        const AggregatedItem item = rig.put(raw);
        // addFault serves as an ordinary answer here: any subtitle request gets a valid one-line
        // SRT text with status 200.
        rig.server.http().addFault("GET", QStringLiteral("/Subtitles/\\d+/0/Stream\\."),
                                   FakeResponse::text("1\n00:00:00,000 --> 00:00:01,000\nline\n", 200, "text/plain"));
        rig.service->downloadItem(item, DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(rig.progress(QStringLiteral("ep-9")).complete, 20000);
        const QString base = rig.root() + QStringLiteral("/TV/Harbor Lights/Season 02/S02E03 - Subs");
        // The wait is for stream 7, the last one in the list, and the others are checked without
        // waiting. This relies on the streams being saved in their order: once 7 is there, 3 must
        // be too, and 5 has been passed over.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(base + QStringLiteral("_sub_7.ass")), 10000);
        QVERIFY(QFileInfo::exists(base + QStringLiteral("_sub_3.srt")));
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("_sub_5.srt")));
    }

    // A transcoded film arrives in chunks without a length, in MP4, while the
    // companion plugin's poll moves its record.
    // A server whose self-signed certificate the user confirmed downloads
    // as its other requests do: the film on the worker engine, its poster
    // through the service's own client.
    void confirmedCertificateDownloads()
    {
        const std::optional<SelfSignedCertificate> certificate = SelfSignedCertificate::generate();
        if (!certificate)
            QSKIP("openssl is not available to make a test certificate");
        // The rig gets a pointer to the certificate, which is declared first and so outlives it.
        DownloadRig rig{FakeFlavour::jellyfin, {}, &*certificate};
        QVERIFY(rig.server.baseUrl().startsWith(QStringLiteral("https://")));
        const AggregatedItem item = rig.put(film("film-tls", "Locked Door"));
        rig.service->downloadItem(item, DownloadQuality::original);
        // Waiting for settled and not for complete ends the wait on a failure as well, so the next
        // check can print the error instead of running into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(QStringLiteral("film-tls")), 20000);
        QVERIFY2(rig.progress(QStringLiteral("film-tls")).complete,
                 qPrintable(rig.progress(QStringLiteral("film-tls")).error.value_or(QString())));
        QCOMPARE(QFileInfo(rig.root() + QStringLiteral("/Movies/Locked Door (2001)/Locked Door.mkv")).size(),
                 mediaBytes(QStringLiteral("mkv")).size());
        const QString poster = rig.root() + QStringLiteral("/images/film-tls/poster.jpg");
        QTRY_VERIFY_WITH_TIMEOUT(rig.row(QStringLiteral("film-tls"))->posterPath == std::optional<QString>(poster), 10000);
    }

    // A reduced quality changes the address as well as the file: the film is asked for once from
    // the video stream route, not from the item's download route, and is saved as .mp4.
    void transcodedFilm()
    {
        DownloadRig rig;
        const AggregatedItem item = rig.put(film("film-7", "Smaller"), QStringLiteral("mp4"));
        rig.service->downloadItem(item, DownloadQuality::low480p);
        QTRY_VERIFY_WITH_TIMEOUT(rig.progress(QStringLiteral("film-7")).complete, 20000);
        QVERIFY(QFileInfo::exists(rig.root() + QStringLiteral("/Movies/Smaller (2001)/Smaller.mp4")));
        const QList<FakeRequest> asked = rig.server.http().requestsTo(QStringLiteral("/Videos/{itemId}/stream"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().queryValue(QStringLiteral("videoCodec")), std::optional<QString>(QStringLiteral("hevc")));
        QCOMPARE(asked.first().queryValue(QStringLiteral("DeviceId")), std::optional<QString>(QStringLiteral("dev-1")));
        // Reported as the server's activity: a start and a stop.
        QTRY_VERIFY_WITH_TIMEOUT(rig.server.playbackReports().size() >= 2, 10000);
        // The first and last reports are compared, so others in between do not disturb the test.
        QCOMPARE(rig.server.playbackReports().first().kind, QStringLiteral("start"));
        QCOMPARE(rig.server.playbackReports().last().kind, QStringLiteral("stopped"));
    }
};

// The class with Q_OBJECT is declared in a source file, so moc's output has to be included here,
// after the class, for the test to link.
TARVO_TEST_GUILESS_MAIN(TestDownloadService)
#include "test_download_service.moc"
