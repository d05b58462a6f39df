/*
 * Finds a logo for a studio name in an index built from production companies. Companies are first
 * reduced to a name and a logo address without its query, then entered under two keys, the trimmed
 * lower-case name and the normalized one. A lookup tries the exact key, the normalized key and at
 * last the longest prefix match.
 */
#include "data/catalogue/studio_logos.h"

#include "data/repositories/tmdb_repository.h"

#include <QUrl>

namespace tarvo {

namespace {

// Replacing in place keeps the key at its first position, which decides ties in the prefix search.
void put(QList<std::pair<QString, QString>> &map, const QString &key, const QString &url)
{
    for (auto &entry : map) {
        if (entry.first == key) {
            entry.second = url;
            return;
        }
    }
    map.append({key, url});
}

std::optional<QString> find(const QList<std::pair<QString, QString>> &map, const QString &key)
{
    for (const auto &entry : map) {
        if (entry.first == key)
            return entry.second;
    }
    return std::nullopt;
}

} // namespace

QString normalizeStudioName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    // Letter by letter: only a to z are kept, and no full lower-case mapping
    // differs from the simple one in what it leaves of those.
    for (const QChar raw : name) {
        const QChar c = raw.toLower();
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out.append(c);
    }
    return out;
}

QList<StudioCompany> studioCompaniesOf(const QList<CompanyEntry> &companies)
{
    QList<StudioCompany> out;
    out.reserve(companies.size());
    for (const CompanyEntry &company : companies) {
        std::optional<QString> logo;
        if (company.imageUrl) {
            QUrl address(*company.imageUrl);
            // A null string removes the query altogether, including the question mark.
            address.setQuery(QString());
            logo = address.toString();
        }
        out.append({logo, company.name});
    }
    return out;
}

StudioLogoIndex studioLogoIndex(const QList<StudioCompany> &companies)
{
    StudioLogoIndex index;
    for (const StudioCompany &company : companies) {
        if (!company.logoUrl)
            continue;
        put(index.byName, company.name.trimmed().toLower(), *company.logoUrl);
        const QString normalized = normalizeStudioName(company.name);
        // A name written wholly in another script normalizes to nothing. Stored as a key, that
        // would be a prefix of every studio name.
        if (!normalized.isEmpty())
            put(index.byNormalizedName, normalized, *company.logoUrl);
    }
    return index;
}

std::optional<QString> studioLogoUrlFor(const QString &studioName, const StudioLogoIndex &index)
{
    if (index.byName.isEmpty() && index.byNormalizedName.isEmpty())
        return std::nullopt;
    const QString normalized = normalizeStudioName(studioName);
    if (const std::optional<QString> exact = find(index.byName, studioName.trimmed().toLower()))
        return exact;
    if (const std::optional<QString> plain = find(index.byNormalizedName, normalized))
        return plain;
    // Every key starts with an empty string, so without this return the longest key would match
    // any such name.
    if (normalized.isEmpty())
        return std::nullopt;
    std::optional<std::pair<QString, QString>> best;
    for (const auto &entry : index.byNormalizedName) {
        if (!entry.first.startsWith(normalized) && !normalized.startsWith(entry.first))
            continue;
        // "North Films Ltd." becomes "northfilmsltd"; with the keys "north" and "northfilms" both
        // match and the longer one wins. On equal length the earlier entry stays.
        if (!best || entry.first.size() > best->first.size())
            best = entry;
    }
    return best ? std::optional(best->second) : std::nullopt;
}

} // namespace tarvo
