#include "design/icon_catalogue.h"
#include "design/display_fonts.h"

#include "design_logging.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QRegularExpression>

namespace tarvo::IconCatalogue {

namespace {

// Names of this application's icons that the font calls otherwise.
constexpr std::pair<const char *, const char *> kAliases[] = {
    {"home_outlined", "home"},
    {"live_tv_outlined", "live_tv"},
    {"video_library_outlined", "video_library"},
    {"folder_outlined", "folder_open"},
    {"seerr", "explore"},
    {"seerr_outlined", "explore"},
    {"genres", "category"},
    {"clapperboard", "movie"},
    {"server", "dns"},
    {"crown", "workspace_premium"},
    {"owl", "nights_stay"},
    {"shuffle_rounded", "shuffle"},
    {"movie_outlined", "movie"},
    {"thumb_up_outlined", "thumb_up_off_alt"},
};

// The font's names and code points, from the list installed beside the font
// (lines of the form `"name": e88a,`).
QHash<QString, int> readCodePoints()
{
    QHash<QString, int> codes;
    QFile file(QStringLiteral(TARVO_MATERIAL_ICONS_CODEPOINTS));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDesign) << "Cannot read the icon font's code points from" << file.fileName();
        return codes;
    }
    static const QRegularExpression entry(QStringLiteral("^\\s*\"([a-z0-9_]+)\":\\s*([0-9a-f]{4,5}),?\\s*$"));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        const QRegularExpressionMatch match = entry.match(line);
        if (match.hasMatch())
            codes.insert(match.captured(1), match.captured(2).toInt(nullptr, 16));
    }
    for (const auto &[alias, name] : kAliases) {
        if (const int code = codes.value(QLatin1String(name)))
            codes.insert(QLatin1String(alias), code);
    }
    return codes;
}

const QHash<QString, int> &codePoints()
{
    static const QHash<QString, int> codes = readCodePoints();
    return codes;
}

const QHash<QString, QRgb> &colorOverrides()
{
    static const QHash<QString, QRgb> overrides = [] {
        QHash<QString, QRgb> h;
        auto add = [&h](std::initializer_list<const char *> names, QRgb c) {
            for (const char *n : names)
                h.insert(QLatin1String(n), c);
        };
        add({"palette", "color_lens", "shuffle", "live_tv", "live_tv_outlined", "tv"}, 0xFFAF52DE);
        add({"brightness_6", "brightness_medium", "category"}, 0xFFFF9500);
        add({"text_fields", "format_size", "list", "wifi", "info_outline", "home", "folder", "view_sidebar"},
            0xFF007AFF);
        add({"play_arrow", "download", "download_for_offline"}, 0xFF34C759);
        add({"volume_up", "notifications", "notifications_none", "movie"}, 0xFFFF3B30);
        add({"lock", "lock_outline", "tune"}, 0xFF8E8E93);
        add({"help_outline"}, 0xFF5856D6);
        add({"music_note", "favorite"}, 0xFFFF2D55);
        add({"star"}, 0xFFFFCC00);
        add({"subtitles", "opacity"}, 0xFF5AC8FA);
        return h;
    }();
    return overrides;
}

} // namespace

bool contains(const QString &icon) { return codePoints().contains(icon); }

int codePoint(const QString &icon) { return codePoints().value(icon); }

QString glyphText(const QString &icon)
{
    const int code = codePoint(icon);
    if (code == 0)
        return {};
    const char32_t cp = char32_t(code);
    return QString::fromUcs4(&cp, 1);
}

QString fontFamily()
{
    static const QString family = [] {
        const int id = DisplayFonts::addApplicationFont(QStringLiteral(TARVO_MATERIAL_ICONS_FONT));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty()) {
            qCWarning(lcDesign) << "Cannot load the icon font" << TARVO_MATERIAL_ICONS_FONT;
            return QString();
        }
        return families.first();
    }();
    return family;
}

QStringList aliasNames()
{
    QStringList out;
    for (const auto &[alias, name] : kAliases)
        out.append(QLatin1String(alias));
    return out;
}

QColor appleSettingsIconColor(const QString &icon)
{
    static const QRgb fallback[] = {0xFF34C759, 0xFF007AFF, 0xFFFF9500, 0xFFFF3B30, 0xFFAF52DE,
                                    0xFF5AC8FA, 0xFFFF2D55, 0xFF5856D6, 0xFFFFCC00, 0xFF30B0C7};
    if (auto it = colorOverrides().find(icon); it != colorOverrides().end())
        return QColor::fromRgba(*it);
    return QColor::fromRgba(fallback[codePoint(icon) % 10]);
}

} // namespace tarvo::IconCatalogue
