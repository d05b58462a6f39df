#pragma once

// The arithmetic of the games screens' grids: the system cards of a games
// library and the posters of a system, and which band of games around the
// focused row the server is asked to prepare first.

#include <QList>
#include <QString>

namespace tarvo::games {

struct GameGridInputs {
    double width = 0;        // the available width
    double scale = 1;        // the desktop scale factor
    double textScale = 1;
    bool tv = false;
    bool phone = false;      // the phone form factor outside TV
    bool focusExpansion = false;
};

struct GameGridLayout {
    bool compact = false;
    double sidePadding = 0;
    int columns = 1;
    double itemWidth = 0;
    double itemHeight = 0;   // the whole cell: poster and title (system grid) or card (library grid)
    double posterHeight = 0; // system grid only
    double crossSpacing = 0; // between columns
    double mainSpacing = 0;  // between rows
    double topPadding = 0;
    double bottomPadding = 0;
    // The cell the grid gives each card: the columns share the width with
    // the cross spacing between them, at the ratio of itemWidth to itemHeight.
    double tileWidth = 0;
    double tileHeight = 0;
    double rowExtent() const { return itemHeight + mainSpacing; }
};

// The system screen's poster grid; nominalCardWidth is two thirds of the
// library poster size at scale 1.
GameGridLayout systemGridLayout(const GameGridInputs &in, double nominalCardWidth);
// The games library's grid of system cards.
GameGridLayout libraryGridLayout(const GameGridInputs &in);

// The ids of the games four rows above to four rows below the focused one,
// the focused game first.
QStringList artworkPriorityBand(const QStringList &gameIds, int index, int columns);
// Without a focused game, the one the band centres on: the middle column of
// the row under the viewport's middle (content offset plus half its height).
int artworkCentredIndex(int count, int columns, double viewportCentre, double rowExtent);

} // namespace tarvo::games
