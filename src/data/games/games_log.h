/*
 * Declares the logging category that the games sources write to.
 */
#pragma once

#include <QLoggingCategory>

namespace tarvo::games {
Q_DECLARE_LOGGING_CATEGORY(lcGames)
}
