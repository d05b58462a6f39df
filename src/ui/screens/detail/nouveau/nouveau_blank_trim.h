#pragma once

// Drops, from what the items inside it draw, the triangles that draw
// nothing: those of a colour-per-corner shape whose three corners are all
// fully transparent. Under premultiplied blending such a triangle leaves
// every pixel as it was, yet the rasteriser still blends each one (a
// rectangle with a transparent fill and a border blends its whole inside;
// a gradient transparent over most of its height blends all of it). The
// triangles kept are drawn exactly as before.
//
// Each frame, before it is drawn, the shapes inside are looked at (under a
// hardware renderer; the software one draws no triangles); a shape
// that drew itself anew (a changed colour or size) is trimmed again.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QSGGeometry;

namespace tarvo {

class NouveauBlankTrim : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit NouveauBlankTrim(QQuickItem *parent = nullptr);

    // Rewrites a triangle strip (indexed or not) of coloured corners as the
    // triangles of it that draw something; false, untouched, when it is not
    // such a strip (no colour per corner, another drawing mode).
    static bool trim(QSGGeometry &geometry);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
};

} // namespace tarvo
