/*
 * Builds the plain values a people rail is drawn from: one list of cast and crew with its title,
 * the card sizes for a given width, and a person's date line. The list builder runs the crew merge
 * itself and puts the result after the cast, so crew entries carry translated roles while cast
 * entries pass through untouched. The functions here keep no state between calls.
 */
#include "ui/screens/detail/nouveau/nouveau_people.h"

#include "l10n/app_localizations.h"
#include "ui/screens/detail/classic_page_content.h"
#include "ui/screens/detail/detail_layout_metrics.h"

#include <QStringList>

#include <algorithm>

namespace tarvo {

ItemPersonList nouveauMergedCrew(const ItemPersonList &directors, const ItemPersonList &writers,
                                 const AppLocalizations &l10n)
{
    // The flags collect which lists named the person; the role text is only built from them once
    // both lists are walked.
    struct Entry {
        QString key;
        ItemPerson person;
        bool director = false;
        bool writer = false;
    };
    QList<Entry> entries;
    const auto walk = [&entries](const ItemPersonList &people, bool director) {
        for (const ItemPerson &person : people) {
            const QString id = person.id.trimmed();
            const QString name = person.name.trimmed();
            if (id.isEmpty() && name.isEmpty())
                continue;
            // The prefixes keep an id from matching an equal name. Someone listed once with an id
            // and once without one stays two entries, since the keys differ.
            const QString key = !id.isEmpty() ? QStringLiteral("id:") + id : QStringLiteral("name:") + name.toLower();
            auto at = std::find_if(entries.begin(), entries.end(), [&key](const Entry &e) { return e.key == key; });
            if (at == entries.end()) {
                entries.append({key, person});
                // Appending can move the list's storage, so the iterator is taken afresh before
                // the flag is set.
                at = entries.end() - 1;
            }
            (director ? at->director : at->writer) = true;
        }
    };
    // Walking the directors first fixes the order and whose record is kept: with directors A, B
    // and writers B, C the result is A, B (both roles), C.
    walk(directors, true);
    walk(writers, false);
    ItemPersonList out;
    for (const Entry &entry : std::as_const(entries)) {
        QStringList roles;
        if (entry.director)
            roles << l10n.director();
        if (entry.writer)
            roles << l10n.writer();
        ItemPerson person = entry.person;
        person.role = roles.join(QStringLiteral(", "));
        out.push_back(person);
    }
    return out;
}

NouveauPeopleList nouveauPeopleList(const ItemPersonList &cast, const ItemPersonList &directors,
                                    const ItemPersonList &writers, const AppLocalizations &l10n)
{
    NouveauPeopleList list;
    list.people = cast;
    // Also the index in people where the crew begins.
    list.castCount = int(cast.size());
    const ItemPersonList crew = nouveauMergedCrew(directors, writers, l10n);
    list.people.insert(list.people.end(), crew.begin(), crew.end());
    if (!cast.empty() && !crew.empty())
        list.title = l10n.castAndCrew();
    else if (!cast.empty())
        list.title = l10n.castMembers();
    else if (!crew.empty())
        list.title = l10n.crewSection();
    return list;
}

NouveauPeopleLayout nouveauPeopleLayout(double width, bool tv, bool compactMobile, double textScale)
{
    NouveauPeopleLayout layout;
    layout.availableWidth = width;
    if (compactMobile && !tv) {
        layout.compact = true;
        layout.gap = 12;
        layout.itemWidth = NouveauRailMetrics{12, 104, 92, 122, 0.22, 1}.itemWidth(width);
        // An item width of 104 gives 91.52; the limits hold the portrait between 82 and 108.
        layout.avatarSize = std::clamp(0.88 * layout.itemWidth, 82.0, 108.0);
        const double name = std::clamp(38 * textScale, 38.0, 56.0);
        const double role = std::clamp(32 * textScale, 32.0, 48.0);
        layout.railHeight = 12 + layout.avatarSize + name + 4 + role;
        return layout;
    }
    layout.gap = tv ? 32 : 40;
    // A TV width of 1824 leaves 1824 - 224 = 1600 for eight cards, so 200 each.
    layout.itemWidth = tv ? (width - 7 * layout.gap) / 8 : (width - 9 * layout.gap) / 10;
    layout.avatarSize = (tv ? 0.84 : 0.8) * layout.itemWidth;
    const double name = std::clamp(34 * textScale, 34.0, 54.0);
    const double role = std::clamp(30 * textScale, 30.0, 48.0);
    // With those 200 wide cards at text scale 1 this is 12 + 168 + 34 + 30 = 244. The text heights
    // never shrink below their scale 1 values.
    layout.railHeight = 12 + layout.avatarSize + name + role;
    return layout;
}

QString nouveauPersonDateLine(const std::optional<QDate> &birth, const std::optional<QDate> &death,
                              const QDate &today, const AppLocalizations &l10n)
{
    return personDateLines(birth, death, today, l10n, QStringLiteral("dd.MM.yyyy")).join(QStringLiteral("  \u2022  "));
}

} // namespace tarvo
