#include "data/viewmodels/library_kind_facts.h"

#include "data/viewmodels/library_browse_view_model.h"

namespace tarvo {

LibraryKindFacts::LibraryKindFacts(LibraryBrowseViewModel &viewModel)
    : QObject(&viewModel)
    , m_viewModel(viewModel)
{
}

bool LibraryKindFacts::isMusicBrowse() const { return m_viewModel.isMusicBrowse(); }
bool LibraryKindFacts::isSongsBrowse() const { return m_viewModel.isSongsBrowse(); }
bool LibraryKindFacts::isBookLibrary() const { return m_viewModel.isBookLibrary(); }
bool LibraryKindFacts::isPlaylistBrowse() const { return m_viewModel.isPlaylistBrowse(); }
bool LibraryKindFacts::isSeriesLibrary() const { return m_viewModel.isSeriesLibrary(); }
bool LibraryKindFacts::isMovieOrSeriesLibrary() const { return m_viewModel.isMovieOrSeriesLibrary(); }
bool LibraryKindFacts::isFilterBrowse() const { return m_viewModel.isFilterBrowse(); }
bool LibraryKindFacts::supportsVideoFilters() const { return m_viewModel.supportsVideoFilters(); }

} // namespace tarvo
