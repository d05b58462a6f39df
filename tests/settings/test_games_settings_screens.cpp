// The emulator cores page against a fake downloader (progress, a download
// cancelled when the page closes, a failed one, removal, a core without a
// build here) and the downloaded games page over real game folders (rows,
// total, removal, a removal that fails).
#include "data/games/core_download_service.h"
#include "data/games/game_cores.h"
#include "data/games/game_storage.h"
#include "ui/screens/settings/downloaded_games_screen_model.h"
#include "ui/screens/settings/emulator_cores_screen_model.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "test_registry.h"

using namespace tarvo;

// Holds each download until the test lets it go.
class CoreGate : public QObject {
    Q_OBJECT
signals:
    void released();
};

namespace {

struct FakeEmulatorCores : SettingsEmulatorCores {
    QStringList installedIds;
    QSet<QString> withoutBuild;
    CoreGate gate;
    // What the next release ends a download with; none: installed.
    std::optional<games::CoreInstallError::Reason> failure;
    bool removalFails = false;
    QHash<QString, std::function<void(double)>> progress;
    QHash<QString, std::shared_ptr<bool>> cancels;
    QStringList removed;

    QStringList installed() const override { return installedIds; }
    bool hasBuild(const QString &coreId) const override { return !withoutBuild.contains(coreId); }
    QCoro::Task<void> download(QString coreId, std::function<void(double)> report, std::shared_ptr<bool> cancel) override
    {
        progress.insert(coreId, report);
        cancels.insert(coreId, cancel);
        co_await qCoro(&gate, &CoreGate::released);
        if (*cancel)
            throw games::CoreInstallError(games::CoreInstallError::Reason::cancelled, QStringLiteral("cancelled"));
        if (failure)
            throw games::CoreInstallError(*failure, QStringLiteral("failed"));
        installedIds << coreId;
    }
    QCoro::Task<void> remove(QString coreId) override
    {
        if (removalFails)
            throw std::runtime_error("The core file could not be removed");
        removed << coreId;
        installedIds.removeAll(coreId);
        co_return;
    }
};

EmulatorCoreRow coreRow(EmulatorCoresScreenModel &model, int row)
{
    return static_cast<RecordListModel<EmulatorCoreRow> *>(model.cores())->at(row);
}

void writeGameFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(int(bytes), 'x'));
}

} // namespace

class TestGamesSettingsScreens : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeEmulatorCores> m_cores;
    std::unique_ptr<SettingsServices> m_services;

private slots:
    void init()
    {
        m_cores = std::make_shared<FakeEmulatorCores>();
        m_services = std::make_unique<SettingsServices>(nullptr);
        m_services->emulatorCores = m_cores;
    }

    // Every core of the table in its order; sizes, or why it cannot be had.
    void theCoreRows()
    {
        m_cores->withoutBuild.insert(QStringLiteral("fceumm"));
        m_cores->installedIds << games::downloadableCores().at(1).id;
        EmulatorCoresScreenModel model(*m_services);
        QCOMPARE(model.cores()->rowCount(), int(games::downloadableCores().size()));
        const EmulatorCoreRow first = coreRow(model, 0);
        QCOMPARE(first.id, QStringLiteral("fceumm"));
        QCOMPARE(first.subtitle, QStringLiteral("Not available for this device"));
        QVERIFY(!first.available);
        model.toggle(0);
        QVERIFY(m_cores->progress.isEmpty());
        QVERIFY(!coreRow(model, 0).switchedOn);
        const EmulatorCoreRow second = coreRow(model, 1);
        QVERIFY(second.installed && second.switchedOn);
        QCOMPARE(second.subtitle, games::approxSizeLabel(games::downloadableCores().at(1)));
    }

    // A download: on and locked while it runs, spinning until the first
    // report above 0, then filling; installed at the end.
    void aDownloadWithItsProgress()
    {
        EmulatorCoresScreenModel model(*m_services);
        model.toggle(2);
        const QString id = coreRow(model, 2).id;
        QVERIFY(m_cores->progress.contains(id));
        EmulatorCoreRow row = coreRow(model, 2);
        QVERIFY(row.downloading && row.switchedOn && !row.installed);
        QCOMPARE(row.subtitle, QStringLiteral("Downloading"));
        QCOMPARE(row.progress, 0.0);
        model.toggle(2); // locked while it runs
        m_cores->progress.value(id)(0.4);
        QCOMPARE(coreRow(model, 2).progress, 0.4);
        emit m_cores->gate.released();
        QTRY_VERIFY(coreRow(model, 2).installed);
        row = coreRow(model, 2);
        QVERIFY(!row.downloading && row.switchedOn);
        QCOMPARE(row.subtitle, games::approxSizeLabel(games::downloadableCores().at(2)));
    }

    // Leaving the page cancels its downloads: nothing told, nothing
    // installed, the core off when the page opens again.
    void leavingCancels()
    {
        QString id;
        {
            EmulatorCoresScreenModel model(*m_services);
            model.toggle(3);
            model.toggle(4); // two at once
            id = coreRow(model, 3).id;
            QCOMPARE(m_cores->cancels.size(), 2);
        }
        for (const std::shared_ptr<bool> &cancel : std::as_const(m_cores->cancels))
            QVERIFY(*cancel);
        emit m_cores->gate.released();
        QCoreApplication::processEvents();
        QVERIFY(m_cores->installedIds.isEmpty());
        EmulatorCoresScreenModel again(*m_services);
        QVERIFY(!coreRow(again, 3).switchedOn);
    }

    // A failed download is told and the switch goes back off.
    void aFailedDownload()
    {
        m_cores->failure = games::CoreInstallError::Reason::network;
        EmulatorCoresScreenModel model(*m_services);
        QSignalSpy messages(&model, &EmulatorCoresScreenModel::message);
        model.toggle(5);
        emit m_cores->gate.released();
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.first().at(0).toString(),
                 QStringLiteral("Could not download the core. Check your connection and try again."));
        QVERIFY(!coreRow(model, 5).switchedOn);
    }

    // Removing: the core goes off; a removal that fails is told and the
    // core stays installed.
    void removing()
    {
        const QString id = games::downloadableCores().at(6).id;
        m_cores->installedIds << id;
        EmulatorCoresScreenModel model(*m_services);
        QSignalSpy messages(&model, &EmulatorCoresScreenModel::message);
        m_cores->removalFails = true;
        model.toggle(6);
        QTRY_COMPARE(messages.count(), 1);
        QVERIFY(messages.first().at(0).toString().startsWith(QStringLiteral("Error: ")));
        QVERIFY(coreRow(model, 6).installed);
        m_cores->removalFails = false;
        model.toggle(6);
        QTRY_VERIFY(!coreRow(model, 6).switchedOn);
        QCOMPARE(m_cores->removed, QStringList{id});
    }

    // Downloaded games: largest first with system and size, the total; a
    // game whose folder leads outside the games is told as not removed
    // and stays; removing one and then all leaves the empty list.
    void downloadedGames()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        auto storage = std::make_shared<games::GameStorage>(dir.filePath(QStringLiteral("cache")),
                                                            dir.filePath(QStringLiteral("support")));
        const QString big = storage->romDir(QStringLiteral("lib"), QStringLiteral("big"));
        writeGameFile(big + QStringLiteral("/rom.sfc"), 2048);
        storage->writeMeta(big, QStringLiteral("Big <b>Quest</b>"), QStringLiteral("SNES"));
        const QString small = storage->romDir(QStringLiteral("lib"), QStringLiteral("small"));
        writeGameFile(small + QStringLiteral("/rom.nes"), 1000);
        QVERIFY(QFile::link(outside.path(), storage->romsRoot() + QStringLiteral("/lib/linked")));
        writeGameFile(outside.filePath(QStringLiteral("rom.gb")), 10);
        m_services->gameStorage = storage;

        DownloadedGamesScreenModel model(*m_services);
        model.componentComplete();
        QVERIFY(model.loading());
        QTRY_VERIFY(!model.loading());
        auto *rows = static_cast<RecordListModel<DownloadedGameRow> *>(model.games());
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(rows->at(0).title, QStringLiteral("Big <b>Quest</b>"));
        QVERIFY2(rows->at(0).detail.startsWith(QStringLiteral("SNES  •  ")), qPrintable(rows->at(0).detail));
        QCOMPARE(rows->at(1).title, QFileInfo(small).fileName());
        QCOMPARE(model.totalText(), QStringLiteral("3 games, ") + games::formatBytes(2048 + 1000 + 10 + QFileInfo(big + QStringLiteral("/.game")).size()));
        QCOMPARE(model.removeQuestion(0),
                 QStringLiteral("Remove Big <b>Quest</b> from this device? It will download again the next time you play it."));

        QSignalSpy messages(&model, &DownloadedGamesScreenModel::message);
        model.remove(2); // the linked folder
        QTRY_COMPARE(messages.count(), 1);
        QVERIFY(messages.first().at(0).toString().startsWith(QStringLiteral("Error: ")));
        QCOMPARE(rows->rowCount(), 3);
        QVERIFY(QFile::exists(outside.filePath(QStringLiteral("rom.gb"))));

        QVERIFY(QFile::remove(storage->romsRoot() + QStringLiteral("/lib/linked")));
        model.remove(1);
        QTRY_COMPARE(rows->rowCount(), 1);
        QVERIFY(!QFileInfo::exists(small));
        model.removeAll();
        QTRY_COMPARE(rows->rowCount(), 0);
        QVERIFY(!model.busy());
        QCOMPARE(model.loadError(), QString());
    }

    // Without a game storage the listing fails and says so instead of
    // spinning; retry asks again.
    void aFailedListing()
    {
        DownloadedGamesScreenModel model(*m_services);
        model.componentComplete();
        QTRY_VERIFY(!model.loadError().isEmpty());
        QVERIFY(!model.loading());
        QVERIFY(model.loadError().startsWith(QStringLiteral("Error: ")));
    }
};

TARVO_TEST_MAIN(TestGamesSettingsScreens)
#include "test_games_settings_screens.moc"
