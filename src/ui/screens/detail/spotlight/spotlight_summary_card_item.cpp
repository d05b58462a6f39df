/*
 * Draws a spotlight card's look as a few images: one framed background, kept under a key of what
 * it shows, and the title and summary texts laid over it. The geometry comes from one free
 * function that lays the parts out from the left; mirroring is applied only when they are painted.
 * The title's size is fitted first, its height is then measured at that size, and the text block
 * is stacked up from the card's bottom. Becoming active runs a short animation whose value drives
 * the glow, the border and the arrow, while taps and the up key leave as signals.
 */
#include "ui/screens/detail/spotlight/spotlight_summary_card_item.h"

#include "ui/components/drawn/drawn_text.h"
#include "ui/screens/detail/spotlight/spotlight_layout.h"

#include "design/app_color_scheme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarvo {

namespace {

constexpr qreal kSummaryRadius = 14;
constexpr qreal kSummaryGlow = 12;
constexpr int kSummaryActivationMs = 150;

// Pixel sizes are whole numbers, so a fitted size is rounded (12.4 gives 12) and held at 1 or
// more, since Qt refuses a pixel size of zero or less. The fit and the drawing both use this font,
// so what was measured is what is drawn.
QFont summaryTitleFont(double size)
{
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::Bold);
    return font;
}

// QFont takes only whole pixels in setPixelSize(), so the half pixels go through the point size:
// 11.5 * 72 / 96 is 8.625 points.
QFont summaryLineFont(bool compact)
{
    QFont font;
    // 10.5 and 11.5 pixels, as points at 96 dpi.
    font.setPointSizeF((compact ? 10.5 : 11.5) * 72 / 96);
    return font;
}

// Each channel moves in a straight line, alpha too: halfway from white at 0.12 to an opaque colour
// the alpha is 0.56.
QColor summaryMix(const QColor &from, const QColor &to, qreal t)
{
    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(lerp(from.redF(), to.redF())), float(lerp(from.greenF(), to.greenF())),
                            float(lerp(from.blueF(), to.blueF())), float(lerp(from.alphaF(), to.alphaF())));
}


} // namespace

// The text is stacked from the bottom up, so a taller title grows upwards and the summary stays
// put. For a 200 x 112 card that is not compact, with a title 16 high and a summary 14 high, the
// summary starts at 112 - 10 - 14 = 88, the title at 88 - 2 - 16 = 70, and both are 200 - 46 = 154
// wide. A card narrower than 46 gets a text width of 0, not a negative one.
SpotlightSummaryCardLayout spotlightSummaryCardLayout(QSizeF size, bool compact, qreal titleHeight,
                                                      qreal summaryHeight)
{
    SpotlightSummaryCardLayout at;
    const qreal inset = compact ? 8 : 10;
    const qreal badge = compact ? 24 : 28;
    at.badge = QRectF(inset, inset, badge, badge);
    at.arrow = QRectF(size.width() - 12 - 18, size.height() - 12 - 18, 18, 18);
    const qreal textWidth = std::max<qreal>(0, size.width() - 14 - 32);
    at.summary = QRectF(14, size.height() - 10 - summaryHeight, textWidth, summaryHeight);
    at.title = QRectF(14, at.summary.top() - 2 - titleHeight, textWidth, titleHeight);
    return at;
}

SpotlightSummaryCardItem::SpotlightSummaryCardItem(QQuickItem *parent)
    : SpotlightCardItem(parent)
{
}

void SpotlightSummaryCardItem::setSummary(const QString &summary) { setText(m_summary, summary); }

void SpotlightSummaryCardItem::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    // Set before the fit, because the base title size and the layout both read it.
    m_compact = compact;
    fitTitle();
    emit lookChanged();
    requestRedraw();
}

// Measured in the width the title may take, at the text scale of the item.
void SpotlightSummaryCardItem::fitTitle()
{
    // Only the width is taken from the layout, and it does not depend on the title's size, so the
    // fit does not feed on its own result. Without a width yet, the base size stands in. The
    // callback tells spotlightTitleSize whether a text fits at a size and number of lines, by
    // laying it out and looking for truncation.
    const qreal width = cardLayout().title.width();
    const double size = width > 0 ? spotlightTitleSize(m_title, baseTitleSize(),
                                                       [width](const QString &text, double at, int lines) {
                                                           return !drawn_text::layOut(text, summaryTitleFont(at), width, lines)
                                                                       .truncated;
                                                       })
                                  : baseTitleSize();
    // An unchanged size ends here without a signal. No redraw is requested by the fit itself;
    // setCompact() requests its own afterwards.
    if (qFuzzyCompare(size, m_titleSize))
        return;
    m_titleSize = size;
    emit titleSizeChanged();
}

void SpotlightSummaryCardItem::activeMoved()
{
    // The run starts from the present value rather than from 0 or 1, so a card that changes state
    // halfway turns back from where it is.
    animateValue(m_activation, m_active ? 1 : 0, kSummaryActivationMs, [this](qreal value) {
        m_activation = value;
        requestRedraw();
    });
    if (isComponentComplete())
        updateAccessibility();
}

void SpotlightSummaryCardItem::pressChanged() { emit pressedChanged(); }

DrawnItem::PressRules SpotlightSummaryCardItem::pressRules() const
{
    // Only the left button presses the card, and neither a second button nor a hold counts as a
    // long press. A drag that starts on the card cancels its press instead of opening it.
    return {.buttons = Qt::LeftButton, .secondaryIsLongPress = false, .holdIsLongPress = false, .dragCancels = true};
}

// Select opens the card once per key-down; its repeats open nothing more.
KeyPressRules SpotlightSummaryCardItem::keyPressRules() const
{
    return {.select = true, .holdIsLongPress = false, .contextMenuIsLongPress = false};
}

void SpotlightSummaryCardItem::pointerTap() { emit activated(); }

// Up (held too) is the card's own; the other arrows are left to the strip.
void SpotlightSummaryCardItem::keyPressEvent(QKeyEvent *event)
{
    // The event is accepted so that it does not travel on to the parent items as well.
    if (DpadKeys::isUpKey(event->key())) {
        emit upPressed();
        event->accept();
        return;
    }
    DrawnItem::keyPressEvent(event);
}

// Title and summary are read as one name, "Title. Summary"; without a summary the title stands
// alone, with no trailing stop.
void SpotlightSummaryCardItem::updateAccessibility()
{
    const QString name = m_summary.isEmpty() ? m_title : m_title + QStringLiteral(". ") + m_summary;
    setButtonAccessibility(name);
}

SpotlightSummaryCardLayout SpotlightSummaryCardItem::cardLayout() const
{
    // The 46 is the 14 and 32 of the text's side insets in spotlightSummaryCardLayout(); the two
    // must change together, or the height is measured at another width than the title is drawn in.
    // At least 1 is passed for a card with no width yet.
    const qreal titleHeight = drawn_text::layOut(m_title, summaryTitleFont(m_titleSize), std::max<qreal>(1, width() - 46), 2)
                                  .height();
    const qreal summaryHeight = std::ceil(QFontMetricsF(summaryLineFont(m_compact)).height());
    return spotlightSummaryCardLayout(size(), m_compact, m_title.isEmpty() ? 0 : titleHeight, summaryHeight);
}

// The scrim, the badge, the fallback's icon, the arrow and the frame, kept
// by what they show: the cards of a strip at rest draw them once.
QImage SpotlightSummaryCardItem::frame(qreal dpr) const
{
    const SpotlightSummaryCardLayout at = cardLayout();
    const bool mirror = layoutMirrored();
    // The animated state in twentieths: an animation draws twenty frames at most.
    const int step = int(std::lround(m_activation * 20));
    // Taken from the rounded step, not from m_activation, so that the picture matches its key:
    // 0.52 gives step 10 and is drawn as 0.5.
    const qreal t = step / 20.0;
    // Whatever the drawing below reads has to be part of this key, or a card could be given a
    // picture kept for another look. The title and summary are left out because they are drawn
    // separately, and the badge and arrow do not depend on them.
    const QString key = QStringLiteral("spotlightCard|%1x%2|%3|%4|%5|%6|%7|%8|%9|%10")
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(step)
                            .arg(QString::number(m_focusColor.rgba()) + u'|' + QString::number(m_fallbackStart.rgba()) + u'|'
                                 + QString::number(m_fallbackEnd.rgba()))
                            .arg(QString::number(m_compact) + QString::number(m_fallback) + QString::number(m_neon)
                                 + QString::number(mirror))
                            .arg(m_glyph, m_arrowGlyph, m_iconFamily);
    return drawn_text::kept(key, [&] {
        const QSizeF card = size();
        QImage image = drawn_text::canvas(card + QSizeF(2 * kSummaryGlow, 2 * kSummaryGlow), dpr);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(kSummaryGlow, kSummaryGlow);
        const QRectF box(QPointF(), card);
        // Flips a rectangle across the card for a mirrored layout: on a card 200 wide, a badge
        // from 10 to 38 lands at 162 to 190.
        const auto place = [&](QRectF rect) {
            if (mirror)
                rect.moveLeft(card.width() - rect.right());
            return rect;
        };

        // The glow of the focus colour, away from the neon theme.
        if (!m_neon && t > 0) {
            painter.setBrush(Qt::NoBrush);
            // Six outlines, each 2 wide and 2 further out, fade as they go: fully active, the
            // alpha falls from about 0.117 at the first to about 0.019 at the last.
            for (int ring = 1; ring <= 6; ++ring) {
                const qreal spread = ring * kSummaryGlow / 6;
                QColor glow = m_focusColor;
                glow.setAlphaF(float(0.35 * t * (1 - (ring - 1) / 6.0) / 3));
                painter.setPen(QPen(glow, kSummaryGlow / 6));
                painter.drawRoundedRect(box.adjusted(-spread, -spread, spread, spread), kSummaryRadius + spread,
                                        kSummaryRadius + spread);
            }
        }

        QPainterPath inside;
        inside.addRoundedRect(box.adjusted(1, 1, -1, -1), kSummaryRadius - 1, kSummaryRadius - 1);
        // The clip keeps the fills within the rounded corners; it is undone before the border,
        // which reaches outside it.
        painter.save();
        painter.setClipPath(inside);
        QFont icon(m_iconFamily);
        if (m_fallback) {
            QLinearGradient ground(place(QRectF(0, 0, 1, 1)).topLeft(), mirror ? box.bottomLeft() : box.bottomRight());
            ground.setColorAt(0, m_fallbackStart);
            ground.setColorAt(1, m_fallbackEnd);
            painter.fillRect(box, ground);
        }
        if (m_fallback && !m_glyph.isEmpty()) {
            icon.setPixelSize(m_compact ? 32 : 44);
            painter.setFont(icon);
            painter.setPen(withOpacity(Qt::white, 0.24));
            painter.drawText(box, Qt::AlignCenter, m_glyph);
        }
        // Nearly clear over the upper third, then darker towards the bottom, where the white texts
        // lie.
        QLinearGradient scrim(box.topLeft(), box.bottomLeft());
        scrim.setColorAt(0, withOpacity(Qt::black, 0.05));
        scrim.setColorAt(0.35, withOpacity(Qt::black, 0.05));
        scrim.setColorAt(0.65, withOpacity(Qt::black, 0.45));
        scrim.setColorAt(1, withOpacity(Qt::black, 0.85));
        painter.fillRect(box, scrim);

        const QRectF badge = place(at.badge);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::black, 0.45));
        painter.drawEllipse(badge);
        if (!m_glyph.isEmpty()) {
            icon.setPixelSize(m_compact ? 14 : 16);
            painter.setFont(icon);
            painter.setPen(Qt::white);
            painter.drawText(badge, Qt::AlignCenter, m_glyph);
        }
        if (!m_arrowGlyph.isEmpty()) {
            // 0.15 of its width towards the end as the card is active.
            const qreal shift = 0.15 * at.arrow.width() * t * (mirror ? -1 : 1);
            icon.setPixelSize(18);
            painter.setFont(icon);
            painter.setPen(withOpacity(Qt::white, 0.55 + 0.45 * t));
            painter.drawText(place(at.arrow).translated(shift, 0), Qt::AlignCenter, m_arrowGlyph);
        }
        painter.restore();

        // The border inside the card's box, as a QML Rectangle's lies.
        const qreal border = 1 + 1.5 * t;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(summaryMix(withOpacity(Qt::white, 0.12), m_focusColor, t), border));
        painter.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2),
                                kSummaryRadius - border / 2, kSummaryRadius - border / 2);
        return image;
    });
}

void SpotlightSummaryCardItem::drawImages(QList<DrawnImage> &images)
{
    if (!(width() > 0) || !(height() > 0))
        return;
    const qreal dpr = devicePixelRatio();
    const SpotlightSummaryCardLayout at = cardLayout();
    // The image is larger than the item by the glow's 12 on every side, so it is placed at -12 to
    // bring the card's box back to the item's origin.
    images.append({frame(dpr), QRectF(-kSummaryGlow, -kSummaryGlow, width() + 2 * kSummaryGlow, height() + 2 * kSummaryGlow)});

    const auto text = [&](const QString &value, const QFont &font, const QColor &color, int lines,
                          const QRectF &box) {
        if (value.isEmpty() || box.isEmpty())
            return;
        drawn_text::Style style;
        style.color = color;
        // AlignAbsolute stops Qt from swapping right for left when the text itself runs right to
        // left.
        style.alignment = layoutMirrored() ? (Qt::AlignRight | Qt::AlignAbsolute) : Qt::AlignLeft;
        const drawn_text::Drawn drawn = drawn_text::drawnBlock({value, font, 1, box.width(), lines}, style, dpr);
        if (drawn.image.isNull())
            return;
        const QRectF placed = mirrored(box);
        // The image is in device pixels; dividing by dpr gives its size in the item's units.
        images.append({drawn.image, QRectF(placed.topLeft(), drawn.image.size() / dpr)});
    };
    text(m_title, summaryTitleFont(m_titleSize), Qt::white, 2, at.title);
    text(m_summary, summaryLineFont(m_compact), withOpacity(Qt::white, 0.75), 1, at.summary);
}

} // namespace tarvo
