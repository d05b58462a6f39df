#pragma once

#include <memory>

namespace tarvo {

class AppRouter;
class DetailPlayLaunch;
class DownloadsServices;
class ServiceRegistry;

// What the downloads screens are made with: the offline store's providers and
// repository, the download service the screens hold, the storage folders, the
// preferences and the session's offline sync; a downloaded file plays
// through the item pages' launcher.
std::unique_ptr<DownloadsServices> downloadsServices(ServiceRegistry &registry, AppRouter &router,
                                                     std::shared_ptr<DetailPlayLaunch> launcher);

} // namespace tarvo
