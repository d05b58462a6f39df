/*
 * Holds one conversation's messages and composer, and turns user actions into service calls.
 * Messages arrive through fetch() or the poll made in startPoll(); both end in setMessages(),
 * which rebuilds the rows and publishes the changed properties. A write runs as a detached
 * coroutine that takes a ticket from m_lifetime, awaits the service, stops if the ticket has
 * ended, reports the result and, on success, usually reloads through the poll. The conversation id
 * has to be set before open(), because the poll and the poller's open conversation are tied to it.
 */
#include "ui/screens/achievements/chat_thread_screen_model.h"

#include "data/artwork/artwork_rules.h"
#include "data/services/achievements_service.h"
#include "data/services/social_actions.h"
#include "l10n/app_localizations.h"
#include "ui/components/achievements/achievement_rules.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <server_core/media_server_client.h>

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcChatThread, "tarvotv.achievements.chat")

namespace tarvo {

namespace {

QList<RecordListModel<ChatThreadRow>::Role> chatRowRoles()
{
    using M = RecordListModel<ChatThreadRow>;
    return {M::field("messageId", &ChatThreadRow::id),
            M::field("senderName", &ChatThreadRow::senderName),
            M::field("text", &ChatThreadRow::text),
            M::field("timeLine", &ChatThreadRow::timeLine),
            M::field("own", &ChatThreadRow::own),
            M::field("showSender", &ChatThreadRow::showSender),
            M::field("isRead", &ChatThreadRow::isRead),
            M::field("hasPicture", &ChatThreadRow::hasPicture),
            M::field("pictureBytes", &ChatThreadRow::pictureBytes),
            M::field("pictureFailed", &ChatThreadRow::pictureFailed)};
}

// A picked picture is read whole, at most one byte over the limit, so that
// a larger file is refused without reading all of it.
QByteArray readPicture(const QString &path)
{
    // A file that can't be opened gives an empty array, which attachBytes() then hands to
    // checkPhoto() as size 0.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The one extra byte lets the size check in attachBytes() still see a file as too large if it
    // grew after readAndAttach() looked at its size.
    return file.read(AchievementsService::kMaxAttachmentBytes + 1);
}

QVariantMap choice(const QString &value, const QString &label)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

} // namespace

ChatThreadScreenModel::ChatThreadScreenModel(QObject *parent)
    : AchievementsPageModel(parent)
    , m_rows(new RecordListModel<ChatThreadRow>(chatRowRoles(), this))
    , m_notifier(this)
{
    m_notifier.start();
    // state() depends on the base class's loading flag, which changes without passing through any
    // setter here, so its signal has to trigger a publish.
    connect(this, &AchievementsPageModel::loadingChanged, this, [this] { m_notifier.publish(); });
}

ChatThreadScreenModel::~ChatThreadScreenModel()
{
    // Ends the tickets first, so that a flow resuming later returns before it touches this object.
    // The poll goes next, while the members its handler uses still exist.
    m_lifetime.close();
    m_poll.reset();
    // Only a page that was opened has announced its conversation to the poller, so only that page
    // withdraws it.
    if (m_opened) {
        if (const std::shared_ptr<AchievementsPoller> p = poller())
            p->clearOpenConversationId(m_conversationId);
    }
}

void ChatThreadScreenModel::setConversationId(const QString &id)
{
    // The id is frozen once open() has run: the poll was made with it, and the destructor must
    // withdraw the same id that was announced.
    if (id == m_conversationId || m_opened)
        return;
    m_conversationId = id;
    m_notifier.publish();
}

void ChatThreadScreenModel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_notifier.publish();
}

void ChatThreadScreenModel::setIsGroup(bool group)
{
    if (group == m_isGroup)
        return;
    m_isGroup = group;
    m_notifier.publish();
    // showSender in each row depends on m_isGroup, so rows built before the change have to be made
    // again.
    rebuildRows();
    m_notifier.publish();
}

void ChatThreadScreenModel::setOtherUserId(const QString &id)
{
    if (id == m_otherUserId)
        return;
    m_otherUserId = id;
    m_notifier.publish();
}

QString ChatThreadScreenModel::me() const
{
    // Empty without a client or a user id. Callers comparing message senders test for empty, so
    // that no message counts as the user's own while the user is unknown.
    const std::shared_ptr<MediaServerClient> c = client();
    return c ? c->userId().value_or(QString()) : QString();
}

QString ChatThreadScreenModel::shownTitle() const
{
    // A missing or empty group title falls back to the title the page was given, as does a
    // one-to-one chat even when its conversation carries a title.
    if (m_isGroup && m_conversation && m_conversation->title && !m_conversation->title->isEmpty())
        return *m_conversation->title;
    return m_title;
}

ChatThreadScreenModel::State ChatThreadScreenModel::state() const
{
    // Loading wins over messages already held. After it, no list at all means the load failed,
    // while a list without entries means the chat is empty, so m_messages must keep nullopt and an
    // empty vector apart.
    if (loading())
        return Loading;
    if (!m_messages)
        return Failed;
    return m_messages->empty() ? Empty : Loaded;
}

std::optional<QString> ChatThreadScreenModel::knownOtherUserId() const
{
    // An id given to the page wins. Otherwise the first participant who isn't the current user is
    // taken, so participants {me, B} give B; before the conversation is fetched there is no
    // answer.
    if (!m_otherUserId.isEmpty())
        return m_otherUserId;
    if (m_conversation) {
        const QString mine = me();
        for (const QString &id : m_conversation->participantIds) {
            if (!sameUserId(id, mine))
                return id;
        }
    }
    return std::nullopt;
}

bool ChatThreadScreenModel::canBlock() const { return !m_isGroup && knownOtherUserId().has_value(); }

bool ChatThreadScreenModel::polling() const { return m_poll && m_poll->isRunning(); }

void ChatThreadScreenModel::setComposerText(const QString &text)
{
    // Cut to 1000 UTF-16 units before the comparison, so a text that differs only beyond the limit
    // counts as unchanged and publishes nothing.
    const QString limited = text.left(kComposerLimit);
    if (limited == m_composer)
        return;
    m_composer = limited;
    m_notifier.publish();
}

void ChatThreadScreenModel::setSending(bool sending)
{
    if (sending == m_sending)
        return;
    m_sending = sending;
    m_notifier.publish();
}

void ChatThreadScreenModel::toggleEmoji()
{
    m_emojiOpen = !m_emojiOpen;
    m_notifier.publish();
}

void ChatThreadScreenModel::cancelEditing()
{
    m_editing.reset();
    setComposerText(QString());
    // Needed besides the publish in setComposerText(), which returns early when the composer is
    // already empty and would leave the change of `editing` unannounced.
    m_notifier.publish();
}

// ---- opening and loading ----------------------------------------------------

void ChatThreadScreenModel::open()
{
    // Runs once per page. An empty id leaves m_opened false, so a later call can still open the
    // page after the id is set.
    if (m_opened || m_conversationId.isEmpty())
        return;
    m_opened = true;
    const std::shared_ptr<AchievementsPoller> p = poller();
    if (p) {
        // Opened by a conversation id alone (a chat notice): the rest from the known chats.
        if (m_title.isEmpty()) {
            // Runs only when no title was given. The setters are used so that bindings hear of
            // each value, and another user's id that was passed in is kept.
            for (const ChatThread &thread : p->threads()) {
                if (thread.conversationId != m_conversationId)
                    continue;
                setIsGroup(thread.isGroup);
                setTitle(thread.otherUserName);
                if (!thread.isGroup && m_otherUserId.isEmpty())
                    setOtherUserId(thread.otherUserId);
                break;
            }
        }
        p->setOpenConversationId(m_conversationId);
    }
    startPoll();
}

void ChatThreadScreenModel::componentComplete()
{
    // Comes before the base class's step so that the group flag, title and other user are filled
    // in, and the poll exists, by the time the base carries on.
    open();
    AchievementsPageModel::componentComplete();
}

void ChatThreadScreenModel::startPoll()
{
    const std::shared_ptr<AchievementsService> s = service();
    const std::shared_ptr<AchievementsPoller> p = poller();
    const std::shared_ptr<MediaServerClient> c = client();
    // Without any one of the three there is no poll: polling() stays false and loadMessages()
    // returns at once.
    if (!s || !p || !c)
        return;
    m_poll = std::make_unique<ChatMessagesPoll>(s, p, c, m_conversationId);
    connect(m_poll.get(), &ChatMessagesPoll::messagesChanged, this, [this] {
        // A poll that holds no messages is ignored, so the messages already on screen stay instead
        // of turning into the failed state.
        if (m_poll->messages())
            setMessages(m_poll->messages());
    });
    m_poll->start(false);
    m_notifier.publish();
}

QCoro::Task<void> ChatThreadScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                               std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    // Both run at once; both are awaited.
    QCoro::Task<std::optional<ChatConversation>> conversationFetch = service->fetchConversation(client, m_conversationId);
    QCoro::Task<std::optional<std::vector<ChatMessage>>> messagesFetch = service->fetchMessages(client, m_conversationId);
    std::optional<ChatConversation> conversation = co_await std::move(conversationFetch);
    std::optional<std::vector<ChatMessage>> messages = co_await std::move(messagesFetch);
    // Checked only once both replies are in and before any member is written, so the results of an
    // outdated load are dropped together.
    if (!ticket)
        co_return;
    // A failed conversation fetch keeps the previous record. It is stored before setMessages(),
    // whose publish then also covers shownTitle and canBlock.
    if (conversation)
        m_conversation = std::move(conversation);
    // Unlike the conversation, a failed message fetch is passed on: nullopt removes the rows and
    // makes state() report Failed once loading ends.
    setMessages(std::move(messages));
    // The chats list and the unread counts elsewhere follow.
    if (const std::shared_ptr<AchievementsPoller> p = poller())
        runDetached(p->refreshSocial(client), lcChatThread, "refreshing the chats after a chat load");
}

void ChatThreadScreenModel::clearResults() { setMessages(std::nullopt); }

QCoro::Task<void> ChatThreadScreenModel::loadMessages()
{
    // Stores nothing itself: new messages reach the page through the messagesChanged handler
    // connected in startPoll().
    const FlowTicket alive = m_lifetime.join(this);
    if (!m_poll)
        co_return;
    ChatMessagesPoll *poll = m_poll.get();
    co_await poll->refresh();
    if (!alive)
        co_return;
}

void ChatThreadScreenModel::setMessages(std::optional<std::vector<ChatMessage>> messages)
{
    // The list is replaced first because rebuildRows() and state() both read it; publishing last
    // lets listeners see rows and state that agree.
    m_messages = std::move(messages);
    rebuildRows();
    m_notifier.publish();
}

void ChatThreadScreenModel::rebuildRows()
{
    QList<ChatThreadRow> rows;
    if (m_messages) {
        const std::shared_ptr<AchievementsService> s = service();
        // The service's clock is preferred, so time lines follow the same clock as the service;
        // the system's UTC time is used only without a service.
        const QDateTime now = s ? s->clock()->now() : QDateTime::currentDateTimeUtc();
        const std::shared_ptr<AchievementsPoller> known = poller();
        // The setting is an optional callback; when it isn't set, the 12-hour form is used.
        const bool use24Hour = services() && services()->use24HourClock && services()->use24HourClock();
        const AppLocalizations l10n = currentAppLocalizations();
        const QString mine = me();
        rows.reserve(qsizetype(m_messages->size()));
        // Walks backwards, so row r shows message size - 1 - r: of five messages, row 0 is index 4
        // and row 4 is index 0. messageChoices() and startEditing() reverse the row the same way
        // and must change together with this loop.
        for (auto it = m_messages->rbegin(); it != m_messages->rend(); ++it) {
            const ChatMessage &m = *it;
            ChatThreadRow row;
            row.id = m.id;
            row.own = !mine.isEmpty() && sameUserId(m.fromUserId, mine);
            row.senderName = m.fromUserName;
            if (row.senderName.isEmpty() && known)
                row.senderName = known->displayNameFor(m.fromUserId).value_or(QString());
            row.showSender = m_isGroup && !row.own;
            row.text = m.text;
            row.timeLine = achievement_rules::messageTimeLine(m, now, use24Hour, l10n);
            row.isRead = m.isRead();
            if (m.attachmentId && !m.attachmentId->isEmpty()) {
                row.hasPicture = true;
                // A picture is in one of three states: not in the map (its download starts here),
                // in the map but not done (the row has a picture without bytes), or done, with
                // either bytes or the failed mark. Entries are never removed, so a failed picture
                // isn't requested again by this page.
                const auto picture = m_pictures.constFind(*m.attachmentId);
                if (picture == m_pictures.constEnd()) {
                    fetchPicture(*m.attachmentId);
                } else if (picture->done) {
                    row.pictureBytes = picture->bytes.value_or(QByteArray());
                    row.pictureFailed = !picture->bytes;
                }
            }
            rows.append(std::move(row));
        }
    }
    m_rows->setRows(std::move(rows));
}

void ChatThreadScreenModel::fetchPicture(const QString &attachmentId)
{
    // The unfinished entry goes in before the download starts, so a rebuild in the meantime, for
    // example after a poll, finds it and doesn't start a second one.
    m_pictures.insert(attachmentId, Picture{});
    runDetached(fetchPictureNow(attachmentId), lcChatThread, "fetching a chat photo");
}

// The id is taken by value because the message it came from may be replaced while the download is
// awaited.
QCoro::Task<void> ChatThreadScreenModel::fetchPictureNow(QString attachmentId)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<AchievementsService> s = service();
    const std::shared_ptr<MediaServerClient> c = client();
    // Stays nullopt without a service or client, which marks the picture as failed just as a
    // failed download does.
    std::optional<QByteArray> bytes;
    if (s && c)
        bytes = co_await s->fetchAttachment(c, attachmentId);
    if (!alive)
        co_return;
    m_pictures.insert(attachmentId, Picture{true, std::move(bytes)});
    // Only the rows change here, none of the notified properties, so there is no publish.
    rebuildRows();
}

// ---- writes -------------------------------------------------------------------

void ChatThreadScreenModel::send() { runDetached(sendNow(), lcChatThread, "sending a message"); }

QCoro::Task<void> ChatThreadScreenModel::sendNow()
{
    // Taken before the first await: afterwards the page may be gone, and the ticket is a local
    // that can still be asked.
    const FlowTicket alive = m_lifetime.join(this);
    const QString text = m_composer.trimmed();
    const std::shared_ptr<AchievementsService> s = service();
    const std::shared_ptr<MediaServerClient> c = client();
    // Text of spaces alone sends nothing, and a second call during a running send is dropped, not
    // queued.
    if (!s || !c || text.isEmpty() || m_sending)
        co_return;
    setSending(true);
    SocialWrite<ChatMessage> result;
    // The same composer serves both cases: with a message in m_editing its text is replaced,
    // otherwise a new message is sent.
    if (m_editing)
        result = co_await s->social().editMessage(c, m_editing->id, text);
    else
        result = co_await s->social().sendMessage(c, m_conversationId, text);
    if (!alive)
        co_return;
    setSending(false);
    // On failure the text and the edited message stay in place, so the user can send again without
    // retyping.
    if (!reportWrite(result.ok, result.message))
        co_return;
    m_editing.reset();
    setComposerText(QString());
    m_notifier.publish();
    co_await loadMessages();
}

void ChatThreadScreenModel::attach(const QUrl &file)
{
    // Anything but a local file is ignored without a notice.
    if (!file.isLocalFile())
        return;
    const QString path = file.toLocalFile();
    runDetached(readAndAttach(path, QFileInfo(path).fileName()), lcChatThread, "sending a photo");
}

QCoro::Task<void> ChatThreadScreenModel::readAndAttach(QString path, QString fileName)
{
    const FlowTicket alive = m_lifetime.join(this);
    if (!client() || m_sending)
        co_return;
    // Type and size first, so that a large file is refused unread.
    const qint64 size = QFileInfo(path).size();
    const PhotoCheck check = AchievementsService::checkPhoto(size, fileName);
    if (check != PhotoCheck::ok) {
        const AppLocalizations l10n = currentAppLocalizations();
        emit noticeRequested(check == PhotoCheck::tooLarge ? l10n.chatImageTooLarge() : l10n.chatImageUnsupported());
        co_return;
    }
    // The read runs on a thread pool thread, so a slow disk doesn't block the interface; the
    // coroutine is suspended until the bytes are there.
    const QByteArray bytes = co_await QtConcurrent::run(readPicture, path);
    if (!alive)
        co_return;
    co_await attachBytes(bytes, fileName);
}

QCoro::Task<void> ChatThreadScreenModel::attachBytes(QByteArray bytes, QString fileName)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<AchievementsService> s = service();
    const std::shared_ptr<MediaServerClient> c = client();
    // Asked again although readAndAttach() asked already, because another send may have begun
    // while the file was being read.
    if (!s || !c || m_sending)
        co_return;
    // This check uses the bytes actually read, so it also covers a file that changed after the
    // first check and callers that pass bytes directly.
    const PhotoCheck check = AchievementsService::checkPhoto(bytes.size(), fileName);
    if (check != PhotoCheck::ok) {
        const AppLocalizations l10n = currentAppLocalizations();
        emit noticeRequested(check == PhotoCheck::tooLarge ? l10n.chatImageTooLarge() : l10n.chatImageUnsupported());
        co_return;
    }
    const QString type = imageContentTypeForFileName(fileName).value_or(QString());
    // Stays set across both the upload and the message, so no other send can slip in between; each
    // way out with a live ticket clears it.
    setSending(true);
    const SocialWrite<QString> upload = co_await s->social().uploadAttachment(c, bytes, fileName, type);
    if (!alive)
        co_return;
    if (!upload.value || upload.value->isEmpty()) {
        setSending(false);
        // A success without an id is a failure without the plugin's words.
        reportWrite(false, upload.ok ? std::nullopt : upload.message);
        co_return;
    }
    // The photo goes out as a message with empty text that carries the id returned by the upload.
    const SocialWrite<ChatMessage> sent = co_await s->social().sendMessage(c, m_conversationId, QString(), *upload.value);
    if (!alive)
        co_return;
    setSending(false);
    if (reportWrite(sent.ok, sent.message))
        co_await loadMessages();
}

QVariantList ChatThreadScreenModel::messageChoices(int row) const
{
    if (row < 0 || row >= m_rows->count() || !m_messages)
        return {};
    // Undoes the reversal made in rebuildRows(): with three messages, row 0 is index 2.
    const ChatMessage &m = (*m_messages)[m_messages->size() - 1 - size_t(row)];
    const std::shared_ptr<AchievementsService> s = service();
    // Messages of others, and all messages while the user is unknown, get no choices.
    if (!sameUserId(m.fromUserId, me()) || me().isEmpty())
        return {};
    const AppLocalizations l10n = currentAppLocalizations();
    QVariantList choices;
    if (m.attachmentId && !m.attachmentId->isEmpty())
        choices.append(choice(QStringLiteral("view"), l10n.chatViewPhoto()));
    if (s && s->canEdit(m))
        choices.append(choice(QStringLiteral("edit"), l10n.edit()));
    choices.append(choice(QStringLiteral("delete"), l10n.delete_()));
    return choices;
}

void ChatThreadScreenModel::startEditing(int row)
{
    if (row < 0 || !m_messages || size_t(row) >= m_messages->size())
        return;
    const ChatMessage &m = (*m_messages)[m_messages->size() - 1 - size_t(row)];
    const std::shared_ptr<AchievementsService> s = service();
    // The conditions are tested again here because the time allowed for editing may have run out
    // since the choices were shown.
    if (!s || !s->canEdit(m) || !sameUserId(m.fromUserId, me()))
        return;
    // A copy, so a poll that replaces m_messages during the edit doesn't disturb it; sendNow()
    // needs only its id.
    m_editing = m;
    setComposerText(m.text);
    m_notifier.publish();
}

void ChatThreadScreenModel::deleteMessage(const QString &messageId)
{
    // Works by id, not row, since a poll may shift the rows while the page waits for confirmation.
    runDetached(deleteNow(messageId), lcChatThread, "deleting a message");
}

QCoro::Task<void> ChatThreadScreenModel::deleteNow(QString messageId)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<AchievementsService> s = service();
    const std::shared_ptr<MediaServerClient> c = client();
    if (!s || !c)
        co_return;
    const SocialWrite<> result = co_await s->social().deleteMessage(c, messageId);
    if (!alive)
        co_return;
    if (reportWrite(result.ok, result.message))
        co_await loadMessages();
}

QVariantList ChatThreadScreenModel::conversationChoices() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    QVariantList choices{choice(QStringLiteral("clear"), l10n.chatClear())};
    if (canBlock())
        choices.append(choice(QStringLiteral("block"), l10n.friendsBlock()));
    return choices;
}

void ChatThreadScreenModel::clearConversation() { runDetached(clearNow(), lcChatThread, "clearing a conversation"); }

QCoro::Task<void> ChatThreadScreenModel::clearNow()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<AchievementsService> s = service();
    const std::shared_ptr<MediaServerClient> c = client();
    if (!s || !c)
        co_return;
    const SocialWrite<> result = co_await s->social().clearConversation(c, m_conversationId);
    if (!alive)
        co_return;
    if (reportWrite(result.ok, result.message))
        co_await loadMessages();
}

void ChatThreadScreenModel::blockOther() { runDetached(blockNow(), lcChatThread, "blocking a user"); }

QCoro::Task<void> ChatThreadScreenModel::blockNow()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<AchievementsService> s = service();
    const std::shared_ptr<MediaServerClient> c = client();
    const std::optional<QString> other = knownOtherUserId();
    // m_isGroup is tested separately because knownOtherUserId() would also name a participant of a
    // group.
    if (!s || !c || !other || m_isGroup)
        co_return;
    const SocialWrite<> result = co_await s->social().setBlocked(c, *other, true);
    if (!alive)
        co_return;
    // Success closes the page instead of reloading it; after a failure it stays open.
    if (reportWrite(result.ok, result.message))
        emit closeRequested();
}

} // namespace tarvo
