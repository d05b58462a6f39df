// QML access to the pill tab bar's geometry and key decisions.
#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class PillTabsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PillTabsController(QObject *parent = nullptr);

    Q_INVOKABLE double trackWidth(const QVariantList &widths) const;
    Q_INVOKABLE double leftOf(const QVariantList &widths, int index) const;
    Q_INVOKABLE int indexAt(const QVariantList &widths, double x) const;
    // A box's left edge on a line read in the given direction (ReadingSide::leftOf).
    Q_INVOKABLE double readingLeft(double start, double width, double span, bool rightToLeft) const;
    // {index, left}
    Q_INVOKABLE QVariantMap dragUpdate(const QVariantList &widths, double x) const;
    Q_INVOKABLE int dragEnd(const QVariantList &widths, int dragIndex, double dragLeft, double velocity) const;
    // key: Qt.Key_Left/Right/Up/Down. Returns {handled, changeTo (or -1), leftEdge, vertical ("up", "down", "")}.
    Q_INVOKABLE QVariantMap keyDecision(int key, bool isRepeat, bool rightToLeft, int selected, int count) const;
};

} // namespace tarvo
