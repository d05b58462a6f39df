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

// Registers one of the application's font files, as QFontDatabase::
// addApplicationFont does, so that it draws in place of a system font of the
// same family and style: the system's fonts are listed first (an application
// font added before that loses to a system copy listed after it, such as a
// compressed web-font copy that must be unpacked on every thread that draws).
// The id QFontDatabase gives, -1 when the file is not a font.
int addApplicationFont(const QString &path);

} // namespace DisplayFonts
} // namespace tarvo
