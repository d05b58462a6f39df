#pragma once

// The badge list (the hub's badges under a filter, grouped by category, each
// category a section that opens and closes) and the badge chase (one badge's
// progress and the items the plugin suggests for it).

#include "ui/screens/achievements/achievements_page_model.h"
#include "util/models/record_list_model.h"

#include <QSet>

namespace tarvo {

enum class BadgeFilter { all, unlocked, locked };

// One category of the filtered badges, in the list's order.
struct BadgeGroup {
    QString name;
    std::vector<AchievementBadge> badges;
};
// The filtered badges grouped by category (empty: `otherLabel`), the groups
// in ascending code-unit order of their names.
std::vector<BadgeGroup> badgeGroups(const std::vector<AchievementBadge> &badges, BadgeFilter filter,
                                    const QString &otherLabel);

// A row of the badge list: a category's header or one of its badges.
struct BadgeListRow {
    bool header = false;
    QString category;
    // Header: "n of m badges" and whether the section is open.
    QString countLine;
    bool expanded = false;
    // Badge.
    QString badgeId, title, description, icon, rarity, unlockedLine;
    bool showsDescription = false;
    bool unlocked = false;
    int currentValue = 0, targetValue = 0;
    bool operator==(const BadgeListRow &) const = default;
};

class AchievementsBadgesScreenModel : public AchievementsPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsOverviewData *overview READ overview WRITE setOverview NOTIFY overviewChanged)
    // 0 all, 1 unlocked, 2 locked (the tabs' order).
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
public:
    explicit AchievementsBadgesScreenModel(QObject *parent = nullptr);

    AchievementsOverviewData *overview() const { return m_overviewData; }
    void setOverview(AchievementsOverviewData *overview);
    void setBadges(std::vector<AchievementBadge> badges);
    int filter() const { return int(m_filter); }
    void setFilter(int filter);
    QAbstractItemModel *rows() const { return m_rows; }
    const RecordListModel<BadgeListRow> &rowList() const { return *m_rows; }
    bool empty() const { return m_rows->count() == 0; }
    // Opens or closes a category's section.
    Q_INVOKABLE void toggle(const QString &category);

signals:
    void overviewChanged();
    void filterChanged();
    void rowsChanged();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService>, std::shared_ptr<MediaServerClient>, FlowTicket) override;

private:
    void rebuild();

    AchievementsOverviewData *m_overviewData = nullptr;
    std::vector<AchievementBadge> m_badges;
    BadgeFilter m_filter = BadgeFilter::all;
    QSet<QString> m_expanded;
    RecordListModel<BadgeListRow> *m_rows;
};

// "Movie · 1999 · 120 min": the parts present.
QString chaseItemLine(const ChaseItem &item);

struct ChaseItemRow {
    QString itemId, name, line;
    bool operator==(const ChaseItemRow &) const = default;
};

class AchievementsBadgeChaseScreenModel : public AchievementsPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsOverviewData *overview READ overview WRITE setOverview NOTIFY badgeChanged)
    Q_PROPERTY(QString badgeId READ badgeId WRITE setBadgeId NOTIFY badgeChanged)
    Q_PROPERTY(QString title READ title NOTIFY badgeChanged)
    Q_PROPERTY(QString description READ description NOTIFY badgeChanged)
    Q_PROPERTY(bool showsDescription READ showsDescription NOTIFY badgeChanged)
    Q_PROPERTY(QString rarity READ rarity NOTIFY badgeChanged)
    Q_PROPERTY(double progress READ progress NOTIFY badgeChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY chaseChanged)
    Q_PROPERTY(QAbstractItemModel *items READ items CONSTANT)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY chaseChanged)
public:
    explicit AchievementsBadgeChaseScreenModel(QObject *parent = nullptr);

    AchievementsOverviewData *overview() const { return m_overviewData; }
    void setOverview(AchievementsOverviewData *overview);
    QString badgeId() const { return m_badgeId; }
    void setBadgeId(const QString &id);
    void setBadge(const AchievementBadge &badge);
    QString title() const;
    QString description() const { return m_badge ? m_badge->description : QString(); }
    bool showsDescription() const;
    QString rarity() const { return m_badge ? m_badge->rarity : QString(); }
    double progress() const { return m_badge ? m_badge->progress() : 0; }
    QString progressText() const;
    QAbstractItemModel *items() const { return m_items; }
    const RecordListModel<ChaseItemRow> &itemList() const { return *m_items; }
    bool hasItems() const { return m_items->count() > 0; }
    const std::optional<BadgeChase> &chase() const { return m_chase; }

signals:
    void badgeChanged();
    void chaseChanged();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;

private:
    void findBadge();

    AchievementsOverviewData *m_overviewData = nullptr;
    QString m_badgeId;
    std::optional<AchievementBadge> m_badge;
    std::optional<BadgeChase> m_chase;
    RecordListModel<ChaseItemRow> *m_items;
};

} // namespace tarvo
