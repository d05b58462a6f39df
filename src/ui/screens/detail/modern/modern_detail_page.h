#pragma once

// The modern detail layout's model: the hero (the page's `hero`, read as
// DetailPage::readHero fills it), the up-next card, the tab list with its
// selection, the cards of the open tab, the episodes tab's choices
// (`episodes`), the card grids' measures (`grids`), the headed rows of a
// body (`sections`) and a box set's lists (`collection`). It
// reads the page's view model on each of its notifications; the QML page
// draws what it says and asks it what a key on the tab bar does.

#include "ui/screens/detail/detail_card_kind.h"
#include "ui/screens/detail/classic_detail_page.h"
#include "ui/screens/detail/modern/modern_collection.h"
#include "ui/screens/detail/modern/modern_detail_tabs.h"
#include "ui/screens/detail/modern/modern_details_tab.h"
#include "ui/screens/detail/modern/modern_grid_layout.h"
#include "ui/screens/detail/modern/modern_headed_rows.h"
#include "ui/screens/detail/modern/modern_detail_texts.h"
#include "ui/screens/detail/modern/modern_episodes_chooser.h"
#include "ui/screens/detail/modern/modern_season_grid.h"
#include "ui/screens/detail/modern/modern_up_next_card.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <vector>

namespace tarvo {

class ItemDetailScreenModel;
class ItemDetailViewModel;

// One tile of the studios tab: the studio's logo when a company of the
// item has one, else its name on a plate; it opens the studio's page.
struct ModernStudioTile {
    QString name;
    QString logoUrl;
    QString route;
    bool operator==(const ModernStudioTile &) const = default;
};

class ModernDetailPage : public DetailPage, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tarvo::ItemDetailScreenModel *screenModel READ screenModel WRITE setScreenModel NOTIFY screenModelChanged FINAL)
    Q_MOC_INCLUDE("ui/screens/detail/item_detail_screen_model.h")
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged FINAL)
    // The landscape frame (TV, desktop, a phone held sideways).
    Q_PROPERTY(bool landscape READ landscape WRITE setLandscape NOTIFY landscapeChanged FINAL)
    Q_PROPERTY(double screenWidth READ screenWidth WRITE setScreenWidth NOTIFY screenWidthChanged FINAL)
    // Everything below follows from the view model and the preferences and
    // is rebuilt as one on each of their notifications; each property is
    // told only when its value moved (a rebuild on a late answer changes a
    // few of them, and every binding on the page read all of them again
    // when they shared one signal: ~1 ms per rebuild of a series page).
    Q_PROPERTY(QString itemType READ itemType NOTIFY itemTypeChanged FINAL)
    Q_PROPERTY(double heroWidth READ heroWidth NOTIFY heroWidthChanged FINAL)
    Q_PROPERTY(double desktopScale READ desktopScale NOTIFY desktopScaleChanged FINAL)
    // The up-next card.
    Q_PROPERTY(tarvo::ModernUpNextCard *upNext READ upNext CONSTANT FINAL)
    // The tab bar, or for an album or playlist a heading in its place.
    // Told only when the list of tabs changed, so that the bar keeps its
    // entries (and their focus) while the page's data arrives.
    Q_PROPERTY(QStringList tabLabels READ tabLabels NOTIFY tabsChanged FINAL)
    Q_PROPERTY(QStringList tabIds READ tabIds NOTIFY tabsChanged FINAL)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged FINAL)
    Q_PROPERTY(QString heading READ heading NOTIFY headingChanged FINAL)
    Q_PROPERTY(bool expandedTabs READ expandedTabs NOTIFY expandedTabsChanged FINAL)
    // The open tab's body: its kind ("cast", "similar", "seasons", ... ;
    // empty: none open), its cards, and the text of a body without cards.
    Q_PROPERTY(QString bodyKind READ bodyKind NOTIFY bodyKindChanged FINAL)
    // The cards of the open tab's row.
    Q_PROPERTY(tarvo::DetailCardKinds::Kind bodyCardKind READ bodyCardKind NOTIFY bodyKindChanged FINAL)
    Q_PROPERTY(QObject *bodyCards READ bodyCardsObject CONSTANT FINAL)
    // The card grids of the bodies (kinds "seasonGrid", "mediaGrid" and
    // "itemGrid") at an available width.
    Q_PROPERTY(tarvo::ModernGridLayout *grids READ grids CONSTANT FINAL)
    Q_PROPERTY(QString bodyMessage READ bodyMessage NOTIFY bodyMessageChanged FINAL)
    // The seasons tab's cards (its body kind "seasonGrid").
    Q_PROPERTY(QObject *seasonCards READ seasonCardsObject CONSTANT FINAL)
    Q_PROPERTY(bool bodyLoading READ bodyLoading NOTIFY bodyLoadingChanged FINAL)
    // While an empty body's list still loads, a row of placeholder cards of
    // this size (the episodes' wide cards, else posters).
    Q_PROPERTY(double placeholderWidth READ placeholderWidth NOTIFY placeholderWidthChanged FINAL)
    Q_PROPERTY(double placeholderHeight READ placeholderHeight NOTIFY placeholderHeightChanged FINAL)
    // The series episodes tab's choices (body kind "seriesEpisodes"; its
    // episodes are bodyCards).
    Q_PROPERTY(tarvo::ModernEpisodesChooser *episodes READ episodes CONSTANT FINAL)
    // The tracks tab (body kind "tracks") stands at most 800 px wide for
    // a playlist or album.
    Q_PROPERTY(bool narrowTracks READ narrowTracks NOTIFY narrowTracksChanged FINAL)
    // The studios tab (body kind "studios").
    Q_PROPERTY(QObject *studios READ studiosObject CONSTANT FINAL)
    // The details tab (body kind "details").
    Q_PROPERTY(tarvo::ModernDetailsTab *details READ details CONSTANT FINAL)
    // Headed rows (body kinds "collectionRows" and "peopleSections"), each
    // with its cards.
    Q_PROPERTY(tarvo::ModernHeadedRows *sections READ sections CONSTANT FINAL)
    // The request-service tab (body kind "seerr") shows the page's request
    // service pieces, its recommended and similar titles as headed rows
    // (`sections`).
    // A box set's children can leave it (the grids' context menu).
    Q_PROPERTY(bool collectionRemoval READ collectionRemoval NOTIFY collectionRemovalChanged FINAL)
    // A box set's play list (body kind "collectionPlaylist", its rows are
    // `tracks`) and the further pages of its children's grids.
    Q_PROPERTY(tarvo::ModernCollection *collection READ collection CONSTANT FINAL)

public:
    enum class FactKind { Text, Runtime, Status, Upcoming, SeerrPills };
    Q_ENUM(FactKind)
    // What a key on a tab entry leads to, as the view carries it out.
    enum class TabMove { None, Consumed, Previous, Next, LeftEdge, Up, Down, Activate };
    Q_ENUM(TabMove)

    explicit ModernDetailPage(QObject *parent = nullptr);
    ~ModernDetailPage() override;

    ItemDetailScreenModel *screenModel() const { return m_screenModel.data(); }
    void setScreenModel(ItemDetailScreenModel *model);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    bool landscape() const { return m_landscape; }
    void setLandscape(bool landscape);
    double screenWidth() const { return m_screenWidth; }
    void setScreenWidth(double width);

    QString itemType() const { return m_itemType; }
    double heroWidth() const;
    double desktopScale() const { return m_desktopScale; }
    ModernUpNextCard *upNext() const { return m_upNext; }
    QStringList tabLabels() const;
    QStringList tabIds() const;
    const QList<ModernTab> &tabs() const { return m_tabs; }
    int selectedTab() const { return m_selection.index(); }
    QString heading() const { return m_heading; }
    bool expandedTabs() const { return m_expandedTabs; }
    QString bodyKind() const { return m_bodyKind; }
    DetailCardKind bodyCardKind() const { return DetailCardKinds::fromName(m_bodyKind); }
    QObject *bodyCardsObject() const;
    const RecordListModel<DetailCard> &bodyCards() const { return *m_bodyCards; }
    QString bodyMessage() const { return m_bodyMessage; }
    QObject *seasonCardsObject() const;
    const RecordListModel<ModernSeasonCard> &seasonCards() const { return *m_seasonCards; }
    ModernGridLayout *grids() const { return m_grids; }
    bool bodyLoading() const { return m_bodyLoading; }
    double placeholderWidth() const { return placeholderSize().first; }
    double placeholderHeight() const { return placeholderSize().first * placeholderSize().second; }
    // The placeholder cards' width and height ratio for the open tab.
    std::pair<double, double> placeholderSize() const
    {
        if (m_bodyKind == u"seriesEpisodes" || m_bodyKind == u"episodeList")
            return {m_landscape ? 240.0 : 180.0, 0.5625};
        return {m_landscape ? 150.0 : 120.0, 1.5};
    }
    ModernEpisodesChooser *episodes() const { return m_episodes; }
    ModernDetailsTab *details() const { return m_details; }
    QObject *studiosObject() const;
    const RecordListModel<ModernStudioTile> &studioTiles() const { return *m_studios; }
    bool narrowTracks() const { return m_itemType == u"Playlist" || m_itemType == u"MusicAlbum"; }

    ModernHeadedRows *sections() const { return m_sections; }
    bool collectionRemoval() const { return m_itemType == u"BoxSet"; }
    // What the context menu of grid card `index` offers (a box set's child
    // can leave the collection).
    Q_INVOKABLE QVariantMap gridContextItem(int index) const;
    ModernCollection *collection() const { return m_collection; }

    void classBegin() override { m_creating = true; }
    void componentComplete() override;

    // The user activates tab `index` (Enter, Select, a click): opens it, or
    // closes the open one; the page scrolls as scrollRequested says.
    Q_INVOKABLE void selectTab(int index);
    // A tab entry gained focus: in expanded-tabs mode (outside the phone
    // layout) the body follows it.
    Q_INVOKABLE void tabFocused(int index);
    // Down from tab entry `index`: the tab opens (the user's choice), and
    // the view moves into its body once it is built.
    Q_INVOKABLE void navigateDown(int index);
    // Whether the body of tab `index` may still take the focus (the list
    // did not shrink since the move down was asked).
    Q_INVOKABLE bool canEnterBody(int index) const;
    // What a key on tab entry `index` of the bar does (`event` a QML
    // KeyEvent); `rightToLeft` mirrors Left and Right.
    Q_INVOKABLE TabMove tabKey(QObject *event, int index, bool rightToLeft) const;
    // The up-next card's press: plays its item, resuming when it says so.
    Q_INVOKABLE void playUpNext();
    // Whether a scroll request is the latest one (an older one, asked
    // before a newer selection, is dropped).
    Q_INVOKABLE bool isCurrentScroll(int request) const { return request == m_scrollRequest; }

    // What the page tells its screen of the navigation bar (navbarReported):
    // its scroll offset as it changes (ModernNavbarScrollReport's rule),
    // the focus entering (hidden) or leaving (shown) a tab body, and the
    // focus entering the action row from elsewhere (shown).
    Q_INVOKABLE void reportScroll(double offset);
    Q_INVOKABLE void reportBodyFocus(bool inside) { emit navbarReported(!inside); }
    Q_INVOKABLE void reportActionRowFocus() { emit navbarReported(true); }

    // The key rule behind tabKey.
    static TabMove tabMove(int key, bool autoRepeat, bool press, int index, int count, bool rightToLeft);

signals:
    void screenModelChanged();
    void compactChanged();
    void landscapeChanged();
    void screenWidthChanged();
    void tabsChanged();
    // One per property of the rebuilt part, each emitted when its value moved.
    void itemTypeChanged();
    void heroWidthChanged();
    void desktopScaleChanged();
    void selectedTabChanged();
    void headingChanged();
    void expandedTabsChanged();
    void bodyKindChanged();
    void bodyMessageChanged();
    void bodyLoadingChanged();
    void placeholderWidthChanged();
    void placeholderHeightChanged();
    void narrowTracksChanged();
    void collectionRemovalChanged();
    // Scroll the page to `y` after the next frame, if `request` is still the latest.
    void scrollRequested(double y, int request);
    // The screen shows its navigation bar while the last report is true.
    void navbarReported(bool visible);

private:
    void rebuild();
    void buildBody(ItemDetailViewModel &vm, const ModernTab *tab);
    ItemDetailViewModel *viewModel() const;
    ItemDetailViewModel *pageViewModel() const override { return viewModel(); }
    void requestScroll(double y);
    // Every property that moved, the hero's and the up-next card's too.
    void publish();

    // Tells what moved on each rebuild: the page's own properties one by
    // one, the shared ones of DetailPage by their pageChanged.
    PropertyNotifier m_notifier{this, &DetailPage::staticMetaObject};
    QPointer<ItemDetailScreenModel> m_screenModel;
    QMetaObject::Connection m_sourceChanged;
    bool m_creating = false;
    bool m_compact = false;
    bool m_landscape = true;
    double m_screenWidth = 1280;

    QString m_itemType;
    double m_desktopScale = 1;
    QList<ModernTab> m_tabs;
    ModernTabSelection m_selection;
    bool m_expandedTabs = true;
    QString m_heading;
    QString m_bodyKind;
    QString m_bodyMessage;
    bool m_bodyLoading = false;
    int m_scrollRequest = 0;
    ModernNavbarScrollReport m_navbarScroll;
    std::unique_ptr<RecordListModel<DetailCard>> m_bodyCards;
    std::unique_ptr<RecordListModel<ModernSeasonCard>> m_seasonCards;
    ModernEpisodesChooser *m_episodes = nullptr; // a child
    ModernDetailsTab *m_details = nullptr; // a child
    ModernUpNextCard *m_upNext = nullptr; // a child
    ModernGridLayout *m_grids = nullptr; // a child
    ModernCollection *m_collection = nullptr; // a child
    std::unique_ptr<RecordListModel<ModernStudioTile>> m_studios;
    ModernHeadedRows *m_sections = nullptr; // a child
    bool m_tv = false;
};

} // namespace tarvo
