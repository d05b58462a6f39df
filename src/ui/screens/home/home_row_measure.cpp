/*
 * Works out how far the home list is scrolled from a row that is really built, not from contentY
 * alone. A ListView estimates the rows it has not built, so its origin and its delegates'
 * positions can shift without any scrolling. remeasure() picks an anchor row, gets a base from the
 * model's layout and keeps contentY minus that base as the offset. It runs again when the list,
 * the active row or the anchor's position changes.
 */
#include "ui/screens/home/home_row_measure.h"

#include "ui/screens/home/home_screen_model.h"

#include <QQuickItem>

namespace tarvo {

namespace {

double numberOf(const QObject *object, const char *name) { return object->property(name).toDouble(); }

// The places of a ListView's delegates, read through its invokable methods.
class ListViewPlaces final : public HomeRowPlaces {
public:
    explicit ListViewPlaces(QQuickItem *list) : m_list(list) {}

    std::optional<double> builtRowTop(int row) const override
    {
        QQuickItem *item = itemAt(row);
        if (!item)
            return std::nullopt;
        return item->y();
    }
    QQuickItem *itemAt(int row) const
    {
        QQuickItem *item = nullptr;
        // Called by name because ListView's C++ class is not public API. A row whose delegate is
        // not built gives null.
        if (row >= 0)
            QMetaObject::invokeMethod(m_list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
        return item;
    }
    int rowAt(double y) const override
    {
        int row = -1;
        QMetaObject::invokeMethod(m_list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 1), Q_ARG(qreal, y));
        return row;
    }
    double contentY() const override { return numberOf(m_list, "contentY"); }
    double viewHeight() const override { return m_list->height(); }

private:
    QQuickItem *m_list;
};

} // namespace

namespace home {

RowAnchor measuringRow(const HomeRowPlaces &places, int activeRow)
{
    if (const std::optional<double> top = places.builtRowTop(activeRow))
        return {activeRow, *top};
    // The probe is in content coordinates: contentY 400 with a height of 600 asks for the row at
    // 700. A miss gives -1, which counts as not built and falls through to row 0.
    const int middle = places.rowAt(places.contentY() + places.viewHeight() / 2);
    if (const std::optional<double> top = places.builtRowTop(middle))
        return {middle, *top};
    if (const std::optional<double> top = places.builtRowTop(0))
        return {0, *top};
    return {};
}

} // namespace home

HomeRowMeasure::HomeRowMeasure(QObject *parent) : QObject(parent) {}

HomeRowMeasure::~HomeRowMeasure() = default;

void HomeRowMeasure::setList(QQuickItem *list)
{
    if (list == m_list)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_listSignals))
        QObject::disconnect(connection);
    m_listSignals.clear();
    m_list = list;
    if (list) {
        // contentY, originY and topMargin enter the offset directly; height moves the probe at the
        // middle of the view. These string connections are checked only at run time, so a misspelt
        // name just stops the updates.
        for (const char *signal : {SIGNAL(contentYChanged()), SIGNAL(originYChanged()), SIGNAL(topMarginChanged()),
                                   SIGNAL(heightChanged()), SIGNAL(contentHeightChanged())})
            m_listSignals.append(connect(list, signal, this, SLOT(remeasure())));
    }
    emit listChanged();
    // With a null list this sets the offset back to 0 and lets go of the old anchor.
    remeasure();
}

void HomeRowMeasure::setHomeModel(HomeScreenModel *model)
{
    if (model == m_model)
        return;
    QObject::disconnect(m_activeRow);
    m_model = model;
    if (model)
        m_activeRow = connect(model, &HomeScreenModel::activeRowChanged, this, &HomeRowMeasure::remeasure);
    emit homeModelChanged();
    remeasure();
}

void HomeRowMeasure::remeasure()
{
    double offset = 0;
    QQuickItem *anchor = nullptr;
    if (m_list) {
        const ListViewPlaces places(m_list);
        const home::RowAnchor at = home::measuringRow(places, m_model ? m_model->activeRow() : -1);
        anchor = places.itemAt(at.row);
        const double base = m_model ? m_model->listLayout()->contentBase(at.row, at.top, listTop()) : listTop();
        offset = numberOf(m_list, "contentY") - base;
    }
    // The anchor can move while contentY stands still, which changes the base, so its y is watched
    // too, for one row at a time.
    if (anchor != m_anchor) {
        QObject::disconnect(m_anchorMoved);
        m_anchor = anchor;
        if (anchor)
            m_anchorMoved = connect(anchor, &QQuickItem::yChanged, this, &HomeRowMeasure::remeasure);
    }
    if (offset != m_scrollOffset) {
        m_scrollOffset = offset;
        emit scrollOffsetChanged();
    }
}

double HomeRowMeasure::listTop() const
{
    // The contentY of the list resting at its very top: originY -300 and topMargin 40 give -340.
    return m_list ? numberOf(m_list, "originY") - numberOf(m_list, "topMargin") : 0;
}

double HomeRowMeasure::contentBase() const
{
    if (!m_list || !m_model)
        return listTop();
    // Computed afresh with the anchor choice remeasure() uses, so adding a scroll offset to the
    // result gives the matching contentY.
    const home::RowAnchor anchor = home::measuringRow(ListViewPlaces(m_list), m_model->activeRow());
    return m_model->listLayout()->contentBase(anchor.row, anchor.top, listTop());
}


} // namespace tarvo
