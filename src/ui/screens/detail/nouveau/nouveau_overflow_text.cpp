/*
 * Draws one line of text that rests with an ellipsis and scrolls as a ticker while it is active
 * and too wide. The setters store a value and pass through configure(), which measures the text
 * and, if a figure changed, restarts the cycle. That cycle runs from scheduleStart() (the pause)
 * to startPass() and step() (one animated pass) and back to the pause. m_running selects which of
 * the two forms drawImages() produces, and stopAndReset() ends the cycle from any point.
 */
#include "ui/screens/detail/nouveau/nouveau_overflow_text.h"

#include "ui/components/drawn/drawn_text.h"
#include "ui/screens/detail/nouveau/nouveau_detail_page.h"

#include <cmath>

namespace tarvo {

NouveauOverflowText::NouveauOverflowText(QQuickItem *parent)
    : DrawnItem(parent)
{
    setFlag(ItemHasContents); // its images are its own nodes
    // While scrolling, the images reach past both sides of the item, so without the clip they
    // would paint over its neighbours.
    setClip(true);
}

NouveauOverflowText::~NouveauOverflowText() = default;

void NouveauOverflowText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    configure();
    updateAccessibility();
    emit textChanged();
}

void NouveauOverflowText::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active)
        stopAndReset(); // the resting form again
    else if (m_overflowing)
        scheduleStart();
    emit activeChanged();
}

void NouveauOverflowText::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    configure();
    emit fontChanged();
}

void NouveauOverflowText::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    // A colour changes no width, so a running pass goes on and is only drawn again.
    requestRedraw();
    emit colorChanged();
}

void NouveauOverflowText::setHorizontalPadding(double padding)
{
    // The 1 is added because qFuzzyCompare() compares relatively: against 0 it would accept
    // nothing but an exact 0, and 0 is a usual padding.
    if (qFuzzyCompare(padding + 1, m_padding + 1))
        return;
    m_padding = padding;
    configure();
    emit paddingChanged();
}

void NouveauOverflowText::setSpeed(double speed)
{
    if (qFuzzyCompare(speed + 1, m_speed + 1))
        return;
    m_speed = speed;
    configure();
    emit speedChanged();
}

void NouveauOverflowText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    // Only the width decides on overflow. The height is read while drawing, to centre the line.
    if (!qFuzzyCompare(newGeometry.width() + 1, oldGeometry.width() + 1))
        configure();
}

void NouveauOverflowText::configure()
{
    const double textWidth = m_text.isEmpty() ? 0 : drawn_text::advance(m_text, m_font);
    const double separatorWidth = drawn_text::advance(QString::fromUtf8(kSeparator), m_font);
    const bool overflowing = width() > 0 && nouveau_overflow::overflows(textWidth, width(), m_padding);
    // One pass covers the text and the separator: a text of 300 with a separator of 60 gives 360.
    // At the end the second copy stands exactly where the first began.
    const double distance = overflowing ? textWidth + separatorWidth : 0;
    const int passMs = overflowing ? nouveau_overflow::passDurationMs(textWidth, separatorWidth, m_speed) : 0;
    const bool changed = overflowing != m_overflowing || !qFuzzyCompare(distance + 1, m_distance + 1)
                         || passMs != m_passMs || !qFuzzyCompare(textWidth + 1, m_textWidth + 1);
    m_textWidth = textWidth;
    m_separatorWidth = separatorWidth;
    requestRedraw();
    // A new font or text with the same measured figures is redrawn without interrupting the pass.
    if (!changed)
        return;
    const bool wasOverflowing = m_overflowing;
    m_overflowing = overflowing;
    m_distance = distance;
    m_passMs = passMs;
    // A new measurement starts the cycle again.
    stopAndReset();
    if (m_active && m_overflowing)
        scheduleStart();
    if (wasOverflowing != overflowing)
        emit overflowingChanged();
}

void NouveauOverflowText::stopAndReset()
{
    m_start.reset();
    if (m_running) {
        // Cleared before the animation is replaced, so that step() ignores any late value of the
        // old pass.
        m_running = false;
        animateValue(m_offset, 0, 0, [](qreal) {}); // takes over the running pass
    }
    m_offset = 0;
    requestRedraw();
}

void NouveauOverflowText::scheduleStart()
{
    if (!m_clock)
        m_clock = Clock::system();
    m_start = m_clock->singleShot(std::chrono::milliseconds(nouveau_overflow::kPauseMs), [this] {
        m_start.reset();
        // Checked again because the pause lies between scheduling and starting.
        if (m_active && m_overflowing)
            startPass();
    });
}

void NouveauOverflowText::startPass()
{
    m_running = true;
    animateValue(0, 1, m_passMs, [this](qreal t) { step(t); });
}

void NouveauOverflowText::step(qreal t)
{
    if (!m_running)
        return;
    if (t >= 1) {
        // The text jumps back; the next pass follows the pause.
        m_running = false;
        m_offset = 0;
        requestRedraw();
        if (m_active && m_overflowing)
            scheduleStart();
        return;
    }
    m_offset = t * m_distance;
    requestRedraw();
}

void NouveauOverflowText::drawImages(QList<DrawnImage> &images)
{
    if (m_text.isEmpty() || width() <= 0)
        return;
    const qreal dpr = devicePixelRatio();
    drawn_text::Style style;
    style.color = m_color;
    // At the start side of the layout, whatever the text's own direction.
    style.alignment = effectiveAlignment(Qt::AlignLeft);
    // Never negative: a width of 10 with a padding of 8 on each side gives 0, not -6.
    const double room = std::max(0.0, width() - 2 * m_padding);
    if (!m_running) {
        // At rest: the line cut with an ellipsis in its room.
        const drawn_text::Drawn drawn = drawn_text::drawnBlock({m_text, m_font, 1, room, 1}, style, dpr);
        if (!drawn.image.isNull())
            images.append({drawn.image, mirrored(QRectF(m_padding, (height() - drawn.lines.height()) / 2, room,
                                                        drawn.lines.height()))});
        return;
    }
    // Scrolling: the text and its copy after the separator, moved left.
    const double full = std::ceil(m_textWidth) + 1;
    // Rounded up with a pixel to spare, so the whole line fits uncut: 300.4 becomes 302.
    const drawn_text::Drawn drawn = drawn_text::drawnBlock({m_text, m_font, 1, full, 1}, style, dpr);
    if (drawn.image.isNull())
        return;
    const double y = (height() - drawn.lines.height()) / 2;
    // With a padding of 0, a distance of 360 and an offset of 180 the copies start at -180 and
    // 180.
    for (const double x : {m_padding - m_offset, m_padding - m_offset + m_distance})
        images.append({drawn.image, mirrored(QRectF(x, y, full, drawn.lines.height()))});
}

void NouveauOverflowText::updateAccessibility()
{
    Accessibility a;
    a.role = QAccessible::StaticText;
    // The full text, even while the drawn line is cut.
    a.name = m_text;
    setAccessibility(a);
}

} // namespace tarvo
