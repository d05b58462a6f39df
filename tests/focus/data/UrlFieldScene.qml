import QtQuick
import TarvoTV.TvTextField

TextFieldScene {
    purpose: TvInput.InputPurpose.Url
}
