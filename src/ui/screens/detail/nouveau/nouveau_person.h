#pragma once

// The nouveau person page: the hero's portrait, name, date line, place and
// biography with their measures for the window, and the filmography tabs
// (the server's films, series, guest appearances and music videos, the
// request service's crew credits and appearances, "all" only when none of
// those has anything) over one rail of posters, the selected tab kept
// across rebuilds while it stays available.

#include "data/catalogue/overview_text.h"
#include "data/models/aggregated_item.h"
#include "data/requests/seerr_title_records.h"
#include "ui/screens/detail/classic_detail_page.h"
#include "ui/screens/detail/nouveau/nouveau_rail.h"
#include "util/models/record_list_model.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class AppLocalizations;
class ImageApi;
class ItemDetailScreenModel;
class ItemDetailViewModel;
class UserPreferences;

// The tabs in the strip's order.
enum class NouveauPersonTab { movies, series, guestAppearances, musicVideos, crew, appearances, all };

struct NouveauPersonSources {
    QList<AggregatedItem> filmography; // every work the view model loaded
    QList<AggregatedItem> movies;
    QList<AggregatedItem> series;
    QList<AggregatedItem> episodes;
    QList<AggregatedItem> musicVideos;
    // The request service's credits, already grouped and ordered.
    std::vector<SeerrDiscoverItem> crew;
    std::vector<SeerrDiscoverItem> cast;
    bool guestAppearancesShown = true;
    bool musicVideosShown = true;
    bool seerrCrewShown = true;
    bool seerrCastShown = true;
    QString sortOption = QStringLiteral("alphabetical");
};

struct NouveauPersonLists {
    QList<AggregatedItem> movies;
    QList<AggregatedItem> series;
    QList<AggregatedItem> guestAppearances;
    QList<AggregatedItem> musicVideos;
    std::vector<SeerrDiscoverItem> crew;
    std::vector<SeerrDiscoverItem> appearances;
    QList<AggregatedItem> all;
};
// Each list sorted by the option (the request service's as given); the
// episodes of a listed series are no guest appearances; "all" is filled
// only when no other list has works, without a hidden section's works.
NouveauPersonLists nouveauPersonLists(const NouveauPersonSources &sources);
// The tabs whose lists are not empty, in order; "all" alone when only it has works.
QList<NouveauPersonTab> nouveauPersonTabs(const NouveauPersonLists &lists);
// The selected tab while it is available, else the first available one.
std::optional<NouveauPersonTab> nouveauKeptPersonTab(std::optional<NouveauPersonTab> selected,
                                                     const QList<NouveauPersonTab> &available);
QString nouveauPersonTabLabel(NouveauPersonTab tab, const AppLocalizations &l10n);

struct NouveauFilmographyMeasures {
    double cardWidth = 0;
    double posterHeight = 0;
    double rowHeight = 0;
    double gap = 0;
    bool compact = false;
    bool titleBelow = false;
    bool operator==(const NouveauFilmographyMeasures &) const = default;
};
// Compact (not TV, the window's shorter side under 600): cards by the
// rail metrics with a peek, titles under posters (not under episodes);
// else six posters or four episodes fill the width, gaps of 32 on TV, 40
// elsewhere. Episodes are 16:9, the rest 2:3.
NouveauFilmographyMeasures nouveauFilmographyMeasures(double width, bool tv, bool compact, bool episodeRow);

struct NouveauPersonHeroFigures {
    bool compact = false;          // not TV, shorter window side under 600
    bool compactLandscape = false; // compact and wider than tall
    bool stacked = false;          // the portrait above the texts
    double avatarSize = 152;
    double avatarGap = 32;
    int nameLines = 2;
    int biographyLines = 3;
    double biographyWidth = 680;
    double maxWidth = 940; // none (0) when compact
    double minHeight = 360; // none (0) when compact
    double actionHeight = 50;
    bool operator==(const NouveauPersonHeroFigures &) const = default;
};
NouveauPersonHeroFigures nouveauPersonHeroFigures(double offeredWidth, double windowWidth, double windowHeight,
                                                  bool tv);

// The portrait: the server's picture unless the person comes from the
// movie database ("tmdb:"), else its profile picture there, else none.
QString nouveauPersonPortraitUrl(const AggregatedItem &person, const ImageApi &images, const QString &movieDatabaseRoot);
// A work's poster (an episode's still) on the server, else at the movie database.
QString nouveauFilmographyImageUrl(const AggregatedItem &item, const ImageApi &images, const QString &movieDatabaseRoot);
DetailCard nouveauFilmographyCard(const AggregatedItem &item, const ImageApi &images, const QString &movieDatabaseRoot,
                                  WatchedIndicatorBehavior watched);
// A request-service credit: the job (else the department) of crew, the
// character of a cast credit, trimmed; its page at the service.
DetailCard nouveauSeerrFilmographyCard(const SeerrDiscoverItem &credit, bool crew, const QString &movieDatabaseRoot);

class NouveauPersonPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the nouveau page")
    Q_PROPERTY(bool shown READ shown NOTIFY changed FINAL)
    Q_PROPERTY(QString name READ name NOTIFY changed FINAL)
    // "Born 15.06.1980  •  Age 44"; empty: no line.
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY changed FINAL)
    Q_PROPERTY(QString birthplace READ birthplace NOTIFY changed FINAL)
    Q_PROPERTY(QString biography READ biography NOTIFY changed FINAL)
    Q_PROPERTY(QString portraitUrl READ portraitUrl NOTIFY changed FINAL)
    Q_PROPERTY(bool favorite READ favorite NOTIFY changed FINAL)
    // The hero's measures for the width it has (heroWidth).
    Q_PROPERTY(double heroWidth READ heroWidth WRITE setHeroWidth NOTIFY changed FINAL)
    Q_PROPERTY(bool heroCompact READ heroCompact NOTIFY changed FINAL)
    Q_PROPERTY(bool compactLandscape READ compactLandscape NOTIFY changed FINAL)
    Q_PROPERTY(bool stacked READ stacked NOTIFY changed FINAL)
    Q_PROPERTY(double avatarSize READ avatarSize NOTIFY changed FINAL)
    Q_PROPERTY(double avatarGap READ avatarGap NOTIFY changed FINAL)
    Q_PROPERTY(int nameLines READ nameLines NOTIFY changed FINAL)
    Q_PROPERTY(int biographyLines READ biographyLines NOTIFY changed FINAL)
    Q_PROPERTY(double biographyWidth READ biographyWidth NOTIFY changed FINAL)
    Q_PROPERTY(double heroMaxWidth READ heroMaxWidth NOTIFY changed FINAL)
    Q_PROPERTY(double heroMinHeight READ heroMinHeight NOTIFY changed FINAL)
    Q_PROPERTY(double actionHeight READ actionHeight NOTIFY changed FINAL)
    // The tabs (NouveauPersonPage.Tab values) and the one shown; -1: none.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged FINAL)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged FINAL)
    // The selected tab's cards and their measures for availableWidth.
    Q_PROPERTY(QObject *cards READ cardsObject CONSTANT FINAL)
    Q_PROPERTY(int count READ count NOTIFY changed FINAL)
    Q_PROPERTY(bool seerrRail READ seerrRail NOTIFY changed FINAL)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed FINAL)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed FINAL)
    Q_PROPERTY(double posterHeight READ posterHeight NOTIFY changed FINAL)
    Q_PROPERTY(double rowHeight READ rowHeight NOTIFY changed FINAL)
    Q_PROPERTY(double gap READ gap NOTIFY changed FINAL)
    Q_PROPERTY(bool titleBelow READ titleBelow NOTIFY changed FINAL)
    Q_PROPERTY(bool compact READ compact NOTIFY changed FINAL)
    // The rail's focus-memory key: a new one for every rail shown, so a
    // tab opened again starts at its first card.
    Q_PROPERTY(QString memoryKey READ memoryKey NOTIFY changed FINAL)

public:
    enum class Tab {
        Movies = int(NouveauPersonTab::movies),
        Series = int(NouveauPersonTab::series),
        GuestAppearances = int(NouveauPersonTab::guestAppearances),
        MusicVideos = int(NouveauPersonTab::musicVideos),
        Crew = int(NouveauPersonTab::crew),
        Appearances = int(NouveauPersonTab::appearances),
        All = int(NouveauPersonTab::all)
    };
    Q_ENUM(Tab)

    explicit NouveauPersonPage(QObject *parent = nullptr);
    ~NouveauPersonPage() override;

    struct Inputs {
        ItemDetailViewModel *viewModel = nullptr;
        ItemDetailScreenModel *screenModel = nullptr;
        QString movieDatabaseRoot;
        bool tv = false;
        double windowWidth = 0;
        double windowHeight = 0;
        QDate today;
    };
    void show(const Inputs &in, const AppLocalizations &l10n);
    void clear();

    bool shown() const { return m_vm != nullptr; }
    QString name() const { return m_name; }
    QString dateLine() const { return m_dateLine; }
    QString birthplace() const { return m_birthplace; }
    QString biography() const { return m_biography; }
    QString portraitUrl() const { return m_portraitUrl; }
    bool favorite() const { return m_favorite; }
    double heroWidth() const { return m_heroWidth; }
    void setHeroWidth(double width);
    bool heroCompact() const { return m_hero.compact; }
    bool compactLandscape() const { return m_hero.compactLandscape; }
    bool stacked() const { return m_hero.stacked; }
    double avatarSize() const { return m_hero.avatarSize; }
    double avatarGap() const { return m_hero.avatarGap; }
    int nameLines() const { return m_hero.nameLines; }
    int biographyLines() const { return m_hero.biographyLines; }
    double biographyWidth() const { return m_hero.biographyWidth; }
    double heroMaxWidth() const { return m_hero.maxWidth; }
    double heroMinHeight() const { return m_hero.minHeight; }
    double actionHeight() const { return m_hero.actionHeight; }
    QVariantList tabs() const;
    const QList<NouveauPersonTab> &tabList() const { return m_tabs; }
    int selectedTab() const { return m_selected ? int(*m_selected) : -1; }
    QObject *cardsObject() const;
    const RecordListModel<DetailCard> &cards() const { return *m_cards; }
    int count() const { return int(m_cards->rows().size()); }
    bool seerrRail() const
    {
        return m_selected && (*m_selected == NouveauPersonTab::crew || *m_selected == NouveauPersonTab::appearances);
    }
    double availableWidth() const { return m_width; }
    void setAvailableWidth(double width);
    // The window's size and kind, which the hero and the rails measure by.
    void setWindow(double width, double height, bool tv);
    double cardWidth() const { return m_measures.cardWidth; }
    double posterHeight() const { return m_measures.posterHeight; }
    double rowHeight() const { return m_measures.rowHeight; }
    double gap() const { return m_measures.gap; }
    bool titleBelow() const { return m_measures.titleBelow; }
    bool compact() const { return m_measures.compact; }
    QString memoryKey() const { return m_memoryKey; }

    Q_INVOKABLE QString tabLabel(int tab) const;
    // A segment of the strip chosen: its rail replaces the shown one.
    Q_INVOKABLE void selectTab(int tab);
    // The favourite pill: shown at once, rolled back when the server refuses.
    Q_INVOKABLE void toggleFavorite();
    // A server card focused: its artwork becomes the page's backdrop.
    Q_INVOKABLE void cardFocused(int index);

signals:
    void changed();
    // Only when the list of tabs or the selection moved: the strip keeps
    // its segments (and the focus on one) otherwise.
    void tabsChanged();
    void selectedTabChanged();

private:
    void rebuild();
    void publish(const QList<NouveauPersonTab> &tabsBefore, std::optional<NouveauPersonTab> selectedBefore);
    void fillCards();
    void remeasure();

    QPointer<ItemDetailViewModel> m_vm;
    QPointer<ItemDetailScreenModel> m_screen;
    std::unique_ptr<RecordListModel<DetailCard>> m_cards;
    NouveauPersonLists m_lists;
    QList<NouveauPersonTab> m_tabs;
    std::optional<NouveauPersonTab> m_selected;
    QString m_itemId;
    QString m_name;
    QString m_dateLine;
    QString m_birthplace;
    QString m_biography;
    QString m_portraitUrl;
    QString m_movieDatabaseRoot;
    QString m_memoryKey;
    QString m_language;
    QString m_tabLabels[7];
    bool m_favorite = false;
    bool m_tv = false;
    WatchedIndicatorBehavior m_watched = WatchedIndicatorBehavior::always;
    double m_windowWidth = 0;
    double m_windowHeight = 0;
    double m_heroWidth = 0;
    double m_width = 0;
    NouveauPersonHeroFigures m_hero;
    NouveauFilmographyMeasures m_measures;
};

} // namespace tarvo
