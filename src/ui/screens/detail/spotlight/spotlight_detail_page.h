#pragma once

// The spotlight detail layout's model: the hero (the shared `hero`, read as
// the modern layout reads it, with a person page's own backdrop), the strip
// of summary cards with their sizes, and the section view a card opens.
// One view at a time: a second open is refused while one is open. An
// entry activated inside the view closes it first; its action runs once the
// view has gone and one frame has passed, and only while the page lives.

#include "ui/screens/detail/detail_page.h"
#include "ui/screens/detail/spotlight/spotlight_cards.h"
#include "ui/screens/detail/spotlight/spotlight_layout.h"
#include "ui/screens/detail/spotlight/spotlight_section_view.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tarvo {

class Clock;
class ItemDetailScreenModel;
class ItemDetailViewModel;

// One summary card of the strip.
struct SpotlightCardRow {
    QString cardId;
    QString title;
    QString summary;
    QString imageUrl;
    QString icon;
    QString accessibleName; // "title. summary"
    bool operator==(const SpotlightCardRow &) const = default;
};

// What activating a cell of the section view leads to.
struct SpotlightCellAction {
    enum class Kind { none, route, playItem, playTrack, playCollectionEntry, playChapter };
    Kind kind = Kind::none;
    QString route;
    std::optional<AggregatedItem> item;
    int index = 0;
    qint64 startMs = 0;
};
// The action of cell `cell` of `section` (its place among the cells the
// view lists); `pageItem` is the page's item (its server for a person).
SpotlightCellAction spotlightCellAction(const SpotlightSection &section, int cell, const AggregatedItem &pageItem);
// A title's page: a request-service title opens the request page of its
// movie-database id (the "tmdb:" prefix taken off), else the item's page.
QString spotlightItemRoute(const AggregatedItem &item);

class SpotlightDetailPage : public DetailPage, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tarvo::ItemDetailScreenModel *screenModel READ screenModel WRITE setScreenModel NOTIFY screenModelChanged FINAL)
    Q_MOC_INCLUDE("ui/screens/detail/item_detail_screen_model.h")
    Q_PROPERTY(bool landscape READ landscape WRITE setLandscape NOTIFY landscapeChanged FINAL)
    Q_PROPERTY(double screenWidth READ screenWidth WRITE setScreenWidth NOTIFY screenWidthChanged FINAL)
    Q_PROPERTY(double screenHeight READ screenHeight WRITE setScreenHeight NOTIFY screenHeightChanged FINAL)
    // The width the strip may take.
    Q_PROPERTY(double stripWidth READ stripWidth WRITE setStripWidth NOTIFY stripWidthChanged FINAL)
    Q_PROPERTY(QString itemType READ itemType NOTIFY itemTypeChanged FINAL)
    Q_PROPERTY(QObject *cards READ cardsObject CONSTANT FINAL)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY stripChanged FINAL)
    Q_PROPERTY(double cardHeight READ cardHeight NOTIFY stripChanged FINAL)
    Q_PROPERTY(double cardSpacing READ cardSpacing NOTIFY stripChanged FINAL)
    Q_PROPERTY(double stripPadding READ stripPadding NOTIFY stripChanged FINAL)
    Q_PROPERTY(bool stripScrolls READ stripScrolls NOTIFY stripChanged FINAL)
    // The hero column's width in landscape, and where it starts.
    Q_PROPERTY(double heroWidth READ heroWidth NOTIFY screenWidthChanged FINAL)
    Q_PROPERTY(double desktopScale READ desktopScale NOTIFY desktopScaleChanged FINAL)
    // Cards and cells grow on focus only with card-focus expansion on.
    Q_PROPERTY(bool focusExpansion READ focusExpansion NOTIFY focusExpansionChanged FINAL)
    // The action row's button count (-1: every button).
    Q_PROPERTY(int actionCount READ actionCount NOTIFY actionCountChanged FINAL)
    // The page's backdrop: a person's chosen one, else empty (the screen's).
    Q_PROPERTY(QString personBackdropUrl READ personBackdropUrl NOTIFY personBackdropUrlChanged FINAL)
    Q_PROPERTY(tarvo::SpotlightSectionView *sectionView READ sectionView NOTIFY sectionViewChanged FINAL)

public:
    explicit SpotlightDetailPage(QObject *parent = nullptr);
    ~SpotlightDetailPage() override;

    ItemDetailScreenModel *screenModel() const { return m_screenModel.data(); }
    void setScreenModel(ItemDetailScreenModel *model);
    bool landscape() const { return m_landscape; }
    void setLandscape(bool landscape);
    double screenWidth() const { return m_screenWidth; }
    void setScreenWidth(double width);
    double screenHeight() const { return m_screenHeight; }
    void setScreenHeight(double height);
    double stripWidth() const { return m_stripWidth; }
    void setStripWidth(double width);
    // Tests hand in their clock (the frame after a view closed) and the
    // person pictures' seed.
    void setClock(std::shared_ptr<Clock> clock) { m_clock = std::move(clock); }
    void setBackdropSeed(quint32 seed)
    {
        m_seed = seed;
        m_seeded = true;
    }

    QString itemType() const { return m_itemType; }
    QObject *cardsObject() const;
    const RecordListModel<SpotlightCardRow> &cardRows() const { return *m_cards; }
    const QList<SpotlightCardSpec> &cardSpecs() const { return m_specs; }
    const SpotlightStripGeometry &strip() const { return m_strip; }
    double cardWidth() const { return m_strip.cardWidth; }
    double cardHeight() const { return m_strip.cardHeight; }
    double cardSpacing() const { return m_strip.spacing; }
    double stripPadding() const { return m_strip.sidePadding; }
    bool stripScrolls() const { return m_strip.scrolls; }
    double heroWidth() const { return spotlightHeroWidthFor(m_screenWidth); }
    double desktopScale() const { return m_desktopScale; }
    bool focusExpansion() const { return m_focusExpansion; }
    int actionCount() const { return m_actionCount; }
    QString personBackdropUrl() const { return m_personBackdrop; }
    QMap<QString, QString> cardBackdrops() const { return m_cardBackdrops; }
    SpotlightSectionView *sectionView() const { return m_view; }

    // Card `index` opens its view: false (nothing happens) while one is
    // open, past the end, or when it cannot be built (the failure is told).
    Q_INVOKABLE bool openCard(int index);
    // Cell `cell` of section `section` of the open view was activated.
    Q_INVOKABLE void activateCell(int section, int cell);
    // The view's page has gone from the stack (by Back, the close button or
    // an action): the card takes the focus back, a waiting action runs a
    // frame later.
    Q_INVOKABLE void sectionViewClosed();
    // The window's size for the view's panel (before a card opens, and
    // whenever it changes).
    Q_INVOKABLE void setViewScreen(double width, double height);

    void classBegin() override { m_creating = true; }
    void componentComplete() override;

signals:
    void screenModelChanged();
    void landscapeChanged();
    void screenWidthChanged();
    void screenHeightChanged();
    void stripWidthChanged();
    void itemTypeChanged();
    void stripChanged();
    void desktopScaleChanged();
    void focusExpansionChanged();
    void actionCountChanged();
    void personBackdropUrlChanged();
    void sectionViewChanged();
    // The view is pushed on the root stack, and popped again.
    void sectionViewRequested();
    void sectionViewCloseRequested();
    // The focus goes back to card `index`.
    void cardFocusRequested(int index);
    // A route to open (after the view closed).
    void routeRequested(const QString &route);

private:
    void rebuild();
    void publish();
    void choosePersonBackdrop(ItemDetailViewModel &vm);
    void run(const SpotlightCellAction &action);
    QCoro::Task<void> runAfterFrame(SpotlightCellAction action);
    SpotlightFacts factsNow(ItemDetailViewModel &vm) const;
    ItemDetailViewModel *viewModel() const;
    ItemDetailViewModel *pageViewModel() const override { return viewModel(); }
    std::shared_ptr<Clock> clock() const;

    PropertyNotifier m_notifier{this, &DetailPage::staticMetaObject};
    QPointer<ItemDetailScreenModel> m_screenModel;
    bool m_creating = false;
    bool m_landscape = true;
    double m_screenWidth = 1280;
    double m_screenHeight = 720;
    double m_stripWidth = 1000;
    QSizeF m_viewScreen{1280, 720};
    QString m_itemType;
    double m_desktopScale = 1;
    bool m_focusExpansion = false;
    int m_actionCount = -1;
    QList<SpotlightCardSpec> m_specs;
    std::unique_ptr<RecordListModel<SpotlightCardRow>> m_cards;
    SpotlightStripGeometry m_strip;
    // The person's pictures, chosen once per person (only the missing card
    // pictures are filled when more credits arrive).
    QString m_personId;
    QString m_personBackdrop;
    std::optional<QString> m_personBackdropKey;
    QMap<QString, QString> m_cardBackdrops;
    int m_personCandidateCount = -1;
    quint32 m_seed = 0;
    bool m_seeded = false;
    QString m_seriesEpisodesAskedFor;
    // The open view and the card that opened it.
    SpotlightSectionView *m_view = nullptr;
    int m_openCard = -1;
    std::optional<SpotlightCellAction> m_pending;
    FlowGeneration m_actionFlow;
    std::shared_ptr<Clock> m_clock;
};

} // namespace tarvo
