// The dashboard's figures as tables: the OS guess from storage paths, the
// worst disk fill and its level, byte and count texts, what of the system
// information counts, and a session row's badge, device icon, progress and
// time texts.

#include "data/admin/dashboard_figures.h"
#include "data/admin/dashboard_load.h"
#include "data/remote/remote_sessions.h"
#include "l10n/app_localizations.h"

#include <server_core/models/admin.h>

#include <nlohmann/json.hpp>

#include <QTest>

#include "admin_fixtures.h"
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using namespace tarvo::dashboard;
using json = nlohmann::json;

// Lets the progress column of sessionRow_data hold this type and QFETCH read it back. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The fill that follows from these two sizes is used / (used + free), so (1, 3) stands for 0.25.
// The path is a fixed filler that no check here reads.
FolderStorageInfo figuresFolder(qint64 used, qint64 free)
{
    FolderStorageInfo folder;
    folder.path = QStringLiteral("/x");
    folder.usedSpace = used;
    folder.freeSpace = free;
    return folder;
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once per row.
// The column names and types given to addColumn must match the QFETCH lines exactly, or the row
// aborts at run time.
class TestDashboardFigures : public QObject {
    Q_OBJECT

private slots:
    void operatingSystemGuess_data()
    {
        // Each row needs five entries, blank ones included, because the test reads paths[0] to
        // paths[4] by position.
        QTest::addColumn<QStringList>("paths"); // data, cache, log, metadata, transcode
        QTest::addColumn<QString>("guess");
        QTest::newRow("drive letter first decides") << QStringList{"C:\\ProgramData\\srv", "/cache", "", "", ""} << "Windows";
        // The backslash stands in the third path, behind "/cache". A guess that stopped at the
        // first absolute path would say Linux/Unix here, so Windows signs in any path have to win
        // over an earlier slash.
        QTest::newRow("backslash later") << QStringList{"", "/cache", "data\\logs", "", ""} << "Windows";
        // These paths are absolute as well, so the check for /Users must come before the general
        // one for a leading slash.
        QTest::newRow("home folder of a Mac") << QStringList{"/Users/srv/data", "/Users/srv/cache", "", "", ""} << "macOS";
        QTest::newRow("other absolute paths") << QStringList{"/config", "/cache", "/config/log", "", ""} << "Linux/Unix";
        // A relative path without a backslash fits either system, so the guess stays empty instead
        // of falling back to a name.
        QTest::newRow("relative without backslash") << QStringList{"config", "cache", "", "", ""} << "";
        // The first path holds only spaces and counts as blank. The metadata path at index 3 is
        // then the one that decides.
        QTest::newRow("blank paths are skipped") << QStringList{"  ", "", "", "/meta", ""} << "Linux/Unix";
        QTest::newRow("nothing") << QStringList{"", "", "", "", ""} << "";
    }
    void operatingSystemGuess()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, guess);
        StorageInfo storage;
        storage.programDataPath = paths[0];
        storage.cachePath = paths[1];
        storage.logPath = paths[2];
        storage.internalMetadataPath = paths[3];
        storage.transcodingTempPath = paths[4];
        QCOMPARE(inferOsFromStorage(storage), guess);
    }

    void serverInfo_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<bool>("withStorage");
        QTest::addColumn<QString>("os");
        QTest::addColumn<bool>("restartChip");
        QTest::addColumn<bool>("selfRestart");
        // The display name is a single space, which trims to nothing, and OperatingSystem is
        // absent. Only then are the storage paths asked, and "/config" yields Linux/Unix.
        QTest::newRow("both names empty: guessed")
            << QByteArray(R"({"OperatingSystemDisplayName":" ","HasPendingRestart":true,"CanSelfRestart":true})")
            << true << "Linux/Unix" << true << true;
        // Storage is present and would give "Linux/Unix", so the plain "Linux" shows that a name
        // from the server keeps the guess out.
        QTest::newRow("system named: no guess")
            << QByteArray(R"({"OperatingSystem":"Linux","OperatingSystemDisplayName":""})") << true << "Linux" << false
            << false;
        QTest::newRow("display name wins, trimmed")
            << QByteArray(R"({"OperatingSystem":"Linux","OperatingSystemDisplayName":" Debian 12 "})") << true
            << "Debian 12" << false << false;
        // The flags count only as JSON booleans. The string "true" has to read as false, without
        // an exception from the JSON library over the wrong type.
        QTest::newRow("restart as text is no flag")
            << QByteArray(R"({"HasPendingRestart":"true","CanSelfRestart":"true"})") << false << "" << false << false;
        QTest::newRow("no storage: no guess") << QByteArray("{}") << false << "" << false << false;
    }
    void serverInfo()
    {
        QFETCH(QByteArray, info);
        QFETCH(bool, withStorage);
        QFETCH(QString, os);
        QFETCH(bool, restartChip);
        QFETCH(bool, selfRestart);
        std::optional<StorageInfo> storage;
        if (withStorage) {
            // One path is enough for a guess; the other four stay empty and are skipped.
            storage = StorageInfo{};
            storage->programDataPath = QStringLiteral("/config");
        }
        const DashboardServerInfo server = dashboardServerInfoOf(json::parse(info.toStdString()), storage);
        QCOMPARE(server.operatingSystem, os);
        QCOMPARE(server.hasPendingRestart, restartChip);
        QCOMPARE(server.canSelfRestart, selfRestart);
        // With no name in the information, the second argument comes back unchanged. This check
        // doesn't depend on the row.
        QCOMPARE(operatingSystemOf(json::object(), QStringLiteral("Unknown")), QStringLiteral("Unknown"));
    }

    void diskFigure_data()
    {
        QTest::addColumn<qint64>("dataUsed");
        QTest::addColumn<qint64>("dataFree");
        // Only the used part of the cache folder is in the table. The test sets its free part to
        // 100 - cacheUsed, so this number is also the cache's fill in percent.
        QTest::addColumn<qint64>("cacheUsed");
        QTest::addColumn<QString>("text");
        // The enum travels as int, which Qt Test can store without a declaration and prints as a
        // number when a comparison fails.
        QTest::addColumn<int>("level");
        using L = FillLevel;
        // Free space alone gives no figure: with nothing used in either folder the text is a dash
        // and the level none, not "0%".
        QTest::newRow("no used space anywhere") << qint64(0) << qint64(100) << qint64(0) << "\u2014" << int(L::none);
        // 4 / (4 + 996) is 0.004, which rounds to 0%. The level is still fine, which sets a nearly
        // empty disk apart from the row above, where there is no figure.
        QTest::newRow("0.004 reads 0%") << qint64(4) << qint64(996) << qint64(0) << "0%" << int(L::fine);
        // 75 / (75 + 25) hits the threshold exactly, so the comparison must include its lower
        // bound. The 90 / 100 row below does the same for critical.
        QTest::newRow("exactly 0.75 is pending") << qint64(75) << qint64(25) << qint64(0) << "75%" << int(L::pending);
        QTest::newRow("0.90 is critical") << qint64(90) << qint64(10) << qint64(0) << "90%" << int(L::critical);
        // The data folder is at 10% and the cache at 95 / (95 + 5). Text and level both follow the
        // higher fill, not the first folder or an average.
        QTest::newRow("the worst folder counts") << qint64(10) << qint64(90) << qint64(95) << "95%" << int(L::critical);
    }
    void diskFigure()
    {
        QFETCH(qint64, dataUsed);
        QFETCH(qint64, dataFree);
        QFETCH(qint64, cacheUsed);
        QFETCH(QString, text);
        QFETCH(int, level);
        StorageInfo storage;
        storage.programDataFolder = figuresFolder(dataUsed, dataFree);
        storage.cacheFolder = figuresFolder(cacheUsed, 100 - cacheUsed);
        // The image cache and web folders are not looked at.
        storage.imageCacheFolder = figuresFolder(99, 1);
        // At 99% the image cache would beat every row's expectation, the highest of which is 95%,
        // so counting it by mistake fails the whole table.
        const std::optional<double> worst = worstStorageFill(storage);
        QCOMPARE(diskFigureText(worst), text);
        QCOMPARE(int(fillLevelOf(worst)), level);
        QCOMPARE(worstStorageFill(std::nullopt), std::optional<double>());
    }

    void folderFillNeedsBytes()
    {
        // Used plus free is zero here, so a division would have no meaningful result. The function
        // answers with no value instead.
        QCOMPARE(folderFill(figuresFolder(0, 0)), std::optional<double>());
        QCOMPARE(folderFill(std::nullopt), std::optional<double>());
        // 1 / (1 + 3) is exact in binary, so the optional can be compared for equality without a
        // tolerance.
        QCOMPARE(folderFill(figuresFolder(1, 3)), std::optional<double>(0.25));
    }

    // Units step by 1024 and the number keeps about three digits: two decimals below 10, one below
    // 100, none from there on.
    void bytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 B";
        // A negative size reads like zero, and zero itself carries no decimals.
        QTest::newRow("negative") << qint64(-5) << "0 B";
        // The decimals rule applies to plain bytes too, which is why five bytes read "5.00 B"
        // while 500 read "500 B".
        QTest::newRow("five") << qint64(5) << "5.00 B";
        QTest::newRow("500") << qint64(500) << "500 B";
        // The unit changes at 1024, not at 1000, so the last value before the step shows four
        // digits.
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.00 KiB";
        QTest::newRow("1536") << qint64(1536) << "1.50 KiB";
        // 11010048 / 1048576 is 10.5, which falls in the range with one decimal.
        QTest::newRow("ten and a half MiB") << qint64(11010048) << "10.5 MiB";
        // 2^61 / 2^50 is 2^11, or 2048. PiB is the largest unit, so the number grows past 1024
        // instead of moving to another unit.
        QTest::newRow("2^61 stays in PiB") << (qint64(1) << 61) << "2048 PiB";
    }
    void bytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatBytes(bytes), text);
    }

    void counts_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("three digits") << qint64(999) << "999";
        QTest::newRow("four digits") << qint64(1000) << "1,000";
        QTest::newRow("seven digits") << qint64(1234567) << "1,234,567";
        // The minus sign must not count as a digit when the groups of three are formed.
        QTest::newRow("negative") << qint64(-1234567) << "-1,234,567";
        // The lowest qint64 has no positive counterpart, so code that strips the sign by negating
        // the value overflows on this row.
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "-9,223,372,036,854,775,808";
    }
    void counts()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(formatAdminCount(count), text);
    }

    // One second is 10,000,000 ticks. 3,670,000,000 ticks are therefore 367 s, or 6 min 7 s.
    void times_data()
    {
        QTest::addColumn<qint64>("ticks");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("367 s") << qint64(3'670'000'000) << "06:07";
        // This is one tick short of 3600 s. Part seconds are cut off, not rounded, or the text
        // would jump to 1:00:00 too early.
        QTest::newRow("just under an hour") << qint64(35'999'999'999) << "59:59";
        // 3723 s are 1 h 2 min 3 s. The hour appears only from 3600 s on and isn't padded, while
        // minutes and seconds keep two digits.
        QTest::newRow("1:02:03") << qint64(37'230'000'000) << "1:02:03";
        QTest::newRow("ten hours") << qint64(360'000'000'000) << "10:00:00";
    }
    void times()
    {
        QFETCH(qint64, ticks);
        QFETCH(QString, text);
        QCOMPARE(ticksToTime(ticks), text);
    }

    void sessionRow_data()
    {
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<int>("badge");
        QTest::addColumn<QString>("badgeText");
        QTest::addColumn<std::optional<double>>("progress");
        using B = PlayBadge;
        // Transcoding data alone doesn't make a session active: without NowPlayingItem the badge
        // is idle and there is no progress.
        QTest::newRow("nothing playing") << QByteArray(R"({"Id":"a","TranscodingInfo":{"Bitrate":1}})") << int(B::idle)
                                         << "Idle" << std::optional<double>();
        // Paused is decided before transcoding, so the 8.5M bit rate doesn't show. Progress is 25
        // / 100.
        QTest::newRow("paused beats transcoding")
            << QByteArray(R"({"NowPlayingItem":{"Name":"F","RunTimeTicks":100},"PlayState":{"IsPaused":true,"PositionTicks":25},"TranscodingInfo":{"Bitrate":8500000}})")
            << int(B::paused) << "Paused" << std::optional<double>(0.25);
        // PlayState is missing, so the position counts as zero. As the running time is known, the
        // result is 0.0 and not an empty value.
        QTest::newRow("playing without transcoding")
            << QByteArray(R"({"NowPlayingItem":{"Name":"F","RunTimeTicks":100}})") << int(B::direct) << "Direct"
            << std::optional<double>(0.0);
        // A running time of 0 can't be divided by, so there is no progress. The badge text takes
        // 8,500,000 / 1,000,000 with one decimal.
        QTest::newRow("transcoding with bit rate")
            << QByteArray(R"({"NowPlayingItem":{"Name":"F","RunTimeTicks":0},"TranscodingInfo":{"Bitrate":8500000}})")
            << int(B::transcoding) << "Transcoding 8.5M" << std::optional<double>();
        // An empty TranscodingInfo object is enough for the transcoding badge; the missing bit
        // rate only shortens the text.
        QTest::newRow("transcoding without bit rate")
            << QByteArray(R"({"NowPlayingItem":{"Name":"F"},"TranscodingInfo":{}})") << int(B::transcoding)
            << "Transcoding" << std::optional<double>();
        // 300 / 100 would be 3.0 and overrun a progress bar, so the value stops at 1.0. The item
        // has no name and still counts as playing.
        QTest::newRow("position beyond the end is clamped")
            << QByteArray(R"({"NowPlayingItem":{"RunTimeTicks":100},"PlayState":{"PositionTicks":300}})")
            << int(B::direct) << "Direct" << std::optional<double>(1.0);
    }
    void sessionRow()
    {
        QFETCH(QByteArray, session);
        QFETCH(int, badge);
        QFETCH(QString, badgeText);
        QFETCH(std::optional<double>, progress);
        const RemoteSession record = RemoteSession::fromJson(json::parse(session.toStdString()));
        QCOMPARE(int(playBadgeOf(record)), badge);
        // The texts are handed in as English ones because the table spells out English words.
        QCOMPARE(playBadgeText(record, englishTexts()), badgeText);
        QCOMPARE(sessionProgress(record), progress);
    }

    void transcodingRecord()
    {
        const RemoteSession record = RemoteSession::fromJson(json::parse(
            R"({"ApplicationVersion":"10.9","TranscodingInfo":{"VideoCodec":"h264","Container":"ts","Bitrate":2000000,"IsVideoDirect":true,"CompletionPercentage":42.5}})"));
        QCOMPARE(record.applicationVersion, QStringLiteral("10.9"));
        // A failed QVERIFY returns from the slot, so the dereferences below are reached only when
        // the record exists.
        QVERIFY(record.transcoding);
        QCOMPARE(record.transcoding->videoCodec, QStringLiteral("h264"));
        // AudioCodec isn't in the JSON. A missing text field becomes an empty string, not an
        // error.
        QCOMPARE(record.transcoding->audioCodec, QString());
        QCOMPARE(record.transcoding->bitrate, std::optional<qint64>(2'000'000));
        QVERIFY(record.transcoding->isVideoDirect);
        QCOMPARE(record.transcoding->completionPercentage, std::optional<double>(42.5));
        // The decimal stays even for whole megabits: 2,000,000 gives "2.0", not "2".
        QCOMPARE(megabitText(*record.transcoding->bitrate), QStringLiteral("2.0"));
    }

    void platform_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("platform");
        using P = ClientPlatform;
        // This name contains "Android" as well, so the TV check has to run first or the row would
        // come out as android.
        QTest::newRow("android tv before android") << "Jellyfin Android TV" << int(P::tv);
        QTest::newRow("roku") << "Roku" << int(P::tv);
        QTest::newRow("android") << "Jellyfin Android" << int(P::android);
        QTest::newRow("iphone") << "Infuse iPhone" << int(P::phone);
        QTest::newRow("apple tv is a tv") << "Swiftfin Apple TV" << int(P::tv);
        QTest::newRow("web") << "Jellyfin Web" << int(P::web);
        // The letters TV at the end of a joined word aren't enough for the tv platform; the name
        // falls through to other.
        QTest::newRow("other") << "TarvoTV" << int(P::other);
    }
    void platform()
    {
        QFETCH(QString, client);
        QFETCH(int, platform);
        QCOMPARE(int(clientPlatformOf(client)), platform);
    }

    void avatar()
    {
        // An empty name has no first letter to take, so a question mark stands in for it.
        QCOMPARE(avatarInitial(QString()), QStringLiteral("?"));
        QCOMPARE(avatarInitial(QStringLiteral("demo")), QStringLiteral("D"));
    }
};

// The class with Q_OBJECT lives in a source file, so its moc output must be included after the
// declaration, at the end of the file.
TARVO_TEST_GUILESS_MAIN(TestDashboardFigures)
#include "test_dashboard_figures.moc"
