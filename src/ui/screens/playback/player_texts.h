/*
 * Each function returns a QString whose data QStringLiteral builds at compile time; inline lets
 * many sources include them without duplicate definitions.
 */
#pragma once

#include <QString>

// The player's fixed English texts.
namespace tarvo::PlayerTexts {

inline QString loadingStream() { return QStringLiteral("Loading Stream..."); }
inline QString stoppingPrevious() { return QStringLiteral("Stopping previous playback..."); }
inline QString restoringPosition() { return QStringLiteral("Restoring position..."); }
inline QString zoomModeTitle() { return QStringLiteral("Player Zoom Mode"); }

} // namespace tarvo::PlayerTexts
