/*
 * Reads and writes the server's configuration documents, the lists their choices offer and the
 * splash screen through whichever client is active at that moment. Each request fetches the client
 * anew and holds it in a shared pointer across its awaits, so a change of the active server does
 * not release it halfway. Loads, saves and splash screen requests let their errors reach the
 * caller, while code lists and users turn a failure into an empty list and a log line.
 */
#include "data/admin/admin_settings_repository.h"

#include "data/artwork/artwork_rules.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include <server_core/api/admin_system_api.h>
#include <server_core/api/admin_users_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>
#include <server_core/models/server_user.h>

#include <nlohmann/json.hpp>

#include <QCoroFuture>
#include <QFile>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminSettingsCategory, "tarvotv.data.admin.settings")
const QLoggingCategory &lcAdminSettings() { return lcAdminSettingsCategory(); }

QByteArray readSplashBytes(const QString &path)
{
    // An unopened file and an empty one both give an empty array, which the upload treats alike as
    // a failed read.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A string is taken as it is, even when empty, and an integer as its decimal text, so 5 gives "5".
// A missing key, null, a fraction such as 2.5, a boolean or a nested value gives nothing.
std::optional<QString> textAt(const SettingsDocument &entry, const char *key)
{
    const nlohmann::json &json = entry.json();
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer())
        return QString::number(it->get<qint64>());
    return std::nullopt;
}

// The second key is read only when the first gives nothing; an empty string under the first key
// counts as a value and is kept.
std::optional<QString> firstOf(const SettingsDocument &entry, const char *key, const char *otherwise)
{
    std::optional<QString> value = textAt(entry, key);
    return value ? value : textAt(entry, otherwise);
}

} // namespace

// Gives one entry for each answer in the server's order, without dropping duplicates or entries
// that lack both parts. A country holding only "Name": "X" becomes code X with name X, since both
// parts fall back to that key.
QList<SettingsCodeEntry> settingsCodeEntries(SettingsCodeList list, const QList<SettingsDocument> &answers)
{
    QList<SettingsCodeEntry> out;
    for (const SettingsDocument &entry : answers) {
        switch (list) {
        case SettingsCodeList::Cultures:
            out.append({firstOf(entry, "TwoLetterISOLanguageName", "ThreeLetterISOLanguageName"),
                        firstOf(entry, "DisplayName", "Name")});
            break;
        case SettingsCodeList::Countries:
            out.append({firstOf(entry, "TwoLetterISORegionName", "Name"), firstOf(entry, "DisplayName", "Name")});
            break;
        case SettingsCodeList::LocalizationOptions:
            out.append({textAt(entry, "Value"), firstOf(entry, "Name", "Value")});
            break;
        }
    }
    return out;
}

AdminSettingsRepository::AdminSettingsRepository(Collaborators collaborators) : m_c(std::move(collaborators)) {}

// The gate for every request: an unset callback counts as no active client, and a client without
// the administration capability is refused before anything is sent. The coroutines call it in
// their bodies, so its exceptions reach whoever awaits them.
std::shared_ptr<MediaServerClient> AdminSettingsRepository::client() const
{
    std::shared_ptr<MediaServerClient> client = m_c.activeClient ? m_c.activeClient() : nullptr;
    if (!client)
        throw StateError("No active server clients");
    if (!client->capabilities().administration)
        throw UnsupportedOperationError(kAdminNotSupported);
    return client;
}

// The name is taken by value because a coroutine can outlive its caller's arguments; the copy
// lives in the coroutine's frame until the request ends.
QCoro::Task<SettingsDocument> AdminSettingsRepository::load(QString name)
{
    const std::shared_ptr<MediaServerClient> server = client();
    AdminSystemApi &system = server->adminSystemApi();
    nlohmann::json answer;
    if (name.isEmpty())
        answer = co_await system.getServerConfiguration();
    else
        answer = co_await system.getNamedConfiguration(name);
    // A form edits this document and posts it back whole, so an array, a scalar or null must fail
    // here rather than become a document.
    if (!answer.is_object())
        throw DescribedError(currentAppLocalizations().failureBadAnswer());
    co_return SettingsDocument(answer);
}

QCoro::Task<void> AdminSettingsRepository::save(QString name, SettingsDocument document)
{
    const std::shared_ptr<MediaServerClient> server = client();
    AdminSystemApi &system = server->adminSystemApi();
    if (name.isEmpty())
        co_await system.updateServerConfiguration(document.json());
    else
        co_await system.updateNamedConfiguration(name, document.json());
}

QCoro::Task<QList<SettingsCodeEntry>> AdminSettingsRepository::codes(SettingsCodeList list)
{
    QList<SettingsDocument> answers;
    try {
        // Fetched inside the try, so a missing server or one without administration also ends in
        // an empty list instead of an exception.
        const std::shared_ptr<MediaServerClient> server = client();
        AdminSystemApi &system = server->adminSystemApi();
        QList<nlohmann::json> entries;
        if (list == SettingsCodeList::Cultures)
            entries = co_await system.getCultures();
        else if (list == SettingsCodeList::Countries)
            entries = co_await system.getCountries();
        else
            entries = co_await system.getLocalizationOptions();
        // Entries that are not objects are skipped one by one; they do not fail the list.
        for (const nlohmann::json &entry : entries)
            if (entry.is_object())
                answers.append(SettingsDocument(entry));
    } catch (...) {
        qCInfo(lcAdminSettings) << "a code list could not be read:" << failureReason();
        answers.clear(); // the choice becomes a text field
    }
    co_return settingsCodeEntries(list, answers);
}

QCoro::Task<QList<SettingsUserEntry>> AdminSettingsRepository::users()
{
    QList<SettingsUserEntry> out;
    try {
        const std::shared_ptr<MediaServerClient> server = client();
        const QList<ServerUser> users = co_await server->adminUsersApi().getUsers();
        // An empty name is replaced by the id just as a missing one is, so the choice has no blank
        // row for a user with an id.
        for (const ServerUser &user : users)
            out.append({user.id, user.name && !user.name->isEmpty() ? *user.name : user.id});
    } catch (...) {
        qCInfo(lcAdminSettings) << "the users could not be read:" << failureReason();
        out.clear(); // the choice offers only its empty entry
    }
    co_return out;
}

QCoro::Task<void> AdminSettingsRepository::uploadSplashscreen(QString path)
{
    const std::optional<QString> type = imageContentTypeForFileName(path);
    if (!type)
        throw DescribedError(currentAppLocalizations().adminUnsupportedImageFormat());
    // The read runs on a thread pool thread, and the coroutine waits for it without blocking its
    // own thread.
    const QByteArray bytes = co_await QtConcurrent::run(readSplashBytes, path);
    if (bytes.isEmpty())
        throw DescribedError(currentAppLocalizations().adminMetadataImageReadFailed());
    // Fetched only after the read, so the picture goes to the server active once the bytes are
    // ready.
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminSystemApi().uploadSplashscreen(bytes, type->toUtf8());
}

QCoro::Task<void> AdminSettingsRepository::deleteSplashscreen()
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminSystemApi().deleteSplashscreen();
}

// Asks the callback directly instead of client(), so having no server gives an empty address
// rather than an exception, and the administration capability is not required.
QString AdminSettingsRepository::splashscreenAddress(int version) const
{
    const std::shared_ptr<MediaServerClient> server = m_c.activeClient ? m_c.activeClient() : nullptr;
    if (!server)
        return {};
    QString base = server->baseUrl();
    // All trailing slashes go, so that exactly one separates base and path. Version 3 ends the
    // address in "t=3"; raising it to 4 gives a new address, under which a picture cached for the
    // old one is not found.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/Branding/Splashscreen?t=") + QString::number(version);
}

} // namespace tarvo
