#pragma once

// Visual themes from outside the application: the companion plugin's themes
// of a server, cached on disk per server, and the themes the user saved from
// the public theme catalogue (the theme store). Every theme is checked before
// use (its size, a JSON object the theme reader accepts, the catalogue's hash
// where it gives one) and written whole: a temporary file renamed over the old.

#include <design/theme_spec.h>

#include <nlohmann/json.hpp>

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class HttpClient;
class ThemeRegistry;

namespace plugin_themes {

// A theme's JSON larger than this is refused.
inline constexpr qint64 kMaxThemeBytes = 512 * 1024;

// The file stem of a cached plugin theme: the id trimmed and lower-cased,
// every run outside a-z, 0-9, "_" and "-" one "_"; "theme" when that is empty.
QString cachedThemeStem(const QString &id);
// The file stem of a store theme: the id lower-cased, the same runs replaced.
QString storeThemeStem(const QString &id);
// A server key made safe as a folder name (the key itself stays as it is elsewhere).
QString safeFolderName(const QString &key);
// The theme objects of the plugin's answer: a list, a "themes" or "items"
// list, or the object values of an object.
QList<nlohmann::ordered_json> themeObjects(const nlohmann::ordered_json &payload);
// The theme of a JSON object, or none when it is too large or not a theme.
ThemeSpecPtr themeOf(const nlohmann::ordered_json &object);

// Worker-side file work. The ".json" files of a folder as themes (sorted by
// path when asked), skipping what does not read; and the folder made to hold
// exactly these themes (other ".json" files deleted, other files kept).
QList<ThemeSpecPtr> loadThemeFolder(const QString &folder, bool sortByPath);
// One theme read from a folder, with the file it came from.
struct ThemeFile {
    ThemeSpecPtr spec;
    QString path;
};
// The themes of a folder with their files, sorted by path; what does not read is skipped.
QList<ThemeFile> loadThemeFiles(const QString &folder);
// A server's cached plugin themes as its saved-themes page lists them: the
// folder's themes without the built-in ids, by lower-cased name (files of
// one name in path order).
QList<ThemeFile> listSavedThemes(const QString &folder);
bool writeThemeFolder(const QString &folder, const QList<ThemeSpecPtr> &themes);
bool writeThemeFile(const QString &path, const QByteArray &text);

} // namespace plugin_themes

// The address of the public theme catalogue (a setting of the build; empty:
// the catalogue cannot be fetched).
struct ThemeCatalogueAddress {
    QString base;
};

// One entry of the public theme catalogue.
struct ThemeStoreCatalogEntry {
    QString id;
    QString displayName;
    std::optional<QString> description;
    QString file;                  // relative to the catalogue's address
    std::optional<QString> sha256; // lower-case hexadecimal, when the catalogue gives one

    bool operator==(const ThemeStoreCatalogEntry &) const = default;
};

// The themes the user saved from the public catalogue: loaded into the theme
// registry at start-up, saved and deleted by the theme store screen.
class ThemeStoreService {
public:
    static const QSet<QString> &reservedIds();

    struct Collaborators {
        std::shared_ptr<ThemeRegistry> registry;
        // The themes folder ("themes" under the offline root), made when missing.
        std::function<QCoro::Task<QString>()> themesFolder;
        // The catalogue's address, ending in "/"; "index.json" and each
        // entry's file are below it.
        QString catalogueBase;
        // The client of the catalogue's host (no server credentials).
        std::shared_ptr<HttpClient> http;
    };

    explicit ThemeStoreService(Collaborators collaborators);

    // Registers every saved store theme; never raises.
    QCoro::Task<void> loadAndRegister();
    // The catalogue's entries; raises on a failed request or malformed JSON.
    QCoro::Task<QList<ThemeStoreCatalogEntry>> fetchCatalog();
    // One theme file of the catalogue, checked; raises when it cannot be used.
    QCoro::Task<ThemeSpecPtr> fetchThemeSpec(ThemeStoreCatalogEntry entry);
    QCoro::Task<void> saveStoreTheme(ThemeSpecPtr spec);
    QCoro::Task<void> deleteStoreTheme(QString id);
    QSet<QString> savedStoreThemeIds() const;

    // The catalogue's entries of an index document.
    static QList<ThemeStoreCatalogEntry> parseCatalog(const nlohmann::ordered_json &index);
    // A catalogue file path that stays below the catalogue's address.
    static bool isSafeCatalogPath(const QString &file);

private:
    QCoro::Task<QString> storeDir();

    Collaborators m_c;
};

} // namespace tarvo
