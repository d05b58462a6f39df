/*
 * Reads, writes and adjusts reader settings that are kept as JSON text. Enum values travel as
 * names from fixed tables, and decoding is tolerant: a field that cannot be used takes its
 * default, and a text that is not a JSON object gives defaults throughout. Numbers out of range
 * survive decoding and are limited by forLayout, which copyWith also applies. The rest derives
 * values for display: a font size in pixels, a style key and CSS colours.
 */
#include "data/models/reader_settings.h"

#include <nlohmann/json.hpp>

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvo {

namespace {

// Each table follows the declaration order of its enum, because enumFrom turns an index into a
// value and encode turns a value into an index. A name and its enumerator must be added or moved
// together.
constexpr std::array<const char *, 5> kThemes = {"original", "paper", "quiet", "calm", "night"};
constexpr std::array<const char *, 4> kFonts = {"system", "serif", "sans", "mono"};
constexpr std::array<const char *, 3> kSpacings = {"tight", "normal", "relaxed"};
constexpr std::array<const char *, 3> kMargins = {"narrow", "normal", "wide"};

template <class E, std::size_t N>
E enumFrom(const Json *v, const std::array<const char *, N> &names, E fallback)
{
    if (jsonread::isNullish(v))
        return fallback;
    // A value of another type is compared by its JSON text, so the number 3 becomes "3", matches
    // no name and gives the fallback.
    const std::string text = v->is_string() ? v->get<std::string>() : v->dump();
    for (std::size_t i = 0; i < N; ++i)
        if (text == names[i])
            return E(i);
    return fallback;
}

double realFrom(const Json *v, double fallback)
{
    if (jsonread::isNullish(v))
        return fallback;
    if (v->is_number())
        return v->get<double>();
    bool ok = false;
    const QString text = v->is_string() ? jsonread::str(v) : QString::fromStdString(v->dump());
    const double d = text.trimmed().toDouble(&ok);
    return ok ? d : fallback;
}

} // namespace

ReaderSettings ReaderSettings::fromJson(const Json &o)
{
    ReaderSettings s;
    s.pageTheme = enumFrom(jsonread::find(o, "pageTheme"), kThemes, s.pageTheme);
    s.fontFamily = enumFrom(jsonread::find(o, "fontFamily"), kFonts, s.fontFamily);
    s.fontScale = realFrom(jsonread::find(o, "fontScale"), 1.0);
    s.lineSpacing = enumFrom(jsonread::find(o, "lineSpacing"), kSpacings, s.lineSpacing);
    s.margin = enumFrom(jsonread::find(o, "margin"), kMargins, s.margin);
    s.justify = jsonread::isTrue(jsonread::find(o, "justify"));
    s.bold = jsonread::isTrue(jsonread::find(o, "bold"));
    s.brightness = realFrom(jsonread::find(o, "brightness"), 1.0);
    s.warmth = realFrom(jsonread::find(o, "warmth"), 0.0);
    return s;
}

ReaderSettings ReaderSettings::decode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The last argument turns parse exceptions off: a malformed text comes back as a discarded
    // value, which the next test catches.
    Json decoded = Json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (decoded.is_discarded() || !decoded.is_object())
        return {};
    return fromJson(decoded);
}

QString ReaderSettings::encode() const
{
    // ordered_json keeps the keys in the order they are set here. A number that is not finite is
    // dumped as null, which realFrom reads back as the default.
    nlohmann::ordered_json o;
    o["pageTheme"] = kThemes[std::size_t(pageTheme)];
    o["fontFamily"] = kFonts[std::size_t(fontFamily)];
    o["fontScale"] = fontScale;
    o["lineSpacing"] = kSpacings[std::size_t(lineSpacing)];
    o["margin"] = kMargins[std::size_t(margin)];
    o["justify"] = justify;
    o["bold"] = bold;
    o["brightness"] = brightness;
    o["warmth"] = warmth;
    return QString::fromStdString(o.dump());
}

Json ReaderSettings::toJson() const { return Json::parse(encode().toStdString()); }

ReaderSettings ReaderSettings::copyWith(const Changes &c) const
{
    ReaderSettings s = *this;
    if (c.pageTheme) s.pageTheme = *c.pageTheme;
    if (c.fontFamily) s.fontFamily = *c.fontFamily;
    if (c.fontScale) s.fontScale = *c.fontScale;
    if (c.lineSpacing) s.lineSpacing = *c.lineSpacing;
    if (c.margin) s.margin = *c.margin;
    if (c.justify) s.justify = *c.justify;
    if (c.bold) s.bold = *c.bold;
    if (c.brightness) s.brightness = *c.brightness;
    if (c.warmth) s.warmth = *c.warmth;
    return s.forLayout(); // std::clamp lets a NaN through
}

ReaderSettings ReaderSettings::forLayout() const
{
    ReaderSettings s = *this;
    // An infinity goes to the default as well, not to the nearer limit; a finite 2.5 becomes 1.8.
    s.fontScale = std::isfinite(fontScale) ? std::clamp(fontScale, 0.8, 1.8) : 1.0;
    s.brightness = std::isfinite(brightness) ? std::clamp(brightness, 0.3, 1.0) : 1.0;
    s.warmth = std::isfinite(warmth) ? std::clamp(warmth, 0.0, 1.0) : 0.0;
    return s;
}

// At scale 1.0 the text is 18 px; 0.8 gives 14.4, rounded to 14. The scale is used as it stands,
// so the layout range holds only for settings that came from forLayout or copyWith.
int ReaderSettings::fontSizePx() const { return int(std::lround(fontScale * 18.0)); }

// The defaults give "original|serif|18|normal|normal|false|false". Scales that round to the same
// pixel size share a key, such as 1.0 and 1.01, and brightness and warmth do not change it.
QString ReaderSettings::epubStyleKey() const
{
    return QStringList{QLatin1String(kThemes[std::size_t(pageTheme)]), QLatin1String(kFonts[std::size_t(fontFamily)]),
                       QString::number(fontSizePx()), QLatin1String(kSpacings[std::size_t(lineSpacing)]),
                       QLatin1String(kMargins[std::size_t(margin)]), justify ? QStringLiteral("true") : QStringLiteral("false"),
                       bold ? QStringLiteral("true") : QStringLiteral("false")}
        .join(QLatin1Char('|'));
}

// Hashes the fields that the defaulted comparison covers, so equal settings get equal hashes.
size_t qHash(const ReaderSettings &s, size_t seed)
{
    return qHashMulti(seed, int(s.pageTheme), int(s.fontFamily), s.fontScale, int(s.lineSpacing), int(s.margin), s.justify,
                      s.bold, s.brightness, s.warmth);
}

// Pads each channel to two hex digits: 255, 8, 0 gives "#ff0800". Alpha is not written.
QString cssColor(const QColor &c)
{
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'));
}

QString ReaderThemeColors::backgroundCss() const { return cssColor(background); }
QString ReaderThemeColors::foregroundCss() const { return cssColor(foreground); }
QString ReaderThemeColors::linkCss() const { return cssColor(link); }

} // namespace tarvo
