#pragma once

// The audiobook view's state over the playback manager: the book, transport
// with chapter-wise previous and next and skips by the stored lengths, the
// resume position per server and book (saved only once its check ended), the
// default speed, the favourite and casting. Its parts hold the chapters, the
// bookmarks and notes, the bars and the merged timeline with its CSV export,
// the speed sheet, the sleep timer, the drawer with its queue tab, and the
// view's one focus node with its keys (TV and the desktop).

#include "data/models/aggregated_item.h"
#include "data/services/audiobook_marks.h"
#include "ui/screens/playback/audiobook_chapters_state.h"
#include "ui/screens/playback/audiobook_drawer_state.h"
#include "ui/screens/playback/audiobook_marks_state.h"
#include "ui/screens/playback/audiobook_navigation_state.h"
#include "ui/screens/playback/audiobook_sleep_state.h"
#include "ui/screens/playback/audiobook_speed_state.h"
#include "ui/screens/playback/audiobook_timeline_state.h"
#include "ui/screens/playback/audio_player_state.h"
#include "ui/components/player/player_transport.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

Q_DECLARE_LOGGING_CATEGORY(lcAudiobook)

class Clock;
class PlaybackManager;
class SleepTimerController;
class Timer;
class UserPreferences;
enum class PlayerLayout;

// The folder the CSV exports go to: the offline root and "/Exports".
class AudiobookExportFolder {
public:
    virtual ~AudiobookExportFolder() = default;
    // The offline root; throws when it cannot be had.
    virtual QCoro::Task<QString> offlineRoot() = 0;
};

struct AudiobookPlayerCollaborators {
    std::shared_ptr<PlaybackManager> manager;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<AudioPlayerServer> server;
    std::shared_ptr<AudioCastService> cast;
    std::shared_ptr<AudiobookBookmarksService> bookmarks;
    std::shared_ptr<AudiobookNotesService> notes;
    std::shared_ptr<AudiobookResumeService> resume;
    std::shared_ptr<SleepTimerController> sleepTimer;
    std::shared_ptr<AudiobookExportFolder> exports;
    PlayerLayout layout{};
};

// The audiobook screen's state: the book, its transport and resume position over the playback manager, and its parts.
class AudiobookPlayerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by AudioPlayerScreenModel")

    // The book.
    Q_PROPERTY(bool hasBook READ hasBook NOTIFY hasBookChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerTitleChanged)
    Q_PROPERTY(QString cover READ cover NOTIFY coverChanged)
    Q_PROPERTY(QString backdrop READ backdrop NOTIFY backdropChanged)
    // Playback.
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(double positionMs READ positionMs NOTIFY positionMsChanged)
    Q_PROPERTY(double durationMs READ durationMs NOTIFY durationMsChanged)
    // The parts: chapters, bookmarks and notes, the bars and the merged
    // timeline with its export, the speed, the sleep timer, the drawer and the
    // keys' focus.
    Q_PROPERTY(tarvo::AudiobookChaptersState *chapters READ chapters CONSTANT)
    Q_PROPERTY(tarvo::AudiobookMarksState *marks READ marks CONSTANT)
    Q_PROPERTY(tarvo::AudiobookTimelineState *timeline READ timeline CONSTANT)
    Q_PROPERTY(tarvo::AudiobookSpeedState *speed READ speed CONSTANT)
    Q_PROPERTY(tarvo::AudiobookSleepState *sleep READ sleep CONSTANT)
    Q_PROPERTY(tarvo::AudiobookDrawerState *drawer READ drawer CONSTANT)
    Q_PROPERTY(tarvo::AudiobookNavigationState *navigation READ navigation CONSTANT)
    // Transport and the action rail.
    Q_PROPERTY(int skipBackSeconds READ skipBackSeconds NOTIFY skipSecondsChanged)
    Q_PROPERTY(int skipForwardSeconds READ skipForwardSeconds NOTIFY skipSecondsChanged)
    Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)
    Q_PROPERTY(bool casting READ casting NOTIFY castingChanged)
    // The layout.
    Q_PROPERTY(bool dpadNav READ dpadNav CONSTANT)
    Q_PROPERTY(bool tv READ tv CONSTANT)
    // A sheet or dialog of the view is open: it takes the keys and the back press.
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetOpenChanged)

public:
    enum class MessageTone { Plain, Accent, Error };
    Q_ENUM(MessageTone)

    static constexpr std::chrono::milliseconds kResumeSaveEvery{5000};

    explicit AudiobookPlayerState(AudiobookPlayerCollaborators collaborators, QObject *parent = nullptr);
    ~AudiobookPlayerState() override;

    // The set-up: the subscriptions, the resume tick, the default speed.
    void start();

    std::optional<AggregatedItem> book() const;

    AudiobookChaptersState *chapters() const { return m_chapters.get(); }
    AudiobookMarksState *marks() const { return m_marks.get(); }
    AudiobookTimelineState *timeline() const { return m_timeline.get(); }
    AudiobookSpeedState *speed() const { return m_speed.get(); }
    AudiobookSleepState *sleep() const { return m_sleep.get(); }
    AudiobookDrawerState *drawer() const { return m_drawer.get(); }
    AudiobookNavigationState *navigation() const { return m_navigation.get(); }

    bool hasBook() const { return book().has_value(); }
    QString title() const;
    QString subtitle() const;
    QString headerTitle() const;
    QString cover() const;
    QString backdrop() const;

    bool playing() const;
    double positionMs() const { return double(posMs()); }
    double durationMs() const;
    qint64 posMs() const;

    int skipBackSeconds() const;
    int skipForwardSeconds() const;
    bool favorite() const;
    bool casting() const;

    bool dpadNav() const;
    bool tv() const;
    bool sheetOpen() const;

    // Transport.
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void previousChapter();
    Q_INVOKABLE void nextChapter();
    Q_INVOKABLE void skipBack();
    Q_INVOKABLE void skipForward();
    // Every change of the zoomed bar seeks.
    Q_INVOKABLE void seek(double ms);
    void seekTo(qint64 ms);

    // The action rail's own buttons.
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void castToDevice();

    // What the parts share: the collaborators, the transport, the lifetime
    // their flows join, one look at every property after a change, and the
    // snack bar.
    const AudiobookPlayerCollaborators &collaborators() const { return m_c; }
    PlayerTransport &transport() { return m_transport; }
    FlowGeneration &lifetime() { return m_lifetime; }
    void publish();
    void showMessage(const QString &text, MessageTone tone, int durationMs)
    {
        emit messageRequested(text, tone, durationMs);
    }

signals:
    void hasBookChanged();
    void titleChanged();
    void subtitleChanged();
    void headerTitleChanged();
    void coverChanged();
    void backdropChanged();
    void playingChanged();
    void positionMsChanged();
    void durationMsChanged();
    // Both lengths are read together.
    void skipSecondsChanged();
    void favoriteChanged();
    void castingChanged();
    void sheetOpenChanged();

    // A snack bar for `durationMs`, in the accent colour or the theme's error colour when asked.
    void messageRequested(const QString &text, tarvo::AudiobookPlayerState::MessageTone tone, int durationMs);
    // The header's close control: the page closes, playback goes on.
    void closeRequested();

private:
    void rebuild();
    void refreshLists();
    void updateStreamSubscriptions(const AggregatedItem &book);
    QCoro::Task<void> fetchFullItem(AggregatedItem book);
    QCoro::Task<void> maybeApplyResume();
    void saveResume();
    QCoro::Task<void> favoriteFlow(AggregatedItem book, bool value);

    AudiobookPlayerCollaborators m_c;
    PlayerTransport m_transport;

    std::optional<AggregatedItem> m_fullItem;
    std::optional<QString> m_watchedItemId;
    QString m_watchedServerId;
    std::optional<QString> m_resumeItemId;
    QString m_resumeServerId;
    bool m_resumeReady = false;
    std::unique_ptr<Timer> m_resumeTimer;
    std::optional<bool> m_favoriteOverride;
    QString m_favoriteOverrideItemId;

    bool m_started = false;

    // Destroyed before the collaborators they reach through this object.
    std::unique_ptr<AudiobookChaptersState> m_chapters;
    std::unique_ptr<AudiobookMarksState> m_marks;
    std::unique_ptr<AudiobookTimelineState> m_timeline;
    std::unique_ptr<AudiobookSpeedState> m_speed;
    std::unique_ptr<AudiobookSleepState> m_sleep;
    std::unique_ptr<AudiobookDrawerState> m_drawer;
    std::unique_ptr<AudiobookNavigationState> m_navigation;

    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
