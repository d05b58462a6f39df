/*
 * Supplies the fallbacks of the service set: the system clock when none is given, and a
 * "cancelled" answer when a PIN can't be asked. askPin() hands over to free coroutines that take
 * what they need by value, so nothing in them refers back to the set.
 */
#include "ui/screens/auth/auth_screen_services.h"

#include "ui/components/pin/pin_prompts.h"

#include <async_support/clock.h>
#include <typed_preference_store/preference_store.h>

#include <QDebug>

namespace tarvo {

std::shared_ptr<Clock> AuthScreenServices::timeSource() const { return clock ? clock : Clock::system(); }

namespace {
QCoro::Task<AuthScreenServices::PinAnswer> authNoPinPrompt()
{
    co_return AuthScreenServices::PinAnswer::cancelled;
}
QCoro::Task<AuthScreenServices::PinAnswer>
authAskPin(std::function<QCoro::Task<AuthScreenServices::PinAnswer>(QString, bool)> prompt, QString userId,
           bool offerForgot)
{
    try {
        co_return co_await prompt(std::move(userId), offerForgot);
    } catch (const std::exception &error) {
        // An exception derived from std::exception ends here and falls through to "cancelled", so
        // a failed prompt never counts as a verified PIN.
        qWarning() << "PIN prompt failed:" << error.what();
    }
    co_return AuthScreenServices::PinAnswer::cancelled;
}
QCoro::Task<AuthScreenServices::PinAnswer> authPromptUserPin(std::shared_ptr<PreferenceStore> preferences,
                                                            std::shared_ptr<PinPrompts> prompts, QString userId,
                                                            bool offerForgot)
{
    // The store is passed by reference; the shared_ptr parameters of this coroutine keep it and
    // the prompts alive during the wait.
    const PinPromptOutcome outcome = co_await prompts->verifyUserLock(*preferences, std::move(userId), offerForgot);
    if (outcome == PinPromptOutcome::verified)
        co_return AuthScreenServices::PinAnswer::verified;
    if (outcome == PinPromptOutcome::forgotten)
        co_return AuthScreenServices::PinAnswer::forgotten;
    co_return AuthScreenServices::PinAnswer::cancelled;
}
} // namespace

QCoro::Task<AuthScreenServices::PinAnswer> AuthScreenServices::askPin(QString userId, bool offerForgot) const
{
    if (!pinPrompt)
        return authNoPinPrompt();
    return authAskPin(pinPrompt, std::move(userId), offerForgot);
}

std::function<QCoro::Task<AuthScreenServices::PinAnswer>(QString, bool)>
AuthScreenServices::storedPinPrompt(std::shared_ptr<PreferenceStore> preferences, std::shared_ptr<PinPrompts> prompts)
{
    // The lambda only forwards and is no coroutine itself: its captures are copied into the
    // coroutine's parameters, so the function object may go while the prompt is open.
    return [preferences, prompts](QString userId, bool offerForgot) {
        return authPromptUserPin(preferences, prompts, std::move(userId), offerForgot);
    };
}

} // namespace tarvo
