#include "ui/components/media/card_label_line.h"

#include "ui/components/media/atlas_image.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPointer>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QTextLayout>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace tarvo {

namespace cards {

namespace {

constexpr qreal kShadowOpacity = 0.54;
constexpr qreal kShadowBlurRadius = 4;

// The deviation of a blur of that radius.
constexpr qreal blurSigma(qreal radius) { return radius > 0 ? radius * 0.57735 + 0.5 : 0; }

// The mean of a box is taken by a fixed-point reciprocal: a division per
// value cost more than the rest of the label.
uint32_t reciprocalOf(int window) { return ((1u << 16) + uint32_t(window) / 2) / uint32_t(window); }
uchar meanOf(uint32_t sum, uint32_t reciprocal)
{
    return uchar(std::min<uint32_t>(255, (sum * reciprocal + (1u << 15)) >> 16));
}

// Sliding sums down every column at once, a row at a time, so the inner
// loops run along memory (and the compiler vectorises them); the outside
// counts as transparent.
void boxColumns(uchar *plane, int width, int height, int radius, std::vector<uchar> &scratch,
                std::vector<uint32_t> &sums)
{
    scratch.assign(plane, plane + size_t(width) * size_t(height));
    sums.assign(size_t(width), 0);
    const uint32_t reciprocal = reciprocalOf(2 * radius + 1);
    // Restricted: writes through a byte pointer could otherwise alias the
    // sums, and the loops would stay scalar.
    const uchar *__restrict source = scratch.data();
    uint32_t *__restrict column = sums.data();
    const size_t stride = size_t(width);
    for (int y = 0; y < std::min(radius, height); ++y) {
        const uchar *__restrict in = source + size_t(y) * stride;
        for (int x = 0; x < width; ++x)
            column[x] += in[x];
    }
    for (int y = 0; y < height; ++y) {
        if (y + radius < height) {
            const uchar *__restrict in = source + size_t(y + radius) * stride;
            for (int x = 0; x < width; ++x)
                column[x] += in[x];
        }
        if (y - radius - 1 >= 0) {
            const uchar *__restrict out = source + size_t(y - radius - 1) * stride;
            for (int x = 0; x < width; ++x)
                column[x] -= out[x];
        }
        uchar *__restrict row = plane + size_t(y) * stride;
        for (int x = 0; x < width; ++x)
            row[x] = meanOf(column[x], reciprocal);
    }
}

// Lays the text out on one unbounded line; its natural width.
qreal layOutLine(QTextLayout &layout)
{
    // Started at the left whatever the text's direction, in the text's own
    // paragraph direction (not the application's: a Latin title in a
    // right-to-left layout keeps its ellipsis and its marks at its end).
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(layout.text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    if (line.isValid()) {
        line.setLineWidth(std::numeric_limits<qreal>::max() / 4);
        line.setPosition(QPointF(0, 0));
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

} // namespace

void blurAlpha(uchar *plane, int width, int height, qreal sigma)
{
    if (!plane || width <= 0 || height <= 0 || sigma <= 0)
        return;
    // Three box passes of these widths come close to a Gaussian of sigma.
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const qreal split = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes)
                        / (-4.0 * lower - 4);
    const int smaller = int(std::lround(split));
    std::vector<uchar> scratch;
    std::vector<uint32_t> sums;
    std::array<int, passes> radii{};
    for (int pass = 0; pass < passes; ++pass)
        radii[size_t(pass)] = ((pass < smaller ? lower : lower + 2) - 1) / 2;
    // Down the columns, then (transposed) along the rows: box passes are
    // separable and commute.
    const auto columns = [&](uchar *data, int w, int h) {
        for (const int radius : radii) {
            if (radius > 0)
                boxColumns(data, w, h, radius, scratch, sums);
        }
    };
    columns(plane, width, height);
    std::vector<uchar> transposed(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            transposed[size_t(x) * size_t(height) + size_t(y)] = plane[size_t(y) * size_t(width) + size_t(x)];
    }
    columns(transposed.data(), height, width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            plane[size_t(y) * size_t(width) + size_t(x)] = transposed[size_t(x) * size_t(height) + size_t(y)];
    }
}

LabelRaster rasterLabel(const QString &text, const QFont &font, const QColor &color, const QSizeF &box,
                        qreal topPadding, bool shadowAbove, qreal devicePixelRatio)
{
    LabelRaster out;
    if (text.isEmpty() || !(box.width() > 0) || !(box.height() > 0))
        return out;
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const QFontMetricsF metrics(font);
    const QString line = oneLine(text);
    // Shaped once and drawn from the same layout: measuring, eliding and
    // drawing a plain string shaped it three times, the most of a label's
    // cost. Only a line that does not fit is cut and shaped again.
    auto layout = std::make_unique<QTextLayout>(line, font);
    qreal advance = layOutLine(*layout);
    out.lineAdvance = advance;
    out.shown = line;
    if (advance > box.width()) {
        out.shown = metrics.elidedText(line, Qt::ElideRight, box.width());
        out.truncated = out.shown != line;
        layout = std::make_unique<QTextLayout>(out.shown, font);
        advance = layOutLine(*layout);
    }
    out.shownAdvance = advance;
    if (out.shown.isEmpty())
        return out;

    // The line's place: centred in the box below the padding, start-aligned
    // (right for right-to-left text), on whole device pixels.
    const qreal lineHeight = metrics.ascent() + metrics.descent();
    const qreal textTop = std::round((topPadding + (box.height() - topPadding - lineHeight) / 2) * dpr) / dpr;
    const qreal textLeft = out.shown.isRightToLeft() ? std::round((box.width() - advance) * dpr) / dpr : 0;
    const qreal sigma = blurSigma(kShadowBlurRadius);
    const qreal margin = std::ceil(2.5 * sigma);
    const qreal top = shadowAbove ? textTop - margin : std::max(0.0, textTop - margin);
    // Only as wide as the text (a pixel more for glyphs that overhang their
    // advance) and its shadow: a short subtitle is a small image.
    const qreal left = std::floor(textLeft - margin - 1);
    const qreal right = std::ceil(textLeft + std::min(advance, box.width()) + margin + 1);
    out.rect = QRectF(QPointF(left, top), QPointF(right, textTop + lineHeight + margin));
    const QSize pixels(int(std::ceil(out.rect.width() * dpr)), int(std::ceil(out.rect.height() * dpr)));

    // The glyphs' coverage, drawn once in opaque white.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    {
        QPainter painter(&image);
        painter.setPen(Qt::white);
        // On the font's baseline, as a string drawn at its ascent lies.
        const qreal lineAscent = layout->lineCount() > 0 ? layout->lineAt(0).ascent() : metrics.ascent();
        layout->draw(&painter, QPointF(textLeft - out.rect.x(), textTop - out.rect.y() + metrics.ascent() - lineAscent));
    }
    const int w = pixels.width(), h = pixels.height();
    std::vector<uchar> coverage(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            coverage[size_t(y) * size_t(w) + size_t(x)] = uchar(qAlpha(row[x]));
    }
    std::vector<uchar> shadow = coverage;
    blurAlpha(shadow.data(), w, h, sigma * dpr);

    // The text in its colour over its black shadow.
    const QRgb fill = color.rgba();
    const int fillAlpha = qAlpha(fill);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t at = size_t(y) * size_t(w) + size_t(x);
            const int textAlpha = coverage[at] * fillAlpha / 255;
            const int shadowAlpha = int(shadow[at] * kShadowOpacity + 0.5);
            const int alpha = textAlpha + shadowAlpha * (255 - textAlpha) / 255;
            row[x] = qRgba(qRed(fill) * textAlpha / 255, qGreen(fill) * textAlpha / 255, qBlue(fill) * textAlpha / 255,
                           alpha);
        }
    }
    out.image = std::move(image);
    return out;
}

bool labelRasterHoldsAt(const LabelRaster &raster, const QString &text, const QFont &font, qreal drawnWidth,
                        qreal width)
{
    if (raster.image.isNull() || !(width > 0) || raster.shown.isRightToLeft())
        return false;
    // The image's right edge is the shown text's end only where that fits
    // both boxes; the shown text is the one rasterLabel() chooses.
    if (raster.shownAdvance > std::min(width, drawnWidth))
        return false;
    const QString line = oneLine(text);
    const QString shown =
        raster.lineAdvance > width ? QFontMetricsF(font).elidedText(line, Qt::ElideRight, width) : line;
    return shown == raster.shown;
}

} // namespace cards

namespace {

struct LabelKey {
    QString text;
    QFont font;
    QRgb color = 0;
    QSizeF box;
    qreal topPadding = 0;
    bool shadowAbove = false;
    qreal dpr = 1;
    bool operator==(const LabelKey &o) const
    {
        return text == o.text && font == o.font && color == o.color && box == o.box && topPadding == o.topPadding
               && shadowAbove == o.shadowAbove && dpr == o.dpr;
    }
};

size_t qHash(const LabelKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.color, key.box.width(), key.box.height(), key.topPadding,
                      key.shadowAbove, key.dpr);
}

// The labels drawn last, by what they show: lines that read alike (a
// grid's years, an episode's "S1:E4", a row's type names) are drawn once
// while they keep coming. The images are shared, not copied. UI thread only.
QCache<LabelKey, cards::LabelRaster> &recentLabels()
{
    static QCache<LabelKey, cards::LabelRaster> recent(4 * 1024); // kilobytes of images
    return recent;
}

cards::LabelRaster drawLabel(const LabelKey &key)
{
    return cards::rasterLabel(key.text, key.font, QColor::fromRgba(key.color), key.box, key.topPadding, key.shadowAbove,
                              key.dpr);
}

void keepLabel(const LabelKey &key, const cards::LabelRaster &raster)
{
    recentLabels().insert(key, new cards::LabelRaster(raster), std::max<qsizetype>(1, raster.image.sizeInBytes() / 1024));
}

// Lines not on the screen yet (the cards a list builds ahead of its view)
// are drawn on one worker thread, in order, so that a row coming into view
// does not rasterise its labels and their blurred shadows in the frame
// that shows it; the lines that asked for the same label hear of it together.
class LabelWorker : public QObject {
public:
    static LabelWorker &instance()
    {
        static LabelWorker *worker = new LabelWorker(QCoreApplication::instance());
        return *worker;
    }

    void request(const LabelKey &key, CardLabelLine *line)
    {
        QList<QPointer<CardLabelLine>> &lines = m_waiting[key];
        lines.append(line);
        if (lines.size() > 1)
            return;
        QPointer<LabelWorker> self(this);
        m_pool.start([self, key] {
            const cards::LabelRaster raster = drawLabel(key);
            QCoreApplication *app = QCoreApplication::instance();
            if (!app) // the application is going: nobody waits for it
                return;
            QMetaObject::invokeMethod(
                app, [self, key, raster] {
                    if (self)
                        self->deliver(key, raster);
                },
                Qt::QueuedConnection);
        });
    }

private:
    explicit LabelWorker(QObject *parent) : QObject(parent)
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setObjectName(QStringLiteral("card labels"));
    }
    ~LabelWorker() override { m_pool.waitForDone(); }

    void deliver(const LabelKey &key, const cards::LabelRaster &raster)
    {
        keepLabel(key, raster);
        const QList<QPointer<CardLabelLine>> lines = m_waiting.take(key);
        for (const QPointer<CardLabelLine> &line : lines) {
            if (line)
                line->labelDrawn(key.text, key.font, key.color, key.box, key.topPadding, key.shadowAbove, key.dpr,
                                 raster);
        }
    }

    QThreadPool m_pool;
    QHash<LabelKey, QList<QPointer<CardLabelLine>>> m_waiting;
};

} // namespace

CardLabelLine::CardLabelLine(QQuickItem *parent)
    : DrawnItem(parent)
{
    setFlag(ItemHasContents);
}

void CardLabelLine::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidate();
    emit textChanged();
}

void CardLabelLine::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    invalidate();
    emit fontChanged();
}

void CardLabelLine::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    invalidate();
    emit colorChanged();
}

void CardLabelLine::setTopPadding(qreal padding)
{
    if (padding == m_topPadding)
        return;
    m_topPadding = padding;
    invalidate();
    emit topPaddingChanged();
}

void CardLabelLine::setShadowAbove(bool above)
{
    if (above == m_shadowAbove)
        return;
    m_shadowAbove = above;
    invalidate();
    emit shadowAboveChanged();
}

void CardLabelLine::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    requestRedraw();
    emit runningChanged();
}

void CardLabelLine::invalidate()
{
    m_rasterDirty = true;
    requestRedraw();
}

void CardLabelLine::setSettledWidth(qreal width)
{
    if (width == m_settledWidth)
        return;
    m_settledWidth = width;
    updateSettled();
    requestRedraw();
    emit settledWidthChanged();
}

void CardLabelLine::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        updateSettled();
}

void CardLabelLine::updateSettled()
{
    // The animated width reaches the settled one up to rounding.
    const bool settled = !(m_settledWidth > 0) || std::abs(width() - m_settledWidth) < 0.01;
    if (settled == m_settled)
        return;
    m_settled = settled;
    emit settledChanged();
}

// The image follows the texts, the box and the pixel ratio: drawn anew
// only when one of them moved. A line in view is drawn at once; one outside
// it is drawn on the label worker and shows once it is drawn.
//
// While the owner animates the width, the text is laid out for the settled
// width, not for every frame's: a line that narrows is drawn at its settled
// width at once (it lies inside the line all the way), one that widens keeps
// what it shows while that still lies inside it. The text laid out again in
// every frame of a card's widening rebuilt the window's batches in each of
// them. A right-to-left text, which lies at the box's right end, follows the
// width as before.
void CardLabelLine::prepareDraw()
{
    const qreal dpr = devicePixelRatio();
    const bool animated = !m_settled && !m_text.isRightToLeft();
    if (animated && m_settledWidth > width() && !m_rasterDirty && m_rasterDpr == dpr
        && m_rasterBox.height() == height() && m_rasterBox.width() <= width()) {
        setTruncated(m_raster.lineAdvance > m_settledWidth);
        return;
    }
    const QSizeF box = animated && m_settledWidth < width() ? QSizeF(m_settledWidth, height()) : size();
    if (!m_rasterDirty && m_rasterBox == box && m_rasterDpr == dpr)
        return;
    // Only the width moved (a card widening or narrowing): the image shown
    // stays while it is the one this width draws, instead of a new one in
    // every frame of the animation.
    if (!m_rasterDirty && m_rasterDpr == dpr && m_rasterBox.height() == box.height()
        && cards::labelRasterHoldsAt(m_raster, m_text, m_font, m_rasterBox.width(), box.width())) {
        m_rasterBox = box;
        return;
    }
    m_rasterDirty = false;
    m_rasterBox = box;
    m_rasterDpr = dpr;
    const LabelKey key{m_text, m_font, m_color.rgba(), box, m_topPadding, m_shadowAbove, dpr};
    if (const cards::LabelRaster *found = recentLabels().object(key)) {
        showRaster(*found);
        return;
    }
    if (key.text.isEmpty() || !(key.box.width() > 0) || !(key.box.height() > 0)) {
        showRaster({});
        return;
    }
    if (!inView()) {
        m_raster = {};
        LabelWorker::instance().request(key, this);
        return;
    }
    const cards::LabelRaster raster = drawLabel(key);
    keepLabel(key, raster);
    showRaster(raster);
}

bool CardLabelLine::inView() const
{
    const QQuickWindow *shown = window();
    if (!shown || !isVisible())
        return false;
    const QRectF scene = mapRectToScene(QRectF(QPointF(0, 0), size()));
    return scene.intersects(QRectF(QPointF(0, 0), QSizeF(shown->size())));
}

void CardLabelLine::labelDrawn(const QString &text, const QFont &font, QRgb color, const QSizeF &box, qreal topPadding,
                               bool shadowAbove, qreal dpr, const cards::LabelRaster &raster)
{
    // Drawn for what the line shows still; else a later request is on its way.
    if (m_rasterDirty || text != m_text || font != m_font || color != m_color.rgba() || box != m_rasterBox
        || topPadding != m_topPadding || shadowAbove != m_shadowAbove || dpr != m_rasterDpr)
        return;
    showRaster(raster);
    requestRedraw();
}

void CardLabelLine::showRaster(const cards::LabelRaster &raster)
{
    m_raster = raster;
    // Drawn for a narrower box than the settled one: whether the text fits
    // there follows from its whole width.
    setTruncated(m_settledWidth > m_rasterBox.width() && !m_settled ? m_raster.lineAdvance > m_settledWidth
                                                                    : m_raster.truncated);
}

void CardLabelLine::setTruncated(bool truncated)
{
    if (truncated == m_truncated)
        return;
    m_truncated = truncated;
    emit truncatedChanged();
}

void CardLabelLine::drawImages(QList<DrawnImage> &images)
{
    // While running, the card's marquee stands in the line's place. The line
    // starts where its text's direction starts; under a mirrored layout at
    // the right whatever its direction.
    if (m_running || m_raster.image.isNull())
        return;
    const bool atRight = layoutMirrored() && !m_raster.shown.isRightToLeft();
    images.append({m_raster.image, atRight ? mirrored(m_raster.rect) : m_raster.rect});
}

} // namespace tarvo
