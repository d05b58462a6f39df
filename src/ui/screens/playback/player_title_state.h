#pragma once

// The names the player shows of what plays: the top bar's title block (a
// series line over the title line, or the logo with the episode's title line
// under it and the line shown when the logo does not load) and the paused
// panel's title and description (empty when the viewer turned it off or a
// pre-roll plays). All follow the current queue entry.

#include "util/models/property_notifier.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class PlaybackManager;
class PlayerImages;
class PlayerItemServices;
class UserPreferences;

class PlayerTitleState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of VideoPlayerState")
    // The current entry's name (its id when it has none).
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString seriesLine READ seriesLine NOTIFY seriesLineChanged)
    Q_PROPERTY(QString titleLine READ titleLine NOTIFY titleLineChanged)
    Q_PROPERTY(QString logoSource READ logoSource NOTIFY logoSourceChanged)
    Q_PROPERTY(bool titleUnderLogo READ titleUnderLogo NOTIFY titleUnderLogoChanged)
    Q_PROPERTY(QString logoFallback READ logoFallback NOTIFY logoFallbackChanged)
    Q_PROPERTY(QString pausedTitle READ pausedTitle NOTIFY pausedTitleChanged)
    Q_PROPERTY(QString pausedDescription READ pausedDescription NOTIFY pausedDescriptionChanged)

public:
    // items and images may be empty: no logo then.
    PlayerTitleState(const PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                     std::shared_ptr<PlayerItemServices> items, std::shared_ptr<PlayerImages> images,
                     QObject *parent = nullptr);

    QString name() const;
    QString seriesLine() const;
    QString titleLine() const;
    QString logoSource() const;
    bool titleUnderLogo() const;
    QString logoFallback() const;
    QString pausedTitle() const;
    QString pausedDescription() const;
    // The logo's height for its aspect ratio (0 while unknown) on a screen this wide.
    Q_INVOKABLE static double logoHeight(double aspectRatio, double screenWidth);

    void start() { m_notifier.start(); }
    // The current entry or what is known of it moved.
    void publish() { m_notifier.publish(); }

signals:
    void nameChanged();
    void seriesLineChanged();
    void titleLineChanged();
    void logoSourceChanged();
    void titleUnderLogoChanged();
    void logoFallbackChanged();
    void pausedTitleChanged();
    void pausedDescriptionChanged();

private:
    const PlaybackManager &m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<PlayerItemServices> m_items;
    std::shared_ptr<PlayerImages> m_images;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
