/*
 * Works out slider steps, swatch colours and texts for tiles of the settings panel. Nothing is
 * kept between calls: each function derives its answer from its arguments, the swatch table and
 * the current localizations. The label functions first normalize a stored key, so an unknown one
 * still gets the label of a valid choice. The swatch lookup does not normalize, so its caller
 * passes a key in the table's own spelling.
 */
#include "ui/components/settings/settings_panel_tiles.h"

#include "l10n/app_localizations.h"

#include <design/app_color_scheme.h>
#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvo {

namespace {

// The navigation bar's own swatches (not the overlay palette's colours).
constexpr std::array<std::pair<const char *, QRgb>, 14> kNavbarSwatches{{
    {"gray", 0xFF6B7280},       {"black", 0xFF111827},     {"dark_blue", 0xFF1E3A8A},
    {"purple", 0xFF6D28D9},     {"teal", 0xFF0F766E},      {"navy", 0xFF1E293B},
    {"charcoal", 0xFF374151},   {"brown", 0xFF7C4A2D},     {"dark_red", 0xFF7F1D1D},
    {"dark_green", 0xFF14532D}, {"slate", 0xFF334155},     {"indigo", 0xFF4338CA},
    {"velkoraCyan", 0xFF00A4DC}, {"neonPulseMagenta", 0xFFFF2E92},
}};

QString catalogueText(const QString &key)
{
    // A negative id means the catalogue has no such key; the caller then gets an empty string
    // instead of a formatted message.
    const int id = AppLocalizations::messageId(key);
    return id < 0 ? QString() : currentAppLocalizations().formatById(id, {});
}

} // namespace

SettingsPanelTiles *SettingsPanelTiles::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<SettingsPanelTiles>(engine, [] { return new SettingsPanelTiles(nullptr); });
}

double SettingsPanelTiles::doubleSliderStep(double minimum, double maximum)
{
    // The range 0 to 100 gives 2.5. Equal or reversed bounds give zero or less and so fall back to
    // 1.
    const double step = (maximum - minimum) / 40.0;
    return step > 0 ? step : 1.0;
}

double SettingsPanelTiles::doubleSliderValue(double current, double minimum, double maximum, int direction)
{
    // Any direction that is not negative, 0 included, counts as a step up.
    const double next = current + (direction < 0 ? -1 : 1) * doubleSliderStep(minimum, maximum);
    // This test must come before std::clamp, whose behaviour is undefined when the upper bound is
    // below the lower.
    if (maximum < minimum)
        return minimum;
    return std::clamp(next, minimum, maximum);
}

QString SettingsPanelTiles::millisecondsLabel(double value)
{
    return currentAppLocalizations().settingsMillisecondsValue(int(std::lround(value)));
}

QStringList SettingsPanelTiles::navbarColorKeys()
{
    QStringList keys;
    for (const auto &[key, colour] : kNavbarSwatches)
        keys.append(QString::fromLatin1(key));
    return keys;
}

QString SettingsPanelTiles::normalizeNavbarColor(const QString &stored)
{
    return OverlayColorPalette::normalizeKey(stored);
}

QColor SettingsPanelTiles::navbarSwatchColor(const QString &key)
{
    // The comparison is exact and case-sensitive: "teal" is found, while "Teal" ends at the
    // fallback below, which equals the "gray" entry.
    for (const auto &[name, colour] : kNavbarSwatches) {
        if (key == QLatin1String(name))
            return QColor::fromRgba(colour);
    }
    return QColor::fromRgba(0xFF6B7280);
}

QColor SettingsPanelTiles::swatchBorderColor(const QColor &swatch, const QColor &onSurface)
{
    // The alpha is 0.38 * 255 = 96.9, rounded to 97.
    if (relativeLuminance(swatch) > 0.8)
        return QColor(0, 0, 0, int(std::lround(0.38 * 255)));
    return withOpacity(onSurface, 0.24);
}

QString SettingsPanelTiles::navbarColorLabel(const QString &key)
{
    return OverlayColorPalette::labelFor(normalizeNavbarColor(key), catalogueText);
}

QStringList SettingsPanelTiles::shuffleContentTypes()
{
    return {QStringLiteral("movies"), QStringLiteral("tvshows"), QStringLiteral("both")};
}

QString SettingsPanelTiles::normalizeShuffleContentType(const QString &stored)
{
    // The match is exact, so "Movies" with a capital also becomes "both".
    return shuffleContentTypes().contains(stored) ? stored : QStringLiteral("both");
}

QString SettingsPanelTiles::shuffleContentTypeLabel(const QString &stored)
{
    const QString type = normalizeShuffleContentType(stored);
    const AppLocalizations l10n = currentAppLocalizations();
    if (type == QLatin1String("movies"))
        return l10n.movies();
    if (type == QLatin1String("tvshows"))
        return l10n.tvShows();
    return l10n.settingsBoth();
}

QString SettingsPanelTiles::editableValueLabel(const QString &value)
{
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? currentAppLocalizations().notSet() : trimmed;
}

QString SettingsPanelTiles::formatCamelCaseLabel(const QString &name)
{
    QString out;
    out.reserve(name.size() + 4);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (i == 0) {
            out += c.toUpper();
            continue;
        }
        // The second half excludes characters without case: a digit equals both its upper and
        // lower form and gets no space. Each capital is split on its own, so "useHDR" becomes "Use
        // H D R".
        if (c == c.toUpper() && c != c.toLower())
            out += QLatin1Char(' ');
        out += c;
    }
    return out;
}

} // namespace tarvo
