#pragma once

// The change artwork dialog's focus moves: from a control and a direction
// key, where the focus goes (a control, with its category for a category's
// header or first card), decided over what the dialog shows. A key it takes
// without a move is used up; a link that is not shown, or has no id, takes
// no focus.

#include "ui/components/dialogs/change_artwork_dialog.h"

#include <QString>

namespace tarvo {

class ChangeArtworkFocus {
public:
    using Control = ChangeArtworkDialogModel::Control;
    using Direction = ChangeArtworkDialogModel::Direction;

    struct Move {
        // The key is used (moved or swallowed).
        bool handled = false;
        // None: the key moves nothing.
        Control target = ChangeArtworkDialogModel::NoControl;
        QString category;
    };

    explicit ChangeArtworkFocus(const ChangeArtworkDialogModel &dialog) : m_dialog(dialog) {}

    Move move(Control control, Direction direction, const QString &category) const;

private:
    static Move handled() { return {true}; }
    Move to(Control target, const QString &category = {}) const;
    Control firstFilter() const;
    // Above the filters: the path's links, else the back button.
    Control filtersUp() const;
    QString neighbourCategory(const QString &category, int step) const;

    const ChangeArtworkDialogModel &m_dialog;
};

} // namespace tarvo
