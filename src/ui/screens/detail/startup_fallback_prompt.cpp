#include "ui/screens/detail/startup_fallback_prompt.h"

#include "data/async/completion_notifier.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

#include <qcorosignal.h>

#include <optional>
#include <utility>

namespace tarvo {

// One question: its answer once given, and the signal its asker waits on.
// The asker's frame holds it too, so it outlives a prompt that goes away.
struct StartupFallbackPrompt::Pending {
    std::optional<bool> answer;
    CompletionNotifier answered;
};

StartupFallbackPrompt::~StartupFallbackPrompt()
{
    if (m_pending) {
        const std::shared_ptr<Pending> pending = std::exchange(m_pending, nullptr);
        pending->answer = false;
        pending->answered.fire();
    }
}

QCoro::Task<bool> StartupFallbackPrompt::ask()
{
    if (m_pending) {
        // The older question gives up; the dialog stays open for this one.
        const std::shared_ptr<Pending> older = std::exchange(m_pending, nullptr);
        older->answer = false;
        older->answered.fire();
    }
    const std::shared_ptr<Pending> pending = std::make_shared<Pending>();
    m_pending = pending;
    emit openChanged();
    if (!pending->answer)
        co_await qCoro(&pending->answered, &CompletionNotifier::fired);
    co_return pending->answer.value_or(false);
}

void StartupFallbackPrompt::answer(bool retry) { settle(retry); }

void StartupFallbackPrompt::settle(bool retry)
{
    if (!m_pending)
        return;
    const std::shared_ptr<Pending> pending = std::exchange(m_pending, nullptr);
    pending->answer = retry;
    emit openChanged();
    pending->answered.fire();
}

QCoro::Task<bool> PromptTranscodeRetry::askTranscodeRetry()
{
    const QPointer<StartupFallbackPrompt> prompt = m_prompt;
    if (!prompt || !prompt->hasDialog())
        co_return true;
    const bool retry = co_await prompt->ask();
    co_return retry;
}

} // namespace tarvo
