#pragma once

#include <QCoroTask>

class QLoggingCategory;

namespace tarvo {

// Runs a step nobody waits for (a command, a write): its failure is logged in
// the category, never lost silently.
QCoro::Task<void> runLogged(QCoro::Task<void> task, const QLoggingCategory &(*category)(), const char *what);

} // namespace tarvo
