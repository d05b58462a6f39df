/*
 * Holds the fixed lists a user can choose from and turns a stored choice into one the screens can
 * use. Reading goes from the preference through filtered, which removes what the lists don't know,
 * and then sorted; writing sorts and stores without filtering. A Catalogue value picks the subject
 * or the genre side in every step. DiscoveryChoiceSelection stands apart from this path: it edits
 * a list in memory and touches no preference.
 */
#include "data/discovery/discovery_choices.h"

#include "data/discovery/catalogue_records.h"
#include "preference/user_preferences.h"

#include <algorithm>

namespace tarvo::discovery_choices {

namespace {

// Each slug serves as stored value, as query text and as the source of its label. Stored entries
// are matched against this list by exact text, so respelling a slug drops it from choices already
// saved. The place entries carry an escaped colon, which subjectQuery decodes before the search.
const QStringList kSubjects = {
    QStringLiteral("architecture"), QStringLiteral("art__art_instruction"),
    QStringLiteral("history_of_art__art__design_styles"), QStringLiteral("dance"), QStringLiteral("design"),
    QStringLiteral("fashion"), QStringLiteral("film"), QStringLiteral("graphic_design"), QStringLiteral("music"),
    QStringLiteral("music_theory"), QStringLiteral("painting__paintings"), QStringLiteral("photography"),
    QStringLiteral("bears"), QStringLiteral("cats"), QStringLiteral("kittens"), QStringLiteral("dogs"),
    QStringLiteral("puppies"), QStringLiteral("fiction"), QStringLiteral("romance"), QStringLiteral("fantasy"),
    QStringLiteral("mystery_and_detective_stories"), QStringLiteral("magic"), QStringLiteral("literature"),
    QStringLiteral("plays"), QStringLiteral("short_stories"), QStringLiteral("young_adult_fiction"),
    QStringLiteral("sciencemathematics"), QStringLiteral("biology"), QStringLiteral("chemistry"),
    QStringLiteral("mathematics"), QStringLiteral("physics"), QStringLiteral("programming"),
    QStringLiteral("business"), QStringLiteral("management"), QStringLiteral("entrepreneurship"),
    QStringLiteral("business__economics"), QStringLiteral("success_in_business"), QStringLiteral("finance"),
    QStringLiteral("mystery"), QStringLiteral("science_fiction"), QStringLiteral("juvenile_fiction"),
    QStringLiteral("juvenile_literature"), QStringLiteral("stories_in_rhyme"), QStringLiteral("infancy"),
    QStringLiteral("bedtime"), QStringLiteral("picture_books"), QStringLiteral("history"),
    QStringLiteral("ancient_civilization"), QStringLiteral("archaeology"), QStringLiteral("anthropology"),
    QStringLiteral("cooking"), QStringLiteral("cookbooks"), QStringLiteral("mental_health"),
    QStringLiteral("exercise"), QStringLiteral("nutrition"), QStringLiteral("self-help"),
    QStringLiteral("biography"), QStringLiteral("autobiography"), QStringLiteral("religion"),
    QStringLiteral("political_science"), QStringLiteral("psychology"), QStringLiteral("place%3Abrazil"),
    QStringLiteral("place%3Aindia"), QStringLiteral("place%3Aindonesia"), QStringLiteral("place%3Aunited_states"),
    QStringLiteral("textbooks"), QStringLiteral("historical_fiction"), QStringLiteral("thriller"),
    QStringLiteral("horror"), QStringLiteral("poetry"),
};

// Unlike the subjects, these texts are shown unchanged and also sent unchanged as the feed's genre
// parameter, so rewording one for display changes the request as well.
const QStringList kGenres = {
    QStringLiteral("Action & Adventure"), QStringLiteral("Adventure Fiction"),
    QStringLiteral("Biography & Autobiography"), QStringLiteral("Children's Fiction"), QStringLiteral("Classical"),
    QStringLiteral("Detective Fiction"), QStringLiteral("Drama"), QStringLiteral("Fantasy Fiction"),
    QStringLiteral("General Fiction"), QStringLiteral("General Non-fiction"), QStringLiteral("Historical Fiction"),
    QStringLiteral("Horror & Supernatural Fiction"), QStringLiteral("Humor"), QStringLiteral("Humorous Fiction"),
    QStringLiteral("Mystery & Detective Stories"), QStringLiteral("Mythology"), QStringLiteral("Nature"),
    QStringLiteral("Naval Fiction"), QStringLiteral("Philosophy"), QStringLiteral("Plays"), QStringLiteral("Poetry"),
    QStringLiteral("Religion"), QStringLiteral("Romance"), QStringLiteral("Satire"),
    QStringLiteral("Science Fiction"), QStringLiteral("Short Stories"), QStringLiteral("Travel & Geography"),
    QStringLiteral("Tragedy"), QStringLiteral("War & Military Fiction"), QStringLiteral("Westerns"),
};

// Every default here and in the genre list below must also stand in the selectable list, or
// filtered would drop it once it had been stored.
const QStringList kDefaultSubjects = {QStringLiteral("fantasy"), QStringLiteral("romance"),
                                      QStringLiteral("science_fiction")};
// This order is not the sorted one: sorted would put Fantasy Fiction first. It lasts until the
// list passes through sorted, as it does on storing.
const QStringList kDefaultGenres = {QStringLiteral("Science Fiction"), QStringLiteral("Fantasy Fiction"),
                                    QStringLiteral("Mystery & Detective Stories")};

// The two preferences are built on the first call and then live until the program ends, so the
// returned reference stays valid.
const Preference<QStringList> &preferenceOf(Catalogue catalogue)
{
    static const Preference<QStringList> subjects(kSubjectsKey, {});
    static const Preference<QStringList> genres(kGenresKey, {});
    return catalogue == Catalogue::subjects ? subjects : genres;
}

} // namespace

const QStringList &selectable(Catalogue catalogue) { return catalogue == Catalogue::subjects ? kSubjects : kGenres; }

const QStringList &defaults(Catalogue catalogue)
{
    return catalogue == Catalogue::subjects ? kDefaultSubjects : kDefaultGenres;
}

QString labelOf(Catalogue catalogue, const QString &entry)
{
    return catalogue == Catalogue::subjects ? displayBookGenre(entry) : entry;
}

// Labels are compared instead of slugs, so the order follows what the user reads. Entries with
// equal labels keep their relative order because the sort is stable.
QStringList sorted(Catalogue catalogue, QStringList entries)
{
    // Plain comparison of UTF-16 code units, no locale rules.
    std::stable_sort(entries.begin(), entries.end(), [catalogue](const QString &a, const QString &b) {
        // Case counts: every capital A to Z comes before every small letter, so "Z" sorts ahead of
        // "a".
        return QString::compare(labelOf(catalogue, a), labelOf(catalogue, b), Qt::CaseSensitive) < 0;
    });
    return entries;
}

// Keeps the order of the input and matches exactly: {"cats", "Cats", "dogs", "cats"} becomes
// {"cats", "dogs"}. The result may be empty, which readStored takes as no stored choice.
QStringList filtered(Catalogue catalogue, const QStringList &entries)
{
    QStringList out;
    for (const QString &entry : entries) {
        if (selectable(catalogue).contains(entry) && !out.contains(entry))
            out.append(entry);
    }
    return out;
}

// Expects lists without repeats, since equal length plus containment proves equal sets just then.
// {"a", "b"} against {"b", "a"} is the same choice; against {"a", "c"} it is not.
bool sameChoice(const QStringList &current, const QStringList &next)
{
    if (current.size() != next.size())
        return false;
    return std::all_of(next.begin(), next.end(), [&current](const QString &e) { return current.contains(e); });
}

// When nothing usable is stored, the current list comes back exactly as passed, neither filtered
// nor sorted.
QStringList readStored(Catalogue catalogue, const UserPreferences &preferences, const QStringList &current)
{
    const QStringList kept = filtered(catalogue, preferences.get(preferenceOf(catalogue)));
    return kept.isEmpty() ? current : sorted(catalogue, kept);
}

// The list is taken by value and so lives in the coroutine's frame, but preferences is a reference
// and must outlive the returned task.
QCoro::Task<> store(Catalogue catalogue, UserPreferences &preferences, QStringList applied)
{
    co_await preferences.set(preferenceOf(catalogue), sorted(catalogue, std::move(applied)));
}

} // namespace tarvo::discovery_choices

namespace tarvo {

bool DiscoveryChoiceSelection::set(const QString &entry, bool checked)
{
    if (checked) {
        if (m_entries.contains(entry))
            return false;
        m_entries.append(entry);
        return true;
    }
    // Unchecking "a" in {"a"} answers false and changes nothing, while in {"a", "b"} it leaves
    // {"b"}. An unknown entry answers false too.
    if (!m_entries.contains(entry) || m_entries.size() <= 1)
        return false;
    m_entries.removeAll(entry);
    return true;
}

} // namespace tarvo
