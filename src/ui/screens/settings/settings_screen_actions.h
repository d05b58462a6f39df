#pragma once

// What the settings screens do beyond storing a preference: the About
// screen's version label, update check and links, the advanced screen's
// image cache, the companion plugin's refresh. Each screen makes its own;
// whatever finishes after the screen closed shows nothing (the object goes
// with the screen). Messages for the snack bar come out of
// `snackBarRequested`.

#include "data/services/app_update_service.h"
#include "preference/seerr_row_config.h"
#include "ui/screens/settings/settings_screen_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class AppLocalizations;
class SettingsServices;

namespace settings_actions {
// The snack bar's text after a check for updates.
QString updateCheckMessage(const AppLocalizations &l10n, const DesktopUpdateCheckResult &result);
// The bytes an image cache limit in megabytes keeps; none for no limit (0).
std::optional<std::int64_t> imageCacheBudget(int megabytes);
// The project's pages the About screen links to, by name ("source",
// "issues", "licenses", "privacy", "community"): the source's is the
// catalogue's, the others are build settings.
QString linkAddress(const QString &name);
} // namespace settings_actions

class SettingsScreenActions : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versionLabel READ versionLabel CONSTANT)
    Q_PROPERTY(bool checkingForUpdates READ checkingForUpdates NOTIFY checkingForUpdatesChanged)
    Q_PROPERTY(bool inAppUpdates READ inAppUpdates CONSTANT)
    Q_PROPERTY(bool pluginAvailable READ pluginAvailable NOTIFY pluginChanged)
    // A chart download runs (one at a time).
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The request service knows a Radarr or a Sonarr server; false while
    // the check runs and when it failed.
    Q_PROPERTY(bool downloadManagersKnown READ downloadManagersKnown NOTIFY downloadManagersChanged)
    // The request service's home rows as [{type, title, enabled}], read once.
    Q_PROPERTY(QVariantList seerrRows READ seerrRows NOTIFY seerrRowsChanged)

public:
    explicit SettingsScreenActions(QObject *parent = nullptr);
    SettingsScreenActions(SettingsServices &services, QObject *parent = nullptr);
    ~SettingsScreenActions() override;

    // The client's version, with " beta N" on a pre-release build.
    QString versionLabel() const;
    bool checkingForUpdates() const { return m_checking; }
    bool inAppUpdates() const;
    bool pluginAvailable() const;

    Q_INVOKABLE static QString linkAddress(const QString &name) { return settings_actions::linkAddress(name); }
    // Where the mpv.conf picker starts: the application-support folder, or
    // nothing when it cannot be found.
    Q_INVOKABLE static QUrl applicationSupportFolder();
    Q_INVOKABLE static QString localPath(const QUrl &file) { return file.toLocalFile(); }

    // A second call while a check runs is ignored.
    Q_INVOKABLE void checkForUpdates();
    QCoro::Task<void> runUpdateCheck();
    // Empties the image disk cache, then "Image cache cleared".
    Q_INVOKABLE void clearImageCache();
    QCoro::Task<void> runClearImageCache();
    // After a new limit was stored: the disk cache keeps within it at once.
    Q_INVOKABLE void imageCacheLimitChosen(int megabytes);
    // Asks the companion plugin again, then says whether it answered.
    Q_INVOKABLE void refreshPlugin();
    QCoro::Task<void> runPluginRefresh();

    bool busy() const { return m_busy; }
    bool downloadManagersKnown() const { return m_radarrKnown || m_sonarrKnown; }
    // Downloads a chart once through the plugin (15 s at most) into its
    // cache; chartFetched says whether it came with items. Ignored while busy.
    Q_INVOKABLE void fetchChart(const QString &type, const QString &title);
    QCoro::Task<bool> runFetchChart(QString type, QString title);
    // Asks the request service for its Radarr, then its Sonarr servers.
    Q_INVOKABLE void checkDownloadManagers();
    QCoro::Task<void> runDownloadManagerCheck();
    // Every enabled custom row fetched again at once (failures logged and
    // skipped), the refresh time stored, home reloaded; refreshDone says
    // whether it got that far, with the message to show.
    Q_INVOKABLE void refreshAllLists();
    QCoro::Task<void> runRefreshAllLists();
    QVariantList seerrRows() const;
    // Row `index` switched: every row is stored, home's sections follow,
    // then the profile is pushed.
    Q_INVOKABLE void setSeerrRowEnabled(int index, bool enabled);

signals:
    void busyChanged();
    void downloadManagersChanged();
    void seerrRowsChanged();
    void chartFetched(const QString &type, bool ok);
    void refreshDone();
    void checkingForUpdatesChanged();
    void pluginChanged();
    void snackBarRequested(const QString &text, int milliseconds);

private:
    void attached(SettingsServices &services) override;

    bool m_checking = false;
    bool m_busy = false;
    bool m_radarrKnown = false;
    bool m_sonarrKnown = false;
    QList<SeerrRowConfig> m_seerrRows;
    bool m_seerrRowsRead = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
