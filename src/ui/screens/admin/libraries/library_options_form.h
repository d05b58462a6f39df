#pragma once

#include "data/admin/library_editor.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class AppLocalizations;

// What the library editor edits, shared by its tabs: the options document
// as loaded (every key the server sent), what the server offers and the
// pickers' lists.
struct LibraryEditorState {
    QString libraryId;
    QString libraryName;
    QString collectionType;
    LibraryOptionsDocument options;
    AvailableLibraryOptions available;
    QList<LibraryCodeOption> cultures;
    QList<LibraryCodeOption> countries;
};

// One row of the options tab.
struct LibraryOptionRow {
    int kind = 0; // LibraryOptionsForm::RowKind
    QString key;
    QString title;
    QString subtitle;
    QString icon;
    QString hint;
    // Rows of one glass group; the first and last round its corners.
    bool grouped = false;
    bool groupFirst = false;
    bool groupLast = false;
    int topGap = 0;
    bool on = false;
    QString text;
    QStringList choices;
    int choiceIndex = 0;
    QVariantList codes; // [code, name] pairs of a code picker
    bool operator==(const LibraryOptionRow &) const = default;
};

// The rows of the options tab for a collection type (compared exactly),
// their values read from the document.
QList<LibraryOptionRow> libraryOptionRows(const LibraryEditorState &state, const AppLocalizations &t);
// The refresh-interval values, in days; a stored number not among them
// shows as the first.
const QList<int> &libraryRefreshIntervals();
const QStringList &libraryEmbeddedSubtitleValues();

// The options tab: its rows and the edits that write into the document.
class LibraryOptionsForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library editor makes it")
    Q_PROPERTY(tarvo::RecordListModelBase *rows READ rows CONSTANT)

public:
    enum class RowKind { Section, Label, Switch, Code, Choice, Text };
    Q_ENUM(RowKind)

    LibraryOptionsForm(LibraryEditorState *state, QObject *parent);

    RecordListModelBase *rows() const { return m_rows; }
    const RecordListModel<LibraryOptionRow> &rowList() const { return *m_rows; }
    int rowOf(const QString &key) const;
    void rebuild();

    Q_INVOKABLE void setSwitch(const QString &key, bool on);
    // A code picker's choice or a text field's keystroke.
    Q_INVOKABLE void setText(const QString &key, const QString &text);
    // A choice list's entry (refresh interval, embedded subtitles).
    Q_INVOKABLE void choose(const QString &key, int index);

private:
    LibraryEditorState *m_state;
    RecordListModel<LibraryOptionRow> *m_rows;
};

// One line of the downloaders tab: a section's heading or one provider.
struct DownloaderLine {
    bool heading = false;
    QString title;
    QString icon;
    int section = -1;
    int row = -1;
    bool ticked = false;
    bool reorderable = false;
    bool first = false;
    bool last = false;
    bool operator==(const DownloaderLine &) const = default;
};

// The downloaders tab: the offered providers merged into the document's
// lists, ticked and reordered in place.
class LibraryDownloadersForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library editor makes it")
    Q_PROPERTY(tarvo::RecordListModelBase *lines READ lines CONSTANT)
    Q_PROPERTY(bool offersNothing READ offersNothing NOTIFY offersNothingChanged)

public:
    LibraryDownloadersForm(LibraryEditorState *state, QObject *parent);

    RecordListModelBase *lines() const { return m_lines; }
    const RecordListModel<DownloaderLine> &lineList() const { return *m_lines; }
    bool offersNothing() const { return m_sections.isEmpty(); }
    void rebuild();

    Q_INVOKABLE void setTicked(int line, bool on);
    // -1 up, +1 down; the first row's up and the last row's down do nothing.
    Q_INVOKABLE void move(int line, int step);

signals:
    void offersNothingChanged();

private:
    LibraryEditorState *m_state;
    QList<DownloaderSection> m_sections;
    RecordListModel<DownloaderLine> *m_lines;
};

} // namespace tarvo
