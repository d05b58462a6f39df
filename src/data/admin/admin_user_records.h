#pragma once

// What the users pages show of a server user, read once from the typed
// records, and the pure edits of a policy: list membership, the number
// fields of the permissions tab.

#include <server_core/models/server_user.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

struct AdminUserRow {
    QString id;
    QString name;    // trimmed; "Unknown" (the caller's text) when absent
    QString initial; // the first character of the shown name upper-cased, "?" when it is empty
    bool hasName = false;
    bool hasPassword = false;
    bool isAdministrator = false;
    bool isDisabled = false;
    bool remoteAccess = false;
    bool isHidden = false;
    bool isSelf = false; // the signed-in administrator: no delete, no disable
    bool hasImage = false;

    bool operator==(const AdminUserRow &) const = default;
};

// One row per user in the server's order; a missing policy or flag counts as
// false.
QList<AdminUserRow> adminUserRows(const QList<ServerUser> &users, const QString &unknownName, const QString &selfId);

// The rows whose name, lower-cased, contains the trimmed query lower-cased;
// every row for a blank query. A row without a name matches no query.
QList<AdminUserRow> filterAdminUsers(const QList<AdminUserRow> &rows, const QString &query);

// A copy of the list with the item added when checked and missing, else with
// its first occurrence removed.
QStringList toggledMembership(const QStringList &list, const QString &item, bool checked);

// A number field of the permissions tab read when a save starts.
struct PolicyNumberReading {
    enum class State { number, keep, invalid };
    State state = State::keep;
    qint64 value = 0;
};
enum class EmptyPolicyNumber { noLimit, keepLoaded };
// Empty text: 0 (the server's "no limit") or the loaded value kept; text that
// is not a whole number: invalid (the field is marked, nothing is sent).
PolicyNumberReading readPolicyNumber(const QString &text, EmptyPolicyNumber empty);

} // namespace tarvo
