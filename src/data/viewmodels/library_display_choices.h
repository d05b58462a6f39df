#pragma once

// How a library grid draws its items: the image type (kept in the
// preferences and in the server's display preferences of the library, which
// the first load reads back), the poster size (the library's or the
// playlists' own) and the scroll direction. QML reads them here
// (`viewModel.display.scrollDirection`); each change is kept, and its
// property's signal told, at once.

#include "async_support/flow_guard.h"
#include "preference/preference_enums.h"
#include "util/models/property_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

namespace tarvo {

class MediaServerClient;
class UserPreferences;

class LibraryDisplayChoices : public QObject {
    Q_OBJECT
    // The image type and poster size as the numbers of their preference enums.
    Q_PROPERTY(int imageType READ imageTypeValue NOTIFY changed)
    Q_PROPERTY(int posterSize READ posterSizeValue NOTIFY changed)
    Q_PROPERTY(ScrollDirection scrollDirection READ scrollDirectionEnum NOTIFY changed)

public:
    // What QML compares the direction with (`LibraryDisplayChoices.Horizontal`).
    enum class ScrollDirection {
        Vertical = int(pref::LibraryScrollDirection::vertical),
        Horizontal = int(pref::LibraryScrollDirection::horizontal),
    };
    Q_ENUM(ScrollDirection)

    // Either may be missing: nothing is then kept or read there.
    LibraryDisplayChoices(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<MediaServerClient> client,
                          QObject *parent = nullptr);

    // Reads the choices kept under the library's image key; a browse of
    // playlists has a poster size of its own.
    void read(const QString &imageKey, bool playlists);
    // The poster size again, once the browse is known to list playlists or not.
    void resolvePosterSize(bool playlists);

    pref::ImageType imageType() const { return m_imageType; }
    pref::PosterSize posterSize() const { return m_posterSize; }
    pref::LibraryScrollDirection scrollDirection() const { return m_scrollDirection; }
    // Each keeps the choice; false when it is the current one.
    bool setImageType(pref::ImageType type);
    bool setPosterSize(pref::PosterSize size);
    bool setScrollDirection(pref::LibraryScrollDirection direction);

    int imageTypeValue() const { return int(m_imageType); }
    int posterSizeValue() const { return int(m_posterSize); }
    ScrollDirection scrollDirectionEnum() const { return ScrollDirection(m_scrollDirection); }
    // Emits `changed` when a choice moved since the last look.
    void publish() { m_notifier.publish(); }
    void startNotifier() { m_notifier.start(); }

    bool imageTypeSynced() const { return m_imageTypeSynced; }
    // Takes the image type the server keeps for the library, once.
    QCoro::Task<void> syncImageTypeFromServer();

signals:
    // Image type, poster size and scroll direction: the grid's layout inputs.
    void changed();

private:
    void storeImageTypeOnServer(pref::ImageType type);

    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<MediaServerClient> m_client;
    QString m_imageKey;
    pref::ImageType m_imageType = pref::ImageType::poster;
    pref::PosterSize m_posterSize = pref::PosterSize::medium;
    pref::LibraryScrollDirection m_scrollDirection = pref::LibraryScrollDirection::vertical;
    bool m_imageTypeSynced = false;
    bool m_playlists = false;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
