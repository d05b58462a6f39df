#pragma once

// A drawn focus stop of the nouveau page whose Up and Down belong to its
// owner: each calls the owner's function, which answers whether the focus
// moved, and the key is taken only then.

#include "ui/components/drawn/drawn_item.h"

#include <QJSValue>

#include <optional>

namespace tarvo {

class NouveauVerticalActionsItem : public DrawnItem {
    Q_OBJECT
    // () => bool: whether the focus moved.
    Q_PROPERTY(QJSValue upAction READ upAction WRITE setUpAction NOTIFY actionsChanged FINAL)
    Q_PROPERTY(QJSValue downAction READ downAction WRITE setDownAction NOTIFY actionsChanged FINAL)

public:
    using DrawnItem::DrawnItem;

    QJSValue upAction() const { return m_up; }
    void setUpAction(const QJSValue &action) { setAction(m_up, action); }
    QJSValue downAction() const { return m_down; }
    void setDownAction(const QJSValue &action) { setAction(m_down, action); }

signals:
    void actionsChanged();

protected:
    // For Up or Down (`key`, a press or its repeat): whether its action
    // moved the focus; none for any other key.
    std::optional<bool> callVerticalAction(int key) const;

private:
    void setAction(QJSValue &field, const QJSValue &action)
    {
        field = action;
        emit actionsChanged();
    }

    QJSValue m_up;
    QJSValue m_down;
};

// Calls a QML function of no arguments and reads its answer as a flag
// (false when it is none or throws).
bool callFlagAction(const QJSValue &action);

} // namespace tarvo
