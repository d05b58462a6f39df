// Theme documents: the in-memory model and its JSON form (schemaVersion 1).
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

class QColor;

namespace tarvo {

// ARGB colour with four channels stored as reals in 0..1 (sRGB).
struct ThemeColor
{
    double a = 1.0;
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    static ThemeColor fromArgb(quint32 argb);
    // Channels times 255, rounded half away from zero, low eight bits each.
    quint32 toArgb() const;
    QColor toQColor() const;
    // Each channel, alpha included, moved toward `to` by t and clamped to 0..1.
    ThemeColor lerpTo(const ThemeColor &to, double t) const;

    bool operator==(const ThemeColor &) const = default;
};

struct BorderSide
{
    enum class Style { None, Solid };
    ThemeColor color = ThemeColor::fromArgb(0xFF000000);
    double width = 0.0;
    Style style = Style::None;

    static BorderSide none() { return {}; }
    static BorderSide solid(quint32 argb, double width)
    {
        return {ThemeColor::fromArgb(argb), width, Style::Solid};
    }
    bool isNone() const { return style == Style::None; }
    bool operator==(const BorderSide &) const = default;
};

struct CornerRadii
{
    double topLeft = 0.0;
    double topRight = 0.0;
    double bottomLeft = 0.0;
    double bottomRight = 0.0;

    static CornerRadii circular(double r) { return {r, r, r, r}; }
    bool isUniform() const
    {
        return topLeft == topRight && topLeft == bottomLeft && topLeft == bottomRight;
    }
    bool operator==(const CornerRadii &) const = default;
};

struct TextShadow
{
    ThemeColor color;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double blurRadius = 0.0;
    bool operator==(const TextShadow &) const = default;
};

struct BoxShadow
{
    ThemeColor color;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double blurRadius = 0.0;
    double spreadRadius = 0.0;
    bool operator==(const BoxShadow &) const = default;
};

// Tokens that the OLED derivation may replace.
struct ThemeColorOverrides
{
    std::optional<ThemeColor> background;
    std::optional<ThemeColor> buttonDisabled;
    std::optional<ThemeColor> buttonNormal;
    std::optional<ThemeColor> card;
    std::optional<ThemeColor> inputBackground;
    std::optional<ThemeColor> inputBorder;
    std::optional<ThemeColor> surface;
    std::optional<ThemeColor> surfaceVariant;
};

struct ThemeColorTokens
{
    ThemeColor background, onBackground, surface, onSurface, surfaceVariant, scrim, accent, onAccent;
    ThemeColor buttonNormal, buttonFocused, buttonDisabled, buttonActive;
    ThemeColor onButtonNormal, onButtonFocused, onButtonDisabled;
    ThemeColor inputBackground, inputFocused, inputBorder, inputBorderFocused;
    ThemeColor rangeTrack, rangeProgress, rangeThumb, seekbarBuffered;
    ThemeColor badgeBackground, onBadge, badgeUnplayed, badgeWatched;
    ThemeColor recordingActive, recordingScheduled;
    std::optional<ThemeColor> error;
    std::optional<ThemeColor> card;

    ThemeColorTokens copyWith(const ThemeColorOverrides &o) const;
    bool operator==(const ThemeColorTokens &) const = default;

    struct Field { const char *key; ThemeColor ThemeColorTokens::*member; };
    // The 29 required tokens in document order.
    static const std::array<Field, 29> &requiredFields();
};

struct ThemeBorderTokens
{
    BorderSide cardBorder;
    BorderSide chipBorder;
    BorderSide focusBorder;
    CornerRadii cardRadius;
    CornerRadii chipRadius;
    ThemeColor chipBackground;
    QList<BoxShadow> focusGlow;
    // Absent when the document has no "navBorder" key; a no-border side for JSON null.
    std::optional<BorderSide> navBorder;
    bool operator==(const ThemeBorderTokens &) const = default;
};

struct ThemeSemanticTokens
{
    ThemeColor statusAvailable = ThemeColor::fromArgb(0xFF22C55E);
    ThemeColor statusRequested = ThemeColor::fromArgb(0xFF9333EA);
    ThemeColor statusPending = ThemeColor::fromArgb(0xFFEAB308);
    ThemeColor statusDownloading = ThemeColor::fromArgb(0xFF6366F1);
    ThemeColor statusError = ThemeColor::fromArgb(0xFFEF4444);
    ThemeColor mediaTypeBadgeMovie = ThemeColor::fromArgb(0xFF3B82F6);
    ThemeColor mediaTypeBadgeShow = ThemeColor::fromArgb(0xFF8B5CF6);
    bool operator==(const ThemeSemanticTokens &) const = default;

    struct Field { const char *key; ThemeColor ThemeSemanticTokens::*member; };
    static const std::array<Field, 7> &fields();
};

struct ThemeBookTokens
{
    ThemeColor background = ThemeColor::fromArgb(0xFF0F182A);
    ThemeColor accent = ThemeColor::fromArgb(0xFF32B9E8);
    ThemeColor mutedText = ThemeColor::fromArgb(0xFF9EDBFF);
    ThemeColor primaryText = ThemeColor::fromArgb(0xFFDCEFFF);
    ThemeColor sectionTitle = ThemeColor::fromArgb(0xFFFFE6C3);
    ThemeColor divider = ThemeColor::fromArgb(0x223E5F82);
    ThemeColor placeholder = ThemeColor::fromArgb(0xFF2C77B7);
    ThemeColor shadow = ThemeColor::fromArgb(0x24000000);
    ThemeColor gradientTop = ThemeColor::fromArgb(0xFF18263D);
    ThemeColor gradientBottom = ThemeColor::fromArgb(0xFF0B1424);
    ThemeColor inactiveChip = ThemeColor::fromArgb(0x556388A8);
    QList<ThemeColor> placeholderPalette = defaultPalette();
    bool operator==(const ThemeBookTokens &) const = default;

    static QList<ThemeColor> defaultPalette();
    struct Field { const char *key; ThemeColor ThemeBookTokens::*member; };
    static const std::array<Field, 11> &fields();
};

// A malformed theme document. what() is the text form "ThemeSpecParseException: <message>".
class ThemeSpecParseException : public std::runtime_error
{
public:
    explicit ThemeSpecParseException(const QString &message);
    QString message() const { return m_message; }
    QString toString() const;

private:
    QString m_message;
};

// A number or flag field that holds another JSON type.
class ThemeSpecTypeError : public ThemeSpecParseException
{
public:
    using ThemeSpecParseException::ThemeSpecParseException;
};

struct ThemeSpec
{
    QString id;
    QString displayName;
    std::optional<QString> description;
    ThemeColorTokens colors;
    ThemeBorderTokens borders;
    ThemeSemanticTokens semantic;
    ThemeBookTokens book;
    std::optional<QString> fontFamily;
    QList<TextShadow> textGlow;
    QList<ThemeColor> navColorCycle;
    bool transparentNavbarSurface = false;
    bool isGlass = false;
    bool isPixel = false;

    static constexpr int kSchemaVersion = 1;

    // Throws ThemeSpecParseException (or ThemeSpecTypeError) on the first invalid field.
    static ThemeSpec fromJson(const nlohmann::ordered_json &object);
    // Decodes UTF-8 JSON text first; text that is not a JSON object is a parse failure too.
    static ThemeSpec fromJsonText(const QByteArray &utf8);
    nlohmann::ordered_json toJson() const;
    // Two-space indented UTF-8 text of toJson().
    QByteArray toJsonText() const;

    ThemeSpec withColors(const ThemeColorTokens &colors) const;
    bool operator==(const ThemeSpec &) const = default;
};

using ThemeSpecPtr = std::shared_ptr<const ThemeSpec>;

} // namespace tarvo
