import QtQuick
import TarvoTV
import TarvoTV.L10n

// "PIN Code": the switch shows the stored state (it moves only once the
// PIN was set or turned off); while the PIN is on, change or remove it.
SettingsCategoryPage {
    id: screen
    objectName: "pinCodeSettingsScreen"
    heading: L10n.tr.pinCode

    PinCodeSettingsScreenModel { id: pin }

    SettingsSectionHeader { title: L10n.tr.general }
    SettingsListTile {
        id: pinSwitch
        objectName: "enablePinTile"
        icon: "lock"
        title: L10n.tr.enablePinCode
        subtitle: L10n.tr.requirePinToAccess
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: pin.pinEnabled
        tapAction: () => pin.togglePinEnabled(!pin.pinEnabled)
        trailing: Component {
            SettingsSwitchKnob { checked: pin.pinEnabled; focused: pinSwitch.focusVisible }
        }
    }

    SettingsSectionHeader { visible: pin.pinEnabled; title: L10n.tr.manage }
    SettingsListTile {
        objectName: "changePinTile"
        visible: pin.pinEnabled
        icon: "edit"
        title: L10n.tr.changePin
        subtitle: L10n.tr.setNewPinCode
        tapAction: () => pin.changePin()
    }
    SettingsListTile {
        objectName: "removePinTile"
        visible: pin.pinEnabled
        icon: "delete"
        title: L10n.tr.removePin
        subtitle: L10n.tr.removePinProtection
        tapAction: () => pin.removePin()
    }
}
