#pragma once

#include "playback_core/playback_collaborators.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace tarvo {

class UserPreferences;

// Where a resumed item starts: the stored position moved back by the
// "resume subtract" setting (whole seconds as text), never below zero.
std::int64_t resumeStartPositionMs(std::int64_t positionMs, const QString &subtractSeconds);

// A resume starts the viewer's resume step back earlier.
class ResumeStepBack final : public ResumePositionPolicy {
public:
    explicit ResumeStepBack(std::shared_ptr<UserPreferences> preferences) : m_preferences(std::move(preferences)) {}
    qint64 startPositionMs(const QueueEntry &entry, qint64 positionMs) override;

private:
    std::shared_ptr<UserPreferences> m_preferences;
};

} // namespace tarvo
