/*
 * Turns an icon name into the path data the chrome draws. A name first passes through the alias
 * table, then is looked up in the shared icon catalogue, and only if the catalogue lacks it in the
 * glyph table kept here. The check for a known name takes the same alias step and consults the
 * same two sources. Both tables are built on first use and are read-only afterwards.
 */
#include "ui/widgets/chrome/chrome_icons.h"

#include "design/icon_catalogue.h"

#include <QHash>

namespace tarvo {

namespace {

// Maps an icon name to another name that has a drawing. The lookup runs once and is not repeated,
// so a target must itself be a catalogue name or a key of the table below; an alias pointing at
// another alias would not be followed. For example, groups becomes people, which the table below
// can draw.
const QHash<QString, QString> &chromeIconAliases()
{
    // A function-local static is built once, on the first call, so returning a reference to it is
    // valid and costs no copy.
    static const QHash<QString, QString> table{
        {QStringLiteral("manage_accounts"), QStringLiteral("person")},
        {QStringLiteral("notifications_active"), QStringLiteral("notifications")},
        {QStringLiteral("genres"), QStringLiteral("category")},
        {QStringLiteral("clapperboard"), QStringLiteral("movie")},
        {QStringLiteral("groups"), QStringLiteral("people")},
        {QStringLiteral("video_library_outlined"), QStringLiteral("video_library")},
        {QStringLiteral("seerr_outlined"), QStringLiteral("seerr")},
        {QStringLiteral("replay_10"), QStringLiteral("refresh")},
    };
    return table;
}

// Path data keyed by the name after aliasing. A key that is also an alias is not reached: an entry
// for replay_10 would have no effect while the alias sends that name to refresh. These paths are
// reported as filled, not stroked, so an outline has to be drawn as a shape of its own.
// Coordinates use the 24 by 24 box; stop, for instance, is a square from 6 to 18 on both axes.
const QHash<QString, QString> &chromeOwnGlyphs()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("skip_next"), QStringLiteral("M6 18l8.5-6L6 6v12zM16 6v12h2V6h-2z")},
        {QStringLiteral("skip_previous"), QStringLiteral("M6 6h2v12H6zm3.5 6l8.5 6V6z")},
        {QStringLiteral("stop"), QStringLiteral("M6 6h12v12H6z")},
        {QStringLiteral("people"),
         QStringLiteral("M16 11c1.66 0 2.99-1.34 2.99-3S17.66 5 16 5c-1.66 0-3 1.34-3 3s1.34 3 3 3zm-8 0c1.66 0 2.99-1.34 "
                        "2.99-3S9.66 5 8 5C6.34 5 5 6.34 5 8s1.34 3 3 3zm0 2c-2.33 0-7 1.17-7 3.5V19h14v-2.5c0-2.33-4.67-"
                        "3.5-7-3.5zm8 0c-.29 0-.62.02-.97.05 1.16.84 1.97 1.97 1.97 3.45V19h6v-2.5c0-2.33-4.67-3.5-7-3.5z")},
        {QStringLiteral("video_library"),
         QStringLiteral("M4 6H2v14c0 1.1.9 2 2 2h14v-2H4V6zm16-4H8c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V4c0-"
                        "1.1-.9-2-2-2zm-8 12.5v-9l6 4.5-6 4.5z")},
        {QStringLiteral("photo_library"),
         QStringLiteral("M22 16V4c0-1.1-.9-2-2-2H8c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2zm-11-4l2.03 2.71L16 "
                        "11l4 5H8l3-4zM2 6v14c0 1.1.9 2 2 2h14v-2H4V6H2z")},
        {QStringLiteral("menu_book"),
         QStringLiteral("M21 5c-1.11-.35-2.33-.5-3.5-.5-1.95 0-4.05.4-5.5 1.5-1.45-1.1-3.55-1.5-5.5-1.5S2.45 4.9 1 6v14.65c0 "
                        ".25.25.5.5.5.1 0 .15-.05.25-.05C3.1 20.45 5.05 20 6.5 20c1.95 0 4.05.4 5.5 1.5 1.35-.85 3.8-1.5 "
                        "5.5-1.5 1.65 0 3.35.3 4.75 1.05.1.05.15.05.25.05.25 0 .5-.25.5-.5V6c-.6-.45-1.25-.75-2-1zm0 13.5c-"
                        "1.1-.35-2.3-.5-3.5-.5-1.7 0-4.15.65-5.5 1.5V8c1.35-.85 3.8-1.5 5.5-1.5 1.2 0 2.4.15 3.5.5v11.5z")},
        {QStringLiteral("collections_bookmark"),
         QStringLiteral("M4 6H2v14c0 1.1.9 2 2 2h14v-2H4V6zm16-4H8c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V4c0-"
                        "1.1-.9-2-2-2zm0 10l-2.5-1.5L15 12V4h5v8z")},
        {QStringLiteral("cloud_off"),
         QStringLiteral("M19.35 10.04C18.67 6.59 15.64 4 12 4c-1.48 0-2.85.43-4.01 1.17l1.46 1.46C10.21 6.23 11.08 6 12 6c3.04 "
                        "0 5.5 2.46 5.5 5.5v.5H19c1.66 0 3 1.34 3 3 0 1.13-.64 2.11-1.56 2.62l1.45 1.45C23.16 18.16 24 16.68 "
                        "24 15c0-2.64-2.05-4.78-4.65-4.96zM3 5.27l2.75 2.74C2.56 8.15 0 10.77 0 14c0 3.31 2.69 6 6 6h11.73l2 "
                        "2L21 20.73 4.27 4 3 5.27zM7.73 10l8 8H6c-2.21 0-4-1.79-4-4s1.79-4 4-4h1.73z")},
        {QStringLiteral("wifi_off"),
         QStringLiteral("M23.64 7c-.45-.34-4.93-4-11.64-4-1.5 0-2.89.19-4.15.48L18.18 13.8 23.64 7zm-6.6 8.22L3.27 1.44 2 "
                        "2.72l2.05 2.06C1.91 5.76.59 6.82.36 7l11.63 14.49.01.01.01-.01 3.9-4.86 3.32 3.32 1.27-1.27-3.46-3.46z")},
        {QStringLiteral("open_in_new"),
         QStringLiteral("M19 19H5V5h7V3H5c-1.11 0-2 .9-2 2v14c0 1.1.89 2 2 2h14c1.1 0 2-.9 2-2v-7h-2v7zM14 3v2h3.59l-9.83 "
                        "9.83 1.41 1.41L19 6.41V10h2V3h-7z")},
        {QStringLiteral("settings_remote"),
         QStringLiteral("M15 9H9c-.55 0-1 .45-1 1v12c0 .55.45 1 1 1h6c.55 0 1-.45 1-1V10c0-.55-.45-1-1-1zm-3 6c-1.1 0-2-.9-2-"
                        "2s.9-2 2-2 2 .9 2 2-.9 2-2 2zM7.05 6.05l1.41 1.41C9.37 6.56 10.62 6 12 6s2.63.56 3.54 1.46l1.41-"
                        "1.41C15.68 4.78 13.93 4 12 4s-3.68.78-4.95 2.05zM12 0C8.96 0 6.21 1.23 4.22 3.22l1.41 1.41C7.26 "
                        "3.01 9.51 2 12 2s4.74 1.01 6.36 2.64l1.41-1.41C17.79 1.23 15.04 0 12 0z")},
        {QStringLiteral("folder_outlined"),
         QStringLiteral("M9.17 6l2 2H20v10H4V6h5.17M10 4H4c-1.1 0-1.99.9-1.99 2L2 18c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V8c0-1.1-"
                        ".9-2-2-2h-8l-2-2z")},
        {QStringLiteral("seerr"),
         QStringLiteral("M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20zm0 4a6 6 0 1 1 0 12a6 6 0 1 1 0-12zm0 3a3 3 0 1 0 0 6a3 3 0 "
                        "1 0 0-6z")},
        {QStringLiteral("expand_more"), QStringLiteral("M16.59 8.59L12 13.17 7.41 8.59 6 10l6 6 6-6z")},
        {QStringLiteral("arrow_forward"), QStringLiteral("M12 4l-1.41 1.41L16.17 11H4v2h12.17l-5.58 5.59L12 20l8-8z")},
        {QStringLiteral("logout"),
         QStringLiteral("M17 7l-1.41 1.41L18.17 11H8v2h10.17l-2.58 2.58L17 17l5-5zM4 5h8V3H4c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 "
                        "2h8v-2H4V5z")},
        {QStringLiteral("forward_10"), QStringLiteral("M12 4l-1.41 1.41L16.17 11H4v2h12.17l-5.58 5.59L12 20l8-8z")},
    };
    return table;
}

} // namespace

QVariantMap ChromeIcons::glyph(const QString &icon, bool apple)
{
    // The second argument is the fallback, so a name with no alias passes through unchanged.
    const QString name = chromeIconAliases().value(icon, icon);
    // The catalogue wins over the local table, so a local drawing goes unused once the catalogue
    // has the same name.
    if (IconCatalogue::contains(name)) {
        // The Apple variant exists only on this branch, where the name is first mapped to its
        // Cupertino counterpart; local glyphs look the same in both styles.
        const IconCatalogue::Glyph g = apple ? IconCatalogue::glyph(IconCatalogue::cupertinoGlyphFor(name))
                                             : IconCatalogue::materialGlyph(name);
        return {{QStringLiteral("path"), g.path}, {QStringLiteral("stroked"), g.stroked}};
    }
    // A name missing here too yields a default QString, so the caller gets an empty path and not
    // an error.
    return {{QStringLiteral("path"), chromeOwnGlyphs().value(name)}, {QStringLiteral("stroked"), false}};
}

bool ChromeIcons::known(const QString &icon)
{
    const QString name = chromeIconAliases().value(icon, icon);
    // Keep this in step with glyph(): a source consulted in only one of the two would make a
    // drawable icon count as unknown, or the reverse.
    return IconCatalogue::contains(name) || chromeOwnGlyphs().contains(name);
}

} // namespace tarvo
