#pragma once

// The minimalist detail layout's model (kids mode always uses it): the
// branding (the logo, else the title; a season's and an episode's series
// logo or name, an episode's own name under it), the ratings of the shared
// hero texts, the item's backdrop and how dark it is dimmed, the insets and
// sizes of the page's frame, how many action buttons the row shows, an
// episode's still, and the episode rail. It starts the series' episode load
// the rail needs, and asks again when the page becomes current after a
// failed one. QML only places what it says.

#include "ui/screens/detail/detail_page.h"
#include "ui/screens/detail/minimalist/minimalist_episode_rail.h"
#include "util/models/property_notifier.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class ItemDetailScreenModel;
class ItemDetailViewModel;

// The page frame's figures for the arrangement in force.
class MinimalistFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of a minimalist page")
    Q_PROPERTY(bool compact READ compact NOTIFY compactChanged FINAL)
    Q_PROPERTY(double left READ left NOTIFY leftChanged FINAL)
    Q_PROPERTY(double right READ right NOTIFY rightChanged FINAL)
    Q_PROPERTY(double top READ top NOTIFY topChanged FINAL)
    Q_PROPERTY(double bottom READ bottom NOTIFY bottomChanged FINAL)
    // Gaps: above the rail, between the branding and the ratings, above
    // the actions (and, in portrait, above the episodes).
    Q_PROPERTY(double railGap READ railGap NOTIFY railGapChanged FINAL)
    Q_PROPERTY(double ratingsGap READ ratingsGap NOTIFY ratingsGapChanged FINAL)
    Q_PROPERTY(double actionsGap READ actionsGap NOTIFY actionsGapChanged FINAL)
    // The rail's height budget (landscape; 0 in portrait: unbounded).
    Q_PROPERTY(double railMaxHeight READ railMaxHeight NOTIFY railMaxHeightChanged FINAL)
    // The logo's box, the title's size and the episode name's.
    Q_PROPERTY(double logoWidth READ logoWidth NOTIFY logoWidthChanged FINAL)
    Q_PROPERTY(double logoHeight READ logoHeight NOTIFY logoHeightChanged FINAL)
    Q_PROPERTY(double titleSize READ titleSize NOTIFY titleSizeChanged FINAL)
    Q_PROPERTY(double episodeNameSize READ episodeNameSize NOTIFY episodeNameSizeChanged FINAL)
    Q_PROPERTY(double episodeNameGap READ episodeNameGap NOTIFY episodeNameGapChanged FINAL)

public:
    struct Values {
        bool compact = false;
        double left = 56, right = 56, top = 40, bottom = 44;
        double railGap = 34, ratingsGap = 14, actionsGap = 26, railMaxHeight = 0;
        double logoWidth = 340, logoHeight = 160, titleSize = 56, episodeNameSize = 34, episodeNameGap = 14;
    };

    explicit MinimalistFrame(QObject *parent);

    bool compact() const { return m_v.compact; }
    double left() const { return m_v.left; }
    double right() const { return m_v.right; }
    double top() const { return m_v.top; }
    double bottom() const { return m_v.bottom; }
    double railGap() const { return m_v.railGap; }
    double ratingsGap() const { return m_v.ratingsGap; }
    double actionsGap() const { return m_v.actionsGap; }
    double railMaxHeight() const { return m_v.railMaxHeight; }
    double logoWidth() const { return m_v.logoWidth; }
    double logoHeight() const { return m_v.logoHeight; }
    double titleSize() const { return m_v.titleSize; }
    double episodeNameSize() const { return m_v.episodeNameSize; }
    double episodeNameGap() const { return m_v.episodeNameGap; }
    const Values &values() const { return m_v; }
    // The figures for a landscape or portrait page of that size.
    static Values figures(bool landscape, bool compact, double height, double bottomInset);
    void set(const Values &values);

signals:
    void compactChanged();
    void leftChanged();
    void rightChanged();
    void topChanged();
    void bottomChanged();
    void railGapChanged();
    void ratingsGapChanged();
    void actionsGapChanged();
    void railMaxHeightChanged();
    void logoWidthChanged();
    void logoHeightChanged();
    void titleSizeChanged();
    void episodeNameSizeChanged();
    void episodeNameGapChanged();

private:
    PropertyNotifier m_notifier{this};
    Values m_v;
};

class MinimalistDetailPage : public DetailPage, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tarvo::ItemDetailScreenModel *screenModel READ screenModel WRITE setScreenModel NOTIFY screenModelChanged FINAL)
    Q_MOC_INCLUDE("ui/screens/detail/item_detail_screen_model.h")
    // TV, desktop, or a phone held sideways.
    Q_PROPERTY(bool landscape READ landscape WRITE setLandscape NOTIFY landscapeChanged FINAL)
    // A phone, or a window under 600 wide (never on TV).
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged FINAL)
    Q_PROPERTY(double screenWidth READ screenWidth WRITE setScreenWidth NOTIFY screenWidthChanged FINAL)
    Q_PROPERTY(double screenHeight READ screenHeight WRITE setScreenHeight NOTIFY screenHeightChanged FINAL)
    // The room the chrome keeps at the bottom of the window.
    Q_PROPERTY(double bottomInset READ bottomInset WRITE setBottomInset NOTIFY bottomInsetChanged FINAL)
    // The page is the current one (a page gone over it is not).
    Q_PROPERTY(bool routeActive READ routeActive WRITE setRouteActive NOTIFY routeActiveChanged FINAL)

    Q_PROPERTY(QString itemType READ itemType NOTIFY itemTypeChanged FINAL)
    // The branding: a logo (its own, or a season's or episode's series'),
    // else this title; an episode's own name under it.
    Q_PROPERTY(QString brandingLogoUrl READ brandingLogoUrl NOTIFY brandingLogoUrlChanged FINAL)
    Q_PROPERTY(QString brandingTitle READ brandingTitle NOTIFY brandingTitleChanged FINAL)
    Q_PROPERTY(QString episodeName READ episodeName NOTIFY episodeNameChanged FINAL)
    // The item's own backdrop (the screen's current one wins over it).
    Q_PROPERTY(QString itemBackdropUrl READ itemBackdropUrl NOTIFY itemBackdropUrlChanged FINAL)
    Q_PROPERTY(double dimAlpha READ dimAlpha NOTIFY dimAlphaChanged FINAL)
    // The most action buttons the row shows (the more control counted);
    // -1: every one.
    Q_PROPERTY(int maxActions READ maxActions NOTIFY maxActionsChanged FINAL)
    // An episode's still beside the text in landscape; empty: none.
    Q_PROPERTY(QString episodeStillUrl READ episodeStillUrl NOTIFY episodeStillUrlChanged FINAL)
    Q_PROPERTY(double episodeStillWidth READ episodeStillWidth NOTIFY episodeStillWidthChanged FINAL)
    Q_PROPERTY(bool hasEpisodes READ hasEpisodes NOTIFY hasEpisodesChanged FINAL)
    Q_PROPERTY(tarvo::MinimalistFrame *frame READ frame CONSTANT FINAL)
    Q_PROPERTY(tarvo::MinimalistEpisodeRail *episodes READ episodes CONSTANT FINAL)

public:
    explicit MinimalistDetailPage(QObject *parent = nullptr);
    ~MinimalistDetailPage() override;

    ItemDetailScreenModel *screenModel() const { return m_screenModel.data(); }
    void setScreenModel(ItemDetailScreenModel *model);
    bool landscape() const { return m_landscape; }
    void setLandscape(bool landscape);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    double screenWidth() const { return m_screenWidth; }
    void setScreenWidth(double width);
    double screenHeight() const { return m_screenHeight; }
    void setScreenHeight(double height);
    double bottomInset() const { return m_bottomInset; }
    void setBottomInset(double inset);
    bool routeActive() const { return m_routeActive; }
    void setRouteActive(bool active);

    QString itemType() const { return m_itemType; }
    QString brandingLogoUrl() const { return m_brandingLogoUrl; }
    QString brandingTitle() const { return m_brandingTitle; }
    QString episodeName() const { return m_episodeName; }
    QString itemBackdropUrl() const { return m_itemBackdropUrl; }
    double dimAlpha() const { return m_dimAlpha; }
    int maxActions() const { return m_maxActions; }
    QString episodeStillUrl() const { return m_episodeStillUrl; }
    double episodeStillWidth() const { return m_episodeStillWidth; }
    bool hasEpisodes() const { return m_hasEpisodes; }
    MinimalistFrame *frame() const { return m_frame; }
    MinimalistEpisodeRail *episodes() const { return m_rail; }

    void classBegin() override { m_creating = true; }
    void componentComplete() override;

signals:
    void screenModelChanged();
    void landscapeChanged();
    void compactChanged();
    void screenWidthChanged();
    void screenHeightChanged();
    void bottomInsetChanged();
    void routeActiveChanged();
    void itemTypeChanged();
    void brandingLogoUrlChanged();
    void brandingTitleChanged();
    void episodeNameChanged();
    void itemBackdropUrlChanged();
    void dimAlphaChanged();
    void maxActionsChanged();
    void episodeStillUrlChanged();
    void episodeStillWidthChanged();
    void hasEpisodesChanged();

private:
    void rebuild();
    void publish();
    // A series' or an episode's page loads the series' episodes once, and
    // again after a failure when asked.
    void askSeriesEpisodes();
    ItemDetailViewModel *viewModel() const;
    ItemDetailViewModel *pageViewModel() const override { return viewModel(); }

    PropertyNotifier m_notifier{this, &DetailPage::staticMetaObject};
    QPointer<ItemDetailScreenModel> m_screenModel;
    bool m_creating = false;
    bool m_landscape = true;
    bool m_compact = false;
    double m_screenWidth = 1280;
    double m_screenHeight = 720;
    double m_bottomInset = 0;
    bool m_routeActive = true;

    QString m_itemType;
    QString m_brandingLogoUrl;
    QString m_brandingTitle;
    QString m_episodeName;
    QString m_itemBackdropUrl;
    double m_dimAlpha = 0.55;
    int m_maxActions = -1;
    QString m_episodeStillUrl;
    double m_episodeStillWidth = 0;
    bool m_hasEpisodes = false;
    QString m_loadItemId; // the item whose series episodes were asked for
    MinimalistFrame *m_frame;      // a child
    MinimalistEpisodeRail *m_rail; // a child
};

} // namespace tarvo
