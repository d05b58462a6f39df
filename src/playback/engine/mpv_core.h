#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

struct mpv_handle;
class QThread;

namespace tarvo {

struct MpvApi;

// The outcome of loading libmpv (MpvApi::load): its table, or the reason it
// is missing.
struct MpvLibrary {
    const MpvApi *api = nullptr;
    QString error;
};

// Why a file ended, as the engine reports it.
// soundOutputFailed: an error ending because the audio output could not
// open (no sound device).
enum class MpvEndReason { eof, stop, quit, error, redirect, soundOutputFailed };

// The events that can carry a reading of properties taken on the engine's
// thread the moment the event is drained (setEventProperties).
enum class MpvEvent { fileLoaded, playbackRestart, hook };

// One libmpv engine instance, on a thread of its own. The object itself
// lives on the thread that made it (the UI thread): its calls queue work to
// the engine's thread and return at once, in the order they were made; the
// engine's events are drained on its thread and come back as this object's
// signals, queued, in the order the engine sent them. Property values travel
// as QVariant (string, bool, qlonglong, double, QVariantList, QVariantMap).
//
// Nothing here waits on libmpv: a property read waits on the engine's lock,
// which a stalled stream can hold for seconds. Work that needs the engine's
// answers (read, decide, write) runs as a job on the engine's thread (call)
// and hands its result back. Every libmpv call checks that it runs on the
// engine's thread and aborts the process otherwise.
class MpvCore : public QObject {
    Q_OBJECT
public:
    using Options = QList<std::pair<QByteArray, QByteArray>>;
    // What the engine is made of, found on the engine's thread (loading the
    // library and reading files are disk work): the library and the options
    // applied in order before initialisation.
    struct Setup {
        MpvLibrary library;
        Options options;
    };
    using Prepare = std::function<Setup()>;

    // The engine as jobs see it: synchronous libmpv calls, only on the
    // engine's thread (a job gets one; nothing else can make one).
    class Engine {
    public:
        // The error text is libmpv's ("property not found", ...); empty on success.
        QString setProperty(const QString &name, const QVariant &value);
        QVariant property(const QString &name) const;
        // Runs a command and waits for it on the engine's thread; the
        // command's own answer goes to result when asked.
        QString command(const QVariantList &args, QVariant *result = nullptr);

    private:
        friend class MpvCore;
        Engine(const MpvApi *api, mpv_handle *handle) : m_api(api), m_handle(handle) {}
        const MpvApi *m_api;
        mpv_handle *m_handle;
    };
    using Job = std::function<QVariant(Engine &)>;

    // Starts the engine's thread, which prepares, creates and initialises
    // the engine; started(ok) follows. Calls made meanwhile are queued
    // behind the start and run once the engine exists (or are dropped when
    // it did not start).
    explicit MpvCore(Prepare prepare, QObject *parent = nullptr);
    // Stops the engine and its thread; waits for libmpv to end.
    ~MpvCore() override;

    // False once the engine is known not to have started (libmpv missing or
    // refusing); true while it starts.
    bool isValid() const { return m_state != State::failed; }
    bool isStarted() const { return m_state == State::running; }
    QString errorString() const { return m_error; }
    // The engine's handle for the render API (render thread); null before
    // the engine started.
    mpv_handle *handle() const { return m_handle.load(); }
    const MpvApi *api() const { return m_api.load(); }
    QThread *engineThread() const { return m_thread.get(); }
    // The engine's own user agent, read when it started.
    QString defaultUserAgent() const { return m_defaultUserAgent; }

    // Queued; a refusal is logged.
    void setProperty(const QString &name, const QVariant &value);
    // Queued, without waiting for it; a failure is logged.
    void command(const QVariantList &args);
    // Queued; commandFinished(id, error) follows.
    quint64 commandAsync(const QVariantList &args);
    // propertyChanged(name, value) from now on, once with the current value.
    void observe(const QString &name);
    // Observes an observed property afresh: its current value is reported
    // again, and any later change (the engine reports only values that differ
    // from the last one it told, and may skip a short-lived one).
    void reobserve(const QString &name);
    // The engine stops at the named hook of every file ("on_preloaded": the
    // tracks are known, none is chosen and no decoder runs yet) and
    // hookReached(name, values) is sent; the engine goes on after the
    // receivers returned and the calls they made ran.
    void addHook(const QString &name);
    // The properties read on the engine's thread when the event is drained,
    // sent with its signal (values by name).
    void setEventProperties(MpvEvent event, const QStringList &names);
    // Runs the job on the engine's thread; done(result) follows on the
    // context's thread unless the context is gone by then. Jobs run in
    // order with every other call; a job is dropped when the engine did not
    // start.
    void call(Job job, QObject *context, std::function<void(const QVariant &)> done = {});

    // Aborts unless the caller runs on an engine's thread: libmpv is never
    // called from anywhere else (the UI thread above all).
    static void checkEngineThread(const char *call);
    // libmpv calls made so far by this process, and those made on the
    // application's main thread (always 0: the check aborts first).
    static quint64 engineCallCount();

signals:
    void started(bool ok);
    void propertyChanged(const QString &name, const QVariant &value);
    void startFile(qint64 entry);
    void fileLoaded(const QVariantMap &values);
    void playbackRestart(const QVariantMap &values);
    void seekStarted();
    void hookReached(const QString &name, const QVariantMap &values);
    // entry: the playlist entry the event belongs to (loadfile's
    // "playlist_entry_id").
    void endFile(tarvo::MpvEndReason reason, const QString &error, qint64 entry);
    void commandFinished(quint64 id, const QString &error);
    // Lines of libmpv's own log at warning level and above, redacted.
    void logLine(const QString &level, const QString &text);

private:
    enum class State { starting, running, failed };
    struct Worker;

    // Runs fn on the engine's thread, in order with everything queued before.
    void post(std::function<void()> fn);
    // Runs fn on this object's thread unless this object is gone by then.
    void deliver(std::function<void()> fn);
    void onStarted(bool ok, const QString &error, const QString &userAgent);

    std::unique_ptr<QThread> m_thread;
    QObject *m_threadContext = nullptr; // lives on m_thread
    std::shared_ptr<Worker> m_worker;   // touched only on m_thread
    std::atomic<mpv_handle *> m_handle{nullptr};
    std::atomic<const MpvApi *> m_api{nullptr};
    State m_state = State::starting;
    QString m_error;
    QString m_defaultUserAgent;
    quint64 m_nextCommand = 1;
};

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::MpvEndReason)
