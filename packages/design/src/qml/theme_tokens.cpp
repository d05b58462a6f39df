/*
 * Presents the active theme and the interface look to QML as groups of properties that update in
 * place. ThemeTokens listens to the registry and the look, fetches the current spec and pushes its
 * parts into child groups, which compare with what they hold and signal only on a difference.
 * Values that depend on platform style go through AppTheme::buildTheme, so they are refreshed on a
 * theme change and on an idiom change. The groups live as long as their parent, so a binding may
 * hold on to one across theme changes. Many remaining methods convert between QML types and the
 * design helpers.
 */
#include "design/theme_tokens.h"

#include "design/ambient_palette.h"
#include "design/app_color_scheme.h"
#include "design/app_theme.h"
#include "design/design_geometry.h"
#include "design/display_fonts.h"
#include "design/font_preparation.h"
#include "design/icon_catalogue.h"
#include "design/theme_registry.h"
#include "design/ui_idiom.h"

#include <qml_singletons/qml_singletons.h>

namespace tarvo {

namespace {

QColor qc(const ThemeColor &c) { return c.toQColor(); }

// Packs each shadow into a map, since QML cannot read the plain struct; the keys are the names QML
// code has to use.
QVariantList shadowList(const QList<TextShadow> &shadows)
{
    QVariantList out;
    for (const TextShadow &t : shadows)
        out.append(QVariantMap{{QStringLiteral("color"), qc(t.color)},
                               {QStringLiteral("offsetX"), t.offsetX},
                               {QStringLiteral("offsetY"), t.offsetY},
                               {QStringLiteral("blurRadius"), t.blurRadius}});
    return out;
}

QVariantList glowList(const QList<BoxShadow> &shadows)
{
    QVariantList out;
    for (const BoxShadow &g : shadows)
        out.append(QVariantMap{{QStringLiteral("color"), qc(g.color)},
                               {QStringLiteral("offsetX"), g.offsetX},
                               {QStringLiteral("offsetY"), g.offsetY},
                               {QStringLiteral("blurRadius"), g.blurRadius},
                               {QStringLiteral("spreadRadius"), g.spreadRadius}});
    return out;
}

// Stores next and reports whether it differed.
template <typename T>
bool assign(T &current, const T &next)
{
    // Setters emit only when this reports a difference, which keeps a theme switch from rerunning
    // bindings on unchanged groups.
    if (current == next)
        return false;
    current = next;
    return true;
}

// Matches the exact lower-case names that glassTier returns; anything else gives no tier.
std::optional<GlassTier> tierFromName(const QString &name)
{
    if (name == QLatin1String("liquid")) return GlassTier::Liquid;
    if (name == QLatin1String("frost")) return GlassTier::Frost;
    if (name == QLatin1String("sheen")) return GlassTier::Sheen;
    if (name == QLatin1String("solid")) return GlassTier::Solid;
    return std::nullopt;
}

} // namespace

// An absent colour becomes an invalid QVariant, which QML sees as undefined, so it can be told
// apart from a real transparent colour.
QVariant ColorTokenGroup::error() const { return m_tokens.error ? QVariant(qc(*m_tokens.error)) : QVariant(); }
QVariant ColorTokenGroup::card() const { return m_tokens.card ? QVariant(qc(*m_tokens.card)) : QVariant(); }
QColor ColorTokenGroup::cardFill() const
{
    // For callers that need a paintable colour in any case: without a card colour this is an
    // opaque dark grey, as the leading FF is the alpha.
    return m_tokens.card ? qc(*m_tokens.card) : QColor::fromRgba(0xFF202020);
}

void ColorTokenGroup::setTokens(const ThemeColorTokens &tokens)
{
    if (assign(m_tokens, tokens))
        emit changed();
}

void SemanticTokenGroup::setTokens(const ThemeSemanticTokens &tokens)
{
    if (assign(m_tokens, tokens))
        emit changed();
}

QVariantList BookTokenGroup::placeholderPalette() const
{
    QVariantList palette;
    for (const ThemeColor &c : m_tokens.placeholderPalette)
        palette.append(qc(c));
    return palette;
}

void BookTokenGroup::setTokens(const ThemeBookTokens &tokens)
{
    if (assign(m_tokens, tokens))
        emit changed();
}

// A side marked as none reports transparent and width 0, whatever colour and width are stored in
// it.
QColor BorderSideTokens::color() const { return m_side.isNone() ? QColor(Qt::transparent) : qc(m_side.color); }
double BorderSideTokens::width() const { return m_side.isNone() ? 0.0 : m_side.width; }

void BorderSideTokens::setSide(const BorderSide &side)
{
    if (assign(m_side, side))
        emit changed();
}

void CornerRadiiTokens::setRadii(const CornerRadii &radii)
{
    if (assign(m_radii, radii))
        emit changed();
}

// The sides and radii are created once and owned by this group; setTokens changes their contents,
// never the pointers.
BorderTokenGroup::BorderTokenGroup(QObject *parent)
    : QObject(parent)
    , m_cardBorder(new BorderSideTokens(this))
    , m_chipBorder(new BorderSideTokens(this))
    , m_focusBorder(new BorderSideTokens(this))
    , m_navBorder(new BorderSideTokens(this))
    , m_cardRadius(new CornerRadiiTokens(this))
    , m_chipRadius(new CornerRadiiTokens(this))
{
}

void BorderTokenGroup::setTokens(const ThemeBorderTokens &tokens)
{
    // Each child emits its own changed signal, so a new border colour does not have to notify
    // users of the whole group.
    m_cardBorder->setSide(tokens.cardBorder);
    m_chipBorder->setSide(tokens.chipBorder);
    m_focusBorder->setSide(tokens.focusBorder);
    // An absent navigation border clears the child, so the previous theme's border cannot linger.
    m_navBorder->setSide(tokens.navBorder.value_or(BorderSide::none()));
    m_cardRadius->setRadii(tokens.cardRadius);
    m_chipRadius->setRadii(tokens.chipRadius);
    // Must be computed before m_tokens is overwritten. It covers only what the children do not
    // report: the chip background, the glow and whether a navigation border exists at all.
    const bool moved = tokens.chipBackground != m_tokens.chipBackground || tokens.focusGlow != m_tokens.focusGlow
                       || tokens.navBorder.has_value() != m_tokens.navBorder.has_value();
    m_tokens = tokens;
    if (!moved)
        return;
    // When the early return is taken the glow is equal, so the cached list is still right.
    m_focusGlow = glowList(tokens.focusGlow);
    emit changed();
}

void TextStyleTokens::setStyle(const TextStyle &style)
{
    if (!assign(m_style, style))
        return;
    // The glow list and font are derived here once per style change, and both are ready before
    // changed is emitted.
    m_glow = shadowList(style.shadows);
    QFont font;
    // Without a family the font keeps the application's default.
    if (!style.family.isEmpty())
        font.setFamilies({style.family});
    // QFont needs a pixel size above 0. A size of 13.6 becomes 14, and 0.4 rounds to 0 and is
    // raised to 1.
    font.setPixelSize(qMax(1, qRound(style.size)));
    font.setWeight(QFont::Weight(style.weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    m_font = font;
    emit changed();
}

TextTokenGroup::TextTokenGroup(QObject *parent)
    : QObject(parent)
{
    // The loop variable is a reference to the pointer, so the new object lands in the array and
    // not in a copy.
    for (TextStyleTokens *&style : m_styles)
        style = new TextStyleTokens(this);
}

void TextTokenGroup::setTheme(const TextTheme &theme)
{
    // Styles are paired by index, so both arrays have to use the same order, and the theme needs
    // at least as many entries.
    for (size_t i = 0; i < m_styles.size(); ++i)
        m_styles[i]->setStyle(theme.styles[i]);
}

QVariant ToolkitTokenGroup::switchSelectedThumb() const
{
    return m_theme.switchSelectedThumb ? QVariant(*m_theme.switchSelectedThumb) : QVariant();
}

void ToolkitTokenGroup::setTheme(const ToolkitTheme &theme)
{
    ToolkitTheme next = theme;
    // Text styles are published by TextTokenGroup. Blanking them here keeps a change in text alone
    // from signalling the toolkit group.
    next.text = {};
    if (assign(m_theme, next))
        emit changed();
}

// Keeps references to the registry and the look, which therefore have to outlive their use here.
// All groups are filled before the constructor returns, so the first binding already reads real
// values.
ThemeTokens::ThemeTokens(ThemeRegistry &registry, InterfaceLook &look, QObject *parent)
    : QObject(parent)
    , m_registry(registry)
    , m_look(look)
    , m_colors(new ColorTokenGroup(this))
    , m_borders(new BorderTokenGroup(this))
    , m_semantic(new SemanticTokenGroup(this))
    , m_book(new BookTokenGroup(this))
    , m_text(new TextTokenGroup(this))
    , m_toolkit(new ToolkitTokenGroup(this))
{
    // The themes name their display fonts by family: those must exist before
    // text is drawn. A preparation under way registers them (the window's QML
    // waits for it); otherwise they are registered now.
    if (!FontPreparation::underway())
        DisplayFonts::ensureRegistered();
    refreshTokens();
    refreshToolkit();
    // Set directly and without a signal, as nobody can be connected yet; later changes go through
    // refreshVibrance.
    m_vibrance = Vibrance::filterFor(m_registry.oledTuning());
    connect(&m_registry, &ThemeRegistry::activeChanged, this, [this] {
        // The groups are refreshed before changed is emitted, so a handler that reads both them
        // and the spec sees one theme.
        refreshTokens();
        refreshToolkit();
        emit changed();
        emit lookChanged(); // glassLookActive follows the theme
        refreshVibrance();
    });
    connect(&m_look, &InterfaceLook::idiomChanged, this, [this] {
        // The idiom affects only the values built by buildTheme, so colours, borders and the other
        // direct tokens are left alone.
        refreshToolkit();
        emit lookChanged();
    });
    // Glass values are read from the look on demand; forwarding the signal is enough to make
    // bindings ask again.
    connect(&m_look, &InterfaceLook::glassChanged, this, &ThemeTokens::lookChanged);
}

ThemeTokens *ThemeTokens::create(QQmlEngine *engine, QJSEngine *)
{
    // The registry and the look are made first because the constructor takes them by reference.
    // Making them children of the tokens afterwards ties their deletion to it.
    return qmlSingletonFor<ThemeTokens>(engine, [] {
        auto *registry = new ThemeRegistry;
        auto *look = new InterfaceLook;
        auto *tokens = new ThemeTokens(*registry, *look);
        registry->setParent(tokens);
        look->setParent(tokens);
        return tokens;
    });
}

// Dereferences the active theme unchecked, so the registry must have one whenever a theme property
// is read.
const ThemeSpec &ThemeTokens::spec() const { return *m_registry.active(); }

// The filter follows the registry's OLED tuning; it changes only with the active spec.
void ThemeTokens::refreshVibrance()
{
    auto next = Vibrance::filterFor(m_registry.oledTuning());
    // The comparison covers the optional itself, so switching the filter on or off counts as a
    // change too.
    if (next == m_vibrance)
        return;
    m_vibrance = next;
    emit vibranceChanged();
}

void ThemeTokens::refreshTokens()
{
    const ThemeSpec &s = spec();
    m_colors->setTokens(s.colors);
    m_semantic->setTokens(s.semantic);
    m_book->setTokens(s.book);
    m_borders->setTokens(s.borders);
}

void ThemeTokens::refreshToolkit()
{
    // Built once and split in two: the toolkit group takes everything except the text, which goes
    // to the text group.
    const ToolkitTheme t = AppTheme::buildTheme(spec(), m_look.idiom());
    m_toolkit->setTheme(t);
    m_text->setTheme(t.text);
}

QString ThemeTokens::id() const { return spec().id; }
QString ThemeTokens::displayName() const { return spec().displayName; }
QString ThemeTokens::description() const { return spec().description.value_or(QString()); }
QString ThemeTokens::fontFamily() const { return spec().fontFamily.value_or(QString()); }
bool ThemeTokens::isGlass() const { return spec().isGlass; }
bool ThemeTokens::isPixel() const { return spec().isPixel; }
// AppColorScheme is a short-lived wrapper around the active theme, created for each query so that
// it cannot refer to an earlier one.
bool ThemeTokens::isNeonPulse() const { return AppColorScheme(m_registry.active()).isNeonPulse(); }
bool ThemeTokens::transparentNavbarSurface() const { return spec().transparentNavbarSurface; }

QVariantList ThemeTokens::textGlow() const { return shadowList(spec().textGlow); }

QVariantList ThemeTokens::navColorCycle() const
{
    QVariantList out;
    for (const ThemeColor &c : spec().navColorCycle)
        out.append(qc(c));
    return out;
}

QVariantMap ThemeTokens::shapes() const
{
    return {{QStringLiteral("small"), AppShapes::smallRadius},
            {QStringLiteral("medium"), AppShapes::mediumRadius},
            {QStringLiteral("large"), AppShapes::largeRadius},
            {QStringLiteral("extraLarge"), AppShapes::extraLargeRadius},
            {QStringLiteral("squircle"), AppShapes::squircleRadius}};
}

QString ThemeTokens::idiom() const
{
    switch (m_look.idiom()) {
    case AppUiIdiom::IosMobile: return QStringLiteral("iosMobile");
    case AppUiIdiom::MacDesktop: return QStringLiteral("macDesktop");
    case AppUiIdiom::TvosLeanback: return QStringLiteral("tvosLeanback");
    case AppUiIdiom::Material: break;
    }
    // Material leaves the switch and shares this return, which also gives a defined result for a
    // value outside the enumerators.
    return QStringLiteral("material");
}

bool ThemeTokens::isApple() const { return m_look.isApple(); }
bool ThemeTokens::appleTvStyle() const { return m_look.appleTvStyle(); }
bool ThemeTokens::glassLookActive() const { return m_look.glassLookActive(spec()); }

QString ThemeTokens::glassTier() const
{
    switch (m_look.glassTier()) {
    case GlassTier::Liquid: return QStringLiteral("liquid");
    case GlassTier::Frost: return QStringLiteral("frost");
    case GlassTier::Sheen: return QStringLiteral("sheen");
    case GlassTier::Solid: break;
    }
    return QStringLiteral("solid");
}

bool ThemeTokens::blursBackdrop() const { return m_look.blursBackdrop(); }
bool ThemeTokens::cheapBackdrop() const { return m_look.cheapBackdrop(); }
bool ThemeTokens::isTV() const { return m_look.isTV(); }
bool ThemeTokens::isPhoneLayout() const { return m_look.isPhoneLayout(); }
bool ThemeTokens::vibranceActive() const { return m_vibrance.has_value(); }

// Flattens the filter into a list of numbers; the list is empty exactly when vibranceActive is
// false.
QVariantList ThemeTokens::vibranceMatrix() const
{
    QVariantList out;
    if (m_vibrance)
        for (double v : *m_vibrance)
            out.append(v);
    return out;
}

double ThemeTokens::radius(double r) const { return AppColorScheme(m_registry.active()).radius(r); }

QVariant ThemeTokens::navColorForSlot(int slot) const
{
    const auto c = AppColorScheme(m_registry.active()).navColorForSlot(slot);
    // A slot without a colour of its own yields undefined in QML, leaving the fallback to the
    // caller.
    return c ? QVariant(*c) : QVariant();
}

// The tarvo:: prefix is required: inside the class the plain name finds this method, not the free
// function of the same name.
QColor ThemeTokens::scaleAlpha(const QColor &color, double factor) const { return tarvo::scaleAlpha(color, factor); }
QColor ThemeTokens::withOpacity(const QColor &color, double opacity) const
{
    return tarvo::withOpacity(color, opacity);
}
QColor ThemeTokens::readableOnFocusFill(const QColor &fill) const
{
    return AppColorScheme(m_registry.active()).readableOnFocusFill(fill);
}
double ThemeTokens::contrastRatio(const QColor &a, const QColor &b) const { return tarvo::contrastRatio(a, b); }

// Paints source over destination, with colours that are not premultiplied by alpha. White at alpha
// 0.5 over black at 0.5 gives an alpha of 0.5 + 0.5 * 0.5 = 0.75 and channels of 0.5 / 0.75, about
// 0.67.
QColor ThemeTokens::compose(const QColor &source, const QColor &destination) const
{
    const double sa = source.alphaF(), da = destination.alphaF();
    const double oa = sa + da * (1 - sa);
    // Two fully transparent colours would otherwise lead to a division by zero in ch.
    if (oa <= 0)
        return QColor(Qt::transparent);
    auto ch = [&](double s, double d) { return float((s * sa + d * da * (1 - sa)) / oa); };
    return QColor::fromRgbF(ch(source.redF(), destination.redF()), ch(source.greenF(), destination.greenF()),
                            ch(source.blueF(), destination.blueF()), float(oa));
}

QColor ThemeTokens::sheenColor(const QColor &color) const
{
    // Layers are built from the bottom up: a dark tone at alpha 0x66 (0.4), the colour scaled by
    // 0.62 over it, then a white film at 0x24, about 0.14. Swapping the arguments of compose would
    // reverse the stacking.
    const QColor base = compose(tarvo::scaleAlpha(color, 0.62), QColor::fromRgba(0x66101620));
    return compose(QColor::fromRgba(0x24FFFFFF), base);
}

QColor ThemeTokens::overlayColor(const QString &key) const { return OverlayColorPalette::resolveColor(key); }
QString ThemeTokens::normalizeOverlayKey(const QString &key) const { return OverlayColorPalette::normalizeKey(key); }
double ThemeTokens::capSigma(double sigma) const { return m_look.capSigma(sigma); }

double ThemeTokens::capSigmaFor(const QString &tier, double sigma) const
{
    const auto t = tierFromName(tier);
    // Uses the named tier instead of the current one. An unknown name gives 0, meaning no blur.
    return t ? m_look.capSigmaFor(*t, sigma) : 0.0;
}

double ThemeTokens::decorativeSigma(double sigma) const { return m_look.decorativeSigma(sigma); }

// Accepts the list that AmbientPaletteSource publishes and passes the theme's accent along with
// it. An entry that cannot be read as a colour becomes an invalid QColor but keeps its place.
QVariantList ThemeTokens::ambientPalette(const QVariantList &extracted) const
{
    QList<QColor> colors;
    for (const QVariant &v : extracted)
        colors.append(v.value<QColor>());
    QVariantList out;
    for (const QColor &c : AmbientPalette::effective(colors, qc(spec().colors.accent)))
        out.append(c);
    return out;
}

QString ThemeTokens::iconText(const QString &icon) const
{
    return IconCatalogue::glyphText(icon);
}

QString ThemeTokens::iconFontFamily() const
{
    return IconCatalogue::fontFamily();
}

QColor ThemeTokens::appleSettingsIconColor(const QString &icon) const
{
    return IconCatalogue::appleSettingsIconColor(icon);
}

QString ThemeTokens::roundedRectPath(double x, double y, double w, double h, double r) const
{
    return DesignGeometry::roundedRectPath(QRectF(x, y, w, h), r);
}

QString ThemeTokens::chamferedPath(double x, double y, double w, double h, double chamfer) const
{
    return DesignGeometry::chamferedPath(QRectF(x, y, w, h), chamfer);
}

QVariantMap ThemeTokens::pixelFrame(double width, double height, double borderWidth) const
{
    const QRectF frame = DesignGeometry::pixelFrameRect(width, height, borderWidth);
    // A frame without area yields two empty paths, so nothing is outlined while an item is still
    // too small for its border.
    const bool valid = frame.width() > 0 && frame.height() > 0;
    // The shadow is the same chamfered shape moved 4 right and 4 down, so it extends past the
    // frame on those two sides.
    return {{QStringLiteral("fillPath"), valid ? DesignGeometry::chamferedPath(frame, 4) : QString()},
            {QStringLiteral("shadowPath"), valid ? DesignGeometry::chamferedPath(frame.translated(4, 4), 4) : QString()}};
}

QVariantMap ThemeTokens::pixelInsets(double borderWidth) const
{
    // Split into named sides because QML has no direct access to the fields of QMarginsF.
    const QMarginsF insets = DesignGeometry::pixelContentInsets(borderWidth);
    return {{QStringLiteral("left"), insets.left()},
            {QStringLiteral("top"), insets.top()},
            {QStringLiteral("right"), insets.right()},
            {QStringLiteral("bottom"), insets.bottom()}};
}

QVariantMap ThemeTokens::pageTransition(const QString &speed) const
{
    // Medium is the result for "medium" and also for an unknown or empty name.
    PageTransitionSpeed s = PageTransitionSpeed::Medium;
    if (speed == QLatin1String("slow")) s = PageTransitionSpeed::Slow;
    else if (speed == QLatin1String("fast")) s = PageTransitionSpeed::Fast;
    else if (speed == QLatin1String("off")) s = PageTransitionSpeed::Off;
    // The idiom is read at the time of the call, so a stored result goes stale when the idiom
    // changes and has to be requested again.
    return AppTheme::pageTransition(s, m_look.idiom()).toVariantMap();
}

} // namespace tarvo
