#pragma once

// The achievements hub of the settings panel: the rank header, the showcase
// of equipped badges and the entries to the achievements pages, each shown
// by its condition on the overview and the plugin's flags.

#include "ui/screens/achievements/achievements_page_model.h"
#include "util/models/property_notifier.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

namespace tarvo {

// Which of the hub's entries show, and their counts.
struct HubEntries {
    bool unlockToasts = false;
    int badgesUnlocked = 0;
    int badgesTotal = 0;
    bool quests = false;
    int questsDone = 0;
    bool activity = false;
    bool friends = false;
    bool leaderboard = false;
    bool appearance = false;
    bool libraryCompletion = false;
    int libraries = 0;
};
struct HubFlags {
    bool available = false;
    bool unlockToastsEnabled = false;
    bool socialAvailable = false;
};
HubEntries hubEntries(const AchievementsOverview &overview, const HubFlags &flags);

class AchievementsHubScreenModel : public AchievementsPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(tarvo::AchievementsOverviewData *overview READ overview NOTIFY changed)
    // The rank header.
    Q_PROPERTY(bool hasRank READ hasRank NOTIFY changed)
    Q_PROPERTY(QString tierColorText READ tierColorText NOTIFY changed)
    Q_PROPERTY(QString rankIconKey READ rankIconKey NOTIFY changed)
    Q_PROPERTY(QString rankTitle READ rankTitle NOTIFY changed)
    Q_PROPERTY(int score READ score NOTIFY changed)
    Q_PROPERTY(double progressPercent READ progressPercent NOTIFY changed)
    Q_PROPERTY(QString rankNextLine READ rankNextLine NOTIFY changed)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY changed)
    Q_PROPERTY(int summaryUnlocked READ summaryUnlocked NOTIFY changed)
    Q_PROPERTY(int summaryTotal READ summaryTotal NOTIFY changed)
    Q_PROPERTY(double percentage READ percentage NOTIFY changed)
    Q_PROPERTY(int currentStreak READ currentStreak NOTIFY changed)
    Q_PROPERTY(int bestStreak READ bestStreak NOTIFY changed)
    // The showcase: the equipped badges' icon names, rarities and titles.
    Q_PROPERTY(QStringList showcaseIcons READ showcaseIcons NOTIFY changed)
    Q_PROPERTY(QStringList showcaseRarities READ showcaseRarities NOTIFY changed)
    Q_PROPERTY(QStringList showcaseTitles READ showcaseTitles NOTIFY changed)
    // The entries.
    Q_PROPERTY(bool showsUnlockToasts READ showsUnlockToasts NOTIFY changed)
    Q_PROPERTY(int badgesUnlocked READ badgesUnlocked NOTIFY changed)
    Q_PROPERTY(int badgesTotal READ badgesTotal NOTIFY changed)
    Q_PROPERTY(bool showsQuests READ showsQuests NOTIFY changed)
    Q_PROPERTY(int questsDone READ questsDone NOTIFY changed)
    Q_PROPERTY(bool showsActivity READ showsActivity NOTIFY changed)
    Q_PROPERTY(bool showsFriends READ showsFriends NOTIFY changed)
    Q_PROPERTY(bool showsLeaderboard READ showsLeaderboard NOTIFY changed)
    Q_PROPERTY(bool showsAppearance READ showsAppearance NOTIFY changed)
    Q_PROPERTY(bool showsLibraryCompletion READ showsLibraryCompletion NOTIFY changed)
    Q_PROPERTY(int libraryCount READ libraryCount NOTIFY changed)
public:
    explicit AchievementsHubScreenModel(QObject *parent = nullptr);
    ~AchievementsHubScreenModel() override;

    // No overview after the load.
    bool failed() const { return m_failed; }
    AchievementsOverviewData *overview() const { return m_data; }
    bool hasRank() const { return m_overview && m_overview->rank; }
    QString tierColorText() const;
    QString rankIconKey() const;
    QString rankTitle() const;
    int score() const;
    double progressPercent() const;
    QString rankNextLine() const;
    bool hasSummary() const { return m_overview && m_overview->summary; }
    int summaryUnlocked() const;
    int summaryTotal() const;
    double percentage() const;
    int currentStreak() const;
    int bestStreak() const;
    QStringList showcaseIcons() const;
    QStringList showcaseRarities() const;
    QStringList showcaseTitles() const;
    bool showsUnlockToasts() const { return m_entries.unlockToasts; }
    int badgesUnlocked() const { return m_entries.badgesUnlocked; }
    int badgesTotal() const { return m_entries.badgesTotal; }
    bool showsQuests() const { return m_entries.quests; }
    int questsDone() const { return m_entries.questsDone; }
    bool showsActivity() const { return m_entries.activity; }
    bool showsFriends() const { return m_entries.friends; }
    bool showsLeaderboard() const { return m_entries.leaderboard; }
    bool showsAppearance() const { return m_entries.appearance; }
    bool showsLibraryCompletion() const { return m_entries.libraryCompletion; }
    int libraryCount() const { return m_entries.libraries; }

signals:
    void changed();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;
    void clearResults() override;

private:
    void recompute();
    HubFlags flags() const;

    std::optional<AchievementsOverview> m_overview;
    AchievementsOverviewData *m_data = nullptr;
    bool m_failed = false;
    HubEntries m_entries;
    QPointer<AchievementsService> m_watched;
};

// The library-completion page: the overview's libraries by name with their
// whole percentages.
class AchievementsLibraryCompletionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsOverviewData *overview READ overview WRITE setOverview NOTIFY changed)
    Q_PROPERTY(QStringList names READ names NOTIFY changed)
    Q_PROPERTY(QVariantList percents READ percents NOTIFY changed)
public:
    using QObject::QObject;
    AchievementsOverviewData *overview() const { return m_overview; }
    void setOverview(AchievementsOverviewData *overview);
    QStringList names() const { return m_names; }
    QVariantList percents() const { return m_percents; }

signals:
    void changed();

private:
    AchievementsOverviewData *m_overview = nullptr;
    QStringList m_names;
    QVariantList m_percents;
};

} // namespace tarvo
