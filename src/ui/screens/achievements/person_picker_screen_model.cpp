/*
 * Lists people and runs one action on the one picked, the purpose deciding which. Setting the
 * services, the purpose or the excluded ids calls rebuild(), which also publishes what changed;
 * the poller's changed signal is not followed. pick() starts pickPerson() detached, which either
 * opens a direct chat and emits chatOpened or adds a group member and emits closeRequested. A
 * ticket of m_lifetime tells it after the wait whether the page still exists.
 */
#include "ui/screens/achievements/person_picker_screen_model.h"

#include "data/services/achievements_service.h"
#include "data/services/social_actions.h"
#include "l10n/app_localizations.h"
#include "ui/screens/achievements/achievements_page_model.h"
#include "ui/screens/achievements/chats_rules.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPersonPicker, "tarvotv.achievements.picker")

namespace tarvo {

namespace {

using PickerRow = PickPersonRow;
using PickerModel = RecordListModel<PickPersonRow>;

} // namespace

PersonPickerScreenModel::PersonPickerScreenModel(QObject *parent)
    : QObject(parent)
    , m_people({PickerModel::field("userId", &PickerRow::userId), PickerModel::field("userName", &PickerRow::userName),
                PickerModel::field("imageUrl", &PickerRow::imageUrl)},
               this)
    , m_notifier(this)
{
    m_notifier.start();
}

PersonPickerScreenModel::~PersonPickerScreenModel() { m_lifetime.close(); }

void PersonPickerScreenModel::setServices(AchievementsScreenServices *services)
{
    if (services == m_services)
        return;
    m_services = services;
    emit servicesChanged();
    rebuild();
}

void PersonPickerScreenModel::setPurpose(Purpose purpose)
{
    if (purpose == m_purpose)
        return;
    m_purpose = purpose;
    emit purposeChanged();
    // Needed for more than the rows: title and emptyText depend on the purpose, and their signals
    // come from the publish() at the end of rebuild().
    rebuild();
}

void PersonPickerScreenModel::setConversationId(const QString &id)
{
    if (id == m_conversationId)
        return;
    // No rebuild() here: the rows do not depend on the conversation, which is read only when a
    // member is added.
    m_conversationId = id;
    emit conversationIdChanged();
}

void PersonPickerScreenModel::setExcludedIds(const QStringList &ids)
{
    if (ids == m_excludedIds)
        return;
    m_excludedIds = ids;
    emit excludedIdsChanged();
    rebuild();
}

QString PersonPickerScreenModel::title() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    return m_purpose == AddMember ? l10n.chatAddMember() : l10n.chatNew();
}

QString PersonPickerScreenModel::emptyText() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    return m_purpose == AddMember ? l10n.chatNobodyToAdd() : l10n.friendsNone();
}

void PersonPickerScreenModel::rebuild()
{
    const std::shared_ptr<AchievementsPoller> poller = pollerOf(m_services);
    const std::shared_ptr<MediaServerClient> client = activeClientOf(m_services);
    QList<PickerRow> rows;
    if (poller) {
        // The exclusions count for AddMember only: a new chat passes an empty list, even when
        // excludedIds is set.
        for (const SocialUser &user : chats_rules::friendCandidates(poller->friends(),
                                                                    m_purpose == AddMember ? m_excludedIds : QStringList()))
            rows.append({user.userId, user.userName, chats_rules::userImageUrl(client, user.userId)});
    }
    m_people.setRows(rows);
    m_notifier.publish();
}

void PersonPickerScreenModel::pick(int row)
{
    if (row < 0 || row >= m_people.count())
        return;
    runDetached(pickPerson(m_people.rows().at(row)), lcPersonPicker, "acting on the picked person");
}

// Takes the row by value: it is kept in the coroutine's frame, while rebuild() may replace the
// model's rows during the wait.
QCoro::Task<void> PersonPickerScreenModel::pickPerson(PickPersonRow person)
{
    if (m_busy)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<AchievementsService> service = achievementsOf(m_services);
    const std::shared_ptr<MediaServerClient> client = activeClientOf(m_services);
    if (!service || !client)
        co_return;
    // Set only once service and client are there; set any earlier, the return above would leave
    // the picker busy and later picks ignored.
    m_busy = true;
    m_notifier.publish();
    if (m_purpose == NewChat) {
        const std::optional<QString> conversationId = co_await service->openDirectChat(client, person.userId);
        if (!alive)
            co_return;
        // Released before the result is examined, so a failed attempt can be followed by another
        // pick.
        m_busy = false;
        m_notifier.publish();
        if (!conversationId) {
            emit noticeRequested(currentAppLocalizations().friendsActionFailed());
            co_return;
        }
        emit chatOpened(*conversationId, person.userName, person.userId);
        co_return;
    }
    const SocialWrite<> added = co_await service->social().addGroupMember(client, m_conversationId, person.userId);
    if (!alive)
        co_return;
    m_busy = false;
    m_notifier.publish();
    if (!added.ok) {
        emit writeFailed(added.message.value_or(QString()));
        co_return;
    }
    emit closeRequested();
}

} // namespace tarvo
