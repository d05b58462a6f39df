#pragma once

// The folders of the offline store. The offline root is the folder the user
// chose for downloads ("download_custom_path") when a probe file can be
// written there, else "Downloads" in the application's data folder (a chosen
// folder that fails the probe is forgotten). Resolved once, on a worker, and
// kept until clearCachedRoot(). The downloaded artwork and lyrics live in its
// "images" folder.

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class UserPreferences;

class StoragePathService {
public:
    StoragePathService(std::shared_ptr<UserPreferences> preferences, QString applicationDataFolder);

    QCoro::Task<QString> getOfflineRoot();
    // The root's "images" folder, created when missing.
    QCoro::Task<QString> getImageCacheDir();
    // The background downloader's staging folder (".incoming" under the
    // root), created when missing.
    QCoro::Task<QString> getStagingDir();
    // The images folder under the resolved root; none before the root is resolved.
    std::optional<QString> imageFolder() const;
    // The resolved root; none before it is resolved.
    std::optional<QString> cachedRoot() const { return m_root; }
    void clearCachedRoot() { m_root.reset(); }

    // Creates the folder when missing, writes and deletes a probe file in it.
    static bool canWriteTo(const QString &folder);

private:
    QCoro::Task<QString> folderOfRoot(QString name);

    std::shared_ptr<UserPreferences> m_preferences;
    QString m_applicationDataFolder;
    std::optional<QString> m_root;
};

} // namespace tarvo
