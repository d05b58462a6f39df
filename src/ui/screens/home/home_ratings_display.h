#pragma once

// How home's cards show ratings, as the settings say: whether the additional
// ratings are asked for, which ratings show and in what order, their labels
// and badges, the personal rating as stars, and whether the media
// description is hidden. The screen model reads the settings into it.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

struct HomeRatingSettings {
    bool additional = false;
    QString enabled = QStringLiteral("stars,imdb,tmdb,tomatoes,metacritic");
    bool labels = true;
    bool badges = true;
    bool personalStars = false;
    bool hideDescription = false;
    bool episodeRatings = false;
    bool operator==(const HomeRatingSettings &) const = default;
};

class HomeRatingsDisplay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of HomeScreenModel")

    Q_PROPERTY(bool additional READ additional NOTIFY changed)
    Q_PROPERTY(QString enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool labels READ labels NOTIFY changed)
    Q_PROPERTY(bool badges READ badges NOTIFY changed)
    Q_PROPERTY(bool personalStars READ personalStars NOTIFY changed)
    Q_PROPERTY(bool hideDescription READ hideDescription NOTIFY changed)

public:
    explicit HomeRatingsDisplay(QObject *parent) : QObject(parent) {}

    bool additional() const { return m_settings.additional; }
    QString enabled() const { return m_settings.enabled; }
    bool labels() const { return m_settings.labels; }
    bool badges() const { return m_settings.badges; }
    bool personalStars() const { return m_settings.personalStars; }
    bool hideDescription() const { return m_settings.hideDescription; }
    const HomeRatingSettings &settings() const { return m_settings; }

    // The settings as read again; told when they moved.
    void set(const HomeRatingSettings &settings)
    {
        if (settings == m_settings)
            return;
        m_settings = settings;
        emit changed();
    }

signals:
    // The choices are read together.
    void changed();

private:
    HomeRatingSettings m_settings;
};

} // namespace tarvo
