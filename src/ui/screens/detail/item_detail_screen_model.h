#pragma once

// What a detail page is made with, and the page's model for QML: it makes
// the page's view model once the route is known and starts its load, and
// keeps what every layout of the page shares: the backdrop (following the
// focused card after a short pause), theme music, the refresh when the user
// comes back to the page, the back key that only collapsed a text, and play
// from a chapter. The layouts read the view model; the view shows it as
// plain text.

#include "data/models/aggregated_item.h"
#include "data/models/movie_database_images.h"
#include "data/viewmodels/direct_play_check.h"
#include "playback/services/detail_play_launcher.h"
#include "playback/services/detail_play_request.h"
#include "ui/components/media/expandable_text.h"
#include "ui/navigation/route_page.h"
#include "ui/navigation/services_screen_model.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/components/media/track_sheet_host.h"

#include <qml_singletons/qml_singletons.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class BackgroundService;
class ItemActionDialogs;
struct DeleteItemFailure;
class DownloadService;
class OfflineRepository;
class RemotePlaybackStandIn;
class CastPicker;
class ItemDetailViewModel;
class Timer;
class Clock;
class MediaServerClient;
class StartupFallbackPrompt;
class SnackBarQueue;
class ThemeMusicService;
struct ItemDetailRoute;

// What the signed-in user may do, as the server granted it.
struct DetailUserRights {
    bool isAdministrator = false;
    bool canDownload = false;
    bool canManageSubtitles = false;
};

// The window's short messages at the bottom.
class DetailMessages {
public:
    virtual ~DetailMessages() = default;
    virtual void showMessage(const QString &text) = 0;
    // A message with a spinner for as long as some work runs (at most 45 s);
    // its id is what `hideMessage` takes away.
    virtual int showProgress(const QString &text) = 0;
    virtual void hideMessage(int id) = 0;
    // A message for a given time in milliseconds.
    virtual void showMessageFor(const QString &text, int durationMs) = 0;
};

// The window's snack bars.
class SnackBarDetailMessages final : public DetailMessages {
public:
    explicit SnackBarDetailMessages(SnackBarQueue *snackBars) : m_snackBars(snackBars) {}
    void showMessage(const QString &text) override;
    int showProgress(const QString &text) override;
    void hideMessage(int id) override;
    void showMessageFor(const QString &text, int durationMs) override;

private:
    SnackBarQueue *m_snackBars;
};

// Where a page leads the application.
class DetailNavigation {
public:
    virtual ~DetailNavigation() = default;
    // Gives the page on top a location that shows it again (an automatic
    // start drops its flag).
    virtual void relocate(RoutePage *page, const QString &location) = 0;
    // Sends the app to a location, dropping the page stack (after a deletion).
    virtual void goTo(const QString &location) = 0;
    // Pushes a location with its extra value over the page and completes
    // with the result the pushed page closed with.
    virtual QCoro::Task<QVariant> pushForResult(QString location, QVariant extra) = 0;
    // Asks home to load its rows again (an item was deleted).
    virtual void refreshHome() = 0;
};

// The player as a page sees it (a press starts through the launcher,
// ItemDetailServices::launcher).
class DetailPlayback {
public:
    virtual ~DetailPlayback() = default;
    // The streams the running playback resolved for an item, while it plays
    // that item and they are fresh; none otherwise.
    virtual std::optional<MediaStreamList> playingStreams(const QString &itemId) = 0;
    // Marks an item's resolved streams outdated (a subtitle was added on
    // the server), until its next resolution.
    virtual void markStreamsOutdated(const QString &itemId) = 0;
    // A track sheet's queue entries: after the playing item, at the end of
    // the queue.
    virtual void playNext(const AggregatedItem &item) = 0;
    virtual void addToQueue(const AggregatedItem &item) = 0;
};

// What playback would do with an item's version on this device.
class DetailPlayForecast {
public:
    virtual ~DetailPlayForecast() = default;
    // The tracks playback of an item's version would pick (the page's
    // choices first).
    virtual DetailTrackChoice highlightedTracks(const AggregatedItem &item, const std::optional<QString> &mediaSourceId,
                                                std::optional<int> audio, std::optional<int> subtitle) = 0;
    // Whether the item's server would play its file directly on this
    // device, and why not.
    virtual QCoro::Task<DirectPlayVerdict> directPlayVerdict(AggregatedItem item, DirectPlayKey key) = 0;
};

// The signed-in session as a page sees it.
class DetailSession {
public:
    virtual ~DetailSession() = default;
    // The session's theme music, taken by each page when it opens (it is
    // made again for every session); none: no theme songs.
    virtual std::shared_ptr<ThemeMusicService> themeMusic() = 0;
    // The signed-in client of a server (empty id: the active one); none
    // when no server is signed in.
    virtual std::shared_ptr<MediaServerClient> clientFor(const QString &serverId) = 0;
    // The signed-in user's rights; none without a user.
    virtual std::optional<DetailUserRights> currentUser() = 0;
    // The request service's display name.
    virtual QString seerrLabel() = 0;
    // A track's favourite.
    virtual QCoro::Task<void> setFavorite(QString itemId, bool favorite) = 0;
};

// The composition root fills it and provides it to the engine before QML
// loads; an engine given none gets an empty one, and its detail pages stay
// in their loading state. A track sheet's entries run through it, on the
// item page and on a library's song list.
class ItemDetailServices : public QmlServices<ItemDetailServices>, public TrackSheetServices {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Factory = std::function<std::unique_ptr<ItemDetailViewModel>(const ItemDetailRoute &route)>;
    // A start as one callback (see DetailPlayLaunch::play).
    using Play = std::function<QCoro::Task<void>(RoutePage *page, AggregatedItem item, DetailPlayRequest request)>;

    // No default constructor: QML takes the engine's object through create().
    using QmlServices::QmlServices;

    // The playback's start for the music library and the media widgets;
    // none without playback.
    Play startEntry() const;

    // None when no signed-in server can show the item.
    Factory makeViewModel;
    std::shared_ptr<BackgroundService> background; // none: the page draws no backdrop
    // None: only logged.
    std::shared_ptr<DetailMessages> messages;
    // None: no location changes, nothing pushed or refreshed.
    std::shared_ptr<DetailNavigation> navigation;
    // None: presses start nothing.
    std::shared_ptr<DetailPlayLaunch> launcher;
    // None: no streams are known, nothing is queued.
    std::shared_ptr<DetailPlayback> playback;
    // None: no track is marked and the details tab shows no verdict.
    std::shared_ptr<DetailPlayForecast> forecast;
    // None: no theme songs, no client, no rights, no favourites.
    std::shared_ptr<DetailSession> session;
    // The window's snack bars, for an outcome told in its tone (the request
    // service's actions); none: such a message shows as any other message.
    QPointer<SnackBarQueue> snackBars;
    // The transcode question of a failed Dolby Vision start, provided to the
    // engine beside these services; owned by them.
    StartupFallbackPrompt *startupPrompt = nullptr;
    std::shared_ptr<Clock> timers;    // none: the event loop's timers and a monotonic clock
    QString movieDatabaseImageRoot = MovieDatabaseImageSettings().imageBase;
    // Where adding items to a playlist opens its dialog; none: a message
    // says it is not available.
    QPointer<ItemActionDialogs> listDialogs;
    // Downloads of the items shown; none: no download buttons.
    std::shared_ptr<DownloadService> downloads;
    // The offline store's rows: whether a track's copy is complete.
    std::shared_ptr<OfflineRepository> offline;
    // SyncPlay; none: no group buttons.
    std::shared_ptr<RemotePlaybackStandIn> remotePlayback;
    // The play-to picker; none: no cast button.
    CastPicker *castPicker = nullptr;

    std::shared_ptr<DownloadService> sheetDownloads() const override { return downloads; }
    std::shared_ptr<OfflineRepository> sheetOffline() const override { return offline; }
    std::optional<bool> sheetUserMayDownload() const override;
    void sheetPlayNext(const AggregatedItem &track) override;
    void sheetAddToQueue(const AggregatedItem &track) override;
    void sheetAddToPlaylist(const AggregatedItem &track) override;
    void sheetToggleFavorite(const AggregatedItem &track) override;
    void sheetTell(const QString &text, int durationMs) override;
};

// Shows a message through the services (for `durationMs` when above 0);
// without services it is only logged.
void tellThrough(const ItemDetailServices *services, const QString &text, int durationMs = 0);
// Opens the add-to-playlist dialog for the items; where there is none, a
// message says it is not available.
void offerAddToPlaylist(const ItemDetailServices *services, const QStringList &itemIds, const QString &serverId);

class ItemDetailScreenModel : public ServicesScreenModel<ItemDetailServices>, public TrackSheetHost {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::RoutePage *route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(tarvo::ItemDetailViewModel *viewModel READ viewModel NOTIFY viewModelChanged)
    // The meta-object needs the complete type; the header stays lean.
    Q_MOC_INCLUDE("ui/screens/detail/item_detail_view_model_qml.h")
    // Loading until a view model is made and while it loads.
    Q_PROPERTY(PageState pageState READ pageState NOTIFY pageStateChanged)
    Q_PROPERTY(QString backdropUrl READ backdropUrl NOTIFY backdropUrlChanged)
    // The preferences the page frame follows; they change together with any
    // preference write.
    Q_PROPERTY(QString detailStyle READ detailStyle NOTIFY preferencesChanged)
    // The layout the item is shown in: the effective detail style's, or the
    // one that style hands the item's type to.
    Q_PROPERTY(tarvo::DetailLayoutKinds::Kind layoutKind READ layoutKind NOTIFY layoutKindChanged)
    Q_PROPERTY(bool backdropEnabled READ backdropEnabled NOTIFY preferencesChanged)
    Q_PROPERTY(int blurSigma READ blurSigma NOTIFY preferencesChanged)
    Q_PROPERTY(int backdropDecodeWidth READ backdropDecodeWidth NOTIFY preferencesChanged)
    Q_PROPERTY(int collapsedLines READ collapsedLines NOTIFY preferencesChanged)
    Q_PROPERTY(double uiScale READ uiScale NOTIFY preferencesChanged)
    // The file version chosen on the page; empty: the server's first.
    Q_PROPERTY(QString mediaSourceId READ mediaSourceId WRITE setMediaSourceId NOTIFY mediaSourceIdChanged)
    // The request service's display name.
    Q_PROPERTY(QString seerrLabel READ seerrLabel NOTIFY preferencesChanged)
    // Where the movie database's images are served.
    Q_PROPERTY(QString movieDatabaseImageRoot READ movieDatabaseImageRoot CONSTANT)
    // The page's item is saved for offline use (the poster's "Downloaded" badge).
    Q_PROPERTY(bool itemDownloaded READ itemDownloaded NOTIFY itemDownloadedChanged)

public:
    enum class PageState { Loading, Ready, Blocked, Error };
    Q_ENUM(PageState)

    static constexpr std::chrono::milliseconds kBackdropDebounce{80};
    static constexpr int kBackdropMaxHeight = 1080;
    // How long a request action's outcome stays (the snack bars' usual time).
    static constexpr int kSeerrOutcomeMs = 4000;

    explicit ItemDetailScreenModel(QObject *parent = nullptr);
    // C++ and tests: made with the services instead of the engine's.
    ItemDetailScreenModel(ItemDetailServices *services, QObject *parent = nullptr);
    ~ItemDetailScreenModel() override;

    void componentComplete() override;

    RoutePage *route() const { return m_route; }
    void setRoute(RoutePage *route);
    ItemDetailViewModel *viewModel() const { return m_viewModel.get(); }
    PageState pageState() const;
    QString backdropUrl() const { return m_backdropUrl; }
    QString detailStyle() const;
    DetailLayoutKind layoutKind() const { return m_layoutKind; }
    bool backdropEnabled() const;
    int blurSigma() const;
    int backdropDecodeWidth() const;
    int collapsedLines() const;
    double uiScale() const;
    QString mediaSourceId() const { return m_mediaSourceId; }
    void setMediaSourceId(const QString &id);
    QString seerrLabel() const;
    // The running playback's streams of the item (see DetailPlayback).
    std::optional<MediaStreamList> playingStreams(const QString &itemId) const;
    QString movieDatabaseImageRoot() const;
    // The services the page was made with; none for a model made by QML
    // before the engine had them.
    using ServicesScreenModel::services;

    // Loads the page again (the Retry button).
    Q_INVOKABLE void retry();
    // A card of an item gained focus: after 80 ms without another, the
    // backdrop shows that item.
    Q_INVOKABLE void backdropItemFocused(const QString &itemId);
    // A back key collapsed an expanded text: the page stays for 350 ms.
    Q_INVOKABLE void noteBackCollapse();
    bool allowsPop() const;
    // Plays the page's item from a chapter.
    Q_INVOKABLE void playFromChapter(qint64 startMs);
    // A press of a play button (the primary press, resume, restart or
    // shuffle). Ignored while a start of this page runs.
    Q_INVOKABLE void play(tarvo::DetailPlayModes::Mode mode);
    // Plays another item the page offers (its up-next card), resuming at its
    // saved position or from the beginning, queued as a press on that item.
    void playEntry(AggregatedItem item, bool resume);
    // Plays the page's track list from track `index`.
    Q_INVOKABLE void playTrack(int index);
    // Plays the loaded entries of the collection's play list from entry `index`.
    Q_INVOKABLE void playCollectionEntry(int index);
    // Plays every track of the page from the first, or all of them in a
    // random order; nothing without tracks.
    void playTrackList(bool shuffled);
    // Hands items of one server to the playlist picker; where it cannot
    // open, a message says so.
    void addToPlaylist(const QStringList &itemIds, const QString &serverId);
    // The change artwork and identify dialogs of the page's item (identify
    // takes an episode's or season's series), the same ones a card's menu
    // opens; where they cannot open, a message says so.
    void changeArtwork();
    void identify();
    // After the confirmation: leaves for home and deletes the page's item
    // from the server there; the outcome is told on the page then shown.
    void deleteItemAndLeave();
    // Removes a child of the collection shown; a refusal is told.
    Q_INVOKABLE void removeFromCollection(const QString &childId);
    // The playback options: the page's item as a server transcode capped at
    // `maxBitrateMbps`, at its saved position or from the beginning.
    void playTranscoded(bool resume, int maxBitrateMbps);
    // Plays another item of the page by itself from its beginning (a
    // trailer); ignored like play while a start of this page runs.
    void playAlone(AggregatedItem item);
    // A short message at the bottom of the window.
    void tell(const QString &text) const;
    // The outcome of a request action on the page's request-service title,
    // on the accent colour, or on the error colour when it failed.
    void tellSeerrOutcome(const QString &text, bool failed) const;
    // A failure's words on the error colour.
    void tellFailure(const QString &text) const { tellSeerrOutcome(text, true); }
    // A message with a spinner while work runs: hidden again when the
    // returned guard goes (also after a failure).
    class ProgressMessage {
    public:
        ProgressMessage(const ItemDetailScreenModel *screen, const QString &text);
        ~ProgressMessage();
        ProgressMessage(const ProgressMessage &) = delete;
        ProgressMessage &operator=(const ProgressMessage &) = delete;

    private:
        QPointer<const ItemDetailScreenModel> m_screen;
        int m_id = -1;
    };

    // The track sheet's list: the page's tracks.
    int sheetTrackCount() const override;
    std::optional<AggregatedItem> sheetTrackAt(int index) const override;
    TrackSheetServices *sheetServices() const override { return services(); }
    std::shared_ptr<UserPreferences> sheetPreferences() const override;
    void playSheetTrack(int index) override { playTrack(index); }
    ItemDetailViewModel *sheetPlaylist() const override;
    // Whether a start of this page runs (from the press until the player
    // closed again).
    bool isPlaying() const { return m_playInFlight; }
    // Once, when the view model found the library copy of a request-only
    // title: the route of that item's page, on its server, that replaces
    // this one; empty otherwise.
    Q_INVOKABLE QString takeRedirect();

    bool itemDownloaded() const { return m_itemDownloaded; }

signals:
    void itemDownloadedChanged();
    void routeChanged();
    void viewModelChanged();
    void pageStateChanged();
    void backdropUrlChanged();
    void preferencesChanged();
    void layoutKindChanged();
    void mediaSourceIdChanged();

private:
    void build();
    void onViewModelChanged();
    void updateLayoutKind();
    void updateItemDownloaded();
    void onRouteActiveChanged();
    void applyBackdrop(const QString &itemId);
    void setBackdropUrl(const QString &url);
    std::optional<AggregatedItem> findItem(const QString &itemId) const;
    void startPlayback(DetailPlayRequest request);
    void startPlayback(AggregatedItem item, DetailPlayRequest request);
    // A page opened with "autoPlay=true" starts once, as soon as its item
    // is loaded.
    void maybeTriggerAutoPlay();
    void startAutoPlay();
    QCoro::Task<void> runPlayback(AggregatedItem item, DetailPlayRequest request);
    QCoro::Task<void> runCollectionRemoval(AggregatedItem child);
    static QCoro::Task<void> runDeletion(QCoro::Task<std::optional<DeleteItemFailure>> deletion, bool isPlaylist,
                                         QPointer<ItemDetailServices> services);
    qint64 nowMs() const;

    QPointer<RoutePage> m_route;
    std::unique_ptr<ItemDetailViewModel> m_viewModel;
    bool m_complete = false;
    QString m_backdropUrl;
    // The last background published came from a detail page.
    bool m_followsBackground = true;
    std::unique_ptr<Timer> m_backdropTimer;
    std::optional<QString> m_backdropItemId;
    QHash<QString, QString> m_backdropUrlCache;
    std::optional<QString> m_lastItemId;
    bool m_themeMusicStarted = false;
    std::shared_ptr<ThemeMusicService> m_themeMusic;
    bool m_redirectTaken = false;
    bool m_wasActive = false;
    bool m_playInFlight = false;
    bool m_autoPlayTriggered = false;
    bool m_autoPlayAfterRunning = false;
    QString m_mediaSourceId;
    DetailBackGuard m_backGuard;
    bool m_itemDownloaded = false;
    DetailLayoutKind m_layoutKind = DetailLayoutKind::Classic;
};

} // namespace tarvo
