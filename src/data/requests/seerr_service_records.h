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

    static SeerrServiceServer fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;
};

struct SeerrQualityProfile {
    qint64 id = 0;
    QString name;

    static SeerrQualityProfile fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;
};

struct SeerrLanguageProfile {
    qint64 id = 0;
    QString name;

    static SeerrLanguageProfile fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;
};

struct SeerrRootFolder {
    qint64 id = 0;
    QString path;
    std::optional<qint64> freeSpace;
    std::optional<qint64> totalSpace;

    static SeerrRootFolder fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;
};

struct SeerrTag {
    qint64 id = 0;
    QString label;

    static SeerrTag fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;
};

struct SeerrServiceServerDetails {
    SeerrServiceServer server;
    std::vector<SeerrQualityProfile> profiles;
    std::vector<SeerrRootFolder> rootFolders;
    std::optional<std::vector<SeerrLanguageProfile>> languageProfiles;
    std::vector<SeerrTag> tags;

    static SeerrServiceServerDetails fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;
};

struct SeerrRadarrSettings {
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
    QString minimumAvailability;
    bool isDefault = false;
    std::optional<QString> externalUrl;
    bool syncEnabled = false;
    bool preventSearch = false;
    bool tagRequests = false;
    std::vector<qint64> tags;
    std::vector<SeerrQualityProfile> profiles;
    std::vector<SeerrRootFolder> rootFolders;

    static SeerrRadarrSettings fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;
};

struct SeerrSonarrSettings {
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
    std::optional<qint64> activeLanguageProfileId;
    bool is4k = false;
    bool enableSeasonFolders = false;
    bool isDefault = false;
    std::optional<QString> externalUrl;
    bool syncEnabled = false;
    bool preventSearch = false;
    bool tagRequests = false;
    std::vector<qint64> tags;
    std::vector<SeerrQualityProfile> profiles;
    std::vector<SeerrRootFolder> rootFolders;

    static SeerrSonarrSettings fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;
};

} // namespace tarvo
