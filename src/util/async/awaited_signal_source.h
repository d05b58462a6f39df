#pragma once

#include <QObject>

#include <memory>

namespace tarvo {

// qCoro(object, &Class::signal) resumes the awaiting coroutine through a
// queued call on the object. An object that emits and then deletes itself
// (deleteLater) can be gone before that call runs: anything that sends the
// pending deferred deletes first (QTest::qWait does, so do nested loops)
// drops the queued call with the object, and the coroutine never resumes.
// Objects awaited that way are therefore owned by the awaiting coroutine and
// let go once it has resumed:
//
//     AwaitedSignalSource<Waiter> waiter(new Waiter(...));
//     co_await qCoro(waiter.get(), &Waiter::done);
struct DeleteLaterDeleter {
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

template <typename T>
using AwaitedSignalSource = std::unique_ptr<T, DeleteLaterDeleter>;

} // namespace tarvo
