#pragma once

#include <QString>

#include <cstdint>

namespace tarvo {

class ServiceRegistry;

void registerPlaybackModule(ServiceRegistry &registry);

// Where a resumed item starts: the stored position moved back by the
// "resume subtract" setting (whole seconds as text), never below zero.
std::int64_t resumeStartPositionMs(std::int64_t positionMs, const QString &subtractSeconds);

} // namespace tarvo
