#pragma once

// The nouveau detail layout's model for QML: the shared hero texts (read as
// the spotlight layout reads them) with the nouveau genre and metadata
// lines, the window's figures, the section list, what the details section
// shows, and the Up/Down hops between the hero and the sections, which the
// view's parts carry out through the functions they declare
// (canFocusTop, focusTop, focusBottom; the hero canFocusBottom,
// hasFocusWithin, focusBottom).

#include "ui/screens/detail/detail_page.h"
#include "ui/screens/detail/modern/modern_details_tab.h"
#include "ui/screens/detail/nouveau/nouveau_chapters_rail.h"
#include "ui/screens/detail/nouveau/nouveau_collection.h"
#include "ui/screens/detail/nouveau/nouveau_detail_page.h"
#include "ui/screens/detail/nouveau/nouveau_discovery.h"
#include "ui/screens/detail/nouveau/nouveau_episodes_rail.h"
#include "ui/screens/detail/nouveau/nouveau_hero_layout.h"
#include "ui/screens/detail/nouveau/nouveau_person.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QPointer>
#include <QCoroTask>
#include <async_support/flow_guard.h>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQuickItem;

namespace tarvo {

class ItemDetailScreenModel;
class ItemDetailViewModel;
class NavigationChrome;

// One entry of the section list.
struct NouveauSectionRow {
    int kind = 0; // NouveauDetailPage::Section
    QString key;
    int delayMs = 0;
    bool topGap = false;
    bool operator==(const NouveauSectionRow &) const = default;
};

// What the details section shows of the page's item: its studios and the
// file that would play (none for a series or season without an episode).
struct NouveauDetailsTexts {
    QStringList studios;
    QString fileName;
    QString sizeLine;
    QString videoLine;
    // The request service's genre-and-tag chips and facts card.
    bool seerrChips = false;
    bool seerrStats = false;
    bool shown() const
    {
        return !studios.isEmpty() || !fileName.isEmpty() || !sizeLine.isEmpty() || seerrChips || seerrStats;
    }
    bool operator==(const NouveauDetailsTexts &) const = default;
};
// The studio names: trimmed, blanks and repeats (ignoring case) dropped.
QStringList nouveauStudioNames(const QStringList &names);

class NouveauPageModel : public DetailPage, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tarvo::ItemDetailScreenModel *screenModel READ screenModel WRITE setScreenModel NOTIFY screenModelChanged FINAL)
    Q_MOC_INCLUDE("ui/screens/detail/item_detail_screen_model.h")
    Q_PROPERTY(double screenWidth READ screenWidth WRITE setScreenWidth NOTIFY screenChanged FINAL)
    Q_PROPERTY(double screenHeight READ screenHeight WRITE setScreenHeight NOTIFY screenChanged FINAL)
    Q_PROPERTY(tarvo::NouveauHeroLayout *figures READ figures CONSTANT FINAL)
    Q_PROPERTY(QString itemType READ itemType NOTIFY itemTypeChanged FINAL)
    // "DRAMA  •  CRIME"; empty when hidden or none.
    Q_PROPERTY(QString genreLine READ genreLine NOTIFY genreLineChanged FINAL)
    // The metadata pieces, separators drawn between them.
    Q_PROPERTY(QStringList metadata READ metadata NOTIFY metadataChanged FINAL)
    // An episode or season keeps the genre line's place when it has none.
    Q_PROPERTY(bool keepsGenrePlace READ keepsGenrePlace NOTIFY itemTypeChanged FINAL)
    Q_PROPERTY(QObject *sections READ sectionsObject CONSTANT FINAL)
    // The badges under the branding: the series status, the upcoming
    // episode and the request service's pills (facts rows of those kinds).
    Q_PROPERTY(QObject *badges READ badgesObject CONSTANT FINAL)
    Q_PROPERTY(QStringList studios READ studios NOTIFY detailsChanged FINAL)
    Q_PROPERTY(QString fileName READ fileName NOTIFY detailsChanged FINAL)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY detailsChanged FINAL)
    Q_PROPERTY(QString videoLine READ videoLine NOTIFY detailsChanged FINAL)
    Q_PROPERTY(bool detailsShown READ detailsShown NOTIFY detailsChanged FINAL)
    // The backdrop's dimming: the blur-amount preference's share s (0..1)
    // gives the black over the picture (0.8 × s) and the gradients' b.
    Q_PROPERTY(double dimAlpha READ dimAlpha NOTIFY dimmingChanged FINAL)
    Q_PROPERTY(double gradientStrength READ gradientStrength NOTIFY dimmingChanged FINAL)
    // Whether Up from the buttons may reach the overview (it overflows and
    // the description shows).
    Q_PROPERTY(bool overviewHidden READ overviewHidden NOTIFY dimmingChanged FINAL)
    // The chapters rail's cards and measures.
    Q_PROPERTY(tarvo::NouveauChaptersRail *chapters READ chapters CONSTANT FINAL)
    // The extras rail's cards and measures.
    Q_PROPERTY(tarvo::NouveauExtrasRail *extras READ extras CONSTANT FINAL)
    // The file's audio and subtitle tracks (the one playback would pick
    // marked) and whether the server plays it directly.
    Q_PROPERTY(tarvo::ModernDetailsTab *fileDetails READ fileDetails CONSTANT FINAL)
    // The episodes section's season selector and rail.
    Q_PROPERTY(tarvo::NouveauEpisodesRail *episodes READ episodes CONSTANT FINAL)
    // The people section's portraits, cast and crew.
    Q_PROPERTY(tarvo::NouveauPeopleRail *people READ people CONSTANT FINAL)
    // A box set's titles and its play list with the sort.
    Q_PROPERTY(tarvo::NouveauCollectionRail *collection READ collection CONSTANT FINAL)
    // A film's or series' similar titles and recommendations.
    Q_PROPERTY(tarvo::NouveauDiscoveryModel *discovery READ discovery CONSTANT FINAL)
    // A person's page: its hero and its filmography tabs (shown for a person only).
    Q_PROPERTY(tarvo::NouveauPersonPage *person READ person CONSTANT FINAL)

public:
    // The sections as QML names them (their numbers are the page's).
    using Section = NouveauDetailPage::Section;
    enum class SectionKind {
        Episodes = int(Section::episodes),
        Collection = int(Section::collection),
        Chapters = int(Section::chapters),
        Extras = int(Section::extras),
        Discovery = int(Section::discovery),
        People = int(Section::people),
        Details = int(Section::details)
    };
    Q_ENUM(SectionKind)
    enum class BadgeMove {
        Up = int(NouveauDetailPage::Move::up),
        Down = int(NouveauDetailPage::Move::down),
        Left = int(NouveauDetailPage::Move::left),
        Right = int(NouveauDetailPage::Move::right)
    };
    Q_ENUM(BadgeMove)

    explicit NouveauPageModel(QObject *parent = nullptr);
    ~NouveauPageModel() override;

    ItemDetailScreenModel *screenModel() const;
    void setScreenModel(ItemDetailScreenModel *model);
    double screenWidth() const { return m_inputs.width; }
    void setScreenWidth(double width);
    double screenHeight() const { return m_inputs.height; }
    void setScreenHeight(double height);
    NouveauHeroLayout *figures() const { return m_figures; }
    QString itemType() const { return m_itemType; }
    QString genreLine() const { return m_genreLine; }
    QStringList metadata() const { return m_metadata; }
    bool keepsGenrePlace() const { return m_itemType == u"Episode" || m_itemType == u"Season"; }
    QObject *sectionsObject() const;
    const RecordListModel<NouveauSectionRow> &sectionRows() const { return *m_sections; }
    QObject *badgesObject() const;
    const RecordListModel<ModernFactRow> &badgeRows() const { return *m_badges; }
    QStringList studios() const { return m_details.studios; }
    QString fileName() const { return m_details.fileName; }
    QString sizeLine() const { return m_details.sizeLine; }
    QString videoLine() const { return m_details.videoLine; }
    bool detailsShown() const { return m_details.shown(); }
    double dimAlpha() const { return m_dimAlpha; }
    double gradientStrength() const { return m_gradient; }
    bool overviewHidden() const { return m_overviewHidden; }
    NouveauChaptersRail *chapters() const { return m_chapters; }
    NouveauExtrasRail *extras() const { return m_extras; }
    NouveauPeopleRail *people() const { return m_people; }
    NouveauCollectionRail *collection() const { return m_collection; }
    NouveauDiscoveryModel *discovery() const { return m_discovery; }
    NouveauPersonPage *person() const { return m_person; }
    NouveauEpisodesRail *episodes() const { return m_episodes; }
    ModernDetailsTab *fileDetails() const { return m_fileDetails; }
    // The focus-memory keys of this page's rails start with it; they are
    // forgotten when the page goes.
    QString memoryPrefix() const { return m_memoryPrefix; }
    // Tests hand in where Up from the first part goes.
    void setFocusNavbar(std::function<bool()> focusNavbar);

    // The parts of the view register themselves (none: gone).
    Q_INVOKABLE void attachHero(QQuickItem *hero);
    Q_INVOKABLE void attachSection(int section, QQuickItem *part);
    // The hops from the hero (hero true) or a section.
    Q_INVOKABLE bool moveUp(bool hero, int section);
    Q_INVOKABLE bool moveDown(bool hero, int section);
    // The details section's paging: the offset to scroll to, or undefined.
    Q_INVOKABLE QVariant detailsPageDown(double offset, double minExtent, double maxExtent, double viewport);
    Q_INVOKABLE QVariant detailsPageUp(double offset, double minExtent, double maxExtent, double viewport,
                                       double anchorOffset);
    // One step of the details' reading block (edges in window coordinates):
    // the offset to scroll to, or undefined when nothing is left.
    Q_INVOKABLE QVariant detailsReadingStep(double offset, double minExtent, double maxExtent, double viewport,
                                            double windowHeight, double top, double bottom, bool down);
    // The artwork of the episode card at `index` pressed: the page's play
    // start plays that episode, resuming where it was left.
    Q_INVOKABLE void playEpisode(int index);
    // The studio badge a key moves to from badge `from`, by the badges'
    // centres (points in one item's coordinates); -1: none.
    Q_INVOKABLE int studioMove(const QVariantList &centres, int from, tarvo::NouveauPageModel::BadgeMove move,
                               bool rightToLeft) const;
    // The details' four column widths for that width; empty: one column.
    Q_INVOKABLE QVariantList detailsColumnWidths(double width) const;
    // After a frame: the newest pending reveal runs (revealRequested).
    Q_INVOKABLE void frame();
    // NouveauDetailPage::sectionDrawn, for the view's sections.
    Q_INVOKABLE bool sectionDrawn(double top, double height, double viewTop, double viewHeight) const;

    void classBegin() override { m_creating = true; }
    void componentComplete() override;

signals:
    void screenModelChanged();
    void screenChanged();
    void itemTypeChanged();
    void genreLineChanged();
    void metadataChanged();
    void detailsChanged();
    void dimmingChanged();
    // Scroll the outer view so that the part comes into view: the hero (the
    // top), a section centred, or with key "details-anchor" the details'
    // top edge at the top.
    void revealRequested(bool hero, int section, const QString &key);
    // Another item: the page jumps to its top, pending reveals dropped.
    void itemChanged();

private:
    class ItemHandle;
    void rebuild();
    void placeFigures();
    // The series' every episode; the page rebuilds once the load settled.
    QCoro::Task<void> loadSeriesEpisodes(ItemDetailViewModel *vm, QString seriesId);
    ItemDetailViewModel *viewModel() const;
    ItemDetailViewModel *pageViewModel() const override { return viewModel(); }

    PropertyNotifier m_notifier{this, &DetailPage::staticMetaObject};
    QPointer<ItemDetailScreenModel> m_screenModel;
    bool m_creating = false;
    NouveauHeroInputs m_inputs;
    NouveauHeroLayout *m_figures;
    NouveauChaptersRail *m_chapters;
    NouveauExtrasRail *m_extras;
    NouveauEpisodesRail *m_episodes;
    NouveauPeopleRail *m_people;
    NouveauCollectionRail *m_collection;
    NouveauDiscoveryModel *m_discovery;
    NouveauPersonPage *m_person;
    ModernDetailsTab *m_fileDetails;
    QString m_memoryPrefix;
    QString m_seriesEpisodesAskedFor;
    bool m_seriesEpisodesSettled = false;
    FlowGeneration m_seriesLoad;
    QString m_itemType;
    QString m_genreLine;
    QStringList m_metadata;
    NouveauDetailsTexts m_details;
    double m_dimAlpha = 0.32;
    double m_gradient = 0.58;
    bool m_overviewHidden = false;
    std::unique_ptr<RecordListModel<NouveauSectionRow>> m_sections;
    std::unique_ptr<RecordListModel<ModernFactRow>> m_badges;
    NouveauFocusPlacement m_placement;
    std::unique_ptr<ItemHandle> m_heroPart;
    QList<std::pair<int, std::shared_ptr<ItemHandle>>> m_parts;
    QPointer<NavigationChrome> m_chrome;
    QMetaObject::Connection m_routeActive;
    bool m_navbarOverridden = false;
};

} // namespace tarvo
