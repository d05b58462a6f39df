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

// The required colour tokens in document order. The members below, the field
// table and the QML properties of the colours are all made from this list.
#define TARVO_THEME_COLOR_TOKENS(X) \
    X(background) X(onBackground) X(surface) X(onSurface) X(surfaceVariant) X(scrim) X(accent) X(onAccent) \
    X(buttonNormal) X(buttonFocused) X(buttonDisabled) X(buttonActive) \
    X(onButtonNormal) X(onButtonFocused) X(onButtonDisabled) \
    X(inputBackground) X(inputFocused) X(inputBorder) X(inputBorderFocused) \
    X(rangeTrack) X(rangeProgress) X(rangeThumb) X(seekbarBuffered) \
    X(badgeBackground) X(onBadge) X(badgeUnplayed) X(badgeWatched) \
    X(recordingActive) X(recordingScheduled)

// The semantic colours with their defaults, in document order.
#define TARVO_THEME_SEMANTIC_TOKENS(X) \
    X(statusAvailable, 0xFF22C55E) X(statusRequested, 0xFF9333EA) X(statusPending, 0xFFEAB308) \
    X(statusDownloading, 0xFF6366F1) X(statusError, 0xFFEF4444) X(mediaTypeBadgeMovie, 0xFF3B82F6) \
    X(mediaTypeBadgeShow, 0xFF8B5CF6)

// The book reader's colours with their defaults, in document order.
#define TARVO_THEME_BOOK_TOKENS(X) \
    X(background, 0xFF0F182A) X(accent, 0xFF32B9E8) X(mutedText, 0xFF9EDBFF) X(primaryText, 0xFFDCEFFF) \
    X(sectionTitle, 0xFFFFE6C3) X(divider, 0x223E5F82) X(placeholder, 0xFF2C77B7) X(shadow, 0x24000000) \
    X(gradientTop, 0xFF18263D) X(gradientBottom, 0xFF0B1424) X(inactiveChip, 0x556388A8)

#define TARVO_THEME_COUNT_TOKEN(...) +1

struct ThemeColorTokens
{
#define TARVO_THEME_COLOR_MEMBER(name) ThemeColor name;
    TARVO_THEME_COLOR_TOKENS(TARVO_THEME_COLOR_MEMBER)
#undef TARVO_THEME_COLOR_MEMBER
    std::optional<ThemeColor> error;
    std::optional<ThemeColor> card;

    ThemeColorTokens copyWith(const ThemeColorOverrides &o) const;
    bool operator==(const ThemeColorTokens &) const = default;

    struct Field { const char *key; ThemeColor ThemeColorTokens::*member; };
    static constexpr size_t kRequiredCount = 0 TARVO_THEME_COLOR_TOKENS(TARVO_THEME_COUNT_TOKEN);
    // The required tokens in document order.
    static const std::array<Field, kRequiredCount> &requiredFields();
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
#define TARVO_THEME_DEFAULTED_COLOR_MEMBER(name, argb) ThemeColor name = ThemeColor::fromArgb(argb);
    TARVO_THEME_SEMANTIC_TOKENS(TARVO_THEME_DEFAULTED_COLOR_MEMBER)
    bool operator==(const ThemeSemanticTokens &) const = default;

    struct Field { const char *key; ThemeColor ThemeSemanticTokens::*member; };
    static constexpr size_t kCount = 0 TARVO_THEME_SEMANTIC_TOKENS(TARVO_THEME_COUNT_TOKEN);
    static const std::array<Field, kCount> &fields();
};

struct ThemeBookTokens
{
    TARVO_THEME_BOOK_TOKENS(TARVO_THEME_DEFAULTED_COLOR_MEMBER)
#undef TARVO_THEME_DEFAULTED_COLOR_MEMBER
    QList<ThemeColor> placeholderPalette = defaultPalette();
    bool operator==(const ThemeBookTokens &) const = default;

    static QList<ThemeColor> defaultPalette();
    struct Field { const char *key; ThemeColor ThemeBookTokens::*member; };
    static constexpr size_t kCount = 0 TARVO_THEME_BOOK_TOKENS(TARVO_THEME_COUNT_TOKEN);
    static const std::array<Field, kCount> &fields();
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
