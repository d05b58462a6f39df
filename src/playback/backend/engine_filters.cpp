/*
 * Builds labelled mpv filters for night mode and black bars, and turns a bar detector's reading
 * into a crop. prepareFile() sets up the chain before a load, the file's start resets the state,
 * and its first playback restart sets a timer for read(). That sends one job to the engine, which
 * swaps the detector for a crop; the job's text result then decides whether to read again or
 * finish.
 */
#include "playback/backend/engine_filters.h"

#include <async_support/clock.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cstdlib>

namespace tarvo {

Q_LOGGING_CATEGORY(lcEngineFilters, "tarvotv.playback.filters")

namespace engine_filters {

namespace {

// A filter's label as the engine lists it (without the "@").
QString bareLabel(const char *label) { return QString::fromLatin1(label + 1); }

// Goes through text, so numbers and strings both parse. A missing key becomes an empty string,
// which toInt() reports as a failure.
bool readInt(const QVariantMap &reading, const char *key, int &out)
{
    bool ok = false;
    out = reading.value(QString::fromLatin1(key)).toString().toInt(&ok);
    return ok;
}

} // namespace

void removeLabelled(MpvCore::Engine &engine, const QString &chain, std::initializer_list<const char *> labels)
{
    QStringList present;
    for (const QVariant &filter : engine.property(chain).toList())
        present << filter.toMap().value(QStringLiteral("label")).toString();
    for (const char *label : labels) {
        if (present.contains(bareLabel(label)))
            engine.command({chain, QStringLiteral("remove"), QString::fromLatin1(label)});
    }
}

QString nightMode()
{
    // Above -20 dB a quarter of the rise passes, and the result is made
    // twice as loud (+6 dB).
    return QString::fromLatin1(kNightModeLabel)
           + QStringLiteral(":lavfi=[acompressor=threshold=0.1:ratio=4:attack=10:release=250:makeup=2]");
}

QString barDetector()
{
    // Black is below 9.4 % of the full level at any bit depth; the box is
    // the largest seen since the file started, from its first frame on, in
    // even sizes (what 4:2:0 pictures can be cut to).
    return QString::fromLatin1(kBarDetectLabel)
           + QStringLiteral(":lavfi=[cropdetect=limit=0.094:round=2:reset=0:skip=0]");
}

QString barCrop(const CropBox &box)
{
    return QString::fromLatin1(kBarCropLabel)
           + QStringLiteral(":lavfi=[crop=w=%1:h=%2:x=%3:y=%4]").arg(box.width).arg(box.height).arg(box.x).arg(box.y);
}

std::optional<CropBox> cropFromReading(const QVariantMap &reading, int width, int height)
{
    CropBox box;
    if (width <= 0 || height <= 0 || !readInt(reading, "lavfi.cropdetect.w", box.width)
        || !readInt(reading, "lavfi.cropdetect.h", box.height) || !readInt(reading, "lavfi.cropdetect.x", box.x)
        || !readInt(reading, "lavfi.cropdetect.y", box.y))
        return std::nullopt;
    if (box.width <= 0 || box.height <= 0 || box.x < 0 || box.y < 0 || box.x + box.width > width
        || box.y + box.height > height)
        return std::nullopt;
    // For a height of 1080 the least is 432: a box 400 high is refused, one 800 high goes on.
    if (box.width < width * kLeastKeptShare || box.height < height * kLeastKeptShare)
        return std::nullopt;
    // Bars are encoded alike on both sides: a dark edge on one side only is
    // part of the picture, and that side stays whole.
    const auto evenBars = [](int before, int kept, int whole) {
        // With a height of 1080 the slack is max(4, 21) = 21. A box at y 140, 800 high, leaves 140
        // on both sides and passes; one at y 0, 940 high, leaves 0 and 140 and does not.
        const int after = whole - before - kept;
        return std::abs(before - after) <= std::max(kEvenBarsSlack, int(whole * kEvenBarsShare));
    };
    // Each direction is judged alone, so uneven sides do not undo a good crop of top and bottom.
    if (!evenBars(box.x, box.width, width)) {
        box.x = 0;
        box.width = width;
    }
    if (!evenBars(box.y, box.height, height)) {
        box.y = 0;
        box.height = height;
    }
    // Also reached when both directions were just widened to the whole picture.
    if (box.width == width && box.height == height)
        return std::nullopt;
    return box;
}

} // namespace engine_filters

using namespace engine_filters;

BlackBarCrop::BlackBarCrop(MpvCore *core, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_core(core), m_clock(clock ? std::move(clock) : Clock::system())
{
    connect(core, &MpvCore::startFile, this, &BlackBarCrop::onStartFile);
    connect(core, &MpvCore::playbackRestart, this, &BlackBarCrop::onPictureRunning);
}

// Defined here because the header only declares Timer, and unique_ptr needs the full type to
// delete it.
BlackBarCrop::~BlackBarCrop() = default;

void BlackBarCrop::prepareFile(MpvCore::Engine &engine, bool on)
{
    // Done even when `on` is false: a crop left in the chain would cut the next file's picture.
    removeLabelled(engine, QStringLiteral("vf"), {kBarCropLabel, kBarDetectLabel});
    if (on)
        engine.command({QStringLiteral("vf"), QStringLiteral("add"), barDetector()});
}

void BlackBarCrop::onStartFile()
{
    m_watch.reset();
    m_readings = 0;
    // An answer for the last file that arrives in this step is dropped by the check in read().
    m_step = Step::waitingForPicture;
    setCropped(false);
}

void BlackBarCrop::setCropped(bool cropped)
{
    if (m_cropped == cropped)
        return;
    // Set before the signal, so a listener that asks cropped() gets the new value.
    m_cropped = cropped;
    emit croppedChanged(cropped);
}

void BlackBarCrop::onPictureRunning()
{
    // The file's first start (a seek starts it again): the detector
    // watches from here.
    if (m_step != Step::waitingForPicture)
        return;
    m_step = Step::watching;
    m_watch = m_clock->singleShot(kWatchMs, [this] { read(); });
}

void BlackBarCrop::read()
{
    m_watch.reset();
    // Readings 1 to 4 may end as "unseen"; the fifth takes the detector out whatever it saw.
    const bool lastReading = ++m_readings >= kReadings;
    m_core->call([lastReading](MpvCore::Engine &engine) -> QVariant {
        bool detecting = false;
        for (const QVariant &filter : engine.property(QStringLiteral("vf")).toList())
            detecting = detecting || filter.toMap().value(QStringLiteral("label")).toString() == bareLabel(kBarDetectLabel);
        // The file was prepared without the detector, so there is nothing to read or remove.
        if (!detecting)
            return QStringLiteral("off");
        const QVariantMap reading = engine.property(QStringLiteral("vf-metadata/") + bareLabel(kBarDetectLabel)).toMap();
        const int width = engine.property(QStringLiteral("video-params/w")).toInt();
        const int height = engine.property(QStringLiteral("video-params/h")).toInt();
        if ((reading.isEmpty() || width <= 0 || height <= 0) && !lastReading)
            return QStringLiteral("unseen");
        // Comes after the metadata was fetched, as that is looked up by the detector's label. An
        // empty last reading gives no box below and ends as "no bars".
        engine.command({QStringLiteral("vf"), QStringLiteral("remove"), QString::fromLatin1(kBarDetectLabel)});
        const std::optional<CropBox> box = cropFromReading(reading, width, height);
        if (!box)
            return QStringLiteral("no bars");
        // An empty string means the engine took the command.
        const QString refused = engine.command({QStringLiteral("vf"), QStringLiteral("add"), barCrop(*box)});
        if (!refused.isEmpty())
            return QStringLiteral("crop refused: ") + refused;
        return QStringLiteral("cropped %1x%2 to %3x%4 at %5,%6")
            .arg(width).arg(height).arg(box->width).arg(box->height).arg(box->x).arg(box->y);
    }, this, [this](const QVariant &result) {
        if (m_step != Step::watching)
            return; // another file started meanwhile
        const QString outcome = result.toString();
        if (outcome == QLatin1String("unseen")) {
            // The step stays `watching`, so the next answer is accepted too.
            m_watch = m_clock->singleShot(kWatchMs, [this] { read(); });
            return;
        }
        m_step = Step::done;
        if (outcome != QLatin1String("off"))
            qCInfo(lcEngineFilters).noquote() << "black bars:" << outcome;
        // Depends on the wording of the job's success text. The space matters to the match, and
        // "crop refused: " does not begin this way, so a refused crop leaves the flag off.
        setCropped(outcome.startsWith(QLatin1String("cropped ")));
    });
}

} // namespace tarvo
