#pragma once

// The application's own background file downloader: tasks in groups, a
// holding queue that runs at most a given number at once, a staging folder
// for the files being written, cancel by task id or all, persistent task
// records in a SQLite file of their own ("download_tasks.db", never the
// offline database), and the re-enqueueing of tasks killed with the process.
//
// Each transfer runs on a worker thread of its own with its own network
// access manager: bounded reads, redirects followed by hand on the request's
// own origin, "Accept-Encoding: identity". A task that may pause (an
// original) resumes its staging file with "Range" and "If-Range" when the
// server sent "Accept-Ranges: bytes" and a validator (ETag or
// Last-Modified): a 206 appends, a 200 starts again from byte 0, a 416 asks
// again without a range. The staging file is synced to disk at checkpoints
// whose size the record keeps; a file smaller than its record's checkpoint
// or larger than the expected size is started again from 0. A finished file
// is synced and renamed into place (copied when the folders are on different
// file systems). Every status is committed to the records before it is
// announced. Credentials never reach the records: a task's URL and headers
// are stored without them and they are added when a transfer starts.

#include <server_core/http_types.h>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class DatabaseConnection;
class Timer;

enum class BackgroundTaskStatus { enqueued, running, complete, notFound, failed, canceled, waitingToRetry, paused };

struct BackgroundTask {
    QString taskId;
    // Without credentials.
    QString url;
    QString directory;
    QString filename;
    // Without credentials.
    HeaderList headers;
    QString group;
    QString metaData;
    QString displayName;
    int retries = 0;
    bool allowPause = false;
    bool requiresWifi = false;
    QString filePath() const { return directory + QLatin1Char('/') + filename; }
    bool operator==(const BackgroundTask &) const = default;
};

// What a transfer adds to its request when it starts: kept in memory only.
struct BackgroundTaskCredentials {
    QList<std::pair<QString, QString>> query;
    HeaderList headers;
    // The certificate the user confirmed for the server at this base URL
    // (SHA-256), accepted for that host and port only.
    QString trustedBaseUrl;
    QByteArray pinnedSha256;
};

// Where the credentials of a task restored from its record come from.
class BackgroundTaskAuthority {
public:
    virtual ~BackgroundTaskAuthority() = default;
    virtual std::optional<BackgroundTaskCredentials> credentialsFor(const QString &url) const = 0;
};

struct BackgroundTaskFailure {
    QString description;
    // The HTTP status of an HTTP failure; -1 for any other failure.
    int httpResponseCode = -1;
    // The system's error number when the file could not be written, else 0.
    int fileError = 0;
};

struct BackgroundStatusUpdate {
    BackgroundTask task;
    BackgroundTaskStatus status = BackgroundTaskStatus::enqueued;
    int responseStatusCode = -1;
    HeaderList responseHeaders;
    QString mimeType;
    std::optional<BackgroundTaskFailure> exception;
};

struct BackgroundProgressUpdate {
    BackgroundTask task;
    double progress = 0;
    qint64 expectedFileSize = -1;
    // MB per second; -1 when not known yet.
    double networkSpeed = -1;
    // Microseconds; -1 when not known.
    qint64 timeRemainingUs = -1;
};

struct BackgroundTaskRecord {
    BackgroundTask task;
    BackgroundTaskStatus status = BackgroundTaskStatus::enqueued;
    double progress = 0;
    qint64 expectedFileSize = -1;
    std::optional<BackgroundTaskFailure> exception;
};

class BackgroundDownloader : public QObject {
    Q_OBJECT
public:
    // Every staging file's name starts with this.
    static constexpr const char *kTemporaryPrefix = "org.tarvotv.downloader.";

    struct Options {
        // The records' SQLite file.
        QString databasePath;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<const BackgroundTaskAuthority> authority;
        // Before a failed transfer of a task with retries left runs again.
        std::chrono::milliseconds retryDelay{2000};
        // The staging file's synced size is recorded this often.
        qint64 checkpointBytes = 64 * 1024 * 1024;
        // Received data that may wait for the disk before a transfer stops
        // reading its connection.
        qint64 writeQueueBytes = 32 * 1024 * 1024;
    };
    explicit BackgroundDownloader(Options options, QObject *parent = nullptr);
    ~BackgroundDownloader() override;

    // The holding queue (1 or more running at once) and the staging folder.
    void configure(int maxConcurrent, QString stagingFolder);
    int maxConcurrent() const { return m_maxConcurrent; }
    QString stagingFolder() const { return m_staging; }

    // Opens the records; a record that cannot be read is dropped with a log
    // line. Tasks whose record says they were queued or running belong to an
    // ended process until rescheduleKilledTasks().
    QCoro::Task<> start();
    // False when the task cannot be held (not started, no staging folder, its
    // id already held).
    QCoro::Task<bool> enqueue(BackgroundTask task, BackgroundTaskCredentials credentials);
    void cancelTaskWithId(const QString &taskId);
    void cancelAll();
    QCoro::Task<QList<BackgroundTaskRecord>> allRecords(QString group);
    QCoro::Task<> deleteRecordWithId(QString taskId);
    // Holds again every recorded task that was queued, running or waiting to
    // retry when its process ended.
    QCoro::Task<> rescheduleKilledTasks();
    // The tasks this process holds (queued, running or waiting to retry).
    QSet<QString> heldTaskIds() const;
    // Stops the transfers and closes the records.
    QCoro::Task<> close();

    static QString stagingFileName(const QString &taskId);

signals:
    void statusChanged(const tarvo::BackgroundStatusUpdate &update);
    void progressChanged(const tarvo::BackgroundProgressUpdate &update);

private:
    struct Held;
    struct Stored;

    void schedule();
    QCoro::Task<> startTransfer(QString taskId);
    QCoro::Task<> settle(QString taskId, BackgroundStatusUpdate update);
    QCoro::Task<> announceRecorded(Stored stored, BackgroundStatusUpdate update);
    QCoro::Task<> persist(Stored stored);
    void stopWorker(Held &held);
    void onHead(const QString &taskId, int status, qint64 total, QByteArray validator, bool ranges,
                HeaderList headers);
    void onProgress(const QString &taskId, qint64 bytes, qint64 total);
    void onCheckpoint(const QString &taskId, qint64 bytes);
    void onDone(const QString &taskId, qint64 bytes);
    void onFailed(const QString &taskId, int httpCode, QString description, bool retryable, int fileError);

    Options m_options;
    std::shared_ptr<DatabaseConnection> m_database;
    int m_maxConcurrent = 1;
    QString m_staging;
    bool m_started = false;
    QHash<QString, std::shared_ptr<Held>> m_held;
    std::deque<QString> m_waiting;
    QHash<QString, std::shared_ptr<Stored>> m_records;
    int m_running = 0;
};

QString backgroundTaskStatusName(BackgroundTaskStatus status);

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::BackgroundStatusUpdate)
Q_DECLARE_METATYPE(tarvo::BackgroundProgressUpdate)
