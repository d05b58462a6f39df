/*
 * Presents the manager's group, queue and modes to the page and passes the page's actions back.
 * rebuild() copies the lists into two row models when services are set, the manager reports a
 * change or the watched preference changes; the other getters read the manager at each call and
 * give neutral values without one. Actions run as detached tasks and change no displayed value
 * themselves, so the page follows the manager's change signal. Creating and joining go through one
 * held request, which runs at once or waits for confirm().
 */
#include "ui/screens/syncplay/syncplay_screen_model.h"

#include "l10n/app_localizations.h"
#include "playback/syncplay/syncplay_manager.h"
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcSyncPlayScreen, "tarvotv.ui.syncplay")

namespace tarvo {

namespace {

QList<RecordListModel<SyncPlayGroupRow>::Role> groupRoles()
{
    using M = RecordListModel<SyncPlayGroupRow>;
    return {M::field("groupId", &SyncPlayGroupRow::groupId), M::field("name", &SyncPlayGroupRow::name),
            M::field("subtitle", &SyncPlayGroupRow::subtitle)};
}

QList<RecordListModel<SyncPlayQueueRow>::Role> queueRoles()
{
    using M = RecordListModel<SyncPlayQueueRow>;
    return {M::field("title", &SyncPlayQueueRow::title),
            M::field("itemId", &SyncPlayQueueRow::itemId),
            M::field("playlistItemId", &SyncPlayQueueRow::playlistItemId),
            M::field("current", &SyncPlayQueueRow::current),
            M::field("canMoveUp", &SyncPlayQueueRow::canMoveUp),
            M::field("canMoveDown", &SyncPlayQueueRow::canMoveDown)};
}

// Gives the plain English key that stateLabel() recognises and translates, not the text shown. The
// return after the switch covers a value outside the four enumerators.
QString stateText(SyncPlayGroupState state)
{
    switch (state) {
    case SyncPlayGroupState::idle: return QStringLiteral("Idle");
    case SyncPlayGroupState::waiting: return QStringLiteral("Waiting");
    case SyncPlayGroupState::paused: return QStringLiteral("Paused");
    case SyncPlayGroupState::playing: return QStringLiteral("Playing");
    }
    return QStringLiteral("Idle");
}

} // namespace

// Both models are children of this object and are kept for its whole life, which is why groups and
// queue can be CONSTANT properties: only their rows are replaced.
SyncPlayScreenModel::SyncPlayScreenModel(QObject *parent)
    : QObject(parent), m_groups(new RecordListModel<SyncPlayGroupRow>(groupRoles(), this)),
      m_queue(new RecordListModel<SyncPlayQueueRow>(queueRoles(), this))
{
    m_notifier.start();
}

SyncPlayScreenModel::SyncPlayScreenModel(SyncPlayScreenServices *services, QObject *parent)
    : SyncPlayScreenModel(parent)
{
    setServices(services);
}

void SyncPlayScreenModel::setServices(SyncPlayScreenServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    // The old manager's connection is cut before the new one is made; otherwise a replaced manager
    // that is still alive elsewhere would keep triggering rebuilds.
    disconnect(m_managerConnection);
    m_manager = services ? services->manager : nullptr;
    m_playback = services ? services->playback : nullptr;
    m_preferences = services ? services->preferences : nullptr;
    if (m_manager)
        m_managerConnection = connect(m_manager.get(), &SyncPlayManager::changed, this, &SyncPlayScreenModel::rebuild);
    disconnect(m_preferenceConnection);
    if (m_preferences)
        m_preferenceConnection =
            m_preferences->watch(this, [this] { rebuild(); }, PreferenceDeclarations::syncPlayEnabled);
    emit servicesChanged();
    rebuild();
}

// Builds both lists from scratch, so without a manager they become empty.
void SyncPlayScreenModel::rebuild()
{
    const AppLocalizations l10n = currentAppLocalizations();
    QList<SyncPlayGroupRow> groups;
    QList<SyncPlayQueueRow> queue;
    if (m_manager) {
        const SyncPlayState &joined = m_manager->state();
        for (const SyncPlayGroupInfo &group : m_manager->groups()) {
            // The group this client is in shows as its own card, not again
            // among the groups it could join.
            if (joined.isInGroup && joined.groupId == group.groupId)
                continue;
            SyncPlayGroupRow row;
            row.groupId = group.groupId;
            // A group without a name is listed under its id.
            row.name = group.groupName.value_or(group.groupId);
            // A group that reports no state passes an empty string, which stateLabel() turns into
            // the idle label.
            row.subtitle = l10n.syncPlayParticipantCount(int(group.participants.size())) + QStringLiteral(" • ")
                           + stateLabel(group.state ? stateText(*group.state) : QString());
            groups.append(row);
        }
        const SyncPlayState &state = m_manager->state();
        for (qsizetype i = 0; i < state.playQueue.size(); ++i) {
            const SyncPlayQueueItem &entry = state.playQueue[i];
            SyncPlayQueueRow row;
            row.itemId = entry.itemId;
            row.playlistItemId = entry.playlistItemId;
            row.current = i == state.playingItemIndex;
            // The fallback title counts from one: an untitled entry at index 0 is numbered 1.
            row.title = m_manager->itemTitleFor(entry.itemId).value_or(l10n.syncPlayQueueItemFallback(int(i + 1)));
            // The ends of the queue limit the moves: of three entries the first can only go down,
            // the last only up, and a single entry can do neither.
            row.canMoveUp = i > 0;
            row.canMoveDown = i < state.playQueue.size() - 1;
            queue.append(row);
        }
    }
    m_groups->setRows(groups);
    m_queue->setRows(queue);
    // Published after both setRows() calls, because queueEmpty is read from the queue model's row
    // count and would otherwise still reflect the old rows.
    m_notifier.publish();
}

SyncPlayScreenModel::Body SyncPlayScreenModel::body() const
{
    // The order decides which reason is shown: a missing manager or an unconfigured feature gives
    // Disabled even if the server lacks support as well.
    if (!m_manager || !m_manager->syncPlayConfigured())
        return Body::Disabled;
    if (!m_manager->syncPlayServerSupported())
        return Body::Unsupported;
    return Body::Groups;
}

bool SyncPlayScreenModel::loading() const { return m_manager && m_manager->isLoading(); }

QString SyncPlayScreenModel::error() const
{
    return m_manager ? m_manager->error().value_or(QString()) : QString();
}

bool SyncPlayScreenModel::inGroup() const { return m_manager && m_manager->state().isInGroup; }

QString SyncPlayScreenModel::groupName() const
{
    // A missing name and an empty one are treated alike; both give the localized fallback.
    const std::optional<QString> name = m_manager ? m_manager->state().groupName : std::nullopt;
    return name && !name->isEmpty() ? *name : currentAppLocalizations().syncPlayGroupFallbackName();
}

QStringList SyncPlayScreenModel::participants() const
{
    return m_manager ? m_manager->state().participants : QStringList();
}

QString SyncPlayScreenModel::participantCount() const
{
    return currentAppLocalizations().syncPlayParticipantCount(int(participants().size()));
}

SyncPlayScreenModel::GroupState SyncPlayScreenModel::groupState() const
{
    // The cast goes by number, so GroupState must keep its enumerators in the same order as
    // SyncPlayGroupState.
    return m_manager ? GroupState(int(m_manager->state().groupState)) : GroupState::Idle;
}

QString SyncPlayScreenModel::groupStateLabel() const
{
    return stateLabel(stateText(m_manager ? m_manager->state().groupState : SyncPlayGroupState::idle));
}

bool SyncPlayScreenModel::ignoreWait() const { return m_manager && m_manager->ignoreWait(); }

int SyncPlayScreenModel::repeatMode() const { return m_manager ? int(m_manager->state().repeatMode) : 0; }

// shuffleMode() hands the page the manager's value as a bare integer, so the build stops if the
// two enumerations stop agreeing on the shuffled value.
static_assert(int(SyncPlayScreenModel::ShuffleMode::Shuffled) == int(SyncPlayShuffleMode::shuffle));

int SyncPlayScreenModel::shuffleMode() const { return m_manager ? int(m_manager->state().shuffleMode) : 0; }

QStringList SyncPlayScreenModel::repeatLabels() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    // The position in this list is the mode's number: repeatLabel() looks its text up by
    // repeatMode(), and the pickers send the index back. Reordering the labels would mislabel the
    // modes.
    return {l10n.off(), l10n.syncPlayRepeatOne(), l10n.all()};
}

QStringList SyncPlayScreenModel::shuffleLabels() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    return {l10n.syncPlayShuffleModeSorted(), l10n.syncPlayShuffleModeShuffled()};
}

// value() returns an empty string for a mode beyond the list instead of failing.
QString SyncPlayScreenModel::repeatLabel() const { return repeatLabels().value(repeatMode()); }

QString SyncPlayScreenModel::shuffleLabel() const { return shuffleLabels().value(shuffleMode()); }

// Matches without regard to case or surrounding spaces. Text it does not know is returned trimmed
// but otherwise unchanged, so " Buffering " gives "Buffering".
QString SyncPlayScreenModel::stateLabel(const QString &text)
{
    const AppLocalizations l10n = currentAppLocalizations();
    const QString trimmed = text.trimmed();
    const QString lower = trimmed.toLower();
    if (trimmed.isEmpty() || lower == u"idle")
        return l10n.syncPlayStateIdle();
    if (lower == u"waiting")
        return l10n.syncPlayStateWaiting();
    if (lower == u"paused")
        return l10n.syncPlayStatePaused();
    if (lower == u"playing")
        return l10n.syncPlayStatePlaying();
    return trimmed;
}

void SyncPlayScreenModel::refresh()
{
    if (m_manager)
        runDetached(m_manager->fetchGroups(), lcSyncPlayScreen, "group list");
}

bool SyncPlayScreenModel::needsConfirmation() const
{
    // Asks only when there is a local queue to lose and the client is outside any group; without a
    // playback manager there is nothing to compare, and the action runs directly.
    return m_manager && !m_manager->state().isInGroup && m_playback && !m_playback->queue().items().isEmpty();
}

void SyncPlayScreenModel::create(const QString &name)
{
    const QString trimmed = name.trimmed();
    // The request is stored before the check, so both paths end in runPending(). A new request
    // replaces one still waiting for an answer.
    m_pending = Pending{true, trimmed.isEmpty() ? currentAppLocalizations().syncPlayDefaultGroupName() : trimmed};
    if (needsConfirmation())
        emit confirmationRequested();
    else
        runPending();
}

void SyncPlayScreenModel::join(const QString &groupId)
{
    m_pending = Pending{false, groupId};
    if (needsConfirmation())
        emit confirmationRequested();
    else
        runPending();
}

void SyncPlayScreenModel::confirm(bool accepted)
{
    if (accepted)
        runPending();
    else
        m_pending.reset();
}

void SyncPlayScreenModel::runPending()
{
    // Emptying the slot first makes each request run at most once: a second confirm(true) finds
    // nothing. The request is also dropped when there is no manager.
    const std::optional<Pending> pending = std::exchange(m_pending, std::nullopt);
    if (!pending || !m_manager)
        return;
    if (pending->create)
        runDetached(m_manager->createGroup(pending->argument), lcSyncPlayScreen, "create group");
    else
        runDetached(m_manager->joinGroup(pending->argument), lcSyncPlayScreen, "join group");
}

void SyncPlayScreenModel::setIgnoreWait(bool value)
{
    if (m_manager)
        runDetached(m_manager->requestSetIgnoreWait(value), lcSyncPlayScreen, "ignore wait");
}

void SyncPlayScreenModel::chooseRepeatMode(int mode)
{
    // The range is checked before the cast to the enumeration, so an index from the page cannot
    // become an undeclared mode.
    if (!m_manager || mode < 0 || mode > int(SyncPlayRepeatMode::repeatAll) || mode == repeatMode())
        return;
    runDetached(m_manager->requestSetRepeatMode(SyncPlayRepeatMode(mode)), lcSyncPlayScreen, "repeat mode");
}

void SyncPlayScreenModel::chooseShuffleMode(int mode)
{
    if (!m_manager || mode < 0 || mode > int(SyncPlayShuffleMode::shuffle) || mode == shuffleMode())
        return;
    runDetached(m_manager->requestSetShuffleMode(SyncPlayShuffleMode(mode)), lcSyncPlayScreen, "shuffle mode");
}

void SyncPlayScreenModel::syncQueue()
{
    if (m_manager)
        runDetached(m_manager->syncCurrentPlaybackQueueToGroup(), lcSyncPlayScreen, "queue sync");
}

void SyncPlayScreenModel::leave()
{
    if (m_manager)
        runDetached(m_manager->leaveGroup(), lcSyncPlayScreen, "leave group");
}

void SyncPlayScreenModel::playQueueRow(int row)
{
    // The row is checked against the model's present rows, since the queue may have shrunk after
    // the page drew it. The manager is given the entry's playlistItemId, not its row or itemId.
    if (m_manager && row >= 0 && row < m_queue->rowCount())
        runDetached(m_manager->requestSetCurrentItem(m_queue->rows().at(row).playlistItemId), lcSyncPlayScreen,
                    "set current item");
}

void SyncPlayScreenModel::moveQueueRow(int row, int delta)
{
    // The target is sent as an absolute index: row 2 with a delta of -1 asks for index 1. The
    // model's rows stay as they are until the next rebuild().
    if (m_manager && row >= 0 && row < m_queue->rowCount())
        runDetached(m_manager->requestMoveQueueItem(m_queue->rows().at(row).playlistItemId, row + delta),
                    lcSyncPlayScreen, "move queue item");
}

void SyncPlayScreenModel::removeQueueRow(int row)
{
    if (m_manager && row >= 0 && row < m_queue->rowCount())
        runDetached(m_manager->requestRemoveFromQueue(m_queue->rows().at(row).playlistItemId), lcSyncPlayScreen,
                    "remove queue item");
}

} // namespace tarvo
