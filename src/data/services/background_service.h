#pragma once

// The backdrop picture behind browse and detail screens. A screen names the
// item (or the picture address) in focus; the service works out the item's
// backdrop addresses, publishes the first and, when there are several, the
// next one every 30 seconds. Clearing publishes "no background" (an empty
// address) and drops the old pictures from the decoded-image caches.
// Process-wide; everything runs on the UI event loop.

#include "data/models/movie_database_images.h"
#include "data/models/aggregated_item.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class Timer;
class Clock;

class BackgroundService : public QObject {
    Q_OBJECT

public:
    // The kind of screen that asks; the background layer dims or blurs by it.
    enum class BlurContext { browsing, details };
    Q_ENUM(BlurContext)

    static constexpr std::chrono::milliseconds kRotationInterval{30000};
    static constexpr int kMaxWidth = 1920;

    struct Collaborators {
        // The client of the item's server, else the active one; none while nobody is signed in.
        std::function<std::shared_ptr<MediaServerClient>(const QString &serverId)> clientFor;
        // Whether a network connection exists and the server is reachable; online when absent.
        std::function<bool()> online;
        // Drops every decoded size of an address from the in-memory image caches.
        std::function<void(const QString &address)> evict;
        std::shared_ptr<Clock> timers; // the event loop's when absent
        // The movie database's image host; its sized paths begin with "/t/p/".
        QString movieDatabaseImageRoot = MovieDatabaseImageSettings().imageBase;
    };

    explicit BackgroundService(Collaborators collaborators, QObject *parent = nullptr);
    ~BackgroundService() override;

    // The address last published; empty while there is no background.
    QString currentBackground() const { return m_current; }

    // The backdrops of an item; none clears the background.
    void setBackground(const std::optional<AggregatedItem> &item, BlurContext context = BlurContext::details);
    // One given picture; an empty address clears the background.
    void setBackgroundUrl(const QString &address, BlurContext context = BlurContext::browsing);
    void clearBackgrounds();
    // Stops the rotation; nothing is published afterwards.
    void dispose();

    // The backdrop addresses of an item, in order, before de-duplication.
    QStringList backdropAddresses(const AggregatedItem &item) const;

signals:
    // Every publication, also of the address already shown; empty: no background.
    void backgroundPublished(const QString &address);
    // The context of every request.
    void blurContextPublished(tarvo::BackgroundService::BlurContext context);

private:
    void load(const QStringList &addresses);
    void publish();
    void stopRotation();

    Collaborators m_c;
    std::unique_ptr<Timer> m_rotation;
    QStringList m_addresses;
    qsizetype m_position = 0;
    QString m_current;
    bool m_disposed = false;
};

} // namespace tarvo
