#pragma once

// The 32 sprites of the seasonal overlay painted into one image at the
// display's pixel density: white or grey shapes the layer tints per sprite,
// and four coloured vector artworks drawn untinted. Each sprite is designed
// in a 32-unit box and sits in a cell of ⌈ratio × 32⌉ device pixels with a
// 2-pixel transparent margin, six cells to a row.

#include "ui/components/seasonal/seasonal_simulation.h"

#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>

class QPainter;

namespace tarvo {

// A vector artwork: its square design space and its filled paths, painted
// first to last.
struct SeasonalArtwork {
    struct Layer {
        std::uint32_t argb;
        QString pathData; // SVG path-data syntax
    };
    double viewBox = 0;
    QList<Layer> layers;

    // Paints the artwork into the current 32-unit box.
    void paint(QPainter &painter) const;
    // The SVG document of the artwork.
    QByteArray svgDocument() const;

    static const SeasonalArtwork &blossom();
    static const SeasonalArtwork &bee();
    static const SeasonalArtwork &ghost();
    static const SeasonalArtwork &wrappedSweet();
};

class SeasonalSpriteAtlas {
public:
    SeasonalSpriteAtlas() = default;
    // Paints all 32 sprites at this device pixel ratio.
    static SeasonalSpriteAtlas build(double devicePixelRatio);
    // Where the sprites lie at this ratio (no painting).
    static SeasonalSpriteSheet layout(double devicePixelRatio);
    // Paints sprite `index` into the current 32-unit box.
    static void drawSprite(QPainter &painter, int index);

    const QImage &image() const { return m_image; }
    const SeasonalSpriteSheet &sheet() const { return m_sheet; }
    double devicePixelRatio() const { return m_ratio; }
    bool isNull() const { return m_image.isNull(); }
    void dispose();

private:
    QImage m_image;
    SeasonalSpriteSheet m_sheet;
    double m_ratio = 0;
};

} // namespace tarvo
