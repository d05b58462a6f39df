#pragma once

// The chrome's social source over the achievements plugin's client: whether
// its friends entry shows, and the count on it (incoming friend requests and
// unread messages).

#include "ui/components/chrome/chrome_services.h"

#include <memory>

namespace tarvo {

class AchievementsService;

class ChromeSocialAdapter final : public ChromeSocialSource {
    Q_OBJECT
public:
    explicit ChromeSocialAdapter(std::shared_ptr<AchievementsService> achievements, QObject *parent = nullptr);

    bool available() const override;
    bool socialEnabled() const override;
    int socialBadgeCount() const override;

private:
    // Not kept alive by the chrome: the registry ends it with the application's services.
    std::weak_ptr<AchievementsService> m_achievements;
};

} // namespace tarvo
