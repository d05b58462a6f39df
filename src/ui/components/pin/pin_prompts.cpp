/*
 * Lets code outside a view ask for a PIN and await the answer as a coroutine. A call starts the
 * entry state, emits it to the connected dialog host and suspends until the state reports that it
 * has finished. The user lock check builds its own state on top of this and turns yes or no into
 * three outcomes.
 */
#include "ui/components/pin/pin_prompts.h"

#include "ui/components/pin/pin_entry_state.h"
#include "util/pin/pin_code_util.h"

#include <qml_singletons/qml_singletons.h>

#include <QJSEngine>
#include <QMetaMethod>
#include <QPointer>
#include <QQmlEngine>
#include <qcorosignal.h>

#include <memory>

namespace tarvo {

namespace {

bool pinPromptBegin(PinPrompts &prompts, PinEntryState *state)
{
    if (!state || !prompts.hasHost())
        return false;
    state->start();
    emit prompts.requested(state);
    return true;
}

// The coroutine frame holds its own shares of the state and the flag, so both live until the
// dialog closes, as show() requires of its caller.
QCoro::Task<PinPromptOutcome> pinPromptUserLock(QPointer<PinPrompts> prompts, std::shared_ptr<PinEntryState> state,
                                                std::shared_ptr<bool> forgotten)
{
    if (!prompts)
        co_return PinPromptOutcome::cancelled;
    const bool verified = co_await prompts->show(state.get());
    if (verified)
        co_return PinPromptOutcome::verified;
    // Pressing Forgot PIN only sets this flag, so it is read after show() has answered false.
    if (*forgotten)
        co_return PinPromptOutcome::forgotten;
    co_return PinPromptOutcome::cancelled;
}

} // namespace

PinPrompts::PinPrompts(QObject *parent) : QObject(parent) {}

PinPrompts *PinPrompts::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<PinPrompts>(engine, [] { return new PinPrompts(nullptr); });
}

bool PinPrompts::hasHost() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&PinPrompts::requested));
}

QCoro::Task<bool> PinPrompts::show(PinEntryState *state)
{
    if (!pinPromptBegin(*this, state))
        co_return false;
    // A host may answer before the signal returns.
    if (!state->isOpen()) {
        const bool done = state->result();
        co_return done;
    }
    // Reached only while the state is still open: awaiting a signal that had already been emitted
    // would never resume.
    const bool result = co_await qCoro(state, &PinEntryState::finished);
    co_return result;
}

QCoro::Task<PinPromptOutcome> PinPrompts::verifyUserLock(PreferenceStore &store, QString userId, bool offerForgot)
{
    PinCodeUtil lock(store, QStringLiteral("user"), userId);
    PinEntryCallbacks callbacks = PinEntryCallbacks::verifying(lock, false);
    auto forgotten = std::make_shared<bool>(false);
    if (offerForgot)
        callbacks.onForgotPin = [forgotten] { *forgotten = true; };
    auto state = std::make_shared<PinEntryState>(PinEntryState::Verify, std::move(callbacks));
    return pinPromptUserLock(this, std::move(state), std::move(forgotten));
}

} // namespace tarvo
