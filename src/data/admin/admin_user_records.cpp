/*
 * Flattens server users into plain rows for the users pages, filters those rows by name, and holds
 * two small helpers for editing a policy. adminUserRows settles the shown name and its initial
 * once, and filterAdminUsers then works on the rows alone. Each function returns a new value and
 * leaves its input untouched.
 */
#include "data/admin/admin_user_records.h"

#include <QTextBoundaryFinder>

namespace tarvo {

namespace {

QString firstGrapheme(const QString &text)
{
    // Cutting at a grapheme boundary keeps a letter together with its combining accents, or both
    // halves of a surrogate pair, where left(1) could split them.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text.left(1);
}

} // namespace

QList<AdminUserRow> adminUserRows(const QList<ServerUser> &users, const QString &unknownName, const QString &selfId)
{
    QList<AdminUserRow> rows;
    rows.reserve(users.size());
    for (const ServerUser &user : users) {
        AdminUserRow row;
        row.id = user.id;
        row.hasName = user.name.has_value();
        // A name of blanks only still sets hasName but trims to nothing, so its initial becomes
        // "?".
        row.name = (user.name ? *user.name : unknownName).trimmed();
        row.initial = row.name.isEmpty() ? QStringLiteral("?") : firstGrapheme(row.name).toUpper();
        row.hasPassword = user.hasPassword;
        row.hasImage = user.primaryImageTag && !user.primaryImageTag->isEmpty();
        if (user.policy) {
            row.isAdministrator = user.policy->isAdministrator;
            row.isDisabled = user.policy->isDisabled;
            row.remoteAccess = user.policy->enableRemoteAccess;
            row.isHidden = user.policy->isHidden;
        }
        // Without the check, an empty selfId would match a user whose id is empty too.
        row.isSelf = !selfId.isEmpty() && user.id == selfId;
        rows.append(std::move(row));
    }
    return rows;
}

QList<AdminUserRow> filterAdminUsers(const QList<AdminUserRow> &rows, const QString &query)
{
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty())
        return rows;
    QList<AdminUserRow> out;
    for (const AdminUserRow &row : rows)
        if (row.hasName && row.name.toLower().contains(wanted))
            out.append(row);
    return out;
}

QStringList toggledMembership(const QStringList &list, const QString &item, bool checked)
{
    QStringList copy = list;
    if (checked) {
        if (!copy.contains(item))
            copy.append(item);
    } else {
        copy.removeOne(item);
    }
    return copy;
}

PolicyNumberReading readPolicyNumber(const QString &text, EmptyPolicyNumber empty)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return empty == EmptyPolicyNumber::noLimit ? PolicyNumberReading{PolicyNumberReading::State::number, 0}
                                                   : PolicyNumberReading{PolicyNumberReading::State::keep, 0};
    bool ok = false;
    // Fractions, trailing letters and values beyond 64 bits fail here; a sign is accepted, so "-1"
    // reads as the number -1.
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)
        return {PolicyNumberReading::State::invalid, 0};
    return {PolicyNumberReading::State::number, value};
}

} // namespace tarvo
