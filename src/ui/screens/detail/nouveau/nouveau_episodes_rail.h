#pragma once

// The nouveau page's episodes: the season selector over one rail of
// landscape media cards. A series shows every episode in one rail and a
// season's choice brings the rail to its first episode; a season page
// shows its own. The rail's measures follow the width: 4.15 cards with
// 40 px gaps (3.25 with 32 on a TV), or on a phone-sized screen cards of
// 240 to 340 px with 14 px gaps.

#include "data/models/aggregated_item.h"
#include "ui/screens/detail/nouveau/nouveau_rail.h"
#include "util/models/record_list_model.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class ImageApi;

NouveauRailMeasures nouveauEpisodesMeasures(double availableWidth, bool tv, bool compactMobile);

// The season's request status that draws a dot before its name: pending
// (2), processing (3) and partly available (4); none (-1) otherwise.
int nouveauSeasonDotStatus(std::optional<qint64> status);

// Where the phone form's season menu opens: 200 wide, 44 per season plus
// 16, at most 0.68 of the screen's height (within 160..420); below the
// trigger (4 px under it) when it fits there or there is no less room than
// above, else above it; kept 12 px inside the screen and its insets.
struct NouveauSeasonMenuPlace {
    QRectF rect;
    bool below = true;
    bool operator==(const NouveauSeasonMenuPlace &) const = default;
};
NouveauSeasonMenuPlace nouveauSeasonMenuPlace(const QRectF &trigger, int count, const QSizeF &screen,
                                              double insetTop = 0, double insetBottom = 0);

// The backdrop a series page shows for a season: the season item's own
// when it has backdrop tags, else the series'; keyed by both ids, so that a
// season already shown is not sent again. None without that season's item.
struct NouveauSeasonBackdrop {
    QString key; // season id ":" backdrop item id
    QString itemId;
    bool operator==(const NouveauSeasonBackdrop &) const = default;
};
std::optional<NouveauSeasonBackdrop> nouveauSeasonBackdrop(const QList<AggregatedItem> &seasons, int season,
                                                           const QString &seriesId);

// One card of the rail.
struct NouveauEpisodeCard {
    QString key; // server id "|" item id
    QString itemId;
    QString type;
    QString title;
    QString overview;
    QString imageUrl;
    int number = -1; // the episode's number; -1: none
    int season = -1;
    bool played = false;
    double playedPercentage = 0;
    bool favorite = false;
    bool nextUp = false;
    QString route;
    bool operator==(const NouveauEpisodeCard &) const = default;
};

struct NouveauEpisodesInputs {
    QList<AggregatedItem> episodes;
    bool series = false; // a series page: the season selector
    const ImageApi *images = nullptr; // read during the update only
    bool useSeriesThumbnails = false;
    std::map<qint64, qint64> seasonStatus; // season number -> request status
    QList<AggregatedItem> seasonItems;     // a series' seasons, for their backdrops
    QString seriesId;
    bool tv = false;
    bool compactMobile = false;
    bool reserving = false; // a series' episodes still loading
};

class NouveauEpisodesRail : public NouveauRail {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the nouveau page")
    Q_PROPERTY(QObject *cards READ cardsObject CONSTANT FINAL)
    // The seasons as numbers, with their labels in the same order.
    // Told only when they change: the selector's segments (and the focus on
    // one) stay while the page rebuilds.
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY seasonsChanged FINAL)
    Q_PROPERTY(QStringList seasonLabels READ seasonLabels NOTIFY seasonsChanged FINAL)
    Q_PROPERTY(int selectedSeason READ selectedSeason NOTIFY selectedSeasonChanged FINAL)
    // The selector takes the focus only with two seasons or more.
    Q_PROPERTY(bool selectorFocusable READ selectorFocusable NOTIFY changed FINAL)
    Q_PROPERTY(bool selectorShown READ selectorShown NOTIFY changed FINAL)
    // Per season (in the seasons' order) the request status its dot shows, -1: no dot.
    Q_PROPERTY(QVariantList seasonDots READ seasonDots NOTIFY changed FINAL)
    // A series' episodes still load: the section keeps the place it will
    // take (reservationHeight), not focusable.
    Q_PROPERTY(bool reserving READ reserving NOTIFY changed FINAL)
    // Where a freshly opened page's rail starts, the card marked next: the
    // first unplayed episode, else the first (also the focus memory's first
    // entry).
    Q_PROPERTY(int startIndex READ startIndex NOTIFY changed FINAL)
    Q_PROPERTY(double reservationHeight READ reservationHeight NOTIFY changed FINAL)

public:
    explicit NouveauEpisodesRail(QObject *parent = nullptr);
    ~NouveauEpisodesRail() override;

    QObject *cardsObject() const;
    const RecordListModel<NouveauEpisodeCard> &cards() const { return *m_cards; }
    int count() const override { return int(m_cards->rows().size()); }
    QVariantList seasons() const;
    QStringList seasonLabels() const { return m_labels; }
    int selectedSeason() const { return m_selected; }
    bool selectorShown() const { return m_series && !m_seasons.isEmpty(); }
    bool selectorFocusable() const { return m_series && m_seasons.size() >= 2; }
    bool reserving() const { return m_reserving && count() == 0; }
    int startIndex() const { return m_startIndex; }
    // The selector's height, the gap and the rail.
    double reservationHeight() const { return (compact() ? 44 + 18 : 40 + 24) + rowHeight(); }

    void update(const NouveauEpisodesInputs &inputs, const AppLocalizations &l10n, const QString &memoryKey);
    void clear();

    // A season chosen: it becomes the selected one; the index of its first
    // episode (-1 when none), where the rail goes.
    Q_INVOKABLE int selectSeason(int season);
    // The season of the card at `index` (the rail's focus selects it too).
    Q_INVOKABLE void followCard(int index);
    // On a phone-sized screen the season follows the scroll: the card
    // nearest the rail's start at `offset` (of at most `maxOffset`). While a
    // season chosen in the selector scrolls into place the seasons passed
    // are not selected; the jump ends within 2 px of its target.
    Q_INVOKABLE void followScroll(double offset, double maxOffset);
    // The page came back: the selected season's backdrop is sent again.
    bool restoreSelectedSeasonBackdrop();
    Q_INVOKABLE int firstIndexOf(int season) const;
    Q_INVOKABLE QString labelOf(int season) const;
    // The request status whose dot the season's name carries (-1: none).
    int dotStatusOf(int season) const;
    QVariantList seasonDots() const;
    // The phone menu's place for a trigger at `trigger` on a screen of that
    // size: { x, y, width, height, below }.
    Q_INVOKABLE QVariantMap menuPlace(const QRectF &trigger, double screenWidth, double screenHeight) const;
    // The episode behind the card at `index`; none out of range.
    const AggregatedItem *itemAt(int index) const;

signals:
    void seasonsChanged();
    void selectedSeasonChanged();
    // The page's backdrop should show this item (a season's, or the series').
    void backdropWanted(const QString &itemId);

protected:
    NouveauRailMeasures measure(double width) const override
    {
        return nouveauEpisodesMeasures(width, m_tv, m_compactMobile);
    }

private:
    void setSelected(int season);
    bool publishBackdrop(bool again);

    std::unique_ptr<RecordListModel<NouveauEpisodeCard>> m_cards;
    QList<AggregatedItem> m_seasonItems;
    QString m_seriesId;
    QString m_lastBackdropKey;
    int m_lastScrollIndex = -1;
    std::optional<int> m_jumpTarget; // a season jump scrolling to this card
    QList<AggregatedItem> m_items; // in the cards' order
    std::map<qint64, qint64> m_seasonStatus;
    QList<int> m_seasons;
    QStringList m_labels;
    int m_selected = -1;
    bool m_series = false;
    bool m_tv = false;
    bool m_compactMobile = false;
    bool m_reserving = false;
    int m_startIndex = 0;
};

} // namespace tarvo
