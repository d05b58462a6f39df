/*
 * Decides between Jellyfin and Emby from a server's product name, or else from the shape of its
 * version, and converts the type to a name and back.
 */
#include "server_core/server_type.h"

#include <QStringList>

namespace tarvo {

ServerType detectServerType(const std::optional<QString> &productName, const std::optional<QString> &version)
{
    if (productName) {
        const QString lower = productName->toLower();
        if (lower.contains(QLatin1String("jellyfin")))
            return ServerType::jellyfin;
        if (lower.contains(QLatin1String("emby")))
            return ServerType::emby;
    }
    if (!version)
        return ServerType::jellyfin;
    const QStringList parts = version->split(QLatin1Char('.'));
    bool ok = false;
    const int major = parts.value(0).toInt(&ok);
    if (ok && parts.size() >= 4 && major < 10)
        return ServerType::emby;
    return ServerType::jellyfin;
}

QString serverTypeName(ServerType type)
{
    return type == ServerType::emby ? QStringLiteral("emby") : QStringLiteral("jellyfin");
}

std::optional<ServerType> serverTypeFromName(const QString &name)
{
    if (name == QLatin1String("jellyfin"))
        return ServerType::jellyfin;
    if (name == QLatin1String("emby"))
        return ServerType::emby;
    return std::nullopt;
}

} // namespace tarvo
