#pragma once

#include "playback_core/queue_entry.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace tarvo {

// An installed player another app offers (none on the desktop).
struct ExternalPlayerApp {
    QString componentName;
    QString displayName;
};

struct ExternalPlayerLaunchResult {
    bool completed = false;
    qint64 lastPositionMs = 0;
    bool failed = false;
    // "PLAYER_NOT_FOUND", "LAUNCH_FAILED", "BAD_ARGS", "ACTIVITY_DESTROYED", "UNSUPPORTED"
    QString errorCode;
    QString message;
};

struct ExternalPlayerLaunchRequest {
    QString url;
    QString title;
    qint64 startPositionMs = 0;
};

// Hand-off to another player app: a mobile platform's service. Here every
// launch fails as unsupported and no player is listed.
class ExternalPlayerService {
public:
    ExternalPlayerLaunchResult launch(const ExternalPlayerLaunchRequest &) const { return unsupported(); }
    ExternalPlayerLaunchResult chooseAndLaunch(const ExternalPlayerLaunchRequest &) const { return unsupported(); }
    QList<ExternalPlayerApp> listPlayers() const { return {}; }
    std::optional<ExternalPlayerApp> findByComponent(const QString &componentName) const;
    void dispose() {}

private:
    static ExternalPlayerLaunchResult unsupported();
};

// Items a hand-off applies to: videos, not audio.
bool isExternalPlayerEligibleItem(const nlohmann::json &item);
bool isExternalPlayerEligibleItem(const QueueEntry &entry);

} // namespace tarvo
