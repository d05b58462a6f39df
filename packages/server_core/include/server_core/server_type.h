#pragma once

#include <QString>

#include <optional>

namespace tarvo {

enum class ServerType { jellyfin, emby };

// The kind from the public information document: the product name decides
// ("jellyfin" before "emby", any letter case); else a version of four or more
// parts whose first part is a number below 10 is Emby; else Jellyfin.
ServerType detectServerType(const std::optional<QString> &productName, const std::optional<QString> &version);

QString serverTypeName(ServerType type); // "jellyfin" or "emby"
std::optional<ServerType> serverTypeFromName(const QString &name);

} // namespace tarvo
