/*
 * Turns channels and their programmes into rows of positioned cells, and moves a focus over them.
 * The grid model gets its time window from setWindow, and rowFor builds a row, its cell model and
 * its entry in m_placed together, so that a cell index means the same programme in each. The focus
 * controller works on m_placed through row and cell indexes. It remembers a time as well, to stay
 * in the same column when the row changes; clamp() brings its indexes back into range after the
 * rows have changed.
 */
#include "ui/screens/livetv/guide_grid_model.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace guide_geometry {

// One hour for each full 360 px beside the channel column, from 3 to 12: 1800 px gives 5, 700 px
// gives 1 and is raised to 3, 5000 px gives 13 and is cut to 12.
int hoursForWidth(double width)
{
    if (width - kChannelColumn <= 0)
        return 3;
    return std::clamp(int(std::floor((width - kChannelColumn) / 360.0)), 3, 12);
}

QList<PlacedProgram> placePrograms(const QList<GuideProgram> &programs, const QDateTime &windowStart,
                                   const QDateTime &windowEnd, const QDateTime &now)
{
    const qint64 windowMinutes = wholeMinutesBetween(windowStart, windowEnd);
    QList<PlacedProgram> out;
    for (const GuideProgram &p : programs) {
        // Both ends are cut to the window. In a window from 20:00 to 23:00, a programme from 19:30
        // to 20:45 covers minutes 0 to 45, and its cell starts at the left edge.
        const qint64 startMinutes = std::max<qint64>(0, wholeMinutesBetween(windowStart, p.startDate));
        const qint64 endMinutes = std::min<qint64>(windowMinutes, wholeMinutesBetween(windowStart, p.endDate));
        const double width = double(endMinutes - startMinutes) * kPixelsPerMinute;
        // A programme wholly outside the window ends up with a zero or negative width, and so does
        // one shorter than a minute can: none gets a cell, and cell indexes count only the placed
        // ones.
        if (width <= 0)
            continue;
        GuideCellRow cell;
        cell.programId = p.id;
        cell.title = p.name;
        cell.left = double(startMinutes) * kPixelsPerMinute;
        cell.width = width;
        // Both comparisons are strict, so a programme is not yet airing at its exact start, unlike
        // in cellAt.
        cell.airing = now > p.startDate && now < p.endDate;
        cell.progress = cell.airing ? p.progressAt(now) : 0;
        cell.hasTimer = p.hasTimer;
        const EpgGenre genre = epgGenreFor(p, QColor());
        cell.genreLabel = genre.label;
        cell.genreColor = genre.color;
        cell.rating = p.officialRating().value_or(QString()).trimmed();
        out.append({cell, p});
    }
    return out;
}

} // namespace guide_geometry

namespace {
// placed() returns a reference, so its empty answer needs an object that outlives the call.
const QList<guide_geometry::PlacedProgram> kNoCells;

QList<RecordListModel<GuideRow>::Role> rowRoles()
{
    using M = RecordListModel<GuideRow>;
    return {M::field("channelId", &GuideRow::channelId), M::field("name", &GuideRow::name),
            M::field("number", &GuideRow::number),       M::field("logoUrl", &GuideRow::logoUrl),
            M::field("loadState", &GuideRow::loadState), M::field("cells", &GuideRow::cells)};
}
} // namespace

GuideGridModel::GuideGridModel(QObject *parent) : QObject(parent), m_rows(new RecordListModel<GuideRow>(rowRoles(), this)) {}

// Each channel id has one cell model, made on first use and owned by this object. It is reused on
// every rebuild, so the pointer in a row stays the same, and it is kept when the channel leaves
// the list.
GuideCellModel *GuideGridModel::cellsFor(const QString &channelId)
{
    if (GuideCellModel *m = m_cellModels.value(channelId))
        return m;
    using C = GuideCellModel;
    auto *m = new C({C::field("programId", &GuideCellRow::programId), C::field("title", &GuideCellRow::title),
                     C::field("left", &GuideCellRow::left), C::field("width", &GuideCellRow::width),
                     C::field("airing", &GuideCellRow::airing), C::field("progress", &GuideCellRow::progress),
                     C::field("hasTimer", &GuideCellRow::hasTimer), C::field("genreLabel", &GuideCellRow::genreLabel),
                     C::field("genreColor", &GuideCellRow::genreColor), C::field("rating", &GuideCellRow::rating)},
                    this);
    m_cellModels.insert(channelId, m);
    return m;
}

// Building a row also replaces the channel's cells and its entry in m_placed, so a call has
// effects even if the returned row is not used.
GuideRow GuideGridModel::rowFor(int index)
{
    const GuideChannel &c = m_channels.at(index);
    GuideRow row;
    row.channelId = c.id;
    row.name = c.name;
    row.number = c.channelNumber.value_or(QString());
    row.logoUrl = m_logo ? m_logo(c) : QString();
    // Without a state source each channel counts as loading.
    const GuideChannelLoadState state = m_states ? m_states(c.id) : GuideChannelLoadState::loading;
    QList<guide_geometry::PlacedProgram> placed;
    if (state == GuideChannelLoadState::loaded && m_programs)
        placed = guide_geometry::placePrograms(m_programs(c.id), m_start, m_end, m_now);
    // A loaded channel with nothing inside the window is shown as Empty, which is why refresh()
    // has to accept two shown states for loaded.
    row.loadState = int(state == GuideChannelLoadState::failed  ? LoadState::Failed
                        : state == GuideChannelLoadState::loading ? LoadState::Loading
                        : placed.isEmpty()                        ? LoadState::Empty
                                                                  : LoadState::Loaded);
    QList<GuideCellRow> cells;
    for (const auto &p : placed)
        cells.append(p.cell);
    GuideCellModel *model = cellsFor(c.id);
    model->setRows(cells);
    m_placed.insert(c.id, placed);
    row.cells = model;
    return row;
}

// Answers true when everything was rebuilt because the channels or the window bounds changed.
// Otherwise only rows whose load state differs are rebuilt; new programmes in a loaded channel go
// unnoticed here and need updatePrograms().
bool GuideGridModel::refresh(const QList<GuideChannel> &channels)
{
    if (channels != m_channels || m_start != m_builtStart || m_end != m_builtEnd) {
        reset(channels);
        return true;
    }
    QList<GuideRow> rows = m_rows->rows();
    bool any = false;
    for (int i = 0; i < m_channels.size(); ++i) {
        const GuideChannelLoadState state = m_states ? m_states(m_channels.at(i).id) : GuideChannelLoadState::loading;
        const LoadState shown = LoadState(rows.at(i).loadState);
        // Loaded matches both Loaded and Empty; otherwise an empty row would be rebuilt at every
        // refresh.
        const bool same = state == GuideChannelLoadState::failed    ? shown == LoadState::Failed
                          : state == GuideChannelLoadState::loading ? shown == LoadState::Loading
                                                                    : shown == LoadState::Loaded || shown == LoadState::Empty;
        if (!same) {
            rows[i] = rowFor(i);
            any = true;
        }
    }
    if (any)
        m_rows->setRows(rows);
    return false;
}

void GuideGridModel::reset(const QList<GuideChannel> &channels)
{
    m_channels = channels;
    // The bounds used are recorded, so that refresh() can tell when setWindow has moved them
    // since.
    m_builtStart = m_start;
    m_builtEnd = m_end;
    // Drops the placements of channels that have left; rowFor fills in the rest.
    m_placed.clear();
    QList<GuideRow> rows;
    rows.reserve(channels.size());
    for (int i = 0; i < m_channels.size(); ++i)
        rows.append(rowFor(i));
    m_rows->setRows(rows);
}

// Ids that are not in the grid are ignored, and the rows are set only if one matched.
void GuideGridModel::updatePrograms(const QStringList &channelIds)
{
    QList<GuideRow> rows = m_rows->rows();
    bool any = false;
    for (int i = 0; i < m_channels.size(); ++i) {
        if (channelIds.contains(m_channels.at(i).id)) {
            rows[i] = rowFor(i);
            any = true;
        }
    }
    if (any)
        m_rows->setRows(rows);
}

// Rebuilds each row for the same channels, which brings airing marks and progress up to the
// current m_now.
void GuideGridModel::relayout()
{
    QList<GuideRow> rows;
    for (int i = 0; i < m_channels.size(); ++i)
        rows.append(rowFor(i));
    m_rows->setRows(rows);
}

void GuideGridModel::setWindow(const QDateTime &start, const QDateTime &end, const QDateTime &now)
{
    // Only stores the times. Changed bounds show after the next refresh(), but a changed `now`
    // alone does not trigger a rebuild there.
    m_start = start;
    m_end = end;
    m_now = now;
}

// The reference points into m_placed, so it must not be kept across a rebuild.
const QList<guide_geometry::PlacedProgram> &GuideGridModel::placed(int row) const
{
    if (row < 0 || row >= m_channels.size())
        return kNoCells;
    const auto it = m_placed.constFind(m_channels.at(row).id);
    return it == m_placed.constEnd() ? kNoCells : *it;
}

const GuideChannel *GuideGridModel::channelAt(int row) const
{
    return row >= 0 && row < m_channels.size() ? &m_channels.at(row) : nullptr;
}

int GuideGridModel::cellAt(int row, const QDateTime &t) const
{
    const auto &cells = placed(row);
    // The start counts and the end does not: at 20:30, the programme from 20:30 is found and not
    // the one ending then. The real times are compared, not those cut to the window. A gap gives
    // -1.
    for (int i = 0; i < cells.size(); ++i)
        if (cells.at(i).program.startDate <= t && cells.at(i).program.endDate > t)
            return i;
    return -1;
}

// ---- focus ----

GuideFocusController::GuideFocusController(GuideGridModel *grid, std::function<QDateTime()> now, QObject *parent)
    : QObject(parent), m_grid(grid), m_now(std::move(now))
{
}

QString GuideFocusController::focusedName() const
{
    const GuideChannel *c = m_grid->channelAt(m_row);
    if (!c || m_area == Area::Header)
        return {};
    if (m_area == Area::Channels)
        return c->channelNumber ? *c->channelNumber + QStringLiteral(" ") + c->name : c->name;
    const auto &cells = m_grid->placed(m_row);
    // A cell index that no longer fits falls back to the channel's name alone.
    return m_cell >= 0 && m_cell < cells.size() ? cells.at(m_cell).program.name + QStringLiteral(", ") + c->name : c->name;
}

void GuideFocusController::setFocus(Area area, int row, int cell)
{
    if (area == m_area && row == m_row && cell == m_cell)
        return;
    const bool rowMoved = row != m_row;
    m_area = area;
    m_row = row;
    m_cell = cell;
    emit focusChanged();
    // Going to the header on the same row does not scroll, so the grid stays where it was.
    if (rowMoved || area != Area::Header)
        emit scrollToRow(row);
}

void GuideFocusController::focusChannel(int row)
{
    if (row < 0 || row >= m_grid->count())
        return;
    setFocus(Area::Channels, row, -1);
}

// Used for direct focus and sideways moves: it sets the remembered time and asks for the cell to
// be centred, neither of which a move between rows does.
void GuideFocusController::focusProgram(int row, int cell)
{
    const auto &cells = m_grid->placed(row);
    if (cell < 0 || cell >= cells.size())
        return;
    const auto &placed = cells.at(cell);
    // A programme that started before the window keeps the window's start as the time column.
    m_focusTime = std::max(placed.program.startDate, m_windowStart);
    setFocus(Area::Programs, row, cell);
    emit centerCell(placed.cell.left, placed.cell.width);
}

void GuideFocusController::leaveToHeader()
{
    // The row is kept, only the cell is dropped.
    setFocus(Area::Header, m_row, -1);
    emit headerRequested();
}

void GuideFocusController::backToFirstRow()
{
    const bool moved = m_row != 0;
    setFocus(Area::Header, 0, -1);
    // setFocus scrolls only when the row changed, so for row 0 the scroll is asked for here;
    // either way it is sent once.
    if (!moved)
        emit scrollToRow(0);
}

void GuideFocusController::clamp()
{
    const int rows = m_grid->count();
    if (m_area == Area::Header)
        return;
    if (rows == 0) {
        setFocus(Area::Header, 0, -1);
        return;
    }
    // With row 9 focused and 6 rows left, the focus goes to row 5. A programme focus then falls
    // back to the channel, since its cell index belonged to another row.
    const int row = std::clamp(m_row, 0, rows - 1);
    if (m_area == Area::Programs && (m_cell < 0 || m_cell >= m_grid->cellCount(row) || row != m_row))
        setFocus(Area::Channels, row, -1);
    else if (row != m_row)
        setFocus(m_area, row, m_cell);
    else
        emit focusChanged(); // the row's content changed under it
}

bool GuideFocusController::moveRow(int delta)
{
    const int target = m_row + delta;
    if (target < 0 || target >= m_grid->count())
        return true; // the last row keeps the focus
    if (m_area == Area::Channels) {
        setFocus(Area::Channels, target, -1);
        return true;
    }
    // The remembered time is looked up but not changed. From a programme starting at 20:00, a step
    // onto one running from 19:30 to 20:30 still searches the following row at 20:00, so the
    // column does not drift.
    const int cell = m_grid->cellAt(target, m_focusTime.value_or(m_now()));
    if (cell < 0) {
        emit scrollToRow(target); // nothing at that time there: the focus stays
        return true;
    }
    // Placed by the time column: the column and the horizontal offset stay.
    setFocus(Area::Programs, target, cell);
    return true;
}

// True means the key was used, even if nothing moved; false leaves it to the caller, as on Left in
// the channel column or Right on the last cell.
bool GuideFocusController::press(Key key)
{
    if (m_area == Area::Header)
        return false;
    switch (key) {
    case Key::Up:
        if (m_row == 0) {
            leaveToHeader();
            return true;
        }
        return moveRow(-1);
    case Key::Down: return moveRow(+1);
    case Key::Right:
        if (m_area == Area::Channels) {
            // Placed by the time column (else the present): nothing there, nothing moves.
            const int cell = m_grid->cellAt(m_row, m_focusTime.value_or(m_now()));
            if (cell >= 0)
                setFocus(Area::Programs, m_row, cell);
            return true;
        }
        // Also covers a row that has lost its cells, whose count is 0.
        if (m_cell + 1 >= m_grid->cellCount(m_row))
            return false;
        focusProgram(m_row, m_cell + 1);
        return true;
    case Key::Left:
        if (m_area == Area::Channels)
            return false;
        // Left of the first cell lies the channel column; the remembered time is kept, so Right
        // can return by it.
        if (m_cell == 0) {
            setFocus(Area::Channels, m_row, -1);
            return true;
        }
        focusProgram(m_row, m_cell - 1);
        return true;
    }
    return false;
}

} // namespace tarvo
