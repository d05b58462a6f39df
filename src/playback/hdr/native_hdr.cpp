/*
 * Turns calls for the HDR window, its overlay and the display into JSON messages on named
 * channels, and carries on without HDR when no helper answers. Window and overlay calls go through
 * send, which stops for good after the first MissingNativeServiceError; other errors are logged
 * and later calls still go out. The display probe talks to its channel directly and turns a
 * failure into an empty set. Geometry and bitmaps are checked before anything is sent.
 */
#include "playback/hdr/native_hdr.h"

#include "data/tracks/auto_hdr_switcher.h"

#include <QLoggingCategory>

#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcNativeHdr, "tarvotv.playback.hdr")

namespace {

class UnavailableHdrChannel final : public NativeHdrChannel {
public:
    explicit UnavailableHdrChannel(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    QCoro::Task<nlohmann::json> invokeMethod(QString method, nlohmann::json) override
    {
        throw MissingNativeServiceError("no native HDR helper answers " + m_name.toStdString() + " (" +
                                        method.toStdString() + ")");
        // Not reached, but it makes the body a coroutine: the exception is kept in the task and
        // comes out at co_await, not at the call itself.
        co_return nlohmann::json();
    }

private:
    QString m_name;
};

// Runs one call; false when the channel has no native side (the caller goes
// quiet). Other failures are logged and count as sent.
QCoro::Task<bool> call(std::shared_ptr<NativeHdrChannel> channel, QString method, nlohmann::json argument)
{
    // Covers both starting the call and awaiting it, since a channel may throw at either point.
    try {
        QCoro::Task<nlohmann::json> answer = channel->invokeMethod(std::move(method), std::move(argument));
        co_await std::move(answer);
    } catch (const MissingNativeServiceError &error) {
        // Caught ahead of the general handler, because this is the one failure that must yield
        // false and silence the client.
        qCDebug(lcNativeHdr) << "native HDR helper missing:" << error.what();
        co_return false;
    } catch (const std::exception &error) {
        qCWarning(lcNativeHdr) << channel->name() << "call failed:" << error.what();
    }
    co_return true;
}

} // namespace

std::shared_ptr<NativeHdrChannel> NativeHdrChannel::unavailable(QString name)
{
    return std::make_shared<UnavailableHdrChannel>(std::move(name));
}

// A null channel is replaced by the unavailable one, so send can use m_channel without a null
// check; the first call then makes the client quiet.
QuietNativeHdrClient::QuietNativeHdrClient(std::shared_ptr<NativeHdrChannel> channel, const char *defaultName)
    : m_channel(channel ? std::move(channel) : NativeHdrChannel::unavailable(QString::fromLatin1(defaultName)))
{
}

QCoro::Task<void> QuietNativeHdrClient::send(QString method, nlohmann::json argument)
{
    if (m_quiet)
        co_return;
    // The local copy keeps the channel alive while the call is suspended. m_quiet is tested before
    // the call and set after it, so a second send begun before the first answer still goes out.
    const std::shared_ptr<NativeHdrChannel> channel = m_channel;
    const bool answered = co_await call(channel, std::move(method), std::move(argument));
    if (!answered)
        m_quiet = true;
}

HdrVideoWindow::HdrVideoWindow(std::shared_ptr<NativeHdrChannel> channel)
    : QuietNativeHdrClient(std::move(channel), NativeHdrChannel::kVideo)
{
}

QCoro::Task<void> HdrVideoWindow::claim(const QObject *screen, QRect physicalRect)
{
    // A rectangle without a positive width and height leaves the current holder as it is and sends
    // nothing.
    if (!screen || !physicalRect.isValid())
        co_return;
    // Set before the first suspension, so holder() and release() know the new screen while the
    // messages are still under way.
    m_holder = screen;
    nlohmann::json geometry = nlohmann::json::object();
    geometry["x"] = physicalRect.x();
    geometry["y"] = physicalRect.y();
    geometry["width"] = physicalRect.width();
    geometry["height"] = physicalRect.height();
    const QString setGeometry = QStringLiteral("setGeometry");
    co_await send(setGeometry, std::move(geometry));
    const QString show = QStringLiteral("show");
    nlohmann::json none;
    co_await send(show, std::move(none));
}

QCoro::Task<void> HdrVideoWindow::release(const QObject *screen)
{
    if (!screen || m_holder != screen)
        co_return;
    // Cleared before the message goes out, so a repeated release by the same screen sends no
    // second hide.
    m_holder = nullptr;
    const QString hide = QStringLiteral("hide");
    nlohmann::json none;
    co_await send(hide, std::move(none));
}

HdrOverlayChannel::HdrOverlayChannel(std::shared_ptr<NativeHdrChannel> channel)
    : QuietNativeHdrClient(std::move(channel), NativeHdrChannel::kOverlay)
{
}

QCoro::Task<void> HdrOverlayChannel::push(double x, double y, int width, int height, QByteArray rgba)
{
    // The size is worked out in 64 bits, as the product can exceed an int: 40000 × 20000 × 4 is
    // 3,200,000,000. A 2 × 2 bitmap must bring exactly 16 bytes. NaN and infinity are refused
    // because they can't be rounded to a position.
    if (!std::isfinite(x) || !std::isfinite(y) || width <= 0 || height <= 0
        || qint64(rgba.size()) != qint64(width) * height * 4)
        co_return;
    nlohmann::json argument = nlohmann::json::object();
    argument["x"] = qRound64(x);
    argument["y"] = qRound64(y);
    argument["width"] = width;
    argument["height"] = height;
    argument["bytes"] = nlohmann::json::binary(std::vector<std::uint8_t>(rgba.cbegin(), rgba.cend()));
    const QString push = QStringLiteral("push");
    co_await send(push, std::move(argument));
}

QCoro::Task<void> HdrOverlayChannel::hide()
{
    const QString hide = QStringLiteral("hide");
    nlohmann::json none;
    co_await send(hide, std::move(none));
}

QCoro::Task<QSet<QString>> probeDisplayHdrTypes(std::shared_ptr<NativeHdrChannel> displayChannel)
{
    QSet<QString> types;
    if (!displayChannel)
        co_return types;
    nlohmann::json answer;
    try {
        const QString method = QStringLiteral("getHdrTypes");
        nlohmann::json none;
        answer = co_await displayChannel->invokeMethod(method, std::move(none));
    } catch (const std::exception &error) {
        qCDebug(lcNativeHdr) << "display HDR types unavailable:" << error.what();
        co_return types;
    }
    if (!answer.is_array())
        co_return types;
    for (const nlohmann::json &name : answer) {
        // An entry that isn't text becomes an empty string and is skipped rather than raising an
        // error. " hdr10 " and "HDR10" end up as one entry in the set.
        const QString type = name.is_string() ? QString::fromStdString(name.get<std::string>()).trimmed().toUpper() : QString();
        if (!type.isEmpty())
            types.insert(type);
    }
    co_return types;
}

} // namespace tarvo
