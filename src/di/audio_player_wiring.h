#pragma once

#include <memory>

namespace tarvo {

class AppRouter;
class ArtworkPipeline;
class AudioPlayerServices;
class ServiceRegistry;
class SnackBarQueue;

// What the music player is made with: the registry's playback manager and
// preferences, each item's own server for lyrics, instant mixes, playlists
// and favourites, downloaded lyrics from the offline store's image folder,
// artwork through the artwork pipeline, and casting as its stand-in answers
// (no target is ever active, so the cast controls stay hidden).
std::unique_ptr<AudioPlayerServices> audioPlayerServices(ServiceRegistry &registry, AppRouter &router,
                                                         SnackBarQueue *snackBars, ArtworkPipeline *artwork);

} // namespace tarvo
