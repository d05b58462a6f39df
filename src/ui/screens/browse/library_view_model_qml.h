#pragma once

// The library grid's view model as QML knows it: a typed handle, and the
// enums its states and directions are compared with
// (`LibraryBrowseViewModel.Horizontal`).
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

} // namespace tarvo
