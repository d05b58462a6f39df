#include "ui/screens/achievements/achievements_hub_screen_model.h"

#include "l10n/app_localizations.h"
#include "ui/components/achievements/achievement_rules.h"

#include <algorithm>

namespace tarvo {

HubEntries hubEntries(const AchievementsOverview &overview, const HubFlags &flags)
{
    HubEntries entries;
    entries.unlockToasts = flags.available && flags.unlockToastsEnabled;
    entries.badgesTotal = int(overview.badges.size());
    entries.badgesUnlocked = int(std::count_if(overview.badges.begin(), overview.badges.end(),
                                               [](const AchievementBadge &b) { return b.unlocked; }));
    if (overview.questsEnabled && overview.quests && !overview.quests->isEmpty()) {
        entries.quests = true;
        const auto done = [](const AchievementQuest &q) { return q.completed; };
        entries.questsDone = int(std::count_if(overview.quests->daily.begin(), overview.quests->daily.end(), done)
                                 + std::count_if(overview.quests->weekly.begin(), overview.quests->weekly.end(), done));
    }
    entries.activity = overview.activityFeedEnabled;
    entries.friends = flags.socialAvailable;
    entries.leaderboard = overview.leaderboardEnabled;
    entries.appearance = overview.loadout && !overview.loadout->isEmpty();
    entries.libraryCompletion = !overview.libraryCompletion.isEmpty();
    entries.libraries = int(overview.libraryCompletion.size());
    return entries;
}

AchievementsHubScreenModel::AchievementsHubScreenModel(QObject *parent) : AchievementsPageModel(parent)
{
    // The entries that follow the plugin's flags follow the service.
    connect(this, &AchievementsPageModel::servicesChanged, this, [this] {
        if (m_watched)
            disconnect(m_watched, nullptr, this, nullptr);
        m_watched = service().get();
        if (m_watched)
            connect(m_watched, &AchievementsService::changed, this, &AchievementsHubScreenModel::recompute);
        recompute();
    });
}

AchievementsHubScreenModel::~AchievementsHubScreenModel() = default;

HubFlags AchievementsHubScreenModel::flags() const
{
    const std::shared_ptr<AchievementsService> achievements = service();
    if (!achievements)
        return {};
    return {achievements->available(), achievements->unlockToastsEnabled(), achievements->socialAvailable()};
}

void AchievementsHubScreenModel::recompute()
{
    m_entries = m_overview ? hubEntries(*m_overview, flags()) : HubEntries{};
    emit changed();
}

void AchievementsHubScreenModel::clearResults()
{
    m_failed = !m_overview;
    recompute();
}

QCoro::Task<void> AchievementsHubScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                                    std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    std::optional<AchievementsOverview> overview = co_await service->loadOverview(std::move(client));
    if (!ticket)
        co_return;
    m_overview = std::move(overview);
    m_failed = !m_overview;
    if (m_data)
        m_data->deleteLater();
    m_data = m_overview ? new AchievementsOverviewData(*m_overview, this) : nullptr;
    recompute();
}

QString AchievementsHubScreenModel::tierColorText() const { return hasRank() ? m_overview->rank->tier.color : QString(); }

QString AchievementsHubScreenModel::rankIconKey() const
{
    if (!hasRank())
        return QStringLiteral("emoji_events");
    return achievement_rules::rankIconKey(*m_overview->rank, m_overview->loadout ? &*m_overview->loadout : nullptr);
}

QString AchievementsHubScreenModel::rankTitle() const
{
    if (!hasRank())
        return {};
    return achievement_rules::rankTitle(*m_overview->rank, m_overview->loadout ? &*m_overview->loadout : nullptr);
}

int AchievementsHubScreenModel::score() const { return hasRank() ? int(m_overview->rank->score) : 0; }

double AchievementsHubScreenModel::progressPercent() const
{
    return hasRank() ? double(m_overview->rank->progressToNext) : 0;
}

QString AchievementsHubScreenModel::rankNextLine() const
{
    return hasRank() ? achievement_rules::rankNextLine(*m_overview->rank, currentAppLocalizations()) : QString();
}

int AchievementsHubScreenModel::summaryUnlocked() const { return hasSummary() ? int(m_overview->summary->unlocked) : 0; }
int AchievementsHubScreenModel::summaryTotal() const { return hasSummary() ? int(m_overview->summary->total) : 0; }
double AchievementsHubScreenModel::percentage() const { return hasSummary() ? m_overview->summary->percentage : 0; }
int AchievementsHubScreenModel::currentStreak() const
{
    return hasSummary() ? int(m_overview->summary->currentWatchStreak) : 0;
}
int AchievementsHubScreenModel::bestStreak() const { return hasSummary() ? int(m_overview->summary->bestWatchStreak) : 0; }

QStringList AchievementsHubScreenModel::showcaseIcons() const
{
    QStringList out;
    if (m_overview)
        for (const AchievementBadge &b : m_overview->equipped)
            out.append(b.icon);
    return out;
}

QStringList AchievementsHubScreenModel::showcaseRarities() const
{
    QStringList out;
    if (m_overview)
        for (const AchievementBadge &b : m_overview->equipped)
            out.append(b.rarity);
    return out;
}

QStringList AchievementsHubScreenModel::showcaseTitles() const
{
    QStringList out;
    if (m_overview) {
        const AppLocalizations l10n = currentAppLocalizations();
        for (const AchievementBadge &b : m_overview->equipped)
            out.append(achievement_rules::badgeTitle(b, l10n));
    }
    return out;
}

void AchievementsLibraryCompletionModel::setOverview(AchievementsOverviewData *overview)
{
    if (overview == m_overview)
        return;
    m_overview = overview;
    m_names.clear();
    m_percents.clear();
    if (overview) {
        std::vector<std::pair<QString, double>> percentByLibrary;
        const QMap<QString, int> &completion = overview->overview().libraryCompletion;
        for (auto it = completion.begin(); it != completion.end(); ++it)
            percentByLibrary.emplace_back(it.key(), double(it.value()));
        for (const achievement_rules::CompletionRow &row : achievement_rules::libraryCompletionRows(percentByLibrary)) {
            m_names.append(row.name);
            m_percents.append(row.percent);
        }
    }
    emit changed();
}

} // namespace tarvo
