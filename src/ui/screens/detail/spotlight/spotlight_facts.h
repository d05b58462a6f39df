#pragma once

// What the spotlight catalogue reads, taken from the page's view model: its
// typed records and loaded lists, the sections the user shows and the
// choices the layout made (the pictures it already shows).

#include "ui/screens/detail/spotlight/spotlight_cards.h"

#include <QMap>
#include <QString>

#include <optional>

namespace tarvo {

class ItemDetailViewModel;

struct SpotlightPageChoices {
    QString imageRoot; // the movie database's image service
    std::optional<QString> fallbackImageUrl;
    std::optional<QString> personBackdropKey;
    QMap<QString, QString> cardBackdrops;
    quint32 backdropSeed = 0;
};

// Reads the view model as it is now (the people lists of a box set are
// gathered over its loaded children).
SpotlightFacts spotlightFactsOf(ItemDetailViewModel &viewModel, SpotlightPageChoices choices);

// An episode's "more episodes" card lists the whole series once it has
// loaded: the page asks the view model for it while this holds (the view
// model runs one such load at a time and notifies when it is done).
bool spotlightWantsSeriesEpisodes(const SpotlightFacts &facts);

} // namespace tarvo
