/*
 * Shows the entries QML supplies as rows ordered and grouped by the stored preferences. User
 * actions do not touch the rows: they write a preference, and the rows follow when the
 * preferences' changed signal runs refresh. That method recomputes the wanted rows and brings the
 * model to them, by moves where it can and by a reset otherwise. Rows need a known layout name and
 * preferences, and setting the layout or the entries also refreshes, so the two may be set in any
 * order.
 */
#include "ui/components/settings/button_layout_list_model.h"

#include "preference/button_layout.h"
#include "preference/user_preferences.h"
#include "ui/components/settings/preferences_qml.h"
#include "ui/components/buttons/detail_buttons.h"
#include "ui/components/buttons/osd_buttons.h"
#include "async_support/flow_guard.h"

#include <algorithm>

namespace tarvo {

namespace {

// The layouts a settings list can show, by the name QML gives. Each layout is
// declared with the preferences that keep its lists, so the set is closed and
// a new layout is one more line here.
const ButtonLayout *buttonLayoutNamed(const QString &name)
{
    if (name == QLatin1String("detailSections"))
        return &detailSectionLayout();
    if (name == QLatin1String("detailMetadata"))
        return &detailMetadataLayout();
    if (name == QLatin1String("detailButtons"))
        return &detailButtonLayout();
    if (name == QLatin1String("osdButtons"))
        return &osdButtonLayout();
    return nullptr;
}

} // namespace

ButtonLayoutListModel::ButtonLayoutListModel(QObject *parent) : QAbstractListModel(parent) {}

// Counts the preferences as given even when the pointer is null, so refresh never looks for the
// engine's own. No rows are computed until a layout name or entries are set.
ButtonLayoutListModel::ButtonLayoutListModel(UserPreferences *preferences, QObject *parent)
    : QAbstractListModel(parent)
    , m_given(preferences)
    , m_preferencesGiven(true)
{
}

const ButtonLayout *ButtonLayoutListModel::layout() const
{
    return buttonLayoutNamed(m_layoutName);
}

bool ButtonLayoutListModel::reorderable() const
{
    return layout() && layout()->isReorderable();
}

void ButtonLayoutListModel::setLayoutName(const QString &name)
{
    if (name == m_layoutName)
        return;
    m_layoutName = name;
    emit layoutChanged();
    refresh();
}

// There is no check for equal entries: every assignment notifies and refreshes, which also brings
// changed titles or icons to rows whose ids stay the same.
void ButtonLayoutListModel::setEntries(const QVariantList &entries)
{
    m_entries = entries;
    emit entriesChanged();
    refresh();
}

// The first entry with the id wins. An unknown id gives an empty map, so the text roles in data
// come out as invalid variants.
QVariantMap ButtonLayoutListModel::entry(const QString &id) const
{
    for (const QVariant &value : m_entries) {
        const QVariantMap map = value.toMap();
        if (map.value(QStringLiteral("id")).toString() == id)
            return map;
    }
    return {};
}

// Only an explicit false locks an entry. A missing key, or an id without an entry, counts as
// toggleable.
bool ButtonLayoutListModel::isToggleable(const QString &id) const
{
    return entry(id).value(QStringLiteral("toggleable"), true).toBool();
}

QList<ButtonLayoutListModel::Row> ButtonLayoutListModel::computeRows() const
{
    QList<Row> rows;
    const ButtonLayout *buttons = layout();
    UserPreferences *prefs = m_preferences;
    if (!buttons || !prefs)
        return rows;
    QStringList ids;
    for (const QVariant &value : m_entries)
        ids.append(value.toMap().value(QStringLiteral("id")).toString());
    const QSet<QString> hidden = buttons->hidden(*prefs);
    QList<Row> shown;
    QList<Row> hiddenRows;
    // The indices point into ids, and the split keeps their order within each group. With entries
    // a, b, c, an order of 2, 0, 1 and a hidden, shown becomes c, b and hiddenRows a, so the rows
    // are c, b, a.
    for (int index : buttons->orderedIndices(*prefs, ids)) {
        const Row row{ids.at(index), !hidden.contains(ids.at(index))};
        (row.shown ? shown : hiddenRows).append(row);
    }
    return shown + hiddenRows;
}

// Brings the rows to the new order by moves (delegates survive), then
// refreshes every row's flags.
void ButtonLayoutListModel::refresh()
{
    // A model made by QML looks its preferences up here and not in its constructor, and tries
    // again at each refresh until some are found. After that the source stays fixed.
    if (!m_preferencesGiven) {
        m_given = PreferencesQml::of(this);
        m_preferencesGiven = m_given != nullptr;
    }
    UserPreferences *prefs = m_given;
    // The signal is connected only when the source differs from the one in use, so repeated
    // refreshes do not pile up connections.
    if (prefs != m_preferences) {
        QObject::disconnect(m_connection);
        m_preferences = prefs;
        if (prefs)
            m_connection = connect(prefs, &UserPreferences::changed, this, &ButtonLayoutListModel::refresh);
    }
    const QList<Row> rows = computeRows();
    QStringList current;
    for (const Row &row : m_rows)
        current.append(row.id);
    QStringList wanted;
    for (const Row &row : rows)
        wanted.append(row.id);
    // Moves can only express a new order. When ids were added or removed the model is reset
    // instead, and delegates are rebuilt.
    if (QSet<QString>(current.cbegin(), current.cend()) != QSet<QString>(wanted.cbegin(), wanted.cend())
        || current.size() != wanted.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    } else {
        for (int i = 0; i < wanted.size(); ++i) {
            // Rows before i are already final, so the search starts at i and a row only ever moves
            // up. From a, b, c to c, a, b, the first pass finds c at 2 and moves it to 0; the
            // other passes find their row in place.
            const int from = int(current.indexOf(wanted.at(i), i));
            if (from == i)
                continue;
            beginMoveRows({}, from, from, {}, i);
            // Both lists get the same move, because the next search in current must give a valid
            // row of m_rows.
            current.move(from, i);
            m_rows.move(from, i);
            endMoveRows();
        }
        // The moves carried the old shown flags along, so the new rows replace them. The signal
        // names no roles, which makes views read all of them again.
        m_rows = rows;
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    }
    m_shownCount = int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &r) { return r.shown; }));
}

int ButtonLayoutListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ButtonLayoutListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int i = index.row();
    const Row &row = m_rows.at(i);
    const int total = int(m_rows.size());
    switch (role) {
    case IdRole: return row.id;
    case TitleRole: return entry(row.id).value(QStringLiteral("title"));
    case SubtitleRole: return entry(row.id).value(QStringLiteral("subtitle"));
    case IconRole: return entry(row.id).value(QStringLiteral("icon"));
    case ToggleableRole: return isToggleable(row.id);
    case ShownRole: return row.shown;
    // Each group has its own ends. With five rows of which three are shown, rows 0 and 3 are
    // first, and rows 2 and 4 are last.
    case FirstRole: return row.shown ? i == 0 : i == m_shownCount;
    case LastRole: return row.shown ? i == m_shownCount - 1 : i == total - 1;
    default: return {};
    }
}

QHash<int, QByteArray> ButtonLayoutListModel::roleNames() const
{
    return {{IdRole, "entryId"},       {TitleRole, "title"}, {SubtitleRole, "subtitle"}, {IconRole, "icon"},
            {ToggleableRole, "toggleable"}, {ShownRole, "shown"}, {FirstRole, "first"},     {LastRole, "last"}};
}

int ButtonLayoutListModel::rowOf(const QString &id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    return -1;
}

void ButtonLayoutListModel::toggle(const QString &id)
{
    const int row = rowOf(id);
    if (row >= 0)
        setShown(id, !m_rows.at(row).shown);
}

void ButtonLayoutListModel::setShown(const QString &id, bool shown)
{
    const ButtonLayout *buttons = layout();
    UserPreferences *prefs = m_preferences;
    if (!buttons || !prefs || !isToggleable(id))
        return;
    // Starts from the stored list and not from the rows, so hidden ids that have no entry here are
    // kept.
    QStringList hidden = ButtonLayout::splitIds(prefs->get(buttons->hiddenPreference()));
    if (shown)
        hidden.removeAll(id);
    else if (!hidden.contains(id))
        hidden.append(id);
    // Hiding downloads on a TV also stops offering offline downloads there.
    if (id == QLatin1String("download") && PreferencePlatform::current().isTv())
        prefs->set(UserPreferences::tvOfflineDownloads, shown);
    // Hidden rows come after the shown ones, so hiding reveals towards the end and showing towards
    // the start.
    writeThenReveal(prefs->set(buttons->hiddenPreference(), hidden.join(QLatin1Char(','))), id, !shown);
}

void ButtonLayoutListModel::moveUp(int row)
{
    move(row, row - 1);
}

void ButtonLayoutListModel::moveDown(int row)
{
    move(row, row + 1);
}

// Moves the row in a copy of the ids and stores that order. Out-of-range targets are ignored, so
// moveUp on row 0 and moveDown on the last row do nothing.
void ButtonLayoutListModel::move(int from, int to)
{
    const ButtonLayout *buttons = layout();
    UserPreferences *prefs = m_preferences;
    if (!buttons || !prefs || !buttons->isReorderable() || from < 0 || from >= m_rows.size() || to < 0
        || to >= m_rows.size() || from == to)
        return;
    QStringList ids;
    for (const Row &row : std::as_const(m_rows))
        ids.append(row.id);
    const QString id = ids.at(from);
    ids.move(from, to);
    writeThenReveal(prefs->set(buttons->orderPreference(), ids.join(QLatin1Char(','))), id, to > from);
}

void ButtonLayoutListModel::drop(int from, int position)
{
    if (from < 0 || from >= m_rows.size())
        return;
    // Taking the dragged row out shifts later places down by one: row 1 dropped at position 3
    // lands on row 2. Dropped at 1 or 2 it stays at 1, and move ignores it.
    int to = position > from ? position - 1 : position;
    const bool shown = m_rows.at(from).shown;
    // Walks out from the row to both ends of its group. The target is clamped here because move
    // checks only the bounds of the whole list.
    int groupFirst = from;
    while (groupFirst > 0 && m_rows.at(groupFirst - 1).shown == shown)
        --groupFirst;
    int groupLast = from;
    while (groupLast + 1 < m_rows.size() && m_rows.at(groupLast + 1).shown == shown)
        ++groupLast;
    move(from, std::clamp(to, groupFirst, groupLast));
}

// The id is taken by value because the coroutine outlives the call, and a reference could dangle
// once it suspends. The ticket is taken before the wait and decides afterwards whether the signal
// may still be emitted.
QCoro::Task<void> ButtonLayoutListModel::writeThenReveal(QCoro::Task<void> write, QString id, bool towardsEnd)
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    co_await write;
    if (alive)
        emit keepInView(id, towardsEnd);
}

} // namespace tarvo
