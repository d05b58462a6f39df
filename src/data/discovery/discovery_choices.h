#pragma once

// What the discovery tab can show: the subjects of the book catalogue and the
// genres of the audiobook catalogue, the choice before the user made one, its
// order, how it is stored (the same for every server and user) and the
// working selection of a picker panel.

#include <QString>
#include <QStringList>

#include <QCoroTask>

namespace tarvo {

class UserPreferences;

namespace discovery_choices {

inline const QString kSubjectsKey = QStringLiteral("book_discover_subjects");
inline const QString kGenresKey = QStringLiteral("book_discover_audiobook_genres");

// Which catalogue a list belongs to.
enum class Catalogue { subjects, genres };

const QStringList &selectable(Catalogue catalogue);
const QStringList &defaults(Catalogue catalogue);
// The label a chip, a row header and a picker row show.
QString labelOf(Catalogue catalogue, const QString &entry);
// Subjects by their labels, genres by their texts; character codes decide.
QStringList sorted(Catalogue catalogue, QStringList entries);
// Entries that can be chosen, repeats dropped (the first stays).
QStringList filtered(Catalogue catalogue, const QStringList &entries);
// Same length and every entry of `next` in `current`: a reordering is no change.
bool sameChoice(const QStringList &current, const QStringList &next);

// The stored choice applied to the current one: the stored list filtered and
// sorted when any entry remains, else `current`.
QStringList readStored(Catalogue catalogue, const UserPreferences &preferences, const QStringList &current);
// Writes the applied choice, sorted.
QCoro::Task<> store(Catalogue catalogue, UserPreferences &preferences, QStringList applied);

} // namespace discovery_choices

// The working selection of a picker panel: starts as the choice, keeps the
// order of insertion, and never loses its last entry.
class DiscoveryChoiceSelection {
public:
    explicit DiscoveryChoiceSelection(QStringList start = {}) : m_entries(std::move(start)) {}

    bool contains(const QString &entry) const { return m_entries.contains(entry); }
    // Checks or unchecks; unchecking the last entry leaves it checked.
    // Answers whether the selection changed.
    bool set(const QString &entry, bool checked);
    bool toggle(const QString &entry) { return set(entry, !contains(entry)); }
    const QStringList &entries() const { return m_entries; }

private:
    QStringList m_entries;
};

} // namespace tarvo
