#pragma once

// The choices of the modern layout's series episodes tab (its page's
// `episodes`): the season chooser's seasons and the chosen one, that
// season's heading and watched count, whether its list is open, the episode
// filter, and the episode to watch next with its card's place among the
// page's body cards. What the user chose is kept for the life of the page's
// item; each choice asks the page to rebuild its body (rebuildRequested),
// and the page tells the chooser what the rebuild shows.

#include "data/models/aggregated_item.h"
#include "ui/screens/detail/modern/modern_episodes_tab.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;

// One choice of the season chooser.
struct ModernSeasonOption {
    int season = 0;
    QString text; // "Season 2 - 3/10 watched"
    bool operator==(const ModernSeasonOption &) const = default;
};

class ModernEpisodesChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ModernDetailPage")
    Q_PROPERTY(QObject *seasonOptions READ seasonOptionsObject CONSTANT FINAL)
    // -1 while no season is chosen.
    Q_PROPERTY(int selectedSeason READ selectedSeason NOTIFY selectedSeasonChanged FINAL)
    Q_PROPERTY(QString seasonHeading READ seasonHeading NOTIFY seasonHeadingChanged FINAL)
    Q_PROPERTY(QString seasonWatched READ seasonWatched NOTIFY seasonWatchedChanged FINAL)
    Q_PROPERTY(bool seasonExpanded READ seasonExpanded NOTIFY seasonExpandedChanged FINAL)
    // EpisodeFilter's order.
    Q_PROPERTY(int filter READ filter NOTIFY filterChanged FINAL)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY hasTargetChanged FINAL)
    // The target's card in the page's bodyCards, -1 when not shown.
    Q_PROPERTY(int targetIndex READ targetIndex NOTIFY targetIndexChanged FINAL)

public:
    explicit ModernEpisodesChooser(QObject *parent);
    ~ModernEpisodesChooser() override;

    QObject *seasonOptionsObject() const;
    const RecordListModel<ModernSeasonOption> &seasonOptions() const { return *m_seasonOptions; }
    int selectedSeason() const { return m_state.selectedSeason.value_or(-1); }
    QString seasonHeading() const { return m_seasonHeading; }
    QString seasonWatched() const { return m_seasonWatched; }
    bool seasonExpanded() const { return m_seasonExpanded; }
    int filter() const { return int(m_state.filter); }
    bool hasTarget() const { return m_target.has_value(); }
    int targetIndex() const { return m_targetIndex; }

    // The page's steps on each body build: forget what it showed (and the
    // choices, when the page's item is another), show a series' episodes
    // (applying the choices to them; the chooser lists their seasons), mark
    // the target's card, or empty the chooser for another body. publish()
    // tells what moved.
    void clear(const QString &itemId);
    ModernSeriesEpisodes show(const QList<AggregatedItem> &episodes, const std::optional<AggregatedItem> &nextUp,
                              const AppLocalizations &l10n);
    void setTargetIndex(int index) { m_targetIndex = index; }
    void setSeasonOptions(const QList<ModernSeasonOption> &options);
    void publish() { m_notifier.publish(); }

    // The user's choices (each rebuilds the page's body): a season of the
    // chooser, a filter (EpisodeFilter's order), the heading's
    // open-or-close, and the jump to the episode to watch next, after which
    // targetRequested names its card.
    Q_INVOKABLE void chooseSeason(int season);
    Q_INVOKABLE void chooseFilter(int filter);
    Q_INVOKABLE void toggleSeason();
    Q_INVOKABLE void jumpToNextUp();

signals:
    void selectedSeasonChanged();
    void seasonHeadingChanged();
    void seasonWatchedChanged();
    void seasonExpandedChanged();
    void filterChanged();
    void hasTargetChanged();
    void targetIndexChanged();
    // The page rebuilds its body with the choices as they are now.
    void rebuildRequested();
    // The jump's target card is shown at `index` of the page's bodyCards.
    void targetRequested(int index);

private:
    PropertyNotifier m_notifier{this};
    std::unique_ptr<RecordListModel<ModernSeasonOption>> m_seasonOptions;
    QString m_itemId;
    ModernEpisodesState m_state;
    QString m_seasonHeading;
    QString m_seasonWatched;
    bool m_seasonExpanded = false;
    std::optional<AggregatedItem> m_target;
    int m_targetIndex = -1;
};

} // namespace tarvo
