/*
 * Turns people records into crew and cast lists, and sorts a collection's children by its play
 * list. Both crew paths work in two stages: credits are first gathered per person as whole role
 * texts, then joinedRoleLines() splits, recases and deduplicates those texts into the one role
 * string a card shows. The functions keep no state between calls and return new lists, so a
 * rebuild can call them again with the same records.
 */
#include "ui/screens/detail/modern/modern_crew.h"

#include "l10n/app_localizations.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace tarvo {

QStringList normalizedCrewRoleLines(const QString &role)
{
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList lines;
    const QString trimmed = role.trimmed();
    if (trimmed.isEmpty())
        return lines;
    for (const QString &raw : trimmed.split(separators)) {
        QString part = raw.trimmed();
        if (part.isEmpty())
            continue;
        // A part counts as capitals when upper-casing leaves it unchanged: "CO-WRITER" becomes
        // "Co-writer" and "TV" becomes "Tv", while "Co-Writer" stays as it is.
        if (part.size() >= 2 && part == part.toUpper())
            part = part.left(1) + part.mid(1).toLower();
        lines.append(part);
    }
    return lines;
}

namespace {

// Every role's lines once, in the order of the roles, as one text.
QString joinedRoleLines(const QStringList &roles)
{
    // Comparing after the split catches what the whole texts hide: "WRITER" and "Writer; Story"
    // are different roles but give the lines "Writer" and "Story".
    QStringList lines;
    for (const QString &role : roles) {
        for (const QString &line : normalizedCrewRoleLines(role)) {
            if (!lines.contains(line))
                lines.append(line);
        }
    }
    return lines.join(u'\n');
}

} // namespace

QList<CrewCredit> crewCredits(const ItemPersonList &directors, const ItemPersonList &writers,
                              const AppLocalizations &l10n, RepeatedDirector repeated)
{
    QList<CrewCredit> entries;
    entries.reserve(qsizetype(directors.size() + writers.size()));
    // The id wins over the name, so a person credited once with an id and once by the same name
    // without one gets two entries.
    const auto keyOf = [](const ItemPerson &person) { return !person.id.isEmpty() ? person.id : person.name; };
    const auto find = [&](const QString &key) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (keyOf(entries.at(i).person) == key)
                return i;
        }
        return qsizetype(-1);
    };
    // Replacing assigns a new entry at the same index, which drops the roles gathered so far but
    // keeps the person's place. Otherwise the first record stays and just the role text is added,
    // if it is new.
    const auto add = [&](const ItemPerson &person, const QString &defaultRole, bool replaces) {
        const QString key = keyOf(person);
        if (key.isEmpty())
            return;
        const QString trimmed = person.role.trimmed();
        const QString role = trimmed.isEmpty() ? defaultRole : trimmed;
        const qsizetype at = find(key);
        if (at < 0)
            entries.append({person, {role}});
        else if (replaces)
            entries[at] = {person, {role}};
        else if (!entries[at].roles.contains(role))
            entries[at].roles.append(role);
    };
    if (!directors.empty()) {
        const QString role = l10n.director();
        for (const ItemPerson &director : directors)
            add(director, role, repeated == RepeatedDirector::replaces);
    }
    if (!writers.empty()) {
        const QString role = l10n.writer();
        // Writers never replace, whatever the caller chose for directors, so a director's entry
        // and role outlive a later writing credit.
        for (const ItemPerson &writer : writers)
            add(writer, role, false);
    }
    return entries;
}

ItemPersonList modernCrewList(const ItemPersonList &directors, const ItemPersonList &writers,
                              const AppLocalizations &l10n)
{
    ItemPersonList out;
    for (const CrewCredit &entry : crewCredits(directors, writers, l10n, RepeatedDirector::replaces)) {
        ItemPerson person = entry.person;
        person.role = joinedRoleLines(entry.roles);
        out.push_back(person);
    }
    return out;
}

// Directors and writers stay mixed as the server lists them, and a repeated director adds a role
// here instead of replacing the earlier credit.
ItemPersonList boxSetTitleCrew(const ItemPersonList &people, const AppLocalizations &l10n)
{
    QList<std::pair<ItemPerson, QStringList>> persons; // the first entry of a key, its set of roles
    for (const ItemPerson &entry : people) {
        const bool director = entry.type == u"Director";
        if (!director && entry.type != u"Writer")
            continue;
        const QString key = !entry.id.isEmpty() ? entry.id : entry.name;
        if (key.isEmpty())
            continue;
        const QString trimmed = entry.role.trimmed();
        const QString role = !trimmed.isEmpty() ? trimmed : director ? l10n.director() : l10n.writer();
        const auto at = std::find_if(persons.begin(), persons.end(), [&key](const auto &person) {
            return (!person.first.id.isEmpty() ? person.first.id : person.first.name) == key;
        });
        if (at == persons.end())
            persons.append({entry, {role}});
        else if (!at->second.contains(role))
            at->second.append(role);
    }
    ItemPersonList out;
    for (const auto &[first, roles] : std::as_const(persons)) {
        ItemPerson person = first;
        person.role = joinedRoleLines(roles);
        out.push_back(person);
    }
    return out;
}

ItemPersonList boxSetTitleCast(const ItemPersonList &people)
{
    ItemPersonList out;
    std::copy_if(people.begin(), people.end(), std::back_inserter(out),
                 [](const ItemPerson &person) { return person.type == u"Actor" || person.type == u"GuestStar"; });
    return out;
}

// With a play list of an episode of series S, then film F, the children F, S, X rank 1, 0 and 2
// and come out as S, F, X. The first matching entry decides a series' place.
QList<AggregatedItem> inCollectionOrder(const QList<AggregatedItem> &children, const QList<AggregatedItem> &ordered)
{
    const auto position = [&ordered](const AggregatedItem &child) {
        for (qsizetype i = 0; i < ordered.size(); ++i) {
            if (ordered.at(i).id() == child.id() || ordered.at(i).seriesId() == child.id())
                return i;
        }
        return ordered.size();
    };
    QList<std::pair<qsizetype, AggregatedItem>> ranked;
    for (const AggregatedItem &child : children)
        ranked.append({position(child), child});
    // Children missing from the play list share the rank ordered.size(), so the sort has to be
    // stable to keep them in their incoming order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<AggregatedItem> out;
    for (const auto &entry : std::as_const(ranked))
        out.append(entry.second);
    return out;
}

} // namespace tarvo
