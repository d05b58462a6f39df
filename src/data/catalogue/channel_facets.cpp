/*
 * Turns a live channel's name and raw JSON into country, package and tag lists, then merges many
 * such lists into counted filter options. fromChannel gathers the tags first, because the country
 * and package passes scan them along with the name. Its lists are filled through addUnique and so
 * keep the order in which values were found. channelFilterOptions takes plain string lists, so it
 * can serve each of the three facets.
 */
#include "data/catalogue/channel_facets.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace tarvo {

namespace {

// The comparison is exact, so "News" and "news" both stay; channelFilterOptions is what merges
// spellings.
void addUnique(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list.push_back(value);
}

// Several codes share one label, so "GB" and "UK" fall into the same facet. An unknown code gives
// an empty string, which fromChannel must drop.
QString countryLabel(const QString &code)
{
    static const QHash<QString, QString> table = {
        {"PR", "PR | Puerto Rico"}, {"DR", "DR | Dominican Republic"}, {"DO", "DR | Dominican Republic"},
        {"CH", "CH | China"}, {"CN", "CH | China"}, {"US", "US | United States"}, {"USA", "US | United States"},
        {"UK", "UK | United Kingdom"}, {"GB", "UK | United Kingdom"}, {"CA", "CA | Canada"}, {"MX", "MX | Mexico"},
        {"ES", "ES | Spain"}, {"FR", "FR | France"}, {"DE", "DE | Germany"}, {"IT", "IT | Italy"}, {"JP", "JP | Japan"},
        {"KR", "KR | South Korea"}, {"IN", "IN | India"}, {"PH", "PH | Philippines"}, {"TW", "TW | Taiwan"},
        {"HK", "HK | Hong Kong"}, {"BR", "BR | Brazil"}, {"PT", "PT | Portugal"}, {"AU", "AU | Australia"},
    };
    return table.value(code);
}

} // namespace

ChannelFacets ChannelFacets::fromChannel(const QString &channelName, const Json &raw)
{
    ChannelFacets f;
    for (std::string_view key : {"Tags", "Genres"}) {
        const Json *list = jsonread::find(raw, key);
        if (!list || !list->is_array())
            continue;
        for (const auto &e : *list) {
            if (!e.is_string())
                continue;
            // One entry may pack several tags: "Sports; News;" gives "Sports" and "News", and the
            // empty piece after the last semicolon is dropped.
            for (const QString &piece : jsonread::toQString(e.get_ref<const std::string &>()).split(QLatin1Char(';'))) {
                const QString t = piece.trimmed();
                if (!t.isEmpty())
                    addUnique(f.tags, t);
            }
        }
    }

    // The code must be the whole text or be followed by a separator: "US | ESPN" and "US" give US,
    // while "USA NETWORK" gives nothing. Other short prefixes such as "PPV:" match too and are
    // ruled out by the empty label.
    static const QRegularExpression countryRe(QStringLiteral("^([A-Z]{2,3})(?:\\s*[|:\\-]|$)"));
    // The name comes first, so a country or college package found in it leads its list.
    QStringList texts{channelName};
    texts += f.tags;
    for (const QString &text : texts) {
        const QString t = text.trimmed().toUpper();
        if (const auto m = countryRe.match(t); m.hasMatch()) {
            const QString label = countryLabel(m.captured(1));
            if (!label.isEmpty())
                addUnique(f.countries, label);
        }
        if (t == QLatin1String("PUERTO RICO"))
            addUnique(f.countries, QStringLiteral("PR | Puerto Rico"));
        else if (t == QLatin1String("DOMINICAN REPUBLIC"))
            addUnique(f.countries, QStringLiteral("DR | Dominican Republic"));
        else if (t == QLatin1String("CHINA"))
            addUnique(f.countries, QStringLiteral("CH | China"));
    }

    // The labels are not exclusive: "NCAA FOOTBALL" gets both the football and the general NCAA
    // label, while "NCAAF" gets only football, because \bNCAA\b needs the word to end after the
    // last A.
    static const std::pair<QString, QRegularExpression> colleges[] = {
        {QStringLiteral("College football"), QRegularExpression(QStringLiteral("\\b(?:CFB|NCAA\\s*F)\\b|\\bCOLLEGE FOOTBALL\\b|\\bNCAA FOOTBALL\\b"))},
        {QStringLiteral("College basketball"),
         QRegularExpression(QStringLiteral("\\b(?:CBB|NCAA\\s*B)\\b|\\bCOLLEGE BASKETBALL\\b|\\bNCAA BASKETBALL\\b|\\bMARCH MADNESS\\b"))},
        {QStringLiteral("College baseball"), QRegularExpression(QStringLiteral("\\bCOLLEGE BASEBALL\\b|\\bNCAA BASEBALL\\b"))},
        {QStringLiteral("College sports / NCAA"), QRegularExpression(QStringLiteral("\\bNCAA\\b|\\bCOLLEGE SPORTS?\\b"))},
    };
    for (const QString &text : texts) {
        const QString upper = text.toUpper();
        for (const auto &[label, re] : colleges)
            if (re.match(upper).hasMatch())
                addUnique(f.packages, label);
    }

    static const QRegularExpression ppv(QStringLiteral("\\bPPV\\b|LIVE EVENTS?"));
    for (const QString &tag : f.tags) {
        const QString upper = tag.toUpper();
        for (const char *league : {"NBA", "NFL", "MLB", "NHL", "UFC"}) {
            // Whole words only, so "WNBA PACKAGE" does not count as NBA.
            const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QLatin1String(league)));
            if (word.match(upper).hasMatch() && upper.contains(QLatin1String("PACKAGE")))
                addUnique(f.packages, QLatin1String(league));
        }
        if (upper == QLatin1String("1118") || ppv.match(upper).hasMatch())
            addUnique(f.packages, QStringLiteral("PPV / Live events"));
    }

    static const QRegularExpression prefix(QStringLiteral("^[A-Z]{2,3}\\s*[|:]\\s*"));
    static const QRegularExpression ppvStart(QStringLiteral("^PPV\\b"));
    static const QRegularExpression espn(QStringLiteral("^ESPN\\s*(?:PLUS|\\+)"));
    static const QRegularExpression flo(QStringLiteral("^FLO(?:SPORTS|\\s|:)"));
    // The start patterns are anchored, so a leading country code has to go first: "US | ESPN+ 1"
    // becomes "ESPN+ 1".
    QString rest = channelName.toUpper();
    if (const auto m = prefix.match(rest); m.hasMatch())
        rest = rest.mid(m.capturedEnd());
    if (ppvStart.match(rest).hasMatch())
        addUnique(f.packages, QStringLiteral("PPV / Live events"));
    if (espn.match(rest).hasMatch())
        addUnique(f.packages, QStringLiteral("ESPN+"));
    if (flo.match(rest).hasMatch())
        addUnique(f.packages, QStringLiteral("FloSports"));
    return f;
}

// Counts in how many sets each facet occurs, without regard to case. {"News", "news"} and {"NEWS"}
// give one option labelled "News", the spelling met first, with a count of 2.
std::vector<ChannelFilterOption> channelFilterOptions(const std::vector<QStringList> &facetSets)
{
    // Holds positions in `options` rather than pointers, since push_back may move the elements.
    // The positions no longer fit once the options are sorted.
    QHash<QString, std::size_t> byKey;
    std::vector<ChannelFilterOption> options;
    for (const QStringList &set : facetSets) {
        QSet<QString> counted;
        for (const QString &facet : set) {
            const QString key = facet.toLower();
            if (counted.contains(key))
                continue;
            counted.insert(key);
            auto it = byKey.find(key);
            if (it == byKey.end()) {
                it = byKey.insert(key, options.size());
                options.push_back({facet, 0});
            }
            ++options[it.value()].count;
        }
    }
    std::stable_sort(options.begin(), options.end(),
                     [](const auto &a, const auto &b) { return a.label.toLower() < b.label.toLower(); });
    return options;
}

} // namespace tarvo
