/*
 * Turns the display's HDR mode on for HDR video and hands it back afterwards, through a channel to
 * a native display service. A sync call weighs the setting, the window state and the content, then
 * goes to engage or restore. Three flags carry the state between calls: whether HDR is held,
 * whether this object changed the mode, and whether the channel proved missing. The two static
 * queries read the display state without touching those flags.
 */
#include "data/tracks/auto_hdr_switcher.h"

#include "preference/preference_enum_types.h"

#include <nlohmann/json.hpp>
#include "server_core/errors.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHdrSwitch, "tarvotv.playback.hdr")

namespace tarvo {

namespace {

bool isTrueValue(const Json &value) { return value.is_boolean() && value.get<bool>(); }

bool flag(const Json &state, const char *key)
{
    const Json *value = jsonread::find(state, key);
    return value && isTrueValue(*value);
}

// The desktop build has no native display helper unless one is installed.
class AbsentHdrDisplayChannel final : public HdrDisplayChannel {
public:
    QCoro::Task<Json> invokeMethod(QString method, Json) override
    {
        // The co_return below makes this body a coroutine, so the exception is stored in the task
        // and surfaces where the caller awaits it.
        throw MissingNativeServiceError(QStringLiteral("No implementation found for method %1 on channel %2")
                                            .arg(method, QLatin1String(kName))
                                            .toStdString());
        co_return Json();
    }
};

} // namespace

std::shared_ptr<HdrDisplayChannel> HdrDisplayChannel::absent() { return std::make_shared<AbsentHdrDisplayChannel>(); }

AutoHdrSwitcher::AutoHdrSwitcher(std::shared_ptr<HdrDisplayChannel> channel)
    : m_channel(channel ? std::move(channel) : HdrDisplayChannel::absent())
{
}

QCoro::Task<bool> AutoHdrSwitcher::sync(pref::AutoHdrSwitchingBehavior behavior, bool isFullscreen, bool isHdrContent)
{
    // Under whenFullscreen, HDR content in a window makes this false, so a sync after leaving
    // fullscreen goes to restore.
    const bool wanted = isHdrContent
                        && (behavior == pref::AutoHdrSwitchingBehavior::always
                            || (behavior == pref::AutoHdrSwitchingBehavior::whenFullscreen && isFullscreen));
    if (wanted)
        co_return co_await engage();
    co_return co_await restore();
}

bool AutoHdrSwitcher::takeHdrState(const Json &state)
{
    if (!state.is_object() || !flag(state, "supported"))
        return false;
    const bool alreadyOn = flag(state, "enabled");
    // A display already in HDR counts as engaged but not as turned on here, so restore later
    // leaves it on. An unsupported or null state returns earlier and changes no flag.
    m_engaged = true;
    m_turnedOn = !alreadyOn;
    return !alreadyOn;
}

bool AutoHdrSwitcher::takeSwitchAnswer(const Json &answer)
{
    if (isTrueValue(answer))
        return true;
    // A refusal drops the claim, so restore sends nothing and a later sync may try again.
    m_engaged = false;
    m_turnedOn = false;
    return false;
}

QCoro::Task<bool> AutoHdrSwitcher::engage()
{
    if (m_engaged || m_channelMissing)
        co_return false;
    try {
        const Json state = co_await m_channel->invokeMethod(QStringLiteral("getHdrState"), Json());
        if (!takeHdrState(state))
            co_return false;
        const Json answer = co_await m_channel->invokeMethod(QStringLiteral("setHdrEnabled"), Json(true));
        co_return takeSwitchAnswer(answer);
    } catch (const MissingNativeServiceError &) {
        // Nothing resets this flag, so later engage calls on the same object return at once.
        m_channelMissing = true;
    } catch (...) {
        qCDebug(lcHdrSwitch).noquote() << "HDR not switched on:" << failureReason();
    }
    co_return false;
}

QCoro::Task<bool> AutoHdrSwitcher::restore()
{
    if (!m_engaged)
        co_return false;
    const bool switchOff = m_turnedOn && !m_channelMissing;
    // Cleared before the await, so a second restore during the suspension finds nothing to undo.
    m_engaged = false;
    m_turnedOn = false;
    if (!switchOff)
        co_return false;
    try {
        const Json answer = co_await m_channel->invokeMethod(QStringLiteral("setHdrEnabled"), Json(false));
        co_return isTrueValue(answer);
    } catch (const MissingNativeServiceError &) {
        m_channelMissing = true;
    } catch (...) {
        qCDebug(lcHdrSwitch).noquote() << "HDR not switched off:" << failureReason();
    }
    co_return false;
}

QCoro::Task<std::optional<bool>> AutoHdrSwitcher::displayHdrState(std::shared_ptr<HdrDisplayChannel> channel)
{
    if (!channel)
        channel = HdrDisplayChannel::absent();
    try {
        const Json state = co_await channel->invokeMethod(QStringLiteral("getHdrState"), Json());
        // A null answer stays distinct from a known off state.
        if (state.is_null())
            co_return std::nullopt;
        co_return flag(state, "enabled");
    } catch (const MissingNativeServiceError &) {
        co_return false;
    } catch (...) {
        qCDebug(lcHdrSwitch).noquote() << "display HDR state unknown:" << failureReason();
    }
    co_return std::nullopt;
}

QCoro::Task<bool> AutoHdrSwitcher::isDisplayHdrEnabled(std::shared_ptr<HdrDisplayChannel> channel)
{
    // The unknown state collapses to false here; callers that must tell it from off use
    // displayHdrState.
    const std::optional<bool> state = co_await displayHdrState(std::move(channel));
    co_return state.value_or(false);
}

} // namespace tarvo
