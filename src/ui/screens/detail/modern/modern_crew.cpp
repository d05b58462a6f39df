#include "ui/screens/detail/modern/modern_crew.h"

#include "l10n/app_localizations.h"

#include <QRegularExpression>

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
        if (part.size() >= 2 && part == part.toUpper())
            part = part.left(1) + part.mid(1).toLower();
        lines.append(part);
    }
    return lines;
}

ItemPersonList modernCrewList(const ItemPersonList &directors, const ItemPersonList &writers,
                              const AppLocalizations &l10n)
{
    struct Entry {
        ItemPerson person;
        QStringList roles; // a set in insertion order
    };
    QList<Entry> entries;
    const auto keyOf = [](const ItemPerson &person) { return !person.id.isEmpty() ? person.id : person.name; };
    const auto find = [&](const QString &key) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (keyOf(entries.at(i).person) == key)
                return i;
        }
        return qsizetype(-1);
    };
    for (const ItemPerson &director : directors) {
        const QString key = keyOf(director);
        if (key.isEmpty())
            continue;
        const QString trimmed = director.role.trimmed();
        Entry entry{director, {trimmed.isEmpty() ? l10n.director() : trimmed}};
        if (const qsizetype at = find(key); at >= 0)
            entries[at] = entry;
        else
            entries.append(entry);
    }
    for (const ItemPerson &writer : writers) {
        const QString key = keyOf(writer);
        if (key.isEmpty())
            continue;
        const QString trimmed = writer.role.trimmed();
        const QString role = trimmed.isEmpty() ? l10n.writer() : trimmed;
        if (const qsizetype at = find(key); at >= 0) {
            if (!entries[at].roles.contains(role))
                entries[at].roles.append(role);
        } else {
            entries.append({writer, {role}});
        }
    }
    ItemPersonList out;
    for (const Entry &entry : std::as_const(entries)) {
        QStringList lines;
        for (const QString &role : entry.roles) {
            for (const QString &line : normalizedCrewRoleLines(role)) {
                if (!lines.contains(line))
                    lines.append(line);
            }
        }
        ItemPerson person = entry.person;
        person.role = lines.join(u'\n');
        out.push_back(person);
    }
    return out;
}

} // namespace tarvo
