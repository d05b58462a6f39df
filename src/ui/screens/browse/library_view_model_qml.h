#pragma once

// The library grid's view model as QML knows it: a typed handle, and the
// enum its states are compared with (`LibraryBrowseViewModel.Ready`).
#include "data/viewmodels/library_browse_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tarvo {

struct LibraryBrowseViewModelQml {
    Q_GADGET
    QML_FOREIGN(tarvo::LibraryBrowseViewModel)
    QML_NAMED_ELEMENT(LibraryBrowseViewModel)
    QML_UNCREATABLE("Made by LibraryBrowseScreenModel")
};

// The kind facts of its list (`viewModel.libraryKind.isMusicBrowse`).
struct LibraryKindFactsQml {
    Q_GADGET
    QML_FOREIGN(tarvo::LibraryKindFacts)
    QML_NAMED_ELEMENT(LibraryKindFacts)
    QML_UNCREATABLE("Part of LibraryBrowseViewModel")
};

// The sort and filters (`viewModel.choices.sortBy`,
// `LibraryFilterChoices.Ascending`).
struct LibraryFilterChoicesQml {
    Q_GADGET
    QML_FOREIGN(tarvo::LibraryFilterChoices)
    QML_NAMED_ELEMENT(LibraryFilterChoices)
    QML_UNCREATABLE("Part of LibraryBrowseViewModel")
};

// How the grid draws its items (`viewModel.display.scrollDirection`,
// `LibraryDisplayChoices.Horizontal`).
struct LibraryDisplayChoicesQml {
    Q_GADGET
    QML_FOREIGN(tarvo::LibraryDisplayChoices)
    QML_NAMED_ELEMENT(LibraryDisplayChoices)
    QML_UNCREATABLE("Part of LibraryBrowseViewModel")
};

} // namespace tarvo
