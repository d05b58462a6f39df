#pragma once

// The guide grid's rows for QML and the focus that moves through them. A row
// is one channel of the filtered list with the cells of its programmes, laid
// out by whole minutes from the window's start at 6 px a minute; the focus
// (the channel column or a programme, its row and cell, and the time column
// vertical moves keep) lives here, and the delegates draw from it.

#include "data/livetv/guide_records.h"
#include "util/models/record_list_model.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

struct GuideCellRow {
    QString programId;
    QString title;
    double left = 0;
    double width = 0;
    bool airing = false;
    double progress = 0;
    bool hasTimer = false;
    QString genreLabel;
    QColor genreColor; // invalid: the theme's accent
    QString rating;
    bool operator==(const GuideCellRow &) const = default;
};
using GuideCellModel = RecordListModel<GuideCellRow>;

struct GuideRow {
    QString channelId;
    QString name;
    QString number;
    QString logoUrl;
    int loadState = 0; // GuideGridModel::LoadState
    QObject *cells = nullptr;
    bool operator==(const GuideRow &) const = default;
};

namespace guide_geometry {
constexpr double kPixelsPerMinute = 6;
constexpr double kChannelColumn = 160;
constexpr double kRowHeight = 84;
constexpr double kRulerHeight = 40;
// Hours shown for the width the guide has: (w − 160) / 360, within 3..12.
int hoursForWidth(double width);
// The cells of a row: programmes cut to whole minutes of the window; one
// shorter than a minute inside it gets none.
struct PlacedProgram {
    GuideCellRow cell;
    GuideProgram program;
};
QList<PlacedProgram> placePrograms(const QList<GuideProgram> &programs, const QDateTime &windowStart,
                                   const QDateTime &windowEnd, const QDateTime &now);
} // namespace guide_geometry

class GuideGridModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the guide's screen model")
public:
    enum class LoadState { Loading, Loaded, Empty, Failed };
    Q_ENUM(LoadState)

    explicit GuideGridModel(QObject *parent = nullptr);
    RecordListModel<GuideRow> *rows() const { return m_rows; }
    int count() const { return m_rows->count(); }

    // Rebuilds every row (a filter, search, facet, sort or window change).
    void reset(const QList<GuideChannel> &channels);
    // The same, unless the channels and the window are those the rows were
    // built for: then only rows whose load state moved on are made again (a
    // batch of programmes finished or failed). True when every row was rebuilt.
    bool refresh(const QList<GuideChannel> &channels);
    void setImageUrlFor(std::function<QString(const GuideChannel &)> logo) { m_logo = std::move(logo); }
    // The programmes of these channels changed: only their rows redraw.
    void updatePrograms(const QStringList &channelIds);
    // Lays every row out again (a minute passed: airing marks and progress).
    void relayout();

    using ProgramSource = std::function<QList<GuideProgram>(const QString &)>;
    using StateSource = std::function<GuideChannelLoadState(const QString &)>;
    void setSources(ProgramSource programs, StateSource states) { m_programs = std::move(programs); m_states = std::move(states); }
    void setWindow(const QDateTime &start, const QDateTime &end, const QDateTime &now);

    const QList<guide_geometry::PlacedProgram> &placed(int row) const;
    const GuideChannel *channelAt(int row) const;
    int cellCount(int row) const { return int(placed(row).size()); }
    // The first cell with start <= t < end, or -1.
    int cellAt(int row, const QDateTime &t) const;

private:
    GuideRow rowFor(int index);
    GuideCellModel *cellsFor(const QString &channelId);

    RecordListModel<GuideRow> *m_rows;
    QList<GuideChannel> m_channels;
    QHash<QString, GuideCellModel *> m_cellModels;
    QHash<QString, QList<guide_geometry::PlacedProgram>> m_placed;
    ProgramSource m_programs;
    StateSource m_states;
    std::function<QString(const GuideChannel &)> m_logo;
    QDateTime m_start, m_end, m_now;
    QDateTime m_builtStart, m_builtEnd; // the window the rows were built for
};

// Where the guide's focus is, and what a key does with it.
class GuideFocusController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the guide's screen model")
    Q_PROPERTY(Area area READ area NOTIFY focusChanged)
    Q_PROPERTY(int row READ row NOTIFY focusChanged)
    Q_PROPERTY(int cell READ cell NOTIFY focusChanged)
    Q_PROPERTY(QString focusedName READ focusedName NOTIFY focusChanged)
public:
    enum class Area { Header, Channels, Programs };
    Q_ENUM(Area)
    enum class Key { Left, Right, Up, Down };
    Q_ENUM(Key)

    GuideFocusController(GuideGridModel *grid, std::function<QDateTime()> now, QObject *parent = nullptr);

    Area area() const { return m_area; }
    int row() const { return m_row; }
    int cell() const { return m_cell; }
    std::optional<QDateTime> focusTime() const { return m_focusTime; }
    QString focusedName() const;

    // True when the key was handled (focus moved or deliberately stayed).
    Q_INVOKABLE bool press(Key key);
    Q_INVOKABLE void focusChannel(int row);
    Q_INVOKABLE void focusProgram(int row, int cell);
    Q_INVOKABLE void leaveToHeader();
    // A control of the header narrowed the channels (the search, a facet):
    // the grid's place goes back to its first row, in the header, and the
    // focus stays on that control.
    void backToFirstRow();
    // The rows changed under the focus: keep it inside them.
    void clamp();
    void setWindowStart(const QDateTime &start) { m_windowStart = start; }

signals:
    void focusChanged();
    // The grid scrolls to show this row, and centres this cell.
    void scrollToRow(int row);
    void centerCell(double left, double width);
    // Up from the first row: the header takes the focus.
    void headerRequested();

private:
    void setFocus(Area area, int row, int cell);
    bool moveRow(int delta);

    GuideGridModel *m_grid;
    std::function<QDateTime()> m_now;
    Area m_area = Area::Header;
    int m_row = 0;
    int m_cell = -1;
    std::optional<QDateTime> m_focusTime;
    QDateTime m_windowStart;
};

} // namespace tarvo
