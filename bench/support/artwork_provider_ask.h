#pragma once

// Asking the "art" image provider as Qt's image reader asks it, for the
// artwork benchmarks.

#include "ui/components/images/artwork_image_provider.h"

#include <QEventLoop>
#include <QImage>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>

namespace tarvo::bench {

// Asks the provider and waits in the event loop for the answer.
inline QImage askArtworkProvider(ArtworkImageProvider &provider, const QString &id)
{
    QQuickImageResponse *response = provider.requestImageResponse(id, {});
    QEventLoop loop;
    QObject::connect(response, &QQuickImageResponse::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    loop.exec();
    QImage image;
    if (QQuickTextureFactory *factory = response->textureFactory()) {
        image = factory->image();
        delete factory;
    }
    delete response;
    return image;
}

} // namespace tarvo::bench
