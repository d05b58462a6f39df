/*
 * Hands the queue to another player app, item by item, and leaves the screen when done. run()
 * picks the app or the chooser, then for each item resolves a stream, reports the start, launches,
 * reports the stop, and moves on only if the item was finished. A stream that needs transcoding,
 * or a launch that fails in certain ways, goes to fallBack(), which hands over to the built-in
 * player. After every await the lifetime ticket is checked before a member is touched.
 */
#include "ui/screens/playback/external_handoff_state.h"

#include "preference/preference_enums.h"
#include "playback/services/playing_records.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include <server_core/errors.h>

#include <QLoggingCategory>

#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcHandoff, "tarvotv.playback.external")

namespace {

// A name of another kind than text names nothing.
QString itemName(const QueueEntry &item)
{
    // Only a data error in the record is turned into an empty name; other exceptions pass on to
    // the caller.
    try {
        return playing::recordOf(item).name();
    } catch (const ItemDataError &) {
        return {};
    }
}

std::optional<qint64> runtimeMs(const QueueEntry &item)
{
    // A missing run time stays missing instead of becoming 0. The division drops any part of a
    // millisecond.
    const std::optional<std::int64_t> ticks = playing::recordOf(item).runTimeTicks();
    return ticks ? std::optional<qint64>(*ticks / kTicksPerMs) : std::nullopt;
}

} // namespace

// Builds the capabilities under which streams for an outside player are chosen. Apart from the
// bitrate and the size cap these are fixed values; nothing is asked of the device or the app.
DeviceProfileInputs externalPlayerProfileInputs(const QString &maxBitrateMbps, std::optional<double> forcedMaxMbps,
                                                pref::MaxVideoResolution maxResolution)
{
    DeviceProfileInputs inputs;
    bool whole = false;
    const int mbps = maxBitrateMbps.trimmed().toInt(&whole);
    // Only a whole positive number counts: "20" gives 20,000,000 bits per second, while "7.5" or
    // an empty text leaves the default.
    if (whole && mbps > 0)
        inputs.maxStreamingBitrate = std::int64_t(mbps) * 1'000'000;
    // Comes second so that a forced limit wins over the preference. It may have a fraction: 7.5
    // gives 7,500,000. Zero or less is ignored.
    if (forcedMaxMbps && *forcedMaxMbps > 0)
        inputs.maxStreamingBitrate = std::int64_t(std::llround(*forcedMaxMbps * 1'000'000.0));
    inputs.decodableAudioCodecs = {QStringLiteral("ac3"), QStringLiteral("eac3"), QStringLiteral("dts"),
                                   QStringLiteral("dtshd"), QStringLiteral("truehd"), QStringLiteral("flac")};
    inputs.passthroughAudioCodecs.clear();
    inputs.maxAudioChannels = 8;
    inputs.maxWidth = 4096;
    inputs.maxHeight = 2160;
    const pref::VideoSize cap = pref::videoSize(maxResolution);
    // The cap can only lower the limits: 1920 by 1080 replaces both, a larger size changes
    // nothing. A size without positive sides means no cap.
    if (cap.width > 0 && cap.height > 0) {
        inputs.maxWidth = std::min(inputs.maxWidth, cap.width);
        inputs.maxHeight = std::min(inputs.maxHeight, cap.height);
    }
    inputs.directSubtitleCodecs = {QStringLiteral("pgssub"), QStringLiteral("ass")};
    inputs.h264Level = 52;
    inputs.h264High10 = true;
    inputs.hevcLevel = 186;
    inputs.hevcMain10 = true;
    inputs.av1 = true;
    inputs.av1Main10 = true;
    inputs.vc1 = true;
    inputs.dolbyVisionProfiles = {5, 7, 8};
    inputs.dolbyVisionProfile7EnhancementLayer = true;
    inputs.hdr10 = true;
    inputs.hdr10Plus = true;
    return inputs;
}

QString handoffBasename(const QString &path)
{
    QString text = path;
    // Paths may come from a Windows server, so both kinds of separator are treated alike:
    // D:\Films\a.mkv gives a.mkv.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    // Without a separator, or with one at the very end, the whole text is returned rather than an
    // empty name.
    if (slash < 0 || slash == text.size() - 1)
        return text;
    return text.mid(slash + 1);
}

std::optional<QString> handoffFileName(const MediaSourceList &sources, const QString &mediaSourceId)
{
    for (const MediaSource &source : sources) {
        // The path is preferred to the source's name. A matching source with neither lets the
        // search go on, and nullopt means that no name was found.
        if (source.id != mediaSourceId)
            continue;
        const QString path = source.path.trimmed();
        if (!path.isEmpty())
            return handoffBasename(path);
        const QString name = source.name.trimmed();
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

bool handoffFinished(const ExternalPlayerLaunchResult &result, std::optional<qint64> runtime)
{
    // The player's own word that it completed is enough, even without a position.
    if (result.completed)
        return true;
    if (!runtime || *runtime <= 0 || result.lastPositionMs <= 0)
        return false;
    // Nine tenths of the run time count as finished: for 6,000,000 ms that is 5,400,000 and up.
    return result.lastPositionMs >= std::llround(double(*runtime) * 0.9);
}

ExternalHandoffState::ExternalHandoffState(ExternalHandoffHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    m_notifier.start();
}

// Closing the lifetime turns the tickets of suspended flows false, so they return without touching
// this object.
ExternalHandoffState::~ExternalHandoffState() { m_lifetime.close(); }

QCoro::Task<void> ExternalHandoffState::run()
{
    // The flow runs once per object; later calls return at once.
    if (m_started)
        co_return;
    m_started = true;
    const FlowTicket alive = m_lifetime.join(this);
    qint64 startMs = m_host.takeDeferredStart();
    try {
        QString component = m_host.componentPreference().trimmed();
        std::optional<ExternalPlayerApp> player;
        if (!component.isEmpty()) {
            player = m_host.players().findByComponent(component);
            if (!player) {
                say(QStringLiteral("Selected external player is unavailable. Showing app chooser instead."));
                // The stored choice is dropped as well, so the missing app is not looked up again
                // next time.
                m_host.clearComponentPreference();
                component.clear();
            }
        }
        // Decided once for the whole queue: without a known app, the chooser comes up for each
        // item.
        const bool chooser = !player;
        m_label = player && !player->displayName.isEmpty() ? player->displayName : QStringLiteral("Ask each time");
        m_notifier.publish();
        while (true) {
            const std::optional<QueueEntry> item = m_host.currentItem();
            if (!item || !isExternalPlayerEligibleItem(*item))
                break;
            const QString name = itemName(*item);
            m_status = chooser ? QStringLiteral("Choose an external player for ") + name + QStringLiteral("...")
                               : QStringLiteral("Opening ") + name + QStringLiteral(" in ") + m_label
                                     + QStringLiteral("...");
            m_notifier.publish();
            const StreamResolutionResult resolved = co_await m_host.resolve(*item, startMs);
            if (!alive)
                co_return;
            // An outside player gets only a direct stream. The start was not yet reported here, so
            // there is no stop to report either.
            if (resolved.playMethod == StreamPlayMethod::transcode) {
                say(
                    QStringLiteral("External playback requires a direct stream. Falling back to built-in player."));
                const bool fellBack = co_await fallBack(startMs);
                if (!alive || fellBack)
                    co_return;
                break;
            }
            co_await m_host.reportStart(*item, resolved);
            if (!alive)
                co_return;
            ExternalPlayerLaunchRequest request;
            request.url = resolved.streamUrl;
            request.mimeType = resolved.mediaType == MediaKind::audio ? QStringLiteral("audio/*") : QStringLiteral("video/*");
            request.component = player ? player->componentName : QString();
            request.title = name;
            const AggregatedItem record = playing::recordOf(*item);
            request.fileName = handoffFileName(record.mediaSources(), resolved.mediaSourceId);
            request.startPositionMs = startMs;
            // A tenth of the ticks is the length in microseconds: 36,000,000,000 ticks give
            // 3,600,000,000, which is one hour. An unknown run time leaves the field at its
            // default.
            if (const std::optional<std::int64_t> ticks = record.runTimeTicks())
                request.durationUs = qint64(*ticks / 10);
            for (const ExternalSubtitle &subtitle : resolved.externalSubtitles)
                request.subtitles.append({subtitle.url, subtitle.title, subtitle.language, subtitle.codec});
            // This is a plain call, not an await: the result is there when it returns.
            const ExternalPlayerLaunchResult result =
                chooser ? m_host.players().chooseAndLaunch(request) : m_host.players().launch(request);
            const std::optional<qint64> runtime = runtimeMs(*item);
            const bool finished = handoffFinished(result, runtime);
            // Finished without a position counts as the full run time; otherwise a reported
            // position is used, and failing that the start. So an item begun at 120,000 ms whose
            // player reports nothing keeps 120,000 instead of falling to 0.
            const qint64 stopMs = finished && result.lastPositionMs <= 0 && runtime ? *runtime
                                  : result.lastPositionMs > 0                      ? result.lastPositionMs
                                                                                   : startMs;
            // Sent for a failed launch too, so that the start reported above gets its stop.
            co_await m_host.reportStop(*item, resolved, stopMs);
            if (!alive)
                co_return;
            if (!result.failed) {
                if (!finished || !m_host.next())
                    break;
                // The deferred start belonged to the first item only; the next one plays from its
                // beginning.
                startMs = 0;
                continue;
            }
            static const QStringList fallBackCodes{QStringLiteral("PLAYER_NOT_FOUND"), QStringLiteral("LAUNCH_FAILED"),
                                                   QStringLiteral("BAD_ARGS"), QStringLiteral("ACTIVITY_DESTROYED")};
            // For these codes the built-in player is tried with the same item and start. Any other
            // error only shows a message and ends the queue.
            if (fallBackCodes.contains(result.errorCode)) {
                say(!result.message.isEmpty()
                                       ? result.message
                                       : QStringLiteral("External player is unavailable. Falling back to built-in player."));
                const bool fellBack = co_await fallBack(startMs);
                if (!alive || fellBack)
                    co_return;
                break;
            }
            say(!result.message.isEmpty()
                                   ? result.message
                                   : QStringLiteral("External player returned an error for ") + name + QLatin1Char('.'));
            break;
        }
    } catch (const std::exception &error) {
        qCWarning(lcHandoff) << "the hand-off failed:" << error.what();
        if (!alive)
            co_return;
        say(currentAppLocalizations().externalPlaybackFailed(describeError(std::current_exception(), currentAppLocalizations())));
    }
    // Reached after every break and after a caught error. A failed fall-back has cleared the flag
    // by then, so the screen is left in that case as well.
    if (alive && !m_fellBack)
        finishAndExit();
}

QCoro::Task<bool> ExternalHandoffState::fallBack(qint64 startMs)
{
    // Set before the await, so that the flag already holds while the host is switching players.
    m_fellBack = true;
    const FlowTicket alive = m_lifetime.join(this);
    QString failure;
    try {
        // On success the flow returns without touching a member, and the flag stays set.
        if (co_await m_host.fallBackToInternal(startMs))
            co_return true;
        // A plain refusal carries no reason, so it gets the general text.
        failure = currentAppLocalizations().failureUnexpected();
    } catch (const std::exception &error) {
        qCWarning(lcHandoff) << "the fall-back to the built-in player failed:" << error.what();
        failure = describeError(std::current_exception(), currentAppLocalizations());
    }
    if (!alive)
        co_return false;
    // Lets run() leave the screen, since no other player has taken over.
    m_fellBack = false;
    say(currentAppLocalizations().externalPlaybackFallbackFailed(failure));
    co_return false;
}

void ExternalHandoffState::say(const QString &text)
{
    qCInfo(lcHandoff) << text;
    // Only the latest message is kept; a new one replaces it.
    m_message = text;
    m_notifier.publish();
}

void ExternalHandoffState::finishAndExit()
{
    // Makes sure that the host is asked to leave at most once.
    if (m_exiting)
        return;
    m_exiting = true;
    m_host.leave();
}

} // namespace tarvo
