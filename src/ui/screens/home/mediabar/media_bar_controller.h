#pragma once

// What the home media bar does without drawing: which state and style it
// shows, moving between the slides and the rotation on a timer with the
// conditions that hold it (MediaBarRotation), the keys (MediaBarKeys says
// what each does), opening and playing a slide, the launch overlay of the
// gallery and the bookshelf, the trailer preview's host, and when to load the
// artwork of the slides it is about to show (MediaBarPrefetch loads it). Its
// parts hold the slides and what is known of them (`slideInfo`), how the
// layouts are drawn (`look`) and the texts fitted to their room (`textFit`).
// The six layouts in QML read it and forward the keys and pointer to it. In
// the Tovrin style the screen background follows the slide in front, and
// the Quastel card hands its picture to it while the card is active
// (MediaBarBackdrop).

#include "ui/screens/home/mediabar/media_bar_backdrop.h"
#include "ui/screens/home/mediabar/media_bar_keys.h"
#include "ui/screens/home/mediabar/media_bar_look.h"
#include "ui/screens/home/mediabar/media_bar_prefetch.h"
#include "ui/components/media/media_bar_rules.h"
#include "ui/screens/home/mediabar/media_bar_slides.h"
#include "ui/screens/home/mediabar/media_bar_text_fit.h"
#include "ui/screens/home/mediabar/media_bar_trailer.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tarvo {

class BackgroundService;
class MediaBarRotation;
class MediaBarViewModel;
class Clock;
class UserPreferences;

// Where the bar stands, as its view tells it.
struct MediaBarHost {
    bool shown = true;
    bool paused = false;
    bool hovered = false;
    bool routeCurrent = true;
    QString routerPath = QStringLiteral("/home");
    bool applicationActive = true;
    bool rightToLeft = false;
    bool playerRouteOpen = false;
    bool homeActive = true; // the route's state the bar last acted on

    static bool isHomePath(const QString &path)
    {
        return path == QLatin1String("/home") || path.startsWith(QLatin1String("/home/"));
    }
    bool homeRouteActive() const { return routeCurrent && isHomePath(routerPath); }
};

// The home media bar without drawing: moving between its slides and opening them, its rotation, keys and trailer
// preview as the view and the keys drive them, and the artwork it is about to show; its parts hold the rest.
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
    Q_PROPERTY(tarvo::MediaBarSlides *slideInfo READ slideInfo CONSTANT)
    Q_PROPERTY(tarvo::MediaBarLook *look READ look CONSTANT)
    Q_PROPERTY(tarvo::MediaBarTextFit *textFit READ textFit CONSTANT)
    Q_PROPERTY(bool launching READ launching NOTIFY launchingChanged)
    Q_PROPERTY(bool rotating READ rotating NOTIFY rotatingChanged)
    Q_PROPERTY(bool animationsRunning READ animationsRunning NOTIFY animationsRunningChanged)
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

    static constexpr qint64 kLaunchOverlayMs = 1400;

    explicit MediaBarController(Collaborators collaborators, QObject *parent = nullptr);
    ~MediaBarController() override;

    // The session's bar; none leaves the bar disabled.
    void setViewModel(std::shared_ptr<MediaBarViewModel> viewModel);
    void setScreen(double screenWidth, double barHeight, double devicePixelRatio);

    State state() const;
    Style style() const;
    QObject *slidesObject() const { return m_slides->rows(); }
    RecordListModel<MediaBarSlideRow> *slides() const { return m_slides->rows(); }
    MediaBarSlides *slideInfo() const { return m_slides; }
    MediaBarLook *look() const { return m_look; }
    MediaBarTextFit *textFit() const { return m_textFit; }
    int count() const { return m_slides->count(); }
    int currentIndex() const { return m_slides->index(); }
    QVariantMap current() const { return m_slides->current(); }
    QString errorTitle() const;
    QString errorText() const;
    QString retryLabel() const;
    bool launching() const { return m_launching; }
    bool rotating() const;
    bool animationsRunning() const;
    QObject *trailerOutput() const;
    double trailerOpacity() const;
    bool trailerPlaying() const;
    bool trailerBusy() const { return m_trailer && m_trailer->busy(); }
    MediaBarTrailer *trailer() const { return m_trailer.get(); }

    bool shown() const { return m_host.shown; }
    void setShown(bool shown);
    bool paused() const { return m_host.paused; }
    void setPaused(bool paused);
    bool hovered() const { return m_host.hovered; }
    void setHovered(bool hovered);
    bool routeCurrent() const { return m_host.routeCurrent; }
    void setRouteCurrent(bool current);
    QString routerPath() const { return m_host.routerPath; }
    void setRouterPath(const QString &path);
    bool applicationActive() const { return m_host.applicationActive; }
    void setApplicationActive(bool active);
    bool rightToLeft() const { return m_host.rightToLeft; }
    void setRightToLeft(bool rtl) { if (rtl != m_host.rightToLeft) { m_host.rightToLeft = rtl; emit rightToLeftChanged(); } }
    bool playerRouteOpen() const { return m_host.playerRouteOpen; }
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
    void launchingChanged();
    void rotatingChanged();
    void animationsRunningChanged();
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
    void syncHomeRoute();
    void onStateChanged();
    void startAutoAdvance();
    void stopAutoAdvance();
    void rotationDue();
    void bannerDue();
    void syncTovrinBackdrop();
    void pageChanged(int index);
    void openCurrent(bool autoPlay);
    void launch();
    void requestDetails();
    void publish();
    bool ready() const;
    void attachTrailer();
    void syncTrailerHost();
    void scheduleTrailer();
    void scheduleTrailerAfterFrame();
    void trailerCompleted();

    Collaborators m_c;
    MediaBarSlides *m_slides;    // a child
    MediaBarLook *m_look;        // a child
    MediaBarTextFit *m_textFit;  // a child
    MediaBarRotation *m_rotation = nullptr; // a child
    MediaBarKeys m_keys;
    MediaBarBackdrop m_backdrop;
    MediaBarHost m_host;
    bool m_launching = false;
    std::shared_ptr<void> m_launchEnd;
    MediaBarPrefetch m_prefetch;
    QMetaObject::Connection m_watch;
    std::unique_ptr<MediaBarTrailer> m_trailer;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
