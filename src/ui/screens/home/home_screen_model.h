#pragma once

// The home route's screen: the services it is made with, and the model its
// QML view binds to. The model takes the session's home view model, turns
// its rows into the row list, reads the preferences the list's sizes follow,
// decides what a focus, hover or tap on a card leads to, and runs the
// shell's selection, refreshes and the focused-card preview. The list's
// geometry (`HomeListLayout`), the key moves (`HomeKeyMoves`), the backdrop
// (`HomeBackdrop`), the expanded cards with their ratings
// (`HomeCardExpansion`), the rating settings (`HomeRatingsDisplay`) and the
// focus placement (`HomeFocusPlacement`) are objects of their own it
// composes, which QML reads as its properties.

#include "async_support/flow_guard.h"
#include "ui/navigation/route_page.h"
#include "ui/navigation/services_screen_model.h"
#include "ui/screens/home/home_backdrop.h"
#include "ui/screens/home/home_card_expansion.h"
#include "ui/screens/home/home_focus_graph.h"
#include "ui/screens/home/home_focus_placement.h"
#include "ui/screens/home/home_key_moves.h"
#include "ui/screens/home/home_list_layout.h"
#include "ui/screens/home/home_ratings_display.h"
#include "ui/screens/home/home_row_artwork.h"
#include "ui/screens/home/home_row_geometry.h"

#include <chrono>
#include <qml_singletons/qml_singletons.h>

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <optional>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class BackgroundService;
class ConnectivityService;
class AggregatedItem;
class HomePreview;
class HomeRowListModel;
class HomeSelection;
class HomeViewModel;
class MediaBarController;
class RetiringPlayers;
class MediaBarTrailer;
class MediaServerClient;
class ScreensaverController;
class Clock;
class PlaybackArbiter;
class PlaybackManager;
class PreviewPlayer;
class ProgressRefreshCoordinator;
class RoutePage;
class Timer;
class Clock;
class SocketHandler;
class ThemeMusicService;
class UserPreferences;

// The services of the session home is made with, each read when the screen
// is built (none leaves its part out).
class HomeSessionServices {
public:
    virtual ~HomeSessionServices() = default;
    virtual std::shared_ptr<HomeViewModel> viewModel() = 0;
    virtual std::shared_ptr<UserPreferences> preferences() = 0;
    virtual std::shared_ptr<BackgroundService> background() = 0;
    virtual std::shared_ptr<ThemeMusicService> themeMusic() = 0;
    virtual std::shared_ptr<ConnectivityService> connectivity() = 0;
    virtual std::shared_ptr<SocketHandler> socket() = 0;
    virtual std::shared_ptr<PlaybackManager> playback() = 0;
    virtual std::shared_ptr<PlaybackArbiter> arbiter() = 0;
    // The client of a server id, else the active one when it serves that id.
    virtual std::shared_ptr<MediaServerClient> clientFor(const QString &serverId) = 0;
};

// The players of home's previews: the focused card's and the media bar's
// trailer on the bar's clock (none: that part plays nothing).
class HomePreviewPlayers {
public:
    virtual ~HomePreviewPlayers() = default;
    virtual std::unique_ptr<PreviewPlayer> makePreviewPlayer() = 0;
    virtual std::unique_ptr<MediaBarTrailer> makeTrailer(std::shared_ptr<Clock> clock) = 0;
    // Holds the players released (by the preview, the trailer, or the screen
    // going) until their pictures have left the windows.
    virtual std::shared_ptr<RetiringPlayers> retiring() = 0;
};

// What the home screen is made with. The composition root fills it and gives
// it to the engine before QML loads.
class HomeScreenServices : public QmlServices<HomeScreenServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // No default constructor: QML takes the engine's object through create().
    using QmlServices::QmlServices;

    // None: the screen shows no rows.
    std::shared_ptr<HomeSessionServices> session;
    // None: no previews and no trailers.
    std::shared_ptr<HomePreviewPlayers> players;
    // The external ratings of an item (episode ratings when allowed); empty
    // when it has none. Absent: expanded cards show the server's ratings only.
    std::function<QCoro::Task<QMap<QString, double>>(AggregatedItem item, bool episodeRatings)> externalRatings;
    // Prefetches one image at low priority; `done(false)` on failure.
    std::function<void(const QString &url, int decodeWidth, std::function<void(bool)> done)> precacheImage;
    std::function<void(const QString &line)> log;
    // The screen's clocks and timers (the preview, the selection, focus
    // placement and the media bar); the system clock when absent.
    std::shared_ptr<Clock> clock;
    // The seasonal effect hides while it shows; none: never hidden for it.
    std::shared_ptr<ScreensaverController> screensaver;
    // The games libraries the plugin lists once known; absent or none: told by name and type.
    std::function<std::optional<QSet<QString>>()> gameLibraries;
};

// Home's screen model: the rows of the home view model as the list shows them, and every focus move.
class HomeScreenModel : public ServicesScreenModel<HomeScreenServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::RoutePage *route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(QObject *rows READ rowsObject CONSTANT)
    // The list's sizes, offsets and row shifts; the view writes the window's size into it.
    Q_PROPERTY(tarvo::HomeListLayout *listLayout READ listLayout CONSTANT)
    // The backdrop behind the rows: its image, setting, blur and decode width.
    Q_PROPERTY(tarvo::HomeBackdrop *backdrop READ backdrop CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool showSkeleton READ showSkeleton NOTIFY stateChanged)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY stateChanged)
    // Why home shows no rows, when their loads failed: no row has anything
    // to show and a section said why (the first failed row's reason); empty
    // otherwise. Home then shows this failed state in place of the rows and
    // the media bar.
    Q_PROPERTY(QString failureText READ failureText NOTIFY stateChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    Q_PROPERTY(int activeRow READ activeRow NOTIFY activeRowChanged)
    Q_PROPERTY(bool mediaBarVisible READ mediaBarVisible NOTIFY mediaBarVisibleChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY selectedChanged)
    Q_PROPERTY(QString selectedOverview READ selectedOverview NOTIFY selectedChanged)
    // The selected item's fields with "Id" and "ServerId" (what the
    // information area describes); empty with no selection.
    Q_PROPERTY(QVariantMap selectedItem READ selectedItem NOTIFY selectedChanged)
    Q_PROPERTY(bool recentSelection READ recentSelection NOTIFY recentSelectionChanged)
    // The cards of modern rows drawn expanded, and their items' additional ratings.
    Q_PROPERTY(tarvo::HomeCardExpansion *cardExpansion READ cardExpansion CONSTANT)
    // The rating settings the section under an expanded card follows, and
    // whether the cards hide the media description.
    Q_PROPERTY(tarvo::HomeRatingsDisplay *ratings READ ratings CONSTANT)
    Q_PROPERTY(QString previewKey READ previewKey NOTIFY previewChanged)
    Q_PROPERTY(bool previewReady READ previewReady NOTIFY previewChanged)
    Q_PROPERTY(QObject *previewOutput READ previewOutput NOTIFY previewChanged)
    Q_PROPERTY(tarvo::MediaBarController *mediaBar READ mediaBar NOTIFY mediaBarChanged)
    // Where focus goes over time and where the list scrolls; the view binds
    // what it sees to it and carries out its requests.
    Q_PROPERTY(tarvo::HomeFocusPlacement *placement READ placement CONSTANT)
    // The meta-object needs the complete type; the header stays lean.
    Q_MOC_INCLUDE("ui/screens/home/mediabar/media_bar_controller.h")

public:
    explicit HomeScreenModel(QObject *parent = nullptr);
    // C++ and tests: made with the services instead of the engine's.
    explicit HomeScreenModel(HomeScreenServices *services, QObject *parent = nullptr);
    ~HomeScreenModel() override;

    void componentComplete() override;

    RoutePage *route() const { return m_route; }
    void setRoute(RoutePage *route);
    QObject *rowsObject() const;
    HomeRowListModel *rows() const { return m_rows; }
    HomeListLayout *listLayout() const { return m_listLayout; }
    HomeKeyMoves *keyMoves() const;
    HomeFocusPlacement *placement() const { return m_placement; }
    MediaBarController *mediaBar() const { return m_mediaBar; }
    HomeBackdrop *backdrop() const { return m_backdrop; }
    bool loading() const;
    bool showSkeleton() const;
    bool showEmpty() const;
    QString failureText() const;
    bool offline() const;
    int activeRow() const { return m_listLayout->activeRow().value_or(-1); }
    bool mediaBarVisible() const { return m_mediaBarVisible; }
    QString selectedTitle() const;
    QString selectedOverview() const;
    QVariantMap selectedItem() const;
    HomeCardExpansion *cardExpansion() const { return m_cards; }
    HomeRatingsDisplay *ratings() const { return m_ratings; }
    bool recentSelection() const;
    QString previewKey() const;
    bool previewReady() const;
    QObject *previewOutput() const;
    HomePreview *preview() const { return m_preview.get(); }
    HomeSelection *selection() const { return m_selection.get(); }
    ProgressRefreshCoordinator *progressCoordinator() const { return m_progress.get(); }

    // ---- the list -------------------------------------------------------------------
    // The list moved to `offset`; `byUser` for a drag, flick or wheel.
    Q_INVOKABLE void scrolled(double offset, bool byUser = false);
    // The row's horizontal end is `distanceToEnd` away: pages when near.
    Q_INVOKABLE void maybeLoadMore(int row, double distanceToEnd);
    Q_INVOKABLE void retry();
    // A failed row's Retry: the rows load again, those that show stay
    // meanwhile.
    Q_INVOKABLE void retryFailedRows();
    // The application asked home to reload (the refresh bus).
    Q_INVOKABLE void refreshRequested();

    // ---- focus: where it went, and what a card leads to ----------------------------
    Q_INVOKABLE void rowFocusChanged(int row, bool focused);
    Q_INVOKABLE void mediaBarFocused();
    Q_INVOKABLE void chromeFocused(bool sidebar);
    Q_INVOKABLE void cardFocused(int row, int index);
    Q_INVOKABLE void cardHovered(int row, int index, bool entered);
    // The route a card opens by the select key; ends the preview.
    Q_INVOKABLE QString activate(int row, int index);
    // A tap or click on a card: the route it opens, or empty when the tap
    // only expanded it (on the phone the first tap on a modern card expands
    // it, the second opens it).
    Q_INVOKABLE QString cardTapped(int row, int index);
    // What the item context menu of a card shows (empty for tiles without an item).
    Q_INVOKABLE QVariantMap contextItem(int row, int index) const;

signals:
    void routeChanged();
    void stateChanged();
    void offlineChanged();
    void activeRowChanged();
    void mediaBarVisibleChanged();
    // The media bar's controller was made, once the screen has its services.
    void mediaBarChanged();
    void selectedChanged();
    void recentSelectionChanged();
    void previewChanged();
    // The progress rows were refreshed after a return: focus may need repair.
    void returnRefreshDone();

private:
    void build();
    void connectPlacement();
    void readSettings();
    void rebuildRows();
    void refocusChangedCard();
    void setActiveRow(std::optional<int> row);
    void setMediaBarVisible(bool visible);
    // The focus left the rows upwards: the selection clears, the preview ends.
    void leaveRowsUpward();
    void onPixelRatioChanged();
    void primeFocusedCardRatings();
    // The route of a card: `tapped` follows the tap's table (a studio's card
    // opens the studio's page by the select key, its item by a tap).
    QString routeFor(int row, int index, bool tapped);
    // Asks once for the additional ratings of the item of a card of a
    // modern row (not in audio rows nor static library-tile rows).
    void primeRatings(int row, int index, bool hovered);
    void onRouteActiveChanged();
    void onPreferencesChanged();
    // Loads again a media bar left without slides.
    void reloadFailedMediaBar();
    void scheduleRowPrefetch();
    void runRowPrefetch();
    const AggregatedItem *itemAt(int row, int index) const;
    home::ArtworkContext artworkFor(const QString &serverId) const;
    QCoro::Task<void> refreshAfterReturn();

    class PlacementSource;

    QPointer<RoutePage> m_route;
    bool m_complete = false;
    bool m_built = false;
    std::shared_ptr<HomeViewModel> m_viewModel;
    std::shared_ptr<UserPreferences> m_prefs;
    std::shared_ptr<BackgroundService> m_background;
    std::shared_ptr<ThemeMusicService> m_themeMusic;
    std::shared_ptr<ConnectivityService> m_connectivity;
    std::shared_ptr<PlaybackManager> m_playback;
    std::shared_ptr<Clock> m_timers;
    std::unique_ptr<ProgressRefreshCoordinator> m_progress;
    std::unique_ptr<HomeSelection> m_selection;
    std::unique_ptr<HomePreview> m_preview;
    std::unique_ptr<home::RowImagePrefetcher> m_prefetcher;
    std::unique_ptr<Timer> m_prefetchTimer;
    std::unique_ptr<Timer> m_returnTimer;
    // A load that shows nothing this long has the server checked.
    std::unique_ptr<Timer> m_slowLoadTimer;
    static constexpr std::chrono::milliseconds kSlowLoadCheck{5000};
    bool anyRowShows() const;
    void watchSlowLoad();
    HomeRowListModel *m_rows = nullptr;
    HomeListLayout *m_listLayout = new HomeListLayout(this); // a child
    // The key moves, as the placement asks them of this screen.
    std::unique_ptr<PlacementSource> m_placementSource;
    HomeFocusPlacement *m_placement = nullptr;
    home::RowImageUrlCache m_imageCache;
    // The card that has the focus, as the rows held it when it took it: a
    // row that reloads under the focus may put another item at that place.
    struct FocusedCardPlace {
        QString rowId;
        int row = -1;
        int index = -1;
        QString key;
    };
    std::optional<FocusedCardPlace> m_focusedPlace;
    HomeRatingsDisplay *m_ratings = new HomeRatingsDisplay(this); // a child
    HomeCardExpansion *m_cards = new HomeCardExpansion(this);     // a child
    HomeBackdrop *m_backdrop = new HomeBackdrop(this);            // a child
    FlowGeneration m_lifetime;
    bool m_mediaBarVisible = true;
    MediaBarController *m_mediaBar = nullptr;
    bool m_serverReachable = true;
    bool m_routeActive = true;
    double m_scrollOffset = 0;
    QStringList m_snapshot;
};

} // namespace tarvo
