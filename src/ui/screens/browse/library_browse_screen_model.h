#pragma once

// The library grid page's model for QML: it makes the page's view model once
// the route is known and starts its load, turns the loaded items into card
// rows (title, subtitle, artwork, ratio, badges), the grouping into category
// rows, and hands the view the paging triggers, the letter jump, the focus
// and backdrop bookkeeping and the toolbar's choices; the grids' sizes and
// key moves are its `LibraryGrids`. The view only binds and forwards.

#include "async_support/flow_guard.h"
#include "data/models/aggregated_item.h"
#include "ui/navigation/route_page.h"
#include "ui/navigation/services_screen_model.h"
#include "ui/screens/browse/library_filter_sections.h"
#include "ui/components/media/library_grid_layout.h"
#include "ui/screens/browse/library_grids.h"
#include "ui/components/media/track_sheet_host.h"
#include "util/models/record_list_model.h"

#include "preference/preference_enum_types.h"

#include <qml_singletons/qml_singletons.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class Clock;
class LibraryBrowseViewModel;
class Timer;
class UserPreferences;
struct LibraryBrowseRoute;

// What the route names, before a client is chosen for it.
struct LibraryScreenRoute {
    QString libraryId;
    std::optional<QString> serverId;
    std::optional<QString> genreId;
    std::optional<QString> genreName;
    std::optional<QString> studioName;
    std::optional<QStringList> itemTypes;
    bool favoritesOnly = false;
};

// The composition root fills it and provides it to the engine before QML
// loads; an engine given none gets an empty one, and its grids stay loading.
class LibraryBrowseServices : public QmlServices<LibraryBrowseServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Factory = std::function<std::unique_ptr<LibraryBrowseViewModel>(const LibraryScreenRoute &route)>;

    using QmlServices::QmlServices;

    // None when no signed-in server can show the library.
    Factory makeViewModel;
    std::shared_ptr<UserPreferences> preferences;
    // Publishes the backdrop of the focused item; may be absent.
    std::function<void(const AggregatedItem &item)> showBackdrop;
    // Plays the items from one of them (the song list); may be absent.
    std::function<void(QList<AggregatedItem> items, int startIndex)> playItems;
    // What a song's sheet runs its entries through (the item pages'
    // services, while they are there); none: the sheet's entries do nothing.
    std::function<TrackSheetServices *()> trackSheet;
    std::chrono::milliseconds letterJumpLimit{15000};
    std::chrono::milliseconds backdropRest{250};
    // What the letter jump's limit and the backdrop's rest wait on; none: the system's.
    std::shared_ptr<Clock> clock;
};

struct LibraryCardRow {
    QString id;
    QString title;
    QString subtitle;
    QString imageUrl;
    QString itemType;
    double aspectRatio = 2.0 / 3.0;
    bool isFavorite = false;
    bool isPlayed = false;
    int unplayedCount = -1;
    double progress = -1;
    // The song list's row texts: the track number (the row number without
    // one), the title and the subtitle with the duration; empty elsewhere.
    QString trackNumber;
    QString trackTitle;
    QString trackSubtitle;

    bool operator==(const LibraryCardRow &) const = default;
};

struct LibraryCategoryRow {
    QString name;
    QString label; // the heading: the name, or a playlist section's title
    int count = 0;
    int firstIndex = 0;
    bool selected = false;

    bool operator==(const LibraryCategoryRow &) const = default;
};

class LibraryBrowseScreenModel : public ServicesScreenModel<LibraryBrowseServices>, public TrackSheetHost {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::RoutePage *route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(tarvo::LibraryBrowseViewModel *viewModel READ viewModel NOTIFY viewModelChanged)
    // The meta-object needs the complete type; the header stays lean.
    Q_MOC_INCLUDE("ui/screens/browse/library_view_model_qml.h")
    Q_PROPERTY(QObject *cards READ cards CONSTANT)
    Q_PROPERTY(QObject *categories READ categories CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(Layout layout READ layout NOTIFY layoutChanged)
    // The grids' card size, geometry and key moves.
    Q_PROPERTY(tarvo::LibraryGrids *grids READ grids CONSTANT)
    Q_PROPERTY(bool showsLetterBar READ showsLetterBar NOTIFY layoutChanged)
    Q_PROPERTY(bool showsTabs READ showsTabs NOTIFY layoutChanged)
    Q_PROPERTY(bool letterJumpBusy READ letterJumpBusy NOTIFY letterJumpBusyChanged)
    Q_PROPERTY(QString backdropUrl READ backdropUrl NOTIFY backdropUrlChanged)
    Q_PROPERTY(QString focusedTitle READ focusedTitle NOTIFY focusedChanged)
    // The focused item's panel in the header: its id (the panel cross-fades
    // when it moves), year and run time, the series status and rating badges,
    // and the ratings of its ratings row. Empty while no card of the list has focus.
    Q_PROPERTY(QString focusedId READ focusedId NOTIFY focusedChanged)
    // The display settings the header follows, read again on every change.
    Q_PROPERTY(bool letterBarOn READ letterBarOn NOTIFY headerSettingsChanged)
    Q_PROPERTY(bool showMediaDetails READ showMediaDetails NOTIFY headerSettingsChanged)
    Q_PROPERTY(bool additionalRatings READ additionalRatings NOTIFY headerSettingsChanged)
    Q_PROPERTY(QString enabledRatings READ enabledRatings NOTIFY headerSettingsChanged)
    Q_PROPERTY(bool ratingLabels READ ratingLabels NOTIFY headerSettingsChanged)
    Q_PROPERTY(bool ratingBadges READ ratingBadges NOTIFY headerSettingsChanged)
    // The backdrop behind the page: hidden by a setting, blurred by another.
    Q_PROPERTY(bool hideBackdrops READ hideBackdrops NOTIFY headerSettingsChanged)
    Q_PROPERTY(int backdropBlur READ backdropBlur NOTIFY headerSettingsChanged)
    Q_PROPERTY(QStringList focusedFacts READ focusedFacts NOTIFY focusedChanged)
    Q_PROPERTY(QString focusedStatus READ focusedStatus NOTIFY focusedChanged)
    Q_PROPERTY(bool focusedContinuing READ focusedContinuing NOTIFY focusedChanged)
    Q_PROPERTY(QString focusedOfficialRating READ focusedOfficialRating NOTIFY focusedChanged)
    Q_PROPERTY(QVariantMap focusedRatings READ focusedRatings NOTIFY focusedChanged)
    Q_PROPERTY(QVariant focusedCommunityRating READ focusedCommunityRating NOTIFY focusedChanged)
    Q_PROPERTY(QVariant focusedCriticRating READ focusedCriticRating NOTIFY focusedChanged)
    Q_PROPERTY(QVariant focusedPersonalRating READ focusedPersonalRating NOTIFY focusedChanged)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions NOTIFY layoutChanged)
    // The filter dialog's value sections after its status sections.
    Q_PROPERTY(tarvo::LibraryFilterSections *filters READ filters CONSTANT)
    Q_PROPERTY(bool ultraHdFilter READ ultraHdFilter NOTIFY viewModelChanged)

public:
    // What the body shows: the skeleton, the error, the empty result, or the
    // items in one of the layouts.
    enum class Layout { Loading, Error, Empty, Vertical, Horizontal, Grouped, Sections, Songs };
    Q_ENUM(Layout)

    explicit LibraryBrowseScreenModel(QObject *parent = nullptr);
    // C++ and tests: made with the services instead of the engine's.
    LibraryBrowseScreenModel(LibraryBrowseServices *services, QObject *parent = nullptr);
    ~LibraryBrowseScreenModel() override;

    void componentComplete() override;

    RoutePage *route() const { return m_route; }
    void setRoute(RoutePage *route);
    LibraryBrowseViewModel *viewModel() const { return m_viewModel.get(); }
    RecordListModel<LibraryCardRow> *cardModel() const { return m_cards; }
    QObject *cards() const;
    QObject *categories() const;
    QString title() const { return m_title; }
    Layout layout() const { return m_layout; }
    LibraryGrids *grids() const { return m_grids; }
    bool showsLetterBar() const;
    bool showsTabs() const;
    bool letterJumpBusy() const { return m_letterJumpBusy; }
    QString backdropUrl() const { return m_backdropUrl; }
    QString focusedTitle() const;
    QStringList focusedFacts() const;
    QString focusedId() const;
    bool letterBarOn() const;
    bool showMediaDetails() const;
    bool additionalRatings() const;
    QString enabledRatings() const;
    bool ratingLabels() const;
    bool ratingBadges() const;
    bool hideBackdrops() const;
    int backdropBlur() const;
    QString focusedStatus() const;
    // The focused series is still running (its status reads "Continuing").
    bool focusedContinuing() const;
    QString focusedOfficialRating() const;
    QVariantMap focusedRatings() const;
    QVariant focusedCommunityRating() const;
    QVariant focusedCriticRating() const;
    QVariant focusedPersonalRating() const;
    QVariantList sortOptions() const;
    LibraryFilterSections *filters() const { return m_filters; }
    bool ultraHdFilter() const; // the quality filter offers 4K

    // The route arguments of a library, genre or studio location.
    static LibraryScreenRoute routeFromArgs(const QVariantMap &args);

    // ---- paging, focus, opening ----
    Q_INVOKABLE void retry();
    Q_INVOKABLE void loadMore();
    // The scroll position is near the end of what is loaded.
    Q_INVOKABLE void scrolledTo(double offset, double contentExtent, double viewport);
    Q_INVOKABLE void cardFocused(int index);
    Q_INVOKABLE void cardHovered(int index, bool entered);
    // The location a card opens; empty for an index out of range.
    Q_INVOKABLE QString locationOf(int index) const;
    // A page opened from a card: closed with the result true (the item changed), the grid reloads.
    Q_INVOKABLE void watchOpened(tarvo::RoutePage *opened);
    // The card's item as the context menu reads it (id, serverId, name, type, played, favorite); empty out of range.
    Q_INVOKABLE QVariantMap contextItem(int index) const;
    Q_INVOKABLE void playFrom(int index);

    // A song's sheet: the shown items, played from a song as Select plays them.
    int sheetTrackCount() const override { return int(m_shown->size()); }
    std::optional<AggregatedItem> sheetTrackAt(int index) const override;
    TrackSheetServices *sheetServices() const override;
    std::shared_ptr<UserPreferences> sheetPreferences() const override { return services() ? services()->preferences : nullptr; }
    void playSheetTrack(int index) override { playFrom(index); }
    Q_INVOKABLE void shuffle();
    Q_INVOKABLE void searchChanged(const QString &text);
    Q_INVOKABLE void jumpToLetter(const QString &letter);
    Q_INVOKABLE void selectCategory(const QString &name);
    // A page above this one closed: refresh user data changed meanwhile.
    Q_INVOKABLE void returnedTo();

    // ---- the dialogs' choices (numbers of the preference enums) ----
    Q_INVOKABLE void chooseSort(int sortBy);
    Q_INVOKABLE void choosePlayedFilter(int value);
    Q_INVOKABLE void chooseLikedFilter(int value);
    Q_INVOKABLE void chooseSeriesFilter(int value);
    Q_INVOKABLE void toggleFavoriteFilter();
    Q_INVOKABLE void toggleFeature(int value);
    Q_INVOKABLE void toggleQuality(int value);
    Q_INVOKABLE void clearFilters();
    Q_INVOKABLE void chooseImageType(int value);
    Q_INVOKABLE void choosePosterSize(int value);
    Q_INVOKABLE void chooseScrollDirection(int value);
    Q_INVOKABLE void chooseGroupBy(int value);
    Q_INVOKABLE void toggleLetterBar();
    Q_INVOKABLE void toggleGroupByType();
    Q_INVOKABLE void togglePlaylistType(const QString &category);
    Q_INVOKABLE QString sortLabel(int sortBy) const;

    // The index the letter bar's jump scrolls to; -1 when no item matches.
    int indexOfLetter(const QString &letter) const;

signals:
    void routeChanged();
    void viewModelChanged();
    void titleChanged();
    void layoutChanged();
    void letterJumpBusyChanged();
    void backdropUrlChanged();
    void focusedChanged();
    // A letter jump found its item: the view scrolls to it (and on TV focuses it).
    void scrollToIndex(int index);
    // One of the settings the header reads was written.
    void headerSettingsChanged();

private:
    void showPendingBackdrop();
    Clock &clock() const;
    void build();
    void rebuildRows();
    void updateLayout();
    QCoro::Task<void> runLetterJump(QString letter);
    QCoro::Task<void> runShuffle();
    std::shared_ptr<const AggregatedItemList> shownItems() const;
    // A playlist browse grouped by type shows its vertical grid in sections.
    bool playlistSections() const;
    static QString playlistSectionTitle(const QString &category);
    // The focused item while a card of the shown list stands for it.
    const AggregatedItem *shownFocus() const;

    struct CardInputs {
        bool detailed = false;
        pref::ImageType imageType = pref::ImageType::poster;
        pref::PosterSize posterSize = pref::PosterSize::medium;
        bool music = false;
        bool playlists = false;
        bool filterBrowse = false;
        double cardWidth = 0;
        bool operator==(const CardInputs &) const = default;
    };
    struct CachedCard {
        std::shared_ptr<const void> raw; // keeps the key's object alive
        LibraryCardRow row;
    };

    struct LayoutInputs {
        Layout layout = Layout::Loading;
        double cardWidth = 0;
        double baseRatio = 0;
        bool letterBar = false;
        bool tabs = false;
        bool subtitles = false;
        QString collectionType;
        bool music = false;
        bool songs = false;
        pref::ImageType imageType = pref::ImageType::poster;
        bool operator==(const LayoutInputs &) const = default;
    };

    LayoutInputs m_layoutInputs;
    CardInputs m_cardInputs;
    QHash<const void *, CachedCard> m_cardCache;
    QPointer<RoutePage> m_route;
    LibraryScreenRoute m_screenRoute;
    std::unique_ptr<LibraryBrowseViewModel> m_viewModel;
    RecordListModel<LibraryCardRow> *m_cards;
    RecordListModel<LibraryCategoryRow> *m_categories;
    LibraryFilterSections *m_filters = new LibraryFilterSections(this); // a child
    // The items the cards stand for, shared with the view model where it is its loaded list.
    std::shared_ptr<const AggregatedItemList> m_shown = std::make_shared<const AggregatedItemList>();
    QString m_title;
    Layout m_layout = Layout::Loading;
    LibraryGrids *m_grids = new LibraryGrids(this); // a child
    bool m_focusShown = false;
    bool m_complete = false;
    bool m_letterJumpBusy = false;
    FlowGeneration m_letterJumps;
    int m_lastFillCount = -1;
    QString m_backdropUrl;
    std::optional<AggregatedItem> m_pendingBackdrop;
    std::unique_ptr<Timer> m_backdropTimer;
};

} // namespace tarvo
