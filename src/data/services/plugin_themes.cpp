/*
 * Turns theme JSON from a plugin answer, a disk folder or the public catalogue into ThemeSpec
 * objects, and writes such specs back as files. The free functions do the parsing and the blocking
 * file work; ThemeStoreService hands its file work to a worker thread and awaits it. A catalogue
 * theme passes from index entry to checked download, then to a file in the "_store" folder and
 * last into the registry, and loadAndRegister later reads that folder back. File names come from
 * the theme's id, so saving and deleting must build them with the same stem function. Disk goes
 * before registry: a failed write or removal throws and leaves the registry as it was.
 */
#include "data/services/plugin_themes.h"

#include <design/builtin_themes.h>
#include <design/theme_registry.h>

#include <server_core/http_client.h>

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <stdexcept>

namespace tarvo {

Q_LOGGING_CATEGORY(lcThemes, "tarvotv.themes")

namespace plugin_themes {

namespace {

QString stemOf(QString text)
{
    // Admits lower-case letters only, so toLower() has to run first: "My Theme!" becomes
    // "my_theme_", while without it the capitals would turn into "_" as well.
    static const QRegularExpression others(QStringLiteral("[^a-z0-9_-]+"));
    return text.toLower().replace(others, QStringLiteral("_"));
}

bool isThemeFile(const QFileInfo &file) { return file.isFile() && file.filePath().toLower().endsWith(QLatin1String(".json")); }

} // namespace

QString cachedThemeStem(const QString &id)
{
    // Only an id that is blank after trimming reaches the "theme" fallback; "!!!" becomes "_" and
    // keeps that name.
    const QString stem = stemOf(id.trimmed());
    return stem.isEmpty() ? QStringLiteral("theme") : stem;
}

// Not trimmed, unlike cachedThemeStem: " Dark " gives "_dark_" here and "dark" there. A file can
// only be found again through the function that named it.
QString storeThemeStem(const QString &id) { return stemOf(id); }

QString safeFolderName(const QString &key)
{
    // Dots and slashes are replaced too, so a key of ".." becomes "_" and cannot climb out of its
    // parent folder. Case is kept, unlike in stemOf.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]+"));
    QString name = key;
    name.replace(unsafe, QStringLiteral("_"));
    // "_store" is the folder name storeDir uses, so a key of that name becomes "server__store" and
    // stays apart from the saved store themes. An empty key becomes "server_", since an empty name
    // would mean the parent folder itself.
    return name.isEmpty() || name == QLatin1String("_store") ? QStringLiteral("server_") + name : name;
}

QList<nlohmann::ordered_json> themeObjects(const nlohmann::ordered_json &payload)
{
    const nlohmann::ordered_json *list = nullptr;
    if (payload.is_array()) {
        list = &payload;
    } else if (payload.is_object()) {
        // The first key holding an array wins. An empty "themes" array still counts as found: the
        // result is then empty, and neither "items" nor the object's other values are looked at.
        for (const char *key : {"themes", "items"}) {
            const auto it = payload.find(key);
            if (!list && it != payload.end() && it->is_array())
                list = &*it;
        }
    }
    QList<nlohmann::ordered_json> out;
    if (list) {
        for (const auto &element : *list) {
            if (element.is_object())
                out.append(element);
        }
    } else if (payload.is_object()) {
        // Without a list, the values themselves are the candidates: {"a": {...}, "version": 1}
        // yields one object, and the number is passed over.
        for (const auto &value : payload) {
            if (value.is_object())
                out.append(value);
        }
    }
    return out;
}

ThemeSpecPtr themeOf(const nlohmann::ordered_json &object)
{
    // The size is that of the compact text dump() produces, so indentation in the source does not
    // count. Exactly 524288 bytes still passes.
    if (!object.is_object() || qint64(object.dump().size()) > kMaxThemeBytes)
        return nullptr;
    // A reader's exception becomes a null result, so that a caller going through many themes can
    // drop one and carry on.
    try {
        return std::make_shared<const ThemeSpec>(ThemeSpec::fromJson(object));
    } catch (const std::exception &error) {
        qCDebug(lcThemes) << "a theme was skipped:" << error.what();
        return nullptr;
    }
}

namespace {

QList<ThemeFile> readThemeFiles(const QString &folder, bool sortByPath)
{
    QList<ThemeFile> out;
    QDir dir(folder);
    if (!dir.exists())
        return out;
    QFileInfoList files = dir.entryInfoList(QDir::Files, sortByPath ? QDir::Name : QDir::NoSort);
    // Compares whole paths by code unit, which makes the order independent of the locale: "B.json"
    // comes before "a.json".
    if (sortByPath)
        std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) { return a.filePath() < b.filePath(); });
    for (const QFileInfo &file : files) {
        // The size is taken from the directory entry, so an oversized file is never read into
        // memory.
        if (!isThemeFile(file) || file.size() > kMaxThemeBytes)
            continue;
        QFile in(file.filePath());
        if (!in.open(QIODevice::ReadOnly))
            continue;
        // With the last argument false, parse() returns a discarded value for malformed text and
        // does not throw; a half-written file is thus skipped like one that is no theme.
        const nlohmann::ordered_json object = nlohmann::ordered_json::parse(in.readAll().toStdString(), nullptr, false);
        if (ThemeSpecPtr spec = object.is_discarded() ? nullptr : themeOf(object))
            out.append({spec, file.filePath()});
    }
    return out;
}

} // namespace

QList<ThemeSpecPtr> loadThemeFolder(const QString &folder, bool sortByPath)
{
    QList<ThemeSpecPtr> out;
    for (const ThemeFile &file : readThemeFiles(folder, sortByPath))
        out.append(file.spec);
    return out;
}

QList<ThemeFile> loadThemeFiles(const QString &folder) { return readThemeFiles(folder, true); }

QList<ThemeFile> listSavedThemes(const QString &folder)
{
    QList<ThemeFile> out = loadThemeFiles(folder);
    // Judged by the id inside the file, not by the file's name. The spec can be used untested
    // because readThemeFiles adds no null one.
    out.removeIf([](const ThemeFile &file) { return BuiltinThemes::isReserved(file.spec->id); });
    // Must be the stable sort: the list arrives in path order, and std::sort could swap two files
    // whose names differ only in case.
    std::stable_sort(out.begin(), out.end(), [](const ThemeFile &a, const ThemeFile &b) {
        return a.spec->displayName.toLower() < b.spec->displayName.toLower();
    });
    return out;
}

bool writeThemeFile(const QString &path, const QByteArray &text)
{
    QSaveFile file(path); // written beside, then renamed over the old file
    // The order of the tests matters. After a short write commit() is not reached, QSaveFile drops
    // its temporary file, and the old file stays untouched.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

bool writeThemeFolder(const QString &folder, const QList<ThemeSpecPtr> &themes)
{
    if (!QDir().mkpath(folder))
        return false;
    QSet<QString> written;
    bool ok = true;
    for (const ThemeSpecPtr &spec : themes) {
        const QString name = cachedThemeStem(spec->id) + QStringLiteral(".json");
        // Noted before the write and whatever its outcome, so a failed write does not let the
        // clean-up below delete the previous copy of that theme.
        written.insert(name);
        // The write stands left of "&& ok" so that it still runs after an earlier failure; the
        // other way round, one failure would skip the remaining themes.
        ok = writeThemeFile(QDir(folder).filePath(name), spec->toJsonText()) && ok;
    }
    // Runs even when a write failed. An empty theme list therefore clears the folder of its
    // ".json" files.
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
        if (isThemeFile(file) && !written.contains(file.fileName()))
            QFile::remove(file.filePath());
    }
    return ok;
}

} // namespace plugin_themes

// ---- the theme store ----------------------------------------------------------

const QSet<QString> &ThemeStoreService::reservedIds()
{
    static const QSet<QString> ids{QStringLiteral("velkora"), QStringLiteral("neon_pulse"), QStringLiteral("glass"),
                                   QStringLiteral("8bit_hero")};
    return ids;
}

ThemeStoreService::ThemeStoreService(Collaborators collaborators)
    : m_c(std::move(collaborators))
{
}

QCoro::Task<QString> ThemeStoreService::storeDir()
{
    // An empty string reports a missing callback, an empty themes folder or a folder that cannot
    // be made. Callers must test for it, as a relative path would otherwise be built from it.
    if (!m_c.themesFolder)
        co_return QString();
    const QString themes = co_await m_c.themesFolder();
    if (themes.isEmpty())
        co_return QString();
    const QString folder = QDir(themes).filePath(QStringLiteral("_store"));
    co_return QDir().mkpath(folder) ? folder : QString();
}

QCoro::Task<void> ThemeStoreService::loadAndRegister()
{
    if (!m_c.registry)
        co_return;
    // The local copy keeps the registry alive while this coroutine is suspended.
    const std::shared_ptr<ThemeRegistry> registry = m_c.registry;
    const QString folder = co_await storeDir();
    if (folder.isEmpty())
        co_return;
    // Reading happens on a worker thread. The themes come unsorted, so nothing may depend on the
    // order in which they are registered.
    QFuture<QList<ThemeSpecPtr>> loading = QtConcurrent::run(plugin_themes::loadThemeFolder, folder, false);
    const QList<ThemeSpecPtr> themes = co_await loading;
    for (const ThemeSpecPtr &spec : themes) {
        if (reservedIds().contains(spec->id))
            continue;
        // The try sits inside the loop so that one refused theme does not keep the rest from being
        // registered.
        try {
            registry->registerStoreTheme(spec);
        } catch (const std::exception &error) {
            qCDebug(lcThemes) << "a store theme was not registered:" << error.what();
        }
    }
}

// Works on the text alone, because fetchThemeSpec appends the path to the catalogue's address as
// it stands.
bool ThemeStoreService::isSafeCatalogPath(const QString &file)
{
    if (file.isEmpty() || file.startsWith(QLatin1Char('/')) || file.startsWith(QLatin1Char('\\')) || file.contains(QLatin1Char('\\')))
        return false;
    if (file.contains(QLatin1Char(':')) || file.startsWith(QLatin1String("//")))
        return false; // a scheme or a host of its own
    const QStringList parts = file.split(QLatin1Char('/'));
    // Compares whole segments: "a/../b.json" is refused, while "dark..v2.json" passes.
    return std::none_of(parts.begin(), parts.end(), [](const QString &p) { return p == QLatin1String(".."); });
}

QList<ThemeStoreCatalogEntry> ThemeStoreService::parseCatalog(const nlohmann::ordered_json &index)
{
    QList<ThemeStoreCatalogEntry> out;
    const auto themes = index.is_object() ? index.find("themes") : index.end();
    if (!index.is_object() || themes == index.end() || !themes->is_array())
        return out;
    // A null counts as missing, and a value that is not a string becomes its JSON text, so an id
    // of 7 reads as "7".
    const auto textOf = [](const nlohmann::ordered_json &object, const char *key) -> std::optional<QString> {
        const auto it = object.find(key);
        if (it == object.end() || it->is_null())
            return std::nullopt;
        return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
    };
    for (const auto &element : *themes) {
        if (!element.is_object())
            continue;
        ThemeStoreCatalogEntry entry;
        entry.id = textOf(element, "id").value_or(QString());
        // The id has to be read first, being the fallback here. An empty displayName is present,
        // so it stays empty.
        entry.displayName = textOf(element, "displayName").value_or(entry.id);
        entry.description = textOf(element, "description");
        entry.file = textOf(element, "file").value_or(QString());
        // Lower-cased because fetchThemeSpec compares it exactly with toHex(), which writes
        // lower-case digits.
        if (const std::optional<QString> hash = textOf(element, "sha256"))
            entry.sha256 = hash->trimmed().toLower();
        if (entry.id.isEmpty() || entry.file.isEmpty() || !isSafeCatalogPath(entry.file))
            continue; // a path leaving the catalogue is refused
        out.append(entry);
    }
    return out;
}

QCoro::Task<QList<ThemeStoreCatalogEntry>> ThemeStoreService::fetchCatalog()
{
    if (!m_c.http)
        throw std::runtime_error("The theme catalogue has no client");
    RequestOptions request;
    request.path = m_c.catalogueBase + QStringLiteral("index.json");
    request.responseType = ResponseType::plain;
    const std::shared_ptr<HttpClient> http = m_c.http;
    const HttpResponse answer = co_await http->fetch(std::move(request));
    // An empty body would make parse() throw; as "{}" it leads to an empty catalogue. Other
    // malformed text still throws on the next line.
    const QByteArray text = answer.rawBody.isEmpty() ? QByteArray("{}") : answer.rawBody;
    co_return parseCatalog(nlohmann::ordered_json::parse(text.toStdString()));
}

QCoro::Task<ThemeSpecPtr> ThemeStoreService::fetchThemeSpec(ThemeStoreCatalogEntry entry)
{
    if (!m_c.http)
        throw std::runtime_error("The theme catalogue has no client");
    // Repeated here because an entry need not come from parseCatalog.
    if (!isSafeCatalogPath(entry.file))
        throw std::invalid_argument("The theme's file leaves the catalogue");
    RequestOptions request;
    request.path = m_c.catalogueBase + entry.file;
    request.responseType = ResponseType::plain;
    const std::shared_ptr<HttpClient> http = m_c.http;
    const HttpResponse answer = co_await http->fetch(std::move(request));
    if (answer.rawBody.size() > plugin_themes::kMaxThemeBytes)
        throw std::invalid_argument("The theme file is too large");
    // Hashes the bytes as received, before parsing, since re-serialised JSON could differ in
    // spacing. An entry without a hash skips this test.
    if (entry.sha256
        && QCryptographicHash::hash(answer.rawBody, QCryptographicHash::Sha256).toHex() != entry.sha256->toLatin1())
        throw std::invalid_argument("The theme file does not match the catalogue's hash");
    const nlohmann::ordered_json object = nlohmann::ordered_json::parse(answer.rawBody.toStdString());
    if (!object.is_object())
        throw std::invalid_argument("The theme file is not a JSON object");
    // Calls the reader directly and not through themeOf, so that its exception, with the reason,
    // reaches the caller.
    ThemeSpecPtr spec = std::make_shared<const ThemeSpec>(ThemeSpec::fromJson(object));
    // Saved under another id it would never show as saved, nor be deleted, here.
    if (spec->id != entry.id)
        throw std::invalid_argument("The theme file names another id than its catalogue entry");
    co_return spec;
}

QCoro::Task<void> ThemeStoreService::saveStoreTheme(ThemeSpecPtr spec)
{
    // Checked before writing: a file of a reserved id would be skipped at every start.
    if (BuiltinThemes::isReserved(spec->id))
        throw std::invalid_argument("A built-in theme's id cannot be saved as a store theme");
    const std::shared_ptr<ThemeRegistry> registry = m_c.registry;
    const QString folder = co_await storeDir();
    if (folder.isEmpty())
        throw std::runtime_error("The theme store folder cannot be made");
    const QString path = QDir(folder).filePath(plugin_themes::storeThemeStem(spec->id) + QStringLiteral(".json"));
    // The JSON text is made before the worker starts, which then has only its own copies of path
    // and text.
    QFuture<bool> writing = QtConcurrent::run(plugin_themes::writeThemeFile, path, spec->toJsonText());
    if (!co_await writing)
        throw std::runtime_error("The theme could not be saved");
    // Reached only once the file is written, so savedStoreThemeIds does not report a theme whose
    // save failed.
    if (registry)
        registry->registerStoreTheme(spec);
}

QCoro::Task<void> ThemeStoreService::deleteStoreTheme(QString id)
{
    const std::shared_ptr<ThemeRegistry> registry = m_c.registry;
    const QString folder = co_await storeDir();
    if (!folder.isEmpty()) {
        const QString path = QDir(folder).filePath(plugin_themes::storeThemeStem(id) + QStringLiteral(".json"));
        // A file already gone counts as deleted, so a repeated delete succeeds. The path is
        // captured by value because the lambda runs on another thread.
        QFuture<bool> removing = QtConcurrent::run([path] { return !QFile::exists(path) || QFile::remove(path); });
        if (!co_await removing)
            throw std::runtime_error("The theme could not be deleted");
    }
    // Also reached when there is no store folder: the theme then leaves the registry without any
    // file work.
    if (registry)
        registry->removeStoreTheme(id);
}

QSet<QString> ThemeStoreService::savedStoreThemeIds() const
{
    // Answers from the registry, not the disk, and is empty when there is no registry.
    QSet<QString> ids;
    if (m_c.registry) {
        for (const ThemeSpecPtr &spec : m_c.registry->storeThemes())
            ids.insert(spec->id);
    }
    return ids;
}

} // namespace tarvo
