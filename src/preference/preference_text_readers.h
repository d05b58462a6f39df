#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace tarvo {

// The readers of the settings kept as free text (the media bar's mode and
// content, the seasonal surprise and density, a country code, the hidden
// holidays): an unknown or ill-formed text reads as the default, or absent
// for the parse* ones.
struct PreferenceTextReaders {
    static QString normalizeMediaBarMode(const QString &mode);
    static bool isMediaBarModeEnabled(const QString &mode);
    static QString normalizeMediaBarContentType(const QString &contentType);
    static std::optional<QString> parseSeasonalDensity(const std::optional<QString> &density);
    static QString normalizeSeasonalDensity(const std::optional<QString> &density);
    static std::optional<QString> parseSeasonalSurprise(const std::optional<QString> &surprise);
    static QString normalizeSeasonalSurprise(const std::optional<QString> &surprise);
    static std::optional<QString> parseCountryCode(const std::optional<QString> &text);
    static std::optional<QString> parseSeasonalRowCountry(const std::optional<QString> &text);
    static QSet<QString> parseSeasonalRowHiddenHolidays(const QString &text);
};

} // namespace tarvo
