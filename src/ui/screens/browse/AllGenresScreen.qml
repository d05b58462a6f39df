import QtQuick
import TarvoTV

// "/genres": the movie and series genres of the whole server.
GenreGridPage {
    objectName: "allGenresScreen"
}
