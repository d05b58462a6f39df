#pragma once

// The chrome's social source over the achievements plugin's client and its
// poll: whether its friends entry shows (the client's flags), and the count on
// it (the poll's incoming friend requests and unread messages).

#include "ui/components/chrome/chrome_services.h"

#include <memory>

namespace tarvo {

class AchievementsPoller;
class AchievementsService;

class ChromeSocialAdapter final : public ChromeSocialSource {
    Q_OBJECT
public:
    ChromeSocialAdapter(std::shared_ptr<AchievementsService> achievements, std::shared_ptr<AchievementsPoller> poller,
                        QObject *parent = nullptr);

    bool available() const override;
    bool socialEnabled() const override;
    int socialBadgeCount() const override;

private:
    // Not kept alive by the chrome: the registry ends it with the application's services.
    std::weak_ptr<AchievementsService> m_achievements;
    std::weak_ptr<AchievementsPoller> m_poller;
};

} // namespace tarvo
