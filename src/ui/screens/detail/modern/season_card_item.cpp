/*
 * Draws a season card as a list of images: its name above, an overlay of shade, badge and border,
 * and the texts at its foot. The setters store a value and ask for a redraw, and drawImages then
 * takes its rectangles from cardLayout, which passes measured text heights and the badge width to
 * seasonCardLayout. Those rectangles are at rest scale and for a left-to-right layout; focus scale
 * and mirroring are applied while drawing. The same card rectangle decides which presses the item
 * accepts.
 */
#include "ui/screens/detail/modern/season_card_item.h"

#include "ui/components/drawn/drawn_text.h"
#include "ui/components/media/card_rules.h"

#include "design/app_color_scheme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarvo {

namespace {

constexpr qreal kSeasonLabelGap = 6;
constexpr qreal kSeasonBadgeInset = 6;
constexpr qreal kSeasonBadgeSize = 22;
constexpr qreal kSeasonTextInset = 8;
constexpr qreal kSeasonTextGap = 2;
constexpr qreal kSeasonRadius = 12;
constexpr int kSeasonScaleMs = 120;

QFont labelFont()
{
    QFont font;
    font.setPixelSize(10);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    return font;
}

QFont titleFont()
{
    QFont font;
    font.setPixelSize(11);
    font.setWeight(QFont::Bold);
    return font;
}

QFont subtitleFont()
{
    QFont font;
    font.setPixelSize(9);
    font.setWeight(QFont::Medium);
    return font;
}

// The unplayed pill's count: 11.5 pixels (as points at 96 dpi), bold.
QFont countFont()
{
    QFont font;
    font.setPointSizeF(11.5 * 72 / 96);
    font.setWeight(QFont::Bold);
    return font;
}

// A rectangle scaled by `s` about `centre`.
QRectF scaledAbout(const QRectF &rect, const QPointF &centre, qreal s)
{
    // The corner's offset from the centre scales with the size, so the centre stays put: 100 x 150
    // at the origin, scaled by 1.02 about its middle, becomes 102 x 153 at (-1, -1.5).
    return QRectF(centre + (rect.topLeft() - centre) * s, rect.size() * s);
}

} // namespace


SeasonCardLayout seasonCardLayout(qreal width, qreal labelHeight, qreal badgeWidth, qreal titleHeight,
                                  qreal subtitleHeight)
{
    // The texts stack upwards from the card's bottom, so the subtitle is placed before the title.
    // For width 120, label 14, badge 22, title 14 and subtitle 11, the card spans y 20 to 200, the
    // badge starts at (92, 26), the subtitle at y 181 and the title at y 165. A badge or title of
    // size 0 keeps an empty rectangle, which the drawing code skips.
    SeasonCardLayout at;
    at.label = QRectF(0, 0, width, labelHeight);
    at.card = QRectF(0, labelHeight + kSeasonLabelGap, width, width * 1.5);
    if (badgeWidth > 0)
        at.badge = QRectF(at.card.right() - kSeasonBadgeInset - badgeWidth, at.card.top() + kSeasonBadgeInset, badgeWidth, kSeasonBadgeSize);
    const qreal textWidth = std::max<qreal>(0, width - 2 * kSeasonTextInset);
    at.subtitle = QRectF(kSeasonTextInset, at.card.bottom() - kSeasonTextInset - subtitleHeight, textWidth, subtitleHeight);
    if (titleHeight > 0)
        at.title = QRectF(kSeasonTextInset, at.subtitle.top() - kSeasonTextGap - titleHeight, textWidth, titleHeight);
    return at;
}

SeasonCardItem::SeasonCardItem(QQuickItem *parent)
    : DrawnItem(parent)
{
    setFlag(ItemHasContents);
    // The grid holds the keyboard focus and shows it on its current card.
    takeInput({.focusOnTab = false, .hover = false, .buttons = Qt::LeftButton, .handCursor = false});
}

void SeasonCardItem::setLook(SeasonCardLook *look)
{
    if (look == m_look)
        return;
    if (m_look)
        disconnect(m_look, nullptr, this, nullptr);
    m_look = look;
    if (m_look) {
        connect(m_look, &SeasonCardLook::changed, this, [this] {
            // Called with the unchanged state, this skips the focus signal and only steers the
            // card to the look's new focus scale.
            setFocused(m_focused);
            requestRedraw();
        });
    }
    emit lookChanged();
    requestRedraw();
}

void SeasonCardItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    // While QML is still assigning the initial properties this is skipped; componentComplete then
    // does it once for all of them.
    if (isComponentComplete())
        updateAccessibility();
    emit textsChanged();
    requestRedraw();
}

void SeasonCardItem::setSubtitle(const QString &subtitle)
{
    if (subtitle == m_subtitle)
        return;
    m_subtitle = subtitle;
    if (isComponentComplete())
        updateAccessibility();
    emit textsChanged();
    requestRedraw();
}

// The card grows to the look's focus scale in 120 ms as the grid's focus
// comes to it, and back as it leaves (also when the look's scale changes).
// A border more opaque than half reads as a second focus frame.
bool SeasonCardItem::framed() const
{
    // Without a look set, a default-constructed one supplies the colours for the length of this
    // call.
    const SeasonCardLook fallback;
    const SeasonCardLook &look = m_look ? *m_look : fallback;
    return m_focused || (m_current && look.currentColor().alphaF() > 0.5);
}

void SeasonCardItem::setFocused(bool focused)
{
    const qreal target = focused ? (m_look ? m_look->focusScale() : 1.02) : 1;
    if (focused != m_focused) {
        m_focused = focused;
        if (isComponentComplete())
            updateAccessibility();
        emit stateChanged();
        requestRedraw();
    }
    // The animation starts from the scale now on screen, so a card that loses focus halfway, at
    // 1.01, shrinks from there without a jump. A card already at its target starts none.
    if (!qFuzzyCompare(target, m_cardScale)) {
        animateValue(m_cardScale, target, kSeasonScaleMs, [this](qreal value) {
            m_cardScale = value;
            emit cardScaleChanged();
            requestRedraw();
        });
    }
}

void SeasonCardItem::setLabelHeight(qreal height)
{
    if (qFuzzyCompare(height, m_labelHeight))
        return;
    m_labelHeight = height;
    emit geometryChanged();
    requestRedraw();
}

void SeasonCardItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    // The card's rectangles follow from the width and the label height, not from the item's
    // height, so a change of height alone is not announced.
    if (newGeometry.width() != oldGeometry.width())
        emit geometryChanged();
}

void SeasonCardItem::componentComplete()
{
    DrawnItem::componentComplete();
    updateAccessibility();
}

void SeasonCardItem::updateAccessibility()
{
    setAccessibility({.role = QAccessible::Button, .name = m_title, .description = m_subtitle, .focused = m_focused,
                      .focusable = true});
    // A screen reader's press opens the season, as a tap does.
    if (!m_pressConnected && accessibilityWanted()) {
        if (QObject *attached = accessibleAttached(this, true)) {
            // Set only once the attached object exists, so a failed attempt is repeated at the
            // next update, while a second connection, which would emit accessiblePressed twice per
            // press, is never made.
            m_pressConnected = true;
            connect(attached, SIGNAL(pressAction()), this, SIGNAL(accessiblePressed()));
        }
    }
}

// A tap; a press held or dragged away (a flicked page) does nothing.
DrawnItem::PressRules SeasonCardItem::pressRules() const
{
    return {.buttons = Qt::LeftButton, .secondaryIsLongPress = false, .holdIsLongPress = true, .dragCancels = true};
}

// Only the card takes presses: one on the name above it passes to what lies below.
void SeasonCardItem::mousePressEvent(QMouseEvent *event)
{
    // This is the card at rest: the rim that focus adds, 1.2 px a side at width 120 and scale
    // 1.02, takes no press.
    if (!cardLayout().card.contains(event->position())) {
        event->ignore();
        return;
    }
    DrawnItem::mousePressEvent(event);
}

void SeasonCardItem::pointerTap()
{
    emit tapped();
}

qreal SeasonCardItem::badgeWidth() const
{
    if (m_watched)
        return kSeasonBadgeSize;
    if (m_unwatchedCount <= 0)
        return 0;
    const QString count = cards::unplayedLabel(m_unwatchedCount);
    // Never narrower than it is tall: a count 7 px wide gives 19 and is raised to 22, one of 20 px
    // gives 32, with 6 px free on either side.
    return std::max(kSeasonBadgeSize, drawn_text::advance(count, countFont()) + 12);
}

SeasonCardLayout SeasonCardItem::cardLayout() const
{
    // Lines as tall as a QML Text makes them: the font's height rounded up.
    const qreal title = m_showTitle ? std::ceil(QFontMetricsF(titleFont()).height()) : 0;
    return seasonCardLayout(width(), m_labelHeight, badgeWidth(), title,
                            std::ceil(QFontMetricsF(subtitleFont()).height()));
}

// The shade, the badge and the border, at the card's scale: kept by what
// they show, so that alike cards of a grid draw them once.
QImage SeasonCardItem::overlay(const SeasonCardLayout &at, qreal s, qreal dpr) const
{
    const SeasonCardLook fallback;
    const SeasonCardLook &look = m_look ? *m_look : fallback;
    const QSizeF size = at.card.size() * s;
    const bool mirror = layoutMirrored();
    const qreal borderWidth = (m_focused ? 2 : m_current ? 1.5 : 1) * s;
    const QColor border = m_focused ? look.focusColor() : m_current ? look.currentColor() : look.borderColor();
    const QString count = m_watched || m_unwatchedCount <= 0 ? QString() : cards::unplayedLabel(m_unwatchedCount);
    // The scale has no entry of its own but enters through the size and the border width.
    // Mirroring has one because the badge changes sides, and watched cards share "w" because they
    // show no count.
    const QString key = QStringLiteral("seasonCard|%1x%2|%3|%4|%5|%6|%7|%8|%9")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr)
                            .arg(borderWidth)
                            .arg(border.rgba())
                            .arg(m_watched ? QStringLiteral("w") : count)
                            .arg(mirror)
                            .arg(look.badgeWatched().rgba() ^ look.badgeUnplayed().rgba() ^ look.onBadge().rgba())
                            .arg(look.pillRadius());
    return drawn_text::kept(key, [&] {
        QImage image = drawn_text::canvas(size, dpr);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // From here on the painter works in rest-scale units with the card's corner as origin.
        // That is why the badge is moved by the card's position and the border width, already
        // multiplied by s, is divided by it again.
        painter.scale(s, s);
        const QRectF box(QPointF(), at.card.size());
        QLinearGradient shade(box.topLeft(), box.bottomLeft());
        shade.setColorAt(0, Qt::transparent);
        // From clear at the top the shade reaches 20% black at two fifths of the height and 85% at
        // the bottom, behind the white texts.
        shade.setColorAt(0.4, QColor(0, 0, 0, 0x33));
        shade.setColorAt(1, QColor(0, 0, 0, 0xD9));
        painter.fillRect(box, shade);

        if (!at.badge.isEmpty()) {
            QRectF badge = at.badge.translated(-at.card.topLeft());
            // The distance to the right edge becomes the distance to the left: in a 120 px card a
            // badge from 92 to 114 moves to 6.
            if (mirror)
                badge.moveLeft(box.width() - badge.right());
            const qreal radius = m_watched ? badge.height() / 2 : std::min(look.pillRadius(), badge.height() / 2);
            // The soft drop shadow: two translucent layers, 1.5 down.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 0x33));
            // One pixel larger on each side and 1.5 lower: the top moves by -1 + 1.5 = 0.5, the
            // bottom by 1 + 1.5 = 2.5.
            painter.drawRoundedRect(badge.adjusted(-1, 0.5, 1, 2.5), radius + 1, radius + 1);
            painter.setBrush(QColor(0, 0, 0, 0x66));
            painter.drawRoundedRect(badge.translated(0, 1.5), radius, radius);
            painter.setBrush(m_watched ? look.badgeWatched() : look.badgeUnplayed());
            painter.setPen(QPen(look.onBadge(), 1.5));
            // A pen is centred on its path, so half its 1.5 px is taken off each side and off the
            // radius to keep the outline within the badge.
            painter.drawRoundedRect(badge.adjusted(0.75, 0.75, -0.75, -0.75), radius - 0.75, radius - 0.75);
            painter.setPen(look.onBadge());
            if (m_watched) {
                QFont icon(look.iconFamily());
                // 22 * 0.62 = 13.64, cut to 13 px and within the bounds of 12 and 24.
                icon.setPixelSize(int(std::max<qreal>(12, std::min<qreal>(24, kSeasonBadgeSize * 0.62))));
                painter.setFont(icon);
                painter.drawText(badge, Qt::AlignCenter, look.checkGlyph());
            } else {
                // The count's line is 1.2 lines tall, centred, the glyphs at its top.
                const QFont font = countFont();
                const qreal line = std::ceil(QFontMetricsF(font).height() * 1.2);
                painter.setFont(font);
                painter.drawText(badge.adjusted(0, (badge.height() - line) / 2, 0, 0), Qt::AlignTop | Qt::AlignHCenter,
                                 count);
            }
        }

        // The border lies inside the card's box, as a QML Rectangle's does.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(border, borderWidth / s));
        // Half the pen's width, for the same reason as at the badge: a focused card's 2 px border
        // runs 1 px inside the box with a radius of 11, so its outer edge keeps the radius of 12.
        const qreal inset = borderWidth / s / 2;
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kSeasonRadius - inset, kSeasonRadius - inset);
        return image;
    });
}

void SeasonCardItem::drawImages(QList<DrawnImage> &images)
{
    // Written as a negation so that a NaN width returns as well.
    if (!(width() > 0))
        return;
    const SeasonCardLook fallback;
    const SeasonCardLook &look = m_look ? *m_look : fallback;
    const qreal dpr = devicePixelRatio();
    const SeasonCardLayout at = cardLayout();
    const qreal s = m_cardScale;
    const QPointF centre = at.card.center();

    // The name in capitals above the card, centred (not scaled with it).
    {
        drawn_text::Style style;
        style.color = look.labelColor();
        style.alignment = Qt::AlignHCenter;
        const drawn_text::Drawn label = drawn_text::drawnBlock({m_title.toUpper(), labelFont(), 1, at.label.width(), 1},
                                                               style, dpr);
        if (!label.image.isNull())
            images.append({label.image, QRectF(0, 0, at.label.width(), label.image.height() / dpr)});
    }

    const QRectF card = scaledAbout(at.card, centre, s);
    images.append({overlay(at, s, dpr), card});

    // The texts at the card's bottom, laid out at its scale.
    const auto text = [&](const QString &value, const QFont &font, const QColor &color, Qt::Alignment alignment,
                          const QRectF &box) {
        // A box is empty when its text has no height, as the title's without m_showTitle, or when
        // the card is 16 px wide or less and the two insets leave no room.
        if (value.isEmpty() || box.isEmpty())
            return;
        drawn_text::Style style;
        style.color = color;
        style.alignment = alignment;
        const drawn_text::Drawn drawn = drawn_text::drawnBlock({value, font, s, box.width() * s, 1}, style, dpr);
        if (drawn.image.isNull())
            return;
        const QRectF placed = scaledAbout(mirrored(box), centre, s);
        // Only the corner comes from the scaled box. The size is the image's own in item units,
        // 208 pixels at a ratio of 2 being 104, so the glyphs are not stretched to fill the box.
        images.append({drawn.image, QRectF(placed.topLeft(), drawn.image.size() / dpr)});
    };
    if (m_showTitle)
        // At the start of the name's own direction, the end under a mirrored layout.
        text(m_title, titleFont(), Qt::white, layoutMirrored() ? Qt::AlignRight : Qt::AlignLeft, at.title);
    text(m_subtitle, subtitleFont(), withOpacity(Qt::white, 0.85), effectiveAlignment(Qt::AlignRight), at.subtitle);
}

} // namespace tarvo
