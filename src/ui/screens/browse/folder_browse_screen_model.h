#pragma once

// The folder browser's model for QML: it makes the page's view model for the
// route's server (else the active one), loads the route's folder, turns the
// items into cards and the trail into chips, works out the grid, pages as
// the view nears the end, and tells where a card or a chip leads. A second
// open of one card within 500 ms is ignored.

#include "data/viewmodels/folder_browse_view_model.h"
#include "ui/components/images/browsing_backdrop.h"
#include "ui/navigation/route_screen_model.h"
#include "util/models/record_list_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class BackgroundService;
class Clock;
class UserPreferences;

class FolderBrowseServices : public QmlServices<FolderBrowseServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Factory = std::function<std::unique_ptr<FolderBrowseViewModel>(const std::optional<QString> &serverId)>;

    using QmlServices::QmlServices;

    Factory makeViewModel; // none without a signed-in server
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<Clock> clock; // the system's when none
    std::shared_ptr<BackgroundService> background; // none: no backdrop behind the page
};

struct FolderCardRow {
    QString id;
    QString title;
    QString subtitle;
    QString imageUrl;
    QString itemType;
    double aspectRatio = 16.0 / 9.0;
    bool isFavorite = false;
    bool isPlayed = false;
    int unplayedCount = -1;
    double progress = -1;
    QString location;
    bool operator==(const FolderCardRow &) const = default;
};

struct FolderCrumbRow {
    QString label;
    bool isCurrent = false;
    QString location; // empty for the current chip
    bool operator==(const FolderCrumbRow &) const = default;
};

class FolderBrowseScreenModel : public RouteScreenModel<FolderBrowseServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QObject *cards READ cards CONSTANT)
    Q_PROPERTY(QObject *crumbs READ crumbs CONSTANT)
    Q_PROPERTY(double smallestAspect READ smallestAspect NOTIFY changed)
    Q_PROPERTY(bool cardsHaveSubtitles READ cardsHaveSubtitles NOTIFY changed)
    Q_PROPERTY(int watchedIndicatorBehavior READ watchedIndicatorBehavior NOTIFY changed)
    Q_PROPERTY(tarvo::BrowsingBackdrop *backdrop READ backdrop CONSTANT)

public:
    enum class Body { Loading, Error, Empty, Grid };
    Q_ENUM(Body)

    explicit FolderBrowseScreenModel(QObject *parent = nullptr);
    FolderBrowseScreenModel(FolderBrowseServices *services, QObject *parent = nullptr);
    ~FolderBrowseScreenModel() override;


    FolderBrowseViewModel *viewModel() const { return m_viewModel.get(); }
    Body body() const;
    QString errorText() const;
    bool hasMore() const { return m_viewModel && m_viewModel->hasMore(); }
    QObject *cards() const;
    QObject *crumbs() const;
    RecordListModel<FolderCardRow> *cardModel() const { return m_cards; }
    RecordListModel<FolderCrumbRow> *crumbModel() const { return m_crumbs; }
    double smallestAspect() const { return m_smallestAspect; }
    bool cardsHaveSubtitles() const { return m_hasSubtitles; }
    int watchedIndicatorBehavior() const;
    BrowsingBackdrop *backdrop() const { return m_backdrop; }

    // {columns, tileWidth, cellHeight} for the grid's width.
    Q_INVOKABLE QVariantMap geometry(double width, double textScale = 1) const;
    // Where the card leads; empty for a second open within 500 ms, or out of range.
    Q_INVOKABLE QString open(int index);
    Q_INVOKABLE void scrolledTo(double offset, double contentExtent, double viewport);
    Q_INVOKABLE void cellShown(int index);
    // A card took the focus: its backdrop goes behind the page once the focus rested.
    Q_INVOKABLE void cardFocused(int index);
    // The context menu's item map of a card; empty for no card.
    Q_INVOKABLE QVariantMap contextItem(int index) const;

    static int gridColumns(double width);

signals:
    void changed();

private:
    void servicesTaken(QQmlEngine *engine) override;
    void begin(const QVariantMap &args) override;
    void makeParts();
    void rebuild();
    const AggregatedItem *cardItem(int index) const;

    std::optional<QString> m_serverId;
    std::unique_ptr<FolderBrowseViewModel> m_viewModel;
    RecordListModel<FolderCardRow> *m_cards;
    RecordListModel<FolderCrumbRow> *m_crumbs;
    BrowsingBackdrop *m_backdrop = nullptr;
    double m_smallestAspect = 16.0 / 9.0;
    bool m_hasSubtitles = false;
    double m_tileWidth = 170;
    QString m_lastOpenedId;
    qint64 m_lastOpenedAt = 0;
};

} // namespace tarvo
