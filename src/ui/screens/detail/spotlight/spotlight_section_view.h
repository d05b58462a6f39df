#pragma once

// The full-screen view a spotlight card opens: its title and icon, and its
// sections (a header with an optional count, open or closed when the
// section can fold, and a grid of cells). It is rebuilt from the card's
// present content while open, keeps the sections' open-or-closed choices
// by key, says which section takes the first focus, and closes once: Back
// (held or not), the close button and a refused pop all end in one close.

#include "ui/screens/detail/spotlight/spotlight_cards.h"
#include "ui/screens/detail/spotlight/spotlight_layout.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tarvo {

class ImageApi;

// One header and body of the view.
struct SpotlightSectionRow {
    QString key;
    QString title;
    int count = -1; // -1: no pill
    bool collapsible = false;
    bool expanded = true;
    bool firstFocus = false; // the first focusable expanded section
    double gapAbove = 0;
    int body = 0;            // SpotlightBody.Kind
    bool operator==(const SpotlightSectionRow &) const = default;
};

// One cell of a section's grid.
struct SpotlightCellRow {
    QString key;      // unique within the section ("x", "x#1")
    QString title;
    QString subtitle; // a person's roles, a chapter's time, a credit
    QString imageUrl;
    bool round = false;    // a person's portrait
    bool studio = false;   // a studio's tile
    double aspectRatio = 2.0 / 3.0; // the picture's width to height
    bool activatable = true;
    QString accessibleName;
    bool operator==(const SpotlightCellRow &) const = default;
};

// The cells a section's body kind shows, in order, with what opens each.
struct SpotlightCellInputs {
    const ImageApi *images = nullptr;
    QString imageRoot;
    QString itemId; // the page's item (chapter pictures)
};
QList<SpotlightCellRow> spotlightCellsOf(const SpotlightSection &section, const SpotlightCellInputs &inputs);

// One line of the view's body at its width: a titled section's header, or
// one row of a section's grid. The body is a list of these, so that only
// the lines in and near the viewport are made.
struct SpotlightBodyLine {
    int section = 0;
    bool header = false;
    QString title;      // a header's
    int count = -1;     // a header's pill; -1: none
    bool collapsible = false;
    bool expanded = true;
    int first = 0;      // a row's first cell in its section
    double top = 0;     // the space above the line
    double bottom = 0;  // the space below it
    double cellWidth = 0;
    double spacing = 0; // between the cells of a row
    QList<SpotlightCellRow> cells; // a row's
    bool operator==(const SpotlightBodyLine &) const = default;
};

// Where the focus goes in the view: a foldable section's header (cell -1),
// a cell, or the close button (section -1).
struct SpotlightFocusStop {
    int section = -1;
    int cell = -1;
    bool operator==(const SpotlightFocusStop &) const = default;
};

class SpotlightSectionView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by a spotlight card")
    Q_PROPERTY(QString cardId READ cardId CONSTANT FINAL)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged FINAL)
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged FINAL)
    Q_PROPERTY(QObject *sections READ sectionsObject CONSTANT FINAL)
    // The body's lines at the width set by layOutBody().
    Q_PROPERTY(QObject *lines READ linesObject CONSTANT FINAL)
    // The panel for the window's size.
    Q_PROPERTY(bool compact READ compact NOTIFY geometryChanged FINAL)
    Q_PROPERTY(double panelWidth READ panelWidth NOTIFY geometryChanged FINAL)
    Q_PROPERTY(double panelHeight READ panelHeight NOTIFY geometryChanged FINAL)
    Q_PROPERTY(double panelRadius READ panelRadius NOTIFY geometryChanged FINAL)
    Q_PROPERTY(bool closeButton READ closeButton NOTIFY geometryChanged FINAL)
    Q_PROPERTY(bool dismissed READ dismissed NOTIFY dismissedChanged FINAL)

public:
    SpotlightSectionView(SpotlightCardSpec card, SpotlightCellInputs inputs, QObject *parent);
    ~SpotlightSectionView() override;

    QString cardId() const { return m_card.id; }
    QString title() const { return m_card.modalTitle.value_or(m_card.title); }
    QString icon() const { return m_card.icon; }
    QObject *sectionsObject() const;
    const RecordListModel<SpotlightSectionRow> &sectionRows() const { return *m_sections; }
    const SpotlightCardSpec &card() const { return m_card; }
    // The cells of section `index` (null past the end or while closed).
    Q_INVOKABLE QObject *cells(int index) const;
    const RecordListModel<SpotlightCellRow> *cellRows(int index) const;
    // The grid of section `index` at the width inside the view's insets.
    Q_INVOKABLE double cellWidth(int index, double width) const;
    Q_INVOKABLE double cellSpacing(int index, double width) const;
    Q_INVOKABLE double rowSpacing(int index, double width) const;
    SpotlightGridMetrics gridOf(int index, double width) const;

    // The body's lines for the width inside the view's insets.
    Q_INVOKABLE void layOutBody(double width);
    QObject *linesObject() const;
    const RecordListModel<SpotlightBodyLine> &lineRows() const { return *m_lines; }
    // The first open section that takes focus (-1: none).
    Q_INVOKABLE int firstFocusSection() const;
    // The line that shows a stop (-1: none).
    Q_INVOKABLE int lineOf(int section, int cell) const;
    // The stop a direction key moves to from a stop (`forward`: right or
    // down as the layout reads; `rows`: up or down, a row of a grid), or
    // the stop itself when it moves nowhere. From a stop the view no longer
    // has, forward is the first stop.
    SpotlightFocusStop step(SpotlightFocusStop from, bool forward, bool rows) const;
    // step() for QML: [section, cell].
    Q_INVOKABLE QVariantList stepFrom(int section, int cell, bool forward, bool rows) const;

    bool compact() const { return m_panel.compact; }
    double panelWidth() const { return m_panel.width; }
    double panelHeight() const { return m_panel.height; }
    double panelRadius() const { return m_panel.radius; }
    bool closeButton() const { return m_panel.closeButton; }
    void setScreen(QSizeF screen, bool tv, bool phone, bool focusExpansion);

    // The card's present content (its last content when it cannot be built
    // any more): the sections follow it, their choices kept by key.
    void refresh(std::optional<SpotlightCardSpec> card);
    // A foldable section's header was pressed.
    Q_INVOKABLE void toggleSection(int index);

    // The view closes: true the first time only (Back held down repeats,
    // the close button and a refused pop after it change nothing).
    Q_INVOKABLE bool dismiss();
    bool dismissed() const { return m_dismissed; }

    // The scroll reached within one viewport of the end: the card's next
    // page is asked (a box set's children), when the card pages.
    Q_INVOKABLE void scrolled(double contentY, double contentHeight, double viewportHeight);

signals:
    void titleChanged();
    void iconChanged();
    void geometryChanged();
    void dismissedChanged();
    void nearEnd();

private:
    void rebuildRows();
    void rebuildLines();
    QList<SpotlightFocusStop> stops() const;

    SpotlightCardSpec m_card;
    SpotlightCellInputs m_inputs;
    SpotlightPanelGeometry m_panel;
    bool m_tv = false;
    bool m_focusExpansion = false;
    bool m_dismissed = false;
    QHash<QString, bool> m_overrides;
    std::unique_ptr<RecordListModel<SpotlightSectionRow>> m_sections;
    std::vector<std::unique_ptr<RecordListModel<SpotlightCellRow>>> m_cells;
    std::unique_ptr<RecordListModel<SpotlightBodyLine>> m_lines;
    QList<int> m_columns; // per section, at the body's width
    double m_bodyWidth = 0;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
