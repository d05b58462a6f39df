#include "data/requests/seerr_service_records.h"

#include "data/requests/seerr_record_io.h"

namespace tarvo {

namespace {

TARVO_SEERR_FIELDS(SeerrServiceServer)
{
    v("id", r.id);
    v("name", r.name);
    v("is4k", r.is4k);
    v("isDefault", r.isDefault);
    v("activeProfileId", r.activeProfileId);
    v("activeDirectory", r.activeDirectory);
    v("activeAnimeProfileId", r.activeAnimeProfileId);
    v("activeAnimeDirectory", r.activeAnimeDirectory);
    v("activeLanguageProfileId", r.activeLanguageProfileId);
    v("activeAnimeLanguageProfileId", r.activeAnimeLanguageProfileId);
    v("activeTags", r.activeTags);
    v("activeAnimeTags", r.activeAnimeTags);
}

TARVO_SEERR_FIELDS(SeerrServiceServerDetails)
{
    v("server", r.server);
    v("profiles", r.profiles);
    v("rootFolders", r.rootFolders);
    v("languageProfiles", r.languageProfiles);
    v("tags", r.tags);
}

TARVO_SEERR_FIELDS(SeerrQualityProfile)
{
    v("id", r.id);
    v("name", r.name);
}

TARVO_SEERR_FIELDS(SeerrLanguageProfile)
{
    v("id", r.id);
    v("name", r.name);
}

TARVO_SEERR_FIELDS(SeerrRootFolder)
{
    v("id", r.id);
    v("path", r.path);
    v("freeSpace", r.freeSpace);
    v("totalSpace", r.totalSpace);
}

TARVO_SEERR_FIELDS(SeerrTag)
{
    v("id", r.id);
    v("label", r.label);
}

// A download manager's settings keys before the ones of its kind.
template <class R, class V>
void managerAddressFields(R &r, V &v)
{
    v("id", r.id);
    v("name", r.name);
    v("hostname", r.hostname);
    v("port", r.port);
    v("apiKey", r.apiKey);
    v("useSsl", r.useSsl);
    v("baseUrl", r.baseUrl);
    v("activeProfileId", r.activeProfileId);
    v("activeProfileName", r.activeProfileName);
    v("activeDirectory", r.activeDirectory);
    v("activeAnimeProfileId", r.activeAnimeProfileId);
    v("activeAnimeProfileName", r.activeAnimeProfileName);
    v("activeAnimeDirectory", r.activeAnimeDirectory);
}

// And the keys after them.
template <class R, class V>
void managerListFields(R &r, V &v)
{
    v("isDefault", r.isDefault);
    v("externalUrl", r.externalUrl);
    v("syncEnabled", r.syncEnabled);
    v("preventSearch", r.preventSearch);
    v("tagRequests", r.tagRequests);
    v("tags", r.tags);
    v("profiles", r.profiles);
    v("rootFolders", r.rootFolders);
}

TARVO_SEERR_FIELDS(SeerrRadarrSettings)
{
    managerAddressFields(r, v);
    v("is4k", r.is4k);
    v("minimumAvailability", r.minimumAvailability);
    managerListFields(r, v);
}

TARVO_SEERR_FIELDS(SeerrSonarrSettings)
{
    managerAddressFields(r, v);
    v("activeLanguageProfileId", r.activeLanguageProfileId);
    v("is4k", r.is4k);
    v("enableSeasonFolders", r.enableSeasonFolders);
    managerListFields(r, v);
}

} // namespace

TARVO_SEERR_RECORD_IO(SeerrServiceServer)
TARVO_SEERR_RECORD_IO(SeerrServiceServerDetails)
TARVO_SEERR_RECORD_IO(SeerrQualityProfile)
TARVO_SEERR_RECORD_IO(SeerrLanguageProfile)
TARVO_SEERR_RECORD_IO(SeerrRootFolder)
TARVO_SEERR_RECORD_IO(SeerrTag)
TARVO_SEERR_RECORD_IO(SeerrRadarrSettings)
TARVO_SEERR_RECORD_IO(SeerrSonarrSettings)

} // namespace tarvo
