#include "ui/screens/detail/nouveau/nouveau_blank_trim.h"

#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QQuickWindow>
#include <QSGNode>
#include <QSGRendererInterface>

#include <cstring>
#include <vector>

namespace tarvo {

namespace {

// Where a vertex's colour lies in it (four unsigned bytes); -1 when none.
int colourOffset(const QSGGeometry &geometry)
{
    int offset = 0;
    const QSGGeometry::Attribute *attributes = geometry.attributes();
    for (int i = 0; i < geometry.attributeCount(); ++i) {
        const QSGGeometry::Attribute &a = attributes[i];
        if (a.attributeType == QSGGeometry::ColorAttribute)
            return a.type == QSGGeometry::UnsignedByteType && a.tupleSize == 4 ? offset : -1;
        const int size = a.type == QSGGeometry::UnsignedByteType || a.type == QSGGeometry::ByteType ? 1
                         : a.type == QSGGeometry::ShortType || a.type == QSGGeometry::UnsignedShortType ? 2
                                                                                                         : 4;
        offset += size * a.tupleSize;
    }
    return -1;
}

// The trimming node: it draws nothing itself and, before each frame,
// trims the shapes of its item's subtree (the nodes beside it under the
// item's own node).
class TrimNode : public QSGNode {
public:
    TrimNode() { setFlag(QSGNode::UsePreprocess); }

    void preprocess() override
    {
        if (QSGNode *owner = parent())
            visit(owner);
    }

private:
    void visit(QSGNode *node)
    {
        if (node == this)
            return;
        if (node->type() == QSGNode::GeometryNodeType) {
            auto *shape = static_cast<QSGGeometryNode *>(node);
            if (shape->geometry() && NouveauBlankTrim::trim(*shape->geometry()))
                shape->markDirty(QSGNode::DirtyGeometry);
        }
        for (QSGNode *child = node->firstChild(); child; child = child->nextSibling())
            visit(child);
    }
};

} // namespace

NouveauBlankTrim::NouveauBlankTrim(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

bool NouveauBlankTrim::trim(QSGGeometry &geometry)
{
    if (geometry.drawingMode() != QSGGeometry::DrawTriangleStrip || geometry.vertexCount() < 3)
        return false;
    const int colour = colourOffset(geometry);
    if (colour < 0)
        return false;
    const int indexType = geometry.indexType();
    if (indexType != QSGGeometry::UnsignedShortType && indexType != QSGGeometry::UnsignedIntType)
        return false;
    if (indexType == QSGGeometry::UnsignedShortType && geometry.vertexCount() > 0xffff)
        return false;
    const int stride = geometry.sizeOfVertex();
    const auto *vertices = static_cast<const unsigned char *>(geometry.vertexData());
    const int count = geometry.indexCount() > 0 ? geometry.indexCount() : geometry.vertexCount();
    const auto indexAt = [&](int i) -> quint32 {
        if (geometry.indexCount() == 0)
            return quint32(i);
        return indexType == QSGGeometry::UnsignedShortType ? geometry.indexDataAsUShort()[i]
                                                           : geometry.indexDataAsUInt()[i];
    };
    const auto blank = [&](quint32 v) {
        quint32 rgba = 0;
        std::memcpy(&rgba, vertices + size_t(v) * stride + colour, 4);
        return rgba == 0;
    };
    // The runs of triangles that draw something, kept as one strip (runs
    // joined by repeated corners): a shape that stays a strip is drawn in one
    // batch with the untrimmed shapes of its material around it.
    const auto keeps = [&](int i) {
        const quint32 a = indexAt(i), b = indexAt(i + 1), c = indexAt(i + 2);
        return a != b && b != c && a != c && !(blank(a) && blank(b) && blank(c));
    };
    std::vector<quint32> kept;
    kept.reserve(size_t(count) + 8);
    bool all = true;
    for (int i = 0; i + 2 < count; ++i) {
        if (!keeps(i)) {
            all = false;
            continue;
        }
        const bool runStarts = i == 0 || !keeps(i - 1);
        if (runStarts) {
            if (!kept.empty())
                kept.insert(kept.end(), {kept.back(), indexAt(i)}); // the join
            kept.insert(kept.end(), {indexAt(i), indexAt(i + 1)});
        }
        kept.push_back(indexAt(i + 2));
    }
    if (all)
        return false; // every triangle draws: nothing to trim
    const int vertexCount = geometry.vertexCount();
    if (kept.empty()) {
        // Nothing draws: no triangle at all.
        std::vector<unsigned char> copy(vertices, vertices + size_t(vertexCount) * stride);
        geometry.allocate(vertexCount, 0);
        std::memcpy(geometry.vertexData(), copy.data(), copy.size());
        geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        return true;
    }
    // Trimmed before: the same strip again.
    if (geometry.indexCount() == int(kept.size())) {
        bool same = true;
        for (int i = 0; same && i < int(kept.size()); ++i)
            same = indexAt(i) == kept[size_t(i)];
        if (same)
            return false;
    }
    std::vector<unsigned char> copy(vertices, vertices + size_t(vertexCount) * stride);
    // allocate() gives new storage: the vertices are copied back.
    geometry.allocate(vertexCount, int(kept.size()));
    std::memcpy(geometry.vertexData(), copy.data(), copy.size());
    if (indexType == QSGGeometry::UnsignedShortType) {
        quint16 *out = geometry.indexDataAsUShort();
        for (size_t i = 0; i < kept.size(); ++i)
            out[i] = quint16(kept[i]);
    } else {
        quint32 *out = geometry.indexDataAsUInt();
        for (size_t i = 0; i < kept.size(); ++i)
            out[i] = kept[i];
    }
    return true;
}

QSGNode *NouveauBlankTrim::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // Only the geometry the hardware renderers draw is trimmed: the software
    // renderer's shapes keep no such triangles.
    const QSGRendererInterface *renderer = window() ? window()->rendererInterface() : nullptr;
    if (!renderer || !QSGRendererInterface::isApiRhiBased(renderer->graphicsApi())) {
        delete old;
        return nullptr;
    }
    return old ? old : new TrimNode;
}

} // namespace tarvo
