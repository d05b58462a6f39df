#pragma once

// The read-only achievements pages: the user's statistics with the server's
// totals, the server's recent unlocks, the leaderboard by metric and the
// recap of a week, month or year. The statistics and the activity load when
// opened; the leaderboard and the recap start from what the hub read and ask
// again only when another tab is chosen, one request at a time.

#include "data/models/achievement_models.h"
#include "ui/screens/achievements/achievements_page_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class AchievementsService;
class AppLocalizations;
class MediaServerClient;

// One line of the statistics page, in the order shown.
struct StatLine {
    // A StatsScreenModel::LineKind.
    int kind = 0;
    QString title;
    QString valueText;
    bool operator==(const StatLine &) const = default;
};

// A titled group of counters, each a counter key and its label.
struct StatGroup {
    QString title;
    std::vector<std::pair<QString, QString>> counters;
};
// The four groups of the statistics page, in their order.
std::vector<StatGroup> statGroups(const AppLocalizations &l10n);
// The page's lines: each group that has a counter (a header and its rows,
// "LongestItemMinutes" in minutes), the watch clock's header and chart when
// any hour has a count, and the server's totals when the plugin gave them.
QList<StatLine> statLines(const AchievementStats &stats, const AppLocalizations &l10n);

// The leaderboard's metrics in tab order: the text sent (empty: the score).
QStringList leaderboardMetrics();
// The recap's periods in tab order.
QStringList recapPeriods();

struct ActivityRow {
    QString userName, badgeTitle, rarity, iconName, timeText;
    bool operator==(const ActivityRow &) const = default;
};

struct LeaderboardRow {
    int position = 0;
    QString userName, subtitle;
    qint64 value = 0;
    bool operator==(const LeaderboardRow &) const = default;
};

// What the hub read for the leaderboard and the recap pages, handed on to
// them as a page property.
struct AchievementsHubSeed {
    std::vector<LeaderboardEntry> leaderboard;
    std::optional<AchievementRecap> recap;
};

// The statistics: counter groups, the hour-of-day chart and the server's totals.
class StatsScreenModel : public AchievementsPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *lines READ lines CONSTANT)
    // 24 counts, hour 0 first.
    Q_PROPERTY(QVariantList watchClock READ watchClock NOTIFY watchClockChanged)
public:
    enum LineKind { Header, Stat, Clock };
    Q_ENUM(LineKind)

    explicit StatsScreenModel(QObject *parent = nullptr);
    ~StatsScreenModel() override;

    bool empty() const { return m_stats.isEmpty(); }
    RecordListModelBase *lines() const { return m_lines; }
    QVariantList watchClock() const;

signals:
    void emptyChanged();
    void watchClockChanged();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;

private:
    AchievementStats m_stats;
    RecordListModel<StatLine> *m_lines;
    PropertyNotifier m_notifier;
};

// The server's recent unlocks.
class ActivityScreenModel : public AchievementsPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *entries READ entries CONSTANT)
public:
    explicit ActivityScreenModel(QObject *parent = nullptr);
    ~ActivityScreenModel() override;

    bool empty() const { return m_entries->count() == 0; }
    RecordListModelBase *entries() const { return m_entries; }

signals:
    void emptyChanged();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;

private:
    RecordListModel<ActivityRow> *m_entries;
    PropertyNotifier m_notifier;
};

// A page of tabs that starts from what the hub read (no request on opening)
// and reads again only when another tab is chosen, one tab at a time; the
// tab strip stays while a tab loads.
class AchievementsTabbedPage : public AchievementsPageModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    // A tab's read is under way.
    Q_PROPERTY(bool tabLoading READ tabLoading NOTIFY tabLoadingChanged)
    // What the hub read (an AchievementsHubSeed), shown until a tab is chosen.
    Q_PROPERTY(QVariant seed READ seed WRITE setSeed NOTIFY seedChanged)
    // The hub's overview, as the hub hands it to every page it opens: its
    // leaderboard and recap become the seed.
    Q_PROPERTY(tarvo::AchievementsOverviewData *overview READ overview WRITE setOverview NOTIFY seedChanged)
public:
    AchievementsTabbedPage(QStringList tabLabels, int selectedIndex, QObject *parent = nullptr);
    ~AchievementsTabbedPage() override;

    QStringList tabLabels() const { return m_tabLabels; }
    int selectedIndex() const { return m_selectedIndex; }
    bool tabLoading() const { return m_tabLoading; }
    QVariant seed() const { return m_seed; }
    void setSeed(const QVariant &seed);
    AchievementsOverviewData *overview() const { return m_overview; }
    void setOverview(AchievementsOverviewData *overview);

    // A tab was chosen: nothing while one loads or without a server.
    Q_INVOKABLE void select(int index);
    QCoro::Task<void> selectTab(int index);

signals:
    void selectedIndexChanged();
    void tabLoadingChanged();
    void seedChanged();

protected:
    // Nothing is read on opening.
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;
    virtual void seeded(const AchievementsHubSeed &seed) = 0;
    // Reads the tab's data and shows it while the ticket holds.
    virtual QCoro::Task<void> fetchTab(std::shared_ptr<AchievementsService> service,
                                       std::shared_ptr<MediaServerClient> client, int index, FlowTicket ticket) = 0;

private:
    const QStringList m_tabLabels;
    int m_selectedIndex;
    bool m_tabLoading = false;
    QVariant m_seed;
    QPointer<AchievementsOverviewData> m_overview;
    FlowGeneration m_tabs;
};

class LeaderboardScreenModel : public AchievementsTabbedPage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *entries READ entries CONSTANT)
public:
    explicit LeaderboardScreenModel(QObject *parent = nullptr);
    ~LeaderboardScreenModel() override;

    bool empty() const { return m_entries->count() == 0; }
    RecordListModelBase *entries() const { return m_entries; }
    void setEntries(const std::vector<LeaderboardEntry> &entries);

signals:
    void emptyChanged();

protected:
    void seeded(const AchievementsHubSeed &seed) override { setEntries(seed.leaderboard); }
    QCoro::Task<void> fetchTab(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                               int index, FlowTicket ticket) override;

private:
    RecordListModel<LeaderboardRow> *m_entries;
    PropertyNotifier m_notifier;
};

class RecapScreenModel : public AchievementsTabbedPage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasRecap READ hasRecap NOTIFY hasRecapChanged)
    Q_PROPERTY(QString moviesLabel READ moviesLabel NOTIFY moviesLabelChanged)
    Q_PROPERTY(QString episodesLabel READ episodesLabel NOTIFY episodesLabelChanged)
    Q_PROPERTY(QString daysLabel READ daysLabel NOTIFY daysLabelChanged)
    Q_PROPERTY(QString badgesLabel READ badgesLabel NOTIFY badgesLabelChanged)
    Q_PROPERTY(QStringList genreNames READ genreNames NOTIFY genreNamesChanged)
    Q_PROPERTY(QVariantList genreCounts READ genreCounts NOTIFY genreCountsChanged)
    Q_PROPERTY(QStringList directorNames READ directorNames NOTIFY directorNamesChanged)
    Q_PROPERTY(QVariantList directorCounts READ directorCounts NOTIFY directorCountsChanged)
    Q_PROPERTY(QStringList actorNames READ actorNames NOTIFY actorNamesChanged)
    Q_PROPERTY(QVariantList actorCounts READ actorCounts NOTIFY actorCountsChanged)
public:
    explicit RecapScreenModel(QObject *parent = nullptr);
    ~RecapScreenModel() override;

    bool hasRecap() const { return m_recap.has_value(); }
    QString moviesLabel() const;
    QString episodesLabel() const;
    QString daysLabel() const;
    QString badgesLabel() const;
    QStringList genreNames() const { return namesOf(&AchievementRecap::topGenres); }
    QVariantList genreCounts() const { return countsOf(&AchievementRecap::topGenres); }
    QStringList directorNames() const { return namesOf(&AchievementRecap::topDirectors); }
    QVariantList directorCounts() const { return countsOf(&AchievementRecap::topDirectors); }
    QStringList actorNames() const { return namesOf(&AchievementRecap::topActors); }
    QVariantList actorCounts() const { return countsOf(&AchievementRecap::topActors); }
    void setRecap(const std::optional<AchievementRecap> &recap);

signals:
    void hasRecapChanged();
    void moviesLabelChanged();
    void episodesLabelChanged();
    void daysLabelChanged();
    void badgesLabelChanged();
    void genreNamesChanged();
    void genreCountsChanged();
    void directorNamesChanged();
    void directorCountsChanged();
    void actorNamesChanged();
    void actorCountsChanged();

protected:
    void seeded(const AchievementsHubSeed &seed) override { setRecap(seed.recap); }
    QCoro::Task<void> fetchTab(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                               int index, FlowTicket ticket) override;

private:
    QStringList namesOf(std::vector<RecapCount> AchievementRecap::*list) const;
    QVariantList countsOf(std::vector<RecapCount> AchievementRecap::*list) const;

    std::optional<AchievementRecap> m_recap;
    PropertyNotifier m_notifier;
};

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::AchievementsHubSeed)
