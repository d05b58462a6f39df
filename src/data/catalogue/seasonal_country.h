#pragma once

#include <QString>

#include <optional>

namespace tarvo {

// Two ASCII letters, upper-cased; absent otherwise.
std::optional<QString> parseCountryCode(const std::optional<QString> &text);
// "auto" / "other" (any case), else a country code or absent.
std::optional<QString> parseSeasonalRowCountry(const std::optional<QString> &text);
// The country of the given locale name (system locale when absent), withdrawn codes replaced.
std::optional<QString> deviceCountryCode(const std::optional<QString> &localeCountry = std::nullopt);
std::optional<QString> seasonalCountryParam(const std::optional<QString> &stored, const std::optional<QString> &deviceCode);

} // namespace tarvo
