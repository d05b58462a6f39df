#pragma once

#include <memory>

namespace tarvo {

class AppRouter;
class HomeReloader;
class ItemActionDialogs;
class ItemDetailServices;
class ServiceRegistry;
class SnackBarQueue;

// What the item detail pages are made with: each page's view model gets the
// client of the route's server (else the active one) and the session's
// repositories and services at the moment the page opens, and the companion
// plugin's answers as its last availability check left them. The pages share
// the background and theme-music services, and play from a chapter through
// the video player's launch with the playback manager; a press builds its
// queue and starts it there (a failed start is told through snackBars).
std::unique_ptr<ItemDetailServices> itemDetailServices(ServiceRegistry &registry, AppRouter &router,
                                                      SnackBarQueue *snackBars = nullptr);

// The one opener of the add to collection and add to playlist dialogs: the
// client of the items' server (else the active one), the user-data sync the
// collection dialog's repository publishes through, the application's
// clock, and the dialogs' messages in the snack bars.
std::unique_ptr<ItemActionDialogs> itemActionDialogs(ServiceRegistry &registry, SnackBarQueue &snackBars,
                                                     HomeReloader *home);

} // namespace tarvo
