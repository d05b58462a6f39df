#pragma once

#include <functional>
#include <memory>

namespace tarvo {

class ArtworkPipeline;
class GamesScreenServices;
class ServiceRegistry;
class SnackBarQueue;

// The games screens' services: the signed-in server's games client, the
// preferences, the native-or-web decision, the artwork gate and the snack bars;
// a game player lets go of the decoded images through `releaseImageMemory`;
// a server without artwork manifests gets the thumbnails around the focus
// fetched ahead into the disk cache of `thumbnails`.
std::unique_ptr<GamesScreenServices> gamesScreenServices(ServiceRegistry &registry, SnackBarQueue *snackBars,
                                                         std::function<void()> releaseImageMemory = {},
                                                         ArtworkPipeline *thumbnails = nullptr);

} // namespace tarvo
