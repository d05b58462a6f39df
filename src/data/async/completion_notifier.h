#pragma once

#include <QObject>

namespace tarvo {

// A signal to co_await on (qCoro(&notifier, &CompletionNotifier::fired[, timeout]))
// for work that finishes outside the awaiting coroutine. Check the condition
// before awaiting: a fire() with nobody waiting is lost.
class CompletionNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void fire() { emit fired(); }

signals:
    void fired();
};

} // namespace tarvo
