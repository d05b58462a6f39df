#pragma once

// How a library grid draws its items: the image type (kept in the
// preferences and in the server's display preferences of the library, which
// the first load reads back), the poster size (the library's or the
// playlists' own) and the scroll direction.

#include "async_support/flow_guard.h"
#include "preference/preference_enums.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tarvo {

class MediaServerClient;
class UserPreferences;

class LibraryDisplayChoices {
public:
    // Either may be missing: nothing is then kept or read there.
    LibraryDisplayChoices(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<MediaServerClient> client);

    // Reads the choices kept under the library's image key.
    void read(const QString &imageKey, bool playlists);
    // The poster size again, once the browse is known to list playlists or not.
    void resolvePosterSize(bool playlists);

    pref::ImageType imageType() const { return m_imageType; }
    pref::PosterSize posterSize() const { return m_posterSize; }
    pref::LibraryScrollDirection scrollDirection() const { return m_scrollDirection; }
    // Each keeps the choice; false when it is the current one.
    bool setImageType(pref::ImageType type);
    bool setPosterSize(pref::PosterSize size, bool playlists);
    bool setScrollDirection(pref::LibraryScrollDirection direction);

    bool imageTypeSynced() const { return m_imageTypeSynced; }
    // Takes the image type the server keeps for the library, once.
    QCoro::Task<void> syncImageTypeFromServer();

private:
    void storeImageTypeOnServer(pref::ImageType type);

    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<MediaServerClient> m_client;
    QString m_imageKey;
    pref::ImageType m_imageType = pref::ImageType::poster;
    pref::PosterSize m_posterSize = pref::PosterSize::medium;
    pref::LibraryScrollDirection m_scrollDirection = pref::LibraryScrollDirection::vertical;
    bool m_imageTypeSynced = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
