/*
 * Describes the downloadable emulator cores and decides whether a game runs on one of them or on
 * the EmulatorJS path. Server system names are mapped to core ids, which in turn form file names,
 * download addresses and settings keys. A native core is chosen only if the preference, the
 * platform, the installed list and the file on disk all agree. That choice also selects the key of
 * a saved state, so the code that loads and names states must reach the same decision. File
 * digests are checked separately from this choice.
 */
#include "data/games/game_cores.h"

#include "data/games/games_log.h"
#include "preference/user_preferences.h"

#include <server_core/api/games_api.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>

#include <algorithm>
#include <cmath>

namespace tarvo::games {

Q_LOGGING_CATEGORY(lcGames, "tarvotv.games")

namespace {

const Preference<QStringList> kInstalledCores(QStringLiteral("installed_libretro_cores"), {});
// Holds a JSON object as text, from core id to the hex SHA-256 digest of its file.
const Preference<QString> kCoreDigests(QStringLiteral("installed_libretro_core_digests"), {});

// Rough size used only to divide progress between a core and its support files.
constexpr double kSupportFilesMb = 11;

// Inverts the systems lists of downloadableCores, so several server names can lead to one core:
// segaMD, segaMS and segaGG all give genesis_plus_gx. A system listed under two cores would go to
// the later one.
const QHash<QString, QString> &coreIdsByServerCore()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const GameCore &core : downloadableCores()) {
            for (const QString &system : core.systems)
                t.insert(system, core.id);
        }
        return t;
    }();
    return table;
}

} // namespace

// Sizes are rough megabytes for labels and progress. The ids are also file name stems and part of
// the settings keys, so renaming one detaches what was stored under it.
const QList<GameCore> &downloadableCores()
{
    static const QList<GameCore> cores{
        {QStringLiteral("fceumm"), QStringLiteral("Nintendo Entertainment System"), 1, {QStringLiteral("nes")}},
        {QStringLiteral("snes9x"), QStringLiteral("Super Nintendo"), 3, {QStringLiteral("snes")}},
        {QStringLiteral("gambatte"), QStringLiteral("Game Boy and Game Boy Color"), 1, {QStringLiteral("gb")}},
        {QStringLiteral("mgba"), QStringLiteral("Game Boy Advance"), 3, {QStringLiteral("gba")}},
        {QStringLiteral("genesis_plus_gx"), QStringLiteral("Sega Genesis, Master System, and Game Gear"), 2,
         {QStringLiteral("segaMD"), QStringLiteral("segaMS"), QStringLiteral("segaGG")}},
        {QStringLiteral("pcsx_rearmed"), QStringLiteral("PlayStation"), 2, {QStringLiteral("psx")}},
        {QStringLiteral("fbneo"), QStringLiteral("Arcade (FBNeo)"), 16, {QStringLiteral("arcade")}},
        {QStringLiteral("mupen64plus_next"), QStringLiteral("Nintendo 64"), 6, {QStringLiteral("n64")}},
        {QStringLiteral("ppsspp"), QStringLiteral("PlayStation Portable"), 18, {QStringLiteral("psp")}},
        {QStringLiteral("melonds"), QStringLiteral("Nintendo DS"), 4, {QStringLiteral("nds")}},
        {QStringLiteral("mednafen_pce_fast"), QStringLiteral("PC Engine and TurboGrafx-16"), 2, {QStringLiteral("pce")}},
        {QStringLiteral("stella"), QStringLiteral("Atari 2600"), 2, {QStringLiteral("atari2600")}},
        {QStringLiteral("prosystem"), QStringLiteral("Atari 7800"), 1, {QStringLiteral("atari7800")}},
        {QStringLiteral("handy"), QStringLiteral("Atari Lynx"), 1, {QStringLiteral("lynx")}},
        {QStringLiteral("mednafen_wswan"), QStringLiteral("WonderSwan"), 2, {QStringLiteral("ws")}},
        {QStringLiteral("mednafen_ngp"), QStringLiteral("Neo Geo Pocket"), 1, {QStringLiteral("ngp")}},
        {QStringLiteral("mednafen_vb"), QStringLiteral("Virtual Boy"), 2, {QStringLiteral("vb")}},
    };
    return cores;
}

// The pointer aims into the static list and stays valid while the program runs; null means an
// unknown id.
const GameCore *findCore(const QString &coreId)
{
    const auto &cores = downloadableCores();
    const auto it = std::find_if(cores.begin(), cores.end(), [&](const GameCore &c) { return c.id == coreId; });
    return it == cores.end() ? nullptr : &*it;
}

QString approxSizeLabel(const GameCore &core)
{
    return QStringLiteral("~%1 MB").arg(QString::number(core.approxSizeMb, 'f', 0));
}

// The lookup is case-sensitive and answers nothing for a system that no listed core plays.
std::optional<QString> libretroCoreId(const QString &serverCore)
{
    const auto &table = coreIdsByServerCore();
    const auto it = table.constFind(serverCore);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

bool nativeCanPlay(const QString &serverCore) { return libretroCoreId(serverCore).has_value(); }

// Wider than the core table: "mame" belongs to the family, yet nativeCanPlay refuses it because
// only "arcade" is mapped.
bool isArcadeFamilyCore(const QString &serverCore)
{
    return serverCore == QLatin1String("arcade") || serverCore == QLatin1String("mame");
}

// Decided at compile time. Without a target there is no download address, and no native core
// counts as reachable.
std::optional<BuildTarget> currentBuildbotTarget()
{
#if defined(Q_OS_LINUX) && defined(Q_PROCESSOR_X86_64)
    return BuildTarget{QStringLiteral("linux/x86_64/latest"), QStringLiteral("_libretro.so.zip")};
#else
    return std::nullopt;
#endif
}

QString currentAbiTag()
{
#if defined(Q_OS_LINUX) && defined(Q_PROCESSOR_X86_64)
    const QString abi = QStringLiteral("linux_x64");
#else
    const QString abi = QStringLiteral("unknown_unknown");
#endif
    // Keeps ASCII letters and digits only, so "linux_x64" becomes "linuxx64".
    QString tag;
    for (const QChar c : abi) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            tag.append(c);
    }
    return tag;
}

QString coreFileName(const QString &coreId) { return coreId + QStringLiteral("_libretro.so"); }

// Trailing slashes of the base are dropped so that exactly one joins the parts; rest must not
// begin with a slash.
static QString joinBase(const QString &base, const QString &rest)
{
    QString b = base;
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b + QLatin1Char('/') + rest;
}

QString coreDownloadUrl(const QString &buildServerBase, const QString &coreId)
{
    const auto target = currentBuildbotTarget();
    if (!target || buildServerBase.isEmpty())
        return {};
    // For snes9x the part after the base is nightly/linux/x86_64/latest/snes9x_libretro.so.zip.
    return joinBase(buildServerBase, QStringLiteral("nightly/") + target->path + QLatin1Char('/') + coreId + target->suffix);
}

QString supportArchiveUrl(const QString &buildServerBase, const QString &archivePath)
{
    if (buildServerBase.isEmpty())
        return {};
    return joinBase(buildServerBase, archivePath);
}

std::optional<CoreSupportFiles> coreSupportFilesFor(const QString &coreId)
{
    if (coreId == QLatin1String("ppsspp"))
        return CoreSupportFiles{QStringLiteral("assets/system/PPSSPP.zip"), QStringLiteral("PPSSPP"),
                                QStringLiteral("compat.ini"), kSupportFilesMb};
    return std::nullopt;
}

// The fraction of overall progress given to the core itself, the remainder going to its support
// files. For ppsspp the listed 18 MB includes 11 MB of support files, so the core counts as 7 and
// gets 7 / 18, about 0.39. A core without support files gets the whole.
double coreProgressShare(const QString &coreId)
{
    const auto support = coreSupportFilesFor(coreId);
    if (!support)
        return 1.0;
    const GameCore *core = findCore(coreId);
    if (!core)
        return 0.5;
    const double s = core->approxSizeMb;
    // The lower bound keeps the share above zero when the support files outweigh the core. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    const double c = std::clamp(s - support->approxSizeMb, 1.0, std::max(1.0, s));
    return c / (support->approxSizeMb + c);
}

// Options passed in win over the defaults. A core without defaults gets its argument back
// unchanged, including an absent one, while mupen64plus_next always gets a value.
std::optional<CoreOptions> withCoreOptionDefaults(const QString &coreId, const std::optional<CoreOptions> &options)
{
    CoreOptions defaults;
    if (coreId == QLatin1String("mupen64plus_next"))
        defaults.insert(QStringLiteral("mupen64plus-MaxTxCacheSize"), QStringLiteral("1500"));
    if (defaults.isEmpty())
        return options;
    if (options) {
        for (auto it = options->cbegin(); it != options->cend(); ++it)
            defaults.insert(it.key(), it.value());
    }
    return defaults;
}

CoreOptions parseCoreSettings(const QByteArray &body)
{
    CoreOptions options;
    const QString text = QString::fromUtf8(body);
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" (-1) and lines with an empty key (0). Only the first "=" splits,
        // so "a=b=c" gives the key a and the value "b=c"; a repeated key takes its last value.
        if (eq < 1)
            continue;
        options.insert(line.left(eq), line.mid(eq + 1));
    }
    return options;
}

// The counterpart of parseCoreSettings, so keys must not contain "=" and neither keys nor values a
// line break. No options become a single newline, which parses back to none.
QByteArray serializeCoreSettings(const CoreOptions &options)
{
    if (options.isEmpty())
        return QByteArray(1, '\n');
    QStringList lines;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        lines.append(it.key() + QLatin1Char('=') + it.value());
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// Reading, writing and resetting share this id; changing the prefix would leave settings already
// saved out of reach.
QString coreSettingsSaveId(const QString &coreId) { return QStringLiteral("velkora-native-") + coreId; }

// A missing or empty save means no options, while an exception from the api reaches the caller.
// The api is held by reference across the wait and must outlive the task.
QCoro::Task<CoreOptions> readCoreSettings(GamesApi &api, QString coreId)
{
    const auto body = co_await api.getSave(coreSettingsSaveId(coreId), QStringLiteral("settings"));
    if (!body || body->isEmpty())
        co_return CoreOptions{};
    co_return parseCoreSettings(*body);
}

QCoro::Task<void> writeCoreSettings(GamesApi &api, QString coreId, CoreOptions options)
{
    co_await api.putSave(coreSettingsSaveId(coreId), serializeCoreSettings(options), QStringLiteral("settings"));
}

// Overwrites the save with the body that empty options serialize to, rather than deleting it.
QCoro::Task<void> resetCoreSettings(GamesApi &api, QString coreId)
{
    co_await api.putSave(coreSettingsSaveId(coreId), QByteArray(1, '\n'), QStringLiteral("settings"));
}

QStringList installedCoreIds(const UserPreferences &preferences) { return preferences.get(kInstalledCores); }

// Replaces the whole list, so a caller adding one core must pass the existing ids as well.
QCoro::Task<void> storeInstalledCoreIds(UserPreferences &preferences, QStringList ids)
{
    co_await preferences.set(kInstalledCores, ids);
}

// Game 42 on nes gets "lr-nes-42" natively and "ejs-nes-42" otherwise, which keeps the states of
// the two backends apart.
QString gameStateKeyFor(const QString &gameId, const QString &serverCore, bool native)
{
    return (native ? QStringLiteral("lr-") : QStringLiteral("ejs-")) + serverCore + QLatin1Char('-') + gameId;
}

// The earlier form without the system: "lr-42" natively, plain "42" otherwise. Used to find states
// saved under it.
QString legacyGameStateKeyFor(const QString &gameId, bool native)
{
    return native ? QStringLiteral("lr-") + gameId : gameId;
}

// The preferences pointer may be null, and the methods test it before use. An empty cores
// directory means nothing is installed, an empty server base that nothing can be downloaded.
GameBackendDecision::GameBackendDecision(UserPreferences *preferences, QString coresDirectory, QString buildServerBase)
    : m_preferences(preferences)
    , m_coresDirectory(std::move(coresDirectory))
    , m_buildServerBase(std::move(buildServerBase))
{
}

bool GameBackendDecision::supportsCoreDownloads() const
{
    return currentBuildbotTarget().has_value() && !m_buildServerBase.isEmpty();
}

// Without preferences the answer is yes, but usesNativeGameBackendFor still ends in no, because
// nativeCoreReachable needs them.
bool GameBackendDecision::usesNativeGameBackend() const
{
    return m_preferences ? m_preferences->get(UserPreferences::useNativeEmulator) : true;
}

// Unparsable text or an unknown id gives an empty string, which checkCoreFile treats as a
// mismatch.
QString recordedCoreDigest(const UserPreferences &preferences, const QString &coreId)
{
    const QJsonDocument doc = QJsonDocument::fromJson(preferences.get(kCoreDigests).toUtf8());
    return doc.object().value(coreId).toString();
}

// Rewrites the whole object while keeping the other cores' entries. An empty digest removes the
// entry, and nothing is saved if there was none.
QCoro::Task<void> storeCoreDigest(UserPreferences &preferences, QString coreId, QString digest)
{
    QJsonObject digests = QJsonDocument::fromJson(preferences.get(kCoreDigests).toUtf8()).object();
    if (digest.isEmpty()) {
        if (!digests.contains(coreId))
            co_return;
        digests.remove(coreId);
    } else {
        digests.insert(coreId, digest);
    }
    co_await preferences.set(kCoreDigests, QString::fromUtf8(QJsonDocument(digests).toJson(QJsonDocument::Compact)));
}

// Hashes from the open file instead of loading it whole. An empty string means it could not be
// opened or read.
QString coreFileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

// A file counts as verified only if both digests exist and agree, so a core with no recorded
// digest is reported as changed. Only a path that is not a file counts as missing.
CheckedCoreFile checkCoreFile(const QString &path, const QString &recordedDigest)
{
    if (!QFileInfo(path).isFile())
        return {CoreFileState::missing, {}};
    const QString digest = coreFileDigest(path);
    if (recordedDigest.isEmpty() || digest.isEmpty() || digest.compare(recordedDigest, Qt::CaseInsensitive) != 0) {
        qCWarning(lcGames) << "The core file" << path << "is not the one installed; not loading it";
        return {CoreFileState::changed, path};
    }
    return {CoreFileState::verified, path};
}

QCoro::Task<CheckedCoreFile> GameBackendDecision::checkedCoreFile(QString coreId) const
{
    const std::optional<QString> path = installedCorePath(coreId);
    if (!path)
        co_return CheckedCoreFile{};
    const QString recorded = m_preferences ? recordedCoreDigest(*m_preferences, coreId) : QString();
    const QString file = *path;
    // Hashing a core of many megabytes runs on a pool thread. The worker gets copies of the path
    // and digest, the preference having been read beforehand, so it touches neither this object
    // nor the preferences.
    CheckedCoreFile checked = co_await QtConcurrent::run(checkCoreFile, file, recorded);
    co_return checked;
}

// Tests only that the file exists, not its digest. Empty parts are refused first, since an empty
// directory would produce a path at the file system root.
std::optional<QString> GameBackendDecision::installedCorePath(const QString &coreId) const
{
    if (m_coresDirectory.isEmpty() || coreId.isEmpty())
        return std::nullopt;
    const QString path = m_coresDirectory + QLatin1Char('/') + coreFileName(coreId);
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return path;
}

// The stored list and the disk must both name the core, so a leftover file or a stale list entry
// is not enough. Download support is required even for a core already on disk.
bool GameBackendDecision::nativeCoreReachable(const QString &serverCore) const
{
    const auto coreId = libretroCoreId(serverCore);
    if (!coreId || !supportsCoreDownloads() || !m_preferences)
        return false;
    if (!installedCoreIds(*m_preferences).contains(*coreId))
        return false;
    return installedCorePath(*coreId).has_value();
}

bool GameBackendDecision::usesNativeGameBackendFor(const QString &serverCore) const
{
    return usesNativeGameBackend() && nativeCanPlay(serverCore) && nativeCoreReachable(serverCore);
}

// Depends on the current preference and installed cores, so the key for one game can change when a
// core is added or removed.
QString GameBackendDecision::gameStateKey(const QString &gameId, const QString &serverCore, bool forceEmulatorJs) const
{
    return gameStateKeyFor(gameId, serverCore, !forceEmulatorJs && usesNativeGameBackendFor(serverCore));
}

QString GameBackendDecision::legacyGameStateKey(const QString &gameId, const QString &serverCore,
                                                bool forceEmulatorJs) const
{
    return legacyGameStateKeyFor(gameId, !forceEmulatorJs && usesNativeGameBackendFor(serverCore));
}

// Reads the state under the current key and falls back to the older one, copying what it finds to
// the new key so the next load succeeds directly. The older save stays where it is.
QCoro::Task<std::optional<QByteArray>> GameBackendDecision::loadGameStateWithMigration(GamesApi &api, QString gameId,
                                                                                       QString serverCore,
                                                                                       bool forceEmulatorJs) const
{
    // Decided once before the first wait, so both keys belong to the same backend even if a
    // preference changes meanwhile.
    const bool native = !forceEmulatorJs && usesNativeGameBackendFor(serverCore);
    const QString key = gameStateKeyFor(gameId, serverCore, native);
    auto current = co_await api.getSave(key, QStringLiteral("state"));
    if (current && !current->isEmpty())
        co_return current;
    const QString legacy = legacyGameStateKeyFor(gameId, native);
    if (legacy != key) {
        auto older = co_await api.getSave(legacy, QStringLiteral("state"));
        if (older && !older->isEmpty()) {
            try {
                co_await api.putSave(key, *older, QStringLiteral("state"));
            } catch (const std::exception &e) {
                // A failed copy is only logged: the player still gets the older state, and the
                // next load tries the copy again.
                qCWarning(lcGames) << "Copying a saved state to its new key failed:" << e.what();
            }
            co_return older;
        }
    }
    // Neither key held any data; the result is absent or empty, just as the first request returned
    // it.
    co_return current;
}

} // namespace tarvo::games
