// The four themes built into the application.
#pragma once

#include "design/theme_spec.h"

#include <QStringList>

namespace tarvo::BuiltinThemes {

inline constexpr const char *kVelkora = "velkora";
inline constexpr const char *kNeonPulse = "neon_pulse";
inline constexpr const char *kGlass = "glass";
inline constexpr const char *kEightBitHero = "8bit_hero";

// Reserved ids in their listing order.
const QStringList &reservedIds();
bool isReserved(const QString &id);

// Shared immutable specs; the same object on every call.
ThemeSpecPtr velkora();
ThemeSpecPtr neonPulse();
ThemeSpecPtr glass();
ThemeSpecPtr eightBitHero();
QList<ThemeSpecPtr> all();

} // namespace tarvo::BuiltinThemes
