#include "ui/screens/auth/auth_screen_services.h"

#include "ui/screens/auth/pin/pin_prompts.h"

#include <typed_preference_store/preference_store.h>

#include <QPointer>

namespace tarvo {

namespace {
std::optional<AuthScreenServices> &installedAuthScreenServices()
{
    static std::optional<AuthScreenServices> services;
    return services;
}
QCoro::Task<void> authAskPin(std::function<QCoro::Task<AuthScreenServices::PinAnswer>(QString, bool)> prompt,
                             QString userId, bool offerForgot, QPointer<QObject> guard,
                             std::function<void(bool, bool)> done)
{
    try {
        const AuthScreenServices::PinAnswer answer = co_await prompt(std::move(userId), offerForgot);
        if (guard)
            done(answer == AuthScreenServices::PinAnswer::verified, answer == AuthScreenServices::PinAnswer::forgotten);
    } catch (const std::exception &) {
        if (guard)
            done(false, false);
    }
}
QCoro::Task<AuthScreenServices::PinAnswer> authPromptUserPin(std::shared_ptr<PreferenceStore> preferences,
                                                            QString userId, bool offerForgot)
{
    const PinPromptOutcome outcome =
        co_await PinPrompts::instance().verifyUserLock(*preferences, std::move(userId), offerForgot);
    if (outcome == PinPromptOutcome::verified)
        co_return AuthScreenServices::PinAnswer::verified;
    if (outcome == PinPromptOutcome::forgotten)
        co_return AuthScreenServices::PinAnswer::forgotten;
    co_return AuthScreenServices::PinAnswer::cancelled;
}
} // namespace

void AuthScreenServices::askPin(const QString &userId, bool offerForgot, QObject *guard,
                                std::function<void(bool, bool)> done) const
{
    if (!pinPrompt) {
        // Without a prompt nobody can prove the PIN: the answer is no.
        done(false, false);
        return;
    }
    authAskPin(pinPrompt, userId, offerForgot, guard, std::move(done));
}

void AuthScreenServices::install(std::optional<AuthScreenServices> services)
{
    installedAuthScreenServices() = std::move(services);
}

AuthScreenServices AuthScreenServices::current()
{
    if (installedAuthScreenServices())
        return *installedAuthScreenServices();
    return {};
}

std::function<QCoro::Task<AuthScreenServices::PinAnswer>(QString, bool)>
AuthScreenServices::storedPinPrompt(std::shared_ptr<PreferenceStore> preferences)
{
    return [preferences](QString userId, bool offerForgot) {
        return authPromptUserPin(preferences, std::move(userId), offerForgot);
    };
}

} // namespace tarvo
