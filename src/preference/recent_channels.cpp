/*
 * Keeps a most-recent-first channel list as JSON text inside a string preference. The functions
 * only compute: rememberRecentChannel decodes the old text and returns the new one, and the caller
 * has to store it.
 */
#include "preference/recent_channels.h"

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

constexpr int kMaxRecentChannels = 20;

QString encodeIds(const QStringList &ids)
{
    nlohmann::json array = nlohmann::json::array();
    for (const QString &id : ids)
        array.push_back(id.toStdString());
    return QString::fromStdString(array.dump());
}

} // namespace

QString tarvoViewScope(const QString &server, const QString &owner)
{
    // Encoding the parts as a JSON array quotes and escapes them, so different server and owner
    // pairs can't run together into the same key. Server s and owner o give
    // tarvo_view_v1_["s","o","recent-channels"].
    return QStringLiteral("tarvo_view_v1_") + encodeIds({server, owner, QStringLiteral("recent-channels")});
}

Preference<QString> tarvoRecentChannelsPreference(const QString &server, const QString &owner)
{
    return {tarvoViewScope(server, owner), QString()};
}

QStringList decodeRecentChannels(const QString &stored)
{
    const QByteArray utf8 = stored.toUtf8();
    // The last argument turns parse exceptions off; bad text yields a discarded value, tested
    // below.
    const nlohmann::json document = nlohmann::json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    QStringList ids;
    if (document.is_discarded() || !document.is_array())
        return ids;
    for (const nlohmann::json &element : document) {
        if (!element.is_string())
            continue;
        const QString id = QString::fromStdString(element.get<std::string>());
        if (id.isEmpty() || ids.contains(id))
            continue;
        ids.append(id);
        if (ids.size() == kMaxRecentChannels)
            break;
    }
    return ids;
}

QString rememberRecentChannel(const QString &stored, const QString &channelId)
{
    QStringList ids = decodeRecentChannels(stored);
    // Removing the id before prepending moves a known channel to the front without a duplicate. A
    // new one can make 21 entries, and mid then drops the oldest.
    ids.removeAll(channelId);
    ids.prepend(channelId);
    return encodeIds(ids.mid(0, kMaxRecentChannels));
}

std::optional<QString> previousRecentChannel(const QStringList &recent, const QString &currentId,
                                             const QSet<QString> &availableIds)
{
    for (const QString &id : recent) {
        if (id != currentId && availableIds.contains(id))
            return id;
    }
    return std::nullopt;
}

} // namespace tarvo
