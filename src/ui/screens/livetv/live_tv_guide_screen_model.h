#pragma once

// The programme guide's model for QML: it makes the visit's guide view model
// once the page knows its width, turns the filtered channels into the grid's
// rows, keeps the focus, the header texts (toolbar, hero), the search (240 ms
// after the last key), the jump by number,
// the lazy programme loading of the rows in view (80 ms, one fetch at a time)
// and opens the programme dialog (`dialog`); the texts beside the mini player
// are a part of their own (`panels`), and so are the category rail, facets
// and channel order (`filters`). The view lays out and forwards keys.

#include "ui/navigation/route_screen_model.h"
#include "ui/screens/livetv/guide_channel_filters.h"
#include "ui/screens/livetv/guide_date_picker.h"
#include "ui/screens/livetv/guide_grid_model.h"
#include "ui/screens/livetv/guide_program_dialog_state.h"
#include "ui/screens/livetv/guide_side_panels.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;

namespace tarvo {

class LiveTvGuideViewModel;
class LiveTvServices;
class Timer;

// One entry of the phone guide's list: a channel with its programme now and next.
struct GuideNowNextRow {
    QString channelId;
    QString name;
    QString number;
    QString logoUrl;
    QString nowTitle;
    double progress = 0;
    QString remainingLabel;
    QString nextLabel;
    bool isLive = false;
    bool operator==(const GuideNowNextRow &) const = default;
};

class LiveTvGuideScreenModel : public RouteScreenModel<LiveTvServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString bodyText READ bodyText NOTIFY changed)
    Q_PROPERTY(tarvo::GuideFocusController *focus READ focus CONSTANT)
    Q_PROPERTY(tarvo::GuideDatePicker *datePicker READ datePicker CONSTANT)
    // The phone guide: the list of now/next entries or the grid (stored per user).
    Q_PROPERTY(bool listView READ listView NOTIFY changed)
    Q_PROPERTY(QObject *nowNextRows READ nowNextRows CONSTANT)
    Q_PROPERTY(QObject *rows READ rows CONSTANT)
    Q_PROPERTY(double gridWidth READ gridWidth NOTIFY changed)
    Q_PROPERTY(QStringList rulerLabels READ rulerLabels NOTIFY changed)
    Q_PROPERTY(QString windowText READ windowText NOTIFY changed)
    // The category rail, the facets, the channel order and the count line.
    Q_PROPERTY(tarvo::GuideChannelFilters *filters READ filters CONSTANT)
    Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY heroChanged)
    Q_PROPERTY(QString heroMeta READ heroMeta NOTIFY heroChanged)
    Q_PROPERTY(QString heroOverview READ heroOverview NOTIFY heroChanged)
    // The programme dialog.
    Q_PROPERTY(tarvo::GuideProgramDialogState *dialog READ dialog CONSTANT)
    // The mini-player guide: from the route's "miniPlayerMode", or over the
    // channel player (the overlay form, set by the player before it starts).
    Q_PROPERTY(bool miniPlayerMode READ miniPlayerMode NOTIFY modeChanged)
    Q_PROPERTY(bool overlayMode READ overlayMode WRITE setOverlayMode NOTIFY modeChanged)
    // The channel that plays in the mini player (a GuideChannel).
    Q_PROPERTY(QVariant currentChannel READ currentChannelValue WRITE setCurrentChannel NOTIFY modeChanged)
    // The engine's running picture for the route form's mini player (the
    // overlay form has the player's video behind it); none without an engine.
    Q_PROPERTY(QObject *engineVideoOutput READ engineVideoOutput NOTIFY modeChanged)
    // The mini player's lines, the information header beside it and the
    // now/next lines.
    Q_PROPERTY(tarvo::GuideSidePanels *panels READ panels CONSTANT)
    // The control bar's preview: "Preview" opens the player with the guide
    // over it while channels are listed; over the player the running preview
    // is stopped instead.
    Q_PROPERTY(bool previewAvailable READ previewAvailable NOTIFY changed)
    Q_PROPERTY(bool previewRunning READ previewRunning NOTIFY modeChanged)

public:
    enum class Body { Loading, Failed, Empty, Grid };
    Q_ENUM(Body)
    // What Back does on the guide: leave as any page (the router's pop),
    // only put the on-screen keyboard away, or go home as the return button does.
    enum class BackStep { Leave, HideKeyboard, GoHome };
    Q_ENUM(BackStep)

    explicit LiveTvGuideScreenModel(QObject *parent = nullptr);
    LiveTvGuideScreenModel(LiveTvServices *services, QObject *parent = nullptr);
    ~LiveTvGuideScreenModel() override;

    Body body() const;
    QString bodyText() const;
    GuideFocusController *focus() const { return m_focus; }
    GuideDatePicker *datePicker() const { return m_datePicker; }
    bool listView() const { return m_listView; }
    QObject *nowNextRows() const { return m_nowNextRows; }
    const QList<GuideNowNextRow> &nowNextList() const { return m_nowNextRows->rows(); }
    Q_INVOKABLE void toggleMobileView();
    // An entry of the list activated: its channel plays.
    Q_INVOKABLE void watchEntry(int index);
    QObject *rows() const { return m_grid->rows(); }
    GuideGridModel *grid() const { return m_grid; }
    double gridWidth() const;
    QStringList rulerLabels() const;
    QString windowText() const;
    GuideChannelFilters *filters() const { return m_filters; }
    QString heroTitle() const { return m_heroTitle; }
    QString heroMeta() const { return m_heroMeta; }
    QString heroOverview() const { return m_heroOverview; }
    GuideProgramDialogState *dialog() const { return m_dialog.get(); }
    LiveTvGuideViewModel *viewModel() const { return m_vm.get(); }

    bool miniPlayerMode() const { return m_miniPlayerMode || m_overlayMode; }
    QObject *engineVideoOutput() const;
    bool overlayMode() const { return m_overlayMode; }
    void setOverlayMode(bool overlay);
    QVariant currentChannelValue() const;
    void setCurrentChannel(const QVariant &channel);
    const std::optional<GuideChannel> &currentChannel() const { return m_currentChannel; }
    GuideSidePanels *panels() const { return m_panels; }

    bool previewAvailable() const;
    bool previewRunning() const { return m_overlayMode; }
    // The control bar for the width it is given: compact below 720 px, where
    // the search field takes what the return, preview or stop controls leave.
    static bool controlsCompact(double barWidth) { return barWidth < 720; }
    Q_INVOKABLE bool controlsCompactFor(double barWidth) const { return controlsCompact(barWidth); }
    static double searchFieldWidth(double barWidth, bool stopShown);
    Q_INVOKABLE double searchFieldWidthFor(double barWidth) const { return searchFieldWidth(barWidth, previewRunning()); }
    // Leaves the guide: over the player back to the application's home,
    // beside the mini player back to the opener, else home.
    Q_INVOKABLE void returnHome();
    // Back in the full guide: while the on-screen keyboard covers the bottom
    // of the window (`bottomInset` > 0) it only hides the keyboard, otherwise
    // it goes home; beside the mini player and over the player Back leaves.
    Q_INVOKABLE BackStep backStep(double bottomInset) const
    {
        if (miniPlayerMode())
            return BackStep::Leave;
        return bottomInset > 0 ? BackStep::HideKeyboard : BackStep::GoHome;
    }
    // The focused channel (else the first listed) in the player with the guide over it.
    Q_INVOKABLE void preview();
    // Over the player: the running preview stops and the player leaves.
    Q_INVOKABLE void stopPreview();

    // The mini player's width for a window width: w − 80 within 120..300.
    static double previewWidth(double windowWidth);
    Q_INVOKABLE double previewWidthFor(double windowWidth) const { return previewWidth(windowWidth); }
    // The mini player's second line: the title, else "number  name", else the name.
    static QString miniPlayerSecondLine(const QString &title, const QString &number, const QString &name);
    // Down from the mini player: the highlighted channel's row, else the last one scrolled to.
    Q_INVOKABLE void focusRowFromMiniPlayer();
    // The mini player was activated: back to the full player.
    Q_INVOKABLE void activateMiniPlayer();

    // The width the guide has: the first one starts the load; later ones
    // change the window's hours once the guide is ready.
    Q_INVOKABLE void setAvailableWidth(double width);
    // Rows first..last are on screen: their programmes (and the next 11 rows')
    // are fetched 80 ms later, one fetch at a time.
    Q_INVOKABLE void rowsShown(int first, int last);
    Q_INVOKABLE void search(const QString &text);
    // False with the snack bar's text sent when no channel has the number.
    Q_INVOKABLE bool jumpToChannel(const QString &number);
    Q_INVOKABLE void shiftWindow(int direction);
    Q_INVOKABLE void goToNow();
    // Opens the date picker on the guide's day; false while it is open.
    Q_INVOKABLE bool openDatePicker();
    // Select on the focused cell: a programme opens its dialog, a channel plays.
    Q_INVOKABLE void activate();

    static QString remainingLabel(const QDateTime &end, const QDateTime &now);
    static QString formatDate(const QDateTime &day);
    // A time of day in the user's clock form.
    QString clock(const QDateTime &t) const;
    // "from – to" in the clock form, each time isolated so that a
    // right-to-left line keeps "1:00 AM" whole and in its place.
    QString clockRange(const QDateTime &from, const QDateTime &to) const;
    // The guide's time now (its clock's).
    QDateTime now() const;
    // Plays the channel (the programme dialog's Watch too), or previews it.
    void watchChannel(const QString &channelId, bool preview = false);

signals:
    void changed();
    void heroChanged();
    void snack(const QString &text);
    void navigate(const QString &location);
    // The player over the guide's whole channel list: "/live-tv/player" with
    // this extra, pushed on the router of the services.
    void openPlayer(const QVariantMap &extra);
    void modeChanged();
    // The overlay form: a channel was chosen, with the guide's channels (a list of GuideChannel).
    void channelChosen(const QString &channelId, const QVariant &channels);
    // The overlay form: back to the full player.
    void closeRequested();
    // The overlay form: the player stops and the application's home shows.
    void returnToTarvoTvRequested();
    // The overlay form: the player stops and leaves.
    void exitPlaybackRequested();
    // The mini-player guide placed its start row: the grid takes the focus.
    void gridFocusRequested();

private:
    void servicesTaken(QQmlEngine *engine) override;
    void begin(const QVariantMap &args) override;
    void makeParts();
    void rebuildRows();
    // What the `changed` properties show, to tell whether a rebuild changed any.
    QVariantList shownState() const;
    // Every text shown anew in the language just chosen.
    void retell();
    void updateHero();
    // The player this guide opened closed, with the channel it showed last.
    void playerClosed(const QVariant &result);
    void startLoad(int hours);
    void fetchPending();
    QCoro::Task<void> fetchVisible(QStringList ids);
    void initializeMiniPlayerMode();
    std::optional<GuideProgram> currentProgramFor(const QString &channelId) const;
    QString channelImage(const GuideChannel &channel, int maxHeight) const;
    void updatePanels();
    // Every entry anew, or only those of the channels whose programmes changed.
    void rebuildNowNext(const QStringList *changedIds = nullptr);
    GuideNowNextRow nowNextRowFor(const GuideChannel &channel, const QDateTime &at) const;

    bool m_miniPlayerMode = false;
    bool m_overlayMode = false;
    bool m_miniPlayerReady = false;
    std::optional<GuideChannel> m_currentChannel;
    std::unique_ptr<LiveTvGuideViewModel> m_vm;
    GuideGridModel *m_grid;
    GuideFocusController *m_focus;
    GuideDatePicker *m_datePicker;
    RecordListModel<GuideNowNextRow> *m_nowNextRows;
    bool m_listView = true;
    std::unique_ptr<GuideProgramDialogState> m_dialog;
    GuideSidePanels *m_panels;
    GuideChannelFilters *m_filters;
    GuideFilter m_rowsFilter = GuideFilter::all;
    QVariantList m_shown;
    int m_shownFirst = 0, m_shownLast = -1; // the rows in view, as the view said last
    bool m_loadStarted = false;
    int m_appliedHours = 3;
    QString m_heroTitle, m_heroMeta, m_heroOverview;
    QSet<QString> m_pendingIds;
    bool m_fetchInFlight = false;
    std::unique_ptr<Timer> m_fetchDebounce;
    std::unique_ptr<Timer> m_searchDebounce;
    std::unique_ptr<Timer> m_minuteTick;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
