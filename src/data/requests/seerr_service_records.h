#pragma once

// What the request service tells of its download managers: the servers it
// offers for requests with their choices, and its full settings entries.
// Read and written as the records of seerr_records.h.

#include "data/requests/seerr_records.h"

namespace tarvo {

struct SeerrServiceServer {
    qint64 id = 0;
    QString name;
    bool is4k = false;
    bool isDefault = false;
    qint64 activeProfileId = 0;
    QString activeDirectory;
    std::optional<qint64> activeAnimeProfileId;
    std::optional<QString> activeAnimeDirectory;
    std::optional<qint64> activeLanguageProfileId;
    std::optional<qint64> activeAnimeLanguageProfileId;
    std::vector<qint64> activeTags;
    std::optional<std::vector<qint64>> activeAnimeTags;
    TARVO_SEERR_RECORD(SeerrServiceServer);
};

struct SeerrQualityProfile {
    qint64 id = 0;
    QString name;
    TARVO_SEERR_RECORD(SeerrQualityProfile);
};

struct SeerrLanguageProfile {
    qint64 id = 0;
    QString name;
    TARVO_SEERR_RECORD(SeerrLanguageProfile);
};

struct SeerrRootFolder {
    qint64 id = 0;
    QString path;
    std::optional<qint64> freeSpace;
    std::optional<qint64> totalSpace;
    TARVO_SEERR_RECORD(SeerrRootFolder);
};

struct SeerrTag {
    qint64 id = 0;
    QString label;
    TARVO_SEERR_RECORD(SeerrTag);
};

struct SeerrServiceServerDetails {
    SeerrServiceServer server;
    std::vector<SeerrQualityProfile> profiles;
    std::vector<SeerrRootFolder> rootFolders;
    std::optional<std::vector<SeerrLanguageProfile>> languageProfiles;
    std::vector<SeerrTag> tags;
    TARVO_SEERR_RECORD(SeerrServiceServerDetails);
};

// What a settings entry of either kind of download manager holds: the
// server's address, the choices requests go with, and its lists.
struct SeerrDownloadManagerSettings {
    qint64 id = 0;
    QString name;
    QString hostname;
    qint64 port = 0;
    QString apiKey;
    bool useSsl = false;
    std::optional<QString> baseUrl;
    qint64 activeProfileId = 0;
    QString activeProfileName;
    QString activeDirectory;
    std::optional<qint64> activeAnimeProfileId;
    std::optional<QString> activeAnimeProfileName;
    std::optional<QString> activeAnimeDirectory;
    bool is4k = false;
    bool isDefault = false;
    std::optional<QString> externalUrl;
    bool syncEnabled = false;
    bool preventSearch = false;
    bool tagRequests = false;
    std::vector<qint64> tags;
    std::vector<SeerrQualityProfile> profiles;
    std::vector<SeerrRootFolder> rootFolders;
};

struct SeerrRadarrSettings : SeerrDownloadManagerSettings {
    QString minimumAvailability;
    TARVO_SEERR_RECORD(SeerrRadarrSettings);
};

struct SeerrSonarrSettings : SeerrDownloadManagerSettings {
    std::optional<qint64> activeLanguageProfileId;
    bool enableSeasonFolders = false;
    TARVO_SEERR_RECORD(SeerrSonarrSettings);
};

} // namespace tarvo
