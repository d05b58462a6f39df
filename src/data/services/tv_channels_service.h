#pragma once

// The launcher hooks of television platforms: channels of next-up, latest
// and recently released titles (TvChannelsService) and the place of a
// launcher shelf (TopShelfService). This platform has no launcher: update()
// and publish() do nothing and start no timer; the channel payloads are
// still built the same way for the platforms that have one. Process-wide.

#include "data/models/shared_models.h"

#include <nlohmann/json_fwd.hpp>

#include <QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace tarvo {

class MediaServerClient;
class UserPreferences;

class TvChannelsService {
public:
    struct Collaborators {
        // The next-up filter of hidden series, and the recently released series type; defaults when absent.
        std::shared_ptr<UserPreferences> preferences;
    };

    explicit TvChannelsService(Collaborators collaborators = {});
    ~TvChannelsService();

    // Whether a launcher takes the channels here: never on this platform.
    static bool hasLauncher() { return false; }
    void update() {}
    void publish() {}

    // Five channels in order ("next_up", "latest_movies", "latest_shows",
    // "recently_released_movies", "recently_released_shows"), each a map with
    // "key", "title" and "items" (programme payloads, each id once, at most 20).
    // A channel whose loading fails is empty; never fails.
    QCoro::Task<std::vector<nlohmann::ordered_json>> buildChannels(std::shared_ptr<MediaServerClient> client,
                                                                   QString serverId, qint64 nowMs);

private:
    Collaborators m_c;
};

// The launcher shelf of other platforms; it has no operations.
class TopShelfService {
public:
    TopShelfService() = default;
};

} // namespace tarvo
