// Restart recovery on temporary folders: rows an ended run left downloading
// lose their partial file and are reset (originals) or failed (transcodes,
// rows without their item); completed rows whose file is gone are failed;
// what a live service still fetches is left alone.

#include "download_rig.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QFileInfo>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Builds the JSON of a film from 2004. Recovery derives the folder from these fields, so the
// default name gives "Movies/Lost Signal (2004)". No container is set, which makes the original's
// file name end in .mkv.
json recoveredFilm(const QString &id, const char *name = "Lost Signal")
{
    return json{{"Id", id.toStdString()}, {"Name", name}, {"Type", "Movie"}, {"ProductionYear", 2004}};
}

// Creates the parent folders first, then writes 1024 bytes unless told otherwise. A failed write
// ends the whole run, because a partial file that was never written would look just like one that
// recovery removed.
void writeFile(const QString &path, const QByteArray &bytes = QByteArray(1024, 'x'))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
}

} // namespace

class TestDownloadRecovery : public QObject {
    Q_OBJECT

private slots:
    // Status values as the rows use them: 0 is reset, 1 downloading, 2 completed and 3 failed. An
    // empty expectedError means that the row must carry no message.
    void rowsLeftByAnEndedRun_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<bool>("withMetadata");
        QTest::addColumn<bool>("fileOnDisk");
        QTest::addColumn<qint64>("expectedStatus");
        QTest::addColumn<QString>("expectedError");
        QTest::newRow("original reset") << qint64(1) << "original" << true << false << qint64(0) << QString();
        // A preset name that is not known reads as original, so the row is reset to 0 and not
        // failed like the transcode below.
        QTest::newRow("unknown preset counts as original") << qint64(1) << "bogus" << true << false << qint64(0)
                                                           << QString();
        QTest::newRow("transcode cannot resume")
            << qint64(1) << "low480p" << true << false << qint64(3)
            << "Interrupted. Transcoded downloads cannot be resumed.";
        QTest::newRow("no item stored") << qint64(1) << "original" << false << false << qint64(3) << "Interrupted";
        QTest::newRow("completed, file gone") << qint64(2) << "original" << true << false << qint64(3)
                                              << "File missing from disk";
        QTest::newRow("completed, file there") << qint64(2) << "original" << true << true << qint64(2) << QString();
        QTest::newRow("failed left alone") << qint64(3) << "original" << true << false << qint64(3) << "earlier";
    }

    // Stores one row and the files that belong to it, runs recovery with no live transfers, then
    // checks both the row and the disk.
    void rowsLeftByAnEndedRun()
    {
        QFETCH(qint64, status);
        QFETCH(QString, quality);
        QFETCH(bool, withMetadata);
        QFETCH(bool, fileOnDisk);
        QFETCH(qint64, expectedStatus);
        QFETCH(QString, expectedError);
        DownloadRig rig;
        const QString id = QStringLiteral("film-r");
        const QString folder = rig.root() + QStringLiteral("/Movies/Lost Signal (2004)");
        // The preset name goes through the parser of the program itself, so "bogus" counts as
        // original here too and its partial gets the .mkv name. The transcode, low480p, gets .mp4.
        const bool original = downloadQualityFromName(quality) == DownloadQuality::original;
        const QString finalPath = folder + (original ? QStringLiteral("/Lost Signal.mkv") : QStringLiteral("/Lost Signal.mp4"));
        // A partial of the worker engine, and a finished file when the row says so.
        const QString partial = finalPath + QStringLiteral(".part");
        if (status == 1)
            writeFile(partial);
        if (fileOnDisk)
            writeFile(finalPath);
        // A file in a neighbouring folder under the same "Movies" folder. It shows that cleaning
        // up stops at the folder of the row's own item.
        const QString elsewhere = rig.root() + QStringLiteral("/Movies/Other (2000)/Other.mkv");
        writeFile(elsewhere);

        DownloadedItemsCompanion row;
        row.itemId = id;
        row.serverId = rig.server.serverId();
        row.type = QStringLiteral("Movie");
        row.name = QStringLiteral("Lost Signal");
        // Without metadata the row holds no item from which a folder and file name could be worked
        // out, which is why that case ends as failed even though its preset is original.
        row.metadataJson = withMetadata ? QByteArray::fromStdString(recoveredFilm(id).dump()) : QByteArray();
        row.downloadStatus = std::int64_t(status);
        row.qualityPreset = quality;
        // Only a completed row stores its path. A downloading row has none, so recovery has to
        // find the partial from the item and the preset, and the paths built above must match the
        // naming rules of the downloads.
        if (status == 2)
            row.localFilePath = std::optional<QString>(finalPath);
        // The failed row starts with its own message, so the check for "earlier" shows that
        // recovery did not overwrite it.
        if (status == 3)
            row.errorMessage = std::optional<QString>(QStringLiteral("earlier"));
        awaitTask(rig.repository->upsertItem(std::move(row)));

        // The empty set says that no transfer is live, so each row with status 1 counts as left
        // over.
        awaitTask(rig.service->recoverIncompleteDownloads({}));

        const std::optional<DownloadedItem> after = rig.row(id);
        QVERIFY(after);
        TARVO_COMPARE_EQ(after->downloadStatus, std::int64_t(expectedStatus));
        TARVO_COMPARE_EQ(after->errorMessage.value_or(QString()), expectedError);
        // Only downloading rows that kept their item are held to this. For the row without
        // metadata the test makes no claim about the partial.
        if (status == 1 && withMetadata) {
            QVERIFY(!QFileInfo::exists(partial));
            QVERIFY(!QFileInfo::exists(folder)); // the emptied folder goes too
        }
        // Holds in both directions: recovery must not delete a finished file, and must not leave
        // one where there was none, for example by renaming the partial.
        QCOMPARE(QFileInfo::exists(finalPath), fileOnDisk);
        // Nothing else on disk is touched.
        QVERIFY(QFileInfo::exists(elsewhere));
    }

    // An item another live service (a switch of server) or this one is
    // fetching keeps its row and its partial file.
    void liveTransfersAreLeftAlone()
    {
        DownloadRig rig;
        for (const char *id : {"film-a", "film-b"}) {
            // The string_view makes this a comparison of text; two plain char pointers would be
            // compared by address. The two names lead to separate folders, so removing one partial
            // with its folder cannot touch the other.
            const char *name = id == std::string_view("film-a") ? "Still Running" : "Lost Signal";
            DownloadedItemsCompanion row;
            row.itemId = QString::fromLatin1(id);
            row.serverId = rig.server.serverId();
            row.type = QStringLiteral("Movie");
            row.name = QString::fromLatin1(name);
            row.metadataJson = QByteArray::fromStdString(recoveredFilm(QString::fromLatin1(id), name).dump());
            row.downloadStatus = std::int64_t(1);
            row.qualityPreset = QStringLiteral("original");
            awaitTask(rig.repository->upsertItem(std::move(row)));
        }
        const QString running = rig.root() + QStringLiteral("/Movies/Still Running (2004)/Still Running.mkv.part");
        const QString lost = rig.root() + QStringLiteral("/Movies/Lost Signal (2004)/Lost Signal.mkv.part");
        writeFile(running);
        writeFile(lost);
        // The argument holds the ids still being fetched. film-a is in it and keeps status 1 and
        // its .part file, while film-b is not and goes back to 0 without its file.
        awaitTask(rig.service->recoverIncompleteDownloads({QStringLiteral("film-a")}));
        TARVO_COMPARE_EQ(rig.row(QStringLiteral("film-a"))->downloadStatus, std::int64_t(1));
        TARVO_COMPARE_EQ(rig.row(QStringLiteral("film-b"))->downloadStatus, std::int64_t(0));
        QVERIFY(QFileInfo::exists(running));
        QVERIFY(!QFileInfo::exists(lost));
    }

    // A reset original is downloaded again from the start by a new request.
    void resetOriginalDownloadsAgain()
    {
        DownloadRig rig;
        const AggregatedItem item = rig.put(recoveredFilm(QStringLiteral("film-z")));
        DownloadedItemsCompanion row;
        row.itemId = item.id();
        row.serverId = rig.server.serverId();
        row.type = QStringLiteral("Movie");
        row.name = QStringLiteral("Lost Signal");
        // The row stores the same JSON that the new request uses, so recovery and the download
        // work out the same folder and file name.
        row.metadataJson = QByteArray::fromStdString(item.rawData().dump());
        row.downloadStatus = std::int64_t(1);
        row.qualityPreset = QStringLiteral("original");
        awaitTask(rig.repository->upsertItem(std::move(row)));
        awaitTask(rig.service->recoverIncompleteDownloads({}));
        TARVO_COMPARE_EQ(rig.row(item.id())->downloadStatus, std::int64_t(0));
        // A reset row must not count as downloaded. Checked before the request, so that the
        // completion seen below can come only from the new transfer.
        QVERIFY(!rig.service->hasDownloadedFiles(item.id()));
        rig.service->downloadItem(item, DownloadQuality::original);
        // The transfer runs through the event loop. This macro keeps the loop turning until the
        // progress is complete, or fails the test after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(rig.progress(item.id()).complete, 20000);
        TARVO_COMPARE_EQ(rig.row(item.id())->downloadStatus, OfflineRepository::kCompleted);
        // Comparing the size with the full media body shows that the whole file arrived under its
        // final name, not just that the row says so.
        QCOMPARE(QFileInfo(rig.root() + QStringLiteral("/Movies/Lost Signal (2004)/Lost Signal.mkv")).size(),
                 mediaBytes(QStringLiteral("mkv")).size());
    }
};

TARVO_TEST_GUILESS_MAIN(TestDownloadRecovery)
#include "test_download_recovery.moc"
