#pragma once

// One conversation of the achievements plugin's chats: its messages, newest
// first for a list laid out from the bottom, the composer's text with its
// send, edit and photo flows, the options of the user's own messages and of
// the conversation, and the 6-second poll while the page is open.

#include "data/models/social_models.h"
#include "ui/screens/achievements/achievements_page_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class AchievementsService;
class ChatMessagesPoll;
class MediaServerClient;

// One message as its bubble shows it.
struct ChatThreadRow {
    QString id;
    QString senderName;
    QString text;
    QString timeLine;
    bool own = false;
    bool showSender = false;
    bool isRead = false;
    bool hasPicture = false;
    QByteArray pictureBytes;
    bool pictureFailed = false;
    bool operator==(const ChatThreadRow &) const = default;
};

class ChatThreadScreenModel : public AchievementsPageModel {
    Q_OBJECT
    QML_ELEMENT
    // The page's inputs: the conversation, the title to show until a group's
    // own title is known, whether it is a group, and the other user of a
    // one-to-one chat (found among the participants when not given). A page
    // given only a conversation id takes the rest from the chats the service
    // knows.
    Q_PROPERTY(QString conversationId READ conversationId WRITE setConversationId NOTIFY conversationIdChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool isGroup READ isGroup WRITE setIsGroup NOTIFY isGroupChanged)
    Q_PROPERTY(QString otherUserId READ otherUserId WRITE setOtherUserId NOTIFY otherUserIdChanged)

    Q_PROPERTY(QString shownTitle READ shownTitle NOTIFY shownTitleChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *messages READ messages CONSTANT)
    Q_PROPERTY(QString composerText READ composerText WRITE setComposerText NOTIFY composerTextChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(bool emojiOpen READ emojiOpen NOTIFY emojiOpenChanged)
    Q_PROPERTY(bool canBlock READ canBlock NOTIFY canBlockChanged)
    Q_PROPERTY(bool polling READ polling NOTIFY pollingChanged)

public:
    enum State { Loading, Failed, Empty, Loaded };
    Q_ENUM(State)

    static constexpr int kComposerLimit = 1000;

    explicit ChatThreadScreenModel(QObject *parent = nullptr);
    ~ChatThreadScreenModel() override;

    QString conversationId() const { return m_conversationId; }
    void setConversationId(const QString &id);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool isGroup() const { return m_isGroup; }
    void setIsGroup(bool group);
    QString otherUserId() const { return m_otherUserId; }
    void setOtherUserId(const QString &id);

    QString shownTitle() const;
    State state() const;
    RecordListModelBase *messages() const { return m_rows; }
    QString composerText() const { return m_composer; }
    void setComposerText(const QString &text);
    bool sending() const { return m_sending; }
    bool editing() const { return m_editing.has_value(); }
    bool emojiOpen() const { return m_emojiOpen; }
    // The other user of a one-to-one chat is known.
    bool canBlock() const;
    bool polling() const;

    // Marks the conversation open on the service and starts the poll (made
    // in QML: once its inputs are set, as the first load starts).
    void open();
    void componentComplete() override;
    Q_INVOKABLE void send();
    // A picked picture (a local file): checked by type and size, uploaded and sent.
    Q_INVOKABLE void attach(const QUrl &file);
    Q_INVOKABLE void toggleEmoji();
    Q_INVOKABLE void cancelEditing();
    // The choices of the own message at `row` ({value, label}, in order):
    // "view" for a photo, "edit" while it may be edited, "delete".
    Q_INVOKABLE QVariantList messageChoices(int row) const;
    // A chosen message option ("edit" takes effect here; "delete" after the
    // page's confirmation, through deleteMessage()).
    Q_INVOKABLE void startEditing(int row);
    Q_INVOKABLE void deleteMessage(const QString &messageId);
    // The one-to-one chat's choices: "clear", and "block" when the other user is known.
    Q_INVOKABLE QVariantList conversationChoices() const;
    Q_INVOKABLE void clearConversation();
    Q_INVOKABLE void blockOther();

    // Flows, awaited by tests.
    QCoro::Task<void> loadMessages();
    QCoro::Task<void> sendNow();
    QCoro::Task<void> attachBytes(QByteArray bytes, QString fileName);
    QCoro::Task<void> deleteNow(QString messageId);
    QCoro::Task<void> clearNow();
    QCoro::Task<void> blockNow();

signals:
    void conversationIdChanged();
    void titleChanged();
    void isGroupChanged();
    void otherUserIdChanged();
    void shownTitleChanged();
    void stateChanged();
    void composerTextChanged();
    void sendingChanged();
    void editingChanged();
    void emojiOpenChanged();
    void canBlockChanged();
    void pollingChanged();
    // The page closes (the other user was blocked).
    void closeRequested();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;
    void clearResults() override;

private:
    struct Picture {
        bool done = false;
        std::optional<QByteArray> bytes;
    };
    QString me() const;
    std::optional<QString> knownOtherUserId() const;
    void setMessages(std::optional<std::vector<ChatMessage>> messages);
    void rebuildRows();
    void fetchPicture(const QString &attachmentId);
    QCoro::Task<void> fetchPictureNow(QString attachmentId);
    QCoro::Task<void> readAndAttach(QString path, QString fileName);
    void startPoll();
    void setSending(bool sending);

    QString m_conversationId;
    QString m_title;
    bool m_isGroup = false;
    QString m_otherUserId;
    bool m_opened = false;
    std::optional<std::vector<ChatMessage>> m_messages;
    std::optional<ChatConversation> m_conversation;
    std::optional<ChatMessage> m_editing;
    QString m_composer;
    bool m_sending = false;
    bool m_emojiOpen = false;
    QHash<QString, Picture> m_pictures;
    std::unique_ptr<ChatMessagesPoll> m_poll;
    RecordListModel<ChatThreadRow> *m_rows;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
