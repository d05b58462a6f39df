/*
 * Finds the folder that holds the offline files and makes the image and staging folders inside it.
 * The first request tries the user's own folder on a worker thread, falls back to the
 * application's Downloads folder, and caches the result for the life of the object. A refused
 * choice is cleared from the preferences.
 */
#include "data/downloads/storage_path_service.h"

#include "preference/user_preferences.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace tarvo {

namespace {

using D = PreferenceDeclarations;

// Carries the outcome from the worker to the coroutine, which alone changes the preference and
// throws. Either the root or the failure is filled; a refusal can accompany both.
struct RootAnswer {
    QString root;
    bool customRefused = false;
    QString failure;
};

RootAnswer resolveRoot(const QString &custom, const QString &applicationDataFolder)
{
    RootAnswer answer;
    if (!custom.isEmpty()) {
        if (StoragePathService::canWriteTo(custom)) {
            answer.root = custom;
            return answer;
        }
        answer.customRefused = true;
    }
    const QString fallback = QDir::cleanPath(applicationDataFolder + QStringLiteral("/Downloads"));
    if (applicationDataFolder.isEmpty() || !QDir().mkpath(fallback))
        answer.failure = QStringLiteral("the downloads folder could not be made: ") + fallback;
    else
        answer.root = fallback;
    return answer;
}

} // namespace

StoragePathService::StoragePathService(std::shared_ptr<UserPreferences> preferences, QString applicationDataFolder)
    : m_preferences(std::move(preferences))
    , m_applicationDataFolder(std::move(applicationDataFolder))
{
    if (!m_preferences)
        throw std::invalid_argument("the storage paths need the user's preferences");
}

bool StoragePathService::canWriteTo(const QString &folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    // A real file is created because permission bits do not tell everything, and its random name
    // keeps probes from colliding with each other or with user files.
    QFile probe(QDir(folder).filePath(QStringLiteral(".write-probe-") + QUuid::createUuid().toString(QUuid::Id128)));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    // A probe that cannot be deleted makes the folder count as not writable.
    return probe.remove();
}

QCoro::Task<QString> StoragePathService::getOfflineRoot()
{
    // Returned through a local: a member returned by co_return was moved
    // out of (g++ 12).
    if (m_root) {
        const QString cached = *m_root;
        co_return cached;
    }
    const std::shared_ptr<UserPreferences> preferences = m_preferences;
    const QString custom = preferences->get(D::customDownloadPath);
    const QString data = m_applicationDataFolder;
    // Futures are awaited by name: a temporary in a co_await is destroyed twice (g++ 12).
    QFuture<RootAnswer> resolving = QtConcurrent::run([custom, data] { return resolveRoot(custom, data); });
    const RootAnswer answer = co_await resolving;
    // The user may pick another folder during the wait. If /a was refused and the preference now
    // says /b, /b is kept.
    if (answer.customRefused && preferences->get(D::customDownloadPath) == custom) {
        const QString none; // named: a temporary bound to a coroutine's reference is destroyed twice (g++ 12)
        co_await preferences->set(D::customDownloadPath, none);
    }
    // Thrown before the root is cached, so the next call tries again.
    if (!answer.failure.isEmpty())
        throw std::runtime_error(answer.failure.toStdString());
    // Two calls can resolve at once; the first to arrive here decides, and both return the same
    // root.
    if (!m_root)
        m_root = answer.root;
    const QString root = *m_root;
    co_return root;
}

QCoro::Task<QString> StoragePathService::getImageCacheDir()
{
    const QString name = QStringLiteral("images");
    const QString folder = co_await folderOfRoot(name);
    co_return folder;
}

QCoro::Task<QString> StoragePathService::getStagingDir()
{
    const QString name = QStringLiteral(".incoming");
    const QString folder = co_await folderOfRoot(name);
    co_return folder;
}

QCoro::Task<QString> StoragePathService::folderOfRoot(QString name)
{
    const QString root = co_await getOfflineRoot();
    const QString folder = root + QLatin1Char('/') + name;
    // mkpath also succeeds for a folder that exists, so repeated calls are harmless.
    QFuture<bool> making = QtConcurrent::run([folder] { return QDir().mkpath(folder); });
    const bool made = co_await making;
    if (!made)
        throw std::runtime_error(("an offline store folder could not be made: " + folder).toStdString());
    co_return folder;
}

std::optional<QString> StoragePathService::imageFolder() const
{
    // Gives nothing until a call to getOfflineRoot has succeeded, and does not create the folder.
    if (!m_root)
        return std::nullopt;
    return *m_root + QStringLiteral("/images");
}

} // namespace tarvo
