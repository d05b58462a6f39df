#pragma once

#include <QImage>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

namespace tarvo::cards {

// The card pieces drawn into images (labels, placeholder gradients and
// titles) keep them in the scene graph's texture atlas, so a grid's cards
// draw in few batches.

// A node for such an image, filtered linearly; it frees its texture with
// itself when it owns it.
inline QSGImageNode *newAtlasImageNode(QQuickWindow *window, bool ownsTexture)
{
    QSGImageNode *node = window->createImageNode();
    node->setOwnsTexture(ownsTexture);
    node->setFiltering(QSGTexture::Linear);
    return node;
}

// The image as a texture that may lie in the atlas, its alpha kept.
inline QSGTexture *atlasTexture(QQuickWindow *window, const QImage &image)
{
    return window->createTextureFromImage(
        image, QQuickWindow::CreateTextureOptions(QQuickWindow::TextureCanUseAtlas | QQuickWindow::TextureHasAlphaChannel));
}

// The node of an item that shows one image: none while there is no image,
// else the old node, or a new one, that takes the image's texture and rect
// when `changed` says the image moved on since (and clears it).
inline QSGImageNode *oneImageNode(QSGNode *old, QQuickWindow *window, const QImage &image, const QRectF &rect,
                                  bool &changed)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (image.isNull()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = newAtlasImageNode(window, true);
        changed = true;
    }
    if (changed) {
        changed = false;
        node->setTexture(atlasTexture(window, image));
        node->setRect(rect);
    }
    return node;
}

// Makes a node's children one image node per image added, in drawing order:
// the children it has take the images in turn, new ones are appended, and
// finish() deletes those left over. Null images are skipped.
class ImageNodeList {
public:
    ImageNodeList(QSGNode *parent, QQuickWindow *window) : m_parent(parent), m_window(window), m_next(parent->firstChild())
    {
    }

    void add(const QImage &image, const QRectF &rect)
    {
        if (image.isNull())
            return;
        auto *node = static_cast<QSGImageNode *>(m_next);
        if (!node) {
            node = newAtlasImageNode(m_window, true);
            m_parent->appendChildNode(node);
        }
        node->setTexture(atlasTexture(m_window, image));
        node->setRect(rect);
        m_next = node->nextSibling();
    }

    void finish()
    {
        while (m_next) {
            QSGNode *next = m_next->nextSibling();
            m_parent->removeChildNode(m_next);
            delete m_next;
            m_next = next;
        }
    }

private:
    QSGNode *m_parent;
    QQuickWindow *m_window;
    QSGNode *m_next;
};

} // namespace tarvo::cards
