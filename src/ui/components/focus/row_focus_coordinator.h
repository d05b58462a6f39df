#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace tarvo {

// Moves focus up or down across a screen's rows, skipping rows that cannot
// take focus. Each entry is a map: "item" (a plain focusable row), or "row"
// (a LockedFocusRow, focused on its remembered card, skipped while empty),
// and optionally "scrollTarget", the item brought into view.
class RowFocusCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows MEMBER m_rows NOTIFY rowsChanged)

public:
    using QObject::QObject;
    Q_INVOKABLE bool moveVertical(int fromIndex, bool up);

signals:
    void rowsChanged();

private:
    QVariantList m_rows;
};

} // namespace tarvo
