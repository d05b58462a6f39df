#pragma once

#include "ui/components/drawn/drawn_item.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// What a media card marks on its artwork, and from what: the item's type,
// whether it was played, how many children are unplayed, how far it was
// played, the request service's media type and status, the favourite and
// the anime audio kind give the corner mark (a watched check, an unplayed
// count or a request's status dot, as the watched-indicator preference
// says), the badges and the progress. The base of MediaCardItem, which
// makes the mark parts from it; it follows the preference its engine's
// MediaServices tell unless the owner sets the behaviour.
class MediaCardMarks : public DrawnItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString itemType READ itemType WRITE setItemType NOTIFY itemTypeChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite WRITE setIsFavorite NOTIFY isFavoriteChanged)
    Q_PROPERTY(bool isPlayed READ isPlayed WRITE setIsPlayed NOTIFY isPlayedChanged)
    Q_PROPERTY(QVariant unplayedCount READ unplayedCount WRITE setUnplayedCount NOTIFY unplayedCountChanged)
    Q_PROPERTY(QVariant playedPercentage READ playedPercentage WRITE setPlayedPercentage NOTIFY playedPercentageChanged)
    // The watched-indicator preference's value index (always, hideUnwatched,
    // episodesOnly, never). Unless set, the card follows the setting its
    // engine's MediaServices tell.
    Q_PROPERTY(int watchedIndicatorBehavior READ watchedIndicatorBehavior WRITE setWatchedIndicatorBehavior
                   NOTIFY watchedIndicatorBehaviorChanged)
    Q_PROPERTY(QString seerrMediaType READ seerrMediaType WRITE setSeerrMediaType NOTIFY seerrMediaTypeChanged)
    Q_PROPERTY(QVariant seerrStatus READ seerrStatus WRITE setSeerrStatus NOTIFY seerrStatusChanged)
    Q_PROPERTY(bool genreTile READ genreTile WRITE setGenreTile NOTIFY genreTileChanged)
    // The item whose anime audio kind the companion plugin may tell ("" for none).
    Q_PROPERTY(QString animeAudioItemId READ animeAudioItemId WRITE setAnimeAudioItemId NOTIFY animeAudioItemIdChanged)

    Q_PROPERTY(int cornerMark READ cornerMark NOTIFY marksChanged)
    Q_PROPERTY(bool badgesShown READ badgesShown NOTIFY marksChanged)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY marksChanged)
    // "movie" or "tv" for a request-service media type, else "".
    Q_PROPERTY(QString requestMediaType READ requestMediaType NOTIFY marksChanged)

public:
    explicit MediaCardMarks(QQuickItem *parent = nullptr);

    QString itemType() const { return m_itemType; }
    void setItemType(const QString &type);
    bool isFavorite() const { return m_isFavorite; }
    void setIsFavorite(bool favorite);
    bool isPlayed() const { return m_isPlayed; }
    void setIsPlayed(bool played);
    QVariant unplayedCount() const { return m_unplayedCount; }
    void setUnplayedCount(const QVariant &count);
    QVariant playedPercentage() const { return m_playedPercentage; }
    void setPlayedPercentage(const QVariant &percentage);
    int watchedIndicatorBehavior() const { return m_watchedIndicatorBehavior; }
    void setWatchedIndicatorBehavior(int behavior);
    QString seerrMediaType() const { return m_seerrMediaType; }
    void setSeerrMediaType(const QString &type);
    QVariant seerrStatus() const { return m_seerrStatus; }
    void setSeerrStatus(const QVariant &status);
    bool genreTile() const { return m_genreTile; }
    void setGenreTile(bool tile);
    QString animeAudioItemId() const { return m_animeAudioItemId; }
    void setAnimeAudioItemId(const QString &id);

    int cornerMark() const { return m_marks.cornerMark; }
    bool badgesShown() const { return m_marks.badges; }
    // More badges than the media type: they stack in the badge column.
    bool badgesStacked() const { return m_isFavorite || !m_animeAudioItemId.isEmpty(); }
    double progressFraction() const { return m_marks.progress; }
    QString requestMediaType() const { return m_marks.requestType; }

signals:
    void itemTypeChanged();
    void isFavoriteChanged();
    void isPlayedChanged();
    void unplayedCountChanged();
    void playedPercentageChanged();
    void watchedIndicatorBehaviorChanged();
    void seerrMediaTypeChanged();
    void seerrStatusChanged();
    void genreTileChanged();
    void animeAudioItemIdChanged();
    // The corner mark, the badges, the progress and the request media type
    // follow from the same few inputs and are read together by the marks.
    void marksChanged();

protected:
    void componentComplete() override;
    // After any input moved, changed marks or not (the card makes or drops
    // its parts), from completion on.
    virtual void marksMoved() {}

private:
    struct Marks {
        int cornerMark = 0;
        bool badges = false;
        double progress = 0;
        QString requestType;
    };
    void updateMarks();

    QString m_itemType;
    QVariant m_unplayedCount;
    QVariant m_playedPercentage;
    QVariant m_seerrStatus;
    QString m_seerrMediaType;
    QString m_animeAudioItemId;
    Marks m_marks;
    int m_watchedIndicatorBehavior = 0;
    bool m_watchedIndicatorBehaviorSet = false; // set by the owner: the setting is not followed
    bool m_isFavorite = false;
    bool m_isPlayed = false;
    bool m_genreTile = false;
    bool m_marksCompleted = false;
};

} // namespace tarvo
