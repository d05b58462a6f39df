/*
 * Turns screen sizes, counts and section data into geometry and keys, with no state kept between
 * calls. The people, chapter and media grids each fill in a set of options and pass through one
 * column calculation, so gaps and widths follow the same rules. The section helpers take a list of
 * open flags beside the sections, matched by index, and count a missing flag as open.
 */
#include "ui/screens/detail/spotlight/spotlight_layout.h"

#include "ui/components/media/card_rules.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tarvo {

double spotlightHeroWidthFor(double screenWidth)
{
    return std::clamp(screenWidth * 0.85, 450.0, 1100.0);
}

SpotlightStripGeometry spotlightStripGeometry(int cardCount, double available, double screenHeight, bool landscape,
                                              double desktopScale)
{
    SpotlightStripGeometry g;
    // Without cards the defaults stand: zero sizes and a spacing of 16.
    if (cardCount <= 0)
        return g;
    if (!landscape) {
        g.cardHeight = 150;
        g.sidePadding = 20;
        if (cardCount == 1) {
            g.fullWidth = true;
            // The 40 is the side padding of 20 on both sides.
            g.cardWidth = std::max(0.0, available - 40);
        } else {
            g.scrolls = true;
            g.cardWidth = 250;
            g.spacing = 12;
        }
        return g;
    }
    // The scaled cap is applied last, so it also wins over the floor of 120. At scale 1 a window
    // 1000 high gives 280, cut to 200.
    g.cardHeight = std::min(200 * desktopScale, std::max(120.0, screenHeight * 0.28));
    // 16:9 unless the cards would not fit side by side. Three cards in 1000 get (1000 - 32) / 3 =
    // 322.7 instead of 355.6, and the height stays. The 16 must match the default spacing, which
    // this branch leaves in place.
    g.cardWidth = std::max(0.0, std::min(g.cardHeight * 16 / 9, (available - 16.0 * (cardCount - 1)) / cardCount));
    return g;
}

SpotlightGridMetrics spotlightGridMetrics(int maxColumns, int minColumns, double targetCellWidth,
                                          double availableWidth, const SpotlightGridOptions &options)
{
    SpotlightGridMetrics m;
    // A row of n cells has n - 1 gaps, so one gap is added to the width before dividing. A width
    // of 1000 with target 150 and gap 12 gives 1012 / 162, so 6 columns of 156.
    const double fit = std::floor((availableWidth + options.minSpacing) / (targetCellWidth + options.minSpacing));
    // Clamped while still a double, so a huge width cannot overflow the int. The minimum must be
    // at least 1, as the column count divides below.
    m.columns = int(std::clamp(fit, double(minColumns), double(maxColumns)));
    const auto widthWith = [&](double spacing) {
        return std::clamp(std::floor((availableWidth - (m.columns - 1) * spacing) / m.columns), 0.0,
                          options.maxCellWidth);
    };
    m.spacing = options.minSpacing;
    // The wider gap is worked out from the cell width at the smallest gap. The cells then shrink
    // to make room for it, while the column count stays.
    if (options.focusExpansion)
        m.spacing = cards::focusGap(widthWith(options.minSpacing), options.tv, options.minSpacing);
    m.cellWidth = widthWith(m.spacing);
    m.runSpacing = options.minRunSpacing;
    // The ratio is width over height, so the division gives the cell's height, which is what grows
    // towards the next row.
    if (options.focusExpansion && options.aspectRatio > 0)
        m.runSpacing = cards::focusGap(m.cellWidth / options.aspectRatio, options.tv, options.minRunSpacing);
    return m;
}

SpotlightGridMetrics spotlightPeopleGrid(double width, bool focusExpansion, bool tv)
{
    SpotlightGridOptions o;
    o.focusExpansion = focusExpansion;
    o.minSpacing = 16;
    o.minRunSpacing = 16;
    o.tv = tv;
    return spotlightGridMetrics(9, 3, 110, width, o);
}

SpotlightGridMetrics spotlightChaptersGrid(double width, bool focusExpansion, bool tv)
{
    SpotlightGridOptions o;
    o.focusExpansion = focusExpansion;
    o.aspectRatio = 16.0 / 9.0;
    o.minRunSpacing = 12;
    o.tv = tv;
    return spotlightGridMetrics(5, 2, 220, width, o);
}

SpotlightGridMetrics spotlightMediaGrid(double width, bool landscapeCells, double aspectRatio, bool focusExpansion,
                                        bool tv)
{
    SpotlightGridOptions o;
    o.aspectRatio = aspectRatio;
    o.focusExpansion = focusExpansion;
    o.maxCellWidth = 300;
    o.tv = tv;
    return landscapeCells ? spotlightGridMetrics(5, 2, 220, width, o) : spotlightGridMetrics(7, 2, 150, width, o);
}

QStringList spotlightCellKeys(const QStringList &texts)
{
    QHash<QString, int> seen;
    QStringList keys;
    keys.reserve(texts.size());
    for (const QString &text : texts) {
        // The first use keeps its text: "a", "a", "a" become "a", "a#1", "a#2".
        const int repeat = seen.value(text, 0);
        seen.insert(text, repeat + 1);
        keys.append(repeat == 0 ? text : text + u'#' + QString::number(repeat));
    }
    return keys;
}

QList<SpotlightPersonRow> spotlightDedupePeople(const QList<SpotlightPersonRow> &people)
{
    QList<SpotlightPersonRow> out;
    // Positions in `out`, which stay right because entries are only appended.
    QHash<QString, qsizetype> at;
    for (const SpotlightPersonRow &row : people) {
        const QString key = !row.person.id.isEmpty() ? row.person.id : row.person.name;
        if (key.isEmpty())
            continue;
        const auto found = at.constFind(key);
        if (found == at.constEnd()) {
            at.insert(key, out.size());
            out.append(row);
            continue;
        }
        // The repeat is merged into the first entry, which keeps its place and its other fields.
        // "Actor" then "Director" gives two roles and the joined text; a third "Actor" changes
        // nothing.
        SpotlightPersonRow &stored = out[*found];
        QStringList roles;
        const auto add = [&roles](const QString &role) {
            if (!role.isEmpty() && !roles.contains(role))
                roles.append(role);
        };
        for (const QString &role : stored.roles)
            add(role);
        for (const QString &role : row.roles)
            add(role);
        // A merged entry's role is its roles joined: only a single one counts.
        if (stored.roles.isEmpty())
            add(stored.person.role);
        if (row.roles.isEmpty())
            add(row.person.role);
        if (!roles.isEmpty()) {
            stored.roles = roles;
            stored.person.role = roles.join(QStringLiteral(" \u00b7 "));
        }
    }
    return out;
}

SpotlightPanelGeometry spotlightPanelGeometry(QSizeF screen, bool tv, bool phone)
{
    SpotlightPanelGeometry g;
    g.compact = (phone && !tv) || screen.width() < 600;
    g.closeButton = !tv;
    if (g.compact) {
        g.width = screen.width();
        g.height = screen.height();
        g.radius = 0;
        g.border = false;
        g.scrollbar = false;
        return g;
    }
    g.width = std::clamp(screen.width() * 0.82, 0.0, 1100.0);
    g.height = screen.height() * 0.85;
    g.scrollbar = !tv;
    return g;
}

QString spotlightSectionKey(const SpotlightSection &section, int index)
{
    if (!section.id.isEmpty())
        return section.id;
    if (!section.title.isEmpty())
        return section.title;
    return QString::number(index);
}

std::optional<int> spotlightFirstFocusSection(const QList<SpotlightSection> &sections, const QList<bool> &expanded)
{
    for (int i = 0; i < sections.size(); ++i) {
        if (sections[i].focusable && expanded.value(i, true))
            return i;
    }
    return std::nullopt;
}

double spotlightSectionGap(const QList<SpotlightSection> &sections, const QList<bool> &expanded, int index)
{
    // An index equal to the section count is accepted and gives the gap after the last section.
    if (index <= 0 || index > sections.size())
        return 0;
    const bool collapsedBefore = sections[index - 1].collapsible && !expanded.value(index - 1, true);
    return collapsedBefore ? 8 : 24;
}

QString spotlightLongestWord(const QString &title)
{
    QString longest;
    for (const QString &word : title.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (word.size() > longest.size())
            longest = word;
    }
    return longest;
}

double spotlightTitleSize(const QString &title, double baseSize, const SpotlightTitleFits &fits)
{
    if (title.trimmed().isEmpty())
        return baseSize;
    const double minimum = 0.72 * baseSize;
    const QString word = spotlightLongestWord(title);
    const auto fitsAt = [&](double size) {
        return (word.isEmpty() || fits(word, size, 1)) && fits(title, size, 2);
    };
    double size = baseSize;
    // From 20 the minimum is 14.4, so 20 down to 15 are tested and 14 is taken as it is.
    while (size > minimum && !fitsAt(size))
        size -= 1;
    return size;
}

} // namespace tarvo
