#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// The display fonts the built-in themes name ("NeonPulseDisplay",
// "EightBitHero", "NeonPulseBody"): registered once from the design
// resources under those family names. A font that is missing from the
// resources is skipped with a log line, and the name falls back to the
// system font.
namespace DisplayFonts {

// Registers the fonts (once per process); the families that were registered.
QStringList ensureRegistered();
// The font family a display family name draws with; empty when unregistered.
QString drawnFamily(const QString &family);

} // namespace DisplayFonts
} // namespace tarvo
