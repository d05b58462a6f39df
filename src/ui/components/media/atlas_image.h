#pragma once

#include <QImage>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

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

// The image as a texture that may lie in the atlas (unless `atlas` is
// false), its alpha kept.
inline QSGTexture *atlasTexture(QQuickWindow *window, const QImage &image, bool atlas = true)
{
    return window->createTextureFromImage(
        image, atlas ? QQuickWindow::CreateTextureOptions(QQuickWindow::TextureCanUseAtlas | QQuickWindow::TextureHasAlphaChannel)
                     : QQuickWindow::CreateTextureOptions(QQuickWindow::TextureHasAlphaChannel));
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

// Textures shared by the nodes that show them, by a key that names the
// window and what the texture shows: the last node gone (with its window's
// scene graph at the latest) deletes its texture.
template <typename Key>
class SharedTextures {
public:
    std::shared_ptr<QSGTexture> get(const Key &key, const std::function<QSGTexture *()> &make)
    {
        const std::lock_guard<std::mutex> lock(m_mutex); // windows may render on threads of their own
        if (auto found = m_textures.find(key); found != m_textures.end()) {
            if (std::shared_ptr<QSGTexture> texture = found->second.lock())
                return texture;
        }
        if (m_textures.size() > m_sweepAt) {
            std::erase_if(m_textures, [](const auto &entry) { return entry.second.expired(); });
            m_sweepAt = std::max<std::size_t>(32, 2 * m_textures.size());
        }
        std::shared_ptr<QSGTexture> texture(make());
        m_textures[key] = texture;
        return texture;
    }

private:
    std::mutex m_mutex;
    std::map<Key, std::weak_ptr<QSGTexture>> m_textures;
    std::size_t m_sweepAt = 32;
};

// The node of a drawn item's images: one image node per image, in drawing
// order. An image's texture is shared with every node of the window that
// shows the same image (the drawn-text cache hands alike lines and shades
// out as one image), so it is uploaded once however many items show it.
class SharedImageNodes : public QSGNode {
public:
    // The image nodes go before the textures they show.
    ~SharedImageNodes() override
    {
        while (QSGNode *child = firstChild()) {
            removeChildNode(child);
            delete child;
        }
    }

    // Shows `images` (each with its rect; null images are skipped): the
    // nodes there are take them in turn, new ones are appended, the rest go.
    // `atlas` false: each image a texture of its own (an image shown once, by
    // one item, that would otherwise be written into the shared atlas).
    template <typename Images, typename ImageOf, typename RectOf>
    void show(QQuickWindow *window, const Images &images, ImageOf imageOf, RectOf rectOf, bool atlas = true)
    {
        std::vector<std::shared_ptr<QSGTexture>> textures;
        textures.reserve(std::size(images));
        QSGNode *next = firstChild();
        for (const auto &entry : images) {
            const QImage &image = imageOf(entry);
            if (image.isNull())
                continue;
            std::shared_ptr<QSGTexture> texture = textureOf(window, image, atlas);
            auto *node = static_cast<QSGImageNode *>(next);
            if (node) {
                // Setting the texture a node already shows marks it dirty all
                // the same, and a dirty node of a blended batch has the
                // renderer build its batches again in that frame.
                if (node->texture() != texture.get())
                    node->setTexture(texture.get());
                next = node->nextSibling();
            } else {
                // A node joins the tree only with its texture: the software
                // renderer reads the texture of a node as it is added.
                node = newAtlasImageNode(window, false);
                node->setTexture(texture.get());
                appendChildNode(node);
            }
            if (const QRectF rect = rectOf(entry); node->rect() != rect)
                node->setRect(rect);
            textures.push_back(std::move(texture));
        }
        while (next) {
            QSGNode *after = next->nextSibling();
            removeChildNode(next);
            delete next;
            next = after;
        }
        m_textures = std::move(textures);
    }

private:
    struct Key {
        QQuickWindow *window = nullptr;
        qint64 image = 0; // QImage::cacheKey
        bool atlas = true;
        bool operator<(const Key &o) const
        {
            return std::tie(window, image, atlas) < std::tie(o.window, o.image, o.atlas);
        }
    };
    static std::shared_ptr<QSGTexture> textureOf(QQuickWindow *window, const QImage &image, bool atlas)
    {
        static SharedTextures<Key> shared;
        return shared.get(Key{window, image.cacheKey(), atlas}, [&] { return atlasTexture(window, image, atlas); });
    }

    std::vector<std::shared_ptr<QSGTexture>> m_textures; // those of the children, in order
};

} // namespace tarvo::cards
