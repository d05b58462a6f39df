/*
 * Holds a grid's image type, poster size and scroll direction in memory and mirrors each change to
 * the preferences, with the image type also going to the server. read() must come first, because
 * it sets the key that the later preference writes and server calls use. A setter updates the
 * member, then the stores, and publishes last. Server failures are logged at debug level and leave
 * the local choice standing.
 */
#include "data/viewmodels/library_display_choices.h"

#include "preference/user_preferences.h"
#include "server_core/api/display_preferences_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#include <typed_preference_store/preference.h>

#include <QLoggingCategory>

namespace tarvo {

Q_DECLARE_LOGGING_CATEGORY(lcLibraryBrowse)

LibraryDisplayChoices::LibraryDisplayChoices(std::shared_ptr<UserPreferences> preferences,
                                             std::shared_ptr<MediaServerClient> client, QObject *parent)
    : QObject(parent)
    , m_preferences(std::move(preferences))
    , m_client(std::move(client))
{
}

void LibraryDisplayChoices::read(const QString &imageKey, bool playlists)
{
    // Kept even without preferences, since the server calls need the key too.
    m_imageKey = imageKey;
    if (!m_preferences)
        return;
    const UserPreferences &p = *m_preferences;
    m_imageType = p.get(UserPreferences::libraryImageType(m_imageKey));
    m_scrollDirection = p.get(UserPreferences::libraryScrollDirection(m_imageKey));
    resolvePosterSize(playlists);
}

void LibraryDisplayChoices::resolvePosterSize(bool playlists)
{
    // Remembered so that setPosterSize() writes to the same preference the size was resolved from.
    m_playlists = playlists;
    if (m_preferences)
        m_posterSize = playlists ? m_preferences->derived().resolvePlaylistPosterSize() : m_preferences->derived().resolveLibraryPosterSize();
}

bool LibraryDisplayChoices::setImageType(pref::ImageType type)
{
    if (type == m_imageType)
        return false;
    m_imageType = type;
    if (m_preferences)
        m_preferences->set(UserPreferences::libraryImageType(m_imageKey), type);
    storeImageTypeOnServer(type);
    publish();
    return true;
}

bool LibraryDisplayChoices::setPosterSize(pref::PosterSize size)
{
    if (size == m_posterSize)
        return false;
    m_posterSize = size;
    if (m_preferences)
        m_preferences->set(m_playlists ? PreferenceDeclarations::playlistPosterSize
                                     : PreferenceDeclarations::libraryPosterSize,
                           size);
    publish();
    return true;
}

bool LibraryDisplayChoices::setScrollDirection(pref::LibraryScrollDirection direction)
{
    if (direction == m_scrollDirection)
        return false;
    m_scrollDirection = direction;
    if (m_preferences)
        m_preferences->set(UserPreferences::libraryScrollDirection(m_imageKey), direction);
    publish();
    return true;
}

QCoro::Task<void> LibraryDisplayChoices::syncImageTypeFromServer()
{
    // Set before the request, so an attempt that fails or finds nothing counts as synced as well.
    m_imageTypeSynced = true;
    if (m_imageKey.isEmpty() || !m_client)
        co_return;
    // The local copy keeps the client alive while the coroutine is suspended. The ticket is
    // checked after the await, before a member is touched again.
    const std::shared_ptr<MediaServerClient> client = m_client;
    const FlowTicket alive = m_lifetime.join();
    std::optional<DisplayPreferences> stored;
    try {
        stored = co_await client->displayPreferencesApi().getDisplayPreferences(m_imageKey);
    } catch (const std::exception &) {
        qCDebug(lcLibraryBrowse).noquote() << "stored image type unavailable:" << failureReason();
        co_return;
    }
    if (!alive || !stored || !stored->customPrefs.contains(QStringLiteral("imageType")))
        co_return;
    const QString wanted = stored->customPrefs.value(QStringLiteral("imageType"));
    // The server's text is matched to an enum name regardless of case, so "Poster" selects poster.
    // An unknown name matches nothing and the current type stays. A match is written to the
    // preferences only, not sent back to the server, and changed is not emitted here.
    for (int i = 0; i < enumCount<pref::ImageType>(); ++i) {
        const auto type = pref::ImageType(i);
        if (enumName(type).compare(wanted, Qt::CaseInsensitive) == 0 && type != m_imageType) {
            m_imageType = type;
            if (m_preferences)
                m_preferences->set(UserPreferences::libraryImageType(m_imageKey), type);
        }
    }
}

void LibraryDisplayChoices::storeImageTypeOnServer(pref::ImageType type)
{
    if (m_imageKey.isEmpty() || !m_client)
        return;
    const std::shared_ptr<MediaServerClient> client = m_client;
    const QString id = m_imageKey;
    // The lambda captures nothing: its arguments are copied into the coroutine's frame, whereas
    // captures would die with the temporary lambda at the first suspension. The stored preferences
    // are fetched first so that saving changes only the imageType entry and keeps the others.
    [](std::shared_ptr<MediaServerClient> client, QString id, QString name) -> QCoro::Task<void> {
        try {
            DisplayPreferences stored = co_await client->displayPreferencesApi().getDisplayPreferences(id);
            stored.customPrefs.insert(QStringLiteral("imageType"), name);
            co_await client->displayPreferencesApi().saveDisplayPreferences(id, stored);
        } catch (const std::exception &) {
            qCDebug(lcLibraryBrowse) << "the image type was not stored on the server";
        }
    }(client, id, enumName(type));
}

} // namespace tarvo
