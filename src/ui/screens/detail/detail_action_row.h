#pragma once

// The action row of a detail page: the primary button (play, resume, replay,
// read or view) and the item's buttons in the user's order, how many stand in
// the first row and which wait behind the more control, and where each
// direction key leads from each control. The entries and their split are
// plain functions of the item and the preferences; the row's QML shows them.

#include "data/downloads/download_service.h"
#include "data/models/aggregated_item.h"
#include "ui/components/dialogs/personal_rating_dialog.h"
#include "ui/components/dialogs/track_option.h"
#include "ui/components/buttons/detail_buttons.h"
#include "ui/screens/detail/detail_row_entries.h"
#include "ui/screens/detail/detail_seerr_pieces.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tarvo {

class AppLocalizations;
class ItemDetailScreenModel;
class RemotePlaybackStandIn;
class ItemDetailViewModel;
class UserPreferences;


// The row for QML: entries (first row and overflow, with their roles), the
// more control's label and icon, and the focus map. Presses go to the page's
// screen model.
class DetailActionRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *screenModel READ screenModelObject WRITE setScreenModelObject NOTIFY screenModelChanged FINAL)
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY layoutChanged FINAL)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY layoutChanged FINAL)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged FINAL)
    Q_PROPERTY(double uiScale READ uiScale WRITE setUiScale NOTIFY layoutChanged FINAL)
    // The width of the row's lines on the page; 0 while not laid out.
    Q_PROPERTY(double rowWidth READ rowWidth WRITE setRowWidth NOTIFY layoutChanged FINAL)
    // Right past the end of a line reaches a target beside the row.
    Q_PROPERTY(bool edgeBeside READ edgeBeside WRITE setEdgeBeside NOTIFY layoutChanged FINAL)
    // The most controls the first row shows, the more control counted,
    // whatever the preference says (a layout's own limit); -1: none.
    Q_PROPERTY(int forcedCount READ forcedCount WRITE setForcedCount NOTIFY layoutChanged FINAL)
    // The nouveau look: the primary pill and its round buttons, what does
    // not fit behind More (its dialog); one line.
    Q_PROPERTY(bool nouveau READ nouveau WRITE setNouveau NOTIFY layoutChanged FINAL)
    // The spotlight look: More ("More Actions") lists what waits behind it
    // in a dialog instead of unfolding a second row.
    Q_PROPERTY(bool overflowMenu READ overflowMenu WRITE setOverflowMenu NOTIFY layoutChanged FINAL)
    Q_PROPERTY(tarvo::RecordListModelBase *firstRow READ firstRow CONSTANT FINAL)
    Q_PROPERTY(tarvo::RecordListModelBase *overflow READ overflow CONSTANT FINAL)
    // The split and the more control change together on every rebuild.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool expanded READ expanded NOTIFY rowChanged FINAL)
    Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY rowChanged FINAL)
    Q_PROPERTY(QString moreIcon READ moreIcon NOTIFY rowChanged FINAL)
    // Every button in one line that scrolls sideways (all buttons asked for).
    Q_PROPERTY(bool scrollsSideways READ scrollsSideways NOTIFY rowChanged FINAL)
    // The request service's downloads of the title, each under the row as a bar.
    Q_PROPERTY(tarvo::RecordListModelBase *seerrDownloads READ seerrDownloads CONSTANT FINAL)

public:
    // The row's controls, the direction keys and what a key leads to, as
    // the row's pure functions name them (QML reads the values unscoped:
    // their names differ).
    enum class Control { Entry = int(DetailRowControl::entry), More = int(DetailRowControl::more),
                         Overflow = int(DetailRowControl::overflow) };
    Q_ENUM(Control)
    enum class Key { Left = int(DetailRowKey::left), Right = int(DetailRowKey::right), Up = int(DetailRowKey::up),
                     Down = int(DetailRowKey::down) };
    Q_ENUM(Key)
    enum class TargetKind {
        TargetEntry = int(DetailRowTargetKind::entry),
        TargetMore = int(DetailRowTargetKind::more),
        TargetOverflow = int(DetailRowTargetKind::overflow),
        TargetSidebar = int(DetailRowTargetKind::sidebar),
        TargetRightEdge = int(DetailRowTargetKind::rightEdge),
        TargetUp = int(DetailRowTargetKind::up),
        TargetDown = int(DetailRowTargetKind::down),
        TargetNone = int(DetailRowTargetKind::none)
    };
    Q_ENUM(TargetKind)

    explicit DetailActionRowModel(QObject *parent = nullptr);

    QObject *screenModelObject() const;
    void setScreenModelObject(QObject *model);
    void setScreenModel(ItemDetailScreenModel *model);
    bool tv() const { return m_metrics.tv; }
    void setTv(bool tv);
    bool compact() const { return m_metrics.compact; }
    void setCompact(bool compact);
    double windowWidth() const { return m_metrics.windowWidth; }
    void setWindowWidth(double width);
    double uiScale() const { return m_metrics.scale; }
    void setUiScale(double scale);
    double rowWidth() const { return m_metrics.rowWidth; }
    void setRowWidth(double width);
    bool edgeBeside() const { return m_edgeBeside; }
    void setEdgeBeside(bool beside);
    int forcedCount() const { return m_metrics.maxVisibleButtons.value_or(-1); }
    void setForcedCount(int count);
    bool nouveau() const { return m_metrics.nouveau; }
    void setNouveau(bool nouveau);
    bool overflowMenu() const { return m_metrics.spotlightOverflow; }
    void setOverflowMenu(bool menu);
    RecordListModel<DetailRowEntry> *firstRow() const { return m_firstRow; }
    RecordListModel<DetailRowEntry> *overflow() const { return m_overflow; }
    RecordListModel<SeerrDownloadRow> *seerrDownloads() const { return m_seerrDownloads; }
    bool hasMore() const { return m_split.hasMore(); }
    bool expanded() const { return m_expanded; }
    QString moreLabel() const;
    QString moreIcon() const;
    bool scrollsSideways() const { return m_metrics.maxVisiblePreference == -1 && !m_split.hasMore(); }

    // Runs the press of an entry by its action; a picker (tracks, versions,
    // the rating) is asked for through pickerRequested.
    Q_INVOKABLE void press(tarvo::DetailActions::Action action);
    // Runs the long press of an entry: the playback options of a video item.
    Q_INVOKABLE void longPress(tarvo::DetailActions::Action action);
    // The row of the picker last requested was chosen (none: cancelled).
    Q_INVOKABLE void choose(const QString &picker, int row);
    Q_INVOKABLE void toggleExpanded();
    // Where a direction key on a control of the row leads: {"kind" (a
    // TargetKind), "index"}.
    Q_INVOKABLE QVariantMap focusTarget(tarvo::DetailActionRowModel::Control control, int index,
                                        tarvo::DetailActionRowModel::Key key, bool rightToLeft) const;
    // Rebuilds from the view model and the preferences.
    Q_INVOKABLE void rebuild();

signals:
    void screenModelChanged();
    void layoutChanged();
    void rowChanged();
    // A press that opens another page.
    void navigate(const QString &location);
    // The person page's display button: the display options dialog.
    void displayOptionsRequested();
    // A request button: the request dialog over the title's request-service
    // view model (AppDialogs.showSeerrRequestDialog takes these).
    void seerrRequestDialogRequested(QObject *viewModel, bool is4k, bool qualityToggle, bool isContinuing, int season);
    // The cancel, report-issue and manage buttons: their dialogs over the same
    // view model (AppDialogs' functions of those names take these).
    void seerrCancelRequestDialogRequested(QObject *viewModel, bool is4k);
    void seerrReportIssueDialogRequested(QObject *viewModel, int season, int episode);
    void seerrManageRequestsSheetRequested(QObject *viewModel);
    // A press that asks the viewer to choose: the picker's name, its title,
    // its rows (TrackOption maps), the row marked as current (-1: none) and
    // a line under the title (a question to confirm). A picker asked for
    // again while it is open only changes its rows (a list that arrived).
    void pickerRequested(const QString &picker, const QString &title, const QVariantList &options, int selected,
                         const QString &subtitle);
    // The personal rating button: the rating dialog over the page's item
    // and its three rating operations (the row keeps the model until the
    // next one opens).
    void ratingDialogRequested(tarvo::PersonalRatingDialogModel *model);

private:
    void openPicker(const QString &name, const QString &title, const QList<TrackOption> &rows, int selected,
                    std::function<void(int)> chosen, const QString &subtitle = {});
    DetailRowInputs inputsFor(const ItemDetailViewModel &vm) const;
    DetailSeerrInputs seerrInputsFor(const ItemDetailViewModel &vm) const;
    void openSeerrRequest(bool is4k);
    void castToDevice();
    void watchWithGroup();
    void pressDownload();
    QCoro::Task<void> openScopePicker(AggregatedItem owner);
    void openQualityPicker(AggregatedItem item, QList<AggregatedItem> items, bool withItems);
    void startDownload(const AggregatedItem &item, DownloadQuality quality, const QList<AggregatedItem> &items,
                       bool withItems);
    void confirmDeleteFiles();
    QCoro::Task<void> deleteFiles(AggregatedItem item);
    void openAdminMenu();
    void confirmDeleteItem();
    QCoro::Task<void> deleteItem();
    DownloadService *downloads() const;
    RemotePlaybackStandIn *remotePlayback() const;
    void openStreamPicker(bool audio);
    void openVersionPicker();
    QCoro::Task<void> searchRemoteSubtitles(AggregatedItem item, MediaStreamList subtitles, MediaStreamList audios);
    QCoro::Task<void> downloadRemoteSubtitle(AggregatedItem item, QString subtitleId, QSet<int> known);
    void openRatingPicker();
    void openAdvancedPlayback(bool startOver);
    QCoro::Task<void> playTrailer();
    // A title only the request service knows: the trailers it lists.
    QCoro::Task<void> playSeerrTrailer();

    QPointer<ItemDetailScreenModel> m_screen;
    DownloadStartAnnouncement m_startAnnouncement;
    QPointer<ItemDetailViewModel> m_viewModel;
    QMetaObject::Connection m_vmConnection;
    DetailRowMetrics m_metrics;
    bool m_edgeBeside = false;
    DetailRowSplit m_split;
    bool m_expanded = false;
    RecordListModel<DetailRowEntry> *m_firstRow;
    RecordListModel<DetailRowEntry> *m_overflow;
    RecordListModel<SeerrDownloadRow> *m_seerrDownloads;
    // The open picker: its name and what its chosen row does.
    QString m_pickerName;
    std::function<void(int)> m_pickerChosen;
    QPointer<PersonalRatingDialogModel> m_ratingDialog;
    bool m_trailerRunning = false;
    QMetaObject::Connection m_downloadsConnection;
    QMetaObject::Connection m_remoteConnection;
    QMetaObject::Connection m_languageConnection;
    // Newer scope pickers make older ones write nothing.
    FlowGeneration m_scopeFlows;
};

} // namespace tarvo
