/*
 * Reads and writes the request-service settings through a shared PreferenceStore, caching no
 * values here. Getters and setters pass a short name to readBool, readText, writeBool or
 * writeText, which turn it into a per-user key with keyFor and hand the work to the store. Enum
 * and row-list settings are kept as text and parsed at every read. Home rows have a second source:
 * until a list of their own is stored, they are derived from the profile's home sections.
 */
#include "preference/seerr_preferences.h"

#include "preference/home_section_config.h"
#include "preference/user_preferences.h"

#include <typed_preference_store/preference_store.h>

#include <algorithm>

namespace tarvo {

// The store is held by reference and must outlive this object. The callback may be empty; keyFor
// then uses an empty user id.
SeerrPreferences::SeerrPreferences(PreferenceStore &store, std::function<QString()> activeUserId)
    : m_store(store), m_activeUserId(std::move(activeUserId))
{
}

QString SeerrPreferences::keyFor(const QString &name) const
{
    // For user "u1" the name "enabled" gives "seerr_enabled_u1"; with no callback or an empty id
    // it gives "seerr_enabled_", trailing underscore included. A change to this layout would leave
    // values stored under the old keys unread.
    return QStringLiteral("seerr_") + name + QLatin1Char('_') + (m_activeUserId ? m_activeUserId() : QString());
}

bool SeerrPreferences::readBool(const char *name, bool fallback) const
{
    return m_store.get(Preference<bool>(keyFor(QLatin1String(name)), fallback));
}

QString SeerrPreferences::readText(const char *name) const
{
    return m_store.get(Preference<QString>(keyFor(QLatin1String(name)), QString()));
}

QCoro::Task<void> SeerrPreferences::writeBool(const char *name, bool value)
{
    // The key is worked out before the store's task is returned, so a user switch while the write
    // is pending does not redirect it.
    return m_store.setBool(keyFor(QLatin1String(name)), value);
}

QCoro::Task<void> SeerrPreferences::writeText(const char *name, const QString &value)
{
    return m_store.setString(keyFor(QLatin1String(name)), value);
}

bool SeerrPreferences::enabled() const { return readBool("enabled", false); }
QCoro::Task<void> SeerrPreferences::setEnabled(bool value) { return writeBool("enabled", value); }
bool SeerrPreferences::blockNsfw() const { return readBool("block_nsfw", true); }
QCoro::Task<void> SeerrPreferences::setBlockNsfw(bool value) { return writeBool("block_nsfw", value); }
bool SeerrPreferences::showRequestStatus() const { return readBool("show_request_status", true); }
bool SeerrPreferences::notifyOnNewMedia() const { return readBool("notify_new_media", false); }
QCoro::Task<void> SeerrPreferences::setNotifyOnNewMedia(bool value) { return writeBool("notify_new_media", value); }
bool SeerrPreferences::notifyOnIssues() const { return readBool("notify_issues", true); }
QCoro::Task<void> SeerrPreferences::setNotifyOnIssues(bool value) { return writeBool("notify_issues", value); }
bool SeerrPreferences::notifyOnLibraryAdded() const { return readBool("notify_library_added", true); }
QCoro::Task<void> SeerrPreferences::setNotifyOnLibraryAdded(bool value)
{
    return writeBool("notify_library_added", value);
}
bool SeerrPreferences::notifyOnNewRequests() const { return readBool("notify_new_requests", true); }
QCoro::Task<void> SeerrPreferences::setNotifyOnNewRequests(bool value)
{
    return writeBool("notify_new_requests", value);
}

pref::SeerrFetchLimit SeerrPreferences::fetchLimit() const
{
    // Nothing stored reads as empty text, which like an unrecognised name ends up as medium.
    return enumFromName<pref::SeerrFetchLimit>(readText("fetch_limit")).value_or(pref::SeerrFetchLimit::medium);
}

QString SeerrPreferences::requestsFilter() const { return readText("requests_filter"); }
QCoro::Task<void> SeerrPreferences::setRequestsFilter(const QString &value) { return writeText("requests_filter", value); }
QString SeerrPreferences::velkoraDisplayName() const { return readText("velkora_display_name"); }
QCoro::Task<void> SeerrPreferences::setVelkoraDisplayName(const QString &value)
{
    return writeText("velkora_display_name", value);
}

QString SeerrPreferences::normalizeVariant(const std::optional<QString> &)
{
    // Both the old "jelly" variant and anything unknown became the one client.
    return QStringLiteral("seerr");
}

QString SeerrPreferences::velkoraVariant() const
{
    return normalizeVariant(readText("velkora_variant"));
}

QCoro::Task<void> SeerrPreferences::setVelkoraVariant(const QString &value)
{
    return writeText("velkora_variant", normalizeVariant(value));
}

QString SeerrPreferences::labelOrDefault() const
{
    // Trimming makes a name of spaces alone count as blank. A real name also loses its outer
    // spaces here, while velkoraDisplayName returns the text as read.
    const QString name = velkoraDisplayName().trimmed();
    return name.isEmpty() ? QStringLiteral("Seerr") : name;
}

QString SeerrPreferences::hdMovieRootFolderId() const { return readText("hd_movie_root_folder_id"); }
QString SeerrPreferences::fourKMovieRootFolderId() const { return readText("4k_movie_root_folder_id"); }
QString SeerrPreferences::hdMovieProfileId() const { return readText("hd_movie_profile_id"); }
QString SeerrPreferences::fourKMovieProfileId() const { return readText("4k_movie_profile_id"); }
QString SeerrPreferences::hdMovieServerId() const { return readText("hd_movie_server_id"); }
QString SeerrPreferences::fourKMovieServerId() const { return readText("4k_movie_server_id"); }
QString SeerrPreferences::hdTvRootFolderId() const { return readText("hd_tv_root_folder_id"); }
QString SeerrPreferences::fourKTvRootFolderId() const { return readText("4k_tv_root_folder_id"); }
QString SeerrPreferences::hdTvProfileId() const { return readText("hd_tv_profile_id"); }
QString SeerrPreferences::fourKTvProfileId() const { return readText("4k_tv_profile_id"); }
QString SeerrPreferences::hdTvServerId() const { return readText("hd_tv_server_id"); }
QString SeerrPreferences::fourKTvServerId() const { return readText("4k_tv_server_id"); }

QList<SeerrRowConfig> SeerrPreferences::rowsConfig() const
{
    return SeerrRowConfig::fromJsonString(readText("rows_config"));
}

QCoro::Task<void> SeerrPreferences::setRowsConfig(const QList<SeerrRowConfig> &rows)
{
    // An empty list is stored as "[]", and reading that back gives all 13 rows enabled. Hiding a
    // row therefore takes an entry with enabled set to false, not its removal.
    return writeText("rows_config", SeerrRowConfig::toJsonString(rows));
}

QList<pref::SeerrRowType> SeerrPreferences::activeRows() const
{
    QList<SeerrRowConfig> rows = rowsConfig();
    rows.removeIf([](const SeerrRowConfig &row) { return !row.enabled; });
    // rowsConfig returns rows in stored order, so they must be sorted here. Duplicates survive:
    // two enabled trending entries give trending twice.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SeerrRowConfig &a, const SeerrRowConfig &b) { return a.order < b.order; });
    QList<pref::SeerrRowType> types;
    for (const SeerrRowConfig &row : rows)
        types.append(row.type);
    return types;
}

QList<SeerrRowConfig> SeerrPreferences::homeRowsConfig() const
{
    const QString stored = readText("home_rows_config");
    // A stored list wins outright, even "[]"; from then on, changes to the home sections no longer
    // reach these rows.
    if (!stored.isEmpty())
        return SeerrRowConfig::fromJsonString(stored);
    // The signed-in profile's home sections, not the value left under the bare
    // key by whoever used the device first.
    const QString sectionsText = UserPreferences::storedProfileText(m_store, UserPreferences::homeSectionsJson.key());
    if (sectionsText.isEmpty())
        return SeerrRowConfig::defaults();
    const QList<HomeSectionConfig> sections = HomeSectionConfig::fromJsonString(sectionsText);
    QList<SeerrRowConfig> rows;
    for (const SeerrRowConfig &row : SeerrRowConfig::defaults()) {
        const pref::HomeSectionType sectionType = pref::homeSectionType(row.type);
        const auto match = std::find_if(sections.cbegin(), sections.cend(),
                                        [sectionType](const HomeSectionConfig &s) { return s.type == sectionType; });
        // Only the enabled flag comes from the section; the row keeps its default order. A
        // disabled trending section, for instance, yields the "trending" row with enabled false
        // and order 4, and a row with no matching section stays enabled.
        rows.append(match == sections.cend() ? row : row.copyWith(match->enabled));
    }
    return rows;
}

QCoro::Task<void> SeerrPreferences::setHomeRowsConfig(const QList<SeerrRowConfig> &rows)
{
    return writeText("home_rows_config", SeerrRowConfig::toJsonString(rows));
}

bool SeerrPreferences::isSeerrHomeRowEnabled(pref::HomeSectionType type) const
{
    const auto rowType = pref::seerrRowType(type);
    // A section that is not a request-service row gives false, and so does every row while the
    // main switch is off, whatever its own flag says.
    if (!rowType || !enabled())
        return false;
    // homeRowsConfig has an entry for each row type; if a type is listed twice, the first entry
    // decides.
    for (const SeerrRowConfig &row : homeRowsConfig()) {
        if (row.type == *rowType)
            return row.enabled;
    }
    return false;
}

} // namespace tarvo
