#include "async_support/detached_task.h"

#include <QLoggingCategory>

#include <exception>

namespace tarvo {

namespace {

QCoro::Task<void> awaitLogged(QCoro::Task<void> task, const QLoggingCategory &(*category)(), const char *what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qCWarning(category) << what << "failed:" << error.what();
    } catch (...) {
        // Nobody waits for this task: the edge where its failure is reported.
        qCWarning(category) << what << "failed with an exception of unknown type";
    }
}

} // namespace

void runDetached(QCoro::Task<void> task, const QLoggingCategory &(*category)(), const char *what)
{
    awaitLogged(std::move(task), category, what);
}

} // namespace tarvo
