// The Theme QML singleton: the active theme's tokens, shapes, typography and effects.
#pragma once

#include <QColor>
#include <QObject>
#include <QQmlPropertyMap>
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
    Q_PROPERTY(QQmlPropertyMap *colors READ colors CONSTANT)
    Q_PROPERTY(QQmlPropertyMap *borders READ borders CONSTANT)
    Q_PROPERTY(QQmlPropertyMap *semantic READ semantic CONSTANT)
    Q_PROPERTY(QQmlPropertyMap *book READ book CONSTANT)
    Q_PROPERTY(QQmlPropertyMap *text READ text CONSTANT)
    Q_PROPERTY(QQmlPropertyMap *toolkit READ toolkit CONSTANT)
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
    QQmlPropertyMap *colors() const { return m_colors; }
    QQmlPropertyMap *borders() const { return m_borders; }
    QQmlPropertyMap *semantic() const { return m_semantic; }
    QQmlPropertyMap *book() const { return m_book; }
    QQmlPropertyMap *text() const { return m_text; }
    QQmlPropertyMap *toolkit() const { return m_toolkit; }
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

    QQmlPropertyMap *m_colors;
    QQmlPropertyMap *m_borders;
    QQmlPropertyMap *m_semantic;
    QQmlPropertyMap *m_book;
    QQmlPropertyMap *m_text;
    QQmlPropertyMap *m_toolkit;
};

} // namespace tarvo
