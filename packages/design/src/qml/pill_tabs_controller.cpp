/*
 * Exposes the tab calculations to QML by converting variant lists and key codes on the way in and
 * packing result structs into maps on the way out. It holds no state, so QML passes the widths
 * with every geometry call and hands the index and left edge from dragUpdate back to dragEnd.
 */
#include "pill_tabs_controller.h"

#include "design/pill_tabs_math.h"
#include "design/reading_side.h"

namespace {
QList<double> toReals(const QVariantList &list)
{
    QList<double> out;
    // A value that is not a number becomes 0 but keeps its place, so indices still match the QML
    // list.
    for (const QVariant &v : list)
        out.append(v.toDouble());
    return out;
}
} // namespace

namespace tarvo {

PillTabsController::PillTabsController(QObject *parent)
    : QObject(parent)
{
}

double PillTabsController::trackWidth(const QVariantList &widths) const { return PillTabsMath::trackWidth(toReals(widths)); }

double PillTabsController::leftOf(const QVariantList &widths, int index) const
{
    return PillTabsMath::leftOf(toReals(widths), index);
}

double PillTabsController::readingLeft(double start, double width, double span, bool rightToLeft) const
{
    return ReadingSide::leftOf(start, width, span, rightToLeft);
}

int PillTabsController::indexAt(const QVariantList &widths, double x) const
{
    return PillTabsMath::indexAt(toReals(widths), x);
}

QVariantMap PillTabsController::dragUpdate(const QVariantList &widths, double x) const
{
    const auto d = PillTabsMath::dragUpdate(toReals(widths), x);
    return {{QStringLiteral("index"), d.index}, {QStringLiteral("left"), d.left}};
}

int PillTabsController::dragEnd(const QVariantList &widths, int dragIndex, double dragLeft, double velocity) const
{
    // The two loose values are put back together as a DragState, in the order index, then left.
    return PillTabsMath::dragEndTarget(toReals(widths), {dragIndex, dragLeft}, velocity);
}

QVariantMap PillTabsController::keyDecision(int key, bool isRepeat, bool rightToLeft, int selected, int count) const
{
    // Keys outside the four arrows stay Other, for which onKey takes neither of its branches.
    PillTabsMath::Key k = PillTabsMath::Key::Other;
    switch (key) {
    case Qt::Key_Left: k = PillTabsMath::Key::Left; break;
    case Qt::Key_Right: k = PillTabsMath::Key::Right; break;
    case Qt::Key_Up: k = PillTabsMath::Key::Up; break;
    case Qt::Key_Down: k = PillTabsMath::Key::Down; break;
    default: break;
    }
    const auto d = PillTabsMath::onKey(k, isRepeat, rightToLeft, selected, count);
    // Stays empty for horizontal keys and for repeated Up or Down presses, where verticalUp is not
    // set.
    QString vertical;
    if (d.verticalUp)
        vertical = *d.verticalUp ? QStringLiteral("up") : QStringLiteral("down");
    // An absent changeTo becomes -1, which is never a valid tab. Key Right, left to right, with
    // tab 1 of 3 selected gives changeTo 2 and an empty vertical.
    return {{QStringLiteral("handled"), d.handled},
            {QStringLiteral("changeTo"), d.changeTo.value_or(-1)},
            {QStringLiteral("leftEdge"), d.leftEdge},
            {QStringLiteral("vertical"), vertical}};
}

} // namespace tarvo
