/*
 * Tells which ids the user has hidden and in what order to show a set of ids, and describes the
 * detail sections through a fixed table. A ButtonLayout holds one hidden list per kind of device
 * and may hold order lists too; the current platform selects among them at each call. The
 * functions in pref read the table by enum value, so its row order is part of their contract.
 */
#include "preference/button_layout.h"

#include "preference/user_preferences.h"

#include <algorithm>
#include <stdexcept>

namespace tarvo {

ButtonLayout::ButtonLayout(Lists hidden, std::optional<Lists> order)
    : m_hidden(std::move(hidden)), m_order(std::move(order))
{
}

// The slots are TV, phone, desktop, in that order, and every Lists must be filled to match. TV is
// tested first, so it wins if both tests hold.
const Preference<QString> &ButtonLayout::pick(const Lists &lists) const
{
    const PreferencePlatform &platform = PreferencePlatform::current();
    if (platform.isTv())
        return lists[0];
    if (platform.isPhoneLayout())
        return lists[1];
    return lists[2];
}

const Preference<QString> &ButtonLayout::hiddenPreference() const
{
    return pick(m_hidden);
}

// Throws for a layout built without order lists; orderedIndices tests for that before it calls
// this.
const Preference<QString> &ButtonLayout::orderPreference() const
{
    if (!m_order)
        throw std::logic_error("This layout has no order lists");
    return pick(*m_order);
}

// An empty text gives no ids, and "a,,b" gives two. Ids are neither trimmed nor lowercased, so
// they must match exactly.
QStringList ButtonLayout::splitIds(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QSet<QString> ButtonLayout::hidden(const UserPreferences &preferences) const
{
    const QStringList ids = splitIds(preferences.get(hiddenPreference()));
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// Returns indices into ids in display order. An id that the order doesn't mention takes the rank
// of the id before it, so it stays beside its neighbour. With ids a, b, c, d and order c, a the
// ranks are 1, 1, 0, 0 and the result is 2, 3, 0, 1: c, d, a, b. Ordered ids that are absent from
// ids have no effect.
QList<int> ButtonLayout::orderIndices(const QStringList &order, const QStringList &ids)
{
    QList<int> indices;
    for (int i = 0; i < ids.size(); ++i)
        indices.append(i);
    if (order.isEmpty())
        return indices;
    QHash<QString, int> position;
    for (int i = 0; i < order.size(); ++i)
        position.insert(order.at(i), i); // a repeated id keeps its last place
    QList<int> rank;
    // Unmentioned ids ahead of the first mentioned one keep -1 and so come out at the front.
    int running = -1;
    for (const QString &id : ids) {
        const auto it = position.constFind(id);
        if (it != position.cend())
            running = *it;
        rank.append(running);
    }
    // The sort must be stable: equal ranks keep the sequence of ids, which holds an unmentioned id
    // behind the one whose rank it took. Only indices moves, so rank can still be read by original
    // index.
    std::stable_sort(indices.begin(), indices.end(), [&rank](int a, int b) { return rank.at(a) < rank.at(b); });
    return indices;
}

QList<int> ButtonLayout::orderedIndices(const UserPreferences &preferences, const QStringList &ids) const
{
    // Without order lists the ids keep their given sequence.
    if (!m_order) {
        QList<int> indices;
        for (int i = 0; i < ids.size(); ++i)
            indices.append(i);
        return indices;
    }
    return orderIndices(splitIds(preferences.get(orderPreference())), ids);
}

// Built at the first call and kept until the program ends, so the reference stays valid. It has no
// order lists, so orderPreference throws on it.
const ButtonLayout &detailSectionLayout()
{
    using D = PreferenceDeclarations;
    static const ButtonLayout layout(
        {D::hiddenDetailSectionsTv, D::hiddenDetailSectionsMobile, D::hiddenDetailSectionsDesktop});
    return layout;
}

const ButtonLayout &detailMetadataLayout()
{
    using D = PreferenceDeclarations;
    static const ButtonLayout layout(
        {D::hiddenDetailMetadataTv, D::hiddenDetailMetadataMobile, D::hiddenDetailMetadataDesktop},
        ButtonLayout::Lists{D::detailMetadataOrderTv, D::detailMetadataOrderMobile, D::detailMetadataOrderDesktop});
    return layout;
}

namespace pref {

namespace {

// One bit per style, so that a single number holds any set of them: C | M | S is 7.
enum StyleBit : unsigned { C = 1, M = 2, S = 4, N = 8, Minimalist = 16 };

// label is set in every row; subtitle is null where a section has none.
struct SectionInfo {
    DetailSectionGroup group;
    unsigned styles;
    const char *label;
    const char *subtitle;
};

using G = DetailSectionGroup;
// Rows stand in the order of the DetailSection enumerators, because info uses the value as the
// index. A new section needs its row at the same place and a larger array size.
constexpr std::array<SectionInfo, 29> kSections{{
    {G::header, C | M | S | N | Minimalist, "detailSectionLogo", "detailSectionLogoSubtitle"},
    {G::header, C | M | S, "detailSectionTagline", nullptr},
    {G::header, C, "detailSectionPoster", nullptr},
    {G::header, M, "detailSectionVersionBadge", nullptr},
    {G::header, C | M, "detailSectionUpNext", nullptr},
    {G::header, C, "detailSectionLyrics", nullptr},
    {G::sections, C | M | S | N, "detailSectionCast", "detailSectionCastSubtitle"},
    {G::sections, C | M | S | N, "detailSectionCrew", nullptr},
    {G::sections, C | M | S | N, "detailSectionStudios", nullptr},
    {G::sections, C | M | S | N, "detailSectionChapters", nullptr},
    {G::sections, C | M | S | N, "detailSectionExtras", nullptr},
    {G::sections, C | M | S, "detailSectionCollections", nullptr},
    {G::sections, C | M | S | N, "detailSectionMoreLikeThis", "detailSectionMoreLikeThisSubtitle"},
    {G::sections, C | M | S, "detailSectionMoreEpisodes", "detailSectionMoreEpisodesSubtitle"},
    {G::sections, M | N, "detailSectionMediaInfo", "detailSectionMediaInfoSubtitle"},
    {G::seerr, C | M | S | N, "detailSectionSeerrGenresTags", nullptr},
    {G::seerr, C | M | S | N, "detailSectionSeerrStats", nullptr},
    {G::seerr, C | M | S | N, "detailSectionSeerrRecommendations", nullptr},
    {G::seerr, C | M | S | N, "detailSectionSeerrSimilar", nullptr},
    {G::seerr, C | M | S, "detailSectionSeerrCollection", nullptr},
    {G::seerr, C | M | S | N, "detailSectionSeerrPersonAppearances", "detailSectionPersonPagesSubtitle"},
    {G::seerr, C | M | S | N, "detailSectionSeerrPersonCrew", "detailSectionPersonPagesSubtitle"},
    {G::person, C | M | S | N, "detailSectionBiography", nullptr},
    {G::person, C | M | N, "detailSectionBirthplace", nullptr},
    {G::person, C | N, "detailSectionGuestAppearances", nullptr},
    {G::person, C | N, "detailSectionMusicVideos", nullptr},
    {G::collection, M | S | N, "detailSectionPlaylistOrder", nullptr},
    {G::other, C, "detailSectionBookGenres", nullptr},
    {G::other, C, "detailSectionPhotoExif", nullptr},
}};

// Compares sizes only: swapped rows would still compile and exchange their data, and a row left
// out would be filled with zeros at the end.
static_assert(kSections.size() == EnumTraits<DetailSection>::names.size());

unsigned styleBit(DetailScreenStyle style)
{
    switch (style) {
    case DetailScreenStyle::classic: return C;
    case DetailScreenStyle::modern: return M;
    case DetailScreenStyle::spotlight: return S;
    case DetailScreenStyle::nouveau: return N;
    case DetailScreenStyle::minimalist: return Minimalist;
    }
    // A value outside the enumerators gets no bit and so matches no section.
    return 0;
}

// The index isn't checked, so section must be a real enumerator.
const SectionInfo &info(DetailSection section)
{
    return kSections[std::size_t(section)];
}

} // namespace

DetailSectionGroup group(DetailSection section)
{
    return info(section).group;
}

bool isAvailableIn(DetailSection section, DetailScreenStyle style)
{
    const unsigned styles = info(section).styles;
    if (styles & styleBit(style))
        return true;
    // Minimalist also takes whatever spotlight shows. The cast row has 15, without the bit 16, but
    // it contains S (4), so it is available; the poster row has only C (1) and is not.
    return style == DetailScreenStyle::minimalist && (styles & S);
}

// Only the seerr group depends on the flag; the other groups are offered either way.
bool isOffered(DetailSection section, bool seerrAvailable)
{
    return group(section) != DetailSectionGroup::seerr || seerrAvailable;
}

bool isOffered(DetailMetadataItem item, bool seerrAvailable)
{
    return item != DetailMetadataItem::seerrAvailability || seerrAvailable;
}

// The id is the enum name, so a changed name no longer matches a text saved with the old one.
QString layoutId(DetailSection section)
{
    return enumName(section);
}

QString layoutId(DetailMetadataItem item)
{
    return enumName(item);
}

QString labelMessage(DetailSection section)
{
    return QLatin1String(info(section).label);
}

// Gives nullopt, not an empty string, when the row has no subtitle.
std::optional<QString> subtitleMessage(DetailSection section)
{
    const char *subtitle = info(section).subtitle;
    return subtitle ? std::optional<QString>(QLatin1String(subtitle)) : std::nullopt;
}

QString labelMessage(DetailMetadataItem item)
{
    // The item's value is the index, so the messages must keep the order of the DetailMetadataItem
    // enumerators.
    static constexpr std::array<const char *, 7> messages{
        "detailMetadataYear",   "detailMetadataParentalRating",     "detailMetadataRuntimeAndSeasons",
        "detailMetadataStatus", "detailMetadataGenres",             "detailMetadataSeerrAvailability",
        "detailMetadataUpcomingEpisodeDate"};
    return QLatin1String(messages[std::size_t(item)]);
}

} // namespace pref

} // namespace tarvo
