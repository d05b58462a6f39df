/*
 * Declares the QML element behind the information area: an item map and a few settings go in, and
 * display-ready values come out, each with its own change signal. The writable properties have
 * setters that refresh what depends on them, while the read-only ones are filled by the private
 * methods. Some values arrive later than others, because the external ratings and the summary come
 * from coroutines. A view should therefore follow the signals and not read everything once after
 * setting the item.
 */
#pragma once

// The content of the information area for one focused item: its title or
// logo, overview, server ratings, the external ratings (asked once, when
// additional ratings are on) and, for a library, the summary of what it
// holds (asked again when the language changes).

#include "async_support/flow_guard.h"
#include <qml_singletons/engine_parts.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class AggregatedItem;
class MediaServices;

// The services may be absent. Title, overview and server ratings are still filled then, while
// logo, external ratings and summary stay empty.
class InfoAreaState : public TakesEngineParts<QmlMade<>, MediaServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The item's fields as the server sends them, with "Id" and "ServerId".
    Q_PROPERTY(QVariantMap item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool additionalRatings READ additionalRatings WRITE setAdditionalRatings NOTIFY additionalRatingsChanged)
    Q_PROPERTY(bool episodeRatings READ episodeRatings WRITE setEpisodeRatings NOTIFY episodeRatingsChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY localeNameChanged)
    Q_PROPERTY(int logoWidth READ logoWidth WRITE setLogoWidth NOTIFY logoWidthChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString overview READ overview NOTIFY overviewChanged)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY logoUrlChanged)
    Q_PROPERTY(QVariant communityRating READ communityRating NOTIFY communityRatingChanged)
    Q_PROPERTY(QVariant criticRating READ criticRating NOTIFY criticRatingChanged)
    Q_PROPERTY(QVariantMap externalRatings READ externalRatings NOTIFY externalRatingsChanged)
    Q_PROPERTY(bool hasRatings READ hasRatings NOTIFY hasRatingsChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)

public:
    explicit InfoAreaState(QObject *parent = nullptr);
    // For C++ and tests: the services are given, not asked of the engine.
    explicit InfoAreaState(MediaServices *services, QObject *parent = nullptr);
    // Defined in the .cpp file, where AggregatedItem is a complete type: the unique_ptr member
    // cannot delete one that is only declared.
    ~InfoAreaState() override;

    QVariantMap item() const { return m_item; }
    void setItem(const QVariantMap &item);
    bool additionalRatings() const { return m_additional; }
    void setAdditionalRatings(bool on);
    bool episodeRatings() const { return m_episodeRatings; }
    void setEpisodeRatings(bool on);
    QString localeName() const { return m_locale; }
    void setLocaleName(const QString &locale);
    int logoWidth() const { return m_logoWidth; }
    void setLogoWidth(int width);

    QString title() const { return m_title; }
    QString overview() const { return m_overview; }
    QString logoUrl() const { return m_logoUrl; }
    // An invalid QVariant means that there is no rating, which keeps a real rating of 0 apart from
    // a missing one.
    QVariant communityRating() const { return m_community; }
    QVariant criticRating() const { return m_critic; }
    QVariantMap externalRatings() const { return m_external; }
    // True when at least one of the external, community and critic ratings is there.
    bool hasRatings() const;
    QString summary() const { return m_summary; }

    void componentComplete() override;

signals:
    void itemChanged();
    void additionalRatingsChanged();
    void episodeRatingsChanged();
    void localeNameChanged();
    void logoWidthChanged();
    void titleChanged();
    void overviewChanged();
    void logoUrlChanged();
    void communityRatingChanged();
    void criticRatingChanged();
    void externalRatingsChanged();
    void hasRatingsChanged();
    void summaryChanged();

private:
    // Holds description back for an object made by QML; componentComplete() releases it.
    void takeFromEngine(MediaServices *services) override;
    void describe();
    void refreshLogo();
    // Callers do not await the two loads. Each catches the request's std::exception itself and
    // leaves its property as it was, which is empty after describe().
    QCoro::Task<> loadRatings();
    QCoro::Task<> loadSummary();
    void setExternal(const QVariantMap &ratings);
    void setSummaryText(const QString &text);

    // Starts true so that an object given its services in C++, without the QML steps, describes an
    // item as soon as it is set.
    bool m_complete = true;
    // Null while no item is described; the loads and the logo test it before use.
    std::unique_ptr<AggregatedItem> m_aggregated;
    QVariantMap m_item;
    bool m_additional = false;
    bool m_episodeRatings = false;
    QString m_locale = QStringLiteral("en");
    int m_logoWidth = 400;
    QString m_title;
    QString m_overview;
    QString m_logoUrl;
    QVariant m_community;
    QVariant m_critic;
    QVariantMap m_external;
    QString m_summary;
    // Counted apart from the summary loads, so that a language change restarts the summary without
    // dropping ratings still on their way.
    FlowGeneration m_ratingLoads;
    FlowGeneration m_summaryLoads;
};

} // namespace tarvo
