#pragma once

// What a browsing page's header says of the focused card: its name, the
// metadata line (the year, the run time, a series' status, the age rating
// and the video resolution) and the ratings row with the four rating
// settings. Empty while no card has the focus.

#include "data/models/aggregated_item.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class UserPreferences;

class FocusedItemPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page's screen model")
    // Every value below follows from the one focused item and its ratings,
    // so they change together.
    Q_PROPERTY(QString itemId READ itemId NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QStringList facts READ facts NOTIFY itemChanged)
    Q_PROPERTY(Status status READ status NOTIFY itemChanged)
    Q_PROPERTY(QString officialRating READ officialRating NOTIFY itemChanged)
    Q_PROPERTY(QString resolution READ resolution NOTIFY itemChanged)
    Q_PROPERTY(QVariantMap ratings READ ratings NOTIFY itemChanged)
    Q_PROPERTY(QVariant communityRating READ communityRating NOTIFY itemChanged)
    Q_PROPERTY(QVariant criticRating READ criticRating NOTIFY itemChanged)
    Q_PROPERTY(QVariant personalRating READ personalRating NOTIFY itemChanged)
    // The four rating settings, written together by the settings page.
    Q_PROPERTY(bool additionalRatings READ additionalRatings NOTIFY settingsChanged)
    Q_PROPERTY(QString enabledRatings READ enabledRatings NOTIFY settingsChanged)
    Q_PROPERTY(bool ratingLabels READ ratingLabels NOTIFY settingsChanged)
    Q_PROPERTY(bool ratingBadges READ ratingBadges NOTIFY settingsChanged)

public:
    // A series' status chip: none for other items and a series without one.
    enum class Status { None, Continuing, Ended };
    Q_ENUM(Status)

    explicit FocusedItemPanel(std::shared_ptr<UserPreferences> preferences, QObject *parent = nullptr);

    // None empties the panel.
    void show(const std::optional<AggregatedItem> &item, const QHash<QString, double> &ratings);

    QString itemId() const { return m_item ? m_item->id() : QString(); }
    QString title() const { return m_item ? m_item->name() : QString(); }
    QStringList facts() const;
    Status status() const;
    QString officialRating() const;
    QString resolution() const;
    QVariantMap ratings() const { return m_ratings; }
    QVariant communityRating() const;
    QVariant criticRating() const;
    QVariant personalRating() const;
    bool additionalRatings() const;
    QString enabledRatings() const;
    bool ratingLabels() const;
    bool ratingBadges() const;

signals:
    void itemChanged();
    void settingsChanged();

private:
    std::shared_ptr<UserPreferences> m_preferences;
    std::optional<AggregatedItem> m_item;
    QVariantMap m_ratings;
};

} // namespace tarvo
