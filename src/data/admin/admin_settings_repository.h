#pragma once

// The server settings forms' reads and writes: configuration documents,
// received and posted whole, the reference lists their choices offer
// (empty when they cannot be read) and the branding splash screen.

#include "data/admin/settings_document.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

// A pair of a code list (a culture, a country, a display language); either
// part may be missing.
struct SettingsCodeEntry {
    std::optional<QString> code;
    std::optional<QString> name;
};

enum class SettingsCodeList { Cultures, Countries, LocalizationOptions };

struct SettingsUserEntry {
    QString id;
    // The user's name, or the id when the server sends none.
    QString name;
};

class AdminSettingsRepository {
public:
    struct Collaborators {
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
    };

    explicit AdminSettingsRepository(Collaborators collaborators);

    // A document by name ("network", "encoding"…); the empty name is the
    // whole server configuration. An answer that is not an object fails.
    QCoro::Task<SettingsDocument> load(QString name);
    QCoro::Task<void> save(QString name, SettingsDocument document);
    // Empty when the list cannot be read.
    QCoro::Task<QList<SettingsCodeEntry>> codes(SettingsCodeList list);
    QCoro::Task<QList<SettingsUserEntry>> users();

    // The picture of a local file, read off the UI thread, sent under the
    // content type of its extension; a file of another kind, or one that
    // cannot be read, fails before any request.
    QCoro::Task<void> uploadSplashscreen(QString path);
    QCoro::Task<void> deleteSplashscreen();
    // The splash screen's address; each version gives another one.
    QString splashscreenAddress(int version) const;

private:
    std::shared_ptr<MediaServerClient> client() const;

    Collaborators m_c;
};

// The fields of a code list's entries: cultures by their two-letter code
// (else the three-letter one), countries by their region code (else the
// name), display languages by "Value"; the name "DisplayName" (else "Name"),
// for display languages "Name" (else "Value").
QList<SettingsCodeEntry> settingsCodeEntries(SettingsCodeList list, const QList<SettingsDocument> &answers);

} // namespace tarvo
