/*
 * Backs the hero's QML object with two list models, for facts and ratings, which are created once
 * and refilled in place, so the pointers handed to QML stay the same for the object's life.
 */
#include "ui/screens/detail/detail_hero_texts.h"

#include "data/models/aggregated_item.h"

namespace tarvo {

QList<RecordListModel<ModernFactRow>::Role> heroFactRoles()
{
    using M = RecordListModel<ModernFactRow>;
    return {M::field("kind", &ModernFactRow::kind), M::field("text", &ModernFactRow::text),
            M::field("ended", &ModernFactRow::ended), M::field("pills", &ModernFactRow::pills)};
}

DetailHeroTexts::DetailHeroTexts(QObject *parent)
    : QObject(parent)
    , m_facts(std::make_unique<RecordListModel<ModernFactRow>>(heroFactRoles()))
    , m_ratings(std::make_unique<RecordListModel<ratings::RatingMarkRow>>(ratings::markRoles()))
{
    m_notifier.start();
}

DetailHeroTexts::~DetailHeroTexts() = default;

QObject *DetailHeroTexts::factsObject() const { return m_facts.get(); }

RecordListModelBase *DetailHeroTexts::ratingsObject() const { return m_ratings.get(); }

DetailHeroTexts::CoverShape heroCoverShape(const AggregatedItem &item)
{
    const QString type = item.type().value_or(QString());
    // Tested before the album types, so an album that isAudiobook() reports as an audiobook gets a
    // book's cover, not a square one.
    if (type == u"AudioBook" || type == u"Book" || type == u"Audio" || item.isAudiobook())
        return DetailHeroTexts::BookCover;
    if (type == u"MusicAlbum" || type == u"Playlist")
        return DetailHeroTexts::SquareCover;
    return DetailHeroTexts::NoCover;
}

} // namespace tarvo
