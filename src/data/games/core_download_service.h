#pragma once

// Installs and removes native emulator cores from the nightly build server:
// the core library checked (size, a single library entry of the expected
// name, an ELF shared object) and written as "<name>.part" then renamed, its
// SHA-256 recorded and compared before every load; support archives staged
// in "<folder>.part" and renamed. The installed list lives in the
// preferences, where the backend decision reads it.

#include "data/games/game_storage.h"

#include <async_support/flow_guard.h>

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace tarvo {

class Clock;
class UserPreferences;

namespace games {

// A failed install; the reason says what went wrong.
class CoreInstallError : public std::runtime_error {
public:
    enum class Reason {
        noBuild,        // no core build for this platform
        network,        // the download failed or timed out
        empty,          // empty body
        tooLarge,       // the core's download is larger than the catalogue allows
        supportTooLarge, // the support archive is, or unpacks to more than its limits
        badArchive,     // not a readable archive, or it holds an unsafe entry
        coreMissing,    // no single library entry of the expected name
        notSharedObject,
        supportIncomplete,
        writeFailed,
        cancelled,
    };
    CoreInstallError(Reason reason, const QString &text);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

struct CoreDownloadLimits {
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(15)};
    std::chrono::milliseconds stallTimeout{std::chrono::seconds(30)};
    // Never more than this, whatever the catalogue says.
    qint64 hardCapBytes = 192LL * 1024 * 1024;
    // A download may be this many times the catalogue's approximate size (at least 8 MiB).
    double catalogueFactor = 6.0;
};

// The validated library of a core archive; throws CoreInstallError.
QByteArray extractCoreLibrary(const QByteArray &zip, const QString &coreId, qint64 maxBytes);
// Whether the bytes are an ELF shared object (ELF magic, type ET_DYN).
bool isElfSharedObject(const QByteArray &bytes);
// How much a support archive may unpack to: each entry, and all of them together.
struct SupportUnpackLimits {
    qint64 entryBytes = 256LL * 1024 * 1024;
    qint64 totalBytes = 512LL * 1024 * 1024;
};
// Writes the regular entries below "PPSSPP/" (backslashes as "/") into the
// folder, a staging folder of its own; names with "..", a leading "/" or an
// empty rest are skipped. Throws CoreInstallError for an unreadable or unsafe
// archive (Reason::badArchive) or one that unpacks to more than the limits
// allow (Reason::supportTooLarge), and then removes the folder.
void unpackSupportArchive(const QByteArray &zip, const QString &folder, SupportUnpackLimits limits = {});
// The byte limit of a core's download.
qint64 coreDownloadCap(const QString &coreId, const CoreDownloadLimits &limits);

class CoreDownloadService {
public:
    using Progress = std::function<void(double fraction)>;
    struct Collaborators {
        UserPreferences *preferences = nullptr;
        QNetworkAccessManager *network = nullptr;
        std::shared_ptr<Clock> clock;
        GameStorage storage{QString(), QString()};
        QString buildServerBase;
        CoreDownloadLimits limits;
    };
    explicit CoreDownloadService(Collaborators c);

    QStringList installed() const;
    // Installs a core; progress runs from 0 to 1. A cancel flag that turns
    // true ends the download with Reason::cancelled. When its support files
    // fail, the library written stays on disk with its digest but the core
    // is not counted as installed.
    QCoro::Task<void> download(QString coreId, Progress progress = {}, std::shared_ptr<bool> cancel = {});
    QCoro::Task<void> installSupportFiles(QString coreId, Progress progress = {}, std::shared_ptr<bool> cancel = {});
    QCoro::Task<void> remove(QString coreId);
    bool supportFilesInstalled(const QString &coreId) const;

private:
    QCoro::Task<QByteArray> fetch(QString url, qint64 cap, Progress progress, std::shared_ptr<bool> cancel);
    QCoro::Task<void> recordDigest(QString coreId, QString digest);

    Collaborators m_c;
    // Stale once the service is gone: a download then stops at its next step.
    FlowGeneration m_lifetime;
};

} // namespace games
} // namespace tarvo
