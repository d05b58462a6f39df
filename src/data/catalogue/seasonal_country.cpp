/*
 * Turns a stored row setting and the device's country into the country parameter. The setting is
 * parsed first, then "other" becomes "ZZ", "auto" takes the device's code, and a plain code passes
 * through. Each code from outside goes through parseCountryCode, so a result is two upper-case
 * letters or absent.
 */
#include "data/catalogue/seasonal_country.h"

#include <QLocale>

namespace tarvo {

std::optional<QString> parseCountryCode(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    if (t.size() != 2)
        return std::nullopt;
    // The ranges are spelled out because a general letter test would also accept letters such as
    // "É".
    for (QChar c : t)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return std::nullopt;
    return t.toUpper();
}

std::optional<QString> parseSeasonalRowCountry(const std::optional<QString> &text)
{
    if (text) {
        const QString t = text->trimmed().toLower();
        if (t == QLatin1String("auto") || t == QLatin1String("other"))
            return t;
    }
    return parseCountryCode(text);
}

std::optional<QString> deviceCountryCode(const std::optional<QString> &localeCountry)
{
    // "de_AT" gives "AT"; a name without an underscore, such as "C", gives an empty string, which
    // the final check turns into absent.
    QString country = localeCountry ? *localeCountry : QLocale::system().name().section(QLatin1Char('_'), 1, 1);
    static const std::pair<const char *, const char *> withdrawn[] = {{"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"},
                                                                       {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"}};
    for (const auto &[from, to] : withdrawn)
        if (country == QLatin1String(from))
            country = QLatin1String(to);
    return parseCountryCode(country);
}

std::optional<QString> seasonalCountryParam(const std::optional<QString> &stored, const std::optional<QString> &deviceCode)
{
    const auto normalized = parseSeasonalRowCountry(stored);
    if (normalized == QStringLiteral("other"))
        return QStringLiteral("ZZ");
    if (normalized == QStringLiteral("auto"))
        return parseCountryCode(deviceCode);
    return normalized;
}

} // namespace tarvo
