#include "ui/components/media/card_placeholder.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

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

// The rounded three-stop gradient of the design package's shader pair, as a
// material: equal materials (a grid's placeholders of one size) compare
// equal, so their draws merge.
class RoundedGradientMaterial : public QSGMaterial {
public:
    RoundedGradientMaterial() { setFlag(Blending); }

    QSGMaterialType *type() const override
    {
        static QSGMaterialType type;
        return &type;
    }
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial *other) const override
    {
        const auto *that = static_cast<const RoundedGradientMaterial *>(other);
        if (const int c = std::memcmp(uniforms, that->uniforms, sizeof uniforms))
            return c < 0 ? -1 : 1;
        return 0;
    }
    bool set(const QSizeF &size, qreal radius, const QColor &start, const QColor &middle, const QColor &end)
    {
        float values[kCount] = {float(size.width()), float(size.height()), float(radius), 0.5f};
        const auto put = [&](int at, const QColor &color) {
            const float alpha = float(color.alphaF());
            values[at] = float(color.redF()) * alpha;
            values[at + 1] = float(color.greenF()) * alpha;
            values[at + 2] = float(color.blueF()) * alpha;
            values[at + 3] = alpha;
        };
        put(4, start);
        put(8, middle);
        put(12, end);
        if (std::memcmp(values, uniforms, sizeof uniforms) == 0)
            return false;
        std::memcpy(uniforms, values, sizeof uniforms);
        return true;
    }

    // itemSize, radius, middle, then the three premultiplied colours: the
    // uniform block after the matrix and the opacity (its std140 layout puts
    // the size at 72 and the colours at 96).
    static constexpr int kCount = 16;
    float uniforms[kCount] = {};
};

class RoundedGradientShader : public QSGMaterialShader {
public:
    RoundedGradientShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/TarvoTV/Design/shaders/rounded_gradient.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/TarvoTV/Design/shaders/rounded_gradient.frag.qsb"));
    }
    bool updateUniformData(RenderState &state, QSGMaterial *newMaterial, QSGMaterial *oldMaterial) override
    {
        QByteArray *buffer = state.uniformData();
        Q_ASSERT(buffer->size() >= 144);
        char *data = buffer->data();
        if (state.isMatrixDirty()) {
            const QMatrix4x4 matrix = state.combinedMatrix();
            std::memcpy(data, matrix.constData(), 64);
        }
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(data + 64, &opacity, 4);
        }
        const auto *material = static_cast<const RoundedGradientMaterial *>(newMaterial);
        if (oldMaterial != newMaterial || material->compare(oldMaterial) != 0) {
            std::memcpy(data + 72, material->uniforms, 4 * sizeof(float));      // size, radius, middle
            std::memcpy(data + 96, material->uniforms + 4, 12 * sizeof(float)); // the colours
        }
        return true;
    }
};

QSGMaterialShader *RoundedGradientMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new RoundedGradientShader;
}

class PlaceholderNode : public QSGNode {
public:
    QSGGeometryNode *gradient = nullptr;
    QSizeF gradientSize; // of the gradient's geometry
    QSGImageNode *image = nullptr;
};

} // namespace

CardPlaceholder::CardPlaceholder(QQuickItem *parent)
    : QQuickItem(parent)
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
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        invalidateTitle();
}

void CardPlaceholder::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // A new window (its nodes are gone) or pixel ratio draws the image anew.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        invalidateTitle();
}

bool CardPlaceholder::softwareRenderer() const
{
    const QSGRendererInterface *renderer = window() ? window()->rendererInterface() : nullptr;
    const QSGRendererInterface::GraphicsApi api = renderer ? renderer->graphicsApi() : QQuickWindow::graphicsApi();
    return api == QSGRendererInterface::Software;
}

void CardPlaceholder::invalidateTitle()
{
    m_titleDirty = true;
    if (window())
        polish();
}

void CardPlaceholder::gradientChanged()
{
    // The software renderer's image holds the gradient too.
    if (window() && softwareRenderer())
        invalidateTitle();
    else
        update();
}

void CardPlaceholder::updatePolish()
{
    if (!m_titleDirty || !window())
        return;
    m_titleDirty = false;
    const qreal dpr = window()->effectiveDevicePixelRatio();
    const QSizeF box(width() - 2 * kTitleMargin, height() - 2 * kTitleMargin);
    cards::TitleRaster title =
        cards::rasterPlaceholderTitle(m_title, titleFont(), kTitleMinimumPixelSize, m_titleColor, box, dpr);
    title.rect.translate(kTitleMargin, kTitleMargin);
    if (softwareRenderer() && width() > 0 && height() > 0) {
        // Both in one image, the gradient's stops across the same diagonal.
        QImage image(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(dpr);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
        gradient.setColorAt(0, m_start);
        gradient.setColorAt(0.5, m_middle);
        gradient.setColorAt(1, m_end);
        const qreal r = std::min({m_radius, width() / 2, height() / 2});
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(0, 0, width(), height()), r, r);
        if (!title.image.isNull())
            painter.drawImage(title.rect, title.image);
        painter.end();
        m_image = std::move(image);
        m_imageRect = QRectF(0, 0, width(), height());
    } else {
        m_image = std::move(title.image);
        m_imageRect = title.rect;
    }
    m_imageChanged = true;
    update();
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
    if (!node)
        node = new PlaceholderNode;

    if (!softwareRenderer()) {
        if (!node->gradient) {
            node->gradient = new QSGGeometryNode;
            auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4);
            geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
            node->gradient->setGeometry(geometry);
            node->gradient->setMaterial(new RoundedGradientMaterial);
            node->gradient->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
            node->prependChildNode(node->gradient);
        }
        const QRectF rect(0, 0, width(), height());
        if (node->gradientSize != rect.size()) {
            node->gradientSize = rect.size();
            QSGGeometry::updateTexturedRectGeometry(node->gradient->geometry(), rect, QRectF(0, 0, 1, 1));
            node->gradient->markDirty(QSGNode::DirtyGeometry);
        }
        auto *material = static_cast<RoundedGradientMaterial *>(node->gradient->material());
        if (material->set(rect.size(), m_radius, m_start, m_middle, m_end))
            node->gradient->markDirty(QSGNode::DirtyMaterial);
    }

    if (m_image.isNull()) {
        delete node->image;
        node->image = nullptr;
    } else {
        if (!node->image) {
            node->image = window()->createImageNode();
            node->image->setOwnsTexture(true);
            node->image->setFiltering(QSGTexture::Linear);
            node->appendChildNode(node->image);
            m_imageChanged = true;
        }
        if (m_imageChanged) {
            node->image->setTexture(window()->createTextureFromImage(
                m_image, QQuickWindow::CreateTextureOptions(QQuickWindow::TextureCanUseAtlas
                                                            | QQuickWindow::TextureHasAlphaChannel)));
            node->image->setRect(m_imageRect);
        }
    }
    m_imageChanged = false;
    return node;
}

} // namespace tarvo
