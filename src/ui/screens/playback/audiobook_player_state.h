#pragma once

// The audiobook view's state over the playback manager: the book, transport
// with chapter-wise previous and next and skips by the stored lengths, the
// resume position per server and book (saved only once its check ended), the
// default speed, the favourite and casting, the drawer and its queue tab. Its
// parts hold the chapters, the bookmarks and notes, the bars and the merged
// timeline with its CSV export, the speed sheet and the sleep timer. On TV and
// the desktop the view has one focus node: the state keeps its focus area and
// indexes and answers its keys, handing presses to the parts.

#include "data/models/aggregated_item.h"
#include "data/services/audiobook_marks.h"
#include "ui/screens/playback/audiobook_chapters_state.h"
#include "ui/screens/playback/audiobook_marks_state.h"
#include "ui/screens/playback/audiobook_sleep_state.h"
#include "ui/screens/playback/audiobook_speed_state.h"
#include "ui/screens/playback/audiobook_timeline_state.h"
#include "ui/screens/playback/audio_player_state.h"
#include "util/focus/dpad_keys.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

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

struct AudiobookQueueRow {
    int index = 0;
    QString name;
    bool current = false;
    bool operator==(const AudiobookQueueRow &) const = default;
};

// The audiobook screen's state: its transport, resume position, drawer and keys over the playback manager.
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
    // timeline with its export, the speed and the sleep timer.
    Q_PROPERTY(tarvo::AudiobookChaptersState *chapters READ chapters CONSTANT)
    Q_PROPERTY(tarvo::AudiobookMarksState *marks READ marks CONSTANT)
    Q_PROPERTY(tarvo::AudiobookTimelineState *timeline READ timeline CONSTANT)
    Q_PROPERTY(tarvo::AudiobookSpeedState *speed READ speed CONSTANT)
    Q_PROPERTY(tarvo::AudiobookSleepState *sleep READ sleep CONSTANT)
    // Transport and the action rail.
    Q_PROPERTY(int skipBackSeconds READ skipBackSeconds NOTIFY skipSecondsChanged)
    Q_PROPERTY(int skipForwardSeconds READ skipForwardSeconds NOTIFY skipSecondsChanged)
    Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)
    Q_PROPERTY(bool casting READ casting NOTIFY castingChanged)
    // Layout and key focus.
    Q_PROPERTY(bool dpadNav READ dpadNav CONSTANT)
    Q_PROPERTY(bool tv READ tv CONSTANT)
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY wideChanged)
    Q_PROPERTY(bool drawerOpen READ drawerOpen NOTIFY drawerOpenChanged)
    Q_PROPERTY(DrawerTab drawerTab READ drawerTab NOTIFY drawerTabChanged)
    Q_PROPERTY(QList<int> availableTabs READ availableTabs NOTIFY availableTabsChanged)
    Q_PROPERTY(bool tabHasExport READ tabHasExport NOTIFY tabHasExportChanged)
    Q_PROPERTY(FocusArea focusArea READ focusArea NOTIFY focusAreaChanged)
    Q_PROPERTY(bool focusInDrawer READ focusInDrawer NOTIFY focusInDrawerChanged)
    Q_PROPERTY(int headerIndex READ headerIndex NOTIFY headerIndexChanged)
    Q_PROPERTY(int transportIndex READ transportIndex NOTIFY transportIndexChanged)
    Q_PROPERTY(int actionIndex READ actionIndex NOTIFY actionIndexChanged)
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(bool drawerEngaged READ drawerEngaged NOTIFY drawerEngagedChanged)
    // The focused row of the inline drawer list, -1 for none (or the export position).
    Q_PROPERTY(int drawerItemIndex READ drawerItemIndex NOTIFY drawerItemIndexChanged)
    Q_PROPERTY(int listFocusRow READ listFocusRow NOTIFY listFocusRowChanged)
    Q_PROPERTY(int rowActionIndex READ rowActionIndex NOTIFY rowActionIndexChanged)
    // The queue tab and the drawer's sheet in the stacked layout.
    Q_PROPERTY(tarvo::RecordListModelBase *queue READ queueModel CONSTANT)
    Q_PROPERTY(bool drawerSheetOpen READ drawerSheetOpen NOTIFY drawerSheetOpenChanged)
    // A sheet or dialog of the view is open: it takes the keys and the back press.
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetOpenChanged)

public:
    enum class FocusArea { Header, Progress, Transport, ActionRail, DrawerTabs, DrawerContent };
    Q_ENUM(FocusArea)
    enum class DrawerTab { Timeline, Chapters, Bookmarks, Notes, Queue };
    Q_ENUM(DrawerTab)
    enum class MessageTone { Plain, Accent, Error };
    Q_ENUM(MessageTone)

    static constexpr int kWideFrom = 760;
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
    bool wide() const { return m_wide; }
    void setWide(bool wide);
    // The layout pass: the split layout from 760 px.
    Q_INVOKABLE void setAvailableWidth(double width) { setWide(width >= kWideFrom); }
    bool drawerOpen() const { return m_drawerOpen; }
    DrawerTab drawerTab() const;
    QList<int> availableTabs() const;
    bool tabHasExport() const { return tabHasExport(drawerTab()); }
    FocusArea focusArea() const { return m_area; }
    bool focusInDrawer() const { return m_focusInDrawer; }
    int headerIndex() const { return m_headerIndex; }
    int transportIndex() const { return m_transportIndex; }
    int actionIndex() const { return m_actionIndex; }
    int tabIndex() const;
    bool drawerEngaged() const { return m_drawerEngaged; }
    int drawerItemIndex() const { return m_drawerItemIndex; }
    int listFocusRow() const;
    int rowActionIndex() const { return m_rowActionIndex; }

    RecordListModelBase *queueModel() const { return m_queueModel; }
    bool drawerSheetOpen() const { return m_drawerSheetOpen; }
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

    // The drawer.
    Q_INVOKABLE void selectTab(tarvo::AudiobookPlayerState::DrawerTab tab);
    Q_INVOKABLE void toggleDrawer();
    // The chapter strip: the chapters tab, in the sheet or the inline drawer.
    Q_INVOKABLE void openChapters();
    Q_INVOKABLE void closeDrawerSheet();
    Q_INVOKABLE void playQueueIndex(int index);
    // Where a list scrolls to bring its focused row into view; -1 for no move.
    Q_INVOKABLE double scrollTarget(int focusedIndex, double rowExtent, double offset, double viewport) const;

    // The action rail's own buttons.
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void castToDevice();

    // The view's keys (TV and desktop); true when handled.
    Q_INVOKABLE bool handleKeyEvent(QObject *keyEvent);
    bool handleKey(const DpadKeyInput &input);
    // A back press: true when the view took it (the drawer list left, the
    // inline drawer closed) and the page stays.
    Q_INVOKABLE bool backPressed();

    // What the parts share: the collaborators, the lifetime their flows
    // join, one look at every property after a change, and the snack bar.
    const AudiobookPlayerCollaborators &collaborators() const { return m_c; }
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
    void wideChanged();
    void drawerOpenChanged();
    void drawerTabChanged();
    void availableTabsChanged();
    void tabHasExportChanged();
    void focusAreaChanged();
    void focusInDrawerChanged();
    void headerIndexChanged();
    void transportIndexChanged();
    void actionIndexChanged();
    void tabIndexChanged();
    void drawerEngagedChanged();
    void drawerItemIndexChanged();
    void listFocusRowChanged();
    void rowActionIndexChanged();
    void drawerSheetOpenChanged();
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

    // Keys.
    void moveVertical(int d);
    void moveHorizontal(int d);
    void activate();
    void focusColumn(bool toDrawer);
    void runTransport(int index);
    void runAction(int index);
    void runRowAction();
    bool splitOpen() const { return m_wide && m_drawerOpen; }
    bool tabHasExport(DrawerTab tab) const;
    int drawerItemCount() const;
    int maxSubIndex() const;
    int lowestDrawerIndex() const { return tabHasExport() ? -1 : 0; }
    void setDrawerTab(DrawerTab tab, bool store);

    AudiobookPlayerCollaborators m_c;
    RecordListModel<AudiobookQueueRow> *m_queueModel;

    std::optional<AggregatedItem> m_fullItem;
    std::optional<QString> m_watchedItemId;
    QString m_watchedServerId;
    std::optional<QString> m_resumeItemId;
    QString m_resumeServerId;
    bool m_resumeReady = false;
    std::unique_ptr<Timer> m_resumeTimer;
    std::optional<bool> m_favoriteOverride;
    QString m_favoriteOverrideItemId;

    bool m_wide = false;
    bool m_drawerOpen = false;
    DrawerTab m_drawerTab = DrawerTab::Chapters;
    FocusArea m_area = FocusArea::Transport;
    bool m_focusInDrawer = false;
    int m_headerIndex = 0;
    int m_transportIndex = 2;
    int m_actionIndex = 0;
    bool m_drawerEngaged = false;
    int m_drawerItemIndex = 0;
    int m_rowActionIndex = 0;
    bool m_drawerSheetOpen = false;
    bool m_started = false;

    // Destroyed before the collaborators they reach through this object.
    std::unique_ptr<AudiobookChaptersState> m_chapters;
    std::unique_ptr<AudiobookMarksState> m_marks;
    std::unique_ptr<AudiobookTimelineState> m_timeline;
    std::unique_ptr<AudiobookSpeedState> m_speed;
    std::unique_ptr<AudiobookSleepState> m_sleep;

    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
