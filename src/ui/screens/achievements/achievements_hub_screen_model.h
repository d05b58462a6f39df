#pragma once

// The achievements hub of the settings panel: the signed-in user's rank,
// score and badge count from the achievements plugin's overview.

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

// What the achievements pages are given by the composition root.
class AchievementsScreenServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit AchievementsScreenServices(QObject *parent);
    static AchievementsScreenServices *create(QQmlEngine *engine, QJSEngine *);

    std::shared_ptr<AchievementsService> achievements;
    // The signed-in server's client, none while signed out.
    std::function<std::shared_ptr<MediaServerClient>()> activeClient;
    // The clock setting of message times; none: the locale's.
    std::function<bool()> use24HourClock;
};

class AchievementsHubScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsScreenServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString tierName READ tierName NOTIFY tierNameChanged)
    Q_PROPERTY(int score READ score NOTIFY scoreChanged)
    Q_PROPERTY(bool topRank READ topRank NOTIFY topRankChanged)
    Q_PROPERTY(QString nextTierName READ nextTierName NOTIFY nextTierNameChanged)
    Q_PROPERTY(int pointsToNext READ pointsToNext NOTIFY pointsToNextChanged)
    Q_PROPERTY(int badgesEarned READ badgesEarned NOTIFY badgesEarnedChanged)
    Q_PROPERTY(int badgesTotal READ badgesTotal NOTIFY badgesTotalChanged)
    Q_PROPERTY(int currentStreak READ currentStreak NOTIFY currentStreakChanged)
public:
    enum State { Loading, Loaded, Failed };
    Q_ENUM(State)

    explicit AchievementsHubScreenModel(QObject *parent = nullptr);
    ~AchievementsHubScreenModel() override;

    AchievementsScreenServices *services() const { return m_services; }
    // Loads the overview once the services are known.
    void setServices(AchievementsScreenServices *services);
    State state() const { return m_state; }
    QString tierName() const { return m_tierName; }
    int score() const { return m_score; }
    bool topRank() const { return m_topRank; }
    QString nextTierName() const { return m_nextTierName; }
    int pointsToNext() const { return m_pointsToNext; }
    int badgesEarned() const { return m_badgesEarned; }
    int badgesTotal() const { return m_badgesTotal; }
    int currentStreak() const { return m_currentStreak; }

    // Loads the overview again (the retry of a failed load).
    Q_INVOKABLE void reload();
    QCoro::Task<void> load();

signals:
    void servicesChanged();
    void stateChanged();
    void tierNameChanged();
    void scoreChanged();
    void topRankChanged();
    void nextTierNameChanged();
    void pointsToNextChanged();
    void badgesEarnedChanged();
    void badgesTotalChanged();
    void currentStreakChanged();

private:
    AchievementsScreenServices *m_services = nullptr;
    State m_state = Loading;
    QString m_tierName;
    int m_score = 0;
    bool m_topRank = false;
    QString m_nextTierName;
    int m_pointsToNext = 0;
    int m_badgesEarned = 0;
    int m_badgesTotal = 0;
    int m_currentStreak = 0;
    FlowGeneration m_loads;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
