/*
 * Turns the icon name of an achievement into something that can be drawn. A name first goes
 * through iconKey(), which looks it up in a fixed sorted table and falls back to a default icon.
 * The resulting key then goes to glyphOf(), which pairs the glyph's text with the font family it
 * must be drawn in. Nearly all glyphs come from the icon catalogue's font; the crown has a font of
 * its own, loaded on first use and remembered for the rest of the run.
 */
#include "ui/components/achievements/achievement_icons.h"

#include "design/display_fonts.h"
#include "design/icon_catalogue.h"

#include <QFontDatabase>
#include <QLoggingCategory>

#include <algorithm>
#include <iterator>

Q_LOGGING_CATEGORY(lcAchievementIcons, "tarvotv.achievements.icons")

namespace tarvo::achievement_icons {

namespace {

// One accepted name and the icon it draws. Both pointers refer to string literals, so rows own
// nothing and can be constexpr.
struct Row {
    const char *name;
    const char *icon; // null: the icon of the same name
};

// Alphabetical by name. "diversity_3" is missing from the installed Material
// font: it draws the groups icon rather than nothing.
constexpr Row kTable[] = {
    {"ac_unit", nullptr}, {"alarm", nullptr}, {"album", nullptr}, {"all_inclusive", nullptr},
    {"archive", nullptr}, {"audiotrack", nullptr}, {"auto_awesome", nullptr}, {"auto_awesome_motion", nullptr},
    {"auto_fix_high", nullptr}, {"auto_stories", nullptr}, {"av_timer", nullptr}, {"award_star", "star"},
    {"beach_access", nullptr}, {"bed", nullptr}, {"bedtime", nullptr}, {"block", nullptr},
    {"blur_circular", nullptr}, {"blur_on", nullptr}, {"bolt", nullptr}, {"book", nullptr},
    {"brightness_5", nullptr}, {"cabin", nullptr}, {"cake", nullptr}, {"calendar_month", nullptr},
    {"calendar_today", nullptr}, {"calendar_view_week", nullptr}, {"castle", nullptr}, {"category", nullptr},
    {"celebration", nullptr}, {"chair", nullptr}, {"check_circle", nullptr}, {"checkroom", nullptr},
    {"cloud", nullptr}, {"code", nullptr}, {"collections_bookmark", nullptr}, {"connected_tv", nullptr},
    {"contrast", nullptr}, {"crop_square", nullptr}, {"crown", nullptr}, {"dark_mode", nullptr},
    {"date_range", nullptr}, {"devices", nullptr}, {"diamond", nullptr}, {"directions_run", nullptr},
    {"diversity_3", "groups"}, {"draw", nullptr}, {"eco", nullptr}, {"egg", nullptr},
    {"emoji_events", nullptr}, {"emoji_nature", nullptr}, {"event", nullptr}, {"event_available", nullptr},
    {"event_repeat", nullptr}, {"face", nullptr}, {"fastfood", nullptr}, {"favorite", nullptr},
    {"festival", nullptr}, {"flag", nullptr}, {"flash_on", nullptr}, {"flight_takeoff", nullptr},
    {"gavel", nullptr}, {"graphic_eq", nullptr}, {"grid_view", nullptr}, {"groups", nullptr},
    {"headphones", nullptr}, {"hiking", nullptr}, {"history", nullptr}, {"hotel", nullptr},
    {"hourglass_empty", nullptr}, {"icecream", nullptr}, {"insights", nullptr}, {"interests", nullptr},
    {"kitchen", nullptr}, {"landscape", nullptr}, {"language", nullptr}, {"leaderboard", nullptr},
    {"light_mode", nullptr}, {"live_tv", nullptr}, {"local_activity", nullptr}, {"local_fire_department", nullptr},
    {"local_movies", nullptr}, {"lock_clock", nullptr}, {"loyalty", nullptr}, {"menu_book", nullptr},
    {"military_tech", nullptr}, {"mood", nullptr}, {"movie", nullptr}, {"movie_filter", nullptr},
    {"museum", nullptr}, {"music_note", nullptr}, {"nightlight", nullptr}, {"nights_stay", nullptr},
    {"palette", nullptr}, {"park", nullptr}, {"pets", nullptr}, {"photo_camera", nullptr},
    {"psychology", nullptr}, {"public", nullptr}, {"radio", nullptr}, {"redeem", nullptr},
    {"rocket_launch", nullptr}, {"sailing", nullptr}, {"savings", nullptr}, {"school", nullptr},
    {"science", nullptr}, {"self_improvement", nullptr}, {"sentiment_very_satisfied", nullptr}, {"shield", nullptr},
    {"spa", nullptr}, {"speed", nullptr}, {"sports_esports", nullptr}, {"star", nullptr},
    {"stars", nullptr}, {"subscriptions", nullptr}, {"theater_comedy", nullptr}, {"theaters", nullptr},
    {"thumb_up", nullptr}, {"timer", nullptr}, {"trending_up", nullptr}, {"tv", nullptr},
    {"verified", nullptr}, {"videocam", nullptr}, {"visibility", nullptr}, {"weekend", nullptr},
    {"whatshot", nullptr}, {"workspace_premium", nullptr},
};

// Binary search, so the table must stay sorted by byte value as qstrcmp() compares. The underscore
// sorts before lowercase letters: "check_circle" has to precede "checkroom". A row in the wrong
// place could make its own or other names impossible to find.
const Row *find(const QString &name)
{
    // Characters outside Latin-1 turn into a substitute that occurs in no table name, so such
    // input simply finds nothing.
    const QByteArray latin = name.toLatin1();
    const auto *it = std::lower_bound(std::begin(kTable), std::end(kTable), latin,
                                      [](const Row &row, const QByteArray &n) { return qstrcmp(row.name, n.constData()) < 0; });
    // lower_bound() gives the first row not less than the name, which may be a different name or
    // the end; hence both checks.
    return it != std::end(kTable) && latin == it->name ? it : nullptr;
}

} // namespace

// Always returns a usable key. " Award_Star " is trimmed and lowercased, found, and gives "star";
// "movie" has no replacement icon and gives itself; blank or unknown names give "emoji_events".
QString iconKey(const QString &name)
{
    const QString wanted = name.trimmed().toLower();
    const Row *row = wanted.isEmpty() ? nullptr : find(wanted);
    if (!row)
        return QStringLiteral("emoji_events");
    return QLatin1String(row->icon ? row->icon : row->name);
}

// Lists the accepted names, not the icons they draw: "diversity_3" appears here although its icon
// is "groups".
QStringList tableNames()
{
    QStringList names;
    for (const Row &row : kTable)
        names.append(QLatin1String(row.name));
    return names;
}

QString crownFontFamily()
{
    // The initializer runs once, on the first call. A failure is remembered as well, so the
    // warning is logged a single time and later calls return the empty family without another
    // attempt.
    static const QString family = [] {
#ifdef TARVO_MDI_FONT
        const int id = DisplayFonts::addApplicationFont(QStringLiteral(TARVO_MDI_FONT));
        // A negative id means that loading failed. A font can also load without offering a family,
        // so the list is checked separately before first() is called on it.
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty())
            return families.first();
        qCWarning(lcAchievementIcons) << "Cannot load the crown's font" << TARVO_MDI_FONT;
#else
        qCWarning(lcAchievementIcons) << "The crown's font was not found at build time";
#endif
        return QString();
    }();
    return family;
}

// Expects a key from iconKey(), since the replacements in the table are not applied here. Text and
// family belong together: the same code point in another font may draw a different picture or
// none.
Glyph glyphOf(const QString &key)
{
    if (key == QLatin1String("crown")) {
        const QString family = crownFontFamily();
        if (!family.isEmpty())
            return {QString::fromUcs4(&kCrownCodePoint, 1), family};
        // Without that font the Material font's closest icon.
        return {IconCatalogue::glyphText(QStringLiteral("workspace_premium")), IconCatalogue::fontFamily()};
    }
    return {IconCatalogue::glyphText(key), IconCatalogue::fontFamily()};
}

} // namespace tarvo::achievement_icons
