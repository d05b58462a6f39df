#pragma once

// What every administration screen is made with; the composition root fills
// it. An engine given none gets an empty one: the area then shows that the
// server offers no administration.

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class AdminDataHub;
class AdminDevicesRepository;
class AdminLibrariesRepository;
class Clock;
struct AdminDashboardSource;
class AdminFilesystemSource;
class AdminUsersRepository;
class AdminSettingsRepository;
class LiveTvAdminRepository;
class MetadataEditorRepository;
class AdminPluginsRepository;
class AdminMaintenanceRepository;
class AdminClipboard;
class UserPreferences;

struct AdminCollaborators {
    // The signed-in user's shared server data, made again for every
    // session; null while none exists.
    std::function<std::shared_ptr<AdminDataHub>()> hub;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<AdminFilesystemSource> filesystem;
    // Whether the active server offers administration; absent: it does not.
    std::function<bool()> administrationSupported;
    // The users pages' writes, and the signed-in user's id (their own card).
    std::shared_ptr<AdminUsersRepository> users;
    std::function<QString()> signedInUserId;
    // The devices page's writes, and the time its last-seen texts count from.
    std::shared_ptr<AdminDevicesRepository> devices;
    std::shared_ptr<Clock> clock;
    // The dashboard's server, clock, events and analytics; null: none.
    std::shared_ptr<AdminDashboardSource> dashboard;
    // The server settings forms' documents and splash screen.
    std::shared_ptr<AdminSettingsRepository> settings;
    // The live TV page's server calls.
    std::shared_ptr<LiveTvAdminRepository> liveTv;
    // The library pages' requests.
    std::shared_ptr<AdminLibrariesRepository> libraries;
    // The metadata editor's requests.
    std::shared_ptr<MetadataEditorRepository> metadata;
    // The plugin and repository pages' writes and the configuration page.
    std::shared_ptr<AdminPluginsRepository> plugins;
    // The task, API key, backup and log pages' requests, and where the key
    // and log pages copy to.
    std::shared_ptr<AdminMaintenanceRepository> maintenance;
    std::shared_ptr<AdminClipboard> clipboard;
};

class AdminServices : public QmlServices<AdminServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    AdminCollaborators parts;
};

} // namespace tarvo
