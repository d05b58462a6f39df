#pragma once

// The audiobook view's state over the playback manager: the book and its
// chapters, chapter-wise previous and next, skips by the stored lengths, the
// resume position per server and book (saved only once its check ended), the
// default speed, the process-wide sleep timer with its sheet and expiry
// dialog, bookmarks and notes with their drawer lists, the merged timeline and
// its CSV export, the favourite and casting. On TV and the desktop the view
// has one focus node: the state keeps its focus area and indexes and answers
// its keys.

#include "data/models/aggregated_item.h"
#include "data/services/audiobook_marks.h"
#include "ui/components/audiobook/audiobook_timeline.h"
#include "ui/screens/playback/audio_player_state.h"
#include "util/focus/dpad_keys.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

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

struct AudiobookChapterRow {
    int index = 0;
    QString name;
    QString clock;
    qint64 startMs = 0;
    bool current = false;
    bool operator==(const AudiobookChapterRow &) const = default;
};

struct AudiobookTimelineRow {
    int kind = 0; // AudiobookPlayerState::EventKind
    QString title;
    QString subtitle; // the pointer row's: the time, and for marks " • " and the local date
    QString clock;
    qint64 positionMs = 0;
    QString eventId;
    bool operator==(const AudiobookTimelineRow &) const = default;
};

struct AudiobookBookmarkRow {
    QString title; // "Bookmark <n>: <label>"
    QString created;
    QString clock;
    qint64 positionMs = 0;
    bool operator==(const AudiobookBookmarkRow &) const = default;
};

struct AudiobookNoteRow {
    QString noteId;
    QString body;
    QString clock;
    qint64 positionMs = 0;
    bool operator==(const AudiobookNoteRow &) const = default;
};

struct AudiobookQueueRow {
    int index = 0;
    QString name;
    bool current = false;
    bool operator==(const AudiobookQueueRow &) const = default;
};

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
    // Chapters and the chapter strip.
    Q_PROPERTY(tarvo::RecordListModelBase *chapters READ chaptersModel CONSTANT)
    Q_PROPERTY(int chapterCount READ chapterCount NOTIFY chapterCountChanged)
    Q_PROPERTY(int chapterIndex READ chapterIndex NOTIFY chapterIndexChanged)
    Q_PROPERTY(QString chapterIndicator READ chapterIndicator NOTIFY chapterIndicatorChanged)
    Q_PROPERTY(QString chapterName READ chapterName NOTIFY chapterNameChanged)
    // The played part of the current chapter; -1 in the last one.
    Q_PROPERTY(double chapterFraction READ chapterFraction NOTIFY chapterFractionChanged)
    // The whole-book overview.
    Q_PROPERTY(double overviewProgress READ overviewProgress NOTIFY overviewProgressChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY percentTextChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionTextChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY remainingTextChanged)
    Q_PROPERTY(QList<double> overviewChapterMarks READ overviewChapterMarks NOTIFY overviewMarksChanged)
    Q_PROPERTY(QList<double> overviewBookmarkMarks READ overviewBookmarkMarks NOTIFY overviewMarksChanged)
    Q_PROPERTY(QList<double> overviewNoteMarks READ overviewNoteMarks NOTIFY overviewMarksChanged)
    // The zoomed bar.
    Q_PROPERTY(double windowStart READ windowStart NOTIFY windowChanged)
    Q_PROPERTY(double windowEnd READ windowEnd NOTIFY windowChanged)
    Q_PROPERTY(QString windowLeftText READ windowLeftText NOTIFY windowLeftTextChanged)
    Q_PROPERTY(QString windowRightText READ windowRightText NOTIFY windowRightTextChanged)
    Q_PROPERTY(QList<double> zoomChapterTicks READ zoomChapterTicks NOTIFY zoomTicksChanged)
    Q_PROPERTY(QList<double> zoomBookmarkTicks READ zoomBookmarkTicks NOTIFY zoomTicksChanged)
    Q_PROPERTY(QList<double> zoomNoteTicks READ zoomNoteTicks NOTIFY zoomTicksChanged)
    // Transport and the action rail.
    Q_PROPERTY(int skipBackSeconds READ skipBackSeconds NOTIFY skipSecondsChanged)
    Q_PROPERTY(int skipForwardSeconds READ skipForwardSeconds NOTIFY skipSecondsChanged)
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(QString speedValue READ speedValue NOTIFY speedValueChanged)
    Q_PROPERTY(bool sleepActive READ sleepActive NOTIFY sleepActiveChanged)
    Q_PROPERTY(QString sleepBadge READ sleepBadge NOTIFY sleepBadgeChanged)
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
    // The drawer lists.
    Q_PROPERTY(tarvo::RecordListModelBase *timeline READ timelineModel CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *bookmarks READ bookmarksModel CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *notes READ notesModel CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *queue READ queueModel CONSTANT)
    Q_PROPERTY(int bookmarkCount READ bookmarkCount NOTIFY bookmarkCountChanged)
    Q_PROPERTY(int noteCount READ noteCount NOTIFY noteCountChanged)
    Q_PROPERTY(bool drawerSheetOpen READ drawerSheetOpen NOTIFY drawerSheetOpenChanged)
    // The sleep sheet.
    Q_PROPERTY(bool sleepSheetOpen READ sleepSheetOpen NOTIFY sleepSheetOpenChanged)
    Q_PROPERTY(QString sleepSheetTitle READ sleepSheetTitle NOTIFY sleepSheetTitleChanged)
    Q_PROPERTY(bool sleepPaused READ sleepPaused NOTIFY sleepPausedChanged)
    // 0 end of chapter, 1..7 the minute tiles, -1 none.
    Q_PROPERTY(int sleepTile READ sleepTile NOTIFY sleepTileChanged)
    // The speed sheet.
    Q_PROPERTY(bool speedSheetOpen READ speedSheetOpen NOTIFY speedSheetOpenChanged)
    Q_PROPERTY(double sheetSpeed READ sheetSpeed NOTIFY sheetSpeedChanged)
    Q_PROPERTY(QString sheetSpeedText READ sheetSpeedText NOTIFY sheetSpeedChanged)
    Q_PROPERTY(int speedTile READ speedTile NOTIFY sheetSpeedChanged)
    Q_PROPERTY(QString fineTuneLabel READ fineTuneLabel NOTIFY fineTuneLabelChanged)
    Q_PROPERTY(bool speedAdjusting READ speedAdjusting NOTIFY fineTuneLabelChanged)
    // The note editor.
    Q_PROPERTY(bool noteEditorOpen READ noteEditorOpen NOTIFY noteEditorOpenChanged)
    Q_PROPERTY(QString noteInitialText READ noteInitialText NOTIFY noteEditorOpenChanged)
    Q_PROPERTY(QString noteTimeLabel READ noteTimeLabel NOTIFY noteEditorOpenChanged)
    // For a moment after the TV keyboard closed, Save and Cancel do nothing.
    Q_PROPERTY(bool noteButtonsGuarded READ noteButtonsGuarded NOTIFY noteButtonsGuardedChanged)
    // The sleep timer's expiry dialog.
    Q_PROPERTY(bool expiryOpen READ expiryOpen NOTIFY expiryChanged)
    // A sheet or dialog of the view is open: it takes the keys and the back press.
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetOpenChanged)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY expiryChanged)

public:
    enum class FocusArea { Header, Progress, Transport, ActionRail, DrawerTabs, DrawerContent };
    Q_ENUM(FocusArea)
    enum class DrawerTab { Timeline, Chapters, Bookmarks, Notes, Queue };
    Q_ENUM(DrawerTab)
    enum class EventKind { Chapter, Bookmark, Note };
    enum class MessageTone { Plain, Accent, Error };
    Q_ENUM(MessageTone)
    Q_ENUM(EventKind)
    // Named apart from the tabs: QML reads every enum of a class by its value names.
    enum class ExportKind { ExportAll, ExportBookmarks, ExportNotes };
    Q_ENUM(ExportKind)

    static constexpr int kWideFrom = 760;
    static constexpr std::chrono::milliseconds kResumeSaveEvery{5000};
    static constexpr std::chrono::milliseconds kNoteKeyGuard{300};
    static constexpr std::chrono::milliseconds kKeyboardGuard{400};
    static const QList<double> &speedTiles();
    static const QList<int> &sleepMinutes();

    explicit AudiobookPlayerState(AudiobookPlayerCollaborators collaborators, QObject *parent = nullptr);
    ~AudiobookPlayerState() override;

    // The set-up: the subscriptions, the resume tick, the default speed.
    void start();

    std::optional<AggregatedItem> book() const;
    QList<audiobook::Chapter> chapterList() const;
    QList<audiobook::TimelineEvent> timelineEvents() const;

    bool hasBook() const { return book().has_value(); }
    QString title() const;
    QString subtitle() const;
    QString headerTitle() const;
    QString cover() const;
    QString backdrop() const;

    bool playing() const;
    double positionMs() const { return double(posMs()); }
    double durationMs() const;

    RecordListModelBase *chaptersModel() const { return m_chaptersModel; }
    int chapterCount() const { return m_chapters.size(); }
    int chapterIndex() const;
    QString chapterIndicator() const;
    QString chapterName() const;
    double chapterFraction() const;

    double overviewProgress() const;
    QString percentText() const;
    QString positionText() const;
    QString remainingText() const;
    QList<double> overviewChapterMarks() const;
    QList<double> overviewBookmarkMarks() const;
    QList<double> overviewNoteMarks() const;

    double windowStart() const { return window().start; }
    double windowEnd() const { return window().end; }
    QString windowLeftText() const;
    QString windowRightText() const;
    QList<double> zoomChapterTicks() const;
    QList<double> zoomBookmarkTicks() const;
    QList<double> zoomNoteTicks() const;

    int skipBackSeconds() const;
    int skipForwardSeconds() const;
    double speed() const;
    QString speedValue() const;
    bool sleepActive() const;
    QString sleepBadge() const;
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

    RecordListModelBase *timelineModel() const { return m_timelineModel; }
    RecordListModelBase *bookmarksModel() const { return m_bookmarksModel; }
    RecordListModelBase *notesModel() const { return m_notesModel; }
    RecordListModelBase *queueModel() const { return m_queueModel; }
    int bookmarkCount() const { return m_bookmarks.size(); }
    int noteCount() const { return m_notes.size(); }
    const QList<AudiobookBookmark> &bookmarkList() const { return m_bookmarks; }
    const QList<AudiobookNote> &noteList() const { return m_notes; }
    bool drawerSheetOpen() const { return m_drawerSheetOpen; }

    bool sleepSheetOpen() const { return m_sleepSheetOpen; }
    QString sleepSheetTitle() const;
    bool sleepPaused() const;
    int sleepTile() const;

    bool speedSheetOpen() const { return m_speedSheetOpen; }
    double sheetSpeed() const { return m_sheetSpeed; }
    QString sheetSpeedText() const;
    int speedTile() const;
    QString fineTuneLabel() const;
    bool speedAdjusting() const { return m_speedAdjusting; }

    bool noteEditorOpen() const { return m_noteEditor.has_value(); }
    QString noteInitialText() const { return m_noteEditor ? m_noteEditor->initialText : QString(); }
    QString noteTimeLabel() const { return m_noteEditor ? m_noteEditor->timeLabel : QString(); }
    bool noteKeysBlocked() const { return m_noteKeysBlocked; }
    bool noteButtonsGuarded() const { return m_keyboardGuard != nullptr; }

    bool expiryOpen() const { return m_expiry.has_value(); }
    bool sheetOpen() const
    {
        return m_sleepSheetOpen || m_speedSheetOpen || m_noteEditor || m_expiry || m_drawerSheetOpen;
    }
    QString expiryText() const;

    // Transport.
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void previousChapter();
    Q_INVOKABLE void nextChapter();
    Q_INVOKABLE void skipBack();
    Q_INVOKABLE void skipForward();
    // Every change of the zoomed bar seeks.
    Q_INVOKABLE void seek(double ms);
    Q_INVOKABLE void jumpToChapter(int index);

    // The drawer.
    Q_INVOKABLE void selectTab(tarvo::AudiobookPlayerState::DrawerTab tab);
    Q_INVOKABLE void toggleDrawer();
    // The chapter strip: the chapters tab, in the sheet or the inline drawer.
    Q_INVOKABLE void openChapters();
    Q_INVOKABLE void closeDrawerSheet();
    Q_INVOKABLE void tapTimeline(int row);
    Q_INVOKABLE void editTimelineNote(int row);
    Q_INVOKABLE void deleteTimelineEntry(int row);
    Q_INVOKABLE void tapBookmark(int row);
    Q_INVOKABLE void deleteBookmark(int row);
    Q_INVOKABLE void tapNote(int row);
    Q_INVOKABLE void editNote(int row);
    Q_INVOKABLE void deleteNote(int row);
    Q_INVOKABLE void playQueueIndex(int index);
    Q_INVOKABLE void exportCsv(tarvo::AudiobookPlayerState::ExportKind kind);
    // Where a list scrolls to bring its focused row into view; -1 for no move.
    Q_INVOKABLE double scrollTarget(int focusedIndex, double rowExtent, double offset, double viewport) const;

    // The action rail.
    Q_INVOKABLE void addBookmark();
    Q_INVOKABLE void openNewNote();
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void castToDevice();

    // The sleep sheet.
    Q_INVOKABLE void openSleepSheet();
    Q_INVOKABLE void chooseSleepMinutes(int minutes);
    Q_INVOKABLE void chooseSleepEndOfChapter();
    Q_INVOKABLE void stopSleepTimer();
    Q_INVOKABLE void toggleSleepPause();
    Q_INVOKABLE void closeSleepSheet();
    // The speed sheet: a tile, the slider's value, the slider row's keys.
    Q_INVOKABLE void openSpeedSheet();
    Q_INVOKABLE void chooseSpeedTile(int index);
    Q_INVOKABLE void setFineTune(double value);
    Q_INVOKABLE void setSpeedSliderFocused(bool focused);
    Q_INVOKABLE bool speedSliderKeyEvent(QObject *keyEvent);
    bool speedSliderKey(const DpadKeyInput &input);
    Q_INVOKABLE void closeSpeedSheet();
    // The note editor closed: saved with its text, or cancelled.
    Q_INVOKABLE void finishNoteEditor(bool saved, const QString &text);
    // The TV note editor's keyboard closed: the key that closed it must not
    // also press Save or Cancel.
    Q_INVOKABLE void noteKeyboardClosed();
    // The expiry dialog's three buttons.
    Q_INVOKABLE void restartSleepTimer();
    Q_INVOKABLE void stopAfterSleep();
    Q_INVOKABLE void addCustomSleep();

    // The view's keys (TV and desktop); true when handled.
    Q_INVOKABLE bool handleKeyEvent(QObject *keyEvent);
    bool handleKey(const DpadKeyInput &input);
    // A back press: true when the view took it (the drawer list left, the
    // inline drawer closed) and the page stays.
    Q_INVOKABLE bool backPressed();

    FlowGeneration &lifetime() { return m_lifetime; }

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
    void chapterCountChanged();
    void chapterIndexChanged();
    void chapterIndicatorChanged();
    void chapterNameChanged();
    void chapterFractionChanged();
    void overviewProgressChanged();
    void percentTextChanged();
    void positionTextChanged();
    void remainingTextChanged();
    // The three marker lists follow the same lists and length.
    void overviewMarksChanged();
    // Start and end move together.
    void windowChanged();
    void windowLeftTextChanged();
    void windowRightTextChanged();
    // The three tick lists follow the same window.
    void zoomTicksChanged();
    // Both lengths are read together.
    void skipSecondsChanged();
    void speedChanged();
    void speedValueChanged();
    void sleepActiveChanged();
    void sleepBadgeChanged();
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
    void bookmarkCountChanged();
    void noteCountChanged();
    void drawerSheetOpenChanged();
    void sleepSheetOpenChanged();
    void sleepSheetTitleChanged();
    void sleepPausedChanged();
    void sleepTileChanged();
    void speedSheetOpenChanged();
    // Value, text and tile follow one value.
    void sheetSpeedChanged();
    // The label follows the focus and the adjusting flag.
    void fineTuneLabelChanged();
    // Open flag, text and label change together.
    void noteEditorOpenChanged();
    void noteButtonsGuardedChanged();
    void expiryChanged();
    void sheetOpenChanged();

    // A snack bar for `durationMs`, in the accent colour or the theme's error colour when asked.
    void messageRequested(const QString &text, tarvo::AudiobookPlayerState::MessageTone tone, int durationMs);
    // The header's close control: the page closes, playback goes on.
    void closeRequested();

private:
    struct NoteEditor {
        QString initialText;
        QString timeLabel;
        qint64 positionMs = 0;
        std::optional<QString> existingId;
        bool wasPlaying = false;
        QString serverId;
        QString itemId;
    };
    struct Expiry {
        int lastMode = 0; // SleepTimerMode
        qint64 lastDurationMs = 0;
        QList<qint64> chapterStarts;
    };

    void rebuild();
    void refreshLists();
    void refreshChapterRows();
    void updateStreamSubscriptions(const AggregatedItem &book);
    QCoro::Task<void> fetchFullItem(AggregatedItem book);
    QCoro::Task<void> maybeApplyResume();
    void saveResume();
    QCoro::Task<void> seekFlow(qint64 ms);
    void seekTo(qint64 ms);
    QCoro::Task<void> addBookmarkFlow(AggregatedItem book, qint64 positionMs);
    QCoro::Task<void> openNoteEditorFlow(std::optional<AudiobookNote> existing);
    QCoro::Task<void> finishNoteFlow(NoteEditor editor, bool saved, QString text);
    QCoro::Task<void> favoriteFlow(AggregatedItem book, bool value);
    QCoro::Task<void> exportFlow(ExportKind kind, QList<audiobook::TimelineEvent> events, std::optional<QString> name);
    QCoro::Task<void> speedFlow(double speed);
    QCoro::Task<void> sleepThenResume(bool resume);
    void onSleepTimerCompleted();
    void deleteBookmarkAtPosition(qint64 positionMs);
    void deleteNoteById(const QString &noteId);
    void editNoteRecord(const AudiobookNote &note);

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

    qint64 posMs() const;
    audiobook::ZoomWindow window() const;
    QList<double> fractionsOf(const QList<qint64> &positions) const;
    QList<double> ticksOf(const QList<qint64> &positions) const;
    void publish() { m_notifier.publish(); }

    AudiobookPlayerCollaborators m_c;
    RecordListModel<AudiobookChapterRow> *m_chaptersModel;
    RecordListModel<AudiobookTimelineRow> *m_timelineModel;
    RecordListModel<AudiobookBookmarkRow> *m_bookmarksModel;
    RecordListModel<AudiobookNoteRow> *m_notesModel;
    RecordListModel<AudiobookQueueRow> *m_queueModel;

    std::optional<AggregatedItem> m_fullItem;
    QList<audiobook::Chapter> m_chapters;
    QList<AudiobookBookmark> m_bookmarks;
    QList<AudiobookNote> m_notes;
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

    bool m_sleepSheetOpen = false;
    bool m_sleepResumeOnSelect = false;
    bool m_speedSheetOpen = false;
    double m_sheetSpeed = 1.0;
    bool m_speedAdjusting = false;
    bool m_speedSliderFocused = false;
    std::optional<NoteEditor> m_noteEditor;
    bool m_noteKeysBlocked = false;
    std::unique_ptr<Timer> m_keyboardGuard;
    std::optional<Expiry> m_expiry;
    bool m_started = false;

    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
