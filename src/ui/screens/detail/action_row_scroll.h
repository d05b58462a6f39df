#pragma once

// The action row that scrolls sideways instead of wrapping: how many whole
// buttons its pill shows, and where the chevrons and a focused button move
// the row. Offsets and widths are logical pixels.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

namespace action_row_scroll {

// The pill's padding on each side.
constexpr double kPadding = 14;

// Whole buttons that fit in `width` (padding included), at least 1 and at
// most `count`.
int visibleCount(double width, double spacing, double buttonWidth, int count);
// The pill's width for that many buttons.
double rowWidth(int visible, double buttonWidth, double spacing);
// Buttons moved by one chevron press: 1 below three visible, 2 for three or
// four, 3 from five on.
int chevronStep(int visible);
// The offset a chevron press leads to: `steps` buttons on, kept on a button's
// start and within [0, maxExtent].
double scrollByButtons(double offset, int steps, double buttonWidth, double spacing, double maxExtent);
// The offset that shows button `index` wholly (the last visible when it lies
// beyond the end, else the first); none when it is shown already, 1 px
// either side tolerated.
std::optional<double> scrollToIndex(int index, double offset, double buttonWidth, double spacing, int visible,
                                    double maxExtent);

} // namespace action_row_scroll

// The same for QML.
class ActionRowScroll : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ActionRowScroll(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE int visibleCount(double width, double spacing, double buttonWidth, int count) const;
    Q_INVOKABLE double rowWidth(int visible, double buttonWidth, double spacing) const;
    Q_INVOKABLE int chevronStep(int visible) const;
    Q_INVOKABLE double scrollByButtons(double offset, int steps, double buttonWidth, double spacing,
                                       double maxExtent) const;
    // -1 when the button is shown already.
    Q_INVOKABLE double scrollToIndex(int index, double offset, double buttonWidth, double spacing, int visible,
                                     double maxExtent) const;
};

} // namespace tarvo
