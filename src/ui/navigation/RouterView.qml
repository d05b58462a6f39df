import QtQuick
import TarvoTV

// Shows the router's page stack. The shared router is used unless another is set.
PageStack {
    id: view

    property var router: AppRouter

    entries: router ? router.viewSlots : []
}
