/*
 * Reads and writes the download manager records as JSON. Most records name their keys in one list;
 * the two settings records run two shared lists around keys of their own, and the shared lists
 * reach the members both inherit from one base.
 */
#include "data/requests/seerr_service_records.h"

#include "data/requests/seerr_record_io.h"

namespace tarvo {

namespace {

TARVO_SEERR_KEYS(SeerrServiceServer, id, name, is4k, isDefault, activeProfileId, activeDirectory, activeAnimeProfileId,
    activeAnimeDirectory, activeLanguageProfileId, activeAnimeLanguageProfileId, activeTags, activeAnimeTags)

TARVO_SEERR_KEYS(SeerrServiceServerDetails, server, profiles, rootFolders, languageProfiles, tags)

TARVO_SEERR_KEYS(SeerrQualityProfile, id, name)

TARVO_SEERR_KEYS(SeerrLanguageProfile, id, name)

TARVO_SEERR_KEYS(SeerrRootFolder, id, path, freeSpace, totalSpace)

TARVO_SEERR_KEYS(SeerrTag, id, label)

// A download manager's settings keys before the ones of its kind.
TARVO_SEERR_KEY_LIST(managerAddressFields, id, name, hostname, port, apiKey, useSsl, baseUrl, activeProfileId,
    activeProfileName, activeDirectory, activeAnimeProfileId, activeAnimeProfileName, activeAnimeDirectory)

// And the keys after them.
TARVO_SEERR_KEY_LIST(managerListFields, isDefault, externalUrl, syncEnabled, preventSearch, tagRequests, tags,
    profiles, rootFolders)

TARVO_SEERR_FIELDS(SeerrRadarrSettings)
{
    // The calls run in the order the keys are written, so moving one changes the output.
    managerAddressFields(r, v);
    // is4k belongs to the shared base yet is listed here, because the other settings record writes
    // activeLanguageProfileId before it.
    TARVO_SEERR_KEYS_OF(is4k, minimumAvailability)
    managerListFields(r, v);
}

TARVO_SEERR_FIELDS(SeerrSonarrSettings)
{
    managerAddressFields(r, v);
    TARVO_SEERR_KEYS_OF(activeLanguageProfileId, is4k, enableSeasonFolders)
    managerListFields(r, v);
}

} // namespace

// No key is kept here, so Radarr settings without minimumAvailability fail, while a missing is4k
// reads as false.
TARVO_SEERR_RECORD_IO(SeerrServiceServer)
TARVO_SEERR_RECORD_IO(SeerrServiceServerDetails)
TARVO_SEERR_RECORD_IO(SeerrQualityProfile)
TARVO_SEERR_RECORD_IO(SeerrLanguageProfile)
TARVO_SEERR_RECORD_IO(SeerrRootFolder)
TARVO_SEERR_RECORD_IO(SeerrTag)
TARVO_SEERR_RECORD_IO(SeerrRadarrSettings)
TARVO_SEERR_RECORD_IO(SeerrSonarrSettings)

} // namespace tarvo
