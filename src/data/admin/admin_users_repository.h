#pragma once

// The users pages' writes to the server: enable or disable, delete, create.
// Each change makes the shared users list (and the user's own entry) stale,
// so every page that shows them reloads; nothing is edited locally.

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

class AdminDataHub;
class MediaServerClient;
struct ServerUser;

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
    // The address of the user's own image; empty without a client.
    QString userImageUrl(const QString &userId) const;

private:
    std::shared_ptr<MediaServerClient> client() const;
    void usersChanged(const QString &userId) const;

    Collaborators m_c;
};

} // namespace tarvo
