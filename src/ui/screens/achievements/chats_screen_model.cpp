/*
 * Turns the poller's chat threads into display rows and keeps them current. Setting the services
 * moves the subscription to the new poller, fills the list from the threads it already holds, then
 * starts a social refresh in the background. What the refresh brings arrives through the poller's
 * changed signal, which runs the same rebuild. A rebuild makes all rows anew, so the model keeps
 * no thread state besides them.
 */
#include "ui/screens/achievements/chats_screen_model.h"

#include "data/services/achievements_service.h"
#include "data/text/time_labels.h"
#include "l10n/app_localizations.h"
#include "ui/components/achievements/achievement_rules.h"
#include "ui/screens/achievements/achievements_page_model.h"
#include "ui/screens/achievements/chats_rules.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcChatsList, "tarvotv.achievements.chats")

namespace tarvo {

namespace {

using ChatsListRow = ChatsListEntry;
using ChatsListModel = RecordListModel<ChatsListEntry>;

} // namespace

ChatsScreenModel::ChatsScreenModel(QObject *parent)
    : QObject(parent)
    , m_threads({ChatsListModel::field("conversationId", &ChatsListRow::conversationId), ChatsListModel::field("isGroup", &ChatsListRow::isGroup),
                 ChatsListModel::field("otherUserId", &ChatsListRow::otherUserId), ChatsListModel::field("otherUserName", &ChatsListRow::otherUserName),
                 ChatsListModel::field("unreadCount", &ChatsListRow::unreadCount), ChatsListModel::field("previewText", &ChatsListRow::previewText),
                 ChatsListModel::field("timeText", &ChatsListRow::timeText), ChatsListModel::field("imageUrl", &ChatsListRow::imageUrl)},
                this)
    , m_notifier(this)
{
    // Started in the body, once m_threads exists, since the empty property reads its row count.
    m_notifier.start();
}

ChatsScreenModel::~ChatsScreenModel() = default;

void ChatsScreenModel::setServices(AchievementsScreenServices *services)
{
    if (services == m_services)
        return;
    // The old poller must be dropped before m_changed is overwritten, or it would go on triggering
    // rebuilds. On the first call the handle is empty and this does nothing.
    QObject::disconnect(m_changed);
    m_services = services;
    emit servicesChanged();
    const std::shared_ptr<AchievementsPoller> poller = pollerOf(m_services);
    if (poller)
        m_changed = connect(poller.get(), &AchievementsPoller::changed, this, &ChatsScreenModel::rebuild);
    rebuild();
    const std::shared_ptr<MediaServerClient> client = activeClientOf(m_services);
    // Its end notifies, which redraws the list.
    if (poller && client)
        runDetached(poller->refreshSocial(client), lcChatsList, "refreshing the chats");
}

void ChatsScreenModel::rebuild()
{
    const std::shared_ptr<AchievementsPoller> poller = pollerOf(m_services);
    const std::shared_ptr<MediaServerClient> client = activeClientOf(m_services);
    QList<ChatsListRow> rows;
    if (poller) {
        const AppLocalizations l10n = currentAppLocalizations();
        // Read once, so that the time labels of one rebuild share the same reference time.
        const QDateTime now = poller->clock()->now();
        for (const ChatThread &thread : poller->threads()) {
            ChatsListRow row;
            row.conversationId = thread.conversationId;
            row.isGroup = thread.isGroup;
            row.otherUserId = thread.otherUserId;
            row.otherUserName = thread.otherUserName;
            // Limited in 64 bits before the cast, so that the int can't overflow: -3 becomes 0 and
            // 5000000000 becomes 1073741824.
            row.unreadCount = int(std::clamp<std::int64_t>(thread.unreadCount, 0, 1 << 30));
            row.previewText = achievement_rules::threadPreview(thread, l10n);
            row.timeText = thread.lastAt ? relativeTimeLabel(l10n, *thread.lastAt, now) : QString();
            row.imageUrl = thread.isGroup ? QString() : chats_rules::userImageUrl(client, thread.otherUserId);
            rows.append(row);
        }
    }
    // Without a poller the rows are empty here, which clears a list left from earlier services.
    m_threads.setRows(rows);
    m_notifier.publish();
}

} // namespace tarvo
