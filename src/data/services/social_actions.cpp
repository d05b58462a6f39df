#include "data/services/social_actions.h"

#include "data/artwork/artwork_rules.h"
#include "data/services/achievements_plugin_routes.h"
#include "data/services/achievements_service.h"

#include <nlohmann/json.hpp>

namespace tarvo {

SocialActions::SocialActions(AchievementsPluginRoutes &routes) : m_routes(routes) {}

namespace {
std::optional<ChatMessage> readMessage(const Json &answer, const char *key)
{
    const Json *message = jsonread::find(answer, key);
    if (!message || !message->is_object())
        return std::nullopt;
    return ChatMessage::fromJson(*message);
}

// A write's answer: failed without one; else accepted unless "Success" is
// false, with the answer's "Message".
template <typename T>
SocialWrite<T> writeResult(const plugin_route::Written &w)
{
    SocialWrite<T> result;
    if (!w.data) {
        result.message = w.message;
        return result;
    }
    const Json *success = jsonread::find(*w.data, "Success");
    result.ok = !(success && success->is_boolean() && !success->get<bool>());
    result.message = plugin_route::nonEmptyText(*w.data, "Message");
    return result;
}
} // namespace

template <typename T>
QCoro::Task<SocialWrite<T>> SocialActions::social(std::shared_ptr<MediaServerClient> client, QByteArray method,
                                                        QString path, Json body,
                                                        std::function<std::optional<T>(const Json &)> read)
{
    const std::optional<plugin_route::Target> t = m_routes.ofUser(client);
    if (!t)
        co_return SocialWrite<T>{};
    const plugin_route::Written w = co_await plugin_route::pluginWrite(*t, method, t->me() + path, 429, std::move(body), {});
    SocialWrite<T> result = writeResult<T>(w);
    if (result.ok && read)
        result.value = read(*w.data);
    co_return result;
}


QCoro::Task<SocialWrite<>> SocialActions::sendFriendRequest(std::shared_ptr<MediaServerClient> client, QString userId)
{
    const std::optional<QString> user = plugin_route::segmentOf(userId);
    if (!user)
        co_return SocialWrite<>{};
    co_return co_await social<std::monostate>(std::move(client), "POST", QStringLiteral("friends/") + *user, Json(), {});
}


QCoro::Task<SocialWrite<>> SocialActions::acceptFriendRequest(std::shared_ptr<MediaServerClient> client,
                                                                    QString userId)
{
    const std::optional<QString> user = plugin_route::segmentOf(userId);
    if (!user)
        co_return SocialWrite<>{};
    co_return co_await social<std::monostate>(std::move(client), "POST",
                                              QStringLiteral("friends/") + *user + QStringLiteral("/accept"), Json(), {});
}


QCoro::Task<SocialWrite<>> SocialActions::removeFriend(std::shared_ptr<MediaServerClient> client, QString userId)
{
    const std::optional<QString> user = plugin_route::segmentOf(userId);
    if (!user)
        co_return SocialWrite<>{};
    co_return co_await social<std::monostate>(std::move(client), "DELETE", QStringLiteral("friends/") + *user, Json(), {});
}


QCoro::Task<SocialWrite<>> SocialActions::setBlocked(std::shared_ptr<MediaServerClient> client, QString userId,
                                                           bool blocked)
{
    const std::optional<QString> user = plugin_route::segmentOf(userId);
    if (!user)
        co_return SocialWrite<>{};
    // A named local: g++ 12 destroys a temporary made by a conditional inside
    // a co_await expression twice (the verb's data was freed while the
    // request still held it).
    QByteArray method = blocked ? QByteArray("POST") : QByteArray("DELETE");
    co_return co_await social<std::monostate>(std::move(client), std::move(method), QStringLiteral("block/") + *user,
                                              Json(), {});
}


QCoro::Task<SocialWrite<ChatConversation>> SocialActions::createGroup(std::shared_ptr<MediaServerClient> client,
                                                                           QStringList participantIds,
                                                                           std::optional<QString> title)
{
    Json ids = Json::array();
    for (const QString &id : participantIds)
        ids.push_back(id.toStdString());
    Json body{{"Title", title ? Json(title->toStdString()) : Json()}, {"ParticipantIds", ids}};
    std::function<std::optional<ChatConversation>(const Json &)> read = [](const Json &answer) -> std::optional<ChatConversation> {
        const Json *conversation = jsonread::find(answer, "Conversation");
        if (!conversation || !conversation->is_object())
            return std::nullopt;
        return ChatConversation::fromJson(*conversation);
    };
    co_return co_await social<ChatConversation>(std::move(client), "POST", QStringLiteral("conversations"), std::move(body),
                                                std::move(read));
}


QCoro::Task<SocialWrite<>> SocialActions::addGroupMember(std::shared_ptr<MediaServerClient> client,
                                                               QString conversationId, QString userId)
{
    const std::optional<QString> id = plugin_route::segmentOf(conversationId);
    const std::optional<QString> user = plugin_route::segmentOf(userId);
    if (!id || !user)
        co_return SocialWrite<>{};
    co_return co_await social<std::monostate>(std::move(client), "POST",
                                              QStringLiteral("conversations/") + *id + QStringLiteral("/members/") + *user,
                                              Json(), {});
}


QCoro::Task<SocialWrite<>> SocialActions::removeGroupMember(std::shared_ptr<MediaServerClient> client,
                                                                  QString conversationId, QString userId)
{
    const std::optional<QString> id = plugin_route::segmentOf(conversationId);
    const std::optional<QString> user = plugin_route::segmentOf(userId);
    if (!id || !user)
        co_return SocialWrite<>{};
    co_return co_await social<std::monostate>(std::move(client), "DELETE",
                                              QStringLiteral("conversations/") + *id + QStringLiteral("/members/") + *user,
                                              Json(), {});
}


QCoro::Task<SocialWrite<>> SocialActions::setGroupAdmin(std::shared_ptr<MediaServerClient> client,
                                                              QString conversationId, QString userId, bool admin)
{
    const std::optional<QString> id = plugin_route::segmentOf(conversationId);
    const std::optional<QString> user = plugin_route::segmentOf(userId);
    if (!id || !user)
        co_return SocialWrite<>{};
    QByteArray method = admin ? QByteArray("POST") : QByteArray("DELETE"); // named: see setBlocked
    co_return co_await social<std::monostate>(std::move(client), std::move(method),
                                              QStringLiteral("conversations/") + *id + QStringLiteral("/admins/") + *user,
                                              Json(), {});
}


QCoro::Task<SocialWrite<>> SocialActions::renameGroup(std::shared_ptr<MediaServerClient> client,
                                                            QString conversationId, QString title)
{
    const std::optional<QString> id = plugin_route::segmentOf(conversationId);
    if (!id)
        co_return SocialWrite<>{};
    Json body{{"Title", title.toStdString()}};
    co_return co_await social<std::monostate>(std::move(client), "POST",
                                              QStringLiteral("conversations/") + *id + QStringLiteral("/rename"),
                                              std::move(body), {});
}


QCoro::Task<SocialWrite<>> SocialActions::clearConversation(std::shared_ptr<MediaServerClient> client,
                                                                  QString conversationId)
{
    const std::optional<QString> id = plugin_route::segmentOf(conversationId);
    if (!id)
        co_return SocialWrite<>{};
    co_return co_await social<std::monostate>(std::move(client), "DELETE",
                                              QStringLiteral("conversations/") + *id + QStringLiteral("/clear"), Json(), {});
}


QCoro::Task<SocialWrite<ChatMessage>> SocialActions::sendMessage(std::shared_ptr<MediaServerClient> client,
                                                                      QString conversationId, QString text,
                                                                      std::optional<QString> attachmentId)
{
    const std::optional<QString> id = plugin_route::segmentOf(conversationId);
    if (!id)
        co_return SocialWrite<ChatMessage>{};
    Json body{{"Text", text.toStdString()}};
    if (attachmentId)
        body["AttachmentId"] = attachmentId->toStdString();
    std::function<std::optional<ChatMessage>(const Json &)> read = [](const Json &answer) {
        return readMessage(answer, "Sent");
    };
    co_return co_await social<ChatMessage>(std::move(client), "POST",
                                           QStringLiteral("conversations/") + *id + QStringLiteral("/messages"),
                                           std::move(body), std::move(read));
}


QCoro::Task<SocialWrite<ChatMessage>> SocialActions::editMessage(std::shared_ptr<MediaServerClient> client,
                                                                      QString messageId, QString text)
{
    const std::optional<QString> id = plugin_route::segmentOf(messageId);
    if (!id)
        co_return SocialWrite<ChatMessage>{};
    Json body{{"Text", text.toStdString()}};
    std::function<std::optional<ChatMessage>(const Json &)> read = [](const Json &answer) {
        return readMessage(answer, "Updated");
    };
    co_return co_await social<ChatMessage>(std::move(client), "PATCH", QStringLiteral("messages/") + *id, std::move(body),
                                           std::move(read));
}


QCoro::Task<SocialWrite<>> SocialActions::deleteMessage(std::shared_ptr<MediaServerClient> client, QString messageId)
{
    const std::optional<QString> id = plugin_route::segmentOf(messageId);
    if (!id)
        co_return SocialWrite<>{};
    co_return co_await social<std::monostate>(std::move(client), "DELETE", QStringLiteral("messages/by-id/") + *id, Json(),
                                              {});
}


QCoro::Task<SocialWrite<QString>> SocialActions::uploadAttachment(std::shared_ptr<MediaServerClient> client,
                                                                       QByteArray bytes, QString fileName,
                                                                       QString mimeType)
{
    if (checkPhoto(bytes.size(), fileName) != PhotoCheck::ok) {
        qCDebug(lcAchievements).noquote() << "[AchievementsService] photo not sent:" << bytes.size() << "bytes";
        co_return SocialWrite<QString>{};
    }
    const std::optional<plugin_route::Target> t = m_routes.ofUser(client);
    if (!t)
        co_return SocialWrite<QString>{};
    // Named: g++ 12 destroys an aggregate made inside a co_await expression twice.
    std::optional<plugin_route::FilePart> file = plugin_route::FilePart{bytes, fileName, mimeType};
    const plugin_route::Written w = co_await plugin_route::pluginWrite(*t, "POST", t->me() + QStringLiteral("attachments"), 429, Json(), {},
                                           std::move(file));
    SocialWrite<QString> result = writeResult<QString>(w);
    if (result.ok) {
        if (const Json *attachment = jsonread::find(*w.data, "Attachment"); attachment && attachment->is_object())
            result.value = plugin_route::nonEmptyText(*attachment, "id");
    }
    co_return result;
}


PhotoCheck SocialActions::checkPhoto(qint64 size, const QString &fileName)
{
    const std::optional<QString> type = imageContentTypeForFileName(fileName);
    static const QStringList allowed{QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/gif"),
                                     QStringLiteral("image/webp")};
    if (!type || !allowed.contains(*type) || size <= 0)
        return PhotoCheck::unsupported;
    return size > AchievementsService::kMaxAttachmentBytes ? PhotoCheck::tooLarge : PhotoCheck::ok;
}

} // namespace tarvo
