#pragma once

// The social writes of the achievements plugin: friend requests, friends
// removed and users blocked, group conversations made and run (members,
// admins, title, clearing), and messages sent, edited, deleted and photos
// attached. Each gives its SocialWrite and never raises. UI thread only.

#include "data/services/achievements_outcomes.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AchievementsPluginRoutes;
class MediaServerClient;

class SocialActions {
public:
    explicit SocialActions(AchievementsPluginRoutes &routes);

    QCoro::Task<SocialWrite<>> sendFriendRequest(std::shared_ptr<MediaServerClient> client, QString userId);
    QCoro::Task<SocialWrite<>> acceptFriendRequest(std::shared_ptr<MediaServerClient> client, QString userId);
    // Removes a friend, declines an incoming request or withdraws an outgoing one.
    QCoro::Task<SocialWrite<>> removeFriend(std::shared_ptr<MediaServerClient> client, QString userId);
    QCoro::Task<SocialWrite<>> setBlocked(std::shared_ptr<MediaServerClient> client, QString userId, bool blocked);
    QCoro::Task<SocialWrite<ChatConversation>> createGroup(std::shared_ptr<MediaServerClient> client,
                                                          QStringList participantIds, std::optional<QString> title);
    QCoro::Task<SocialWrite<>> addGroupMember(std::shared_ptr<MediaServerClient> client, QString conversationId,
                                              QString userId);
    QCoro::Task<SocialWrite<>> removeGroupMember(std::shared_ptr<MediaServerClient> client, QString conversationId,
                                                 QString userId);
    QCoro::Task<SocialWrite<>> setGroupAdmin(std::shared_ptr<MediaServerClient> client, QString conversationId,
                                             QString userId, bool admin);
    QCoro::Task<SocialWrite<>> renameGroup(std::shared_ptr<MediaServerClient> client, QString conversationId,
                                           QString title);
    QCoro::Task<SocialWrite<>> clearConversation(std::shared_ptr<MediaServerClient> client, QString conversationId);
    QCoro::Task<SocialWrite<ChatMessage>> sendMessage(std::shared_ptr<MediaServerClient> client, QString conversationId,
                                                      QString text, std::optional<QString> attachmentId = std::nullopt);
    QCoro::Task<SocialWrite<ChatMessage>> editMessage(std::shared_ptr<MediaServerClient> client, QString messageId,
                                                      QString text);
    QCoro::Task<SocialWrite<>> deleteMessage(std::shared_ptr<MediaServerClient> client, QString messageId);
    // Refused without a request (ok false, no message) unless checkPhoto() is ok.
    QCoro::Task<SocialWrite<QString>> uploadAttachment(std::shared_ptr<MediaServerClient> client, QByteArray bytes,
                                                       QString fileName, QString mimeType);

    static PhotoCheck checkPhoto(qint64 size, const QString &fileName);

private:
    template <typename T>
    QCoro::Task<SocialWrite<T>> social(std::shared_ptr<MediaServerClient> client, QByteArray method, QString path,
                                       Json body, std::function<std::optional<T>(const Json &)> read);

    AchievementsPluginRoutes &m_routes;
};

} // namespace tarvo
