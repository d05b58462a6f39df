#include "ui/components/media/card_placeholder.h"

#include "ui/components/media/atlas_image.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace tarvo {

namespace cards {

namespace {

// Lays the title out at one size; its lines' height and widest line.
struct TitleLayout {
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
    qreal widest = 0;
};

TitleLayout layoutTitle(const QString &text, const QFont &font, qreal width)
{
    TitleLayout out;
    out.layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    out.layout->setTextOption(option);
    out.layout->setCacheEnabled(true);
    out.layout->beginLayout();
    for (QTextLine line = out.layout->createLine(); line.isValid(); line = out.layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, out.height));
        out.height += line.height();
        out.widest = std::max(out.widest, line.naturalTextWidth());
    }
    out.layout->endLayout();
    return out;
}

} // namespace

TitleRaster rasterPlaceholderTitle(const QString &title, QFont font, int minimumPixelSize, const QColor &color,
                                   const QSizeF &box, qreal devicePixelRatio)
{
    TitleRaster out;
    if (title.isEmpty() || !(box.width() > 0) || !(box.height() > 0))
        return out;
    QString text = title.toUpper();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;

    // The largest size that fits both ways: a word wider than the box does
    // not fit either (it is not broken).
    const int largest = std::max(1, font.pixelSize());
    const int smallest = std::clamp(minimumPixelSize, 1, largest);
    TitleLayout chosen;
    for (int size = largest; size >= smallest; --size) {
        font.setPixelSize(size);
        chosen = layoutTitle(text, font, box.width());
        out.pixelSize = size;
        if (chosen.height <= box.height() && chosen.widest <= box.width())
            break;
    }

    // Centred in the box; the image only as large as the lines (and a pixel
    // for glyphs that overhang their advance).
    const qreal top = std::round((box.height() - chosen.height) / 2 * dpr) / dpr;
    QRectF ink;
    for (int i = 0; i < chosen.layout->lineCount(); ++i)
        ink |= chosen.layout->lineAt(i).naturalTextRect();
    if (ink.isEmpty())
        return {};
    ink.translate(0, top);
    out.rect = QRectF(QPointF(std::floor(ink.left() - 1), std::floor(ink.top() - 1)),
                      QPointF(std::ceil(ink.right() + 1), std::ceil(ink.bottom() + 1)));
    QImage image(QSize(int(std::ceil(out.rect.width() * dpr)), int(std::ceil(out.rect.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    {
        QPainter painter(&image);
        painter.setPen(color);
        chosen.layout->draw(&painter, QPointF(-out.rect.x(), top - out.rect.y()));
    }
    out.image = std::move(image);
    return out;
}

namespace {
std::atomic<int> g_gradientsDrawn{0};
} // namespace

int placeholderGradientsDrawn() { return g_gradientsDrawn.load(); }

} // namespace cards

namespace {

// The title's look: bold, widely spaced, 14 pixels shrinking to 6, 12 inside
// the edges.
constexpr int kTitlePixelSize = 14;
constexpr int kTitleMinimumPixelSize = 6;
constexpr qreal kTitleMargin = 12;
constexpr qreal kTitleLetterSpacing = 2.5;

QFont titleFont()
{
    QFont font;
    font.setPixelSize(kTitlePixelSize);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kTitleLetterSpacing);
    return font;
}

// The gradient drawn once for each size, look and pixel ratio and kept in
// the window's texture atlas: the placeholders of a grid share one texture,
// and with their titles and the cards' labels in the same atlas the whole
// grid's text and placeholders draw as one batch.
QImage gradientImage(const QSizeF &size, qreal dpr, qreal radius, const QColor &start, const QColor &middle,
                     const QColor &end)
{
    ++cards::g_gradientsDrawn;
    QImage image(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From corner to corner: a colour's line is perpendicular to the diagonal.
    QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), size.height()));
    gradient.setColorAt(0, start);
    gradient.setColorAt(0.5, middle);
    gradient.setColorAt(1, end);
    const qreal r = std::min({radius, size.width() / 2, size.height() / 2});
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), r, r);
    return image;
}

struct GradientKey {
    QQuickWindow *window = nullptr;
    int width = 0, height = 0, radius = 0; // device pixels; the radius in 64ths
    QRgb start = 0, middle = 0, end = 0;
    bool operator<(const GradientKey &o) const
    {
        return std::tie(window, width, height, radius, start, middle, end)
               < std::tie(o.window, o.width, o.height, o.radius, o.start, o.middle, o.end);
    }
    bool operator==(const GradientKey &o) const { return !(*this < o) && !(o < *this); }
};

cards::SharedTextures<GradientKey> &gradientTextures()
{
    static cards::SharedTextures<GradientKey> textures;
    return textures;
}

class PlaceholderNode : public QSGNode {
public:
    // The gradient's node goes before the texture it shows.
    ~PlaceholderNode() override { delete gradient; }

    QSGImageNode *gradient = nullptr;
    GradientKey key;
    std::shared_ptr<QSGTexture> texture; // the gradient's, shared
    QSGImageNode *image = nullptr;
};

} // namespace

CardPlaceholder::CardPlaceholder(QQuickItem *parent)
    : DrawnItem(parent)
{
    setFlag(ItemHasContents);
}

void CardPlaceholder::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    invalidateTitle();
    emit titleChanged();
}

void CardPlaceholder::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    gradientChanged();
    emit radiusChanged();
}

void CardPlaceholder::setStartColor(const QColor &color)
{
    if (color == m_start)
        return;
    m_start = color;
    gradientChanged();
    emit startColorChanged();
}

void CardPlaceholder::setMiddleColor(const QColor &color)
{
    if (color == m_middle)
        return;
    m_middle = color;
    gradientChanged();
    emit middleColorChanged();
}

void CardPlaceholder::setEndColor(const QColor &color)
{
    if (color == m_end)
        return;
    m_end = color;
    gradientChanged();
    emit endColorChanged();
}

void CardPlaceholder::setTitleColor(const QColor &color)
{
    if (color == m_titleColor)
        return;
    m_titleColor = color;
    invalidateTitle();
    emit titleColorChanged();
}

void CardPlaceholder::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        invalidateTitle();
}

void CardPlaceholder::itemChange(ItemChange change, const ItemChangeData &value)
{
    DrawnItem::itemChange(change, value);
    // A new window (its nodes are gone) or pixel ratio draws the image anew.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        invalidateTitle();
    // Shown again: its nodes follow the size and look it has now.
    if (change == ItemVisibleHasChanged && value.boolValue)
        update();
}

void CardPlaceholder::invalidateTitle()
{
    m_titleDirty = true;
    requestRedraw();
}

void CardPlaceholder::gradientChanged()
{
    update();
}

void CardPlaceholder::prepareDraw()
{
    if (!m_titleDirty)
        return;
    m_titleDirty = false;
    const qreal dpr = devicePixelRatio();
    const QSizeF box(width() - 2 * kTitleMargin, height() - 2 * kTitleMargin);
    cards::TitleRaster title =
        cards::rasterPlaceholderTitle(m_title, titleFont(), kTitleMinimumPixelSize, m_titleColor, box, dpr);
    title.rect.translate(kTitleMargin, kTitleMargin);
    m_image = std::move(title.image);
    m_imageRect = title.rect;
    m_imageChanged = true;
    if (title.pixelSize != m_titlePixelSize) {
        m_titlePixelSize = title.pixelSize;
        emit titlePixelSizeChanged();
    }
}

QSGNode *CardPlaceholder::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<PlaceholderNode *>(old);
    if (!(width() > 0) || !(height() > 0)) {
        delete node;
        return nullptr;
    }
    // Hidden (its card shows artwork), it draws nothing, and its nodes stay
    // as they were: a card widening under its artwork would otherwise paint
    // a gradient for the size of each frame of the animation.
    if (!isVisible())
        return node;
    if (!node)
        node = new PlaceholderNode;

    const qreal dpr = window()->effectiveDevicePixelRatio();
    const GradientKey key{window(), int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)),
                          int(std::lround(m_radius * dpr * 64)), m_start.rgba(), m_middle.rgba(), m_end.rgba()};
    if (!node->gradient) {
        node->gradient = cards::newAtlasImageNode(window(), false);
        node->prependChildNode(node->gradient);
    }
    if (!node->texture || !(node->key == key)) {
        const QSizeF size = this->size();
        const qreal radius = m_radius;
        const QColor start = m_start, middle = m_middle, end = m_end;
        QQuickWindow *shown = window();
        node->texture = gradientTextures().get(key, [&] {
            return cards::atlasTexture(shown, gradientImage(size, dpr, radius, start, middle, end));
        });
        node->key = key;
        node->gradient->setTexture(node->texture.get());
    }
    node->gradient->setRect(QRectF(0, 0, width(), height()));

    if (m_image.isNull()) {
        delete node->image;
        node->image = nullptr;
    } else {
        // A node joins the tree only with its texture: the software
        // renderer reads the texture of a node as it is added.
        const bool added = !node->image;
        if (added)
            node->image = cards::newAtlasImageNode(window(), true);
        if (added || m_imageChanged)
            node->image->setTexture(cards::atlasTexture(window(), m_image));
        // On whole device pixels of the window, where a card at a fraction
        // of a pixel (a grid's cells are rarely whole) would have its title
        // drawn between pixels, a little soft.
        const qreal sceneX = mapToScene(QPointF(0, 0)).x();
        const QRectF rect = m_imageRect.translated(std::round(sceneX * dpr) / dpr - sceneX, 0);
        if (node->image->rect() != rect)
            node->image->setRect(rect);
        if (added)
            node->appendChildNode(node->image);
    }
    m_imageChanged = false;
    return node;
}

} // namespace tarvo
