#pragma once

// Posters held fresh in an image disk cache, for the artwork benchmarks.

#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_cache_index.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <vector>

namespace tarvo::bench {

// A 600 x 900 JPEG poster, one of a few looks by variant.
inline QByteArray posterJpeg(int variant)
{
    QImage image(600, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 600, 900);
    gradient.setColorAt(0, QColor::fromHsv((variant * 47) % 360, 180, 220));
    gradient.setColorAt(1, QColor::fromHsv((variant * 47 + 120) % 360, 200, 60));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    for (int i = 0; i < 40; ++i)
        painter.drawLine(0, i * 23 + variant, 600, 900 - i * 17);
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return out;
}

struct CachedPoster {
    QString url;
    QString path;
};

// `count` posters written into `folder` and entered in the stack's index,
// fresh for a day; empty when a file cannot be written.
inline std::vector<CachedPoster> cachePosters(ArtworkStack &stack, const QString &folder, int count)
{
    const std::int64_t validUntil = QDateTime::currentMSecsSinceEpoch() + 24LL * 3600 * 1000;
    std::vector<QByteArray> variants;
    for (int v = 0; v < 8; ++v)
        variants.push_back(posterJpeg(v));
    std::vector<CachedPoster> posters;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("poster-%1.jpg").arg(i);
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(variants[i % variants.size()]) < 0)
            return {};
        file.close();
        ImageCacheEntry entry;
        entry.url = QStringLiteral("http://127.0.0.1:9/Items/%1/Images/Primary?maxWidth=600").arg(i);
        entry.key = entry.url;
        entry.relativePath = name;
        entry.validUntilMs = validUntil;
        stack.index().insert(entry);
        posters.push_back({entry.url, path});
    }
    return posters;
}

} // namespace tarvo::bench
