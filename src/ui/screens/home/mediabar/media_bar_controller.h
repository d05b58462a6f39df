#pragma once

// What the home media bar does without drawing: which state and style it
// shows, the slide in front, the rotation on a timer with the conditions
// that hold it, the keys (a select held 500 ms plays; a select released
// within 350 ms of the bar gaining focus, without its press, does nothing),
// opening and playing a slide, the launch overlay of the gallery and the
// bookshelf, and when to load the artwork of the slides it is about to show
// (MediaBarPrefetch loads it). The
// six layouts in QML read it and forward the keys and pointer to it. The
// banner rotates on a timer of its own (BannerRotation). In the Tovrin style
// the screen background follows the slide in front, and the Quastel card
// hands its picture to it while the card is active.

#include "ui/screens/home/mediabar/media_bar_prefetch.h"
#include "ui/screens/home/mediabar/media_bar_rules.h"
#include "ui/screens/home/mediabar/media_bar_trailer.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tarvo {

class BackgroundService;
class BannerRotation;
class MediaBarViewModel;
class Clock;
class UserPreferences;

// One slide as the layouts show it.
struct MediaBarSlideRow {
    QString id;
    QString serverId;
    QString name;
    QString overview;        // without markup
    QString backdropUrl;
    QString logoUrl;
    QString posterUrl;
    QString officialRating;
    QString year;
    QString runtime;         // empty for a series
    QString genres;          // joined with " • "
    QString type;
    QString number;          // "01", "02", ...
    QColor glowColor;
    double communityRating = -1; // below 0: none
    double criticRating = -1;
    bool operator==(const MediaBarSlideRow &) const = default;
};

// The home media bar without drawing: its slides, rotation, keys and the artwork it is about to show.
class MediaBarController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the home screen's model owns the media bar")
public:
    enum State { Loading, Ready, Error, Disabled, Empty };
    Q_ENUM(State)
    enum Style { Classic, Tovrin, Gallery, Quastel, Banner, Bookshelf, Off };
    Q_ENUM(Style)

private:
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(Style style READ style NOTIFY styleChanged)
    Q_PROPERTY(QObject *slides READ slidesObject CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QVariantMap current READ current NOTIFY currentChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY errorChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY errorChanged)
    Q_PROPERTY(QColor overlayColor READ overlayColor NOTIFY overlayColorChanged)
    Q_PROPERTY(double overlayOpacity READ overlayOpacity NOTIFY overlayOpacityChanged)
    Q_PROPERTY(int intervalMs READ intervalMs NOTIFY intervalMsChanged)
    Q_PROPERTY(bool leftSidebar READ leftSidebar NOTIFY leftSidebarChanged)
    Q_PROPERTY(bool cardFocusExpansion READ cardFocusExpansion NOTIFY cardFocusExpansionChanged)
    Q_PROPERTY(bool launching READ launching NOTIFY launchingChanged)
    Q_PROPERTY(bool rotating READ rotating NOTIFY rotatingChanged)
    Q_PROPERTY(bool animationsRunning READ animationsRunning NOTIFY animationsRunningChanged)
    Q_PROPERTY(QString director READ director NOTIFY detailChanged)
    Q_PROPERTY(QString cast READ cast NOTIFY detailChanged)
    Q_PROPERTY(bool detailLoaded READ detailLoaded NOTIFY detailChanged)
    // The trailer preview's picture: its output (none before the first
    // preview), its opacity (0 until it runs) and whether it plays in front.
    Q_PROPERTY(QObject *trailerOutput READ trailerOutput NOTIFY trailerOutputChanged)
    Q_PROPERTY(double trailerOpacity READ trailerOpacity NOTIFY trailerOpacityChanged)
    Q_PROPERTY(bool trailerPlaying READ trailerPlaying NOTIFY trailerPlayingChanged)
    Q_PROPERTY(bool trailerBusy READ trailerBusy NOTIFY trailerBusyChanged)
    // Inputs from the view.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool routeCurrent READ routeCurrent WRITE setRouteCurrent NOTIFY routeCurrentChanged)
    Q_PROPERTY(QString routerPath READ routerPath WRITE setRouterPath NOTIFY routerPathChanged)
    Q_PROPERTY(bool applicationActive READ applicationActive WRITE setApplicationActive NOTIFY applicationActiveChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY rightToLeftChanged)
    Q_PROPERTY(bool playerRouteOpen READ playerRouteOpen WRITE setPlayerRouteOpen NOTIFY playerRouteOpenChanged)

public:
    struct Collaborators {
        std::shared_ptr<Clock> clock;       // the system clock when absent
        std::shared_ptr<UserPreferences> preferences; // required
        // The screen background behind home; none where the bar is shown
        // without one (the benchmark), and the styles then draw only their own.
        std::shared_ptr<BackgroundService> background;
        // Loads one image ahead at low priority; calls done(ok).
        MediaBarPrefetch::WarmImage warmImage;
        bool phone = false;
        // The trailer preview; none: the bar plays no trailers.
        std::unique_ptr<MediaBarTrailer> trailer;
    };

    static constexpr qint64 kLongPressMs = 500;
    static constexpr qint64 kFocusGuardMs = 350;
    static constexpr qint64 kLaunchOverlayMs = 1400;

    explicit MediaBarController(Collaborators collaborators, QObject *parent = nullptr);
    ~MediaBarController() override;

    // The session's bar; none leaves the bar disabled.
    void setViewModel(std::shared_ptr<MediaBarViewModel> viewModel);
    void setScreen(double screenWidth, double barHeight, double devicePixelRatio);

    State state() const;
    Style style() const;
    QObject *slidesObject() const { return m_slides; }
    RecordListModel<MediaBarSlideRow> *slides() const { return m_slides; }
    int count() const { return int(m_slides->rows().size()); }
    int currentIndex() const { return m_index; }
    QVariantMap current() const;
    QString errorTitle() const;
    QString errorText() const;
    QString retryLabel() const;
    QColor overlayColor() const;
    double overlayOpacity() const;
    int intervalMs() const;
    bool leftSidebar() const;
    bool cardFocusExpansion() const;
    bool launching() const { return m_launching; }
    bool rotating() const;
    bool animationsRunning() const;
    QString director() const;
    QString cast() const;
    bool detailLoaded() const;
    QObject *trailerOutput() const;
    double trailerOpacity() const;
    bool trailerPlaying() const;
    bool trailerBusy() const { return m_trailer && m_trailer->busy(); }
    MediaBarTrailer *trailer() const { return m_trailer.get(); }

    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    bool routeCurrent() const { return m_routeCurrent; }
    void setRouteCurrent(bool current);
    QString routerPath() const { return m_routerPath; }
    void setRouterPath(const QString &path);
    bool applicationActive() const { return m_appActive; }
    void setApplicationActive(bool active);
    bool rightToLeft() const { return m_rtl; }
    void setRightToLeft(bool rtl) { if (rtl != m_rtl) { m_rtl = rtl; emit rightToLeftChanged(); } }
    bool playerRouteOpen() const { return m_playerRoute; }
    // A player page opened: the preview stops and lets its player go.
    void setPlayerRouteOpen(bool open);

    // A key of the bar: pressed (down or repeat) or released. True when handled.
    Q_INVOKABLE bool handleKey(int key, bool pressed, bool autoRepeat);
    // The bar's focus changed.
    Q_INVOKABLE void focusChanged(bool focused);
    Q_INVOKABLE void goToPage(int index);
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // A pick in the gallery or the bookshelf.
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void open();
    Q_INVOKABLE void play();
    Q_INVOKABLE void retry();
    // The Quastel card's picture while the card is active; empty is ignored.
    Q_INVOKABLE void ambientArtwork(const QString &url);
    Q_INVOKABLE QVariantMap ratingsFor(const QString &itemId) const;
    Q_INVOKABLE QVariantMap dotWindow(int limit) const;
    Q_INVOKABLE QVariantMap galleryGroup() const;
    Q_INVOKABLE QString spineTitle(const QString &title, double maxWidth, const QFont &font) const;

    static bool isHomePath(const QString &path);
    // Whether a style plays the trailer preview: never the bookshelf or the
    // banner, and neither Tovrin nor the Quastel card on a phone.
    static bool stylePlaysTrailer(Style style, bool phone);

signals:
    void stateChanged();
    void styleChanged();
    void countChanged();
    void currentIndexChanged();
    void currentChanged();
    void errorChanged();
    void overlayColorChanged();
    void overlayOpacityChanged();
    void intervalMsChanged();
    void leftSidebarChanged();
    void cardFocusExpansionChanged();
    void launchingChanged();
    void rotatingChanged();
    void animationsRunningChanged();
    void detailChanged();
    void shownChanged();
    void pausedChanged();
    void hoveredChanged();
    void routeCurrentChanged();
    void routerPathChanged();
    void applicationActiveChanged();
    void rightToLeftChanged();
    void playerRouteOpenChanged();
    void trailerOutputChanged();
    void trailerOpacityChanged();
    void trailerPlayingChanged();
    void trailerBusyChanged();
    // A page to open ("/item/<id>?serverId=<s>[&autoPlay=true]").
    void openRequested(const QString &path);
    void navigateUp();
    void navigateDown();
    void navigateLeft();

private:
    const std::vector<MediaBarSlideItem> &items() const;
    bool homeRouteActive() const;
    void syncHomeRoute();
    void onStateChanged();
    void startAutoAdvance();
    void stopAutoAdvance();
    void scheduleTick();
    void tick();
    void bannerDue();
    void syncTovrinBackdrop();
    void showBackground(const QString &url);
    void pageChanged(int index);
    void openCurrent(bool autoPlay);
    void launch();
    void prefetchAround();
    void prefetchGallery();
    void requestDetails();
    void publish() { m_notifier.publish(); }
    bool ready() const;
    void attachTrailer();
    void syncTrailerHost();
    void scheduleTrailer();
    void scheduleTrailerAfterFrame();
    void trailerCompleted();

    Collaborators m_c;
    std::shared_ptr<MediaBarViewModel> m_viewModel;
    RecordListModel<MediaBarSlideRow> *m_slides;
    int m_index = 0;
    bool m_shown = true;
    bool m_paused = false;
    bool m_hovered = false;
    bool m_routeCurrent = true;
    QString m_routerPath = QStringLiteral("/home");
    bool m_appActive = true;
    bool m_rtl = false;
    bool m_homeActive = true;
    bool m_firstPrefetchDone = false;
    bool m_launching = false;
    std::optional<qint64> m_pressStart;
    std::optional<qint64> m_focusGained;
    std::shared_ptr<void> m_tick;
    BannerRotation *m_banner;
    QString m_lastTovrinBackdrop;
    std::shared_ptr<void> m_launchEnd;
    MediaBarPrefetch m_prefetch;
    QMetaObject::Connection m_watch;
    std::unique_ptr<MediaBarTrailer> m_trailer;
    bool m_playerRoute = false;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
