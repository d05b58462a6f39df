#pragma once

// The checkbox and radio sections of a library's sort and filter dialog that
// follow its status sections: the video features, qualities and sources, the
// value lists the library holds (genres, ratings, tags, years, audio and
// subtitle languages) and, in a genre browse, the library it is restricted
// to. Each section is named by its key; what it shows follows from the grid's
// view model alone. `LibraryFilterSections` is the dialog's object for them.

#include "util/models/record_list_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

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

// The value sections of the library page's filter dialog, by key, over the
// page's view model (none: no sections), with the rows of the one open.
class LibraryFilterSections : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LibraryBrowseScreenModel")
    // The sections after the status sections, and a counter that moves
    // whenever a section's title, summary or rows may have changed.
    Q_PROPERTY(QStringList sections READ sections NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    // The rows of the one section open.
    Q_PROPERTY(QObject *values READ values CONSTANT)

public:
    explicit LibraryFilterSections(QObject *parent = nullptr);

    // The sections follow its value lists, libraries, kind and filters from now on.
    void setViewModel(LibraryBrowseViewModel *viewModel);

    QStringList sections() const;
    int revision() const { return m_revision; }
    QObject *values() const;
    RecordListModel<LibraryFilterValueRow> *valueModel() const { return m_values; }

    // The dialog opened: the library's value lists are loaded once.
    Q_INVOKABLE void load();
    Q_INVOKABLE QString title(const QString &key) const;
    Q_INVOKABLE QString summary(const QString &key) const;
    Q_INVOKABLE bool chosen(const QString &key) const;
    Q_INVOKABLE bool searchable(const QString &key) const;
    Q_INVOKABLE bool isRadio(const QString &key) const;
    // The open section (empty: none) and its search text: fills `values`.
    Q_INVOKABLE void show(const QString &key, const QString &search);
    Q_INVOKABLE void choose(const QString &key, const QString &value);
    Q_INVOKABLE void clear(const QString &key);

signals:
    void changed();

private:
    void refresh();

    LibraryBrowseViewModel *m_viewModel = nullptr;
    RecordListModel<LibraryFilterValueRow> *m_values;
    QString m_key;
    QString m_search;
    int m_revision = 0;
};

} // namespace tarvo
