#pragma once

// The checkbox and radio sections of a library's sort and filter dialog that
// follow its status sections: the video features, qualities and sources, the
// value lists the library holds (genres, ratings, tags, years, audio and
// subtitle languages) and, in a genre browse, the library it is restricted
// to. Each section is named by its key; what it shows follows from the grid's
// view model alone.

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvo {

class LibraryBrowseViewModel;

struct LibraryFilterValueRow {
    QString value; // the set's value; for "library" the position in the list, -1 for all libraries
    QString label;
    bool checked = false;

    bool operator==(const LibraryFilterValueRow &) const = default;
};

// The keys of the sections shown, in dialog order.
QStringList libraryFilterSectionKeys(const LibraryBrowseViewModel &vm);
QString libraryFilterSectionTitle(const QString &key);
// The number of chosen values the section lists (the chosen library's name);
// empty when nothing is chosen.
QString libraryFilterSectionSummary(const LibraryBrowseViewModel &vm, const QString &key);
// The section's set holds a value, listed or not: its clear row is shown.
bool libraryFilterSectionChosen(const LibraryBrowseViewModel &vm, const QString &key);
// A value list long enough (10 values or more) to get a search field.
bool libraryFilterSectionSearchable(const LibraryBrowseViewModel &vm, const QString &key);
// "library" lists radios; the others checkboxes.
bool libraryFilterSectionIsRadio(const QString &key);
// The section's rows whose text holds the search text (accents and case aside).
QList<LibraryFilterValueRow> libraryFilterSectionRows(const LibraryBrowseViewModel &vm, const QString &key,
                                                      const QString &search);
// A tap on a row: toggles the value, or chooses the library.
QCoro::Task<void> chooseLibraryFilterValue(LibraryBrowseViewModel &vm, QString key, QString value);
// The clear row: empties the section's set.
QCoro::Task<void> clearLibraryFilterSection(LibraryBrowseViewModel &vm, QString key);

} // namespace tarvo
