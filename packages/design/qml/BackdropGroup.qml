import QtQuick

// Glass panes inside this item blur `source` (the content behind them). Panes look up the
// nearest group through their parents.
Item {
    property Item source: null
    readonly property bool __tarvoBackdropGroup: true
}
