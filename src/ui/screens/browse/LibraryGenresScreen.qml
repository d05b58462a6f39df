import QtQuick
import TarvoTV

// "/library/:libraryId/genres": the genres of one library.
GenreGridPage {
    objectName: "libraryGenresScreen"
}
