/*
 * Puts the calls to the game host behind typed coroutines and reads the game's picture from shared
 * memory. Calls go through the channel and their replies are decoded into records. Loading,
 * starting, restarting, reading options and setting a controller type pass errors to the caller;
 * most other calls log them and return a neutral result. A successful load attaches the frame
 * memory its reply names, and stopping releases it. The frame readers depend on that mapping and
 * report no frame without it.
 */
#include "playback/games/native_game_player.h"

#include "playback/games/game_host_channel.h"

#include <game_host/frame_channel.h>

#include <QLoggingCategory>
#include <QSharedMemory>

Q_LOGGING_CATEGORY(lcNativeGame, "tarvotv.games.player")

namespace tarvo::games {

namespace {

QString reasonOf(const std::exception &e) { return QString::fromUtf8(e.what()); }

} // namespace

NativeGamePlayer::NativeGamePlayer(std::shared_ptr<GameHostChannel> channel, QObject *parent)
    : QObject(parent)
    , m_channel(std::move(channel))
{
    // Messages without a text under "event" are dropped, so receivers can rely on that member.
    // Using this object as context ends the connection when it is destroyed.
    connect(m_channel.get(), &GameHostChannel::event, this, [this](const QVariantMap &e) {
        if (e.value(QStringLiteral("event")).typeId() == QMetaType::QString)
            emit event(e);
    });
}

NativeGamePlayer::~NativeGamePlayer() = default;

QCoro::Task<GameLoadInfo> NativeGamePlayer::load(GameLoadRequest request)
{
    QVariantMap args{{QStringLiteral("core"), request.core},
                     {QStringLiteral("romPath"), request.romPath},
                     {QStringLiteral("systemDir"), request.systemDir},
                     {QStringLiteral("saveDir"), request.saveDir},
                     {QStringLiteral("gameId"), request.gameId},
                     {QStringLiteral("hardwareRenderingEnabled"), request.hardwareRenderingEnabled}};
    // An empty core path or option table is left out of the arguments instead of being sent empty.
    if (!request.corePath.isEmpty())
        args.insert(QStringLiteral("corePath"), request.corePath);
    if (!request.options.isEmpty()) {
        QVariantMap options;
        for (auto it = request.options.cbegin(); it != request.options.cend(); ++it)
            options.insert(it.key(), it.value());
        args.insert(QStringLiteral("options"), options);
    }
    const FlowTicket alive = m_lifetime.join(this);
    const QVariant reply = co_await m_channel->invoke(QStringLiteral("load"), args);
    // Tested before m_frames is touched below. It throws because a load that was cut off has no
    // result to return.
    if (!alive)
        throw GameHostError(QStringLiteral("host_gone"), QStringLiteral("The player was closed"));
    if (reply.isNull() || !reply.isValid())
        throw GameHostError(QStringLiteral("load_failed"), QStringLiteral("The game host gave no answer to load"));
    GameLoadInfo info;
    // Turns the decoder's plain error into the type and code used for the other load failures, so
    // callers handle one kind.
    try {
        info = decodeLoadReply(reply);
    } catch (const std::runtime_error &e) {
        throw GameHostError(QStringLiteral("load_failed"), reasonOf(e));
    }
    // Released before the new memory is tried, so that a failed attach leaves no picture instead
    // of one from the previous game.
    m_frames.reset();
    if (!info.frameMemory.isEmpty()) {
        auto frames = std::make_unique<QSharedMemory>();
        // The host sends the platform's own key; setKey() would derive a different one from it.
        frames->setNativeKey(info.frameMemory);
        // The order matters: the size is checked before the header is read, so the read stays
        // within the mapping, and the magic value is checked before the memory is accepted. A
        // failure here is only logged and the load still succeeds, without frames.
        if (frames->attach(QSharedMemory::ReadOnly) && frames->size() >= gamehost::kFrameMemoryBytes
            && gamehost::frameHeader(frames->data())->magic == gamehost::kFrameMagic)
            m_frames = std::move(frames);
        else
            qCWarning(lcNativeGame) << "The game's frames cannot be read:" << frames->errorString();
    }
    co_return info;
}

// Waits for the host's reply despite its name; what it forgets is the error. The arguments are
// taken by value because they must outlive the wait.
QCoro::Task<void> NativeGamePlayer::fireAndForget(QString method, QVariantMap args)
{
    try {
        co_await m_channel->invoke(method, args);
    } catch (const std::exception &e) {
        qCDebug(lcNativeGame) << method << "failed:" << reasonOf(e);
    }
}

QCoro::Task<void> NativeGamePlayer::start() { co_await m_channel->invoke(QStringLiteral("start")); }

QCoro::Task<void> NativeGamePlayer::stop()
{
    // Released before the host is asked to stop, so no frame is read from the moment this call
    // begins.
    m_frames.reset();
    co_await fireAndForget(QStringLiteral("stop"), {});
}

QCoro::Task<void> NativeGamePlayer::pause() { co_await fireAndForget(QStringLiteral("pause"), {}); }

QCoro::Task<void> NativeGamePlayer::resume() { co_await fireAndForget(QStringLiteral("resume"), {}); }

// Unlike pause and resume, a failed restart reaches the caller.
QCoro::Task<void> NativeGamePlayer::restart() { co_await m_channel->invoke(QStringLiteral("restart")); }

// No value means that the host failed or answered with something other than bytes. An empty byte
// array counts as a state and is returned.
QCoro::Task<std::optional<QByteArray>> NativeGamePlayer::saveState()
{
    try {
        const QVariant reply = co_await m_channel->invoke(QStringLiteral("saveState"));
        if (reply.typeId() == QMetaType::QByteArray)
            co_return reply.toByteArray();
    } catch (const std::exception &e) {
        qCDebug(lcNativeGame) << "saveState failed:" << reasonOf(e);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> NativeGamePlayer::loadState(QByteArray data)
{
    try {
        const QVariantMap args{{QStringLiteral("data"), data}};
        const QVariant reply = co_await m_channel->invoke(QStringLiteral("loadState"), args);
        // Requires a real bool: a reply of 1 or the text "true" counts as not loaded.
        co_return reply.typeId() == QMetaType::Bool && reply.toBool();
    } catch (const std::exception &e) {
        qCDebug(lcNativeGame) << "loadState failed:" << reasonOf(e);
    }
    co_return false;
}

QCoro::Task<void> NativeGamePlayer::setInput(int port, int mask)
{
    QVariantMap args = QVariantMap{{QStringLiteral("port"), port}, {QStringLiteral("mask"), mask}};
    co_await fireAndForget(QStringLiteral("setInput"), args);
}

QCoro::Task<void> NativeGamePlayer::pulseButton(int index, int durationMs)
{
    QVariantMap args = QVariantMap{{QStringLiteral("index"), index}, {QStringLiteral("durationMs"), durationMs}};
    co_await fireAndForget(QStringLiteral("pulseButton"), args);
}

QCoro::Task<void> NativeGamePlayer::setFastForward(int factor)
{
    QVariantMap args = QVariantMap{{QStringLiteral("factor"), factor}};
    co_await fireAndForget(QStringLiteral("setFastForward"), args);
}

QCoro::Task<QList<GameCoreOption>> NativeGamePlayer::probeOptions(QString corePath, QString systemDir)
{
    try {
        const QVariantMap args{{QStringLiteral("corePath"), corePath}, {QStringLiteral("systemDir"), systemDir}};
        const QVariant reply = co_await m_channel->invoke(QStringLiteral("probeOptions"), args);
        // Only a GameHostError ends in the empty list below; an exception of another type goes on
        // to the caller.
        co_return decodeOptions(reply);
    } catch (const GameHostError &e) {
        qCDebug(lcNativeGame) << "probeOptions failed:" << reasonOf(e);
    }
    co_return QList<GameCoreOption>{};
}

// Errors pass through, so the caller can tell a failed call from a core without options.
QCoro::Task<QList<GameCoreOption>> NativeGamePlayer::getOptions()
{
    co_return decodeOptions(co_await m_channel->invoke(QStringLiteral("getOptions")));
}

QCoro::Task<QMap<QString, QString>> NativeGamePlayer::getCurrentOptions()
{
    QMap<QString, QString> current;
    try {
        const QVariantMap reply = (co_await m_channel->invoke(QStringLiteral("getCurrentOptions"))).toMap();
        for (auto it = reply.cbegin(); it != reply.cend(); ++it)
            current.insert(it.key(), it.value().toString());
    } catch (const std::exception &e) {
        qCDebug(lcNativeGame) << "getCurrentOptions failed:" << reasonOf(e);
    }
    co_return current;
}

QCoro::Task<void> NativeGamePlayer::setOption(QString id, QString value)
{
    QVariantMap args = QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("value"), value}};
    co_await fireAndForget(QStringLiteral("setOption"), args);
}

// An empty list can mean a failed call as well as a core that names no types. NativeControllers
// then resets no stored type.
QCoro::Task<QList<CoreControllerType>> NativeGamePlayer::getControllerTypes()
{
    try {
        co_return decodeControllerTypes(co_await m_channel->invoke(QStringLiteral("getControllerTypes")));
    } catch (const std::exception &e) {
        qCDebug(lcNativeGame) << "getControllerTypes failed:" << reasonOf(e);
    }
    co_return QList<CoreControllerType>{};
}

// Errors must pass through: updateControllerType() in NativeControllers takes them as the core's
// refusal and keeps the old type.
QCoro::Task<void> NativeGamePlayer::setControllerType(int port, int deviceType)
{
    QVariantMap args = QVariantMap{{QStringLiteral("port"), port}, {QStringLiteral("deviceType"), deviceType}};
    co_await m_channel->invoke(QStringLiteral("setControllerType"), args);
}

QCoro::Task<int> NativeGamePlayer::controllerCount()
{
    try {
        // A reply that does not convert to a number gives 0, the same as a failed call.
        co_return int((co_await m_channel->invoke(QStringLiteral("controllerCount"))).toLongLong());
    } catch (const std::exception &e) {
        qCDebug(lcNativeGame) << "controllerCount failed:" << reasonOf(e);
    }
    co_return 0;
}

QCoro::Task<CoreInputDescriptors> NativeGamePlayer::getInputDescriptors()
{
    try {
        co_return CoreInputDescriptors::fromChannelPayload(co_await m_channel->invoke(QStringLiteral("getInputDescriptors")));
    } catch (const std::exception &e) {
        qCDebug(lcNativeGame) << "getInputDescriptors failed:" << reasonOf(e);
    }
    co_return CoreInputDescriptors{};
}

// Returns 0 without frame memory. The acquire load keeps later reads of the frame from moving
// ahead of the counter.
quint64 NativeGamePlayer::frameCounter() const
{
    if (!m_frames)
        return 0;
    return gamehost::frameHeader(m_frames->data())->counter.load(std::memory_order_acquire);
}

// Copies the front buffer while the host may go on writing, and uses the counter to judge whether
// the copy is recent enough. Returns a null image when there is no memory, the size is out of
// range or three attempts fail.
QImage NativeGamePlayer::currentFrame() const
{
    if (!m_frames)
        return {};
    const void *memory = m_frames->constData();
    auto *header = gamehost::frameHeader(const_cast<void *>(memory));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const quint64 before = header->counter.load(std::memory_order_acquire);
        const int width = int(header->width);
        const int height = int(header->height);
        // Keeps the index to 0 or 1, whatever the header holds.
        const int front = int(header->front) & 1;
        // The size comes from shared memory, so it is checked before it decides how many bytes are
        // read. The limits also keep width * 4 small.
        if (width <= 0 || height <= 0 || width > gamehost::kMaxFrameWidth || height > gamehost::kMaxFrameHeight)
            return {};
        QImage image(reinterpret_cast<const uchar *>(gamehost::frameBuffer(const_cast<void *>(memory), front)), width,
                     height, width * 4, QImage::Format_RGB32);
        // The image above only borrows the shared memory. The deep copy owns its pixels and stays
        // valid after the host draws on or stop() releases the mapping.
        QImage copy = image.copy();
        // Accepts a counter that moved by at most one: from 40 to 41 the copy is returned, from 40
        // to 42 it is dropped and taken again. The unsigned difference also holds when the counter
        // wraps around.
        if (header->counter.load(std::memory_order_acquire) - before <= 1)
            return copy;
    }
    return {};
}

} // namespace tarvo::games
