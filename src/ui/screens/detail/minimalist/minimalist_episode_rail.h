#pragma once

// The minimalist page's episode rail: which episodes it shows (a season
// page's own, else the series' whole list), the season tabs above it when
// they span two seasons or more, the card size for the width and height
// the page gives it, and where a card leads. Pure parts first, then the
// object the QML rail binds to; the page model fills it on each rebuild.

#include "data/models/aggregated_item.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class ImageApi;

// The season numbers of the episodes, ascending and distinct (0, the
// specials, first); episodes without one are left out.
QList<int> minimalistSeasonNumbers(const QList<AggregatedItem> &episodes);

// What the rail shows of a list of episodes.
struct MinimalistRailChoice {
    QList<int> seasons;
    std::optional<int> current; // the season shown; none when no episode has one
    QList<AggregatedItem> shown;
    bool tabsShown = false;
};
// The current season: an episode page's own when it is among the seasons,
// else the first; the user's pick wins while it is among them. With a
// current season only its episodes show; when no episode has a season
// number, every one does.
MinimalistRailChoice minimalistRailChoice(const QList<AggregatedItem> &episodes, const AggregatedItem &page,
                                          std::optional<int> picked);
// A tab's label: "Specials" for 0, else "Season 2".
QString minimalistSeasonLabel(int season, const AppLocalizations &l10n);

// The landscape image of an episode's series: its Thumb when tagged, else
// its Primary; empty without either.
QString seriesLandscapeThumbnailUrl(const AggregatedItem &episode, const ImageApi &images, int maxWidth);
// The card's picture: the series' landscape image when series thumbnails
// are on and it has one, the series' one for an episode without its own
// picture, else the episode's primary image.
QString minimalistEpisodeImageUrl(const AggregatedItem &episode, const ImageApi &images, bool useSeriesThumbnails,
                                  double cardWidth, double devicePixelRatio);

// One card of the rail.
struct MinimalistEpisodeCard {
    QString key; // server id "|" item id
    QString itemId;
    QString serverId;
    QString title;
    QString imageUrl;
    int number = -1; // the episode's number; -1: none
    bool played = false;
    double playedPercentage = 0;
    bool favorite = false;
    QString route;
    bool operator==(const MinimalistEpisodeCard &) const = default;
};

// Inputs of a rebuild, from the page model.
struct MinimalistRailInputs {
    QList<AggregatedItem> episodes;
    std::optional<AggregatedItem> page; // none: no rail
    const ImageApi *images = nullptr;   // read during the update only
    bool landscape = true;
    bool useSeriesThumbnails = false;
    double desktopScale = 1;
    double devicePixelRatio = 1;
    std::optional<double> maxHeight; // landscape only
};

class MinimalistEpisodeRail : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of a minimalist page")
    // The width the rail has on the page; the cards follow it.
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY availableWidthChanged FINAL)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged FINAL)
    Q_PROPERTY(bool tabsShown READ tabsShown NOTIFY tabsShownChanged FINAL)
    Q_PROPERTY(QStringList seasonLabels READ seasonLabels NOTIFY seasonLabelsChanged FINAL)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged FINAL)
    Q_PROPERTY(QObject *cards READ cardsObject CONSTANT FINAL)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY cardWidthChanged FINAL)
    Q_PROPERTY(double railHeight READ railHeight NOTIFY railHeightChanged FINAL)
    Q_PROPERTY(double gap READ gap NOTIFY gapChanged FINAL)
    Q_PROPERTY(double nameSize READ nameSize NOTIFY nameSizeChanged FINAL)
    // The rail remembers its focused card under this key, per season.
    Q_PROPERTY(QString memoryKey READ memoryKey NOTIFY memoryKeyChanged FINAL)

public:
    explicit MinimalistEpisodeRail(QObject *parent);
    ~MinimalistEpisodeRail() override;

    double availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(double width);
    bool shown() const { return m_cards->rowCount() > 0; }
    bool tabsShown() const { return m_choice.tabsShown; }
    QStringList seasonLabels() const { return m_labels; }
    int selectedTab() const;
    QObject *cardsObject() const;
    const RecordListModel<MinimalistEpisodeCard> &cards() const { return *m_cards; }
    double cardWidth() const { return m_cardWidth; }
    double railHeight() const;
    double gap() const { return m_landscape ? 20 : 14; }
    double nameSize() const { return m_cardWidth >= 240 ? 18 : 15; }
    QString memoryKey() const;
    const MinimalistRailChoice &choice() const { return m_choice; }

    // Rebuilds from the page's episodes (a new page item forgets the pick).
    void update(const MinimalistRailInputs &inputs);
    // The user picks tab `index`: the rail asks its page for a rebuild
    // (refreshRequested) that shows its season, and goes back to its first
    // card (scrollToStartRequested).
    Q_INVOKABLE void pickTab(int index);
    // What the item context menu of card `index` shows; empty past the end.
    Q_INVOKABLE QVariantMap contextItem(int index) const;

signals:
    void availableWidthChanged();
    void shownChanged();
    void tabsShownChanged();
    void seasonLabelsChanged();
    void selectedTabChanged();
    void cardWidthChanged();
    void railHeightChanged();
    void gapChanged();
    void nameSizeChanged();
    void memoryKeyChanged();
    void scrollToStartRequested();
    // The width or the pick moved: the page updates the rail.
    void refreshRequested();

private:
    PropertyNotifier m_notifier{this};
    bool m_landscape = true;
    QString m_pageId;
    QString m_pageType;
    std::optional<int> m_picked;
    MinimalistRailChoice m_choice;
    QStringList m_labels;
    double m_availableWidth = 0;
    double m_cardWidth = 0;
    std::unique_ptr<RecordListModel<MinimalistEpisodeCard>> m_cards;
};

} // namespace tarvo
