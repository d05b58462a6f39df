#pragma once

// The classic detail layout's model: what its header shows, its sections in
// order with the links of the vertical focus chain, and one card model per
// section (cast, chapters, extras, seasons, episodes, similar items, ...).
// It reads the page's view model on each of its notifications; the QML page
// only draws what it says and asks it what a key on a row does.

#include "data/models/movie_database_images.h"
#include "data/requests/seerr_title_records.h"
#include "ui/screens/detail/detail_card_texts.h"
#include "ui/screens/detail/detail_page.h"
#include "ui/screens/detail/detail_seerr_pieces.h"
#include "ui/screens/detail/detail_sections.h"
#include "util/focus/dpad_keys.h"
#include "util/models/record_list_model.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class AppLocalizations;
class ImageApi;
class ItemDetailViewModel;
class UserPreferences;

// One card of a detail row.
struct DetailCard {
    QString id;
    QString serverId;
    QString type;
    QString title;
    QString subtitle;
    QString imageUrl;
    double aspectRatio = 2.0 / 3.0;
    bool favorite = false;
    bool played = false;
    double playedPercentage = 0; // 0: none
    int unplayedCount = -1;      // -1: none
    QString route;               // empty: the card opens nothing
    qint64 startMs = 0;          // chapters
    bool current = false;        // the page's own episode, the next-up one
    QString overview;
    QString runtime;
    bool operator==(const DetailCard &) const = default;
};

// The roles of a card model, a card of an item that opens its page, and
// the ratings as one line: shared by the detail layouts.
QList<RecordListModel<DetailCard>::Role> detailCardRoles();
DetailCard detailItemCard(const AggregatedItem &item);
// A picture of the movie database's image service at `size` ("w342"):
// only for a path under its root, else none.
QString movieDatabaseImageUrl(const QString &root, const QString &path, const char *size);
// A person's request-service credits as a page lists them: merged per
// title when the person-page preference asks, ordered as it says.
std::vector<SeerrDiscoverItem> shownSeerrCredits(const std::optional<std::vector<SeerrDiscoverItem>> &credits,
                                                 bool crew, const UserPreferences *prefs);
// A credit as a card: its title, the character (cast) or the job, else the
// department (crew), its poster under `imageRoot`, and the service's page of
// its title (a film's without a media type; none for another kind).
DetailCard seerrCreditCard(const SeerrDiscoverItem &credit, bool crew, const QString &imageRoot);
// The request service's recommended (else similar) titles of a title as
// cards: their posters under `imageRoot`, each opening the service's page.
QList<DetailCard> seerrTitleCards(const SeerrTitleState &state, bool recommendations, const QString &imageRoot);
// An episode as a wide card that opens its page (within `seasonContext`).
DetailCard detailEpisodeCard(const AggregatedItem &episode, const ImageApi &images, int imageWidth,
                             const std::optional<QString> &seasonContext, bool hideDescription,
                             const AppLocalizations &l10n);
// The item's chapters as cards that play from their start, pictures for a card width.
QList<DetailCard> detailChapterCards(const AggregatedItem &item, const ImageApi &images, int cardWidth,
                                     const AppLocalizations &l10n);

// One group of the metadata section (directors, writers, studios).
struct DetailMetadataGroup {
    QString label;
    QStringList names;
    QStringList routes; // per name; empty: opens nothing
    bool operator==(const DetailMetadataGroup &) const = default;
};

// A section as QML lists it; its links are asked for (upOf, downOf), so that
// a section added above keeps the rows below it as they are.
struct DetailSectionRow {
    ClassicSection section;
    QString title;
    QObject *cards = nullptr;
    bool operator==(const DetailSectionRow &) const = default;
};

// Made by QML, it builds once its properties are all set; until then a
// property set builds nothing.
class ClassicDetailPage : public DetailPage, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tarvo::ItemDetailViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged FINAL)
    Q_MOC_INCLUDE("ui/screens/detail/item_detail_view_model_qml.h")
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged FINAL)
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY tvChanged FINAL)
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged FINAL)
    // Everything below follows from the view model's item and lists and the
    // preferences, and is rebuilt as one on each of their notifications.
    Q_PROPERTY(PageKind pageKind READ pageKind NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString episodeBadge READ episodeBadge NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool posterIsThumbnail READ posterIsThumbnail NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool showPoster READ showPoster NOTIFY pageChanged FINAL)
    // The lyrics under the header's texts (audio on the desktop layout); empty: no panel.
    Q_PROPERTY(QString lyricsText READ lyricsText NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool overviewFocusable READ overviewFocusable NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool showHeader READ showHeader NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString firstStop READ firstStop NOTIFY pageChanged FINAL)
    Q_PROPERTY(QStringList photoFacts READ photoFactList NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool navbarTop READ navbarTop NOTIFY pageChanged FINAL)
    // The request service's name on the page (its row titles, the tags
    // heading), and where the movie database's images come from: both set
    // once by the page.
    Q_PROPERTY(QString seerrLabel READ seerrLabel WRITE setSeerrLabel NOTIFY seerrLabelChanged FINAL)
    Q_PROPERTY(QString movieDatabaseImageRoot READ movieDatabaseImageRoot WRITE setMovieDatabaseImageRoot NOTIFY movieDatabaseImageRootChanged FINAL)
    // The request service's pieces of the title (with the page).
    // The genre, network and keyword chips: {kind, name, route} each.
    // The head of the album, person, artist and book pages (the other
    // pages draw the classic header): the artwork or picture, the line under
    // the name (the album artist, a person's dates, an artist's genres, a
    // book's author), where a tap on it leads, and the meta line (the
    // album's facts, the birthplace, the first publication).
    Q_PROPERTY(QString headerImageUrl READ headerImageUrl NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString headerSubline READ headerSubline NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString headerSublineRoute READ headerSublineRoute NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString headerMeta READ headerMeta NOTIFY pageChanged FINAL)
    Q_PROPERTY(QStringList personDateLines READ personDateLines NOTIFY pageChanged FINAL)
    // A playlist's title renames it.
    Q_PROPERTY(bool renamable READ renamable NOTIFY pageChanged FINAL)
    // A person's biography (above the action row); an artist's or book's overview (a section).
    Q_PROPERTY(QString biography READ biography NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString pageOverview READ pageOverview NOTIFY pageChanged FINAL)
    Q_PROPERTY(QStringList genreChips READ genreChips NOTIFY pageChanged FINAL)
    // The cards of these sections open the item menu with removal from the
    // collection.
    Q_PROPERTY(bool collectionRemoval READ collectionRemoval NOTIFY pageChanged FINAL)
    Q_PROPERTY(QObject *sections READ sectionsObject CONSTANT FINAL)
    Q_PROPERTY(QObject *metadataGroups READ metadataGroupsObject CONSTANT FINAL)
    Q_PROPERTY(QObject *episodes READ episodesObject CONSTANT FINAL)

public:
    // Where a key leads, as the view carries it out: nowhere (the default
    // keys act), nowhere but consumed, the sidebar, the section above or
    // below along the chain, the neighbouring section off the chain, or the
    // card before or after in the same list.
    enum class KeyMove { None, Stay, Sidebar, ChainUp, ChainDown, NeighbourUp, NeighbourDown, PreviousCard, NextCard };
    Q_ENUM(KeyMove)
    // The page an item opens in (ClassicPageKind), NoPage before an item came.
    enum class PageKind { NoPage, Movie, Series, Season, Episode, Photo, Person, Artist, Album, BoxSet, Book };
    Q_ENUM(PageKind)

    explicit ClassicDetailPage(QObject *parent = nullptr);
    ~ClassicDetailPage() override;

    ItemDetailViewModel *viewModel() const { return m_viewModel.data(); }
    void setViewModel(ItemDetailViewModel *viewModel);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    bool tv() const { return m_tv; }
    void setTv(bool tv);
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Where movie database paths are served (tests point it at loopback).
    QString movieDatabaseImageRoot() const { return m_tmdbRoot; }
    void setMovieDatabaseImageRoot(const QString &root);

    PageKind pageKind() const { return m_pageKind; }
    // The kind's name ("movie", "boxSet", ...); empty before an item came.
    QString pageKindName() const;
    QString episodeBadge() const { return m_header.episodeBadge; }
    bool posterIsThumbnail() const { return m_header.poster == HeaderPoster::episodeThumbnail; }
    bool showPoster() const { return m_header.poster != HeaderPoster::none; }
    bool overviewFocusable() const { return m_overviewFocusable; }
    QString lyricsText() const { return m_lyricsText; }
    bool showHeader() const { return m_showHeader; }
    QString firstStop() const { return m_firstStop; }
    QStringList photoFactList() const { return m_photoFacts; }
    bool navbarTop() const { return m_navbarTop; }
    QString seerrLabel() const { return m_seerrLabel; }
    void setSeerrLabel(const QString &label);
    QString headerImageUrl() const { return m_headerImageUrl; }
    QString headerSubline() const { return m_headerSubline; }
    QString headerSublineRoute() const { return m_headerSublineRoute; }
    QString headerMeta() const { return m_headerMeta; }
    QStringList personDateLines() const { return m_personDates; }
    bool renamable() const { return m_isPlaylist; }
    QString biography() const { return m_biography; }
    QString pageOverview() const { return m_pageOverview; }
    QStringList genreChips() const { return m_genreChips; }
    bool collectionRemoval() const { return m_pageKind == PageKind::BoxSet; }
    QObject *sectionsObject() const;
    QObject *metadataGroupsObject() const;
    QObject *episodesObject() const;

    const QList<ClassicSection> &sectionList() const { return m_sectionList; }
    const RecordListModel<DetailCard> *cardsOf(const QString &sectionId) const;
    const HeaderContent &header() const { return m_header; }

    void classBegin() override { m_creating = true; }
    void componentComplete() override;

    // The section's card model (an empty one for an unknown id).
    Q_INVOKABLE QObject *cards(const QString &sectionId) const;
    // Whether a window of this size in this form factor uses the desktop
    // detail layout (a person's page then has its fixed profile panel).
    Q_INVOKABLE bool desktopLayoutFor(bool phone, double width, double height) const;
    // Where a key on card `index` of a section's row leads (`event` a QML KeyEvent).
    Q_INVOKABLE KeyMove rowKey(const QString &sectionId, QObject *event, int index, int count) const;
    // The next-up card's keys.
    Q_INVOKABLE KeyMove nextUpKey(const QString &sectionId, QObject *event) const;
    // A key on episode `index` of `count` in the episode list.
    Q_INVOKABLE KeyMove episodeKey(QObject *event, int index, int count) const;
    Q_INVOKABLE double focusAlignment(bool fromActionRow, bool toHeader) const;
    // Where the page scrolls to show a point `y` down the page at `alignment`
    // of its height (0 the top), within its scroll range.
    Q_INVOKABLE double scrollTarget(double y, double alignment, double viewHeight, double contentHeight) const;
    // Where it scrolls for the action row when it overflows: the row low in the view.
    Q_INVOKABLE double actionRowScroll(double rowY, double rowHeight, double viewHeight, double contentHeight) const;

    // The rules behind them (none for no key, or a release between repeats).
    static KeyMove rowMove(RowKeyAction action, const std::optional<DpadKeyInput> &input);
    static KeyMove nextUpMove(RowKeyAction action, const std::optional<DpadKeyInput> &input);
    static KeyMove episodeMove(const std::optional<DpadKeyInput> &input, int index, int count);
    // The section a link leads to: "" for none, "@primary" for the action row.
    Q_INVOKABLE QString upOf(const QString &sectionId) const;
    Q_INVOKABLE QString downOf(const QString &sectionId) const;
    // What the context menu of card `index` of a section is about (id,
    // serverId, name, type, played, favorite); empty for none.
    Q_INVOKABLE QVariantMap contextItem(const QString &sectionId, int index) const;

    // The playlist's name: a non-empty one other than the current one, trimmed.
    Q_INVOKABLE void renamePlaylist(const QString &name);

signals:
    void viewModelChanged();
    void compactChanged();
    void tvChanged();
    void scaleChanged();
    void seerrLabelChanged();
    void movieDatabaseImageRootChanged();

private:
    ItemDetailViewModel *pageViewModel() const override { return m_viewModel.data(); }
    void rebuild();
    SectionLinks linksOf(const QString &sectionId) const;
    RecordListModel<DetailCard> *cardModel(const QString &sectionId);
    QString primaryUrl(const QString &itemId, const std::optional<QString> &tag, int maxHeight) const;
    QString tmdbUrl(const QString &path, const char *size) const;
    int posterHeight() const;

    QPointer<ItemDetailViewModel> m_viewModel;
    QMetaObject::Connection m_changed;
    QMetaObject::Connection m_prefsChanged;
    bool m_creating = false; // made by QML, its properties still being set
    bool m_compact = false;
    bool m_tv = false;
    double m_scale = 1;
    QString m_tmdbRoot = MovieDatabaseImageSettings().imageBase;

    PageKind m_pageKind = PageKind::NoPage;
    HeaderContent m_header;
    bool m_overviewFocusable = false;
    QString m_lyricsText;
    bool m_showHeader = false;
    QString m_firstStop;
    QStringList m_photoFacts;
    bool m_navbarTop = true;
    QString m_seerrLabel = QStringLiteral("Seerr");
    QString m_headerImageUrl;
    QString m_headerSubline;
    QString m_headerSublineRoute;
    QString m_headerMeta;
    QStringList m_personDates;
    QString m_biography;
    QString m_pageOverview;
    QStringList m_genreChips;
    QList<ClassicSection> m_sectionList;
    std::unique_ptr<RecordListModel<DetailSectionRow>> m_sections;
    std::unique_ptr<RecordListModel<DetailMetadataGroup>> m_metadata;
    std::unique_ptr<RecordListModel<DetailCard>> m_episodeList;
    std::unique_ptr<RecordListModel<DetailCard>> m_empty;
    QHash<QString, RecordListModel<DetailCard> *> m_cards; // owned as children
};

} // namespace tarvo
