/*
 * Maps a section's kind name to its card kind by searching a small fixed table, so a new
 * enumerator also needs a row here or its name will draw media cards.
 */
#include "ui/screens/detail/detail_card_kind.h"

namespace tarvo::DetailCardKinds {

Kind fromName(QStringView name)
{
    struct Named {
        const char16_t *name;
        Kind kind;
    };
    static const Named kinds[] = {{u"cast", Kind::Cast},
                                  {u"chapters", Kind::Chapters},
                                  {u"extras", Kind::Extras},
                                  {u"seasons", Kind::Seasons},
                                  {u"seasonEpisodes", Kind::SeasonEpisodes},
                                  {u"similar", Kind::Similar},
                                  {u"collection", Kind::Collection}};
    for (const Named &k : kinds) {
        // The match is exact and case-sensitive: "Cast" ends up as Media.
        if (name == QStringView(k.name))
            return k.kind;
    }
    return Kind::Media;
}

} // namespace tarvo::DetailCardKinds
