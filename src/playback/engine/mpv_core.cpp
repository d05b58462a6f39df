#include "playback/engine/mpv_core.h"

#include "auth/services/log_service.h"
#include "playback/engine/mpv_api.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>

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

    std::list<QByteArray> m_texts;
    std::vector<std::unique_ptr<mpv_node_list>> m_lists;
    std::list<std::vector<mpv_node>> m_values;
    std::list<std::vector<char *>> m_keys;
};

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

} // namespace

MpvCore::MpvCore(const MpvLibrary &library, const Options &options, QObject *parent) : QObject(parent)
{
    qRegisterMetaType<MpvEndReason>();
    m_api = library.api;
    if (!m_api) {
        m_error = library.error.isEmpty() ? QStringLiteral("libmpv is unavailable") : library.error;
        return;
    }
    // libmpv refuses to start unless numbers are read the C way.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *handle = m_api->create();
    if (!handle) {
        m_error = QStringLiteral("libmpv could not create an engine");
        return;
    }
    for (const auto &[name, value] : options) {
        const int status = m_api->setOptionString(handle, name.constData(), value.constData());
        if (status < 0)
            qCWarning(lcMpv).noquote() << "engine option" << name << "refused:" << m_api->errorString(status);
    }
    const int status = m_api->initialize(handle);
    if (status < 0) {
        m_error = QStringLiteral("libmpv did not start: ") + QString::fromUtf8(m_api->errorString(status));
        m_api->terminateDestroy(handle);
        return;
    }
    m_handle = handle;
    m_api->requestLogMessages(m_handle, "warn");
    m_api->setWakeupCallback(m_handle, &MpvCore::wakeup, this);
}

MpvCore::~MpvCore()
{
    if (!m_handle)
        return;
    m_api->setWakeupCallback(m_handle, nullptr, nullptr);
    m_api->terminateDestroy(m_handle);
}

QString MpvCore::setProperty(const QString &name, const QVariant &value)
{
    if (!m_handle)
        return m_error;
    NodeBuilder builder;
    mpv_node node = builder.build(value);
    const int status = m_api->setProperty(m_handle, name.toUtf8().constData(), MPV_FORMAT_NODE, &node);
    return status < 0 ? QString::fromUtf8(m_api->errorString(status)) : QString();
}

QVariant MpvCore::property(const QString &name) const
{
    if (!m_handle)
        return {};
    mpv_node node;
    if (m_api->getProperty(m_handle, name.toUtf8().constData(), MPV_FORMAT_NODE, &node) < 0)
        return {};
    QVariant value = fromNode(node);
    m_api->freeNodeContents(&node);
    return value;
}

QString MpvCore::command(const QVariantList &args, QVariant *result)
{
    if (!m_handle)
        return m_error;
    NodeBuilder builder;
    mpv_node node = builder.build(args);
    mpv_node answer;
    std::memset(&answer, 0, sizeof answer);
    const int status = m_api->commandNode(m_handle, &node, &answer);
    if (status < 0)
        return QString::fromUtf8(m_api->errorString(status));
    if (result)
        *result = fromNode(answer);
    m_api->freeNodeContents(&answer);
    return {};
}

quint64 MpvCore::commandAsync(const QVariantList &args)
{
    const quint64 id = m_nextCommand++;
    if (!m_handle)
        return id;
    NodeBuilder builder;
    mpv_node node = builder.build(args);
    const int status = m_api->commandNodeAsync(m_handle, id, &node);
    if (status < 0) {
        const QString error = QString::fromUtf8(m_api->errorString(status));
        QMetaObject::invokeMethod(this, [this, id, error] { emit commandFinished(id, error); }, Qt::QueuedConnection);
    }
    return id;
}

void MpvCore::observe(const QString &name)
{
    if (!m_handle)
        return;
    const QByteArray key = name.toUtf8();
    if (m_observed.contains(key))
        return;
    m_observed.append(key);
    m_api->observeProperty(m_handle, kObserveBase + quint64(m_observed.size() - 1), key.constData(), MPV_FORMAT_NODE);
}

void MpvCore::reobserve(const QString &name)
{
    if (!m_handle)
        return;
    const QByteArray key = name.toUtf8();
    const qsizetype slot = m_observed.indexOf(key);
    if (slot < 0) {
        observe(name);
        return;
    }
    const quint64 id = kObserveBase + quint64(slot);
    m_api->unobserveProperty(m_handle, id);
    m_api->observeProperty(m_handle, id, key.constData(), MPV_FORMAT_NODE);
}

void MpvCore::addHook(const QString &name)
{
    if (m_handle)
        m_api->hookAdd(m_handle, 0, name.toUtf8().constData(), 0);
}

void MpvCore::wakeup(void *context)
{
    auto *core = static_cast<MpvCore *>(context);
    if (core->m_drainQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(core, &MpvCore::drain, Qt::QueuedConnection);
}

void MpvCore::drain()
{
    m_drainQueued = false;
    // A receiver may delete this core from inside a signal.
    const QPointer<MpvCore> self(this);
    while (self && m_handle) {
        mpv_event *event = m_api->waitEvent(m_handle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto *change = static_cast<mpv_event_property *>(event->data);
            const quint64 slot = event->reply_userdata - kObserveBase;
            if (event->reply_userdata < kObserveBase || slot >= quint64(m_observed.size()))
                break;
            QVariant value;
            if (change->format == MPV_FORMAT_NODE)
                value = fromNode(*static_cast<mpv_node *>(change->data));
            emit propertyChanged(QString::fromUtf8(m_observed[qsizetype(slot)]), value);
            break;
        }
        case MPV_EVENT_START_FILE:
            emit startFile(static_cast<mpv_event_start_file *>(event->data)->playlist_entry_id);
            break;
        case MPV_EVENT_FILE_LOADED:
            emit fileLoaded();
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            emit playbackRestart();
            break;
        case MPV_EVENT_HOOK: {
            const auto *hook = static_cast<mpv_event_hook *>(event->data);
            const quint64 id = hook->id;
            emit hookReached(QString::fromUtf8(hook->name));
            // Always answered: the engine waits for it, and a receiver may
            // have deleted this core meanwhile (the engine then ends anyway).
            if (self && m_handle)
                m_api->hookContinue(m_handle, id);
            break;
        }
        case MPV_EVENT_SEEK:
            emit seekStarted();
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            QString error;
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                error = QString::fromUtf8(m_api->errorString(end->error));
            emit endFile(endReason(end->reason), error, end->playlist_entry_id);
            break;
        }
        case MPV_EVENT_COMMAND_REPLY:
            emit commandFinished(event->reply_userdata,
                                 event->error < 0 ? QString::fromUtf8(m_api->errorString(event->error)) : QString());
            break;
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *message = static_cast<mpv_event_log_message *>(event->data);
            // Server-made addresses may carry a token: redact before anything sees the line.
            const QString text = redactLogText(QString::fromUtf8(message->prefix) + QStringLiteral(": ")
                                               + QString::fromUtf8(message->text).trimmed());
            const QString level = QString::fromUtf8(message->level);
            if (message->log_level <= MPV_LOG_LEVEL_ERROR)
                qCWarning(lcMpv).noquote() << text;
            else
                qCInfo(lcMpv).noquote() << text;
            emit logLine(level, text);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace tarvo
