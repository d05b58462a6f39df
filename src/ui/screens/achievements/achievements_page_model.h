#pragma once

// What every achievements and social page's model shares: the services the
// composition root gives, the loading flag (true from creation until the
// first load ends, set again only by a retry), the reload through the
// signed-in server's client (none: no request, the page's empty form), and
// the reports a page turns into short notices.

#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include <qml_singletons/engine_parts.h>

#include <async_support/flow_guard.h>
#include <qml_singletons/qml_singletons.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class AchievementsService;
class MediaServerClient;
class UserPreferences;

// What the achievements pages are given by the composition root.
class AchievementsScreenServices : public QmlServices<AchievementsScreenServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    std::shared_ptr<AchievementsService> achievements;
    // The plugin's poll: friends, conversations and the settings it follows.
    std::shared_ptr<AchievementsPoller> poller;
    // The signed-in server's client, none while signed out.
    std::function<std::shared_ptr<MediaServerClient>()> activeClient;
    // The clock setting of message times; none: the locale's.
    std::function<bool()> use24HourClock;
    // The local preferences (the privacy page's banner mute).
    std::shared_ptr<UserPreferences> preferences;
    // The chat's recently used emoji, the newest first (kept for the run).
    QStringList recentEmoji;
};

// What a page reads of its services, which it may not have (yet): the
// achievements service, its poll, and the signed-in server's client.
std::shared_ptr<AchievementsService> achievementsOf(const AchievementsScreenServices *services);
std::shared_ptr<AchievementsPoller> pollerOf(const AchievementsScreenServices *services);
std::shared_ptr<MediaServerClient> activeClientOf(const AchievementsScreenServices *services);

// The overview the hub loaded, handed to the pages it opens (property
// `overview`); a page's model copies what it shows when it is given one.
class AchievementsOverviewData : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the hub's model")
public:
    explicit AchievementsOverviewData(AchievementsOverview overview, QObject *parent = nullptr)
        : QObject(parent), m_overview(std::move(overview))
    {
    }
    const AchievementsOverview &overview() const { return m_overview; }

private:
    AchievementsOverview m_overview;
};

// The base of a page's model. A model made in QML loads once its properties
// are set (the page's own arguments, then the services); one made in C++
// loads when it is given the services. A newer load drops what an older one
// still brings.
class AchievementsPageModel : public TakesEngineParts<QmlMade<>> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("the base of the achievements pages' models")
    Q_PROPERTY(tarvo::AchievementsScreenServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    explicit AchievementsPageModel(QObject *parent = nullptr);
    ~AchievementsPageModel() override;

    AchievementsScreenServices *services() const { return m_services; }
    void setServices(AchievementsScreenServices *services);
    bool loading() const { return m_loading; }

    // Loads again keeping what is shown (a pull to refresh).
    Q_INVOKABLE void reload();
    // Shows the loading state again, then loads (the retry panel's button).
    Q_INVOKABLE void retry();
    // The load itself; ends when the fetch has ended.
    QCoro::Task<void> load();

    void componentComplete() override;

signals:
    void servicesChanged();
    void loadingChanged();
    // A short notice for the page to show.
    void noticeRequested(const QString &text);
    // A write failed: the plugin's text, or empty for the general fallback.
    void writeFailed(const QString &message);

protected:
    // The page's requests through `service` with `client`; results are
    // stored only while `ticket` holds (test it after every co_await, before
    // touching a member).
    virtual QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service,
                                    std::shared_ptr<MediaServerClient> client, FlowTicket ticket) = 0;
    // After a load without a client or service: the page's empty form.
    virtual void clearResults() {}

    std::shared_ptr<AchievementsService> service() const;
    std::shared_ptr<AchievementsPoller> poller() const;
    // The poll's friends and conversations read again now (none without a poll).
    QCoro::Task<void> refreshSocial(std::shared_ptr<MediaServerClient> client) const;
    std::shared_ptr<MediaServerClient> client() const;
    // True when the write succeeded; otherwise asks the page to report it.
    bool reportWrite(bool ok, const std::optional<QString> &message);
    template <typename Write>
    bool reportWrite(const Write &write)
    {
        return reportWrite(write.ok, write.message);
    }
    // A ticket that turns stale when a newer load starts or the model goes.
    FlowTicket currentLoad() const { return m_loads.join(const_cast<AchievementsPageModel *>(this)); }

private:
    void takeFromEngine() override;

    void setLoading(bool loading);

    AchievementsScreenServices *m_services = nullptr;
    bool m_loading = true;
    bool m_madeInQml = false;
    bool m_complete = false;
    FlowGeneration m_loads;
};

} // namespace tarvo
