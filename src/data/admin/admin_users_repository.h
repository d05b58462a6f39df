#pragma once

// The users pages' writes to the server: enable or disable, delete, create.
// Each change makes the shared users list (and the user's own entry) stale,
// so every page that shows them reloads; nothing is edited locally.

#include "data/admin/admin_policy_draft.h"

#include <server_core/models/admin.h>
#include <server_core/models/server_user.h>

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

class AdminDataHub;
class MediaServerClient;

// What the user editor loads: the user and the libraries (both needed),
// then the lists its tabs offer (each empty when its request failed).
struct AdminUserEditorData {
    ServerUser user;
    QList<VirtualFolderInfo> libraries;
    QList<PolicyRatingOption> ratings;
    QList<AdminProvider> authProviders;
    QList<AdminProvider> resetProviders;
    QList<DeviceInfoDto> devices;
};

class AdminUsersRepository {
public:
    struct Collaborators {
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
        // The session's shared data, whose queries a change makes stale.
        std::function<std::shared_ptr<AdminDataHub>()> hub;
    };

    explicit AdminUsersRepository(Collaborators collaborators);

    // Reads the user afresh and sends its whole policy with only
    // "IsDisabled" changed. A user whose answer holds no policy gets none
    // sent: DescribedError (the answer could not be read).
    QCoro::Task<void> setDisabled(QString userId, bool disabled);
    QCoro::Task<void> deleteUser(QString userId);
    // The name trimmed; an empty password is left out.
    QCoro::Task<ServerUser> createUser(QString name, QString password);
    // The user and the libraries together, then ratings, authentication
    // providers, reset providers and devices one after another.
    QCoro::Task<AdminUserEditorData> loadEditor(QString userId);
    // The whole policy, every key it was read with; the server's refusal is
    // the task's failure. Answers the policy the server now holds.
    QCoro::Task<UserPolicy> savePolicy(QString userId, PolicyDraft draft);
    // The new name with the user's configuration as loaded, so that none of
    // its keys is lost.
    QCoro::Task<void> rename(QString userId, QString name, std::optional<UserConfiguration> configuration);
    // A new password, or none to remove it. The secret goes to the server
    // only; the users list is read again, as its cards show the change.
    QCoro::Task<void> setPassword(QString userId, std::optional<QString> newPassword);
    // The address of the user's own image; empty without a client.
    QString userImageUrl(const QString &userId) const;

private:
    std::shared_ptr<MediaServerClient> client() const;
    void usersChanged(const QString &userId) const;

    Collaborators m_c;
};

} // namespace tarvo
