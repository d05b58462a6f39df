#include "ui/components/chrome/expandable_icon_button.h"
#include "util/focus/focus_environment.h"

#include "design/app_color_scheme.h"
#include "design/theme_registry.h"
#include "design/theme_tokens.h"
#include "ui/components/chrome/chrome_format.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/focus/focus_theme.h"
#include "ui/components/media/atlas_image.h"
#include "ui/components/media/part_components.h"
#include "ui/components/media/recent_images.h"
#include "util/focus/dpad_keys.h"
#include "util/focus/focus_scroll.h"
#include "util/focus/input_mode_tracker.h"

#include <qml_singletons/qml_singletons.h>

#include <QCache>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QVariantAnimation>
#include <QtQml/qqmlinfo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvo {

namespace chrome {

namespace {

constexpr qreal kLabelGap = 10;   // between the glyph and the label
constexpr qreal kBadgeHeight = 16;
constexpr QRgb kBadgeColor = 0xFFE03B36;

QFont badgeFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(10);
    font.setWeight(QFont::Bold);
    return font;
}

// The badge's box beside the glyph's top right corner, in row coordinates.
QRectF badgeBox(const QString &badge, qreal iconSize, qreal glyphTop)
{
    const qreal width = std::max(kBadgeHeight, QFontMetricsF(badgeFont()).horizontalAdvance(badge) + 8);
    return QRectF(iconSize + 8 - width, glyphTop - 5, width, kBadgeHeight);
}

// A line of text drawn with its line box's top at `top`, as Text lays out one.
void drawLine(QPainter &painter, const QFont &font, const QString &text, qreal left, qreal top)
{
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    // In the text's own direction, not the application's: a count keeps its "+".
    painter.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(QPointF(left, top + metrics.ascent()), text);
}

} // namespace

qreal pillLabelAdvance(const QString &label, const QFont &font)
{
    return label.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(label);
}

PillRaster rasterPill(const PillContent &content, qreal devicePixelRatio)
{
    PillRaster out;
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const qreal size = content.iconSize;
    if (!(size > 0))
        return out;
    QFont iconFont(content.iconFamily);
    iconFont.setPixelSize(std::max(1, int(std::lround(size))));
    const QFontMetricsF iconMetrics(iconFont);
    const QFontMetricsF labelMetrics(content.labelFont);

    // The row: the glyph's box, then the label, centred on one another.
    QString shownLabel;
    qreal labelWidth = 0;
    if (!content.label.isEmpty() && content.labelWidth > 0) {
        shownLabel = labelMetrics.elidedText(content.label, Qt::ElideRight, content.labelWidth);
        labelWidth = std::min(labelMetrics.horizontalAdvance(content.label), content.labelWidth);
    }
    const qreal labelHeight = labelMetrics.ascent() + labelMetrics.descent();
    const bool labelShown = !shownLabel.isEmpty();
    out.rowSize = QSizeF(size + (labelShown ? kLabelGap + labelWidth : 0),
                         std::max(size, labelShown ? labelHeight : 0));
    const qreal glyphTop = (out.rowSize.height() - size) / 2;
    const qreal labelTop = (out.rowSize.height() - labelHeight) / 2;
    // Mirrored, the row reads from the right: the label, then the glyph.
    const qreal glyphLeft = content.mirrored && labelShown ? labelWidth + kLabelGap : 0;
    const qreal labelLeft = content.mirrored ? 0 : size + kLabelGap;
    const QRectF glyphBox(glyphLeft, glyphTop, size, size);
    QRectF bounds = glyphBox;
    QRectF badge;
    if (!content.badge.isEmpty()) {
        badge = badgeBox(content.badge, size, glyphTop);
        badge.moveLeft(content.mirrored ? glyphLeft + size - badge.right() : glyphLeft + badge.left());
        bounds |= badge;
    }
    if (labelShown)
        bounds |= QRectF(labelLeft, labelTop, labelWidth, labelHeight);
    // A pixel more for glyphs that reach past their box.
    bounds.adjust(-2, -2, 2, 2);
    out.rect = QRectF(QPointF(std::floor(bounds.left() * dpr) / dpr, std::floor(bounds.top() * dpr) / dpr),
                      QPointF(std::ceil(bounds.right() * dpr) / dpr, std::ceil(bounds.bottom() * dpr) / dpr));

    QImage image(QSize(int(std::lround(out.rect.width() * dpr)), int(std::lround(out.rect.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(-out.rect.topLeft());
    painter.setPen(content.color);
    if (!content.glyph.isEmpty()) {
        // Centred in its box both ways, as a Text centres its line.
        const qreal advance = iconMetrics.horizontalAdvance(content.glyph);
        const qreal lineHeight = iconMetrics.ascent() + iconMetrics.descent();
        drawLine(painter, iconFont, content.glyph, glyphLeft + (size - advance) / 2, glyphTop + (size - lineHeight) / 2);
    }
    if (!badge.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kBadgeColor));
        painter.drawRoundedRect(badge, 8, 8);
        const QFont font = badgeFont();
        const QFontMetricsF metrics(font);
        const qreal advance = metrics.horizontalAdvance(content.badge);
        painter.setPen(Qt::white);
        drawLine(painter, font, content.badge, badge.left() + (badge.width() - advance) / 2,
                 badge.top() + (badge.height() - (metrics.ascent() + metrics.descent())) / 2);
        painter.setPen(content.color);
    }
    if (labelShown)
        drawLine(painter, content.labelFont, shownLabel, labelLeft, labelTop);
    painter.end();
    out.image = std::move(image);
    return out;
}

namespace {

struct PillKey {
    QString glyph;
    QString iconFamily;
    qreal iconSize = 0;
    QString label;
    QFont labelFont;
    qreal labelWidth = 0;
    QString badge;
    QRgb color = 0;
    qreal dpr = 1;
    bool mirrored = false;
    bool operator==(const PillKey &o) const
    {
        return glyph == o.glyph && iconFamily == o.iconFamily && iconSize == o.iconSize && label == o.label
               && labelFont == o.labelFont && labelWidth == o.labelWidth && badge == o.badge && color == o.color
               && dpr == o.dpr && mirrored == o.mirrored;
    }
};

size_t qHash(const PillKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.glyph, key.iconFamily, key.iconSize, key.label, key.labelFont, key.labelWidth,
                      key.badge, key.color, key.dpr, key.mirrored);
}

// The contents drawn last: every toolbar a page opens shows the same
// buttons, so a new toolbar draws none of them again. The images are shared,
// not copied. Polish runs on the UI thread only.
PillRaster recentPill(const PillContent &content, qreal dpr)
{
    static QCache<PillKey, PillRaster> recent(2 * 1024); // kilobytes of images
    return cards::recentOrDrawn(recent,
                                PillKey{content.glyph, content.iconFamily, content.iconSize, content.label,
                                        content.labelFont, content.labelWidth, content.badge, content.color.rgba(), dpr,
                                        content.mirrored},
                                [&] { return rasterPill(content, dpr); },
                                [](const PillRaster &raster) -> const QImage & { return raster.image; });
}

// The fill's component, compiled once for all the buttons of an engine.
QQmlComponent *fillComponent(QQmlEngine *engine)
{
    static const char *const files[] = {"PillButtonFill.qml"};
    return cards::PartComponents::of(engine, QStringLiteral("tarvo.pillButtonFill"), "qrc:/TarvoTV/ui/components/chrome/",
                                     files)
        ->component(0);
}

} // namespace

} // namespace chrome

namespace {
constexpr qreal kMaxWidth = 200;
constexpr int kWidthMs = 150;
constexpr int kFillMs = 150;
constexpr int kPressMs = 100;
} // namespace

ExpandableIconButton::ExpandableIconButton(QQuickItem *parent)
    : TakesEngineParts(parent)
{
    setFlag(ItemHasContents);
    setRedrawOnResize(false); // the row stays centred without a new image
    // Hovered off TV only, once it knows where it runs (componentComplete).
    takeInput({.hover = false, .handCursor = false});
}

ExpandableIconButton::~ExpandableIconButton() = default;

void ExpandableIconButton::takeFromEngine(NavigationChrome *chrome, InputModeTracker *input, FocusTheme *focusTheme, FocusEnvironment *environment, ThemeTokens *theme)
{
    if (!engineOf(this))
        return;
    m_chrome = chrome;
    m_input = input;
    m_focusTheme = focusTheme;
    m_environment = environment;
    m_theme = theme;
    if (m_chrome)
        connect(m_chrome, &NavigationChrome::formFactorChanged, this, &ExpandableIconButton::refresh);
    if (m_input)
        connect(m_input, &InputModeTracker::modeChanged, this, &ExpandableIconButton::refresh);
    if (m_focusTheme)
        connect(m_focusTheme, &FocusTheme::changed, this, &ExpandableIconButton::refresh);
    if (m_theme)
        connect(m_theme, &ThemeTokens::changed, this, &ExpandableIconButton::refresh);
    if (m_environment)
        connect(m_environment, &FocusEnvironment::focusColorChanged, this, &ExpandableIconButton::refresh);
}

void ExpandableIconButton::componentComplete()
{
    DrawnItem::componentComplete();
    m_completed = true;
    setAccessibility({QAccessible::Button, m_label});
    refresh();
}

// ---- properties ----

void ExpandableIconButton::setIcon(const QString &icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    refresh();
    emit iconChanged();
}

void ExpandableIconButton::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    m_labelAdvance = -1;
    refresh();
    if (m_completed)
        setAccessibility({QAccessible::Button, m_label});
    emit labelChanged();
}

void ExpandableIconButton::setPressAction(const QJSValue &action)
{
    if (action.strictlyEquals(m_pressAction))
        return;
    m_pressAction = action;
    emit pressActionChanged();
}

void ExpandableIconButton::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    refresh();
    emit colorChanged();
}

void ExpandableIconButton::setBadgeCount(int count)
{
    if (count == m_badgeCount)
        return;
    m_badgeCount = count;
    refresh();
    emit badgeCountChanged();
}

void ExpandableIconButton::setAlwaysExpanded(bool expanded)
{
    if (expanded == m_alwaysExpanded)
        return;
    m_alwaysExpanded = expanded;
    refresh();
    emit alwaysExpandedChanged();
}

void ExpandableIconButton::setUiScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_uiScale))
        return;
    m_uiScale = scale;
    refresh();
    emit uiScaleChanged();
}

bool ExpandableIconButton::isTV() const { return m_chrome && m_chrome->isTV(); }
bool ExpandableIconButton::isPhone() const { return m_chrome && m_chrome->isPhone(); }

qreal ExpandableIconButton::baseSize() const { return (isPhone() ? 40 : isTV() ? 44 : 56) * m_uiScale; }
qreal ExpandableIconButton::iconSize() const { return (isPhone() ? 22 : isTV() ? 24 : 30) * m_uiScale; }

bool ExpandableIconButton::focusVisuals() const { return hasActiveFocus() && m_input && m_input->keyboardMode(); }
bool ExpandableIconButton::hovered() const { return DrawnItem::hovered() && !isTV(); }
bool ExpandableIconButton::strongFocus() const { return focusVisuals() && !isPhone(); }
// A phone's pointer is a finger that stays where it tapped: hover lights the
// button there but never widens it (the packed entries would be pushed out).
bool ExpandableIconButton::expanded() const { return m_alwaysExpanded || focusVisuals() || (hovered() && !isPhone()); }
qreal ExpandableIconButton::hpad() const { return expanded() ? (isPhone() ? 18 : 24) : 0; }

// The chrome's focus accent is the user's focus colour.
QColor ExpandableIconButton::focusColor() const
{
    if (m_environment)
        return m_environment->focusColor();
    return m_focusTheme ? m_focusTheme->resolveColor() : QColor(Qt::white);
}

QColor ExpandableIconButton::contentColor() const
{
    if (strongFocus())
        return Qt::black;
    const bool lit = focusVisuals() || hovered();
    if (lit && m_color.alpha() == 0)
        return focusColor();
    if (m_color.alpha() > 0)
        return m_color;
    const QColor onSurface = m_theme ? AppColorScheme(m_theme->registry().active()).onSurface() : QColor(Qt::white);
    return withOpacity(onSurface, 0.6);
}

QColor ExpandableIconButton::fillTarget() const
{
    if (strongFocus())
        return m_theme ? AppColorScheme(m_theme->registry().active()).onSurface() : QColor(Qt::white);
    if (focusVisuals() || hovered())
        return withOpacity(focusColor(), 0.18);
    return Qt::transparent;
}

bool ExpandableIconButton::activate()
{
    if (!m_pressAction.isCallable())
        return false;
    const QJSValue result = m_pressAction.call();
    if (result.isError())
        qmlWarning(this) << result.toString();
    return true;
}

// ---- the look ----

void ExpandableIconButton::refresh()
{
    if (!m_completed)
        return;
    const qreal base = baseSize();
    const qreal icon = iconSize();
    const bool metricsMoved = base != m_metricsBase || icon != m_metricsIcon;
    m_metricsBase = base;
    m_metricsIcon = icon;
    if (metricsMoved) {
        // Hover and the pointing hand away from TV only.
        setAcceptHoverEvents(!isTV());
#if QT_CONFIG(cursor)
        setCursor(isTV() ? Qt::ArrowCursor : Qt::PointingHandCursor);
#endif
    }
    const Look look{focusVisuals(), hovered(), expanded(), contentColor()};
    const bool lookMoved = !(look == m_look);
    m_look = look;

    setImplicitHeight(base);
    m_contentDirty = true;
    requestRedraw();
    animateFill(fillTarget());
    updateWidth();
    if (metricsMoved)
        emit metricsChanged();
    if (lookMoved)
        emit lookChanged();
}

// The label's room within the 200 px of an expanded button; a label of one
// word is never cut, so it has the room it takes (in German or Russian one
// word can be wider), a longer label is cut with an ellipsis.
qreal ExpandableIconButton::labelRoom() const
{
    const qreal room = kMaxWidth - iconSize() - 2 * hpad() - 10;
    const QString label = m_label.trimmed();
    const bool oneWord = std::none_of(label.cbegin(), label.cend(), [](QChar c) { return c.isSpace(); });
    return oneWord && m_labelAdvance > room ? std::ceil(m_labelAdvance) : room;
}

// The width follows the row (the glyph, and the label while expanded) within
// the base size and the label's room; a change after the first layout is
// animated.
void ExpandableIconButton::updateWidth()
{
    const qreal base = baseSize();
    qreal row = iconSize();
    if (expanded() && !m_label.isEmpty()) {
        if (!m_fontsReady) {
            m_labelFont = QGuiApplication::font();
            m_labelFont.setWeight(QFont::DemiBold);
            m_fontsReady = true;
        }
        const int pixels = isPhone() || isTV() ? 14 : 16;
        if (m_labelFont.pixelSize() != pixels) {
            m_labelFont.setPixelSize(pixels);
            m_labelAdvance = -1;
        }
        if (m_labelAdvance < 0)
            m_labelAdvance = chrome::pillLabelAdvance(m_label, m_labelFont);
        row += 10 + std::min(m_labelAdvance, labelRoom());
    }
    const qreal widest = iconSize() + 10 + labelRoom() + 2 * hpad();
    const qreal target = std::max(base, std::min(expanded() ? widest : base, row + 2 * hpad()));
    if (m_widthAnimation && m_widthAnimation->state() == QAbstractAnimation::Running
        && m_widthAnimation->endValue().toReal() == target)
        return;
    if (!m_widthLaidOut || !window() || !isVisible() || implicitWidth() == target) {
        if (m_widthAnimation)
            m_widthAnimation->stop();
        m_widthLaidOut = true;
        setImplicitWidth(target);
        return;
    }
    if (!m_widthAnimation) {
        m_widthAnimation = new QPropertyAnimation(this, "implicitWidth", this);
        m_widthAnimation->setDuration(kWidthMs);
        m_widthAnimation->setEasingCurve(QEasingCurve::OutQuad);
        // Grown to its label, the focused button may reach past its
        // scroller's edge: brought into view at its final width.
        connect(m_widthAnimation, &QAbstractAnimation::finished, this, [this] { bringBackIfCutOff(); });
    }
    m_widthAnimation->stop();
    m_widthAnimation->setStartValue(implicitWidth());
    m_widthAnimation->setEndValue(target);
    m_widthAnimation->start();
}

void ExpandableIconButton::animateFill(const QColor &to)
{
    const QColor from = m_fillAnimation && m_fillAnimation->state() == QAbstractAnimation::Running
                            ? m_fillAnimation->endValue().value<QColor>()
                            : m_fillColor;
    if (from == to)
        return;
    if (!m_fill && to.alpha() == 0) {
        // A fill still on its way in (focus passed on before its first
        // frame) stops too, or it would end lit with the glyph on it.
        if (m_fillAnimation)
            m_fillAnimation->stop();
        m_fillColor = to;
        return;
    }
    // Already the colour shown (a focus that came and went before a frame):
    // set at once, as an animation between equal colours never reports a
    // value, and the ring of the focus that left would stay drawn.
    if (!window() || !isVisible() || (m_fill && m_fillColor == to)) {
        if (m_fillAnimation)
            m_fillAnimation->stop();
        applyFill(to);
        return;
    }
    if (!m_fillAnimation) {
        m_fillAnimation = new QVariantAnimation(this);
        m_fillAnimation->setDuration(kFillMs);
        connect(m_fillAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { applyFill(value.value<QColor>()); });
    }
    m_fillAnimation->stop();
    // From the colour shown now; a fill not yet made starts clear.
    m_fillAnimation->setStartValue(m_fill ? m_fillColor : QColor(Qt::transparent));
    m_fillAnimation->setEndValue(to);
    m_fillAnimation->start();
}

void ExpandableIconButton::applyFill(const QColor &color)
{
    m_fillColor = color;
    if (!m_fill) {
        if (color.alpha() == 0)
            return;
        QQmlEngine *engine = qmlEngine(this);
        QQmlComponent *component = engine ? chrome::fillComponent(engine) : nullptr;
        QQmlContext *context = qmlContext(this);
        QObject *object = component ? component->create(context ? context : engine->rootContext()) : nullptr;
        m_fill = qobject_cast<QQuickItem *>(object);
        if (!m_fill) {
            delete object;
            return;
        }
        QQmlEngine::setObjectOwnership(m_fill, QQmlEngine::CppOwnership);
        m_fill->setParent(this);
        m_fill->setParentItem(this);
        m_fill->setZ(-1);
        m_fill->setSize(size());
    }
    // The pill's rounding (a circle on a phone) and the ring of the key
    // focus, in the user's focus colour (around the light pill of a strong
    // focus too).
    const qreal radius = isPhone() ? baseSize() / 2 : m_theme ? m_theme->radius(36) : 36;
    const bool ring = (isPhone() && focusVisuals()) || strongFocus();
    m_fill->setProperty("color", color);
    m_fill->setProperty("radius", radius);
    if (QObject *border = m_fill->property("border").value<QObject *>()) {
        border->setProperty("width", ring && m_focusTheme ? m_focusTheme->borderWidth() : 0.0);
        border->setProperty("color", focusColor());
    }
}

void ExpandableIconButton::prepareDraw()
{
    // A change of the layout's direction alone (a label that reads the same
    // in both languages) lays the pill out again too.
    const bool mirrored = layoutMirrored();
    if (!m_contentDirty && mirrored == m_contentMirrored)
        return;
    m_contentDirty = false;
    m_contentMirrored = mirrored;
    chrome::PillContent content;
    content.glyph = m_theme ? m_theme->iconText(m_icon) : QString();
    content.iconFamily = m_theme ? m_theme->iconFontFamily() : QString();
    content.iconSize = iconSize();
    if (expanded() && !m_label.isEmpty()) {
        content.label = m_label;
        content.labelFont = m_labelFont;
        content.labelWidth = std::min(m_labelAdvance, labelRoom());
    }
    if (m_badgeCount >= 1)
        content.badge = ChromeFormat::badgeText(m_badgeCount);
    content.color = contentColor();
    content.mirrored = mirrored;
    m_raster = chrome::recentPill(content, devicePixelRatio());
    m_imageChanged = true;
}

QSGNode *ExpandableIconButton::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // The row centred on whole pixels, as anchors centre it; the button's
    // size moves it without a new image.
    const QPointF row(std::round((width() - m_raster.rowSize.width()) / 2),
                      std::round((height() - m_raster.rowSize.height()) / 2));
    const QRectF rect = m_raster.rect.translated(row);
    QSGImageNode *node = cards::oneImageNode(old, window(), m_raster.image, rect, m_imageChanged);
    if (node)
        node->setRect(rect);
    return node;
}

// ---- focus, keys and pointer ----

void ExpandableIconButton::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged || change == ItemParentHasChanged)
        m_contentDirty = true;
    DrawnItem::itemChange(change, value);
    if (change == ItemActiveFocusHasChanged) {
        refresh();
        // Centred in an enclosing horizontal scroller once its width followed the focus.
        if (hasActiveFocus())
            m_centreTimer.start(0, this);
    }
}

void ExpandableIconButton::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        if (m_fill)
            m_fill->setSize(newGeometry.size());
        update();
    }
    // The row moved or resized the focused button out of its scroller's view
    // (the layout turned right to left, an entry before it grew, its label
    // changed): it is brought back once its own width rests, or it would stay
    // cut off, and the keys that step along the bar by the entries' places on
    // screen would no longer find it.
    const bool resizing = m_widthAnimation && m_widthAnimation->state() == QAbstractAnimation::Running;
    if (newGeometry != oldGeometry && !resizing)
        bringBackIfCutOff();
}

void ExpandableIconButton::bringBackIfCutOff()
{
    if (!hasActiveFocus())
        return;
    QQuickItem *scroller = FocusScroll::nearestFlickable(this);
    if (!scroller)
        return;
    const QRectF box = mapRectToItem(scroller, QRectF(0, 0, width(), height()));
    if (box.left() < -0.5 || box.right() > scroller->width() + 0.5)
        m_centreTimer.start(0, this);
}

void ExpandableIconButton::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_centreTimer.timerId()) {
        DrawnItem::timerEvent(event);
        return;
    }
    m_centreTimer.stop();
    if (hasActiveFocus())
        FocusScroll::ensureVisible(this, 0.5, FocusScroll::Policy::Explicit, 200);
}

void ExpandableIconButton::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat() && DpadKeys::isSelectKey(event->key()) && activate()) {
        event->accept();
        return;
    }
    event->ignore();
}

// Pressed, the button shrinks a little.
void ExpandableIconButton::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    if (!m_scaleAnimation) {
        m_scaleAnimation = new QPropertyAnimation(this, "scale", this);
        m_scaleAnimation->setDuration(kPressMs);
    }
    m_scaleAnimation->stop();
    m_scaleAnimation->setStartValue(scale());
    m_scaleAnimation->setEndValue(pressed ? 0.96 : 1.0);
    m_scaleAnimation->start();
}

} // namespace tarvo
