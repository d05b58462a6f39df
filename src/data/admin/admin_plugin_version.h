#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

struct VersionInfo;

// Plugin versions are free text: only their runs of ASCII digits count, number
// by number, a missing number counting as 0 and a run too long for 64 bits as
// 0. -1 when a is older, 0 when equal, 1 when newer.
int compareVersionStrings(const QString &a, const QString &b);

// The newest offered version (trimmed) that is newer than current; among equal
// ones the first in list order. None when no release is newer.
std::optional<QString> latestVersionAfter(const QString &current, const QList<VersionInfo> &releases);

// The first release whose trimmed version is exactly latestVersionAfter's answer.
std::optional<VersionInfo> latestVersionInfoAfter(const QString &current, const QList<VersionInfo> &releases);

} // namespace tarvo
