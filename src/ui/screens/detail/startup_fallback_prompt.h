#pragma once

// The question a start from a detail page puts to the viewer when a Dolby
// Vision stream did not start in direct play: retry it as a server
// transcode, or give the start up. The playback start asks and waits; the
// application-wide dialog (StartupFallbackDialog.qml) shows the question
// while it is open and answers it.

#include "playback/services/player_pages.h"

#include <qml_singletons/qml_singletons.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class StartupFallbackPrompt : public QmlServices<StartupFallbackPrompt> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // A question waits for its answer.
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)

public:
    // No default constructor: QML takes the engine's object through create().
    using QmlServices::QmlServices;
    ~StartupFallbackPrompt() override;

    bool isOpen() const { return bool(m_pending); }
    // Whether a dialog shows the questions (one attached itself).
    bool hasDialog() const { return m_dialogs > 0; }

    // True: retry as a transcode. False when the viewer cancelled or closed
    // the dialog without an answer, when a newer question took this one's
    // place, or when the prompt went away.
    QCoro::Task<bool> ask();

    // The dialog's side.
    Q_INVOKABLE void attachDialog() { ++m_dialogs; }
    Q_INVOKABLE void detachDialog() { m_dialogs = std::max(0, m_dialogs - 1); }
    // The open question's answer; nothing when none is open.
    Q_INVOKABLE void answer(bool retry);

signals:
    void openChanged();

private:
    struct Pending;
    void settle(bool retry);

    std::shared_ptr<Pending> m_pending;
    int m_dialogs = 0;
};

// The prompt as the launcher asks it: without a dialog to ask in, the start
// is retried as a transcode.
class PromptTranscodeRetry final : public TranscodeRetryQuestion {
public:
    explicit PromptTranscodeRetry(StartupFallbackPrompt *prompt) : m_prompt(prompt) {}
    QCoro::Task<bool> askTranscodeRetry() override;

private:
    QPointer<StartupFallbackPrompt> m_prompt;
};

} // namespace tarvo
