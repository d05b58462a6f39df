#pragma once

#include "server_core/json_readers.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tarvo {

namespace pref {
enum class AutoHdrSwitchingBehavior;
}

// Raised by a method channel whose native side is not present.
class MissingNativeServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The named channel "velkora/hdr_display" to the native display service:
// "getHdrState" answers {"supported", "enabled"} or null, "setHdrEnabled"
// (a boolean) answers a boolean.
class HdrDisplayChannel {
public:
    static constexpr const char *kName = "velkora/hdr_display";

    virtual ~HdrDisplayChannel() = default;
    // The native answer (null for none). Raises MissingNativeServiceError when
    // nothing answers the channel.
    virtual QCoro::Task<Json> invokeMethod(QString method, Json argument) = 0;

    // The channel of a build without a native display helper: every call
    // raises MissingNativeServiceError.
    static std::shared_ptr<HdrDisplayChannel> absent();
};

// Switches the display's HDR mode on for HDR video (as the setting asks) and
// off again afterwards, but only when it switched it on itself. No failure
// reaches the caller. One per player screen, which must outlive its calls.
class AutoHdrSwitcher {
public:
    explicit AutoHdrSwitcher(std::shared_ptr<HdrDisplayChannel> channel);

    // True when this call switched the display on.
    QCoro::Task<bool> sync(pref::AutoHdrSwitchingBehavior behavior, bool isFullscreen, bool isHdrContent);
    // True when HDR was switched off again.
    QCoro::Task<bool> restore();

    // HDR mode on or off; absent when unknown. A missing display service reads as off.
    static QCoro::Task<std::optional<bool>> displayHdrState(std::shared_ptr<HdrDisplayChannel> channel);
    static QCoro::Task<bool> isDisplayHdrEnabled(std::shared_ptr<HdrDisplayChannel> channel);

    bool isEngaged() const { return m_engaged; }
    bool turnedOn() const { return m_turnedOn; }
    bool channelMissing() const { return m_channelMissing; }

private:
    QCoro::Task<bool> engage();
    // After "getHdrState": true when HDR must still be switched on.
    bool takeHdrState(const Json &state);
    bool takeSwitchAnswer(const Json &answer);

    std::shared_ptr<HdrDisplayChannel> m_channel;
    bool m_engaged = false;
    bool m_turnedOn = false;
    bool m_channelMissing = false;
};

} // namespace tarvo
