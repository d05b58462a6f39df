/*
 * Runs a libmpv engine on a thread of its own and connects it to a QObject on another. Requests go
 * through post, which queues jobs to the engine's thread in order; answers and events come back
 * through deliver, which queues them to the MpvCore's thread, where the signals are emitted.
 * libmpv's wakeup callback queues Worker::drain, which empties the engine's event queue and copies
 * the contents into Qt values. The handle exists from the first job until the destructor's
 * teardown job, so the jobs that call libmpv test for it first.
 */
#include "playback/engine/mpv_core.h"

#include "auth/services/log_service.h"
#include "playback/engine/mpv_api.h"

#include <QHash>
#include <QLoggingCategory>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <clocale>
#include <cstring>
#include <list>
#include <memory>
#include <vector>

namespace tarvo {

Q_LOGGING_CATEGORY(lcMpv, "tarvotv.playback.mpv")

namespace {

// Observed property replies carry the index into m_observed plus this offset;
// command replies use their own ids below it.
constexpr quint64 kObserveBase = quint64(1) << 40;

// Copies the whole tree into Qt values, so the result stays valid after libmpv frees or reuses the
// node. Formats without a case here, such as MPV_FORMAT_NONE, give an invalid QVariant.
QVariant fromNode(const mpv_node &node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
    case MPV_FORMAT_OSD_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return bool(node.u.flag);
    case MPV_FORMAT_INT64:
        return qlonglong(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node.u.list->num; ++i)
            list.append(fromNode(node.u.list->values[i]));
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), fromNode(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

// A QVariant as an mpv_node; owns the memory the node points into.
class NodeBuilder {
public:
    // The returned node points into this builder, which therefore has to live until the libmpv
    // call is over. Lists and maps are built by recursion; a type without a case is sent as its
    // text.
    mpv_node build(const QVariant &value)
    {
        mpv_node node;
        std::memset(&node, 0, sizeof node);
        switch (value.typeId()) {
        case QMetaType::Bool:
            node.format = MPV_FORMAT_FLAG;
            node.u.flag = value.toBool() ? 1 : 0;
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            node.format = MPV_FORMAT_INT64;
            node.u.int64 = value.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            node.format = MPV_FORMAT_DOUBLE;
            node.u.double_ = value.toDouble();
            break;
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            const QVariantList items = value.toList();
            auto *list = newList(items.size(), false);
            for (int i = 0; i < items.size(); ++i)
                list->values[i] = build(items[i]);
            node.format = MPV_FORMAT_NODE_ARRAY;
            node.u.list = list;
            break;
        }
        case QMetaType::QVariantMap: {
            const QVariantMap items = value.toMap();
            auto *list = newList(items.size(), true);
            int i = 0;
            for (auto it = items.cbegin(); it != items.cend(); ++it, ++i) {
                list->keys[i] = text(it.key());
                list->values[i] = build(it.value());
            }
            node.format = MPV_FORMAT_NODE_MAP;
            node.u.list = list;
            break;
        }
        default:
            node.format = MPV_FORMAT_STRING;
            node.u.string = text(value.toString());
            break;
        }
        return node;
    }

private:
    char *text(const QString &s)
    {
        m_texts.push_back(s.toUtf8());
        return m_texts.back().data();
    }
    // The slots come zeroed and the caller fills them. keys stays null for an array, since only a
    // map has names.
    mpv_node_list *newList(qsizetype size, bool keyed)
    {
        m_lists.push_back(std::make_unique<mpv_node_list>());
        mpv_node_list *list = m_lists.back().get();
        m_values.push_back(std::vector<mpv_node>(size_t(size)));
        list->num = int(size);
        list->values = m_values.back().data();
        list->keys = nullptr;
        if (keyed) {
            m_keys.push_back(std::vector<char *>(size_t(size)));
            list->keys = m_keys.back().data();
        }
        return list;
    }

    // Nodes already built point at these buffers while nested values add more. A std::list leaves
    // its elements in place as it grows, and the unique_ptr keeps each mpv_node_list at its
    // address when the vector around it reallocates.
    std::list<QByteArray> m_texts;
    std::vector<std::unique_ptr<mpv_node_list>> m_lists;
    std::list<std::vector<mpv_node>> m_values;
    std::list<std::vector<char *>> m_keys;
};

// MPV_END_FILE_REASON_STOP and codes not named here both become stop, so an unknown code is not
// taken for an end of file or an error. The sound output failure is told apart in drain, which
// also sees the error code.
MpvEndReason endReason(int reason)
{
    switch (reason) {
    case MPV_END_FILE_REASON_EOF: return MpvEndReason::eof;
    case MPV_END_FILE_REASON_QUIT: return MpvEndReason::quit;
    case MPV_END_FILE_REASON_ERROR: return MpvEndReason::error;
    case MPV_END_FILE_REASON_REDIRECT: return MpvEndReason::redirect;
    default: return MpvEndReason::stop;
    }
}

// Set by the first job of each engine and read by checkEngineThread. Being thread_local, it stays
// false on the UI thread.
thread_local bool t_onEngineThread = false;
// Raised by checkEngineThread for all engines of the process; atomic because engines run on
// different threads.
std::atomic<quint64> s_engineCalls{0};

} // namespace

// The engine's side: what only its thread touches.
struct MpvCore::Worker {
    MpvCore *core = nullptr;
    QObject *context = nullptr; // on the engine's thread
    const MpvApi *api = nullptr;
    mpv_handle *handle = nullptr;
    // An entry's position is part of its observation id, so names are appended and not removed or
    // reordered.
    QList<QByteArray> observed;
    // The properties to read along with an event, keyed by the int value of MpvEvent.
    QHash<int, QStringList> eventProperties;
    // True while a drain waits in the queue, so that a burst of wakeups leads to one drain.
    std::atomic_bool drainQueued{false};

    // libmpv calls this from threads of its own and forbids calls to its API from here, so it does
    // no more than queue a drain on the engine's thread.
    static void wakeup(void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        if (worker->drainQueued.exchange(true))
            return;
        QMetaObject::invokeMethod(worker->context, [worker] { worker->drain(); }, Qt::QueuedConnection);
    }

    // Reads the registered properties while the event is being handled, so that receivers get them
    // with the signal and need not ask the engine again. A property that cannot be read is still
    // in the map, with an invalid value.
    QVariantMap read(MpvEvent event)
    {
        QVariantMap values;
        Engine engine(api, handle);
        for (const QString &name : eventProperties.value(int(event)))
            values.insert(name, engine.property(name));
        return values;
    }

    void drain();
};

// Goes before a libmpv call. On a wrong thread qFatal ends the process and names the call, in
// release builds as well, since it is not an assertion.
void MpvCore::checkEngineThread(const char *call)
{
    ++s_engineCalls;
    if (t_onEngineThread)
        return;
    const QCoreApplication *app = QCoreApplication::instance();
    const bool mainThread = app && QThread::currentThread() == app->thread();
    qFatal("libmpv call %s made on %s: libmpv is only called on the engine's thread", call,
           mainThread ? "the UI thread" : "a thread other than the engine's");
}

quint64 MpvCore::engineCallCount() { return s_engineCalls.load(); }

// Returns an empty string on success, otherwise libmpv's error text.
QString MpvCore::Engine::setProperty(const QString &name, const QVariant &value)
{
    checkEngineThread("mpv_set_property");
    NodeBuilder builder;
    mpv_node node = builder.build(value);
    const int status = m_api->setProperty(m_handle, name.toUtf8().constData(), MPV_FORMAT_NODE, &node);
    return status < 0 ? QString::fromUtf8(m_api->errorString(status)) : QString();
}

QVariant MpvCore::Engine::property(const QString &name) const
{
    checkEngineThread("mpv_get_property");
    mpv_node node;
    if (m_api->getProperty(m_handle, name.toUtf8().constData(), MPV_FORMAT_NODE, &node) < 0)
        return {};
    // Converted before the node is freed: the strings and lists in it belong to libmpv.
    QVariant value = fromNode(node);
    m_api->freeNodeContents(&node);
    return value;
}

QString MpvCore::Engine::command(const QVariantList &args, QVariant *result)
{
    checkEngineThread("mpv_command_node");
    NodeBuilder builder;
    mpv_node node = builder.build(args);
    mpv_node answer;
    std::memset(&answer, 0, sizeof answer);
    // Synchronous: the engine's thread is held until the command is done, and jobs posted
    // meanwhile wait. On failure the caller's result is left untouched.
    const int status = m_api->commandNode(m_handle, &node, &answer);
    if (status < 0)
        return QString::fromUtf8(m_api->errorString(status));
    if (result)
        *result = fromNode(answer);
    m_api->freeNodeContents(&answer);
    return {};
}

// Returns before the engine is up: prepare and the start of libmpv run as the first job on the new
// thread, and started tells the outcome. Jobs posted in the meantime queue behind it, so they find
// either a working handle or none.
MpvCore::MpvCore(Prepare prepare, QObject *parent) : QObject(parent), m_thread(std::make_unique<QThread>())
{
    qRegisterMetaType<MpvEndReason>();
    m_thread->setObjectName(QStringLiteral("mpv engine"));
    // Has no parent, because Qt does not move an object with a parent to another thread. Its
    // thread is where posted jobs run.
    m_threadContext = new QObject;
    m_threadContext->moveToThread(m_thread.get());
    m_worker = std::make_shared<Worker>();
    m_worker->core = this;
    m_worker->context = m_threadContext;
    m_thread->start();
    post([this, worker = m_worker, prepare = std::move(prepare)] {
        t_onEngineThread = true;
        const Setup setup = prepare ? prepare() : Setup{};
        QString error;
        mpv_handle *handle = nullptr;
        const MpvApi *api = setup.library.api;
        if (!api) {
            error = setup.library.error.isEmpty() ? QStringLiteral("libmpv is unavailable") : setup.library.error;
        } else {
            // libmpv refuses to start unless numbers are read the C way.
            std::setlocale(LC_NUMERIC, "C");
            checkEngineThread("mpv_create");
            handle = api->create();
            if (!handle)
                error = QStringLiteral("libmpv could not create an engine");
        }
        if (handle) {
            // Options go in between create and initialize, since some take effect only at start. A
            // refused one is logged and the engine starts without it.
            for (const auto &[name, value] : setup.options) {
                const int status = api->setOptionString(handle, name.constData(), value.constData());
                if (status < 0)
                    qCWarning(lcMpv).noquote() << "engine option" << name << "refused:" << api->errorString(status);
            }
            const int status = api->initialize(handle);
            if (status < 0) {
                error = QStringLiteral("libmpv did not start: ") + QString::fromUtf8(api->errorString(status));
                // A handle that failed to initialize still has to be destroyed; the null left
                // behind makes the later jobs return early.
                api->terminateDestroy(handle);
                handle = nullptr;
            }
        }
        QString userAgent;
        if (handle) {
            // Filled in only after initialize succeeded, as the other jobs take a non-null handle
            // to mean a running engine. The core's own copies are set before started is delivered,
            // so its receivers can rely on them.
            worker->api = api;
            worker->handle = handle;
            m_api = api;
            m_handle = handle;
            // Read before any queued job can set another one, so this is the value the engine
            // started with.
            userAgent = Engine(api, handle).property(QStringLiteral("user-agent")).toString();
            api->requestLogMessages(handle, "warn");
            api->setWakeupCallback(handle, &Worker::wakeup, worker.get());
        }
        deliver([this, ok = handle != nullptr, error, userAgent] { onStarted(ok, error, userAgent); });
    });
}

MpvCore::~MpvCore()
{
    // The callback is cleared first, so that libmpv no longer reaches the worker while it shuts
    // down. The exchange leaves a null handle, which stops a drain that is still queued behind
    // this job.
    post([worker = m_worker] {
        if (!worker->handle)
            return;
        checkEngineThread("mpv_set_wakeup_callback");
        worker->api->setWakeupCallback(worker->handle, nullptr, nullptr);
        worker->api->terminateDestroy(std::exchange(worker->handle, nullptr));
    });
    // The last job: everything queued before it ran.
    post([] { QThread::currentThread()->quit(); });
    // Blocks the calling thread until the queued jobs have run and the engine has shut down. The
    // raw pointers to this object held by the worker and the jobs stay valid for that reason.
    m_thread->wait();
    // The thread has ended: nothing runs on its context any more.
    delete m_threadContext;
}

// Queued even when called on the engine's own thread, so jobs run one at a time in the order they
// were posted and the caller does not wait.
void MpvCore::post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(m_threadContext, std::move(fn), Qt::QueuedConnection);
}

void MpvCore::deliver(std::function<void()> fn)
{
    // This object outlives its thread (the destructor waits for it), and
    // what is still queued for it when it goes is dropped with it.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void MpvCore::onStarted(bool ok, const QString &error, const QString &userAgent)
{
    // State, error and user agent are stored before the signal goes out, so that receivers can
    // read them.
    m_state = ok ? State::running : State::failed;
    m_error = error;
    m_defaultUserAgent = userAgent;
    if (!ok)
        qCWarning(lcMpv).noquote() << error;
    emit started(ok);
}

// The caller learns nothing of a refusal, which goes to the log. A value set while the engine is
// starting waits its turn; after a failed start it is dropped.
void MpvCore::setProperty(const QString &name, const QVariant &value)
{
    post([worker = m_worker, name, value] {
        if (!worker->handle)
            return;
        const QString error = Engine(worker->api, worker->handle).setProperty(name, value);
        if (!error.isEmpty())
            qCWarning(lcMpv).noquote() << "engine property" << name << "refused:" << error;
    });
}

void MpvCore::command(const QVariantList &args)
{
    post([worker = m_worker, args] {
        if (!worker->handle)
            return;
        const QString error = Engine(worker->api, worker->handle).command(args);
        if (!error.isEmpty())
            qCWarning(lcMpv).noquote() << "engine command" << args.value(0).toString() << "failed:" << error;
    });
}

// The id is returned before commandFinished can arrive for it, as that signal comes through this
// object's event queue; the caller can store it and compare later. An accepted command is answered
// by drain from the engine's reply, a refused one, or one without an engine, by the deliver below.
quint64 MpvCore::commandAsync(const QVariantList &args)
{
    const quint64 id = m_nextCommand++;
    post([this, worker = m_worker, id, args] {
        QString error = QStringLiteral("the engine did not start");
        if (worker->handle) {
            checkEngineThread("mpv_command_node_async");
            NodeBuilder builder;
            mpv_node node = builder.build(args);
            const int status = worker->api->commandNodeAsync(worker->handle, id, &node);
            if (status >= 0)
                return;
            error = QString::fromUtf8(worker->api->errorString(status));
        }
        deliver([this, id, error] { emit commandFinished(id, error); });
    });
    return id;
}

void MpvCore::observe(const QString &name)
{
    post([worker = m_worker, key = name.toUtf8()] {
        if (!worker->handle || worker->observed.contains(key))
            return;
        checkEngineThread("mpv_observe_property");
        worker->observed.append(key);
        // The name was just appended, so its position is size - 1: the first gets 2^40, the second
        // 2^40 + 1. drain subtracts the base to find the name again. Observing a name twice
        // registers it once.
        worker->api->observeProperty(worker->handle, kObserveBase + quint64(worker->observed.size() - 1),
                                     key.constData(), MPV_FORMAT_NODE);
    });
}

// libmpv reports the current value after each new registration, so this brings a propertyChanged
// even when the value is the same. The id is reused to keep it in step with the position in
// observed; a name not observed before is ignored.
void MpvCore::reobserve(const QString &name)
{
    post([worker = m_worker, key = name.toUtf8()] {
        if (!worker->handle)
            return;
        const qsizetype slot = worker->observed.indexOf(key);
        if (slot < 0)
            return;
        checkEngineThread("mpv_unobserve_property");
        const quint64 id = kObserveBase + quint64(slot);
        worker->api->unobserveProperty(worker->handle, id);
        worker->api->observeProperty(worker->handle, id, key.constData(), MPV_FORMAT_NODE);
    });
}

// From now on the engine halts whenever it reaches this hook and goes on after hookContinue, which
// drain arranges. Hooks are told apart by name, so the reply id is simply 0.
void MpvCore::addHook(const QString &name)
{
    post([worker = m_worker, key = name.toUtf8()] {
        if (!worker->handle)
            return;
        checkEngineThread("mpv_hook_add");
        worker->api->hookAdd(worker->handle, 0, key.constData(), 0);
    });
}

// Replaces the list given earlier for the same event. It touches only the worker's table, so it
// needs no handle.
void MpvCore::setEventProperties(MpvEvent event, const QStringList &names)
{
    post([worker = m_worker, event, names] { worker->eventProperties.insert(int(event), names); });
}

// The job has the engine's thread to itself, so no other job comes between its libmpv calls. done
// runs on this object's thread, and only while context still exists, which makes a null context
// mean no answer. Without a handle neither of the two runs.
void MpvCore::call(Job job, QObject *context, std::function<void(const QVariant &)> done)
{
    QPointer<QObject> receiver(context);
    post([this, worker = m_worker, job = std::move(job), receiver, done = std::move(done)] {
        if (!worker->handle)
            return;
        Engine engine(worker->api, worker->handle);
        QVariant result = job(engine);
        if (!done)
            return;
        deliver([receiver, done, result = std::move(result)] {
            if (receiver)
                done(result);
        });
    });
}

void MpvCore::Worker::drain()
{
    // Cleared before the events are read: one that arrives during the loop then queues another
    // drain. Cleared after the loop, a wakeup that came just before the reset would be lost and
    // its event left waiting.
    drainQueued = false;
    while (handle) {
        checkEngineThread("mpv_wait_event");
        // A timeout of 0 returns at once when the queue is empty. The event's data lasts only
        // until the next call, so each case copies what it needs before it hands anything to
        // deliver.
        mpv_event *event = api->waitEvent(handle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        MpvCore *c = core;
        switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto *change = static_cast<mpv_event_property *>(event->data);
            // An id of 2^40 + 2 gives slot 2, the third observed name. The subtraction is
            // unsigned, so an id below the base wraps to a huge number, and the test below rejects
            // it.
            const quint64 slot = event->reply_userdata - kObserveBase;
            if (event->reply_userdata < kObserveBase || slot >= quint64(observed.size()))
                break;
            // Stays invalid when the property has no value at the moment; the change is reported
            // all the same.
            QVariant value;
            if (change->format == MPV_FORMAT_NODE)
                value = fromNode(*static_cast<mpv_node *>(change->data));
            const QString name = QString::fromUtf8(observed[qsizetype(slot)]);
            c->deliver([c, name, value] { emit c->propertyChanged(name, value); });
            break;
        }
        case MPV_EVENT_START_FILE: {
            const qint64 entry = static_cast<mpv_event_start_file *>(event->data)->playlist_entry_id;
            c->deliver([c, entry] { emit c->startFile(entry); });
            break;
        }
        case MPV_EVENT_FILE_LOADED:
            c->deliver([c, values = read(MpvEvent::fileLoaded)] { emit c->fileLoaded(values); });
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            c->deliver([c, values = read(MpvEvent::playbackRestart)] { emit c->playbackRestart(values); });
            break;
        case MPV_EVENT_HOOK: {
            const auto *hook = static_cast<mpv_event_hook *>(event->data);
            const quint64 id = hook->id;
            const QString name = QString::fromUtf8(hook->name);
            // The engine waits for the answer: it goes back once the
            // receivers returned, behind the calls they queued.
            c->deliver([c, name, id, values = read(MpvEvent::hook)] {
                emit c->hookReached(name, values);
                c->post([worker = c->m_worker, id] {
                    if (!worker->handle)
                        return;
                    checkEngineThread("mpv_hook_continue");
                    worker->api->hookContinue(worker->handle, id);
                });
            });
            break;
        }
        case MPV_EVENT_SEEK:
            c->deliver([c] { emit c->seekStarted(); });
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            QString error;
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                error = QString::fromUtf8(api->errorString(end->error));
            // A sound output that could not be opened gets a reason of its own, so that receivers
            // can tell it from a broken file. Its error text is passed on as for other errors.
            const MpvEndReason reason = end->reason == MPV_END_FILE_REASON_ERROR && end->error == MPV_ERROR_AO_INIT_FAILED
                                            ? MpvEndReason::soundOutputFailed
                                            : endReason(end->reason);
            const qint64 entry = end->playlist_entry_id;
            c->deliver([c, reason, error, entry] { emit c->endFile(reason, error, entry); });
            break;
        }
        case MPV_EVENT_COMMAND_REPLY: {
            // The id that commandAsync returned; an empty error means success.
            const quint64 id = event->reply_userdata;
            const QString error = event->error < 0 ? QString::fromUtf8(api->errorString(event->error)) : QString();
            c->deliver([c, id, error] { emit c->commandFinished(id, error); });
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *message = static_cast<mpv_event_log_message *>(event->data);
            // Server-made addresses may carry a token: redact before anything sees the line.
            const QString text = redactLogText(QString::fromUtf8(message->prefix) + QStringLiteral(": ")
                                               + QString::fromUtf8(message->text).trimmed());
            const QString level = QString::fromUtf8(message->level);
            // libmpv's levels rise with detail (fatal 10, error 20, warn 30), so fatal and error
            // lines are logged as warnings and the rest as information.
            if (message->log_level <= MPV_LOG_LEVEL_ERROR)
                qCWarning(lcMpv).noquote() << text;
            else
                qCInfo(lcMpv).noquote() << text;
            c->deliver([c, level, text] { emit c->logLine(level, text); });
            break;
        }
        default:
            break;
        }
    }
}

} // namespace tarvo
