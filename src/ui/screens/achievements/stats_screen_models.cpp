/*
 * Turns what the achievements service returns into rows and labels for four read-only pages:
 * statistics, activity, leaderboard and recap. A read runs the same way on each: await the
 * service, stop if the ticket no longer holds, store the result, then publish the notifier so
 * bindings read the new state. The two tabbed pages share a base that fills them through seeded()
 * from the hub's data, and through fetchTab() when a tab is chosen. A tab is known only by its
 * index, which picks both the label and the metric or period sent, so those lists must keep the
 * same order.
 */
#include "ui/screens/achievements/stats_screen_models.h"

#include "data/services/achievements_service.h"
#include "data/text/time_labels.h"
#include "l10n/app_localizations.h"
#include "ui/components/achievements/achievement_rules.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcAchievementsStats, "tarvotv.achievements.stats")

namespace tarvo {

namespace {

QString statNumber(std::int64_t value) { return QString::number(value); }

// The localized count messages take an int, so a 64-bit counter is clamped rather than cut:
// 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative number.
int statInt(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The kind is stored as a plain int because StatLine is declared ahead of the class that owns the
// enum. Headers and the clock line leave the value empty.
StatLine statLine(StatsScreenModel::LineKind kind, QString title, QString value = {})
{
    return StatLine{int(kind), std::move(title), std::move(value)};
}

} // namespace

// The keys are looked up as they stand in the counters the server sent, so a misspelt key raises
// no error: its row is simply missing from the page. The labels are read on each call and follow
// the localizations passed in.
std::vector<StatGroup> statGroups(const AppLocalizations &l10n)
{
    auto c = [](const char *key, QString label) { return std::pair<QString, QString>(QString::fromLatin1(key), label); };
    return {
        {l10n.achievementsStatsWatched(),
         {c("TotalItemsWatched", l10n.achievementsStatItems()), c("MoviesWatched", l10n.achievementsStatMovies()),
          c("SeriesCompleted", l10n.achievementsStatSeries()), c("TotalHoursWatched", l10n.achievementsStatHours()),
          c("DaysWatched", l10n.achievementsStatDays()), c("RewatchCount", l10n.achievementsStatRewatches())}},
        {l10n.achievementsStatsBests(),
         {c("BestWatchStreak", l10n.achievementsStatBestWatchStreak()),
          c("BestLoginStreak", l10n.achievementsStatBestLoginStreak()),
          c("MaxEpisodesInSingleDay", l10n.achievementsStatMostEpisodes()),
          c("MaxMoviesInSingleDay", l10n.achievementsStatMostMovies()),
          c("LongestItemMinutes", l10n.achievementsStatLongestItem()),
          c("BestComboCount", l10n.achievementsStatBestCombo())}},
        {l10n.achievementsStatsHabits(),
         {c("LateNightSessions", l10n.achievementsStatLateNight()),
          c("EarlyMorningSessions", l10n.achievementsStatEarlyMorning()),
          c("WeekendSessions", l10n.achievementsStatWeekend()), c("DaysLoggedIn", l10n.achievementsStatDaysSignedIn())}},
        {l10n.achievementsStatsVariety(),
         {c("UniqueLibrariesVisited", l10n.achievementsStatLibraries()),
          c("UniqueGenresWatched", l10n.achievementsStatGenres()),
          c("UniqueDecadesWatched", l10n.achievementsStatDecades()),
          c("UniqueCountriesWatched", l10n.achievementsStatCountries()),
          c("UniqueLanguagesWatched", l10n.achievementsStatLanguages())}},
    };
}

// Builds the page from top to bottom as one flat list. With MoviesWatched = 12 as the only
// counter, no clock counts and no server totals, the result is two lines: the first group's header
// and the movies row with "12". The other three groups add nothing.
QList<StatLine> statLines(const AchievementStats &stats, const AppLocalizations &l10n)
{
    QList<StatLine> lines;
    for (const StatGroup &group : statGroups(l10n)) {
        QList<StatLine> rows;
        for (const auto &[key, label] : group.counters) {
            const auto it = stats.counters.constFind(key);
            // Only an absent counter is skipped; one that is present with the value 0 still gets a
            // row showing "0".
            if (it == stats.counters.constEnd())
                continue;
            // The one counter shown as a duration; the rest are bare numbers, which need no
            // clamping because statNumber prints all 64 bits.
            const QString value = key == QLatin1String("LongestItemMinutes") ? l10n.minutesShort(statInt(*it))
                                                                              : statNumber(*it);
            rows.append(statLine(StatsScreenModel::Stat, label, value));
        }
        // The rows are gathered before the header is added, so a group without counters leaves no
        // lone title behind.
        if (rows.isEmpty())
            continue;
        lines.append(statLine(StatsScreenModel::Header, group.title));
        lines.append(rows);
    }
    // The Clock line carries only its title. The counts for the chart come from the watchClock
    // property, so the lines and m_stats have to be replaced together, as fetch does.
    if (!achievement_rules::watchClockBars(stats.watchClock).empty()) {
        lines.append(statLine(StatsScreenModel::Header, l10n.achievementsStatsClock()));
        lines.append(statLine(StatsScreenModel::Clock, l10n.achievementsStatsClock()));
    }
    // Unlike the user's counters, the server's totals are not filtered one by one: once the block
    // is present, its zeros are shown too. The items, movies and series rows reuse the labels of
    // the first group, and the header above tells them apart.
    if (const std::optional<ServerStats> &server = stats.serverStats) {
        lines.append(statLine(StatsScreenModel::Header, l10n.achievementsStatsServer()));
        lines.append(statLine(StatsScreenModel::Stat, l10n.achievementsStatUsers(), statNumber(server->totalUsers)));
        lines.append(statLine(StatsScreenModel::Stat, l10n.achievementsStatBadgesUnlocked(), statNumber(server->totalBadgesUnlocked)));
        lines.append(statLine(StatsScreenModel::Stat, l10n.achievementsStatItems(), statNumber(server->totalItemsWatched)));
        lines.append(statLine(StatsScreenModel::Stat, l10n.achievementsStatMovies(), statNumber(server->totalMoviesWatched)));
        lines.append(statLine(StatsScreenModel::Stat, l10n.achievementsStatSeries(), statNumber(server->totalSeriesCompleted)));
        lines.append(statLine(StatsScreenModel::Stat, l10n.achievementsStatScoreEarned(), statNumber(server->totalAchievementScore)));
        // A server without a most common badge gets no row, rather than a label with a blank
        // value.
        if (!server->mostCommonBadge.isEmpty())
            lines.append(statLine(StatsScreenModel::Stat, l10n.achievementsStatCommonBadge(), server->mostCommonBadge));
    }
    return lines;
}

// Entry n belongs to tab n of leaderboardTabLabels: index 3 sends "hours" under the hours label.
// Add, remove or move an entry in both lists at once.
QStringList leaderboardMetrics()
{
    return {QString(), QStringLiteral("movies"), QStringLiteral("episodes"), QStringLiteral("hours"),
            QStringLiteral("streak"), QStringLiteral("series"), QStringLiteral("unlocked")};
}

// Matched by index with recapTabLabels; index 1, "month", is the tab the recap page starts on.
QStringList recapPeriods() { return {QStringLiteral("week"), QStringLiteral("month"), QStringLiteral("year")}; }

// ---- statistics ----------------------------------------------------------------

StatsScreenModel::StatsScreenModel(QObject *parent)
    : AchievementsPageModel(parent)
    , m_lines(new RecordListModel<StatLine>({RecordListModel<StatLine>::field("kind", &StatLine::kind),
                                             RecordListModel<StatLine>::field("title", &StatLine::title),
                                             RecordListModel<StatLine>::field("valueText", &StatLine::valueText)},
                                            this))
    , m_notifier(this)
{
    // Started in the body, when every member that the property getters read has been built.
    m_notifier.start();
}

StatsScreenModel::~StatsScreenModel() = default;

// The result has exactly 24 entries whatever the server sent: hours without a count become 0, and
// keys outside 0 to 23 are ignored. A clock holding only {20: 3} gives 3 at index 20 and 0
// elsewhere.
QVariantList StatsScreenModel::watchClock() const
{
    QVariantList counts;
    for (std::int64_t hour = 0; hour < 24; ++hour)
        counts.append(qint64(m_stats.watchClock.value(hour, 0)));
    return counts;
}

QCoro::Task<void> StatsScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                          std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    AchievementStats stats = co_await service->fetchStats(client);
    // A ticket that no longer holds drops the answer before any member is touched.
    if (!ticket)
        co_return;
    // Both empty() and watchClock() read m_stats, so it is replaced before the notifier publishes.
    m_stats = std::move(stats);
    m_lines->setRows(statLines(m_stats, currentAppLocalizations()));
    m_notifier.publish();
}

// ---- activity ------------------------------------------------------------------

ActivityScreenModel::ActivityScreenModel(QObject *parent)
    : AchievementsPageModel(parent)
    , m_entries(new RecordListModel<ActivityRow>({RecordListModel<ActivityRow>::field("userName", &ActivityRow::userName),
                                                  RecordListModel<ActivityRow>::field("badgeTitle", &ActivityRow::badgeTitle),
                                                  RecordListModel<ActivityRow>::field("rarity", &ActivityRow::rarity),
                                                  RecordListModel<ActivityRow>::field("iconName", &ActivityRow::iconName),
                                                  RecordListModel<ActivityRow>::field("timeText", &ActivityRow::timeText)},
                                                 this))
    , m_notifier(this)
{
    m_notifier.start();
}

ActivityScreenModel::~ActivityScreenModel() = default;

QCoro::Task<void> ActivityScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                             std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    const std::vector<ActivityEntry> entries = co_await service->fetchActivity(client);
    if (!ticket)
        co_return;
    const AppLocalizations &l10n = currentAppLocalizations();
    // Taken once, after the answer has arrived, so all the rows measure their age from the same
    // moment. It comes from the service's clock, not straight from the system.
    const QDateTime now = service->clock()->now();
    QList<ActivityRow> rows;
    for (const ActivityEntry &entry : entries) {
        ActivityRow row{entry.userName, entry.title, entry.rarity, entry.icon, {}};
        // An unlock without a usable time keeps its row, with the time text left empty.
        if (entry.at && entry.at->isValid())
            row.timeText = relativeTimeLabel(l10n, *entry.at, now);
        rows.append(row);
    }
    // The rows go in before publishing because empty() is derived from the row count.
    m_entries->setRows(rows);
    m_notifier.publish();
}

// ---- tabbed pages --------------------------------------------------------------

AchievementsTabbedPage::AchievementsTabbedPage(QStringList tabLabels, int selectedIndex, QObject *parent)
    : AchievementsPageModel(parent)
    , m_tabLabels(std::move(tabLabels))
    , m_selectedIndex(selectedIndex)
{
}

// Closes the generation that selectTab draws its tickets from. A tab read that is still waiting
// depends on its ticket to stop before it touches the page.
AchievementsTabbedPage::~AchievementsTabbedPage() { m_tabs.close(); }

QCoro::Task<void> AchievementsTabbedPage::fetch(std::shared_ptr<AchievementsService>, std::shared_ptr<MediaServerClient>,
                                                FlowTicket)
{
    // The lone co_return makes this a coroutine that ends at once, so the caller still gets a task
    // to await.
    co_return;
}

// The seed and the overview may be assigned in either order. An empty seed that arrives after the
// overview is ignored, and one that arrives before it is replaced when the overview comes. A real
// AchievementsHubSeed is taken in both cases, so of two real sources the later one wins.
void AchievementsTabbedPage::setSeed(const QVariant &seed)
{
    // No seed given next to the hub's overview: the overview's stays.
    if (!seed.canConvert<AchievementsHubSeed>() && m_overview)
        return;
    m_seed = seed;
    emit seedChanged();
    // A value that is no seed becomes an empty one, which clears the page instead of leaving old
    // rows.
    seeded(seed.canConvert<AchievementsHubSeed>() ? seed.value<AchievementsHubSeed>() : AchievementsHubSeed{});
}

// The leaderboard and the recap are copied into the seed, so the page does not need the overview
// to live on; the QPointer turns null when it is destroyed. A null overview leaves the seed as it
// is.
void AchievementsTabbedPage::setOverview(AchievementsOverviewData *overview)
{
    m_overview = overview;
    if (!overview)
        return;
    AchievementsHubSeed seed;
    seed.leaderboard = overview->overview().leaderboard;
    seed.recap = overview->overview().recap;
    setSeed(QVariant::fromValue(seed));
}

// QML cannot await a task, so the work runs detached; selectTab is there for callers that can.
void AchievementsTabbedPage::select(int index)
{
    runDetached(selectTab(index), lcAchievementsStats, "reading another achievements tab");
}

// The checks come before any change, so a refused choice leaves the selection and the ticket in
// use alone. With the leaderboard's seven labels, 0 to 6 are accepted. Choosing the tab already
// selected is not refused: it reads the data again, without a selectedIndexChanged.
QCoro::Task<void> AchievementsTabbedPage::selectTab(int index)
{
    if (m_tabLoading || index < 0 || index >= m_tabLabels.size())
        co_return;
    std::shared_ptr<AchievementsService> achievements = service();
    std::shared_ptr<MediaServerClient> signedIn = client();
    if (!achievements || !signedIn)
        co_return;
    const FlowTicket ticket = m_tabs.start(this);
    if (index != m_selectedIndex) {
        m_selectedIndex = index;
        emit selectedIndexChanged();
    }
    // Set before the await, so that a second choice made during the read is turned away by the
    // first check.
    m_tabLoading = true;
    emit tabLoadingChanged();
    co_await fetchTab(std::move(achievements), std::move(signedIn), index, ticket);
    // The page may have gone during the await; members are touched only while the ticket holds.
    if (!ticket)
        co_return;
    m_tabLoading = false;
    emit tabLoadingChanged();
}

// ---- leaderboard ---------------------------------------------------------------

namespace {

// Same order as leaderboardMetrics.
QStringList leaderboardTabLabels(const AppLocalizations &l10n)
{
    return {l10n.achievementsScoreLabel(), l10n.movies(), l10n.episodes(), l10n.achievementsHours(),
            l10n.achievementsStreak(), l10n.series(), l10n.achievementsBadges()};
}

QStringList recapTabLabels(const AppLocalizations &l10n)
{
    return {l10n.achievementsPeriodWeek(), l10n.achievementsPeriodMonth(), l10n.achievementsPeriodYear()};
}

} // namespace

// The labels are read once here and kept in a const list, so a page already open keeps the
// language it was built with. Index 0 is the score.
LeaderboardScreenModel::LeaderboardScreenModel(QObject *parent)
    : AchievementsTabbedPage(leaderboardTabLabels(currentAppLocalizations()), 0, parent)
    , m_entries(new RecordListModel<LeaderboardRow>(
          {RecordListModel<LeaderboardRow>::field("position", &LeaderboardRow::position),
           RecordListModel<LeaderboardRow>::field("userName", &LeaderboardRow::userName),
           RecordListModel<LeaderboardRow>::field("subtitle", &LeaderboardRow::subtitle),
           RecordListModel<LeaderboardRow>::field("value", &LeaderboardRow::value)},
          this))
    , m_notifier(this)
{
    m_notifier.start();
}

LeaderboardScreenModel::~LeaderboardScreenModel() = default;

// Serves both the hub's seed and a tab's answer. Positions follow the order received, with no
// sorting and no shared places: two entries with equal values stand at 1 and 2.
void LeaderboardScreenModel::setEntries(const std::vector<LeaderboardEntry> &entries)
{
    const AppLocalizations &l10n = currentAppLocalizations();
    QList<LeaderboardRow> rows;
    int position = 0;
    // The value is worked out from the entry alone; the chosen metric is not passed on.
    for (const LeaderboardEntry &entry : entries)
        rows.append(LeaderboardRow{++position, entry.userName, achievement_rules::leaderboardSubtitle(entry, l10n),
                                   qint64(achievement_rules::leaderboardValue(entry))});
    m_entries->setRows(rows);
    m_notifier.publish();
}

QCoro::Task<void> LeaderboardScreenModel::fetchTab(std::shared_ptr<AchievementsService> service,
                                                   std::shared_ptr<MediaServerClient> client, int index, FlowTicket ticket)
{
    // value() gives a null string for an index past the end, the same text as the score tab sends.
    // A metrics list shorter than the labels would therefore show scores under the wrong tab
    // without an error.
    std::vector<LeaderboardEntry> entries = co_await service->fetchLeaderboard(client, leaderboardMetrics().value(index));
    if (ticket)
        setEntries(entries);
}

// ---- recap ---------------------------------------------------------------------

RecapScreenModel::RecapScreenModel(QObject *parent)
    : AchievementsTabbedPage(recapTabLabels(currentAppLocalizations()), 1, parent)
    , m_notifier(this)
{
    m_notifier.start();
}

RecapScreenModel::~RecapScreenModel() = default;

// A missing recap is stored as well: it turns hasRecap false and empties the labels and lists. One
// publish covers all the properties, since each is computed from m_recap.
void RecapScreenModel::setRecap(const std::optional<AchievementRecap> &recap)
{
    m_recap = recap;
    m_notifier.publish();
}

// The number is joined to the same word the leaderboard uses as a tab label, so the word does not
// change with the count.
QString RecapScreenModel::moviesLabel() const
{
    return m_recap ? statNumber(m_recap->moviesWatched) + QLatin1Char(' ') + currentAppLocalizations().movies() : QString();
}

QString RecapScreenModel::episodesLabel() const
{
    return m_recap ? statNumber(m_recap->episodesWatched) + QLatin1Char(' ') + currentAppLocalizations().episodes() : QString();
}

// Here the localized message takes the count itself, hence the clamp to int.
QString RecapScreenModel::daysLabel() const
{
    return m_recap ? currentAppLocalizations().achievementsDaysWatched(statInt(m_recap->daysWatched)) : QString();
}

QString RecapScreenModel::badgesLabel() const
{
    return m_recap ? currentAppLocalizations().achievementsBadgesEarned(statInt(m_recap->badgesUnlocked)) : QString();
}

// The member pointer picks which list to read, so genres, directors and actors share one body.
// Names and counts walk the same list in the same order and pair up by index: {Drama 9, Comedy 4}
// gives [Drama, Comedy] here and [9, 4] from countsOf.
QStringList RecapScreenModel::namesOf(std::vector<RecapCount> AchievementRecap::*list) const
{
    QStringList names;
    if (m_recap) {
        for (const RecapCount &c : (*m_recap).*list)
            names.append(c.name);
    }
    return names;
}

QVariantList RecapScreenModel::countsOf(std::vector<RecapCount> AchievementRecap::*list) const
{
    QVariantList counts;
    if (m_recap) {
        for (const RecapCount &c : (*m_recap).*list)
            counts.append(qint64(c.count));
    }
    return counts;
}

QCoro::Task<void> RecapScreenModel::fetchTab(std::shared_ptr<AchievementsService> service,
                                             std::shared_ptr<MediaServerClient> client, int index, FlowTicket ticket)
{
    std::optional<AchievementRecap> recap = co_await service->fetchRecap(client, recapPeriods().value(index));
    // An answer without a recap is passed on too, so the previous period's figures do not stay
    // under the new tab.
    if (ticket)
        setRecap(recap);
}

} // namespace tarvo
