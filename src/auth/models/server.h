#pragma once

#include "server_core/server_type.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvo {

// One stored media server.
struct Server {
    QString id;
    QString name;
    QString address; // normalised base address
    QString version;
    ServerType serverType = ServerType::jellyfin;
    std::optional<QString> loginDisclaimer;
    bool splashscreenEnabled = false;
    bool setupCompleted = true;
    QDateTime dateAdded;
    QDateTime dateLastAccessed;
    // SHA-256 (hex) of the self-signed certificate the user confirmed for this
    // server; accepted for this server's host only.
    QString pinnedCertificateSha256;

    bool operator==(const Server &) const = default;
};

// A user of some server: stored (PrivateUser) or listed publicly (PublicUser).
struct User {
    QString id;
    QString name;
};

// One stored, signed-in user of one server. The token lives in the credential
// store; here it is only held in memory.
struct PrivateUser : User {
    QString serverId;
    QString accessToken;
    QDateTime lastUsed;
    std::optional<QString> imageTag;
    std::optional<bool> isAdministrator;
    std::optional<bool> canDownload;
    std::optional<bool> canManageSubtitles;
    std::optional<bool> canManageCollections;

    PrivateUser copyWith(std::optional<bool> administrator, std::optional<bool> download,
                         std::optional<bool> manageSubtitles, std::optional<bool> manageCollections) const
    {
        PrivateUser copy = *this;
        copy.isAdministrator = administrator;
        copy.canDownload = download;
        copy.canManageSubtitles = manageSubtitles;
        copy.canManageCollections = manageCollections;
        return copy;
    }
};

// A user a server lists on its sign-in page.
struct PublicUser : User {
    bool hasPassword = true;
    std::optional<QString> primaryImageTag;
};

// The four policy flags kept with a stored user.
struct UserPolicyFlags {
    bool isAdministrator = false;
    bool canDownload = false;
    bool canManageSubtitles = false;
    bool canManageCollections = false;
};

} // namespace tarvo
