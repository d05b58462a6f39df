#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <utility>

struct mpv_handle;

namespace tarvo {

struct MpvApi;

// The outcome of loading libmpv (MpvApi::load): its table, or the reason it
// is missing.
struct MpvLibrary {
    const MpvApi *api = nullptr;
    QString error;
};

// Why a file ended, as the engine reports it.
enum class MpvEndReason { eof, stop, quit, error, redirect };

// One libmpv engine instance: its options, its event pump, the properties it
// observes and the commands it runs. libmpv calls the wakeup callback on its
// own threads; the events are drained on the thread this object lives on and
// become its signals there. Property values travel as QVariant (string, bool,
// qlonglong, double, QVariantList, QVariantMap).
class MpvCore : public QObject {
    Q_OBJECT
public:
    using Options = QList<std::pair<QByteArray, QByteArray>>;

    // Creates and initialises the engine over the loaded library with the
    // options (applied in order before initialisation). isValid() is false,
    // with errorString(), when libmpv is missing or refused to start; every
    // call is then a no-op.
    MpvCore(const MpvLibrary &library, const Options &options, QObject *parent = nullptr);
    ~MpvCore() override;

    bool isValid() const { return m_handle != nullptr; }
    QString errorString() const { return m_error; }
    mpv_handle *handle() const { return m_handle; }
    const MpvApi *api() const { return m_api; }

    // The error text is libmpv's ("property not found", ...); empty on success.
    QString setProperty(const QString &name, const QVariant &value);
    QVariant property(const QString &name) const;
    // Runs a command and waits for it (for commands that only queue work);
    // the command's own answer goes to result when asked.
    QString command(const QVariantList &args, QVariant *result = nullptr);
    // Runs a command without waiting; commandFinished(id, error) follows.
    quint64 commandAsync(const QVariantList &args);
    // propertyChanged(name, value) from now on, once with the current value.
    void observe(const QString &name);
    // Observes an observed property afresh: its current value is reported
    // again, and any later change (the engine reports only values that differ
    // from the last one it told, and may skip a short-lived one).
    void reobserve(const QString &name);
    // The engine stops at the named hook of every file ("on_preloaded": the
    // tracks are known, none is chosen and no decoder runs yet) and emits
    // hookReached(name); it goes on when the receivers return.
    void addHook(const QString &name);

signals:
    void propertyChanged(const QString &name, const QVariant &value);
    void startFile(qint64 entry);
    void fileLoaded();
    void playbackRestart();
    void seekStarted();
    // Sent directly, before the engine goes on: receivers may set the file's
    // properties (tracks) in it.
    void hookReached(const QString &name);
    // entry: the playlist entry the event belongs to (loadfile's
    // "playlist_entry_id").
    void endFile(tarvo::MpvEndReason reason, const QString &error, qint64 entry);
    void commandFinished(quint64 id, const QString &error);
    // Lines of libmpv's own log at warning level and above, redacted.
    void logLine(const QString &level, const QString &text);

private:
    static void wakeup(void *context);
    void drain();

    const MpvApi *m_api = nullptr;
    mpv_handle *m_handle = nullptr;
    QString m_error;
    QList<QByteArray> m_observed;
    quint64 m_nextCommand = 1;
    std::atomic_bool m_drainQueued{false};
};

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::MpvEndReason)
