#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace tarvo {

// How a server's realtime socket is reached and kept alive.
struct SocketCapabilities {
    QString path;                   // joined to the base address
    QString tokenQueryKey;          // the query key that carries the access token
    bool needsToken = false;        // no socket without a token
    bool sendsDeviceId = false;     // "deviceId" is added to the query
    // Sent from the moment the socket opens; none when the server announces
    // its own period ("ForceKeepAlive"), which is then half of that period.
    std::optional<std::chrono::seconds> keepAliveOnOpen;
    bool keepAliveAnnounced = false;
};

// What one server can do and how it is spoken to. Callers above the server
// packages ask the client for these instead of branching on its kind.
struct ServerCapabilities {
    QString productName;            // "Jellyfin" or "Emby": for log lines and labels
    QString authorizationScheme;    // the first word of the "Authorization" header
    QString tokenQueryKey;          // where an address carries the access token
    bool quickConnect = false;      // signing in and authorising devices with a code
    bool administration = false;    // the administration interfaces answer
    bool metadataRefresh = false;   // an item's metadata can be refreshed
    bool ultraHdFilter = false;     // item queries filter by 4K
    // Client log upload is accepted only where the companion plugin says so.
    bool clientLogNeedsPlugin = false;
    // The companion plugin's live settings stream is offered on this kind of server.
    bool pluginSettingsStream = false;
    bool mediaSegments = false;     // an item's intro, credits and other segments are listed
    bool syncPlay = false;          // sessions watch together in groups (SyncPlay)
    // The achievements plugin can run on this kind of server.
    bool achievementsPlugin = false;
    SocketCapabilities socket;
};

} // namespace tarvo
