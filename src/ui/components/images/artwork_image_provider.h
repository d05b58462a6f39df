#pragma once

#include <QQuickAsyncImageProvider>

#include <memory>

#include "data/artwork/artwork_pipeline.h"

namespace tarvo {

// The "art" image provider: "image://art/<bound>/<priority>/<source>" (see
// artworkImageId) is loaded through the artwork pipeline and decoded at that
// bound; a size the Image asks for applies only when the id has no bound.
// Qt calls it from its image reader thread; the work itself is handed to the
// pipeline's thread. Every answer arrives asynchronously.
class ArtworkImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr char kName[] = "art";

    explicit ArtworkImageProvider(std::shared_ptr<ArtworkPipeline::Handle> pipeline);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    std::shared_ptr<ArtworkPipeline::Handle> m_pipeline;
};

} // namespace tarvo
