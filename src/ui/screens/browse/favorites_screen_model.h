#pragma once

// The favourites page's model for QML: it makes the page's view model and
// loads it, turns the current tab's items (or the grid's) into cards, keeps
// the selected tab inside the visible types, works out the grid, pages as
// the view nears the end, and carries the sort and display choices to the
// view model. The view binds, lays out and forwards keys.

#include "data/viewmodels/favorites_view_model.h"
#include "ui/components/images/browsing_backdrop.h"
#include "ui/screens/browse/focused_item_panel.h"
#include "ui/navigation/route_screen_model.h"
#include "util/models/record_list_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class BackgroundService;
class Clock;
class UserPreferences;

class FavoritesServices : public QmlServices<FavoritesServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    std::function<std::unique_ptr<FavoritesViewModel>()> makeViewModel; // none without a signed-in server
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<BackgroundService> background; // none: no backdrop behind the page
    std::shared_ptr<Clock> clock;                  // the system's when none
};

struct FavoriteCardRow {
    QString id;
    QString title;
    QString subtitle;
    QString imageUrl;
    QString itemType;
    double aspectRatio = 2.0 / 3.0;
    bool isFavorite = false;
    bool isPlayed = false;
    int unplayedCount = -1;
    double progress = -1;
    QString location;
    bool operator==(const FavoriteCardRow &) const = default;
};

class FavoritesScreenModel : public RouteScreenModel<FavoritesServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QStringList tabLabels READ tabLabels NOTIFY changed)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY changed)
    Q_PROPERTY(bool homeStyle READ homeStyle NOTIFY changed)
    Q_PROPERTY(int imageType READ imageType NOTIFY changed)
    Q_PROPERTY(int posterSize READ posterSize NOTIFY changed)
    Q_PROPERTY(int sortBy READ sortBy NOTIFY changed)
    Q_PROPERTY(bool descending READ descending NOTIFY changed)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)
    Q_PROPERTY(tarvo::FocusedItemPanel *focused READ focused CONSTANT)
    Q_PROPERTY(tarvo::BrowsingBackdrop *backdrop READ backdrop CONSTANT)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(int watchedIndicatorBehavior READ watchedIndicatorBehavior NOTIFY changed)
    Q_PROPERTY(QObject *cards READ cards CONSTANT)

public:
    enum class Body { Loading, Error, Empty, Tabs, Grid };
    Q_ENUM(Body)

    explicit FavoritesScreenModel(QObject *parent = nullptr);
    FavoritesScreenModel(FavoritesServices *services, QObject *parent = nullptr);
    ~FavoritesScreenModel() override;


    FavoritesViewModel *viewModel() const { return m_viewModel.get(); }
    Body body() const;
    QString errorText() const;
    QString countText() const;
    QStringList tabLabels() const;
    int selectedTab() const { return m_selectedTab; }
    bool homeStyle() const;
    int imageType() const;
    int posterSize() const;
    int sortBy() const;
    bool descending() const;
    QVariantList sortOptions() const;
    FocusedItemPanel *focused() const { return m_focused; }
    BrowsingBackdrop *backdrop() const { return m_backdrop; }
    bool loadingMore() const;
    int watchedIndicatorBehavior() const;
    QObject *cards() const;
    RecordListModel<FavoriteCardRow> *cardModel() const { return m_cards; }

    // {columns, cellWidth, cellHeight, side} for the grid's width.
    Q_INVOKABLE QVariantMap geometry(double width, bool compact, bool tv) const;
    Q_INVOKABLE void selectTab(int index);
    Q_INVOKABLE void retry();
    // A card took the focus (or the pointer): the header's panel shows it and,
    // once the focus rested, the backdrop behind the page is its.
    Q_INVOKABLE void cardFocused(int index);
    // The pointer left a card: the panel empties.
    Q_INVOKABLE void cardLeft();
    // The context menu's item map of a card; empty for no card.
    Q_INVOKABLE QVariantMap contextItem(int index) const;
    // The scroll position is within 400 pixels of the end: the next page.
    Q_INVOKABLE void scrolledTo(double offset, double contentExtent, double viewport);
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void chooseSort(int sortBy);
    Q_INVOKABLE void chooseViewStyle(int style);
    Q_INVOKABLE void chooseImageType(int type);
    Q_INVOKABLE void choosePosterSize(int size);

    // The fixed English labels of the per-type tabs.
    static QString typeLabel(const QString &itemType);
    static int gridColumns(double width, double side, double spacing, double cardWidth, int fewest);

signals:
    void changed();

private:
    void servicesTaken(QQmlEngine *engine) override;
    bool hasServices() const override;
    void begin(const QVariantMap &args) override;
    void rebuild();
    void makeParts();
    std::optional<AggregatedItem> cardItem(int index) const;
    QString currentType() const;
    double nominalCardWidth() const;

    std::unique_ptr<FavoritesViewModel> m_viewModel;
    RecordListModel<FavoriteCardRow> *m_cards;
    FocusedItemPanel *m_focused = nullptr;
    BrowsingBackdrop *m_backdrop = nullptr;
    int m_selectedTab = 0;
};

} // namespace tarvo
