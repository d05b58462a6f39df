/*
 * Takes a core id to a library on disk that counts as installed. An install runs in a fixed order:
 * fetch the zip under a byte cap, check and write the library, record its digest, unpack support
 * files where the core has them, and last add the id to the list in the preferences. A failed step
 * throws and the later ones do not run, so the list entry marks a finished install. Unzipping,
 * hashing and writing go through onWorker(), while the coroutines themselves stay on the caller's
 * thread. A FlowTicket taken before a wait tells afterwards whether the service still exists and
 * its members may be used.
 */
#include "data/games/core_download_service.h"

#include "data/games/game_cores.h"
#include "data/games/games_log.h"
#include "preference/user_preferences.h"

#include <archive_extract/archive_extract.h>
#include <async_support/clock.h>
#include <signal_wait/await_signal_once.h>

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace tarvo::games {

namespace {

using Reason = CoreInstallError::Reason;

// The result is 64 lowercase hex digits, the form in which recordDigest() passes it on.
QString digestOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Writes "<path>.part", flushes it and renames it over the path.
void writeReplacing(const QString &path, const QByteArray &bytes)
{
    // The part file sits beside the target, so the rename stays within one folder and does not
    // have to copy between file systems.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    QFile file(part);
    // A short write counts as a failure. The flush pushes out QFile's own buffer here, where an
    // error such as a full disk can still be reported.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        QFile::remove(part);
        throw CoreInstallError(Reason::writeFailed, QStringLiteral("Could not write ") + part);
    }
    file.close();
    // QFile::rename() does not overwrite, so an earlier library has to go before the new one can
    // take its name.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        throw CoreInstallError(Reason::writeFailed, QStringLiteral("Could not rename ") + part);
    }
}

// One number bounds both a single entry and the sum of the entries. The sum is kept at 1 or more,
// even for a maxBytes of 0.
archive::Limits zipLimits(qint64 maxBytes)
{
    archive::Limits limits;
    limits.maxEntries = 20000;
    limits.maxEntryBytes = maxBytes;
    limits.maxTotalBytes = std::max<qint64>(maxBytes, 1);
    return limits;
}

bool isLibraryName(const QString &name)
{
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".so")) || lower.endsWith(QLatin1String(".dll"))
        || lower.endsWith(QLatin1String(".dylib"));
}

// Backslashes are turned first, so "a\b/c.so" gives "c.so". A name without a separator comes back
// whole.
QString baseName(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name.section(QLatin1Char('/'), -1);
}

// Runs blocking work on a worker; its failure is rethrown on the caller's
// thread (QtConcurrent turns a plain exception into QUnhandledException).
template <class T>
QCoro::Task<T> onWorker(std::function<T()> work)
{
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };
    std::function<Outcome()> guarded = [work] {
        Outcome outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            // Keeping the exception itself preserves its type, so a CoreInstallError thrown in the
            // work reaches the caller with its reason.
            outcome.error = std::current_exception();
        }
        return outcome;
    };
    Outcome outcome = co_await QtConcurrent::run(guarded);
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    // The value is set whenever no error was caught, so it can be dereferenced here.
    co_return std::move(*outcome.value);
}

} // namespace

CoreInstallError::CoreInstallError(Reason reason, const QString &text)
    : std::runtime_error(text.toStdString())
    , m_reason(reason)
{
}

bool isElfSharedObject(const QByteArray &bytes)
{
    // The highest index read below is 17, so this length test must come before the byte reads.
    if (bytes.size() < 20 || !bytes.startsWith("\x7f" "ELF"))
        return false;
    // The cast matters because char may be signed: a byte of 0x80 or more would otherwise turn
    // negative before the shift.
    const auto byte = [&](int i) { return static_cast<quint8>(bytes.at(i)); };
    // EI_DATA 1 little endian, 2 big endian; e_type at offset 16.
    const int type = byte(5) == 2 ? (byte(16) << 8) | byte(17) : byte(16) | (byte(17) << 8);
    // Bytes 16 and 17 are 03 00 in a little endian file and 00 03 in a big endian one, and both
    // give 3.
    return type == 3; // ET_DYN
}

// Picks the library by name from the listing, unpacks that one entry and then checks its content.
// Other files in the archive, such as a text file, are ignored.
QByteArray extractCoreLibrary(const QByteArray &zip, const QString &coreId, qint64 maxBytes)
{
    QList<archive::MemoryEntry> entries;
    try {
        entries = archive::listMemoryArchive(zip, archive::MemoryFormat::zip, zipLimits(maxBytes));
    } catch (const archive::ArchiveError &e) {
        throw CoreInstallError(Reason::badArchive, QStringLiteral("Unreadable core archive: ") + QString::fromUtf8(e.what()));
    }
    const QString expected = coreFileName(coreId);
    QList<archive::MemoryEntry> libraries;
    for (const archive::MemoryEntry &entry : entries) {
        if (isLibraryName(entry.name))
            libraries.append(entry);
    }
    // The count is tested first, so first() is not called on an empty list. The entry must lie at
    // the top level: with "x.so" expected, "X.SO" passes, but "lib/x.so" is refused although its
    // base name matches.
    if (libraries.size() != 1 || baseName(libraries.first().name).compare(expected, Qt::CaseInsensitive) != 0
        || libraries.first().name.contains(QLatin1Char('/')) || libraries.first().name.contains(QLatin1Char('\\')))
        throw CoreInstallError(Reason::coreMissing, QStringLiteral("Core file missing from download"));
    QByteArray library;
    try {
        library = archive::readMemoryEntry(zip, archive::MemoryFormat::zip, libraries.first().index, zipLimits(maxBytes));
    } catch (const archive::ArchiveError &e) {
        throw CoreInstallError(Reason::badArchive, QStringLiteral("Unreadable core archive: ") + QString::fromUtf8(e.what()));
    }
    // The name says nothing about the content. Checking before anything is written means that a
    // refused download leaves an earlier library in place.
    if (!isElfSharedObject(library))
        throw CoreInstallError(Reason::notSharedObject, QStringLiteral("The core file is not a shared library"));
    return library;
}

namespace {

// May throw with some entries already written. The clean-up is left to unpackSupportArchive(), so
// call it through that function.
void unpackSupportEntries(const QByteArray &zip, const QString &folder, SupportUnpackLimits caps)
{
    archive::Limits limits = zipLimits(caps.entryBytes);
    QList<archive::MemoryEntry> entries;
    try {
        entries = archive::listMemoryArchive(zip, archive::MemoryFormat::zip, limits);
    } catch (const archive::ArchiveError &e) {
        throw CoreInstallError(Reason::badArchive, QStringLiteral("Unreadable support archive: ") + QString::fromUtf8(e.what()));
    }
    // What the entries unpack to, counted as they are read: their declared
    // sizes may lie.
    qint64 unpacked = 0;
    for (const archive::MemoryEntry &entry : entries) {
        QString name = entry.name;
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!name.startsWith(QLatin1String("PPSSPP/")))
            continue;
        // 7 is the length of "PPSSPP/": "PPSSPP/a/b" becomes "a/b" and ends up at "<folder>/a/b".
        const QString rest = name.mid(7);
        // The tests see the name after backslashes became slashes, so a ".." between backslashes
        // is found too. Such an entry is passed over and the loop goes on with the next one.
        if (rest.isEmpty() || rest.startsWith(QLatin1Char('/')) || rest.split(QLatin1Char('/')).contains(QStringLiteral(".."))
            || !archive::isSafeRelativePath(rest))
            continue;
        // Not negative, because the loop throws as soon as the total is passed. With the default
        // limits and 500 MiB unpacked, 12 MiB are left, and the limit for the next entry drops
        // from 256 MiB to 12 MiB.
        const qint64 left = caps.totalBytes - unpacked;
        const auto tooLarge = [&] {
            return CoreInstallError(Reason::supportTooLarge, QStringLiteral("The support archive unpacks to more than %1 bytes")
                                                          .arg(caps.totalBytes));
        };
        // An entry that already declares too much is refused without being unpacked.
        if (entry.size > left)
            throw tooLarge();
        limits.maxEntryBytes = std::min(caps.entryBytes, left);
        limits.maxTotalBytes = std::max<qint64>(limits.maxEntryBytes, 1);
        QByteArray bytes;
        try {
            bytes = archive::readMemoryEntry(zip, archive::MemoryFormat::zip, entry.index, limits);
        } catch (const archive::ArchiveError &e) {
            // With less left than the entry limit, the lowered limit is taken as the cause of the
            // failure. Otherwise the archive itself is blamed.
            if (left < caps.entryBytes)
                throw tooLarge();
            throw CoreInstallError(Reason::badArchive, QStringLiteral("Unreadable support archive: ") + QString::fromUtf8(e.what()));
        }
        unpacked += bytes.size();
        if (unpacked > caps.totalBytes)
            throw tooLarge();
        const QString target = folder + QLatin1Char('/') + rest;
        // Parent folders are made for each file, since an archive need not list its folders. A
        // failure here shows when the file is opened.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            throw CoreInstallError(Reason::writeFailed, QStringLiteral("Could not write ") + target);
    }
}

} // namespace

void unpackSupportArchive(const QByteArray &zip, const QString &folder, SupportUnpackLimits caps)
{
    try {
        unpackSupportEntries(zip, folder, caps);
    } catch (...) {
        QDir(folder).removeRecursively(); // nothing of a refused archive stays
        throw;
    }
}

// With the default factor of 6, a 40 MB core gives 240 MiB, cut to the hard cap of 192. A 1 MB
// core gives 6 MiB, raised to 8. An unknown id counts as 16 MB and gets 96 MiB. The hard cap is
// applied last, so it also wins over the 8 MiB minimum.
qint64 coreDownloadCap(const QString &coreId, const CoreDownloadLimits &limits)
{
    const GameCore *core = findCore(coreId);
    const double mb = core ? core->approxSizeMb : 16;
    const qint64 byCatalogue = std::max<qint64>(8LL * 1024 * 1024, qint64(mb * limits.catalogueFactor * 1024 * 1024));
    return std::min(byCatalogue, limits.hardCapBytes);
}

CoreDownloadService::CoreDownloadService(Collaborators c)
    : m_c(std::move(c))
{
}

QStringList CoreDownloadService::installed() const
{
    return m_c.preferences ? installedCoreIds(*m_c.preferences) : QStringList();
}

// One timer guards both the start and later stalls. Every early end goes through abort(), which
// looks the same in the reply's error, so three flags record the cause for the checks after the
// wait.
QCoro::Task<QByteArray> CoreDownloadService::fetch(QString url, qint64 cap, Progress progress,
                                                   std::shared_ptr<bool> cancel)
{
    if (!m_c.network || !m_c.clock)
        throw CoreInstallError(Reason::network, QStringLiteral("No network for core downloads"));
    QNetworkRequest request{QUrl(url)};
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(m_c.network->get(request));
    QNetworkReply *r = reply.get();
    // Declared after the reply and so destroyed before it: the callback, which holds a bare
    // pointer to the reply, cannot outlive it.
    std::unique_ptr<Timer> watchdog = m_c.clock->createTimer();
    bool timedOut = false;
    bool tooLarge = false;
    bool cancelled = false;
    const auto arm = [&](std::chrono::milliseconds span) {
        watchdog->start(span, false, [r, &timedOut] {
            timedOut = true;
            r->abort();
        });
    };
    // This span runs until the first progress report, so it covers the server's answer as well as
    // the connection.
    arm(m_c.limits.connectTimeout);
    // The handler below may run after the service is gone: it reads only locals.
    const std::chrono::milliseconds stall = m_c.limits.stallTimeout;
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [&, r](qint64 received, qint64 total) {
        // The flag is polled, not signalled: setting it takes effect at the next progress report,
        // or once the transfer has ended.
        if (cancel && *cancel) {
            cancelled = true;
            r->abort();
            return;
        }
        // The total is -1 when the server sends no length, so the received count is compared too.
        // A declared length above the cap ends the transfer at its first report.
        if (received > cap || total > cap) {
            tooLarge = true;
            r->abort();
            return;
        }
        arm(stall);
        if (progress && total > 0)
            progress(double(received) / double(total));
    });
    // abort() emits finished as well, so the coroutine also resumes after a cancel, a timeout or
    // an oversized body.
    co_await awaitSignalOnce(r, &QNetworkReply::finished);
    watchdog->stop();
    // These checks come before the reply's error, which would report an abort as a plain network
    // failure. The flag is read once more because it may have been set after the last progress
    // report.
    if (cancelled || (cancel && *cancel))
        throw CoreInstallError(Reason::cancelled, QStringLiteral("Download cancelled"));
    if (tooLarge)
        throw CoreInstallError(Reason::tooLarge, QStringLiteral("The download is larger than expected"));
    if (timedOut)
        throw CoreInstallError(Reason::network, QStringLiteral("The download timed out"));
    if (r->error() != QNetworkReply::NoError) {
        // The status is 0 when no HTTP answer arrived, for instance when the host was not found.
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        throw CoreInstallError(Reason::network, QStringLiteral("Download failed (%1): %2").arg(status).arg(r->errorString()));
    }
    QByteArray body = r->readAll();
    // Judges the body actually received; exactly cap bytes still pass.
    if (body.size() > cap)
        throw CoreInstallError(Reason::tooLarge, QStringLiteral("The download is larger than expected"));
    co_return body;
}

QCoro::Task<void> CoreDownloadService::download(QString coreId, Progress progress, std::shared_ptr<bool> cancel)
{
    const QString url = coreDownloadUrl(m_c.buildServerBase, coreId);
    if (url.isEmpty())
        throw CoreInstallError(Reason::noBuild, QStringLiteral("No core build for this platform"));
    // The core's part of the whole progress. With a share of 0.8, half of the core download
    // reports 0.4 and half of the support download reports 0.8 + 0.5 * 0.2 = 0.9.
    const double share = coreProgressShare(coreId);
    Progress coreProgress;
    if (progress)
        coreProgress = [progress, share](double p) { progress(p * share); };
    const qint64 cap = coreDownloadCap(coreId, m_c.limits);
    // Taken before the first wait. The ticket is a local, so it can be tested even when the
    // service is gone.
    const FlowTicket alive = m_lifetime.join();
    const QByteArray body = co_await fetch(url, cap, coreProgress, cancel);
    if (!alive)
        throw CoreInstallError(Reason::cancelled, QStringLiteral("Download abandoned"));
    if (body.isEmpty())
        throw CoreInstallError(Reason::empty, QStringLiteral("Empty core download"));

    // The paths are worked out here and captured by value, so the worker does not touch the
    // service, which may go away while it runs.
    const QString folder = m_c.storage.coresDirectory();
    const QString path = folder + QLatin1Char('/') + coreFileName(coreId);
    std::function<QString()> install = [body, coreId, cap, folder, path]() -> QString {
        // The download cap also bounds the unpacked size: a core capped at 96 MiB may not unpack
        // to more than that.
        const QByteArray library = extractCoreLibrary(body, coreId, cap);
        if (!QDir().mkpath(folder))
            throw CoreInstallError(Reason::writeFailed, QStringLiteral("Could not create ") + folder);
        writeReplacing(path, library);
        // The digest is that of the library as written, not of the zip.
        return digestOf(library);
    };
    const QString digest = co_await onWorker(std::move(install));
    if (!alive)
        throw CoreInstallError(Reason::cancelled, QStringLiteral("Download abandoned"));
    co_await recordDigest(coreId, digest);
    if (!alive)
        throw CoreInstallError(Reason::cancelled, QStringLiteral("Download abandoned"));

    if (coreSupportFilesFor(coreId)) {
        Progress supportProgress;
        if (progress)
            supportProgress = [progress, share](double p) { progress(share + p * (1 - share)); };
        // Refused support files end the install here: the library written
        // above stays on disk with its digest, but the core does not count
        // as installed, so its games keep the web player until a later
        // download succeeds.
        co_await installSupportFiles(coreId, supportProgress, cancel);
        if (!alive)
            throw CoreInstallError(Reason::cancelled, QStringLiteral("Download abandoned"));
    }
    if (m_c.preferences) {
        // Read only now, after the long waits, so an id that another install added meanwhile is
        // kept.
        QStringList ids = installedCoreIds(*m_c.preferences);
        // Installing a core again neither lists it twice nor writes the list.
        if (!ids.contains(coreId)) {
            ids.append(coreId);
            co_await storeInstalledCoreIds(*m_c.preferences, ids);
        }
    }
    // Sent explicitly, since a server that gives no length causes no earlier reports.
    if (progress)
        progress(1.0);
}

bool CoreDownloadService::supportFilesInstalled(const QString &coreId) const
{
    const auto support = coreSupportFilesFor(coreId);
    if (!support)
        return true;
    // Only the marker is looked for. installSupportFiles() checks it in the staging folder before
    // the rename, so there the marker arrives together with the rest of the files.
    return QFileInfo::exists(m_c.storage.systemDir() + QLatin1Char('/') + support->folder + QLatin1Char('/')
                             + support->marker);
}

// Does nothing when the core needs no support files or already has them, so it can also be called
// on its own and repeatedly.
QCoro::Task<void> CoreDownloadService::installSupportFiles(QString coreId, Progress progress,
                                                           std::shared_ptr<bool> cancel)
{
    const auto support = coreSupportFilesFor(coreId);
    if (!support || supportFilesInstalled(coreId))
        co_return;
    const QString url = supportArchiveUrl(m_c.buildServerBase, support->archivePath);
    if (url.isEmpty())
        throw CoreInstallError(Reason::noBuild, QStringLiteral("No core build for this platform"));
    // Unlike coreDownloadCap() there is no 8 MiB minimum: an archive listed at 1 MB may be 6 MiB
    // with the default factor.
    const qint64 cap = std::min<qint64>(m_c.limits.hardCapBytes,
                                        qint64(support->approxSizeMb * m_c.limits.catalogueFactor * 1024 * 1024));
    const FlowTicket alive = m_lifetime.join();
    QByteArray body;
    try {
        body = co_await fetch(url, cap, progress, cancel);
    } catch (const CoreInstallError &e) {
        // Past its cap it is the support archive that is too large, not the core.
        if (e.reason() != Reason::tooLarge)
            throw;
        throw CoreInstallError(Reason::supportTooLarge, QStringLiteral("The support archive is larger than expected"));
    }
    if (!alive)
        throw CoreInstallError(Reason::cancelled, QStringLiteral("Download abandoned"));
    if (body.isEmpty())
        throw CoreInstallError(Reason::empty, QStringLiteral("Empty support file download"));
    const QString target = m_c.storage.systemDir() + QLatin1Char('/') + support->folder;
    const QString marker = support->marker;
    std::function<bool()> install = [body, target, marker] {
        const QString staging = target + QStringLiteral(".part");
        // Leftovers of an interrupted install are cleared, so old files do not mix with the new
        // ones or supply the marker.
        if (QFileInfo::exists(staging))
            QDir(staging).removeRecursively();
        QDir().mkpath(staging);
        try {
            unpackSupportArchive(body, staging);
            if (!QFileInfo::exists(staging + QLatin1Char('/') + marker))
                throw CoreInstallError(Reason::supportIncomplete, QStringLiteral("Support files incomplete"));
            // The old folder goes only after the new files have passed the marker check, and it
            // must go because QDir::rename() does not replace an existing folder.
            if (QFileInfo::exists(target) && !QDir(target).removeRecursively())
                throw CoreInstallError(Reason::writeFailed, QStringLiteral("Could not replace ") + target);
            if (!QDir().rename(staging, target))
                throw CoreInstallError(Reason::writeFailed, QStringLiteral("Could not rename ") + staging);
        } catch (...) {
            // A refused archive has already taken its folder with it. This covers a missing marker
            // and a failed replacement.
            if (QFileInfo::exists(staging))
                QDir(staging).removeRecursively();
            throw;
        }
        // onWorker() keeps the result in a std::optional, which cannot hold void, so the work
        // returns a value that is not used.
        return true;
    };
    co_await onWorker(std::move(install));
}

// Files that do not exist are no error, so this also clears up after an install that stopped
// halfway.
QCoro::Task<void> CoreDownloadService::remove(QString coreId)
{
    if (const auto support = coreSupportFilesFor(coreId)) {
        const QString folder = m_c.storage.systemDir() + QLatin1Char('/') + support->folder;
        if (QFileInfo::exists(folder))
            QDir(folder).removeRecursively();
    }
    const QString path = m_c.storage.coresDirectory() + QLatin1Char('/') + coreFileName(coreId);
    if (QFileInfo::exists(path))
        QFile::remove(path);
    if (!m_c.preferences)
        co_return;
    QStringList ids = installedCoreIds(*m_c.preferences);
    const FlowTicket alive = m_lifetime.join();
    // removeAll() returns how many it removed; for a core that was not listed, the preferences
    // write is skipped.
    if (ids.removeAll(coreId) > 0)
        co_await storeInstalledCoreIds(*m_c.preferences, ids);
    // Done even when the id was not listed, because download() can leave a library with a digest
    // but no list entry.
    if (alive)
        co_await recordDigest(coreId, QString());
}

// The strings are taken by value so that they live in the coroutine's frame across the wait.
// Without preferences it does nothing.
QCoro::Task<void> CoreDownloadService::recordDigest(QString coreId, QString digest)
{
    if (m_c.preferences)
        co_await storeCoreDigest(*m_c.preferences, std::move(coreId), std::move(digest));
}

} // namespace tarvo::games
