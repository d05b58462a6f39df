/*
 * Holds two models over the same overview data. The badge list keeps its own copy of the badges,
 * and a change of badges, filter or open sections rebuilds the rows through badgeGroups(). The
 * chase model looks up one badge by id in the overview, then fetch() adds the progress and
 * suggested items that the service returns. In both, the rows are replaced before the signal that
 * announces them, because the properties QML reads again are computed from the row count.
 */
#include "ui/screens/achievements/achievements_badges_screen_model.h"

#include "l10n/app_localizations.h"
#include "ui/components/achievements/achievement_rules.h"

#include <algorithm>
#include <map>

namespace tarvo {

// A category gets a group only once a badge passes the filter, so no group is ever empty. Within a
// group the badges keep their input order. Code-unit order puts "Zed" before "apple", as capitals
// come first.
std::vector<BadgeGroup> badgeGroups(const std::vector<AchievementBadge> &badges, BadgeFilter filter,
                                    const QString &otherLabel)
{
    // std::map over QString orders by code units, case-sensitive.
    std::map<QString, std::vector<AchievementBadge>> groups;
    for (const AchievementBadge &badge : badges) {
        if ((filter == BadgeFilter::unlocked && !badge.unlocked) || (filter == BadgeFilter::locked && badge.unlocked))
            continue;
        // Badges without a category share a group with those whose category happens to equal
        // `otherLabel`.
        groups[badge.category.isEmpty() ? otherLabel : badge.category].push_back(badge);
    }
    std::vector<BadgeGroup> out;
    // The members are moved out of the map, which is discarded afterwards; the name is a const key
    // and is copied.
    for (auto &[name, members] : groups)
        out.push_back({name, std::move(members)});
    return out;
}

namespace {

using BadgeRows = RecordListModel<BadgeListRow>;

BadgeRows *badgeRows(QObject *parent)
{
    return new BadgeRows(
        {BadgeRows::field("header", &BadgeListRow::header), BadgeRows::field("category", &BadgeListRow::category),
         BadgeRows::field("countLine", &BadgeListRow::countLine), BadgeRows::field("expanded", &BadgeListRow::expanded),
         BadgeRows::field("badgeId", &BadgeListRow::badgeId), BadgeRows::field("title", &BadgeListRow::title),
         BadgeRows::field("description", &BadgeListRow::description), BadgeRows::field("icon", &BadgeListRow::icon),
         BadgeRows::field("rarity", &BadgeListRow::rarity), BadgeRows::field("unlockedLine", &BadgeListRow::unlockedLine),
         BadgeRows::field("showsDescription", &BadgeListRow::showsDescription),
         BadgeRows::field("unlocked", &BadgeListRow::unlocked),
         BadgeRows::field("currentValue", &BadgeListRow::currentValue),
         BadgeRows::field("targetValue", &BadgeListRow::targetValue)},
        parent);
}

using ItemRows = RecordListModel<ChaseItemRow>;

} // namespace

// The row model is made once and only refilled later, which is what lets the `rows` property be
// CONSTANT.
AchievementsBadgesScreenModel::AchievementsBadgesScreenModel(QObject *parent)
    : AchievementsPageModel(parent)
    , m_rows(badgeRows(this))
{
}

void AchievementsBadgesScreenModel::setOverview(AchievementsOverviewData *overview)
{
    if (overview == m_overviewData)
        return;
    m_overviewData = overview;
    // Emitted before the rows are rebuilt, so a directly connected handler still sees the old
    // rows; rowsChanged follows from setBadges(). A null overview empties the list.
    emit overviewChanged();
    setBadges(overview ? overview->overview().badges : std::vector<AchievementBadge>{});
}

// Filter and open sections survive a new set of badges.
void AchievementsBadgesScreenModel::setBadges(std::vector<AchievementBadge> badges)
{
    m_badges = std::move(badges);
    rebuild();
}

void AchievementsBadgesScreenModel::setFilter(int filter)
{
    // Clamping before the cast keeps the value among the three enumerators: -1 becomes 0 (all) and
    // 7 becomes 2 (locked). The bounds must follow BadgeFilter if it grows.
    const BadgeFilter next = BadgeFilter(std::clamp(filter, 0, 2));
    if (next == m_filter)
        return;
    m_filter = next;
    emit filterChanged();
    rebuild();
}

void AchievementsBadgesScreenModel::toggle(const QString &category)
{
    // remove() returns true when the name was in the set, so an open section closes and otherwise
    // the name is added. Sections are remembered by displayed name, not by row, and so stay open
    // while a filter hides them.
    if (!m_expanded.remove(category))
        m_expanded.insert(category);
    rebuild();
}

QCoro::Task<void> AchievementsBadgesScreenModel::fetch(std::shared_ptr<AchievementsService>,
                                                       std::shared_ptr<MediaServerClient>, FlowTicket)
{
    // The list shows the hub's badges; it never loads.
    co_return;
}

void AchievementsBadgesScreenModel::rebuild()
{
    const AppLocalizations l10n = currentAppLocalizations();
    QList<BadgeListRow> rows;
    for (const BadgeGroup &group : badgeGroups(m_badges, m_filter, l10n.other())) {
        BadgeListRow header;
        header.header = true;
        header.category = group.name;
        // Counts within the filtered group, not the whole category. With five badges, two of them
        // unlocked, the numbers are 2 and 5 under all, 2 and 2 under unlocked, and 0 and 3 under
        // locked.
        const auto unlocked = std::count_if(group.badges.begin(), group.badges.end(),
                                            [](const AchievementBadge &b) { return b.unlocked; });
        header.countLine = l10n.achievementsBadgeCount(int(unlocked), int(group.badges.size()));
        header.expanded = m_expanded.contains(group.name);
        rows.append(header);
        // A closed section contributes its header alone.
        if (!header.expanded)
            continue;
        for (const AchievementBadge &badge : group.badges) {
            BadgeListRow row;
            row.category = group.name;
            row.badgeId = badge.id;
            row.title = achievement_rules::badgeTitle(badge, l10n);
            row.description = badge.description;
            row.showsDescription = achievement_rules::badgeShowsDescription(badge);
            row.icon = badge.icon;
            row.rarity = badge.rarity;
            row.unlocked = badge.unlocked;
            row.currentValue = int(badge.currentValue);
            row.targetValue = int(badge.targetValue);
            row.unlockedLine = achievement_rules::badgeUnlockedLine(badge, l10n);
            rows.append(row);
        }
    }
    m_rows->setRows(rows);
    emit rowsChanged();
}

// A year or running time of zero or less counts as unknown and is left out together with its
// separator, so a film without a year reads "Movie · 120 min". With nothing known the line is
// empty.
QString chaseItemLine(const ChaseItem &item)
{
    QStringList parts;
    if (!item.type.isEmpty())
        parts.append(item.type);
    if (item.year > 0)
        parts.append(QString::number(item.year));
    if (item.runTimeMinutes > 0)
        parts.append(currentAppLocalizations().minutesShort(int(item.runTimeMinutes)));
    return parts.join(QStringLiteral(" · "));
}

AchievementsBadgeChaseScreenModel::AchievementsBadgeChaseScreenModel(QObject *parent)
    : AchievementsPageModel(parent)
    , m_items(new ItemRows({ItemRows::field("itemId", &ChaseItemRow::itemId),
                            ItemRows::field("name", &ChaseItemRow::name), ItemRows::field("line", &ChaseItemRow::line)},
                           this))
{
}

void AchievementsBadgeChaseScreenModel::setOverview(AchievementsOverviewData *overview)
{
    if (overview == m_overviewData)
        return;
    m_overviewData = overview;
    // Also announces the new overview, since that property notifies through badgeChanged.
    findBadge();
}

void AchievementsBadgeChaseScreenModel::setBadgeId(const QString &id)
{
    if (id == m_badgeId)
        return;
    m_badgeId = id;
    findBadge();
}

// Runs after a change of either the overview or the id, so QML may set the two in any order. The
// first badge with the id is copied; without a match there is no badge, and title, description and
// rarity read as empty.
void AchievementsBadgeChaseScreenModel::findBadge()
{
    m_badge.reset();
    if (m_overviewData) {
        for (const AchievementBadge &badge : m_overviewData->overview().badges) {
            if (badge.id == m_badgeId) {
                m_badge = badge;
                break;
            }
        }
    }
    emit badgeChanged();
    // progressText falls back on the badge but notifies through chaseChanged, so a new badge has
    // to emit both signals.
    emit chaseChanged();
}

// Takes the badge as given, without a lookup. A later change of overview or id searches again and
// replaces it.
void AchievementsBadgeChaseScreenModel::setBadge(const AchievementBadge &badge)
{
    m_badgeId = badge.id;
    m_badge = badge;
    emit badgeChanged();
    emit chaseChanged();
}

QString AchievementsBadgeChaseScreenModel::title() const
{
    return m_badge ? achievement_rules::badgeTitle(*m_badge, currentAppLocalizations()) : QString();
}

bool AchievementsBadgeChaseScreenModel::showsDescription() const
{
    return m_badge && !m_badge->description.isEmpty() && !m_badge->descriptionHidden();
}

QString AchievementsBadgeChaseScreenModel::progressText() const
{
    // The fetched chase takes precedence over the badge's own numbers: a chase at 7 of 10 shows "7
    // / 10" even if the badge says 5. With neither, the text is "0 / 0".
    const std::int64_t current = m_chase ? m_chase->progressCurrent : (m_badge ? m_badge->currentValue : 0);
    const std::int64_t target = m_chase ? m_chase->progressTarget : (m_badge ? m_badge->targetValue : 0);
    return QStringLiteral("%1 / %2").arg(current).arg(target);
}

QCoro::Task<void> AchievementsBadgeChaseScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                                           std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    std::optional<BadgeChase> chase = co_await service->fetchBadgeChase(std::move(client), m_badgeId);
    // The ticket may lapse while the request is awaited; the result is then dropped, and the
    // earlier chase and rows stay as they were.
    if (!ticket)
        co_return;
    m_chase = std::move(chase);
    QList<ChaseItemRow> rows;
    // No chase leaves `rows` empty, which clears the items of an earlier fetch.
    if (m_chase)
        for (const ChaseItem &item : m_chase->items)
            rows.append({item.id, item.name, chaseItemLine(item)});
    m_items->setRows(rows);
    emit chaseChanged();
}

} // namespace tarvo
