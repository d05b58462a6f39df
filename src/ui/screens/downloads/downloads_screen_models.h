#pragma once

// The downloads screens inside the settings panel: the downloads home (tabs
// by kind, search, orders, selection, the storage strip), a saved show's
// episodes by season, the active downloads' tab and the strip of the
// current download. Each screen model decides what a key or a choice leads
// to; the views bind its properties and forward presses.

#include "data/downloads/saved_media.h"
#include "ui/components/downloads/saved_media_menu.h"
#include <qml_singletons/engine_parts.h>
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>
#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class DownloadCatalogProvider;
class DownloadService;
class OfflineProviders;
class OfflineRepository;
class StoragePathService;
class SyncService;
class UserPreferences;

// What the downloads screens are made with; the composition root fills it.
// An engine given none gets an empty one, whose screens show nothing.
class DownloadsServices : public QmlServices<DownloadsServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    std::shared_ptr<OfflineProviders> providers;
    std::shared_ptr<OfflineRepository> repository;
    // The active server's, behind the one the screens hold for the run.
    std::shared_ptr<DownloadService> downloads;
    std::shared_ptr<StoragePathService> storage;
    std::shared_ptr<UserPreferences> preferences;
    // The signed-in session's offline sync, for the header's indicator (null
    // while there is none).
    std::function<std::shared_ptr<SyncService>()> sync;
    // Starts a downloaded item from its file, at the position in
    // milliseconds, through the launcher, which opens its player; false when
    // it could not start. Absent: Play opens the item's page, which plays it.
    std::function<bool(const AggregatedItem &item, qint64 startPositionMs)> playDownloaded;
    QString databaseFile;
};

// One row of a downloads list.
struct SavedMediaRowView {
    QString key;
    QString title;
    QString subtitle;
    QString sizeLabel;
    QString artworkPath;
    QString fallbackIcon;
    QString leadingLabel;
    bool show = false;
    bool playable = false;
    bool selected = false;
    bool operator==(const SavedMediaRowView &) const = default;
};


struct StorageSegmentView {
    int bucket = -1; // -1: free or empty track
    double weight = 0;
    bool operator==(const StorageSegmentView &) const = default;
};
struct StorageLegendView {
    int bucket = 0;
    QString text;
    bool operator==(const StorageLegendView &) const = default;
};

// What both downloads screens share: the open menu, the delete that asks
// first, and leaving for an item.
class SavedMediaScreenBase : public TakesEngineParts<QmlMade<>, DownloadsServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("the base of the downloads screens' models")
    Q_PROPERTY(QObject *menu READ menu CONSTANT)
    Q_PROPERTY(QString menuTitle READ menuTitle NOTIFY menuChanged)
    Q_PROPERTY(QObject *rows READ rows CONSTANT)
public:
    enum MenuKind {
        OpenShow,
        PlayNextUnwatched,
        Play,
        PlayFromStart,
        OpenBook,
        GoToDetails,
        Delete,
        SortBy,
        SelectItems,
        CancelSelection,
        SortSize,
        SortName,
        SortDateAdded,
        DeleteSeason,
    };
    Q_ENUM(MenuKind)
    enum StorageBucketKind { Movies, TvShows, Music, Books, Videos, Images, Database };
    Q_ENUM(StorageBucketKind)

    ~SavedMediaScreenBase() override;

    QObject *menu() const { return m_menu; }
    QString menuTitle() const { return m_menuTitle; }
    QObject *rows() const { return m_rows; }

    // Runs the entry of the open menu (the view closed it first).
    Q_INVOKABLE void chooseMenuEntry(int kind);
    // The user's answer to confirmRequested.
    Q_INVOKABLE void answerConfirm(bool confirmed);


signals:
    void menuChanged();
    // The view shows the menu filled in `menu`.
    void menuRequested();
    // The view asks, then calls answerConfirm.
    void confirmRequested(const QString &title, const QString &message);
    // The view closes the panel, then pushes the route.
    void openRequested(const QString &route);
    // Deletions asked for ran (confirmed), whatever their outcome; bulk for
    // the selection's.
    void deleted(bool bulk);

protected:
    explicit SavedMediaScreenBase(DownloadsServices *services, QObject *parent);
    virtual void servicesArrived() = 0;
    virtual void runMenuEntry(int kind) = 0;
    void showMenu(const QString &title, const QList<SavedMenuEntry> &entries);
    void askToDelete(const QStringList &ids, const QString &title, const QString &message, bool bulk = false);
    void openItem(const DownloadedItem &row, bool autoPlay);
    // Plays a completed download from its file (from its saved position, or
    // from the start), without the server: a user may press it while the
    // server cannot answer. Any other row opens its page to play.
    void playItem(const DownloadedItem &row, bool fromStart = false);
    QList<SavedMenuEntry> itemEntries(const DownloadedItem &row, bool autoPlayEntries) const;
    void runItemEntry(int kind, const DownloadedItem &row, const QString &deleteMessage);

    DownloadsServices *m_services = nullptr;
    RecordListModel<SavedMediaRowView> *m_rows;
    FlowGeneration m_lifetime;

private:
    void takeFromEngine(DownloadsServices *services) override;

    QCoro::Task<> deleteIds(QStringList ids, bool bulk);

    RecordListModel<SavedMenuEntry> *m_menu;
    QString m_menuTitle;
    QStringList m_pendingDelete;
    bool m_pendingBulk = false;
};

class DownloadsHomeScreenModel : public SavedMediaScreenBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList tabLabels READ tabLabels NOTIFY changed)
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY changed)
    Q_PROPERTY(bool activeTab READ activeTab NOTIFY changed)
    Q_PROPERTY(bool searchOpen READ searchOpen NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY changed)
    Q_PROPERTY(QString storageText READ storageText NOTIFY changed)
    Q_PROPERTY(bool storageExpanded READ storageExpanded NOTIFY changed)
    Q_PROPERTY(QObject *segments READ segments CONSTANT)
    Q_PROPERTY(QObject *legend READ legend CONSTANT)
    Q_PROPERTY(QString syncState READ syncState NOTIFY syncStateChanged)
public:
    explicit DownloadsHomeScreenModel(QObject *parent = nullptr);
    DownloadsHomeScreenModel(DownloadsServices *services, QObject *parent = nullptr);
    ~DownloadsHomeScreenModel() override;

    QStringList tabLabels() const { return m_tabLabels; }
    int tabIndex() const { return m_tabIndex; }
    bool activeTab() const;
    bool searchOpen() const { return m_searchOpen; }
    QString query() const { return m_query; }
    bool selectionMode() const { return m_selectionMode; }
    int selectedCount() const { return int(m_selected.size()); }
    QString selectedText() const;
    QString emptyText() const { return m_emptyText; }
    QString emptyDetail() const { return m_emptyDetail; }
    QString storageText() const { return m_storageText; }
    bool storageExpanded() const { return m_storageExpanded; }
    QObject *segments() const { return m_segments; }
    QObject *legend() const { return m_legend; }
    QString syncState() const;
    const QList<SavedGroup> &groups() const { return m_groups; }

    Q_INVOKABLE void chooseTab(int index);
    Q_INVOKABLE void toggleSearch();
    Q_INVOKABLE void setQuery(const QString &query);
    Q_INVOKABLE void toggleStorage();
    // Tap or select on a row: toggles it while selecting, else opens it.
    Q_INVOKABLE void activateRow(int row);
    Q_INVOKABLE void playRow(int row);
    Q_INVOKABLE void openRowMenu(int row);
    Q_INVOKABLE void setRowSelected(int row, bool selected);
    Q_INVOKABLE void openOverflowMenu();
    Q_INVOKABLE void deleteSelected();
    // Loads the storage strip's bytes by kind again.
    Q_INVOKABLE void reloadBreakdown();

signals:
    void changed();
    void syncStateChanged();
    // The view pushes the saved show screen.
    void showRequested(const QString &seriesId, const QString &title);

private:
    void servicesArrived() override;
    void runMenuEntry(int kind) override;
    void rebuild();
    QCoro::Task<> loadBreakdown();

    DownloadCatalogProvider *m_catalog = nullptr;
    QList<SavedTab> m_tabs;
    QStringList m_tabLabels;
    int m_tabIndex = 0;
    SavedMediaSort m_sort = SavedMediaSort::size;
    bool m_searchOpen = false;
    QString m_query;
    bool m_selectionMode = false;
    QSet<QString> m_selected;
    bool m_storageExpanded = false;
    std::optional<StorageBreakdown> m_breakdown;
    QList<SavedGroup> m_groups;
    QString m_emptyText;
    QString m_emptyDetail;
    QString m_storageText;
    int m_menuRow = -1;
    RecordListModel<StorageSegmentView> *m_segments;
    RecordListModel<StorageLegendView> *m_legend;
    FlowGeneration m_breakdowns;
    std::shared_ptr<SyncService> m_sync;
};

class SavedShowScreenModel : public SavedMediaScreenBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString seriesId READ seriesId WRITE setSeriesId NOTIFY seriesIdChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QStringList seasonLabels READ seasonLabels NOTIFY changed)
    Q_PROPERTY(int seasonIndex READ seasonIndex NOTIFY changed)
    Q_PROPERTY(QString headerText READ headerText NOTIFY changed)
    // Loaded and no episode is left: the view pops the screen.
    Q_PROPERTY(bool gone READ gone NOTIFY changed)
public:
    explicit SavedShowScreenModel(QObject *parent = nullptr);
    SavedShowScreenModel(DownloadsServices *services, QObject *parent = nullptr);
    ~SavedShowScreenModel() override;

    QString seriesId() const { return m_seriesId; }
    void setSeriesId(const QString &seriesId);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QStringList seasonLabels() const;
    int seasonIndex() const { return m_seasonIndex; }
    QString headerText() const { return m_headerText; }
    bool gone() const { return m_gone; }

    Q_INVOKABLE void chooseSeason(int index);
    Q_INVOKABLE void playRow(int row);
    Q_INVOKABLE void openRowMenu(int row);
    Q_INVOKABLE void openSeasonMenu();

signals:
    void seriesIdChanged();
    void titleChanged();
    void changed();

private:
    void servicesArrived() override;
    void runMenuEntry(int kind) override;
    void follow();
    void rebuild();

    QString m_seriesId;
    QString m_title;
    QList<SavedSeason> m_seasons;
    int m_seasonIndex = 0;
    QString m_headerText;
    bool m_gone = false;
    int m_menuRow = -1;
    QMetaObject::Connection m_episodesWatch;
};

// The active downloads' tab and the current download's strip, from the
// download service on each of its changes.
class ActiveDownloadsScreenModel : public TakesEngineParts<QmlMade<>, DownloadsServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QObject *tiles READ tiles CONSTANT)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QString more READ more NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool stripVisible READ stripVisible NOTIFY changed)
    Q_PROPERTY(QString stripTitle READ stripTitle NOTIFY changed)
    Q_PROPERTY(QString stripSubtitle READ stripSubtitle NOTIFY changed)
    Q_PROPERTY(QString stripLabel READ stripLabel NOTIFY changed)
    Q_PROPERTY(double stripBar READ stripBar NOTIFY changed)
public:
    explicit ActiveDownloadsScreenModel(QObject *parent = nullptr);
    ActiveDownloadsScreenModel(DownloadsServices *services, QObject *parent = nullptr);

    QObject *tiles() const { return m_tiles; }
    QString header() const { return m_view.header; }
    QString more() const { return m_view.more; }
    bool empty() const { return m_view.tiles.isEmpty(); }
    bool stripVisible() const { return m_strip.visible; }
    QString stripTitle() const { return m_strip.title; }
    QString stripSubtitle() const { return m_strip.subtitle; }
    QString stripLabel() const { return m_strip.label; }
    double stripBar() const { return m_strip.bar; }

    Q_INVOKABLE void cancel(const QString &itemId);
    Q_INVOKABLE void cancelAll();


signals:
    void changed();

private:
    void takeFromEngine(DownloadsServices *services) override;

    void attach();
    void rebuild();

    DownloadsServices *m_services = nullptr;
    RecordListModel<ActiveDownloadTile> *m_tiles;
    ActiveDownloadsView m_view;
    DownloadStripView m_strip;
};

} // namespace tarvo
