#include "design/icon_catalogue.h"
#include "design/display_fonts.h"

#include "design_logging.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>

#include <algorithm>
#include <utility>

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

// One entry of the list, `"name": e88a,` with blanks around (the name of
// a-z, 0-9 and "_", four or five lower-case hex digits): its name and code
// point, or an empty name when the line is none.
std::pair<QLatin1String, int> codePointEntry(const char *at, const char *end)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
    const auto nameChar = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; };
    const auto hexValue = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    while (at < end && blank(*at))
        ++at;
    if (at == end || *at++ != '"')
        return {};
    const char *name = at;
    while (at < end && nameChar(*at))
        ++at;
    const qsizetype nameLength = at - name;
    if (nameLength == 0 || at == end || *at++ != '"' || at == end || *at++ != ':')
        return {};
    while (at < end && blank(*at))
        ++at;
    int code = 0;
    int digits = 0;
    for (; at < end && hexValue(*at) >= 0; ++at, ++digits)
        code = code * 16 + hexValue(*at);
    if (digits < 4 || digits > 5)
        return {};
    if (at < end && *at == ',')
        ++at;
    while (at < end && blank(*at))
        ++at;
    if (at != end)
        return {};
    return {QLatin1String(name, nameLength), code};
}

// The font's names and code points, from the list installed beside the font
// (lines of the form `"name": e88a,`). The file is read whole and its lines
// taken apart by hand: a line read and matched against a regular expression
// one at a time took 37 ms of the application's start under the sanitizers
// (QIODevice::readLine sizes a buffer for each of the 2,195 lines).
QHash<QString, int> readCodePoints()
{
    QHash<QString, int> codes;
    QFile file(QStringLiteral(TARVO_MATERIAL_ICONS_CODEPOINTS));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDesign) << "Cannot read the icon font's code points from" << file.fileName();
        return codes;
    }
    const QByteArray text = file.readAll();
    codes.reserve(text.count('\n') + 1);
    const char *at = text.constData();
    const char *const end = at + text.size();
    while (at < end) {
        const char *lineEnd = std::find(at, end, '\n');
        const auto [name, code] = codePointEntry(at, lineEnd);
        if (!name.isEmpty())
            codes.insert(QString(name), code);
        at = lineEnd == end ? end : lineEnd + 1;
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
