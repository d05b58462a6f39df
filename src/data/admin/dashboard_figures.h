#pragma once

// The administration dashboard's figures, worked out from the records the
// server sent: the operating-system guess, the worst disk fill and its level,
// byte and count texts, the restart flags of the system information, and
// what a session row shows. All pure.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace tarvo {

struct StorageInfo;
struct FolderStorageInfo;
struct RemoteSession;
class AppLocalizations;

namespace dashboard {

// "Windows", "macOS", "Linux/Unix" or empty, from the server's folder paths.
QString inferOsFromStorage(const StorageInfo &storage);
// The system information with a guessed "OperatingSystemDisplayName" when
// the server named no system at all and its paths tell one.
nlohmann::json withGuessedOs(nlohmann::json systemInfo, const std::optional<StorageInfo> &storage);
// The first non-blank of "OperatingSystemDisplayName" and "OperatingSystem", trimmed.
QString operatingSystemOf(const nlohmann::json &systemInfo, const QString &fallback);
// A text member of the system information ("ServerName", "Version"), empty when absent.
QString systemText(const nlohmann::json &systemInfo, const char *key);
// Only the JSON flag true counts ("true" as text does not).
bool systemFlag(const nlohmann::json &systemInfo, const char *key);

// The highest used fraction above 0 of the data, cache, transcoding and log folders.
std::optional<double> worstStorageFill(const std::optional<StorageInfo> &storage);

// How full a disk is: none (nothing known), fine, pending (≥ 0.75), critical (≥ 0.90).
enum class FillLevel { none, fine, pending, critical };
FillLevel fillLevelOf(std::optional<double> fraction);
// The key figure: the fill in whole percent, "—" with none.
QString diskFigureText(std::optional<double> fraction);
// A folder's fill when used + free is at least one byte, clamped to 0..1.
std::optional<double> folderFill(const std::optional<FolderStorageInfo> &folder);

// 1536 → "1.50 KiB"; at most five divisions (PiB).
QString formatBytes(qint64 bytes);
// 1234567 → "1,234,567"; the sign stays in front.
QString formatAdminCount(qint64 count);
// Ticks of 100 ns as "05:07" below an hour, "1:02:03" from one.
QString ticksToTime(qint64 ticks);

// A session row's play method badge.
enum class PlayBadge { idle, paused, direct, transcoding };
PlayBadge playBadgeOf(const RemoteSession &session);
QString playBadgeText(const RemoteSession &session, const AppLocalizations &tr);
// Which device icon a client name gets.
enum class ClientPlatform { tv, android, phone, web, other };
ClientPlatform clientPlatformOf(const QString &client);
// Position ÷ run time clamped to 0..1, while something with a run time plays.
std::optional<double> sessionProgress(const RemoteSession &session);
// The avatar's letter: the name's first character upper-cased, "?" for none.
QString avatarInitial(const QString &name);
// "Bitrate" of the transcoding grid and the badge: bits per second in millions, one decimal.
QString megabitText(qint64 bitsPerSecond);

} // namespace dashboard
} // namespace tarvo
