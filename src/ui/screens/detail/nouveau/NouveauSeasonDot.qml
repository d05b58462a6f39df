import QtQuick
import TarvoTV
import TarvoTV.Design

// A season's request status before its name: a 7 px dot for pending,
// processing and partly available (the status the rail says; -1: none).
Rectangle {
    property int status: -1
    visible: status >= 0
    width: 7
    height: 7
    radius: 3.5
    color: status === SeerrMediaStatus.Processing ? Theme.semantic.statusRequested
         : status === SeerrMediaStatus.PartiallyAvailable ? Theme.semantic.statusAvailable
         : Theme.semantic.statusPending
}
