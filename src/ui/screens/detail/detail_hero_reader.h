#pragma once

// The hero of the modern and spotlight layouts as read from an item's view
// model beyond the texts every layout shows: the logo and series logo, the
// poster and cover, a person's dates, birthplace and backdrop, the facts row
// in the user's order, the technical chips and the version badge of the
// chosen source. It remembers whose backdrop it picked, so a person's page
// keeps one backdrop across rebuilds.

#include <QString>

#include <functional>

namespace tarvo {

class DetailHeroTexts;
class ItemDetailViewModel;
struct HeaderContent;

class DetailHeroReader {
public:
    // `random` draws a number below its bound (the backdrop's pick).
    explicit DetailHeroReader(std::function<quint32(quint32)> random);

    void setRandom(std::function<quint32(quint32)> random) { m_random = std::move(random); }
    // Fills `hero`'s values of the item `vm` shows, as `header` decided its
    // parts; with `personBackdrop`, a person's backdrop picked once per person
    // from the backdrops of the person's works. The caller publishes them.
    void read(DetailHeroTexts &hero, const ItemDetailViewModel &vm, const HeaderContent &header,
              const QString &mediaSourceId, bool personBackdrop);

private:
    std::function<quint32(quint32)> m_random;
    QString m_personBackdropId; // the person whose backdrop the hero shows
};

} // namespace tarvo
