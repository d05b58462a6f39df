#pragma once

#include <QCoroTask>

class QLoggingCategory;

namespace tarvo {

// Starts a task nobody waits for (a command, a write, a recovery): it runs on
// by itself, and its failure is logged in the category with what it was,
// never lost silently. The one way to let a task go.
void runDetached(QCoro::Task<void> task, const QLoggingCategory &(*category)(), const char *what);

} // namespace tarvo
