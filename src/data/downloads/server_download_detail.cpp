// The helpers the parts of a server's download service share.

#include "data/downloads/server_download_detail.h"

namespace tarvo {

namespace rules = download_rules;

namespace download_detail {

// Why the nearest folder of `path` that exists cannot be written: its
// system error number (EROFS, EACCES...), 0 when it can.
int folderWriteError(const QString &path)
{
    // QFileInfo reads a path without creating it, so a download folder that has not been made yet
    // can still be judged. With only /a present, /a/b/c climbs to /a and that folder is tested.
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot() && info.absoluteFilePath() != info.absolutePath())
        info = QFileInfo(info.absolutePath());
    if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0)
        return 0;
    // Read straight after the failed access call, because a later system call could replace it.
    return errno;
}

class SystemDownloadDevice final : public DownloadDevice {
public:
    std::optional<qint64> freeBytes(const QString &path) const override
    {
        const QStorageInfo storage(path);
        if (!storage.isValid() || !storage.isReady())
            return std::nullopt;
        // bytesAvailable leaves out the blocks reserved for the superuser, which bytesFree would
        // count although this user cannot fill them.
        return storage.bytesAvailable();
    }
};

// A missing key, a null and a value of another type all give nothing. An empty string is returned
// as it is, so callers that need a real id test for that themselves.
std::optional<QString> textOf(const Json &raw, const char *key)
{
    if (!raw.is_object())
        return std::nullopt;
    const auto it = raw.find(key);
    if (it == raw.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<std::int64_t> intOf(const AggregatedItem &item, std::string_view key)
{
    const Json *value = item.raw(key);
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    if (value->is_number_float() && std::isfinite(value->get<double>()))
        return std::int64_t(std::trunc(value->get<double>()));
    if (value->is_string()) {
        bool ok = false;
        const qint64 parsed = QString::fromStdString(value->get<std::string>()).toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

QString rowServerIdOf(const AggregatedItem &item, const QString &fallback)
{
    const Json &raw = item.rawData();
    // An empty or non-string ServerId counts as missing, so the item's own server id and then the
    // fallback get their turn.
    if (raw.is_object())
        if (auto own = raw.find("ServerId"); own != raw.end() && own->is_string() && !own->get<std::string>().empty())
            return QString::fromStdString(own->get<std::string>());
    return item.serverId().isEmpty() ? fallback : item.serverId();
}

bool removeTree(const QString &folder, const QString &root)
{
    if (!rules::isStrictlyInside(folder, root))
        return false;
    QDir dir(folder);
    // A folder that is already gone counts as removed, so a repeated deletion still succeeds.
    return !dir.exists() || dir.removeRecursively();
}

// Removes empty folders from `folder` upwards, strictly below the root.
void removeEmptyUpTo(QString folder, const QString &root)
{
    while (rules::isStrictlyInside(folder, root)) {
        QDir dir(folder);
        // A level that does not exist is stepped over, so its empty parents are still reached.
        if (dir.exists()) {
            // Hidden and system entries count as content: a folder holding just a dotfile stays,
            // and the climb ends there.
            if (!dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
                return;
            // rmdir refuses a folder that is not empty, so a file added since the test above is
            // not lost.
            if (!QDir().rmdir(folder))
                return;
        }
        folder = QFileInfo(folder).absolutePath();
    }
}

void removeSidecars(const QString &folder, const QString &base, const QString &root)
{
    // The root itself is accepted here, because a file lying directly in it has the root as its
    // folder. cleanPath makes "/r/" and "/r" compare equal.
    if (!rules::isStrictlyInside(folder, root) && QDir::cleanPath(folder) != QDir::cleanPath(root))
        return;
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // For the base "Film" this matches "Film_sub_1.srt" but neither "Film.mkv" nor "Film
    // 2_sub_1.srt".
    const QString prefix = base + QStringLiteral("_sub_");
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (file.fileName().startsWith(prefix))
            QFile::remove(file.absoluteFilePath());
    }
}

// The file, its sidecars and the folders it leaves empty; nothing outside the root.
void deleteArtifactsWithinRoot(const QString &path, const QString &root)
{
    if (!rules::isStrictlyInside(path, root))
        return;
    const QFileInfo info(path);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".part"));
    // Sidecars go before the climb, since one left behind would keep the folder from being empty.
    removeSidecars(info.absolutePath(), rules::baseName(info.fileName()), root);
    removeEmptyUpTo(info.absolutePath(), root);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and commit renames it over the path. Leaving early
    // drops the temporary file, so an existing file keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// One activity report of a transcoded download; a failure is ignored.
QCoro::Task<> sendActivity(std::shared_ptr<MediaServerClient> client, int phase, nlohmann::ordered_json body)
{
    // Phase 0 is the start, 1 is progress and other values are the stop. One branch runs, so the
    // body is moved once, and the shared pointer parameter keeps the client alive across the wait.
    try {
        if (phase == 0)
            co_await client->playbackApi().reportPlaybackStart(std::move(body));
        else if (phase == 1)
            co_await client->playbackApi().reportPlaybackProgress(std::move(body));
        else
            co_await client->playbackApi().reportPlaybackStopped(std::move(body));
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a playback report for a downloaded item was not sent:" << failureReason();
    }
}

QString notificationLabel(const AggregatedItem &item)
{
    return downloadNotificationLabel(intOf(item, "IndexNumber"), item.name(), intOf(item, "ParentIndexNumber"),
                                     item.seriesName());
}

} // namespace download_detail

std::shared_ptr<DownloadDevice> DownloadDevice::system()
{
    return std::make_shared<download_detail::SystemDownloadDevice>();
}

} // namespace tarvo
