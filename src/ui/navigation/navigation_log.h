/*
 * Declares the logging categories for navigation and for playback launches.
 */
#pragma once

#include <QLoggingCategory>

namespace tarvo {
Q_DECLARE_LOGGING_CATEGORY(lcNavigation)
Q_DECLARE_LOGGING_CATEGORY(lcPlaybackLaunch)
} // namespace tarvo
