/*
 * Passes the yes-or-no questions about a grid's list on to the view model's current kind. No
 * answer is stored here, so a direct call sees a new kind at once, whereas a QML binding rereads
 * after its change signal.
 */
#include "data/viewmodels/library_kind_facts.h"

#include "data/viewmodels/library_browse_view_model.h"

namespace tarvo {

// The view model is both parent and source; its reference is just stored here, with no question
// asked yet.
LibraryKindFacts::LibraryKindFacts(LibraryBrowseViewModel &viewModel)
    : QObject(&viewModel)
    , m_viewModel(viewModel)
{
}

bool LibraryKindFacts::isMusicBrowse() const { return m_viewModel.kind().isMusicBrowse(); }
bool LibraryKindFacts::isSongsBrowse() const { return m_viewModel.kind().isSongsBrowse(); }
bool LibraryKindFacts::isBookLibrary() const { return m_viewModel.kind().isBookLibrary(); }
bool LibraryKindFacts::isPlaylistBrowse() const { return m_viewModel.kind().isPlaylistBrowse(); }
bool LibraryKindFacts::isSeriesLibrary() const { return m_viewModel.kind().isSeriesLibrary(); }
bool LibraryKindFacts::isMovieOrSeriesLibrary() const { return m_viewModel.kind().isMovieOrSeriesLibrary(); }
bool LibraryKindFacts::isFilterBrowse() const { return m_viewModel.kind().isFilterBrowse(); }
bool LibraryKindFacts::supportsVideoFilters() const { return m_viewModel.kind().supportsVideoFilters(); }

} // namespace tarvo
