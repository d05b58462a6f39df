#pragma once

// The media widgets' rules for QML: the card and row rules, the ratings and
// facts models, and the brand marks' vector paths. QML only draws.

#include <qml_singletons/engine_parts.h>
#include "ui/components/media/rating_marks.h"
#include "util/models/record_list_model.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class L10n;

class CardRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Mark { NoMark, StatusDotMark, WatchedMark, UnplayedMark };
    Q_ENUM(Mark)

    using QObject::QObject;

    Q_INVOKABLE double aspectRatioForType(const QString &type) const;
    Q_INVOKABLE double focusScale() const;
    Q_INVOKABLE double focusGap(double cardWidth, double minimum = 12) const;
    Q_INVOKABLE QString iconForType(const QString &type) const;
    Q_INVOKABLE double genreLabelFontSize(double width) const;
    Q_INVOKABLE double labelLineHeight(double fontSize, double textScale = 1) const;
    Q_INVOKABLE int maxDecodeWidth(double aspectRatio) const;
    // behavior: the watched-indicator preference's value index; unplayedCount
    // and seerrStatus may be undefined.
    Q_INVOKABLE int cornerMark(int behavior, bool played, const QString &itemType, const QVariant &unplayedCount,
                               const QVariant &seerrStatus) const;
    Q_INVOKABLE QString unplayedLabel(qint64 count) const;
    Q_INVOKABLE double progressFraction(const QVariant &playedPercentage) const;
    Q_INVOKABLE QString bannerText(const QVariant &title, const QVariant &subtitle, bool hasDetails) const;
    // contentHeight, gap, topPadding, bodyHeight and focusRoom of a titled row.
    Q_INVOKABLE QVariantMap libraryRowMetrics(double cardHeight, double scale, bool focusExpansion) const;
    Q_INVOKABLE double buttonContentScale(double width, double height) const;
    // The target of an arrow press, or -1 when the list is at that edge.
    Q_INVOKABLE double arrowScrollTarget(double offset, double maxExtent, double delta) const;
    Q_INVOKABLE bool nowNextSideBySide(double width) const;
    Q_INVOKABLE bool matchesEpisodeFilter(int filter, bool played, double positionMicros) const;
    Q_INVOKABLE QString programmeLine(bool loading, const QString &title) const;
    Q_INVOKABLE QString programmeHeading(const QString &word, const QString &timeText) const;
    Q_INVOKABLE QString previousChannelTooltip(const QString &channelName) const;
    Q_INVOKABLE bool largeRatingLayout(double windowWidth, double windowHeight) const;
    Q_INVOKABLE double uiScaleFactor(const QString &name) const;
    Q_INVOKABLE bool isTV() const;
    Q_INVOKABLE bool isPhone() const;
    // An anime marker pill's catalogue message and colour by its key.
    Q_INVOKABLE QString animePillMessage(const QString &key) const;
    Q_INVOKABLE QColor animePillColor(const QString &key) const;
};

// Its labels follow the interface language: a language chosen while the row
// shows relabels it.
class RatingsRowModel : public TakesEngineParts<QmlMade<>, L10n> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // External ratings by source key.
    Q_PROPERTY(QVariantMap ratings READ ratings WRITE setRatings NOTIFY ratingsChanged)
    Q_PROPERTY(QVariant communityRating READ communityRating WRITE setCommunityRating NOTIFY communityRatingChanged)
    Q_PROPERTY(QVariant criticRating READ criticRating WRITE setCriticRating NOTIFY criticRatingChanged)
    Q_PROPERTY(QVariant personalRating READ personalRating WRITE setPersonalRating NOTIFY personalRatingChanged)
    Q_PROPERTY(bool enableAdditionalRatings READ enableAdditionalRatings WRITE setEnableAdditionalRatings
                   NOTIFY enableAdditionalRatingsChanged)
    Q_PROPERTY(QString enabledRatings READ enabledRatings WRITE setEnabledRatings NOTIFY enabledRatingsChanged)
    Q_PROPERTY(bool personalStars READ personalStars WRITE setPersonalStars NOTIFY personalStarsChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *marks READ marks CONSTANT)

public:
    explicit RatingsRowModel(QObject *parent = nullptr);

    QVariantMap ratings() const { return m_ratings; }
    void setRatings(const QVariantMap &value);
    QVariant communityRating() const { return m_community; }
    void setCommunityRating(const QVariant &value);
    QVariant criticRating() const { return m_critic; }
    void setCriticRating(const QVariant &value);
    QVariant personalRating() const { return m_personal; }
    void setPersonalRating(const QVariant &value);
    bool enableAdditionalRatings() const { return m_additional; }
    void setEnableAdditionalRatings(bool value);
    QString enabledRatings() const { return m_enabled; }
    void setEnabledRatings(const QString &value);
    bool personalStars() const { return m_personalStars; }
    void setPersonalStars(bool value);
    RecordListModel<ratings::RatingMarkRow> *marks() const { return m_marks; }


signals:
    void ratingsChanged();
    void communityRatingChanged();
    void criticRatingChanged();
    void personalRatingChanged();
    void enableAdditionalRatingsChanged();
    void enabledRatingsChanged();
    void personalStarsChanged();

private:
    void takeFromEngine(L10n *l10n) override;

    void refresh();

    QVariantMap m_ratings;
    QVariant m_community;
    QVariant m_critic;
    QVariant m_personal;
    bool m_additional = false;
    QString m_enabled = QStringLiteral("stars,imdb,tmdb,tomatoes,metacritic");
    bool m_personalStars = false;
    RecordListModel<ratings::RatingMarkRow> *m_marks;
};

// A part of the facts line.
struct FactRow {
    int kind = 0; // FactPart::Kind
    QString text;
    bool last = false;
    bool operator==(const FactRow &other) const = default;
};

class FactsLineModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The item's fields as the server sends them.
    Q_PROPERTY(QVariantMap item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool showCommunityRating READ showCommunityRating WRITE setShowCommunityRating
                   NOTIFY showCommunityRatingChanged)
    Q_PROPERTY(QString summary READ summary WRITE setSummary NOTIFY summaryChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *parts READ parts CONSTANT)

public:
    enum Kind { Text, Badge, Rating };
    Q_ENUM(Kind)

    explicit FactsLineModel(QObject *parent = nullptr);

    QVariantMap item() const { return m_item; }
    void setItem(const QVariantMap &value);
    bool showCommunityRating() const { return m_showCommunity; }
    void setShowCommunityRating(bool value);
    QString summary() const { return m_summary; }
    void setSummary(const QString &value);
    RecordListModel<FactRow> *parts() const { return m_parts; }

signals:
    void itemChanged();
    void showCommunityRatingChanged();
    void summaryChanged();

private:
    void refresh();

    QVariantMap m_item;
    bool m_showCommunity = false;
    QString m_summary;
    RecordListModel<FactRow> *m_parts;
};

// The server and request-service marks as SVG path texts for QML shapes, each
// parsed once from its compact path text.
class BrandMarks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Design square 256.
    Q_PROPERTY(QString jellyfin READ jellyfin CONSTANT)
    // Design square of about 737, drawn at 0.82 inside a margin of 64.
    Q_PROPERTY(QString emby READ emby CONSTANT)
    // Design square 96.
    Q_PROPERTY(QString seerrOuterCircle READ seerrOuterCircle CONSTANT)
    Q_PROPERTY(QString seerrCrescent READ seerrCrescent CONSTANT)
    Q_PROPERTY(QString seerrTopLeftArc READ seerrTopLeftArc CONSTANT)
    Q_PROPERTY(QString seerrShadowRing READ seerrShadowRing CONSTANT)

public:
    using QObject::QObject;
    QString jellyfin() const;
    QString emby() const;
    QString seerrOuterCircle() const;
    QString seerrCrescent() const;
    QString seerrTopLeftArc() const;
    QString seerrShadowRing() const;
    // The compact path texts.
    static const char *const kJellyfin;
    static const char *const kEmby;
    static const char *const kSeerrOuterCircle;
    static const char *const kSeerrCrescent;
    static const char *const kSeerrTopLeftArc;
    static const char *const kSeerrShadowRing;
};

} // namespace tarvo
