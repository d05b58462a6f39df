/*
 * Orders free-text versions by the numbers found in them and picks the newest release above a
 * given version. Both lookups rest on the same comparison, so the version text and the release
 * record they return belong together.
 */
#include "data/admin/admin_plugin_version.h"

#include <server_core/models/admin.h>

#include <QVarLengthArray>

#include <limits>

namespace tarvo {

namespace {

// Collects each run of digits as one number and treats everything else as a separator:
// "v1.10-beta2" gives 1, 10, 2.
QVarLengthArray<qint64, 8> numbersOf(const QString &text)
{
    QVarLengthArray<qint64, 8> numbers;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const auto isDigit = [&text](qsizetype at) { return text.at(at) >= u'0' && text.at(at) <= u'9'; };
        if (!isDigit(i)) {
            ++i;
            continue;
        }
        qint64 value = 0;
        bool fits = true;
        for (; i < size && isDigit(i); ++i) {
            const int digit = text.at(i).unicode() - u'0';
            // Tests before multiplying, since signed overflow is undefined. 9223372036854775807
            // still fits, one more does not. The loop goes on to the end of the run even then, so
            // the leftover digits are not read as another number.
            if (fits && value > (std::numeric_limits<qint64>::max() - digit) / 10)
                fits = false;
            if (fits)
                value = value * 10 + digit;
        }
        numbers.append(fits ? value : 0);
    }
    return numbers;
}

} // namespace

int compareVersionStrings(const QString &a, const QString &b)
{
    const auto left = numbersOf(a);
    const auto right = numbersOf(b);
    const qsizetype n = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Padding with 0 makes "1.2" equal to "1.2.0", while "1.10" is newer than "1.9" because
        // numbers are compared, not characters.
        const qint64 x = i < left.size() ? left.at(i) : 0;
        const qint64 y = i < right.size() ? right.at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<QString> latestVersionAfter(const QString &current, const QList<VersionInfo> &releases)
{
    std::optional<QString> best;
    for (const VersionInfo &release : releases) {
        const QString text = release.version.trimmed();
        if (text.isEmpty())
            continue;
        // The strict comparison with the best so far keeps the earlier of two equal releases, such
        // as "2.0" before "2.0.0".
        if (compareVersionStrings(text, current) > 0 && (!best || compareVersionStrings(text, *best) > 0))
            best = text;
    }
    return best;
}

std::optional<VersionInfo> latestVersionInfoAfter(const QString &current, const QList<VersionInfo> &releases)
{
    const std::optional<QString> best = latestVersionAfter(current, releases);
    if (!best)
        return std::nullopt;
    // Matches by text, not by compareVersionStrings, so the record carries the very spelling that
    // was chosen.
    for (const VersionInfo &release : releases)
        if (release.version.trimmed() == *best)
            return release;
    return std::nullopt;
}

} // namespace tarvo
