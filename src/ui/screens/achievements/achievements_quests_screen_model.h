#pragma once

// The quests page (the daily and weekly quests the hub passed, each set with
// its reroll row) and the hub's unlock-notifications switch.

#include "ui/screens/achievements/achievements_page_model.h"
#include "util/models/record_list_model.h"

namespace tarvo {

struct QuestRow {
    QString id, title, description, icon;
    int reward = 0, current = 0, target = 0;
    bool completed = false;
    bool operator==(const QuestRow &) const = default;
};

class AchievementsQuestsScreenModel : public AchievementsPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsOverviewData *overview READ overview WRITE setOverview NOTIFY overviewChanged)
    Q_PROPERTY(QAbstractItemModel *daily READ daily CONSTANT)
    Q_PROPERTY(QAbstractItemModel *weekly READ weekly CONSTANT)
    Q_PROPERTY(int dailyRerollsLeft READ dailyRerollsLeft NOTIFY questsChanged)
    Q_PROPERTY(int weeklyRerollsLeft READ weeklyRerollsLeft NOTIFY questsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit AchievementsQuestsScreenModel(QObject *parent = nullptr);

    AchievementsOverviewData *overview() const { return m_overviewData; }
    // Takes the overview's quests (the first time only).
    void setOverview(AchievementsOverviewData *overview);
    void setQuests(const AchievementQuests &quests);
    const AchievementQuests &quests() const { return m_quests; }
    QAbstractItemModel *daily() const { return m_daily; }
    QAbstractItemModel *weekly() const { return m_weekly; }
    int dailyRerollsLeft() const { return int(m_quests.dailyRerollsLeft); }
    int weeklyRerollsLeft() const { return int(m_quests.weeklyRerollsLeft); }
    bool busy() const { return m_busy; }
    // Whether the set's reroll row acts now.
    Q_INVOKABLE bool canReroll(bool weekly) const;
    // Swaps the set for another (after the page's confirmation).
    Q_INVOKABLE void reroll(bool weekly);
    QCoro::Task<void> rerollSet(bool weekly);

signals:
    void overviewChanged();
    void questsChanged();
    void busyChanged();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService>, std::shared_ptr<MediaServerClient>, FlowTicket) override;

private:
    void publishQuests();

    AchievementsOverviewData *m_overviewData = nullptr;
    bool m_taken = false;
    AchievementQuests m_quests;
    RecordListModel<QuestRow> *m_daily;
    RecordListModel<QuestRow> *m_weekly;
    bool m_busy = false;
    FlowGeneration m_rerolls;
};

// The hub's unlock-notifications switch: starts from the service's cached
// setting (unknown when none was read), reads the setting once, and saves a
// change, putting the value back when the save fails.
class AchievementsUnlockToastsModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsScreenServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool known READ known NOTIFY valueChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY valueChanged)
public:
    explicit AchievementsUnlockToastsModel(QObject *parent = nullptr);
    ~AchievementsUnlockToastsModel() override;

    AchievementsScreenServices *services() const { return m_services; }
    void setServices(AchievementsScreenServices *services);
    bool known() const { return m_value.has_value(); }
    bool enabled() const { return m_value.value_or(false); }
    Q_INVOKABLE void set(bool enabled);
    QCoro::Task<void> load();
    QCoro::Task<void> save(bool enabled);

    void classBegin() override { m_madeInQml = true; }
    void componentComplete() override;

signals:
    void servicesChanged();
    void valueChanged();
    void noticeRequested(const QString &text);

private:
    void start();
    void setValue(std::optional<bool> value);
    std::shared_ptr<MediaServerClient> client() const;

    AchievementsScreenServices *m_services = nullptr;
    std::optional<bool> m_value;
    bool m_madeInQml = false;
    FlowGeneration m_loads;
    FlowGeneration m_saves;
};

} // namespace tarvo
