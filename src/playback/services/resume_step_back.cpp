/*
 * Moves a resume position back by a number of seconds read from the preferences.
 */
#include "playback/services/resume_step_back.h"

#include "preference/user_preferences.h"

namespace tarvo {

std::int64_t resumeStartPositionMs(std::int64_t positionMs, const QString &subtractSeconds)
{
    if (positionMs <= 0)
        return positionMs;
    bool ok = false;
    const qint64 seconds = subtractSeconds.trimmed().toLongLong(&ok);
    // Text that is not a whole number, zero or a negative number leaves the position unchanged.
    if (!ok || seconds < 1)
        return positionMs;
    const std::int64_t subtractMs = seconds * 1000;
    // With "10", 45000 ms gives 35000, while 8000 ms gives 0.
    if (subtractMs >= positionMs)
        return 0;
    return positionMs - subtractMs;
}

qint64 ResumeStepBack::startPositionMs(const QueueEntry &, qint64 positionMs)
{
    return resumeStartPositionMs(positionMs, m_preferences->get(PreferenceDeclarations::resumeSubtractDuration));
}

} // namespace tarvo
