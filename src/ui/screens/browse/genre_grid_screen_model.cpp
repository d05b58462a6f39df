/*
 * Turns the genres of one library, or of all libraries, into card rows and works out the
 * measurements of the grid that shows them. The services must be in place first; begin() then
 * reads the route, makes the view model and starts the load. From there the view model's changed
 * signal runs rebuild(), which replaces the rows and emits changed, so that QML reads the body,
 * title and sizes again. Sizes are worked out on each call from the preferences, with fixed
 * fallbacks where there are none.
 */
#include "ui/screens/browse/genre_grid_screen_model.h"

#include "ui/components/images/browsing_backdrop.h"

#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/route_args.h"
#include "server_core/media_server_client.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcGenreScreen, "tarvotv.genres")

namespace tarvo {

GenreGridScreenModel::GenreGridScreenModel(QObject *parent)
    : RouteScreenModel(parent)
    , m_cards(new RecordListModel<GenreCardRow>({RecordListModel<GenreCardRow>::field("genreId", &GenreCardRow::id),
                                                  RecordListModel<GenreCardRow>::field("name", &GenreCardRow::name),
                                                  RecordListModel<GenreCardRow>::field("itemCount", &GenreCardRow::itemCount),
                                                  RecordListModel<GenreCardRow>::field("imageUrl", &GenreCardRow::imageUrl),
                                                  RecordListModel<GenreCardRow>::field("backdropUrl", &GenreCardRow::backdropUrl),
                                                  RecordListModel<GenreCardRow>::field("location", &GenreCardRow::location)},
                                                 this))
{
}

GenreGridScreenModel::GenreGridScreenModel(GenreGridServices *services, QObject *parent) : GenreGridScreenModel(parent)
{
    // makeParts() reads m_services, so it is set before the parts are made; the delegated
    // constructor has already made m_cards.
    m_services = services;
    servicesGiven();
    makeParts();
}

GenreGridScreenModel::~GenreGridScreenModel()
{
    if (m_viewModel)
        m_viewModel->dispose();
}

void GenreGridScreenModel::servicesTaken(QQmlEngine *engine)
{
    makeParts();
}

void GenreGridScreenModel::makeParts()
{
    // Each service may be missing and is then passed as null. cardFocused() uses m_backdrop
    // without a check, so this has to run before a card can take the focus.
    m_backdrop = new BrowsingBackdrop(m_services ? m_services->background : nullptr, m_services ? m_services->clock : nullptr,
                                      m_services ? m_services->preferences : nullptr, this);
}

void GenreGridScreenModel::cardFocused(int index)
{
    if (index < 0 || index >= m_cards->count())
        return;
    const GenreCardRow &card = m_cards->rows()[index];
    m_backdrop->focusAddress(!card.backdropUrl.isEmpty() ? card.backdropUrl : card.imageUrl);
}

QVariantMap GenreGridScreenModel::contextItem(int index) const
{
    if (index < 0 || index >= m_cards->count() || !m_viewModel)
        return {};
    const GenreCardRow &card = m_cards->rows()[index];
    const std::shared_ptr<MediaServerClient> &client = m_viewModel->client();
    return {{QStringLiteral("id"), card.id},
            {QStringLiteral("serverId"), client && client->userId() ? client->baseUrl() : QString()},
            {QStringLiteral("name"), card.name},
            {QStringLiteral("type"), QStringLiteral("Genre")}};
}

void GenreGridScreenModel::begin(const QVariantMap &args)
{
    // Set before cardWidth() is asked below, because the image type and so the width depend on
    // whether there is a library.
    m_libraryId = routeTextArg(args, QStringLiteral("libraryId"));
    emit routeChanged();
    // Twice the nominal card width, held between 160 and 720: a banner at scale 1 is about 594.6
    // wide, doubled to 1189 and cut to 720. The width is passed on once, so later size changes
    // keep the pictures requested here.
    const int requestWidth = std::clamp(int(std::lround(cardWidth() * 2)), 160, 720);
    if (m_services->makeViewModel)
        m_viewModel = m_services->makeViewModel(m_libraryId, requestWidth);
    if (!m_viewModel)
        return;
    connect(m_viewModel.get(), &GenreGridViewModel::changed, this, &GenreGridScreenModel::rebuild);
    if (m_services->preferences) {
        // The starting value the watcher below compares with; without it the first call could not
        // tell a grouping change from a size change.
        m_grouping = m_services->preferences->get(PreferenceDeclarations::groupItemsIntoCollections);
        // A changed grouping loads again; other settings only relay out.
        m_services->preferences->watch(this, [this] {
            const bool grouping = m_services->preferences->get(PreferenceDeclarations::groupItemsIntoCollections);
            if (grouping != m_grouping) {
                m_grouping = grouping;
                retry();
            }
            emit changed();
        }, PreferenceDeclarations::groupItemsIntoCollections, PreferenceDeclarations::allGenresImageType,
           PreferenceDeclarations::libraryPosterSize);
    }
    retry();
}

void GenreGridScreenModel::retry()
{
    if (m_viewModel)
        runDetached(m_viewModel->load(), lcGenreScreen, "genres load");
}

GenreGridScreenModel::Body GenreGridScreenModel::body() const
{
    // The order decides: a reload shows Loading even over older cards, and a failed load that
    // still has cards shows the grid. Failed and Empty are left for a finished load without cards.
    if (!m_viewModel || m_viewModel->isLoading())
        return Body::Loading;
    if (!m_viewModel->cards().isEmpty())
        return Body::Grid;
    return m_viewModel->hasFailed() ? Body::Failed : Body::Empty;
}

QString GenreGridScreenModel::title() const
{
    const AppLocalizations &t = currentAppLocalizations();
    if (!m_libraryId)
        return t.allGenres();
    if (m_viewModel && m_viewModel->isMusicLibrary())
        return t.genres();
    return t.libraryGenresTitle(m_viewModel ? m_viewModel->libraryName() : QString());
}

int GenreGridScreenModel::imageType() const
{
    // Without preferences a library page falls back to posters and the all-genres page to thumbs.
    // With them, each library has its own image type.
    if (!m_services || !m_services->preferences)
        return int(m_libraryId ? pref::ImageType::poster : pref::ImageType::thumb);
    if (m_libraryId)
        return int(m_services->preferences->get(UserPreferences::libraryImageType(*m_libraryId)));
    return int(m_services->preferences->get(PreferenceDeclarations::allGenresImageType));
}

double GenreGridScreenModel::aspectRatio() const
{
    // Music cards are square whatever image type is set; cardWidth() and geometry() make the same
    // exception and must stay in step.
    if (musicStyle())
        return 1;
    switch (pref::ImageType(imageType())) {
    case pref::ImageType::banner:
        return 1000.0 / 185.0;
    case pref::ImageType::thumb:
        return 16.0 / 9.0;
    case pref::ImageType::poster:
        break;
    }
    return 2.0 / 3.0;
}

double GenreGridScreenModel::cardWidth() const
{
    const pref::PosterSize size = m_services && m_services->preferences ? m_services->preferences->derived().resolveLibraryPosterSize()
                                                                         : pref::PosterSize::medium;
    const double scale = m_services && m_services->preferences
                             ? pref::scaleFactor(m_services->preferences->get(PreferenceDeclarations::desktopUiScale))
                             : 1.0;
    if (musicStyle())
        return pref::posterHeight(size) * scale;
    switch (pref::ImageType(imageType())) {
    case pref::ImageType::banner:
        // Banners have a fixed height of 110, so the poster size does not change them. The other
        // shapes take the height for the chosen size and multiply it by their aspect ratio.
        return 110.0 * 1000.0 / 185.0 * scale;
    case pref::ImageType::thumb:
        return pref::landscapeHeight(size) * 16.0 / 9.0 * scale;
    case pref::ImageType::poster:
        break;
    }
    return pref::posterHeight(size) * 2.0 / 3.0 * scale;
}

QObject *GenreGridScreenModel::cards() const { return m_cards; }

void GenreGridScreenModel::rebuild()
{
    QList<GenreCardRow> rows;
    for (const GenreCardData &card : m_viewModel->cards()) {
        GenreCardRow row;
        row.id = card.id;
        row.name = card.name;
        row.itemCount = int(card.itemCount);
        row.imageUrl = card.imageUrl;
        row.backdropUrl = card.backdropUrl;
        Destinations::GenreOptions options;
        // A card of a library page carries the library along to the genre's page; on the
        // all-genres page the options keep their defaults. An empty type is left unset.
        if (m_libraryId) {
            options.parentId = *m_libraryId;
            if (const QString type = m_viewModel->includeType(); !type.isEmpty())
                options.includeType = type;
        }
        row.location = Destinations::genre(card.name, card.id, options);
        rows.append(row);
    }
    // The rows are replaced before the signal, so that whoever reads body() on it finds the
    // matching cards.
    m_cards->setRows(rows);
    emit changed();
}

int GenreGridScreenModel::gridColumns(double width, double inset, double spacing, double card, int fewest, int most)
{
    // One spacing is added to the width because n cards have only n - 1 gaps. With width 1280,
    // inset 60, spacing 16 and card 150 this is 1176 / 166, so 7 columns. A width too small for a
    // card is raised to the fewest; fewest must not exceed most.
    return std::clamp(int(std::floor((width - 2 * inset + spacing) / (card + spacing))), fewest, most);
}

QVariantMap GenreGridScreenModel::geometry(double width, bool compact) const
{
    const double scale = m_services && m_services->preferences
                             ? pref::scaleFactor(m_services->preferences->get(PreferenceDeclarations::desktopUiScale))
                             : 1.0;
    const double inset = compact ? 16 : 60 * scale;
    const double spacing = 16 * scale;
    const bool banner = pref::ImageType(imageType()) == pref::ImageType::banner && !musicStyle();
    const int fewest = banner ? (width >= 600 ? 2 : 1) : (compact ? 1 : 2);
    const int most = compact ? 4 : 8;
    const int columns = gridColumns(width, inset, spacing, cardWidth(), fewest, most);
    // Stretches the cards to fill the row: the 7 columns above share 1160 - 96 = 1064, so each is
    // 152 wide. The map's cardWidth is this value, not the nominal cardWidth(), and the lower
    // bound keeps it positive in very narrow views.
    const double cell = std::max(1.0, (width - 2 * inset - (columns - 1) * spacing) / columns);
    return {{QStringLiteral("columns"), columns}, {QStringLiteral("cardWidth"), cell},
            {QStringLiteral("inset"), inset}, {QStringLiteral("spacing"), spacing}};
}

} // namespace tarvo
