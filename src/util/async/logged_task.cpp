/*
 * Awaits the task and turns a std::exception from it into a warning naming the step, so the
 * awaiter sees normal completion.
 */
#include "util/async/logged_task.h"

#include <QLoggingCategory>

#include <exception>

namespace tarvo {

QCoro::Task<void> runLogged(QCoro::Task<void> task, const QLoggingCategory &(*category)(), const char *what)
{
    try {
        co_await task;
    } catch (const std::exception &error) {
        qCWarning(category) << what << "failed:" << error.what();
    }
}

} // namespace tarvo
