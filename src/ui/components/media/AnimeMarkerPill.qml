import QtQuick
import TarvoTV
import TarvoTV.L10n

// One anime marker pill by its key ("filler", "recap", "dubbed", "pending",
// ...); nothing for an unknown key.
MarkerPill {
    property string kind
    readonly property string message: CardRules.animePillMessage(kind)
    visible: message.length > 0
    label: message.length > 0 ? String(L10n.tr[message] || "") : ""
    color: CardRules.animePillColor(kind)
}
