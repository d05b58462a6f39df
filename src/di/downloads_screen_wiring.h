#pragma once

#include <memory>

namespace tarvo {

class DownloadsServices;
class ServiceRegistry;

// What the downloads screens are made with: the offline store's providers and
// repository, the download service the screens hold, the storage folders, the
// preferences and the session's offline sync.
std::unique_ptr<DownloadsServices> downloadsServices(ServiceRegistry &registry);

} // namespace tarvo
