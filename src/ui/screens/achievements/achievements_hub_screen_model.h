/*
 * Gives QML a read-only set of rank, badge and streak values, each with its own change signal.
 * Services, the loading flag and the timing of loads come from the base class; this class supplies
 * only the request and the form shown when no request can be made. The getters return stored
 * fields, so they are cheap and show the last values stored, even while a reload is running.
 */
#pragma once

// The achievements hub of the settings panel: the signed-in user's rank,
// score and badge count from the achievements plugin's overview.

#include "ui/screens/achievements/achievements_page_model.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class AchievementsService;
class MediaServerClient;

class AchievementsHubScreenModel : public AchievementsPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString tierName READ tierName NOTIFY tierNameChanged)
    Q_PROPERTY(int score READ score NOTIFY scoreChanged)
    Q_PROPERTY(bool topRank READ topRank NOTIFY topRankChanged)
    Q_PROPERTY(QString nextTierName READ nextTierName NOTIFY nextTierNameChanged)
    Q_PROPERTY(int pointsToNext READ pointsToNext NOTIFY pointsToNextChanged)
    Q_PROPERTY(int badgesEarned READ badgesEarned NOTIFY badgesEarnedChanged)
    Q_PROPERTY(int badgesTotal READ badgesTotal NOTIFY badgesTotalChanged)
    Q_PROPERTY(int currentStreak READ currentStreak NOTIFY currentStreakChanged)
public:
    explicit AchievementsHubScreenModel(QObject *parent = nullptr);
    ~AchievementsHubScreenModel() override;

    // No overview after the load.
    bool failed() const { return m_failed; }
    QString tierName() const { return m_tierName; }
    int score() const { return m_score; }
    bool topRank() const { return m_topRank; }
    // Empty at the top rank, and until a rank with a next tier has been stored.
    QString nextTierName() const { return m_nextTierName; }
    // Zero is ambiguous: it is the value at the top rank, before any rank has arrived, and when
    // the score already reaches the next tier. Use topRank to tell the first case apart.
    int pointsToNext() const { return m_pointsToNext; }
    int badgesEarned() const { return m_badgesEarned; }
    int badgesTotal() const { return m_badgesTotal; }
    int currentStreak() const { return m_currentStreak; }

signals:
    void failedChanged();
    void tierNameChanged();
    void scoreChanged();
    void topRankChanged();
    void nextTierNameChanged();
    void pointsToNextChanged();
    void badgesEarnedChanged();
    void badgesTotalChanged();
    void currentStreakChanged();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;
    // Shares the failed state with an overview that could not be loaded, so the page needs one
    // form for both.
    void clearResults() override;

private:
    // Starts false, so a page whose first load is still running is loading, not failed.
    bool m_failed = false;
    QString m_tierName;
    int m_score = 0;
    bool m_topRank = false;
    QString m_nextTierName;
    int m_pointsToNext = 0;
    int m_badgesEarned = 0;
    int m_badgesTotal = 0;
    int m_currentStreak = 0;
    // Declared after the values, so it is constructed once they are initialised and destroyed
    // before them.
    PropertyNotifier m_notifier;
};

} // namespace tarvo
