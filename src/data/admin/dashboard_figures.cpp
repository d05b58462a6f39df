/*
 * Works out the dashboard's texts, levels and fractions from server records, each function from
 * its arguments alone. Unknown stays apart from zero: a missing disk fill passes as an empty
 * optional from the storage figures to the level and the text, where it becomes none and a dash.
 * System information is read through small helpers that turn a missing member or a value that is
 * no object into an empty text or false. Several functions test cases in a fixed order in which
 * the first match wins, so their branches can't be swapped freely.
 */
#include "data/admin/dashboard_figures.h"

#include "data/remote/remote_sessions.h"
#include "l10n/app_localizations.h"

#include <server_core/models/admin.h>

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tarvo::dashboard {

namespace {

using json = nlohmann::json;

// Strings are taken out directly because dump() would keep their quotation marks; other values
// become their JSON text, such as 12 or true.
QString jsonAsText(const json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

QString trimmedMember(const json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    return found == object.end() ? QString() : jsonAsText(*found).trimmed();
}

} // namespace

// Guesses from the path style, strongest sign first. The drive letter is looked for in the first
// non-blank path only, a backslash in all of them, which also catches a network share. A leading
// slash on the first path then means a Unix-like system, and "/Users/" in any path narrows that to
// macOS. The separator used for joining holds no slash of either kind, so it can't affect the
// tests.
QString inferOsFromStorage(const StorageInfo &storage)
{
    QStringList kept;
    for (const QString &path : {storage.programDataPath, storage.cachePath, storage.logPath,
                                storage.internalMetadataPath, storage.transcodingTempPath})
        if (!path.trimmed().isEmpty())
            kept << path;
    if (kept.isEmpty())
        return {};
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:\\\\"));
    if (drive.match(kept.first()).hasMatch())
        return QStringLiteral("Windows");
    const QString joined = kept.join(QStringLiteral(" | "));
    if (joined.contains(QLatin1Char('\\')))
        return QStringLiteral("Windows");
    if (joined.startsWith(QLatin1Char('/')))
        return joined.contains(QLatin1String("/Users/")) ? QStringLiteral("macOS") : QStringLiteral("Linux/Unix");
    return {};
}

json withGuessedOs(json systemInfo, const std::optional<StorageInfo> &storage)
{
    // Adding a member by key throws on an array or a number, so anything but an object is replaced
    // by an empty one first.
    if (!systemInfo.is_object())
        systemInfo = json::object();
    // A name in either member blocks the guess, so what the server reported is never overruled.
    if (storage && trimmedMember(systemInfo, "OperatingSystemDisplayName").isEmpty()
        && trimmedMember(systemInfo, "OperatingSystem").isEmpty()) {
        const QString guess = inferOsFromStorage(*storage);
        if (!guess.isEmpty())
            systemInfo["OperatingSystemDisplayName"] = guess.toStdString();
    }
    return systemInfo;
}

QString operatingSystemOf(const json &systemInfo, const QString &fallback)
{
    for (const char *key : {"OperatingSystemDisplayName", "OperatingSystem"}) {
        const QString text = trimmedMember(systemInfo, key);
        if (!text.isEmpty())
            return text;
    }
    return fallback;
}

// Unlike the operating system's name, this text is returned untrimmed.
QString systemText(const json &systemInfo, const char *key)
{
    if (!systemInfo.is_object())
        return {};
    const auto found = systemInfo.find(key);
    return found == systemInfo.end() ? QString() : jsonAsText(*found);
}

bool systemFlag(const json &systemInfo, const char *key)
{
    if (!systemInfo.is_object())
        return false;
    const auto found = systemInfo.find(key);
    // The type is tested before the value is read, since get<bool>() throws on a member of another
    // type.
    return found != systemInfo.end() && found->is_boolean() && found->get<bool>();
}

std::optional<double> worstStorageFill(const std::optional<StorageInfo> &storage)
{
    if (!storage)
        return std::nullopt;
    std::optional<double> worst;
    for (const auto *folder : {&storage->programDataFolder, &storage->cacheFolder, &storage->transcodingTempFolder,
                               &storage->logFolder}) {
        if (!*folder)
            continue;
        const double fraction = (*folder)->usageFraction();
        // Folders at 0 are passed over, so the result is empty rather than 0 when none has a
        // positive fraction. Fills of 0.40 and 0.92 give 0.92.
        if (fraction > 0 && (!worst || fraction > *worst))
            worst = fraction;
    }
    return worst;
}

FillLevel fillLevelOf(std::optional<double> fraction)
{
    if (!fraction)
        return FillLevel::none;
    // The higher limit must be tested first, or 0.95 would already match the lower one.
    if (*fraction >= 0.90)
        return FillLevel::critical;
    if (*fraction >= 0.75)
        return FillLevel::pending;
    return FillLevel::fine;
}

QString diskFigureText(std::optional<double> fraction)
{
    if (!fraction)
        return QStringLiteral("\u2014");
    // The text is rounded but the level is not: 0.896 reads 90% while its level is still pending.
    return QString::number(qRound64(*fraction * 100)) + QLatin1Char('%');
}

std::optional<double> folderFill(const std::optional<FolderStorageInfo> &folder)
{
    if (!folder)
        return std::nullopt;
    // Converted to double before adding, so large byte counts can't overflow an integer sum. The
    // check below also rules out a division by zero.
    const double total = double(folder->usedSpace) + double(folder->freeSpace);
    if (total < 1)
        return std::nullopt;
    // A negative free space would push the fraction above 1: 10 used and -2 free give 1.25, which
    // is clamped to 1.
    return std::clamp(double(folder->usedSpace) / total, 0.0, 1.0);
}

QString formatBytes(qint64 bytes)
{
    if (bytes <= 0)
        return QStringLiteral("0 B");
    static const char *const units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB"};
    double value = double(bytes);
    int divisions = 0;
    // The limit of five keeps the index inside the six units; the largest 64-bit value therefore
    // stays at 8192 PiB.
    while (value >= 1024 && divisions < 5) {
        value /= 1024;
        ++divisions;
    }
    // Keeps about three significant digits: 1.50, 15.0, 150.
    const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : 2;
    return QString::number(value, 'f', decimals) + QLatin1Char(' ') + QLatin1String(units[divisions]);
}

QString formatAdminCount(qint64 count)
{
    const bool negative = count < 0;
    // The magnitude as unsigned, so the lowest 64-bit value keeps its digits.
    const quint64 magnitude = negative ? quint64(0) - quint64(count) : quint64(count);
    const QString digits = QString::number(magnitude);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const qsizetype remaining = digits.size() - i;
        // A comma goes in wherever the digits left form whole groups of three. For 1234567 that is
        // before the 2 with six left and before the 5 with three left. The test on i keeps 123456
        // from starting with a comma.
        if (i > 0 && remaining % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return negative ? QLatin1Char('-') + out : out;
}

QString ticksToTime(qint64 ticks)
{
    // Each smaller unit is the total in that unit minus what the larger ones cover. For
    // 37,230,000,000 ticks that is 1 hour, 62 - 60 = 2 minutes and 3723 - 3720 = 3 seconds; parts
    // of a second are dropped.
    const qint64 hours = ticks / 36'000'000'000;
    const qint64 minutes = ticks / 600'000'000 - 60 * hours;
    const qint64 seconds = ticks / 10'000'000 - 60 * (ticks / 600'000'000);
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (hours < 1)
        return two(minutes) + QLatin1Char(':') + two(seconds);
    return QString::number(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(seconds);
}

PlayBadge playBadgeOf(const RemoteSession &session)
{
    if (!session.playing)
        return PlayBadge::idle;
    // Paused is tested before the play method, so a paused session that transcodes shows as
    // paused.
    if (session.state.isPaused)
        return PlayBadge::paused;
    if (!session.transcoding)
        return PlayBadge::direct;
    return PlayBadge::transcoding;
}

QString megabitText(qint64 bitsPerSecond) { return QString::number(double(bitsPerSecond) / 1'000'000.0, 'f', 1); }

QString playBadgeText(const RemoteSession &session, const AppLocalizations &tr)
{
    switch (playBadgeOf(session)) {
    case PlayBadge::idle:
        return tr.idle();
    case PlayBadge::paused:
        return tr.syncPlayStatePaused();
    case PlayBadge::direct:
        return tr.direct();
    case PlayBadge::transcoding:
        break;
    }
    QString text = tr.transcoding();
    // Read without a test because only a session with transcoding data gets past the switch. A
    // bitrate of 4,500,000 adds " 4.5M"; without one the word stands alone.
    if (session.transcoding->bitrate)
        text += QLatin1Char(' ') + megabitText(*session.transcoding->bitrate) + QLatin1Char('M');
    return text;
}

ClientPlatform clientPlatformOf(const QString &client)
{
    const QString name = client.toLower();
    const auto any = [&name](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(), [&name](const char *w) { return name.contains(QLatin1String(w)); });
    };
    // The TV names must come first: "android tv" also contains "android" and "apple tv" contains
    // "apple", so later tests would claim them.
    if (any({"android tv", "fire tv", "apple tv", "roku"}))
        return ClientPlatform::tv;
    if (any({"android"}))
        return ClientPlatform::android;
    if (any({"ios", "iphone", "ipad", "apple"}))
        return ClientPlatform::phone;
    if (any({"web", "browser"}))
        return ClientPlatform::web;
    return ClientPlatform::other;
}

std::optional<double> sessionProgress(const RemoteSession &session)
{
    if (!session.playing || !session.playing->runTimeTicks || *session.playing->runTimeTicks <= 0)
        return std::nullopt;
    // A missing position counts as 0, and a double makes the division fractional: 300 of 1200
    // ticks give 0.25 instead of 0.
    const double position = session.state.positionTicks.value_or(0);
    return std::clamp(position / *session.playing->runTimeTicks, 0.0, 1.0);
}

QString avatarInitial(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane takes two QChars, so both are kept; cutting after one
    // would leave half a character.
    return name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1).toUpper();
}

} // namespace tarvo::dashboard
