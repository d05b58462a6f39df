#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <async_support/clock.h>

#include <QCoroFuture>
#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvo {

// co_await qCoro(object, &Class::signal) resumes through a queued call whose
// connection is cut only when that call runs. A signal emitted twice before
// the event loop runs again queues two calls, and the second reaches a waiter
// the first has already finished: a use after free. Where a signal can fire
// more than once, wait for it through this: a direct connection that cuts
// itself at the first emission. The coroutine still resumes from the event
// loop, never inside the emitter.
//
// True when the signal came, false when the time (on the clock, when one is
// given) ran out. An object destroyed first leaves the waiter suspended, as
// qCoro does: the code after the wait goes on using the object. Arguments of
// the signal are not kept.
template <typename Object, typename Signal>
QCoro::Task<bool> awaitSignalOnce(Object *object, Signal signal, Clock *clock = nullptr,
                                  std::chrono::milliseconds timeout = std::chrono::milliseconds(0))
{
    struct Wait {
        QPromise<bool> promise;
        QMetaObject::Connection emitted;
        bool done = false;

        void finish(bool heard)
        {
            if (done)
                return;
            done = true;
            QObject::disconnect(emitted);
            promise.addResult(heard);
            promise.finish();
        }
    };
    const auto wait = std::make_shared<Wait>();
    wait->promise.start();
    QFuture<bool> future = wait->promise.future();
    wait->emitted = QObject::connect(object, signal, object, [wait] { wait->finish(true); }, Qt::DirectConnection);
    if (clock)
        clock->singleShot(timeout, object, [wait] { wait->finish(false); });
    const bool heard = co_await future;
    co_return heard;
}

} // namespace tarvo
