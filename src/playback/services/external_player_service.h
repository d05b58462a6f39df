#pragma once

#include "playback_core/queue_entry.h"

#include <QList>
#include <QMap>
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

struct ExternalPlayerSubtitle {
    QString url;
    QString title;
    QString language;
    QString codec;
};

// What the other player is handed.
struct ExternalPlayerLaunchRequest {
    QString url;
    // "audio/*" or "video/*".
    QString mimeType = QStringLiteral("video/*");
    // The chosen player; empty for the system's chooser.
    QString component;
    QString title;
    std::optional<QString> fileName;
    qint64 startPositionMs = 0;
    std::optional<qint64> durationUs;
    QMap<QString, QString> headers;
    QList<ExternalPlayerSubtitle> subtitles;
};

// Hand-off to another player app: a mobile platform's service. Here every
// launch fails as unsupported and no player is listed; another platform's
// service (or a test's) overrides the answers.
class ExternalPlayerService {
public:
    virtual ~ExternalPlayerService() = default;
    virtual ExternalPlayerLaunchResult launch(const ExternalPlayerLaunchRequest &) const { return unsupported(); }
    virtual ExternalPlayerLaunchResult chooseAndLaunch(const ExternalPlayerLaunchRequest &) const
    {
        return unsupported();
    }
    virtual QList<ExternalPlayerApp> listPlayers() const { return {}; }
    std::optional<ExternalPlayerApp> findByComponent(const QString &componentName) const;
    void dispose() {}

private:
    static ExternalPlayerLaunchResult unsupported();
};

// Items a hand-off applies to: videos, not audio.
bool isExternalPlayerEligibleItem(const nlohmann::json &item);
bool isExternalPlayerEligibleItem(const QueueEntry &entry);

} // namespace tarvo
