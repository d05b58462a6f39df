#pragma once

// The administration dashboard's page: the one load of the server's state
// (only the system information fails it), the key figures, the server and
// storage cards, the server actions, the running tasks (every 2 s), the
// active sessions (every 30 s and on session events), the recent activity,
// the attention card and the media overview. Rows reach QML as plain lists.

#include "data/admin/dashboard_activity.h"
#include "data/admin/dashboard_figures.h"
#include "data/admin/dashboard_load.h"
#include "ui/components/admin/admin_screen_model.h"
#include "ui/screens/admin/dashboard/admin_session_sheet_model.h"

#include <async_support/flow_guard.h>

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class AdminDataHub;
class RunningTasksPoller;
class SessionsPoller;
struct MediaCountSummary;

class AdminDashboardModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString serverName READ serverName NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString operatingSystem READ operatingSystem NOTIFY changed)
    Q_PROPERTY(bool restartPending READ restartPending NOTIFY changed)
    Q_PROPERTY(bool canSelfRestart READ canSelfRestart NOTIFY changed)
    Q_PROPERTY(int sessionCount READ sessionCount NOTIFY sessionsChanged)
    Q_PROPERTY(int errorCount READ errorCount NOTIFY changed)
    Q_PROPERTY(int warningCount READ warningCount NOTIFY changed)
    Q_PROPERTY(QString diskText READ diskText NOTIFY changed)
    Q_PROPERTY(int diskLevel READ diskLevel NOTIFY changed)
    Q_PROPERTY(QVariantList paths READ paths NOTIFY changed)
    // The server answered the storage request (its paths may all be blank).
    Q_PROPERTY(bool hasStorage READ hasStorage NOTIFY changed)
    Q_PROPERTY(QVariantList activity READ activity NOTIFY changed)
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY sessionsChanged)
    Q_PROPERTY(bool sessionsLoading READ sessionsLoading NOTIFY sessionsChanged)
    Q_PROPERTY(bool sessionsFailed READ sessionsFailed NOTIFY sessionsChanged)
    Q_PROPERTY(QVariantList runningTasks READ runningTasks NOTIFY tasksChanged)
    Q_PROPERTY(QStringList attentionLines READ attentionLines NOTIFY tasksChanged)
    Q_PROPERTY(QVariantList mediaTiles READ mediaTiles NOTIFY mediaChanged)
    Q_PROPERTY(MediaState mediaState READ mediaState NOTIFY mediaChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    enum class MediaState { Loading, Ready, Failed };
    Q_ENUM(MediaState)
    // A session row's "badgeKind": the values of dashboard::PlayBadge.
    enum class PlayBadge { Idle, Paused, Direct, Transcoding };
    Q_ENUM(PlayBadge)
    // diskLevel and a folder row's "level": the values of dashboard::FillLevel.
    enum class FillLevel {
        None = int(dashboard::FillLevel::none),
        Fine = int(dashboard::FillLevel::fine),
        Pending = int(dashboard::FillLevel::pending),
        Critical = int(dashboard::FillLevel::critical),
    };
    Q_ENUM(FillLevel)
    // An activity row's "severity": the values of activity::Severity.
    enum class Severity {
        Error = int(activity::Severity::error),
        Warning = int(activity::Severity::warning),
        Information = int(activity::Severity::information),
        Other = int(activity::Severity::other),
    };
    Q_ENUM(Severity)

    explicit AdminDashboardModel(QObject *parent = nullptr);
    ~AdminDashboardModel() override;

    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    QString serverName() const { return m_snapshot.server.serverName; }
    QString version() const { return m_snapshot.server.version; }
    QString operatingSystem() const;
    bool restartPending() const { return m_snapshot.server.hasPendingRestart; }
    bool canSelfRestart() const { return m_snapshot.server.canSelfRestart; }
    int sessionCount() const;
    int errorCount() const;
    int warningCount() const;
    QString diskText() const;
    int diskLevel() const;
    QVariantList paths() const;
    bool hasStorage() const { return m_snapshot.storage.has_value(); }
    QVariantList activity() const;
    QVariantList sessions() const;
    bool sessionsLoading() const;
    bool sessionsFailed() const;
    QVariantList runningTasks() const;
    QStringList attentionLines() const;
    QVariantList mediaTiles() const;
    MediaState mediaState() const { return m_mediaState; }
    bool busy() const { return m_busy; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void reloadSessions();
    Q_INVOKABLE void reloadMedia();
    Q_INVOKABLE void restartServer();
    Q_INVOKABLE void shutdownServer();
    Q_INVOKABLE void scanLibraries();
    // The running task's stop; a failure is told, the list read again after it.
    Q_INVOKABLE void stopTask(const QString &taskId);
    // The remote control of the session of that row; it lives until closeSession().
    Q_INVOKABLE tarvo::AdminSessionSheetModel *openSession(int index);
    Q_INVOKABLE void closeSession();

signals:
    void changed();
    void sessionsChanged();
    void tasksChanged();
    void mediaChanged();
    // A snack bar's text.
    void notice(const QString &text);
    // The restart was asked for: the server is going down.
    void restartStarted();

private:
    void attached() override;
    void completed() override;
    QCoro::Task<void> load();
    QCoro::Task<void> loadMedia();
    QCoro::Task<void> runAction(int action);
    QCoro::Task<void> runStop(QString taskId);

    std::shared_ptr<AdminDataHub> m_hub;
    std::unique_ptr<SessionsPoller> m_sessions;
    std::unique_ptr<RunningTasksPoller> m_tasks;
    AdminSessionSheetModel *m_sheet = nullptr;
    DashboardSnapshot m_snapshot;
    std::unique_ptr<MediaCountSummary> m_media;
    MediaState m_mediaState = MediaState::Loading;
    bool m_loading = true;
    bool m_busy = false;
    bool m_started = false;
    QString m_errorText;
    FlowGeneration m_loads;
    FlowGeneration m_mediaLoads;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
