/*
 * Runs the real artwork stack and image provider against a local fake server, so a test can ask
 * for an image by id and check both the picture and the requests it caused. A test builds an
 * address with image(), turns it into an id with artId() and passes that to ask(), which blocks
 * until the provider answers. The request list then shows whether the answer needed the network.
 * Each rig has its own cache folder and server, so tests share no cached images.
 */
#pragma once

// The artwork stack over a temporary cache folder against the fake server,
// with the "art" image provider in front of it.

#include "data/artwork/artwork_scheduler.h"
#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_lru.h"
#include "ui/components/images/artwork_image_provider.h"

#include <fakes/fake_media_server.h>

#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace tarvo::test {

// The image requests a fake server has answered, in order.
inline QList<FakeRequest> artworkImageRequests(FakeMediaServer &server)
{
    // Filtered by path, so that other calls to the server do not upset a test's download counts.
    QList<FakeRequest> out;
    for (const FakeRequest &r : server.http().requests()) {
        if (r.path.contains(QLatin1String("/Images/")))
            out << r;
    }
    return out;
}

struct ArtworkRig {
    explicit ArtworkRig(bool reduced = false)
    {
        server.start();
        ArtworkStack::Options options;
        options.folder = dir.filePath(QStringLiteral("libCachedImageData"));
        options.reducedTier = reduced;
        options.userAgent = "TarvoTV-test/1.0";
        // Both callbacks hold this, so the rig must stay where it was built. The header is offered
        // for the fake server's own addresses only; any other address gets an empty set.
        options.authorization = [this](const QUrl &url) {
            ImageHeaders headers;
            if (url.toString().startsWith(server.origin()))
                headers.insert(QStringLiteral("Authorization"), QStringLiteral("MediaBrowser Token=\"secret\""));
            return headers;
        };
        // Reads the member at the time of the call, so a folder list assigned after construction
        // still takes effect.
        options.readableFolders = [this] { return readableFolders; };
        stack = std::make_unique<ArtworkStack>(std::move(options));
        provider = std::make_unique<ArtworkImageProvider>(stack->pipeline().handle());
    }

    QString image(int i = 0, int maxWidth = 100)
    {
        // The width is part of the address: the same movie at 100 and at 1000 counts as two
        // sources, each with its own download.
        return server.origin() + QStringLiteral("/Items/") + server.itemIds(QStringLiteral("Movie")).value(i)
               + QStringLiteral("/Images/Primary?maxWidth=%1").arg(maxWidth);
    }
    QList<FakeRequest> imageRequests() { return artworkImageRequests(server); }
    // Folders beside the cache that may be read (the offline store's images).
    QStringList readableFolders;

    struct Answer {
        QImage image;
        QString error;
        bool finished = false;
    };
    // Asks the provider as Qt's image reader does and waits for the answer.
    Answer ask(const QString &id, QSize requested = {})
    {
        // The caller owns the response and its texture factory, hence the two unique pointers.
        // After 20 s without the signal, finished stays false; without a factory the image stays
        // null, so check the error text too.
        Answer answer;
        std::unique_ptr<QQuickImageResponse> response(provider->requestImageResponse(id, requested));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        answer.finished = QTest::qWaitFor([&] { return finished.count() > 0; }, 20000);
        if (std::unique_ptr<QQuickTextureFactory> factory{response->textureFactory()})
            answer.image = factory->image();
        answer.error = response->errorString();
        return answer;
    }

    // Members are destroyed from the last to the first: provider, stack, server, folder. Keep this
    // order, as the provider works on the stack's pipeline and the stack on the folder.
    QTemporaryDir dir;
    FakeMediaServer server;
    std::unique_ptr<ArtworkStack> stack;
    std::unique_ptr<ArtworkImageProvider> provider;
};

inline QString artId(const QString &source, std::optional<int> width = std::nullopt,
                     ImageFetchPriority priority = ImageFetchPriority::Normal, bool auth = false)
{
    // A width of 60 at high priority with auth gives an id starting with w60/high+auth/, and no
    // width at normal priority gives full/normal/.
    ArtworkRequest request;
    request.source = source;
    request.width = width;
    request.priority = priority;
    request.withAuthorization = auth;
    return artworkImageId(request);
}

} // namespace tarvo::test
