import QtQuick
import TarvoTV

// Artwork for grids, cards and backdrop layers: decoded between 64 and 1024
// pixels wide unless the owner chooses other limits; `loaded` tells the owner
// when the image area is final for now (the image, or nothing on failure).
ArtworkImage {
    maxDecodeWidth: 1024
}
