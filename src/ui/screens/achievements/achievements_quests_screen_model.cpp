/*
 * Holds the quests page's two lists with their rerolls, and the switch for unlock notifications.
 * Quests enter through setOverview or setQuests, and every change, rerolls included, goes through
 * publishQuests so that lists and counters stay in step. The switch takes the poller's cached
 * value first, then a fresh read, and shows a change before it is saved. Both classes wait on the
 * network with tickets, which are tested before any member is touched again.
 */
#include "ui/screens/achievements/achievements_quests_screen_model.h"

#include "l10n/app_localizations.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAchievementsQuests, "tarvotv.achievements.quests")

namespace tarvo {

namespace {

using QuestList = RecordListModel<QuestRow>;

// The strings are the role names that delegates bind to, so renaming one breaks the QML side
// without a compile error. The parent owns the list.
QuestList *questList(QObject *parent)
{
    return new QuestList({QuestList::field("questId", &QuestRow::id), QuestList::field("title", &QuestRow::title),
                          QuestList::field("description", &QuestRow::description),
                          QuestList::field("icon", &QuestRow::icon), QuestList::field("reward", &QuestRow::reward),
                          QuestList::field("current", &QuestRow::current), QuestList::field("target", &QuestRow::target),
                          QuestList::field("completed", &QuestRow::completed)},
                         parent);
}

QList<QuestRow> rowsOf(const std::vector<AchievementQuest> &quests)
{
    QList<QuestRow> rows;
    // The values are matched by position, so their order must follow the fields of QuestRow.
    for (const AchievementQuest &q : quests)
        rows.append({q.id, q.title, q.description, q.icon, int(q.reward), int(q.current), int(q.target), q.completed});
    return rows;
}

} // namespace

AchievementsQuestsScreenModel::AchievementsQuestsScreenModel(QObject *parent)
    : AchievementsPageModel(parent)
    , m_daily(questList(this))
    , m_weekly(questList(this))
{
}

void AchievementsQuestsScreenModel::setOverview(AchievementsOverviewData *overview)
{
    if (overview == m_overviewData)
        return;
    m_overviewData = overview;
    emit overviewChanged();
    // Later overviews are still stored and announced, but their quests are not taken: they could
    // undo a reroll made on this page.
    if (overview && !m_taken) {
        m_taken = true;
        setQuests(overview->overview().quests.value_or(AchievementQuests{}));
    }
}

void AchievementsQuestsScreenModel::setQuests(const AchievementQuests &quests)
{
    // Marks the quests as taken on a direct call too, so an overview set afterwards does not
    // replace them.
    m_taken = true;
    m_quests = quests;
    publishQuests();
}

void AchievementsQuestsScreenModel::publishQuests()
{
    // Both lists are filled before the signal, so a handler reading the counters also finds the
    // matching rows.
    m_daily->setRows(rowsOf(m_quests.daily));
    m_weekly->setRows(rowsOf(m_quests.weekly));
    emit questsChanged();
}

QCoro::Task<void> AchievementsQuestsScreenModel::fetch(std::shared_ptr<AchievementsService>,
                                                       std::shared_ptr<MediaServerClient>, FlowTicket)
{
    // The page shows the hub's quests; it never loads.
    co_return;
}

bool AchievementsQuestsScreenModel::canReroll(bool weekly) const
{
    // One busy flag serves both sets: while the daily set is being rerolled, the weekly one cannot
    // be either.
    return !m_busy && (weekly ? m_quests.weeklyRerollsLeft : m_quests.dailyRerollsLeft) >= 1;
}

void AchievementsQuestsScreenModel::reroll(bool weekly)
{
    runDetached(rerollSet(weekly), lcAchievementsQuests, "rerolling quests");
}

QCoro::Task<void> AchievementsQuestsScreenModel::rerollSet(bool weekly)
{
    const std::shared_ptr<AchievementsService> achievements = service();
    const std::shared_ptr<MediaServerClient> active = client();
    // Tested again here because reroll can be called without canReroll. The number of rerolls left
    // is not tested; the service's answer settles that.
    if (!achievements || !active || m_busy)
        co_return;
    const FlowTicket ticket = m_rerolls.start(this);
    m_busy = true;
    emit busyChanged();
    const QuestReroll result = co_await achievements->rerollQuests(active, weekly);
    if (!ticket)
        co_return;
    // Released before the outcome is looked at, so the failed branch, which returns early, does
    // not leave the page busy.
    m_busy = false;
    emit busyChanged();
    // Only the fields of the rerolled set are filled in. A daily reroll with 0 left brings new
    // daily quests and a daily count of 0, and names nothing weekly.
    AchievementQuests::Changes changes;
    switch (result.outcome) {
    case QuestRerollOutcome::rerolled:
        if (weekly) {
            changes.weekly = result.quests;
            changes.weeklyRerollsLeft = result.rerollsRemaining;
        } else {
            changes.daily = result.quests;
            changes.dailyRerollsLeft = result.rerollsRemaining;
        }
        break;
    // The quests stay as they are; setting the count to 0 makes canReroll false for this set.
    case QuestRerollOutcome::alreadyUsed:
        if (weekly)
            changes.weeklyRerollsLeft = 0;
        else
            changes.dailyRerollsLeft = 0;
        break;
    // Returns before the merge, so quests and counts stay unchanged and the user only gets the
    // notice.
    case QuestRerollOutcome::failed:
        emit noticeRequested(currentAppLocalizations().achievementsRerollFailed());
        co_return;
    }
    m_quests = m_quests.copyWith(changes);
    publishQuests();
}

AchievementsUnlockToastsModel::AchievementsUnlockToastsModel(QObject *parent) : QObject(parent) {}

AchievementsUnlockToastsModel::~AchievementsUnlockToastsModel()
{
    // Reads and saves have separate generations, and both must be closed so that neither resumes
    // into a destroyed model.
    m_loads.close();
    m_saves.close();
}

void AchievementsUnlockToastsModel::setServices(AchievementsScreenServices *services)
{
    if (services == m_services)
        return;
    m_services = services;
    emit servicesChanged();
    // When made in QML, starting is left to componentComplete. Services replaced after that are
    // stored, but do not trigger another read.
    if (!m_madeInQml)
        start();
}

void AchievementsUnlockToastsModel::componentComplete() { start(); }

void AchievementsUnlockToastsModel::start()
{
    const std::shared_ptr<AchievementsPoller> poller = pollerOf(m_services);
    // Shows the cached setting at once, so the switch need not stay unknown until the read below
    // has ended.
    if (poller && poller->toastSettings())
        setValue(poller->toastSettings()->enableUnlockToasts);
    runDetached(load(), lcAchievementsQuests, "reading the unlock notification setting");
}

std::shared_ptr<MediaServerClient> AchievementsUnlockToastsModel::client() const
{
    return activeClientOf(m_services);
}

QCoro::Task<void> AchievementsUnlockToastsModel::load()
{
    const FlowTicket ticket = m_loads.start(this);
    const std::shared_ptr<AchievementsPoller> poller = pollerOf(m_services);
    const std::shared_ptr<MediaServerClient> active = client();
    if (!poller || !active)
        co_return;
    const std::optional<UnlockToastSettings> settings = co_await poller->fetchUnlockToastSettings(active);
    // A failed read keeps the value already shown, cached or unknown.
    if (!ticket || !settings)
        co_return;
    setValue(settings->enableUnlockToasts);
}

void AchievementsUnlockToastsModel::set(bool enabled)
{
    runDetached(save(enabled), lcAchievementsQuests, "saving the unlock notification setting");
}

QCoro::Task<void> AchievementsUnlockToastsModel::save(bool enabled)
{
    const std::shared_ptr<AchievementsPoller> poller = pollerOf(m_services);
    const std::shared_ptr<MediaServerClient> active = client();
    // An unknown setting cannot be saved, as there would be no value to go back to on failure.
    if (!poller || !active || !m_value)
        co_return;
    const std::optional<bool> before = m_value;
    // A later read must not put back the value this save replaces.
    m_loads.cancel();
    const FlowTicket ticket = m_saves.join(this);
    // Shown before the answer arrives. With true stored, set(false) shows false immediately; if
    // the save fails, true comes back together with a notice.
    setValue(enabled);
    const bool saved = co_await poller->saveUnlockToasts(active, enabled);
    if (!ticket || saved)
        co_return;
    setValue(before);
    emit noticeRequested(currentAppLocalizations().friendsSaveFailed());
}

void AchievementsUnlockToastsModel::setValue(std::optional<bool> value)
{
    // Compares optionals, so unknown and false differ: a first read of false still signals,
    // because known changes although enabled does not.
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}

} // namespace tarvo
