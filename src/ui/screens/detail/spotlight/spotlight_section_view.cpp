/*
 * Turns a card's sections into models for a QML view and moves the focus through them. rebuildRows
 * decides which sections are open and fills one cell model per section; rebuildLines then flattens
 * headers and grid rows into a single list of lines, using the current body width. A new card or a
 * toggled section needs both steps, while a new screen or width needs only the second. The focus
 * walk reads the same cell models and the column counts left by the last rebuildLines, so up and
 * down match the rows on show.
 */
#include "ui/screens/detail/spotlight/spotlight_section_view.h"

#include "ui/screens/detail/detail_card_texts.h"
#include "ui/screens/detail/spotlight/spotlight_images.h"

#include <server_core/api/image_api.h>

#include <cmath>

namespace tarvo {

namespace {

QList<RecordListModel<SpotlightSectionRow>::Role> spotlightSectionRoles()
{
    using M = RecordListModel<SpotlightSectionRow>;
    return {M::field("sectionKey", &SpotlightSectionRow::key),   M::field("title", &SpotlightSectionRow::title),
            M::field("count", &SpotlightSectionRow::count),      M::field("collapsible", &SpotlightSectionRow::collapsible),
            M::field("expanded", &SpotlightSectionRow::expanded), M::field("firstFocus", &SpotlightSectionRow::firstFocus),
            M::field("gapAbove", &SpotlightSectionRow::gapAbove), M::field("body", &SpotlightSectionRow::body)};
}

QList<RecordListModel<SpotlightCellRow>::Role> spotlightCellRoles()
{
    using M = RecordListModel<SpotlightCellRow>;
    return {M::field("cellKey", &SpotlightCellRow::key),         M::field("title", &SpotlightCellRow::title),
            M::field("subtitle", &SpotlightCellRow::subtitle),   M::field("imageUrl", &SpotlightCellRow::imageUrl),
            M::field("round", &SpotlightCellRow::round),         M::field("activatable", &SpotlightCellRow::activatable),
            M::field("aspectRatio", &SpotlightCellRow::aspectRatio), M::field("studio", &SpotlightCellRow::studio),
            M::field("accessibleName", &SpotlightCellRow::accessibleName)};
}

// A row's cells as QML reads them, made only for the lines a view shows.
QVariantList spotlightCellMaps(const QList<SpotlightCellRow> &cells)
{
    QVariantList maps;
    maps.reserve(cells.size());
    for (const SpotlightCellRow &c : cells) {
        maps.append(QVariantMap{{QStringLiteral("title"), c.title},
                                {QStringLiteral("subtitle"), c.subtitle},
                                {QStringLiteral("imageUrl"), c.imageUrl},
                                {QStringLiteral("round"), c.round},
                                {QStringLiteral("studio"), c.studio},
                                {QStringLiteral("aspectRatio"), c.aspectRatio},
                                {QStringLiteral("activatable"), c.activatable},
                                {QStringLiteral("accessibleName"), c.accessibleName}});
    }
    return maps;
}

// The fields `top` and `bottom` are read under the names "above" and "below". The cells are
// converted when the role is read, not when the line is stored.
QList<RecordListModel<SpotlightBodyLine>::Role> spotlightLineRoles()
{
    using M = RecordListModel<SpotlightBodyLine>;
    return {M::field("section", &SpotlightBodyLine::section),
            M::field("header", &SpotlightBodyLine::header),
            M::field("title", &SpotlightBodyLine::title),
            M::field("count", &SpotlightBodyLine::count),
            M::field("collapsible", &SpotlightBodyLine::collapsible),
            M::field("expanded", &SpotlightBodyLine::expanded),
            M::field("first", &SpotlightBodyLine::first),
            M::field("above", &SpotlightBodyLine::top),
            M::field("below", &SpotlightBodyLine::bottom),
            M::field("cellWidth", &SpotlightBodyLine::cellWidth),
            M::field("spacing", &SpotlightBodyLine::spacing),
            {"cells", [](const SpotlightBodyLine &line) { return QVariant(spotlightCellMaps(line.cells)); }}};
}

QString spotlightCellName(const QString &title, const QString &subtitle)
{
    return subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle;
}

// Replaces the raw keys with unique ones, in place and in the same order, and sets the spoken
// names. It has to run once the titles and subtitles are final: two cells with key "x" become "x"
// and "x#1".
void keySpotlightCells(QList<SpotlightCellRow> &cells)
{
    QStringList texts;
    for (const SpotlightCellRow &cell : cells)
        texts.append(cell.key);
    const QStringList keys = spotlightCellKeys(texts);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        cells[i].key = keys[i];
        cells[i].accessibleName = spotlightCellName(cells[i].title, cells[i].subtitle);
    }
}

} // namespace

// Builds the cells for one section according to its body kind. Cases leave the switch with break
// rather than return, so that the shared keying at the end reaches their cells. A missing picture
// is an empty string.
QList<SpotlightCellRow> spotlightCellsOf(const SpotlightSection &section, const SpotlightCellInputs &in)
{
    QList<SpotlightCellRow> cells;
    switch (section.body) {
    case SpotlightBodyKind::mediaGrid:
    case SpotlightBodyKind::trackList:
        for (const AggregatedItem &item : section.items) {
            SpotlightCellRow cell;
            cell.key = item.id();
            cell.title = item.name();
            cell.aspectRatio = section.aspectRatio;
            // Without an image API the cells are still made, only without pictures.
            if (in.images) {
                const std::optional<QString> url = section.landscapeCells
                                                       ? spotlightLandscapeImageUrl(*in.images, item, in.imageRoot)
                                                       : spotlightItemImageUrl(*in.images, item, in.imageRoot);
                cell.imageUrl = url.value_or(QString());
            }
            cells.append(cell);
        }
        break;
    case SpotlightBodyKind::seerrGrid:
        for (const SpotlightSeerrRow &title : section.titles) {
            SpotlightCellRow cell;
            cell.key = title.id;
            cell.title = title.title;
            if (section.showCredit)
                cell.subtitle = !title.character.isEmpty() ? title.character : title.job;
            // Needs only the image root, so these cells have posters even when no image API is
            // given.
            cell.imageUrl = spotlightSeerrPosterUrl(in.imageRoot, title.posterPath).value_or(QString());
            cells.append(cell);
        }
        break;
    case SpotlightBodyKind::peopleGrid:
        for (const SpotlightPersonRow &row : spotlightDedupePeople(section.people)) {
            SpotlightCellRow cell;
            // The same choice of id or name by which the people were merged.
            cell.key = !row.person.id.isEmpty() ? row.person.id : row.person.name;
            cell.title = row.person.name;
            // A person listed once may have no role list, as merging fills it only on a repeat;
            // the single role then stands in.
            cell.subtitle = !row.roles.isEmpty() ? row.roles.join(QStringLiteral(" \u00b7 ")) : row.person.role;
            if (in.images)
                cell.imageUrl = spotlightPersonImageUrl(*in.images, 200, row.person.profilePath, in.imageRoot,
                                                        row.person.id, row.person.primaryImageTag)
                                    .value_or(QString());
            cell.round = true;
            cell.aspectRatio = 1;
            // Someone known by name alone is shown but cannot be activated.
            cell.activatable = !row.person.id.isEmpty();
            cells.append(cell);
        }
        break;
    case SpotlightBodyKind::studiosGrid:
        for (const SpotlightStudioRow &studio : section.studios) {
            // The name serves as both key and title, so a nameless studio has nothing to show.
            if (studio.name.isEmpty())
                continue;
            SpotlightCellRow cell;
            cell.key = studio.name;
            cell.title = studio.name;
            cell.aspectRatio = 1.6;
            cell.imageUrl = studio.logoUrl.value_or(QString());
            cell.studio = true;
            cells.append(cell);
        }
        break;
    case SpotlightBodyKind::chaptersGrid: {
        // The chapters are read from the first item, and an empty list has none to ask.
        if (section.items.isEmpty())
            break;
        const ItemChapterList chapters = section.items.first().chapters();
        for (size_t i = 0; i < chapters.size(); ++i) {
            const ItemChapter &chapter = chapters[i];
            SpotlightCellRow cell;
            // The position is the key, since chapter names may repeat or be empty. The same index
            // picks the chapter's picture below.
            cell.key = QString::number(i);
            cell.title = chapter.name;
            cell.subtitle = chapterTimeText(chapterStart(chapter), true);
            cell.aspectRatio = 16.0 / 9.0;
            if (in.images && !chapter.imageTag.isEmpty())
                cell.imageUrl = in.images->getChapterImageUrl(in.itemId, int(i), 480, chapter.imageTag);
            cells.append(cell);
        }
        break;
    }
    case SpotlightBodyKind::seerrTags:
    case SpotlightBodyKind::seerrItemChips:
        for (const SeerrTagChip &chip : section.tagChips) {
            SpotlightCellRow cell;
            // The kind is part of the key, so one name under two kinds gives two different keys
            // without a "#1".
            cell.key = chip.kind + u':' + chip.name;
            cell.title = chip.name;
            cells.append(cell);
        }
        break;
    case SpotlightBodyKind::seerrStats:
        for (const SeerrFact &fact : section.facts) {
            SpotlightCellRow cell;
            cell.key = fact.label;
            cell.title = fact.label;
            cell.subtitle = fact.value;
            // A fact is only read, so it cannot be activated.
            cell.activatable = false;
            cells.append(cell);
        }
        break;
    case SpotlightBodyKind::seerrCollection: {
        SpotlightCellRow cell;
        cell.key = section.collectionId;
        cell.title = section.collectionName;
        cell.imageUrl = section.collectionImageUrl.value_or(QString());
        cells.append(cell);
        break;
    }
    }
    keySpotlightCells(cells);
    return cells;
}

SpotlightSectionView::SpotlightSectionView(SpotlightCardSpec card, SpotlightCellInputs inputs, QObject *parent)
    : QObject(parent)
    , m_card(std::move(card))
    , m_inputs(std::move(inputs))
    , m_sections(std::make_unique<RecordListModel<SpotlightSectionRow>>(spotlightSectionRoles()))
    , m_lines(std::make_unique<RecordListModel<SpotlightBodyLine>>(spotlightLineRoles()))
{
    // The models must exist by now, as this fills them.
    rebuildRows();
    m_notifier.start();
}

SpotlightSectionView::~SpotlightSectionView() = default;

QObject *SpotlightSectionView::sectionsObject() const { return m_sections.get(); }
QObject *SpotlightSectionView::linesObject() const { return m_lines.get(); }

// Null for an index outside the sections, so callers can pass one on unchecked.
const RecordListModel<SpotlightCellRow> *SpotlightSectionView::cellRows(int index) const
{
    return index >= 0 && size_t(index) < m_cells.size() ? m_cells[size_t(index)].get() : nullptr;
}

QObject *SpotlightSectionView::cells(int index) const
{
    // The cast only drops the const added by cellRows; the model itself is held as non-const by
    // the view.
    return const_cast<RecordListModel<SpotlightCellRow> *>(cellRows(index));
}

// The grid for a section at a given width, worked out afresh on each call. It reads the TV and
// focus settings, so whoever changes those has to rebuild the lines. An unknown index gives zero
// sizes.
SpotlightGridMetrics SpotlightSectionView::gridOf(int index, double width) const
{
    if (index < 0 || index >= m_card.sections.size())
        return {};
    const SpotlightSection &section = m_card.sections[index];
    switch (section.body) {
    case SpotlightBodyKind::peopleGrid:
        return spotlightPeopleGrid(width, m_focusExpansion, m_tv);
    case SpotlightBodyKind::chaptersGrid:
        return spotlightChaptersGrid(width, m_focusExpansion, m_tv);
    case SpotlightBodyKind::studiosGrid:
        // Studio cells have a fixed width of 160 and gaps of 16, whatever the focus setting. A
        // width of 700 gives 716 / 176, so 4 columns, and a narrow one still gives 1. The values
        // are cell width, columns, row gap and cell gap, in the order of the struct's fields.
        return {160, int(std::max(1.0, std::floor((width + 16) / 176))), 16, 16};
    case SpotlightBodyKind::seerrGrid:
        return spotlightMediaGrid(width, false, 2.0 / 3.0, m_focusExpansion, m_tv);
    // The remaining kinds, chips and facts included, follow the section's own cell shape.
    default:
        return spotlightMediaGrid(width, section.landscapeCells, section.aspectRatio, m_focusExpansion, m_tv);
    }
}

double SpotlightSectionView::cellWidth(int index, double width) const { return gridOf(index, width).cellWidth; }
double SpotlightSectionView::cellSpacing(int index, double width) const { return gridOf(index, width).spacing; }
double SpotlightSectionView::rowSpacing(int index, double width) const { return gridOf(index, width).runSpacing; }

void SpotlightSectionView::setScreen(QSizeF screen, bool tv, bool phone, bool focusExpansion)
{
    const SpotlightPanelGeometry panel = spotlightPanelGeometry(screen, tv, phone);
    // Compared before the new values are stored. The TV and focus flags are checked on their own
    // because they change the grid even when the panel stays the same.
    const bool moved = !(panel == m_panel) || tv != m_tv || focusExpansion != m_focusExpansion;
    m_panel = panel;
    m_tv = tv;
    m_focusExpansion = focusExpansion;
    if (moved) {
        // The lines are renewed before the signal, so a listener reads rows that fit the new
        // geometry.
        rebuildLines();
        emit geometryChanged();
    }
}

// Takes a new version of the card; none, or an equal one, leaves the models alone. Sections the
// user opened or closed stay so, because those choices are kept by section key and not in the
// card.
void SpotlightSectionView::refresh(std::optional<SpotlightCardSpec> card)
{
    if (!card || *card == m_card)
        return;
    m_card = std::move(*card);
    // The rows are rebuilt before the notifier publishes, so that they already match the new card.
    rebuildRows();
    m_notifier.publish();
}

// Works in two passes: the first focus and the gaps depend on which sections are open, so the
// flags for the whole list are settled before a row is made.
void SpotlightSectionView::rebuildRows()
{
    const QList<SpotlightSection> &sections = m_card.sections;
    QList<bool> expanded;
    for (int i = 0; i < sections.size(); ++i) {
        const SpotlightSection &s = sections[i];
        // A section that cannot collapse is open. Otherwise the user's choice wins over the
        // initial state: initially open with a stored false means closed.
        expanded.append(!s.collapsible || m_overrides.value(spotlightSectionKey(s, i), s.initiallyExpanded));
    }
    const std::optional<int> first = spotlightFirstFocusSection(sections, expanded);
    QList<SpotlightSectionRow> rows;
    // Models of sections that remain are kept and refilled, so pointers handed out by cells() stay
    // valid for them. Those past a shorter list's end are destroyed.
    m_cells.resize(size_t(sections.size()));
    for (int i = 0; i < sections.size(); ++i) {
        const SpotlightSection &s = sections[i];
        // A count of -1 stands for no count. When no section can take the focus, `first` is empty
        // and equals no index.
        rows.append({spotlightSectionKey(s, i), s.title, s.count.value_or(-1), s.collapsible, expanded[i],
                     first == i, spotlightSectionGap(sections, expanded, i), int(s.body)});
        if (!m_cells[size_t(i)])
            m_cells[size_t(i)] = std::make_unique<RecordListModel<SpotlightCellRow>>(spotlightCellRoles());
        // A closed section's model is emptied, which also removes its cells from the focus stops
        // and saves making their picture addresses.
        m_cells[size_t(i)]->setRows(expanded[i] ? spotlightCellsOf(s, m_inputs) : QList<SpotlightCellRow>());
    }
    m_sections->setRows(rows);
    // Comes last, as it reads the section rows and cell models filled above.
    rebuildLines();
}

void SpotlightSectionView::layOutBody(double width)
{
    // Written as a negation so that NaN is turned away along with zero and negative widths. An
    // unchanged width costs nothing.
    if (!(width > 0) || width == m_bodyWidth)
        return;
    m_bodyWidth = width;
    rebuildLines();
}

// Each titled section's header, 10 above its grid while open; the grid's
// rows as many cells across as fit; the sections' gaps above them.
void SpotlightSectionView::rebuildLines()
{
    QList<SpotlightBodyLine> lines;
    m_columns.clear();
    const QList<SpotlightSectionRow> &rows = m_sections->rows();
    for (int i = 0; i < rows.size(); ++i) {
        const SpotlightSectionRow &row = rows[i];
        const QList<SpotlightCellRow> &cells = m_cells[size_t(i)]->rows();
        const SpotlightGridMetrics grid = gridOf(i, m_bodyWidth);
        // Counted again from the final cell width, because capped cells can leave room for more
        // than the grid's own maximum. At 2400 wide a landscape media grid asks for 5 columns, but
        // with cells of 300 and gaps of 12, 2412 / 312 lets 7 fit. The tiny addition keeps
        // rounding from losing a column that fits exactly. A zero cell width falls back to 1.
        const int columns = grid.cellWidth > 0
                                ? std::max(1, int(std::floor((m_bodyWidth + grid.spacing) / (grid.cellWidth + grid.spacing)
                                                             + 1e-9)))
                                : 1;
        // Stored for closed sections too, so the list can be indexed by section.
        m_columns.append(columns);
        // The section's gap goes to its first line: the header if there is one, else the first
        // grid row.
        double gap = row.gapAbove;
        if (!row.title.isEmpty()) {
            SpotlightBodyLine header;
            header.section = i;
            header.header = true;
            header.title = row.title;
            header.count = row.count;
            header.collapsible = row.collapsible;
            header.expanded = row.expanded;
            header.top = gap;
            header.bottom = row.expanded ? 10 : 0;
            lines.append(header);
            gap = 0;
        }
        // The header is already in the list, so a closed or empty section still shows its title.
        // Without a usable width no cells are laid out.
        if (!row.expanded || cells.isEmpty() || !(m_bodyWidth > 0))
            continue;
        // With card-focus expansion a grown cell keeps clear of what lies above and below.
        const double pad = m_focusExpansion ? grid.spacing : 0;
        // Seven cells in 3 columns start lines at 0, 3 and 6. The last line holds one cell, since
        // mid() stops at the list's end, and it alone gets the bottom pad.
        for (int first = 0; first < cells.size(); first += columns) {
            SpotlightBodyLine line;
            line.section = i;
            line.first = first;
            line.top = first == 0 ? gap + pad : grid.runSpacing;
            line.bottom = first + columns >= cells.size() ? pad : 0;
            line.cellWidth = grid.cellWidth;
            line.spacing = grid.spacing;
            line.cells = cells.mid(first, columns);
            lines.append(line);
        }
    }
    m_lines->setRows(lines);
}

// Reads the flag set by rebuildRows; -1 when no open section can take the focus.
int SpotlightSectionView::firstFocusSection() const
{
    const QList<SpotlightSectionRow> &rows = m_sections->rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].firstFocus)
            return i;
    }
    return -1;
}

// Finds the line to scroll to for a focus stop. A negative cell asks for the section's header, and
// any other is matched to the row whose range holds it. The result is -1 when the section is
// closed, untitled or not laid out yet.
int SpotlightSectionView::lineOf(int section, int cell) const
{
    const QList<SpotlightBodyLine> &lines = m_lines->rows();
    for (int i = 0; i < lines.size(); ++i) {
        const SpotlightBodyLine &line = lines[i];
        if (line.section != section)
            continue;
        if (cell < 0 ? line.header : (!line.header && cell >= line.first && cell < line.first + line.cells.size()))
            return i;
    }
    return -1;
}

// The places the focus can rest, in reading order: the close button as {-1, -1}, then for each
// section its header as {i, -1} and its cells. Headers that cannot be toggled are left out,
// although they have a line.
QList<SpotlightFocusStop> SpotlightSectionView::stops() const
{
    QList<SpotlightFocusStop> stops;
    if (m_panel.closeButton)
        stops.append({-1, -1});
    const QList<SpotlightSectionRow> &rows = m_sections->rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].collapsible && !rows[i].title.isEmpty())
            stops.append({i, -1});
        const int cells = int(m_cells[size_t(i)]->rowCount());
        for (int c = 0; c < cells; ++c)
            stops.append({i, c});
    }
    return stops;
}

// Moves one stop, or one grid row when `rows` is set. At either end of the list the focus stays
// where it is.
SpotlightFocusStop SpotlightSectionView::step(SpotlightFocusStop from, bool forward, bool rows) const
{
    const QList<SpotlightFocusStop> all = stops();
    const qsizetype at = all.indexOf(from); // -1 from nothing (or a close button not shown)
    const auto neighbour = [&](qsizetype index, bool ahead) {
        const qsizetype to = ahead ? index + 1 : index - 1;
        return to >= 0 && to < all.size() ? all[to] : from;
    };
    // From an unknown place, forward enters at the first stop and backward does nothing. Past this
    // check `from` is a real stop, so its section can index the cell models.
    if (at < 0)
        return forward && !all.isEmpty() ? all.first() : from;
    // A header or the close button belongs to no grid row, so it moves by single stops either way.
    if (!rows || from.cell < 0)
        return neighbour(at, forward);
    // A row up or down a grid; past its first row to what lies before it,
    // past its last to what follows it (from a longer row above the last
    // one, the last cell).
    const int columns = from.section < m_columns.size() ? m_columns[from.section] : 1;
    // With 7 cells in 3 columns, down from cell 1 goes to 4. From 4 there is no cell 7, but a row
    // lies below, so it goes to 6. From 6, already in the last row, it leaves for the stop after
    // the section's last cell.
    const int cells = int(m_cells[size_t(from.section)]->rowCount());
    if (forward) {
        if (from.cell + columns < cells)
            return {from.section, from.cell + columns};
        if (from.cell / columns < (cells - 1) / columns)
            return {from.section, cells - 1};
        return neighbour(all.indexOf(SpotlightFocusStop{from.section, cells - 1}), true);
    }
    // Up from cell 5 in 3 columns goes to 2. From cell 2 it leaves the grid for the stop before
    // cell 0, usually the header or the previous section's last cell.
    if (from.cell - columns >= 0)
        return {from.section, from.cell - columns};
    return neighbour(all.indexOf(SpotlightFocusStop{from.section, 0}), false);
}

// The same step for QML, with the stop given and returned as two numbers, section then cell.
QVariantList SpotlightSectionView::stepFrom(int section, int cell, bool forward, bool rows) const
{
    const SpotlightFocusStop to = step({section, cell}, forward, rows);
    return {to.section, to.cell};
}

void SpotlightSectionView::toggleSection(int index)
{
    if (index < 0 || index >= m_card.sections.size() || !m_card.sections[index].collapsible)
        return;
    const SpotlightSection &s = m_card.sections[index];
    const QString key = spotlightSectionKey(s, index);
    // The first toggle flips the initial state, later ones flip the stored choice: initially open
    // gives false, then true. Only the choice is stored, and rebuildRows applies it.
    m_overrides.insert(key, !m_overrides.value(key, s.initiallyExpanded));
    rebuildRows();
}

// True only for the call that closes the view. Later calls return false and send no signal, so
// closing by two routes at once is handled once.
bool SpotlightSectionView::dismiss()
{
    if (m_dismissed)
        return false;
    m_dismissed = true;
    emit dismissedChanged();
    return true;
}

// Tells a box set's item list that its end is near, from one viewport before the last scroll
// position. Content of 3000 in a viewport of 800 can scroll to 2200, so the signal starts at 1400.
// Content that fits the viewport counts as near its end at once. The signal is sent on each
// qualifying call, so a receiver has to expect repeats.
void SpotlightSectionView::scrolled(double contentY, double contentHeight, double viewportHeight)
{
    if (m_card.id != u"boxset_items" || !(viewportHeight > 0))
        return;
    const double maxY = std::max(0.0, contentHeight - viewportHeight);
    if (contentY >= maxY - viewportHeight)
        emit nearEnd();
}

} // namespace tarvo
