#pragma once

// What a view model keeps of the user-data cache (played, favourite,
// position): it hears each change of the cache (`apply` lays the cache over
// the view's items) and notes that the server's copy may have moved since,
// so that the view asks the server again for its items' user data when it
// is shown (`needsSync`, `refresh`, `synced`). A change heard while a refresh
// is under way is that refresh's own. Without a cache nothing is heard or
// asked.

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

namespace tarvo {

class MediaServerClient;
class UserDataSync;

class UserDataOverlay {
public:
    // How a refresh ended: its failure, none when it went through.
    struct Refreshed {
        std::exception_ptr failure;
    };

    // `apply` runs on the owner's thread at each change of the cache.
    UserDataOverlay(UserDataSync *cache, QObject *owner, std::function<void(const UserDataSync &)> apply);
    ~UserDataOverlay();
    UserDataOverlay(const UserDataOverlay &) = delete;
    UserDataOverlay &operator=(const UserDataOverlay &) = delete;

    // A change was heard since the last refresh, and none is under way.
    bool needsSync() const;
    // Asks the server for the items' user data; the failure, if any, is
    // handed back in the outcome. The overlay is not touched after the wait: the owner calls
    // synced() when it is still there.
    QCoro::Task<Refreshed> refresh(std::shared_ptr<MediaServerClient> client, QStringList ids);
    void synced();
    // Hears no more changes.
    void stop();

private:
    QPointer<UserDataSync> m_cache; // the cache may go first at shutdown
    QMetaObject::Connection m_connection;
    bool m_stale = false;
    bool m_syncing = false;
};

} // namespace tarvo
