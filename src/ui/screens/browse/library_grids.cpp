/*
 * Gathers the display choices, layout flags and card counts a card grid depends on, passes them to
 * free layout and key functions, and hands the results to QML as numbers, maps or signals. Card
 * width and base ratio feed all the geometry calls, so the grids agree on card size. Key handlers
 * ask a rule function for a move and give it to carryOut, which performs it and reports whether
 * the key was used.
 */
#include "ui/screens/browse/library_grids.h"

#include "data/viewmodels/library_browse_view_model.h"
#include "preference/user_preferences.h"
#include "ui/components/media/library_grid_layout.h"

namespace tarvo {

LibraryGrids::LibraryGrids(QObject *parent) : QObject(parent) {}

// Stores the sources without signalling. The view model is not owned; the preferences are shared.
void LibraryGrids::setSources(LibraryBrowseViewModel *viewModel, std::shared_ptr<UserPreferences> preferences)
{
    m_viewModel = viewModel;
    m_preferences = std::move(preferences);
}

double LibraryGrids::cardWidth() const
{
    if (!m_viewModel)
        return 140;
    LibraryCardInputs in;
    // Music and playlist browses ask for square cards. baseRatio must apply the same test, or
    // width and shape would disagree.
    in.squareCards = m_viewModel->isMusicBrowse() || m_viewModel->isPlaylistBrowse();
    in.imageType = m_viewModel->display()->imageType();
    in.posterSize = m_viewModel->display()->posterSize();
    return libraryCardWidth(in);
}

double LibraryGrids::baseRatio() const
{
    if (!m_viewModel)
        return kPosterRatio;
    // Poster size is left unset here; the ratio is asked for by card shape and image type alone.
    LibraryCardInputs in;
    in.squareCards = m_viewModel->isMusicBrowse() || m_viewModel->isPlaylistBrowse();
    in.imageType = m_viewModel->display()->imageType();
    return libraryGridBaseRatio(in);
}

bool LibraryGrids::focusExpansion() const
{
    // Without preferences, focus growth counts as off.
    return m_preferences && m_preferences->get(PreferenceDeclarations::cardFocusExpansion);
}

QVariantMap LibraryGrids::verticalGeometry(double width, bool compact, bool tv) const
{
    const LibraryLayoutContext context{compact, tv, focusExpansion(), m_hasSubtitles, 1.0};
    // Banner images are flagged to the vertical layout; the horizontal one takes no such flag.
    const bool banner = m_viewModel && m_viewModel->display()->imageType() == pref::ImageType::banner;
    const LibraryGridGeometry g = verticalLibraryGrid(width, cardWidth(), baseRatio(), banner, context);
    // The names are what QML reads, so renaming one breaks its readers. `count` goes out as
    // columns here and as rows in horizontalGeometry.
    return {{QStringLiteral("sidePadding"), g.sidePadding}, {QStringLiteral("gap"), g.gap},
            {QStringLiteral("columns"), g.count},           {QStringLiteral("cellWidth"), g.cellWidth},
            {QStringLiteral("cellHeight"), g.cellHeight},   {QStringLiteral("leadingPadding"), g.leadingPadding},
            {QStringLiteral("rowSpacing"), g.mainSpacing},  {QStringLiteral("headroom"), g.headroom}};
}

QVariantMap LibraryGrids::horizontalGeometry(double height, bool compact, bool tv) const
{
    const LibraryLayoutContext context{compact, tv, focusExpansion(), m_hasSubtitles, 1.0};
    const LibraryGridGeometry g = horizontalLibraryGrid(height, cardWidth(), baseRatio(), context);
    return {{QStringLiteral("sidePadding"), g.sidePadding}, {QStringLiteral("crossPadding"), g.crossPadding},
            {QStringLiteral("gap"), g.gap},                 {QStringLiteral("rows"), g.count},
            {QStringLiteral("cellWidth"), g.cellWidth},     {QStringLiteral("cellHeight"), g.cellHeight}};
}

double LibraryGrids::groupedRowHeight(bool compact, bool tv) const
{
    // Focus expansion is passed as false here, whatever the preference says, unlike in the two
    // grids.
    const LibraryLayoutContext context{compact, tv, false, m_hasSubtitles, 1.0};
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function.
    return tarvo::groupedRowHeight(cardWidth(), baseRatio(), context);
}

// What the view does with a key move the grid rules decided.
bool LibraryGrids::carryOut(const LibraryKeyMove &move)
{
    // `none` leaves the key to others, while `stay` uses it up without moving anything.
    switch (move.kind) {
    case LibraryKeyMove::Kind::none:
        return false;
    case LibraryKeyMove::Kind::stay:
        return true;
    case LibraryKeyMove::Kind::up:
        emit upRequested();
        return true;
    case LibraryKeyMove::Kind::loadMore:
        // The key counts as used even when there is no view model to page.
        if (m_viewModel)
            m_viewModel->loadMore();
        return true;
    case LibraryKeyMove::Kind::card:
        emit sectionCardRequested(move.section, move.position);
        return true;
    }
    return false;
}

bool LibraryGrids::gridKey(int key, int index, int columns, int count, bool tv)
{
    // A page still loading counts as more, so the rules do not treat the last loaded card as the
    // end of the list.
    const bool more = m_viewModel && (m_viewModel->hasMore() || m_viewModel->isLoadingMore());
    return carryOut(libraryGridKey(key, index, columns, count, tv, more));
}

bool LibraryGrids::sectionKey(int key, int section, int position, int columns)
{
    // Relies on the counts last given to setSectionCounts, which must match the sections on
    // screen.
    return carryOut(librarySectionKey(key, section, position, columns, m_sectionCounts));
}

bool LibraryGrids::groupedRowKey(int key, int position, int count, bool tv)
{
    return carryOut(libraryRowKey(key, position, count, tv));
}

double LibraryGrids::revealScroll(double top, double height, double contentY, double viewHeight, double originY) const
{
    return libraryRevealScroll(top, height, contentY, viewHeight, originY);
}

double LibraryGrids::nudgeScroll(double contentX, double delta, double originX, double leadingMargin,
                                 double contentWidth, double trailingMargin, double viewWidth) const
{
    return libraryNudgeScroll(contentX, delta, originX, leadingMargin, contentWidth, trailingMargin, viewWidth);
}

} // namespace tarvo
