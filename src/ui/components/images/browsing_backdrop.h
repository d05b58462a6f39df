#pragma once

// The picture behind a browsing page (search, favourites, folders, genres):
// the page names the card that took the focus; once the focus has rested on
// it for 250 ms, the background service is asked for that card's backdrop,
// and the page shows whatever the service publishes. The settings that hide
// or blur the backdrops of browsing pages are read here too.

#include "data/models/aggregated_item.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvo {

class BackgroundService;
class Clock;
class Timer;
class UserPreferences;

class BrowsingBackdrop : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page's screen model")
    Q_PROPERTY(QString url READ url NOTIFY urlChanged)
    // The url and the settings below decide together whether a picture shows.
    Q_PROPERTY(bool hidden READ hidden NOTIFY settingsChanged)
    Q_PROPERTY(int blur READ blur NOTIFY settingsChanged)

public:
    static constexpr std::chrono::milliseconds kRest{250};

    // Without a service nothing is ever shown; without a clock the system's.
    BrowsingBackdrop(std::shared_ptr<BackgroundService> service, std::shared_ptr<Clock> clock,
                     std::shared_ptr<UserPreferences> preferences, QObject *parent = nullptr);
    ~BrowsingBackdrop() override;

    QString url() const { return m_url; }
    bool hidden() const;
    int blur() const;

    // The focused card's item; its backdrops are asked for once the focus rested.
    void focusItem(const AggregatedItem &item);
    // A card that names its picture itself (a genre); empty changes nothing.
    void focusAddress(const QString &address);

signals:
    void urlChanged();
    void settingsChanged();

private:
    void rest(std::optional<AggregatedItem> item, QString address);
    void published(const QString &address);

    std::shared_ptr<BackgroundService> m_service;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<UserPreferences> m_preferences;
    std::unique_ptr<Timer> m_rest;
    QString m_url;
};

} // namespace tarvo
