/*
 * Converts picker options between QML values and typed rows, and works out which row is marked and
 * which takes focus. The list and the selected index may arrive in either order; both rows are
 * computed on reading from the current count and index, and selectionChanged tells QML to read
 * them again. The dialog layout part derives the free panel height from the screen and keyboard
 * inputs.
 */
#include "ui/components/dialogs/track_option.h"

#include <QJSValue>

#include <algorithm>

namespace tarvo {

QVariantList trackOptionsToVariant(const QList<TrackOption> &rows)
{
    QVariantList out;
    for (const TrackOption &r : rows) {
        QVariantMap m{{QStringLiteral("label"), r.label},
                      {QStringLiteral("secondLineLineLimit"), r.secondLineLineLimit},
                      {QStringLiteral("badges"), r.badges},
                      {QStringLiteral("scrollLabel"), r.scrollLabel},
                      {QStringLiteral("scrollSecondLine"), r.scrollSecondLine}};
        // Unset optionals leave their key out, which fromVariant() reads back as unset.
        if (r.secondLine)
            m.insert(QStringLiteral("secondLine"), *r.secondLine);
        if (r.labelLineLimit)
            m.insert(QStringLiteral("labelLineLimit"), *r.labelLineLimit);
        out << m;
    }
    return out;
}

namespace {

using Model = RecordListModel<TrackOption>;

QVariant optionalInt(const std::optional<int> &value) { return value ? QVariant(*value) : QVariant(); }

} // namespace

TrackOption TrackOption::fromVariant(const QVariant &value)
{
    QVariant plain = value;
    // A script value has to be unwrapped first, or the string test and the map conversion below
    // would not see its content.
    if (plain.canConvert<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    TrackOption option;
    if (plain.typeId() == QMetaType::QString) {
        option.label = plain.toString();
        return option;
    }
    const QVariantMap map = plain.toMap();
    option.label = map.value(QStringLiteral("label")).toString();
    const QVariant second = map.value(QStringLiteral("secondLine"));
    if (second.isValid() && !second.isNull())
        option.secondLine = second.toString();
    bool ok = false;
    const int limit = map.value(QStringLiteral("labelLineLimit")).toInt(&ok);
    // A missing, non-numeric, zero or negative limit leaves the label unlimited, whereas the
    // second line falls back to 1.
    if (ok && limit > 0)
        option.labelLineLimit = limit;
    const int secondLimit = map.value(QStringLiteral("secondLineLineLimit")).toInt(&ok);
    option.secondLineLineLimit = ok && secondLimit > 0 ? secondLimit : 1;
    option.badges = map.value(QStringLiteral("badges")).toStringList();
    option.scrollLabel = map.value(QStringLiteral("scrollLabel")).toBool();
    option.scrollSecondLine = map.value(QStringLiteral("scrollSecondLine")).toBool();
    return option;
}

TrackSelectorModel::TrackSelectorModel(QObject *parent)
    : Model({Model::field("label", &TrackOption::label),
             {"secondLine", [](const TrackOption &o) { return o.secondLine ? QVariant(*o.secondLine) : QVariant(); }},
             {"labelLineLimit", [](const TrackOption &o) { return optionalInt(o.labelLineLimit); }},
             Model::field("secondLineLineLimit", &TrackOption::secondLineLineLimit),
             Model::field("badges", &TrackOption::badges), Model::field("scrollLabel", &TrackOption::scrollLabel),
             Model::field("scrollSecondLine", &TrackOption::scrollSecondLine)},
            parent)
{
}

void TrackSelectorModel::setOptions(const QVariantList &options)
{
    m_options = options;
    QList<TrackOption> rows;
    rows.reserve(options.size());
    for (const QVariant &option : options)
        rows.append(TrackOption::fromVariant(option));
    // Rows are replaced before the signals go out, so handlers read the new count. The marked row
    // can change with the list alone: index 4 marks nothing among three rows but marks the last of
    // five.
    setRows(rows);
    emit optionsChanged();
    emit selectionChanged();
}

void TrackSelectorModel::setTrackOptions(const QList<TrackOption> &options)
{
    setRows(options);
    emit selectionChanged();
}

void TrackSelectorModel::setSelectedIndex(const QVariant &index)
{
    bool ok = false;
    const int value = index.toInt(&ok);
    // Undefined, null and unconvertible values all mean no selection, while 0 is a real index. The
    // range is not checked here because the list may still be on its way.
    const std::optional<int> selected = index.isValid() && !index.isNull() && ok ? std::optional<int>(value) : std::nullopt;
    if (selected == m_selected)
        return;
    m_selected = selected;
    emit selectedIndexChanged();
    emit selectionChanged();
}

int TrackSelectorModel::markedRow(int count, std::optional<int> selected)
{
    return selected && *selected >= 0 && *selected < count ? *selected : -1;
}

int TrackSelectorModel::focusRow(int count, std::optional<int> selected)
{
    // An index outside the list does not fall back to the first row: 5 among three rows gives -1,
    // no index gives 0.
    if (selected)
        return markedRow(count, selected);
    return count > 0 ? 0 : -1;
}

double StyledDialogLayout::bottomReserve() const
{
    // The larger of the two, not their sum: an inset of 200 with the TV keyboard up reserves 360,
    // an inset of 500 reserves 500.
    return std::max(m_systemKeyboardInset, keyboardUp() ? kKeyboardReserve : 0.0);
}

double StyledDialogLayout::maxPanelHeight() const
{
    // With height 1080, safe area 48 and reserve 360 this leaves 648. The floor at 0 covers inputs
    // not yet set, which would give -24.
    return std::max(0.0, m_screenHeight - m_safeVertical - bottomReserve() - 24);
}

} // namespace tarvo
