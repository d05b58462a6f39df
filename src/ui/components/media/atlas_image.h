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

} // namespace tarvo::cards
