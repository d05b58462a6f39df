/*
 * Draws a game's poster card: a coloured tile with an icon, artwork over it, the title below and a
 * frame while the card is active. The card itself draws the title only; its child Face draws the
 * tile and carries the artwork, the plain image and the frame, so scaling Face grows them together
 * and leaves the title alone. The setters ignore an unchanged value and otherwise pass the new one
 * to the part it concerns. Hover, pointer and focus changes meet in updateActive, which drives the
 * frame and the scale. componentComplete brings the parts up to date once the item is built.
 */
#include "ui/screens/games/game_poster_card_item.h"

#include "ui/components/drawn/drawn_text.h"
#include "ui/screens/games/game_artwork.h"
#include "ui/screens/games/retro_artwork_image.h"

#include "design/icon_catalogue.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvo {

namespace {

constexpr qreal kArtAspect = 1.34;
constexpr qreal kLabelGap = 6;
constexpr qreal kFrameOutset = 3.5;
constexpr qreal kBorderWidth = 3;
constexpr qreal kGlowWidth = 8;
constexpr int kScaleMs = 150;

const char *const kPlainArtFiles[] = {"GamePosterPlainArt.qml"};
constexpr DrawnPartFiles kPlainArt{"tarvo.gamePosterParts", "qrc:/TarvoTV/ui/screens/games/", kPlainArtFiles};

// Includes the alpha, so colours that differ only in opacity get different keys.
QString colorKey(const QColor &color) { return QString::number(color.rgba(), 16); }

// The game's coloured tile with the controller centred on it, 0.3 of the width.
QImage tileImage(QSizeF size, qreal radius, const QColor &fill, const QColor &iconColor, qreal dpr)
{
    QImage image = drawn_text::canvas(size, dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(), size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // At most half the shorter side: a 100 by 134 box with radius 80 gets 50.
    const qreal r = std::min({radius, size.width() / 2, size.height() / 2});
    painter.drawRoundedRect(box, r, r);
    QFont font(IconCatalogue::fontFamily());
    // A font's pixel size must be above 0: a width of 3 would give int(0.9) = 0.
    font.setPixelSize(std::max(1, int(size.width() * 0.3)));
    painter.setFont(font);
    painter.setPen(iconColor);
    painter.drawText(box, Qt::AlignCenter, IconCatalogue::glyphText(QStringLiteral("sports_esports")));
    return image;
}

// A ring `width` wide inside the rounded box.
void fillRing(QPainter &painter, const QRectF &box, qreal radius, qreal width, const QColor &color)
{
    QPainterPath ring;
    // With the odd-even rule the inner rectangle becomes a hole instead of being filled as well.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(box, radius, radius);
    // Lessening the radius by the ring's width keeps the band equally thick round the corners:
    // radius 11.5 and width 3 give 8.5. It stops at 0 for rings wider than the radius.
    const qreal inner = std::max<qreal>(0, radius - width);
    ring.addRoundedRect(box.adjusted(width, width, -width, -width), inner, inner);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(ring);
}

QImage frameImage(QSizeF size, qreal radius, const QColor &color, bool glow, qreal dpr)
{
    QImage image = drawn_text::canvas(size, dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(), size);
    // Drawn first, since both rings share the outer edge: the border then covers the glow's outer
    // 3 and leaves the inner 5 showing at a quarter of the colour's opacity.
    if (glow) {
        QColor soft = color;
        soft.setAlphaF(color.alphaF() * 0.25);
        fillRing(painter, box, radius, kGlowWidth, soft);
    }
    fillRing(painter, box, radius, kBorderWidth, color);
    return image;
}

// Used for measuring in updateHeight and for drawing in drawImages; with different fonts there,
// the title would not fit the height kept for it.
QFont labelFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

// ---- the focus frame ----

GameCardFrameItem::GameCardFrameItem(QQuickItem *parent) : DrawnItem(parent)
{
    setFlag(ItemHasContents, true);
    // The frame lies over the artwork, so it takes no hover or buttons of its own; the card
    // handles both.
    takeInput({.focusOnTab = false, .hover = false, .buttons = Qt::NoButton, .handCursor = false});
}

void GameCardFrameItem::setLook(const QColor &color, qreal radius, bool glow)
{
    // qFuzzyCompare compares relatively and is of no use against 0; adding 1 to both sides lets a
    // radius of 0 be compared.
    if (m_color == color && qFuzzyCompare(m_radius + 1, radius + 1) && m_glow == glow)
        return;
    m_color = color;
    m_radius = radius;
    m_glow = glow;
    requestRedraw();
}

void GameCardFrameItem::drawImages(QList<DrawnImage> &images)
{
    if (width() <= 0 || height() <= 0)
        return;
    const qreal dpr = devicePixelRatio();
    const QSizeF size = this->size();
    // Names everything frameImage draws from, so that cards with the same look can share an image.
    // A new input to the drawing must join the key, or an image with the old look could come back.
    const QString key = QStringLiteral("gameFrame|%1x%2|%3|%4|%5|%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(m_radius)
                            .arg(colorKey(m_color))
                            .arg(m_glow)
                            .arg(dpr);
    images.append({drawn_text::kept(key, [&] { return frameImage(size, m_radius, m_color, m_glow, dpr); }),
                   QRectF(QPointF(), size)});
}

// ---- the artwork box ----

// Draws the game's coloured tile; the retro artwork, the plain image and the
// frame lie over it as its children, and it grows with them.
class GamePosterCardItem::Face : public DrawnItem {
public:
    explicit Face(GamePosterCardItem *card) : DrawnItem(card), m_card(card)
    {
        setFlag(ItemHasContents, true);
        takeInput({.focusOnTab = false, .hover = false, .buttons = Qt::NoButton, .handCursor = false});
        // Growth from the bottom edge goes upwards and sideways, never down over the title: at
        // scale 1.12 a box 200 high rises by 24.
        setTransformOrigin(QQuickItem::Bottom);
        setZ(1);
    }
    // Face has no copy of the colours or radius and reads them from the card as it draws, so the
    // card's setters must call this after a change.
    void redraw() { requestRedraw(); }

protected:
    void drawImages(QList<DrawnImage> &images) override
    {
        if (width() <= 0 || height() <= 0)
            return;
        const qreal dpr = devicePixelRatio();
        const QSizeF size = this->size();
        // Like the frame's key, this must name every value tileImage uses.
        const QString key = QStringLiteral("gameTile|%1x%2|%3|%4|%5|%6")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(m_card->radius())
                                .arg(colorKey(m_card->fallbackColor()))
                                .arg(colorKey(m_card->iconColor()))
                                .arg(dpr);
        images.append({drawn_text::kept(key,
                                        [&] {
                                            return tileImage(size, m_card->radius(), m_card->fallbackColor(),
                                                             m_card->iconColor(), dpr);
                                        }),
                       QRectF(QPointF(), size)});
    }

private:
    GamePosterCardItem *m_card;
};

// ---- the card ----

GamePosterCardItem::GamePosterCardItem(QQuickItem *parent) : DrawnItem(parent)
{
    setFlag(ItemHasContents, true);
    // The title is this game's alone.
    setImagesInAtlas(false);
    takeInput({.focusOnTab = false, .hover = true, .buttons = Qt::LeftButton, .handCursor = true});
    m_face = new Face(this);
    m_art = new RetroArtworkImage(m_face);
    m_art->setObjectName(QStringLiteral("gamePosterRetroArt"));
    // Apart from componentComplete, this is the only way to updatePlain, which is why the setters
    // for the id, address and artwork don't call it.
    connect(m_art, &RetroArtworkImage::referenceChanged, this, &GamePosterCardItem::updatePlain);
}

// The parts signal to the card; none reaches it once its own members are gone.
GamePosterCardItem::~GamePosterCardItem()
{
    disconnect(m_art, nullptr, this, nullptr);
}

GameArtwork *GamePosterCardItem::artwork() const { return m_art->artwork(); }

QQuickItem *GamePosterCardItem::artBox() const { return m_face; }

void GamePosterCardItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
    updateHeight();
    requestRedraw();
    updateAccessibility();
}

void GamePosterCardItem::setGameId(const QString &id)
{
    if (m_gameId == id)
        return;
    m_gameId = id;
    m_art->setGameId(id);
    emit gameIdChanged();
}

void GamePosterCardItem::setImageUrl(const QString &url)
{
    if (m_imageUrl == url)
        return;
    m_imageUrl = url;
    m_art->setFallbackAddress(url);
    emit imageUrlChanged();
}

void GamePosterCardItem::setArtwork(GameArtwork *artwork)
{
    if (m_art->artwork() == artwork)
        return;
    m_art->setArtwork(artwork);
    emit artworkChanged();
}

void GamePosterCardItem::setFallbackColor(const QColor &color)
{
    if (m_fallbackColor == color)
        return;
    m_fallbackColor = color;
    m_face->redraw();
    emit lookChanged();
}

void GamePosterCardItem::setIconColor(const QColor &color)
{
    if (m_iconColor == color)
        return;
    m_iconColor = color;
    m_face->redraw();
    emit lookChanged();
}

void GamePosterCardItem::setLabelColor(const QColor &color)
{
    if (m_labelColor == color)
        return;
    m_labelColor = color;
    requestRedraw();
    emit lookChanged();
}

void GamePosterCardItem::setFocusColor(const QColor &color)
{
    if (m_focusColor == color)
        return;
    m_focusColor = color;
    updateFrame();
    emit lookChanged();
}

void GamePosterCardItem::setRadius(qreal radius)
{
    // Comes before the comparison: NaN never equals itself, so it would count as a change on every
    // call.
    if (!std::isfinite(radius) || radius < 0)
        radius = 0;
    if (qFuzzyCompare(m_radius + 1, radius + 1))
        return;
    m_radius = radius;
    // The radius shapes the artwork, the tile and the frame, so each of them is told.
    m_art->setRadius(radius);
    m_face->redraw();
    updateFrame();
    emit lookChanged();
}

void GamePosterCardItem::setSuppressFocusGlow(bool suppress)
{
    if (m_suppressFocusGlow == suppress)
        return;
    m_suppressFocusGlow = suppress;
    updateFrame();
    emit lookChanged();
}

void GamePosterCardItem::setArtworkActive(bool active)
{
    if (m_artworkActive == active)
        return;
    m_artworkActive = active;
    emit artworkActiveChanged();
}

void GamePosterCardItem::setPointerInUse(bool inUse)
{
    if (m_pointerInUse == inUse)
        return;
    m_pointerInUse = inUse;
    emit focusedChanged();
    // Hover counts only while the pointer is in use, so this can switch the active state without
    // the pointer having moved.
    updateActive();
}

void GamePosterCardItem::setFocused(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    emit focusedChanged();
    updateActive();
    updateAccessibility();
}

void GamePosterCardItem::setFocusExpansion(bool expansion)
{
    if (m_focusExpansion == expansion)
        return;
    m_focusExpansion = expansion;
    emit focusExpansionChanged();
    updateActive();
}

void GamePosterCardItem::setExpandedScale(qreal scale)
{
    if (qFuzzyCompare(m_expandedScale, scale))
        return;
    m_expandedScale = scale;
    emit focusExpansionChanged();
    updateActive();
}

void GamePosterCardItem::componentComplete()
{
    DrawnItem::componentComplete();
    // Set before the calls below, because updatePlain makes no part and updateAccessibility does
    // nothing until it is true.
    m_completed = true;
    layOutParts();
    updateHeight();
    updatePlain();
    updateActive();
    updateAccessibility();
}

void GamePosterCardItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    // A change of height alone is passed over: updateHeight sets the implicit height, which can
    // itself change the height and lead back here.
    if (newGeometry.width() != oldGeometry.width()) {
        layOutParts();
        updateHeight();
        emit posterHeightChanged();
    }
}

void GamePosterCardItem::layOutParts()
{
    const QSizeF box(width(), posterHeight());
    m_face->setSize(box);
    m_art->setSize(box);
    if (m_frame) {
        // The frame is a child of Face, so its position counts from the art box: a box 100 wide
        // gets a frame 107 wide, starting at -3.5.
        m_frame->setPosition(QPointF(-kFrameOutset, -kFrameOutset));
        m_frame->setSize(box + QSizeF(2 * kFrameOutset, 2 * kFrameOutset));
    }
}

// The card's height: the art box, the gap and the title's lines.
void GamePosterCardItem::updateHeight()
{
    // Without a width the title can't be broken into lines; geometryChange calls again once there
    // is one.
    if (width() <= 0)
        return;
    const drawn_text::Lines lines = drawn_text::layOut(m_title, labelFont(), width(), 2);
    m_labelHeight = lines.height();
    setImplicitHeight(posterHeight() + kLabelGap + m_labelHeight);
}

void GamePosterCardItem::hoverChanged()
{
    emit hoveredChanged();
    // Comes before hoverStarted and hoverEnded, so their handlers already see the new active
    // state.
    updateActive();
    if (hovered())
        emit hoverStarted();
    else
        emit hoverEnded();
}

void GamePosterCardItem::updateActive()
{
    // Focus is enough by itself, whereas hover also needs the pointer to be in use.
    const bool active = (hovered() && m_pointerInUse) || m_focused;
    const qreal scale = m_focusExpansion && active ? m_expandedScale : 1;
    if (active != m_active) {
        // Stored before updateFrame, which reads it to decide whether to make and show the frame.
        m_active = active;
        updateFrame();
        emit isActiveChanged();
    }
    if (!qFuzzyCompare(m_scale, scale)) {
        const qreal from = m_scale;
        m_scale = scale;
        // Until the card is completed the length is 0, so one created with focus starts out at its
        // expanded size instead of growing into it.
        animateValue(from, scale, m_completed ? kScaleMs : 0, [this](qreal value) { m_face->setScale(value); });
    }
}

// The frame is made the first time the card is active and stays, hidden, afterwards.
void GamePosterCardItem::updateFrame()
{
    if (!m_frame && !m_active)
        return;
    if (!m_frame) {
        m_frame = new GameCardFrameItem(m_face);
        m_frame->setZ(2);
        // Earlier calls skipped the frame while it was null, so it gets its position and size now.
        layOutParts();
    }
    // Adding the outset to the radius keeps the ring's corners in line with the art's: radius 8
    // gives 11.5 outside and 8.5 inside the border.
    m_frame->setLook(m_focusColor, m_radius + kFrameOutset, !m_suppressFocusGlow);
    m_frame->setVisible(m_active);
}

void GamePosterCardItem::updatePlain()
{
    // While the retro artwork is managed the plain address is empty, which drops the plain image
    // below.
    const QString address = m_art->managed() ? QString() : m_art->address();
    if (address != m_plainAddress) {
        m_plainAddress = address;
        emit plainAddressChanged();
    }
    // The address and its signal are kept current even before completion; only making the part has
    // to wait.
    if (!m_completed)
        return;
    if (!m_plainAddress.isEmpty() && !m_plain) {
        m_plain = makePart(kPlainArt, 0, m_face, {{QStringLiteral("card"), QVariant::fromValue(this)}});
    } else if (m_plainAddress.isEmpty() && m_plain) {
        dropPart(m_plain);
        // Cleared so that a later address makes the part anew.
        m_plain = nullptr;
    }
}

void GamePosterCardItem::drawImages(QList<DrawnImage> &images)
{
    if (width() <= 0 || m_title.isEmpty())
        return;
    drawn_text::Style style;
    style.color = m_labelColor;
    style.raised = QColor(0, 0, 0, 138);
    style.alignment = effectiveAlignment(Qt::AlignLeft);
    // The text, font, width and limit of two lines must match those in updateHeight, which
    // reserved the space.
    const drawn_text::Drawn label =
        drawn_text::drawnBlock({m_title, labelFont(), 1, width(), 2}, style, devicePixelRatio());
    m_labelLines = label.lines.lines;
    // The image's size is in device pixels; dividing by its ratio gives item units, so 300 pixels
    // at ratio 2 take up 150.
    if (!label.image.isNull())
        images.append({label.image, QRectF(QPointF(0, posterHeight() + kLabelGap),
                                           QSizeF(label.image.size()) / label.image.devicePixelRatio())});
}

DrawnItem::PressRules GamePosterCardItem::pressRules() const
{
    return {.buttons = Qt::LeftButton, .secondaryIsLongPress = false};
}

void GamePosterCardItem::updateAccessibility()
{
    // Title and focus changes before completion are skipped here, as componentComplete reports the
    // final values once.
    if (m_completed)
        setAccessibility({.role = QAccessible::Button, .name = m_title, .focused = m_focused, .focusable = true});
}

} // namespace tarvo
