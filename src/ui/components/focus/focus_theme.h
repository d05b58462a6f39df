#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class FocusEnvironment;
class ThemeTokens;

// The active theme's focus tokens and the focus decoration built from them.
// follow() copies the tokens in now and whenever the theme changes; until
// then (a test's bare instance) a white 2 px ring without glow.
class FocusTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The tokens of one focus theme, applied together.
    Q_PROPERTY(QString themeId MEMBER themeId NOTIFY changed)
    Q_PROPERTY(QColor focusBorderColor MEMBER focusBorderColor NOTIFY changed)
    Q_PROPERTY(double focusBorderWidth MEMBER focusBorderWidth NOTIFY changed)
    // Box shadows: maps with color, blur, spread, offsetX, offsetY (at most 8).
    Q_PROPERTY(QVariantList focusGlow MEMBER focusGlow NOTIFY changed)
    Q_PROPERTY(bool isPixel MEMBER isPixel NOTIFY changed)
    Q_PROPERTY(QColor accent MEMBER accent NOTIFY changed)
    Q_PROPERTY(QColor primary MEMBER primary NOTIFY changed)
    Q_PROPERTY(QColor onSurface MEMBER onSurface NOTIFY changed)
    Q_PROPERTY(QColor surface MEMBER surface NOTIFY changed)
    Q_PROPERTY(bool appleStyleActive READ appleStyleActive NOTIFY changed)

public:
    explicit FocusTheme(const FocusEnvironment &environment, QObject *parent = nullptr);
    // The engine's instance follows the engine's ThemeTokens.
    static FocusTheme *create(QQmlEngine *engine, QJSEngine *);

    // Takes the focus border, glow, pixel flag, accent and the toolkit's
    // primary, surface and on-surface colours of `tokens`, now and on every
    // change of its theme. Glow entries read {color, blur, spread, offsetX, offsetY}.
    void follow(const ThemeTokens &tokens);

    QString themeId;
    QColor focusBorderColor = QColor::fromRgba(0xFFFFFFFF);
    double focusBorderWidth = 2.0;
    QVariantList focusGlow;
    bool isPixel = false;
    QColor accent = QColor::fromRgba(0xFF7C9CFF);
    QColor primary = QColor::fromRgba(0xFF7C9CFF);
    QColor onSurface = QColor::fromRgba(0xFFECECF2);
    QColor surface = QColor::fromRgba(0xFF1C1C22);

    // Glass look on, and not a phone-sized layout outside TV.
    bool appleStyleActive() const;
    void notifyChanged() { emit changed(); }

    // An explicit colour, else white in the glass style, else the primary colour.
    Q_INVOKABLE QColor resolveColor(const QVariant &color = QVariant()) const;
    // fill, radius, borderColor, borderWidth (0 without border), shadows.
    Q_INVOKABLE QVariantMap focusDecoration(bool focused, double radius, const QVariant &backgroundColor = QVariant(),
                                            const QVariant &color = QVariant(), bool suppressFocusGlow = false) const;
    Q_INVOKABLE double borderWidth() const { return focusBorderWidth; }
    Q_INVOKABLE double cornerRadius(double radius) const { return isPixel ? 0.0 : radius; }
    // Halo of GlassFocusHalo: ring colour and fill for the focused state.
    Q_INVOKABLE QColor haloColor(const QVariant &color = QVariant()) const;
    Q_INVOKABLE QColor haloFill(const QVariant &color = QVariant()) const;
    // A focus ring drawn over `ground` (a selected chip's or tab's fill): the
    // ring's own colour where it stands out from the ground, else the light
    // or the dark colour that does, so that a focused selected control never
    // looks like an unfocused one. Without a ground the ring's colour.
    Q_INVOKABLE QColor ringAgainst(const QColor &ring, const QVariant &ground = QVariant()) const;
    // Scale of a pressed GlassPressScale child: (growth + L) / L over the longer
    // side L, clamped to 1.0 .. 1.3; 1.0 before layout.
    Q_INVOKABLE static double pressedScale(double growth, double width, double height);
    Q_INVOKABLE bool pressEffectLive(double growth) const;

signals:
    void changed();

private:
    void copyTokens(const ThemeTokens &tokens);

    const FocusEnvironment &m_environment;
};

} // namespace tarvo
