#pragma once

// Random picks of films and series from the active server: up to five items of
// a content type, optionally within one library or one genre, and the
// libraries and genres that suit a content type. A pick asks the server for
// random ids first (a cheap request) and fetches the full data of the chosen
// ones by id; a server that refuses lookups by id is remembered for the
// process and asked for full data at once from then on.

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class Clock;
class MediaServerClient;
class UserViewsRepository;

// The base URLs of the servers that answered a lookup of items by id with a
// refusal (400, 404, 405, 422, 501). It only grows; the composition root makes
// one for the process.
class ShuffleIdLookupRefusals {
public:
    bool contains(const QString &baseUrl) const { return m_servers.contains(baseUrl); }
    void add(const QString &baseUrl) { m_servers.insert(baseUrl); }

private:
    QSet<QString> m_servers;
};

struct ShufflePickerCollaborators {
    std::shared_ptr<MediaServerClient> client;      // the active server's; required
    std::shared_ptr<UserViewsRepository> userViews; // required
    std::shared_ptr<ShuffleIdLookupRefusals> refusals; // required
    std::shared_ptr<Clock> clock;                   // the system clock when absent
};

class ShufflePicker {
public:
    static constexpr int kPickSize = 5;
    static constexpr std::chrono::milliseconds kLibrariesLimit{6000};
    static constexpr std::chrono::milliseconds kLibraryLimit{8000};
    static constexpr std::chrono::milliseconds kUnscopedBudget{20000};
    static constexpr std::chrono::milliseconds kHydrationLimit{3000};
    static constexpr std::chrono::milliseconds kFallbackLimit{8000};

    // Raises std::invalid_argument when a required collaborator is missing.
    explicit ShufflePicker(ShufflePickerCollaborators collaborators);

    // At most five items; the server id of each is the client's base URL.
    // A scoped pick (genre or library given) passes its request failures on;
    // an unscoped one answers them with an empty list.
    QCoro::Task<AggregatedItemList> fetchRandomItems(QString contentType, std::optional<QString> genre,
                                                     std::optional<QString> libraryId) const;
    // The libraries that suit the content type, by name; empty on any failure.
    QCoro::Task<std::vector<AggregatedLibrary>> fetchShuffleLibraries(QString contentType) const;
    // Genre names that suit the content type, in the server's order; empty on any failure.
    QCoro::Task<QStringList> fetchShuffleGenres(QString contentType) const;

    // "movies", "shows" or "both".
    static QString normalizeContentType(const QString &contentType);
    static QStringList includeItemTypes(const QString &contentType);
    static int requestLimit(const QString &contentType);
    static bool supportsLibrary(const AggregatedLibrary &library, const QString &contentType);
    static bool genreMatches(const Json &genre, const QString &contentType);
    // "BoxSet", "CollectionFolder" and "Collection", in any case and padding.
    static bool isExcludedType(const QString &type);

    struct Parts;

private:
    std::shared_ptr<const Parts> m_parts;
};

} // namespace tarvo
