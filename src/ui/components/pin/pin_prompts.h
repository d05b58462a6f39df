#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class PinEntryState;
class PreferenceStore;

enum class PinPromptOutcome { verified, cancelled, forgotten };

// Shows PIN dialogs for code that is not a view: it hands a prepared state to
// the dialog host of the root window and completes when the dialog closes.
// Without a host nothing can be shown, and the answer is no.
class PinPrompts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default argument: QML makes the singleton through create().
    explicit PinPrompts(QObject *parent);
    // The engine's prompts: the application's, else the engine's own.
    static PinPrompts *create(QQmlEngine *engine, QJSEngine *);

    bool hasHost() const;
    // Starts `state` and shows it; true when the PIN was verified or set.
    // The state must outlive the returned task.
    QCoro::Task<bool> show(PinEntryState *state);
    // Asks the sign-in PIN of `userId` (verify mode, no lock-out); Forgot PIN
    // is offered only where `offerForgot`.
    QCoro::Task<PinPromptOutcome> verifyUserLock(PreferenceStore &store, QString userId, bool offerForgot);

signals:
    // For the dialog host: open the dialog over `state` and close it when
    // the state stops being open.
    void requested(tarvo::PinEntryState *state);
};

} // namespace tarvo
