#pragma once

// The search page's model for QML: it makes the page's view model from the
// route ("query", "libraryId" and a remote-typing session), turns the view
// model's groups, request-service titles and games into tabs, the rows of
// the "All" tab and the grid of one tab, keeps the selected tab across
// answers of the same query, and works out where a card leads. The view
// binds, lays out and forwards keys.

#include "data/models/movie_database_images.h"
#include "data/viewmodels/search_view_model.h"
#include "ui/components/images/browsing_backdrop.h"
#include "ui/navigation/route_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>
#include <qml_singletons/qml_singletons.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class BackgroundService;
class Clock;
class RecentSearchesStore;
class RemoteSearchSession;
class SeerrRepository;
class UserPreferences;
class VoiceSearchController;

// The composition root fills it; an engine given none gets an empty one, and
// its page searches nothing.
class SearchServices : public QmlServices<SearchServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Factory = std::function<std::unique_ptr<SearchViewModel>(std::optional<QString> libraryId)>;

    using QmlServices::QmlServices;

    Factory makeViewModel; // none without a signed-in server
    std::shared_ptr<RecentSearchesStore> recentSearches;
    std::shared_ptr<UserPreferences> preferences;
    // The request service once it exists (made asynchronously); may be absent.
    std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> seerr;
    // The request service's name as the user set it ("Seerr" when none).
    std::function<QString()> seerrLabel;
    // Speech to text; may be absent.
    std::function<std::unique_ptr<VoiceSearchController>()> makeVoice;
    // The movie database's image service, for request-service posters.
    QString movieDatabaseImageRoot = MovieDatabaseImageSettings().imageBase;
    // The companion plugin's box art of a game; may be absent.
    std::function<QString(const QString &libraryId, const QString &gameId)> gameThumb;
    std::shared_ptr<BackgroundService> background; // none: no backdrop behind the page
    std::shared_ptr<Clock> clock;                  // the system's when none
};

// One card of a row or of the grid, with where it leads.
struct SearchCardRow {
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
    QString serverName; // the badge; empty with one server
    QString location;   // what activating it opens
    QString playLocation; // what the play key opens; empty when it plays nothing

    bool operator==(const SearchCardRow &) const = default;
};

// A tab of the strip, or a row of the "All" tab.
struct SearchTabRow {
    QString key;
    QString label;
    bool operator==(const SearchTabRow &) const = default;
};

struct SearchRowRow {
    QString key;
    QString title;
    double cardWidth = 150;
    double aspectRatio = 2.0 / 3.0;
    double height = 218;
    int count = 0;
    bool operator==(const SearchRowRow &) const = default;
};

class SearchScreenModel : public RouteScreenModel<SearchServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Body body READ body NOTIFY resultsChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY resultsChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY resultsChanged)
    // Why the whole search failed, shown in place of the results.
    Q_PROPERTY(QString failureText READ failureText NOTIFY resultsChanged)
    Q_PROPERTY(QString noResultsText READ noResultsText NOTIFY resultsChanged)
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY fieldTextChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY routeChanged)
    Q_PROPERTY(bool showsSourceSelector READ showsSourceSelector NOTIFY routeChanged)
    Q_PROPERTY(Source source READ source NOTIFY resultsChanged)
    Q_PROPERTY(QStringList recentSearches READ recentSearches NOTIFY recentSearchesChanged)
    Q_PROPERTY(QObject *tabs READ tabs CONSTANT)
    // The tabs' labels in order, for the pill strip.
    Q_PROPERTY(QStringList tabLabels READ tabLabels NOTIFY tabLabelsChanged)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool allTabSelected READ allTabSelected NOTIFY selectedTabChanged)
    Q_PROPERTY(QObject *rows READ rows CONSTANT)
    Q_PROPERTY(QObject *gridCards READ gridCards CONSTANT)
    Q_PROPERTY(double gridAspect READ gridAspect NOTIFY selectedTabChanged)
    Q_PROPERTY(bool remoteTyping READ remoteTyping NOTIFY remoteTypingChanged)
    Q_PROPERTY(tarvo::BrowsingBackdrop *backdrop READ backdrop CONSTANT)

public:
    // What the body shows.
    enum class Body { Idle, Skeleton, Spinner, NoResults, Failed, Results };
    Q_ENUM(Body)
    enum class Source {
        All = int(SearchSource::all),
        Local = int(SearchSource::local),
        Vod = int(SearchSource::vod),
        Live = int(SearchSource::live),
    };
    Q_ENUM(Source)

    explicit SearchScreenModel(QObject *parent = nullptr);
    // C++ and tests: made with the services instead of the engine's.
    SearchScreenModel(SearchServices *services, QObject *parent = nullptr);
    ~SearchScreenModel() override;


    SearchViewModel *viewModel() const { return m_viewModel.get(); }
    Body body() const;
    bool isSearching() const;
    QString errorText() const;
    QString failureText() const;
    QString noResultsText() const;
    QString fieldText() const { return m_fieldText; }
    QString hintText() const;
    bool showsSourceSelector() const { return !m_libraryId; }
    Source source() const;
    QStringList recentSearches() const { return m_recentSearches; }
    QObject *tabs() const;
    QStringList tabLabels() const { return m_tabLabels; }
    int selectedTab() const { return m_selectedTab; }
    bool allTabSelected() const;
    QObject *rows() const;
    QObject *gridCards() const;
    double gridAspect() const { return m_gridAspect; }
    bool remoteTyping() const { return bool(m_remote); }
    BrowsingBackdrop *backdrop() const { return m_backdrop; }
    RecordListModel<SearchTabRow> *tabModel() const { return m_tabs; }
    RecordListModel<SearchRowRow> *rowModel() const { return m_rows; }
    RecordListModel<SearchCardRow> *gridModel() const { return m_grid; }
    RecordListModel<SearchCardRow> *rowCardModel(const QString &key) const { return m_rowCards.value(key); }

    // The field's text changed by the user.
    Q_INVOKABLE void textEdited(const QString &text);
    Q_INVOKABLE void submit(const QString &text);
    Q_INVOKABLE void selectTab(int index);
    Q_INVOKABLE void chooseSource(int source);
    Q_INVOKABLE void retry();
    Q_INVOKABLE QObject *rowCards(const QString &key) const;
    // Columns and card width of the grid in an area of that width less the
    // padding on both sides: {columns, cardWidth, cellHeight}.
    Q_INVOKABLE QVariantMap gridGeometry(double width, double padding) const;
    Q_INVOKABLE void voicePressed();
    // Another page was pushed above: remote typing ends.
    Q_INVOKABLE void coveredByPage();
    // A card of the "All" row of that key, or of the grid with an empty key,
    // took the focus: a server item's backdrop goes behind the page once the
    // focus rested.
    Q_INVOKABLE void cardFocused(const QString &rowKey, int index);
    // The context menu's item map of such a card: server items only, else empty.
    Q_INVOKABLE QVariantMap contextItem(const QString &rowKey, int index) const;
    // Names for the TV keyboard while text is typed; the answer comes as
    // suggestionsFetched with the returned ticket (-1: nothing to ask).
    Q_INVOKABLE int fetchSuggestions(const QString &text);

    // The grid's columns for an available width and a target card width (3 to 20).
    static int gridColumns(double available, double target);

signals:
    void resultsChanged();
    void fieldTextChanged();
    void recentSearchesChanged();
    void selectedTabChanged();
    void tabLabelsChanged();
    void remoteTypingChanged();
    // Text the view puts in the field (remote typing), without submitting.
    void fieldTextSet(const QString &text);
    // The voice button's answer, shown as a snack bar.
    void voiceMessage(const QString &message);
    // The names for a ticket of fetchSuggestions; ok is false when asking failed.
    void suggestionsFetched(int ticket, const QStringList &names, bool ok);

private:
    void servicesTaken(QQmlEngine *engine) override;
    void begin(const QVariantMap &args) override;
    void makeParts();
    void onViewModelChanged();
    // A change of language: the groups' and tabs' words again.
    void onCatalogueChanged();
    void rebuildTabs();
    void rebuildRows();
    void rebuildGrid();
    QList<SearchCardRow> cardsOf(const QString &key, double cardWidth, std::optional<double> rowAspect) const;
    QStringList tabKeys() const;
    std::optional<AggregatedItem> serverItem(const QString &rowKey, int index) const;
    bool seerrShown() const;
    QString tabKeyAt(int index) const;
    QCoro::Task<void> initSeerr();
    QCoro::Task<void> saveRecent(QString text);
    QCoro::Task<void> runVoice();
    QCoro::Task<void> runSuggestions(int ticket, QString text);
    void applyRemoteText(const QString &text);
    void closeRemote();

    std::unique_ptr<SearchViewModel> m_viewModel;
    std::optional<QString> m_libraryId;
    std::shared_ptr<RemoteSearchSession> m_remote;
    bool m_applyingRemote = false;
    QString m_fieldText;
    QString m_lastTabQuery;
    QStringList m_lastTabKeys;
    QStringList m_tabLabels;
    int m_selectedTab = 0;
    double m_gridAspect = 2.0 / 3.0;
    QStringList m_recentSearches;
    RecordListModel<SearchTabRow> *m_tabs;
    RecordListModel<SearchRowRow> *m_rows;
    RecordListModel<SearchCardRow> *m_grid;
    QHash<QString, RecordListModel<SearchCardRow> *> m_rowCards;
    std::unique_ptr<VoiceSearchController> m_voice;
    BrowsingBackdrop *m_backdrop = nullptr;
    int m_suggestionTicket = 0;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
