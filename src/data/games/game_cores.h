#pragma once

// What the application knows about native emulator cores: which libretro
// core serves a server core name, where core builds come from and land, the
// options a core starts with, and the keys its saved states live under.

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

class GamesApi;
class UserPreferences;

namespace games {

struct GameCore {
    QString id;       // libretro core id
    QString name;     // systems it emulates, shown on the cores screen
    double approxSizeMb = 0;
    QStringList systems; // server core names it serves
};

// The 17 downloadable cores in the order of the cores screen.
const QList<GameCore> &downloadableCores();
const GameCore *findCore(const QString &coreId);
// "~3 MB".
QString approxSizeLabel(const GameCore &core);

// The core id serving a server core name ("nes" -> "fceumm"), or none.
std::optional<QString> libretroCoreId(const QString &serverCore);
bool nativeCanPlay(const QString &serverCore);
// "arcade" and "mame": their ROM archives stay packed.
bool isArcadeFamilyCore(const QString &serverCore);

struct BuildTarget {
    QString path;   // "linux/x86_64/latest"
    QString suffix; // "_libretro.so.zip"
};
// This platform's target on the nightly build server, or none when it has no core builds.
std::optional<BuildTarget> currentBuildbotTarget();
// "linuxx64".
QString currentAbiTag();
// "<id>_libretro.so".
QString coreFileName(const QString &coreId);
// The archive of a core under the build server's base address; empty when the
// base is empty or the platform has no target.
QString coreDownloadUrl(const QString &buildServerBase, const QString &coreId);
// The support archive of a core ("assets/system/PPSSPP.zip") under the base.
QString supportArchiveUrl(const QString &buildServerBase, const QString &archivePath);

struct CoreSupportFiles {
    QString archivePath; // relative to the build server's base
    QString folder;      // below the system folder
    QString marker;      // present once installed
    double approxSizeMb = 0;
};
std::optional<CoreSupportFiles> coreSupportFilesFor(const QString &coreId);
// The part of a download's progress that the core's own archive takes: 1
// without support files, else c / (11 + c) with c = size - 11 within 1..size.
double coreProgressShare(const QString &coreId);

using CoreOptions = QMap<QString, QString>;
// The options a core is loaded with: its built-in defaults under the given
// options (given values win). A core without defaults gets the given back.
std::optional<CoreOptions> withCoreOptionDefaults(const QString &coreId, const std::optional<CoreOptions> &options);

// The core settings document: "key=value" lines joined by line feeds.
CoreOptions parseCoreSettings(const QByteArray &body);
// An empty map is the reset body "\n".
QByteArray serializeCoreSettings(const CoreOptions &options);
QString coreSettingsSaveId(const QString &coreId);
QCoro::Task<CoreOptions> readCoreSettings(GamesApi &api, QString coreId);
QCoro::Task<void> writeCoreSettings(GamesApi &api, QString coreId, CoreOptions options);
QCoro::Task<void> resetCoreSettings(GamesApi &api, QString coreId);

// The preference list of installed core ids, in installation order.
QStringList installedCoreIds(const UserPreferences &preferences);
QCoro::Task<void> storeInstalledCoreIds(UserPreferences &preferences, QStringList ids);

// Whether a game runs natively, and the keys of its saved states. The
// preferences may be absent (native play counts as wanted, but no core is
// installed then); a core counts as installed only when it is listed and its
// file is in the cores folder.
// A core's file as a load finds it: missing, changed since its install
// (its SHA-256 is not the one recorded then, or none was recorded), or the
// file that was installed. Only a verified file is loaded.
enum class CoreFileState { missing, changed, verified };
struct CheckedCoreFile {
    CoreFileState state = CoreFileState::missing;
    QString path;
};
// The digests recorded at install, by core id (kept in the preferences).
QString recordedCoreDigest(const UserPreferences &preferences, const QString &coreId);
QCoro::Task<void> storeCoreDigest(UserPreferences &preferences, QString coreId, QString digest);
// The SHA-256 of a file in hexadecimal; empty when it cannot be read. Blocking.
QString coreFileDigest(const QString &path);
// Compares the file with the recorded digest. Blocking: reads the whole file.
CheckedCoreFile checkCoreFile(const QString &path, const QString &recordedDigest);

class GameBackendDecision {
public:
    GameBackendDecision(UserPreferences *preferences, QString coresDirectory, QString buildServerBase);

    bool supportsCoreDownloads() const;
    bool usesNativeGameBackend() const;
    bool nativeCoreReachable(const QString &serverCore) const;
    bool usesNativeGameBackendFor(const QString &serverCore) const;
    // The installed core file of a core id, or none.
    std::optional<QString> installedCorePath(const QString &coreId) const;
    // The installed core file checked against the digest recorded at its
    // install, on a worker thread: what every load of a core goes through.
    QCoro::Task<CheckedCoreFile> checkedCoreFile(QString coreId) const;
    QString coresDirectory() const { return m_coresDirectory; }
    QString buildServerBase() const { return m_buildServerBase; }

    QString gameStateKey(const QString &gameId, const QString &serverCore, bool forceEmulatorJs = false) const;
    QString legacyGameStateKey(const QString &gameId, const QString &serverCore, bool forceEmulatorJs = false) const;
    // The saved state under the current key; one found only under the older
    // key is copied to the current one (a failed copy is ignored) and returned.
    QCoro::Task<std::optional<QByteArray>> loadGameStateWithMigration(GamesApi &api, QString gameId,
                                                                      QString serverCore,
                                                                      bool forceEmulatorJs = false) const;

private:
    UserPreferences *m_preferences;
    QString m_coresDirectory;
    QString m_buildServerBase;
};

// The key forms alone, for a decision already made.
QString gameStateKeyFor(const QString &gameId, const QString &serverCore, bool native);
QString legacyGameStateKeyFor(const QString &gameId, bool native);

} // namespace games
} // namespace tarvo
