// The Theme QML singleton: the active theme's tokens, shapes, typography and effects.
#pragma once

#include "design/app_theme.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class InterfaceLook;
class ThemeRegistry;
struct ThemeSpec;

// The token groups below (Theme.colors, Theme.borders, ...) have one property per
// token, so bindings that read them are typed. Each group's tokens come from one
// theme and change together, so they share one `changed` signal, emitted when a
// theme switch (or, for the toolkit, a change of idiom) moved any of them.

class ColorTokenGroup : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
#define TARVO_COLOR_TOKEN_PROPERTY(name) Q_PROPERTY(QColor name READ name NOTIFY changed FINAL)
    TARVO_THEME_COLOR_TOKENS(TARVO_COLOR_TOKEN_PROPERTY)
#undef TARVO_COLOR_TOKEN_PROPERTY
    // Undefined when the theme has none.
    Q_PROPERTY(QVariant error READ error NOTIFY changed FINAL)
    Q_PROPERTY(QVariant card READ card NOTIFY changed FINAL)
    // The card colour, else the toolkit's fallback.
    Q_PROPERTY(QColor cardFill READ cardFill NOTIFY changed FINAL)

public:
    using QObject::QObject;
#define TARVO_COLOR_TOKEN_GETTER(name) QColor name() const { return m_tokens.name.toQColor(); }
    TARVO_THEME_COLOR_TOKENS(TARVO_COLOR_TOKEN_GETTER)
#undef TARVO_COLOR_TOKEN_GETTER
    QVariant error() const;
    QVariant card() const;
    QColor cardFill() const;

    void setTokens(const ThemeColorTokens &tokens);

signals:
    void changed();

private:
    ThemeColorTokens m_tokens;
};

class SemanticTokenGroup : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
#define TARVO_SEMANTIC_TOKEN_PROPERTY(name, argb) Q_PROPERTY(QColor name READ name NOTIFY changed FINAL)
    TARVO_THEME_SEMANTIC_TOKENS(TARVO_SEMANTIC_TOKEN_PROPERTY)
#undef TARVO_SEMANTIC_TOKEN_PROPERTY

public:
    using QObject::QObject;
#define TARVO_SEMANTIC_TOKEN_GETTER(name, argb) QColor name() const { return m_tokens.name.toQColor(); }
    TARVO_THEME_SEMANTIC_TOKENS(TARVO_SEMANTIC_TOKEN_GETTER)
#undef TARVO_SEMANTIC_TOKEN_GETTER

    void setTokens(const ThemeSemanticTokens &tokens);

signals:
    void changed();

private:
    ThemeSemanticTokens m_tokens;
};

class BookTokenGroup : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
#define TARVO_BOOK_TOKEN_PROPERTY(name, argb) Q_PROPERTY(QColor name READ name NOTIFY changed FINAL)
    TARVO_THEME_BOOK_TOKENS(TARVO_BOOK_TOKEN_PROPERTY)
#undef TARVO_BOOK_TOKEN_PROPERTY
    Q_PROPERTY(QVariantList placeholderPalette READ placeholderPalette NOTIFY changed FINAL)

public:
    using QObject::QObject;
#define TARVO_BOOK_TOKEN_GETTER(name, argb) QColor name() const { return m_tokens.name.toQColor(); }
    TARVO_THEME_BOOK_TOKENS(TARVO_BOOK_TOKEN_GETTER)
#undef TARVO_BOOK_TOKEN_GETTER
    QVariantList placeholderPalette() const;

    void setTokens(const ThemeBookTokens &tokens);

signals:
    void changed();

private:
    ThemeBookTokens m_tokens;
};

// One border side: transparent and of width 0 when the theme draws none.
class BorderSideTokens : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor color READ color NOTIFY changed FINAL)
    Q_PROPERTY(double width READ width NOTIFY changed FINAL)
    Q_PROPERTY(bool none READ none NOTIFY changed FINAL)

public:
    using QObject::QObject;
    QColor color() const;
    double width() const;
    bool none() const { return m_side.isNone(); }

    void setSide(const BorderSide &side);

signals:
    void changed();

private:
    BorderSide m_side;
};

class CornerRadiiTokens : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double topLeft READ topLeft NOTIFY changed FINAL)
    Q_PROPERTY(double topRight READ topRight NOTIFY changed FINAL)
    Q_PROPERTY(double bottomLeft READ bottomLeft NOTIFY changed FINAL)
    Q_PROPERTY(double bottomRight READ bottomRight NOTIFY changed FINAL)
    Q_PROPERTY(bool uniform READ uniform NOTIFY changed FINAL)
    // The top left radius, the one a uniform rounding takes.
    Q_PROPERTY(double value READ topLeft NOTIFY changed FINAL)

public:
    using QObject::QObject;
    double topLeft() const { return m_radii.topLeft; }
    double topRight() const { return m_radii.topRight; }
    double bottomLeft() const { return m_radii.bottomLeft; }
    double bottomRight() const { return m_radii.bottomRight; }
    bool uniform() const { return m_radii.isUniform(); }

    void setRadii(const CornerRadii &radii);

signals:
    void changed();

private:
    CornerRadii m_radii;
};

class BorderTokenGroup : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(tarvo::BorderSideTokens *cardBorder READ cardBorder CONSTANT FINAL)
    Q_PROPERTY(tarvo::BorderSideTokens *chipBorder READ chipBorder CONSTANT FINAL)
    Q_PROPERTY(tarvo::BorderSideTokens *focusBorder READ focusBorder CONSTANT FINAL)
    Q_PROPERTY(tarvo::CornerRadiiTokens *cardRadius READ cardRadius CONSTANT FINAL)
    Q_PROPERTY(tarvo::CornerRadiiTokens *chipRadius READ chipRadius CONSTANT FINAL)
    // The theme's tokens below change together.
    Q_PROPERTY(QColor chipBackground READ chipBackground NOTIFY changed FINAL)
    // Shadows as {color, offsetX, offsetY, blurRadius, spreadRadius}, innermost first.
    Q_PROPERTY(QVariantList focusGlow READ focusGlow NOTIFY changed FINAL)
    Q_PROPERTY(bool hasNavBorder READ hasNavBorder NOTIFY changed FINAL)
    // Null when the theme has no navigation border.
    Q_PROPERTY(tarvo::BorderSideTokens *navBorder READ navBorder NOTIFY changed FINAL)

public:
    explicit BorderTokenGroup(QObject *parent = nullptr);
    BorderSideTokens *cardBorder() const { return m_cardBorder; }
    BorderSideTokens *chipBorder() const { return m_chipBorder; }
    BorderSideTokens *focusBorder() const { return m_focusBorder; }
    CornerRadiiTokens *cardRadius() const { return m_cardRadius; }
    CornerRadiiTokens *chipRadius() const { return m_chipRadius; }
    QColor chipBackground() const { return m_tokens.chipBackground.toQColor(); }
    QVariantList focusGlow() const { return m_focusGlow; }
    bool hasNavBorder() const { return m_tokens.navBorder.has_value(); }
    BorderSideTokens *navBorder() const { return hasNavBorder() ? m_navBorder : nullptr; }

    void setTokens(const ThemeBorderTokens &tokens);

signals:
    void changed();

private:
    ThemeBorderTokens m_tokens;
    QVariantList m_focusGlow;
    BorderSideTokens *m_cardBorder;
    BorderSideTokens *m_chipBorder;
    BorderSideTokens *m_focusBorder;
    BorderSideTokens *m_navBorder;
    CornerRadiiTokens *m_cardRadius;
    CornerRadiiTokens *m_chipRadius;
};

// One style of the type scale.
class TextStyleTokens : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // The values of one style change together.
    Q_PROPERTY(QString family READ family NOTIFY changed FINAL)
    Q_PROPERTY(double size READ size NOTIFY changed FINAL)
    Q_PROPERTY(int weight READ weight NOTIFY changed FINAL)
    Q_PROPERTY(double letterSpacing READ letterSpacing NOTIFY changed FINAL)
    Q_PROPERTY(QColor color READ color NOTIFY changed FINAL)
    // Shadows as {color, offsetX, offsetY, blurRadius}.
    Q_PROPERTY(QVariantList glow READ glow NOTIFY changed FINAL)
    // Family, pixel size, weight and letter spacing as one font.
    Q_PROPERTY(QFont font READ font NOTIFY changed FINAL)

public:
    using QObject::QObject;
    QString family() const { return m_style.family; }
    double size() const { return m_style.size; }
    int weight() const { return m_style.weight; }
    double letterSpacing() const { return m_style.letterSpacing; }
    QColor color() const { return m_style.color; }
    QVariantList glow() const { return m_glow; }
    QFont font() const { return m_font; }

    void setStyle(const TextStyle &style);

signals:
    void changed();

private:
    TextStyle m_style;
    QVariantList m_glow;
    QFont m_font;
};

// The type scale: one style object per style, each notifying on its own.
class TextTokenGroup : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
#define TARVO_TEXT_STYLE_PROPERTY(name) Q_PROPERTY(tarvo::TextStyleTokens *name READ name CONSTANT FINAL)
    TARVO_TEXT_STYLES(TARVO_TEXT_STYLE_PROPERTY)
#undef TARVO_TEXT_STYLE_PROPERTY

public:
    explicit TextTokenGroup(QObject *parent = nullptr);
#define TARVO_TEXT_STYLE_GETTER(name) TextStyleTokens *name() const { return m_styles[Index::name]; }
    TARVO_TEXT_STYLES(TARVO_TEXT_STYLE_GETTER)
#undef TARVO_TEXT_STYLE_GETTER

    void setTheme(const TextTheme &theme);

private:
    struct Index
    {
        enum : size_t {
#define TARVO_TEXT_STYLE_INDEX(name) name,
            TARVO_TEXT_STYLES(TARVO_TEXT_STYLE_INDEX)
#undef TARVO_TEXT_STYLE_INDEX
        };
    };
    std::array<TextStyleTokens *, TextTheme::kStyleCount> m_styles;
};

// The toolkit theme of the active theme and idiom.
class ToolkitTokenGroup : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
#define TARVO_TOOLKIT_TOKEN_PROPERTY(type, name, initial) Q_PROPERTY(type name READ name NOTIFY changed FINAL)
    TARVO_TOOLKIT_TOKENS(TARVO_TOOLKIT_TOKEN_PROPERTY)
#undef TARVO_TOOLKIT_TOKEN_PROPERTY
    // "" when the theme names no family.
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY changed FINAL)
    // "square", "rounded" or "squircle".
    Q_PROPERTY(QString controlShape READ controlShape NOTIFY changed FINAL)
    // Undefined when the toolkit's own applies.
    Q_PROPERTY(QVariant switchSelectedThumb READ switchSelectedThumb NOTIFY changed FINAL)

public:
    using QObject::QObject;
#define TARVO_TOOLKIT_TOKEN_GETTER(type, name, initial) type name() const { return m_theme.name; }
    TARVO_TOOLKIT_TOKENS(TARVO_TOOLKIT_TOKEN_GETTER)
#undef TARVO_TOOLKIT_TOKEN_GETTER
    QString fontFamily() const { return m_theme.fontFamily.value_or(QString()); }
    QString controlShape() const { return m_theme.controlShapeName(); }
    QVariant switchSelectedThumb() const;

    // Takes everything but the text theme, which Theme.text shows.
    void setTheme(const ToolkitTheme &theme);

signals:
    void changed();

private:
    ToolkitTheme m_theme;
};

class ThemeTokens : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    // The tokens of one theme: a theme switch moves them all at once.
    Q_PROPERTY(QString id READ id NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY changed)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    Q_PROPERTY(bool isGlass READ isGlass NOTIFY changed)
    Q_PROPERTY(bool isPixel READ isPixel NOTIFY changed)
    Q_PROPERTY(bool isNeonPulse READ isNeonPulse NOTIFY changed)
    Q_PROPERTY(bool transparentNavbarSurface READ transparentNavbarSurface NOTIFY changed)
    Q_PROPERTY(QVariantList textGlow READ textGlow NOTIFY changed)
    Q_PROPERTY(QVariantList navColorCycle READ navColorCycle NOTIFY changed)
    Q_PROPERTY(tarvo::ColorTokenGroup *colors READ colors CONSTANT FINAL)
    Q_PROPERTY(tarvo::BorderTokenGroup *borders READ borders CONSTANT FINAL)
    Q_PROPERTY(tarvo::SemanticTokenGroup *semantic READ semantic CONSTANT FINAL)
    Q_PROPERTY(tarvo::BookTokenGroup *book READ book CONSTANT FINAL)
    Q_PROPERTY(tarvo::TextTokenGroup *text READ text CONSTANT FINAL)
    Q_PROPERTY(tarvo::ToolkitTokenGroup *toolkit READ toolkit CONSTANT FINAL)
    Q_PROPERTY(QVariantMap shapes READ shapes CONSTANT)

    Q_PROPERTY(QString idiom READ idiom NOTIFY lookChanged)
    Q_PROPERTY(bool isApple READ isApple NOTIFY lookChanged)
    Q_PROPERTY(bool appleTvStyle READ appleTvStyle NOTIFY lookChanged)
    Q_PROPERTY(bool glassLookActive READ glassLookActive NOTIFY lookChanged)
    Q_PROPERTY(QString glassTier READ glassTier NOTIFY lookChanged)
    Q_PROPERTY(bool blursBackdrop READ blursBackdrop NOTIFY lookChanged)
    Q_PROPERTY(bool cheapBackdrop READ cheapBackdrop NOTIFY lookChanged)
    Q_PROPERTY(bool isTV READ isTV NOTIFY lookChanged)
    Q_PROPERTY(bool isPhoneLayout READ isPhoneLayout NOTIFY lookChanged)

    Q_PROPERTY(bool vibranceActive READ vibranceActive NOTIFY vibranceChanged)
    Q_PROPERTY(QVariantList vibranceMatrix READ vibranceMatrix NOTIFY vibranceChanged)

public:
    // No default constructor: QML would make the singleton itself and never call create().
    ThemeTokens(ThemeRegistry &registry, InterfaceLook &look, QObject *parent = nullptr);
    // The engine's tokens: the ones the application provided, else tokens over
    // a registry and look of their own (tests, previews).
    static ThemeTokens *create(QQmlEngine *engine, QJSEngine *);

    // What the tokens read, for C++ items that QML creates.
    ThemeRegistry &registry() const { return m_registry; }
    InterfaceLook &look() const { return m_look; }

    QString id() const;
    QString displayName() const;
    QString description() const;
    QString fontFamily() const;
    QString iconFontFamily() const;
    bool isGlass() const;
    bool isPixel() const;
    bool isNeonPulse() const;
    bool transparentNavbarSurface() const;
    QVariantList textGlow() const;
    QVariantList navColorCycle() const;
    ColorTokenGroup *colors() const { return m_colors; }
    BorderTokenGroup *borders() const { return m_borders; }
    SemanticTokenGroup *semantic() const { return m_semantic; }
    BookTokenGroup *book() const { return m_book; }
    TextTokenGroup *text() const { return m_text; }
    ToolkitTokenGroup *toolkit() const { return m_toolkit; }
    QVariantMap shapes() const;

    QString idiom() const;
    bool isApple() const;
    bool appleTvStyle() const;
    bool glassLookActive() const;
    QString glassTier() const;
    bool blursBackdrop() const;
    bool cheapBackdrop() const;
    bool isTV() const;
    bool isPhoneLayout() const;
    bool vibranceActive() const;
    QVariantList vibranceMatrix() const;

    // Uniform radius, 0 under pixel themes.
    Q_INVOKABLE double radius(double r) const;
    // The navigation cycle colour for a slot, or undefined when the theme has no cycle.
    Q_INVOKABLE QVariant navColorForSlot(int slot) const;
    Q_INVOKABLE QColor scaleAlpha(const QColor &color, double factor) const;
    Q_INVOKABLE QColor withOpacity(const QColor &color, double opacity) const;
    Q_INVOKABLE QColor readableOnFocusFill(const QColor &fill) const;
    Q_INVOKABLE double contrastRatio(const QColor &a, const QColor &b) const;
    // source over destination, both unpremultiplied
    Q_INVOKABLE QColor compose(const QColor &source, const QColor &destination) const;
    Q_INVOKABLE QColor sheenColor(const QColor &color) const;
    Q_INVOKABLE QColor overlayColor(const QString &key) const;
    Q_INVOKABLE QString normalizeOverlayKey(const QString &key) const;
    Q_INVOKABLE double capSigma(double sigma) const;
    Q_INVOKABLE double capSigmaFor(const QString &tier, double sigma) const;
    Q_INVOKABLE double decorativeSigma(double sigma) const;
    Q_INVOKABLE QVariantList ambientPalette(const QVariantList &extracted) const;
    // The character of an icon in the icon font ("" for unknown names).
    Q_INVOKABLE QString iconText(const QString &icon) const;
    Q_INVOKABLE QColor appleSettingsIconColor(const QString &icon) const;
    Q_INVOKABLE QString roundedRectPath(double x, double y, double w, double h, double r) const;
    Q_INVOKABLE QString chamferedPath(double x, double y, double w, double h, double chamfer) const;
    Q_INVOKABLE QVariantMap pixelFrame(double width, double height, double borderWidth) const;
    // The room a pixel frame of this border takes from its content; it does
    // not depend on the frame's size, so a panel sized by its content can
    // read it without a loop.
    Q_INVOKABLE QVariantMap pixelInsets(double borderWidth) const;
    Q_INVOKABLE QVariantMap pageTransition(const QString &speed) const;

signals:
    void changed();
    void lookChanged();
    void vibranceChanged();

private:
    const ThemeSpec &spec() const;
    void refreshTokens();
    void refreshToolkit();
    void refreshVibrance();

    ThemeRegistry &m_registry;
    InterfaceLook &m_look;
    std::optional<std::array<double, 20>> m_vibrance;

    ColorTokenGroup *m_colors;
    BorderTokenGroup *m_borders;
    SemanticTokenGroup *m_semantic;
    BookTokenGroup *m_book;
    TextTokenGroup *m_text;
    ToolkitTokenGroup *m_toolkit;
};

} // namespace tarvo
