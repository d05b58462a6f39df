#pragma once

#include "playback/engine/mpv_core.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class Timer;

// The engine's filters that the viewer's playback settings add to a file,
// each under a label of its own so that the next file can take it away.
namespace engine_filters {

// On the engine's thread: takes the filters of those labels ("@name") out
// of the chain ("af" or "vf"); labels not in it are passed over.
void removeLabelled(MpvCore::Engine &engine, const QString &chain, std::initializer_list<const char *> labels);

// Night mode: the sound's loud moments pressed down and the whole made
// louder again, so that speech stays clear at a low volume.
inline constexpr const char *kNightModeLabel = "@nightmode";
QString nightMode();

// The black bars encoded into a picture: a detector watches the picture,
// then a crop takes the bars off.
inline constexpr const char *kBarDetectLabel = "@bardetect";
inline constexpr const char *kBarCropLabel = "@barcrop";
QString barDetector();

struct CropBox {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool operator==(const CropBox &) const = default;
};
QString barCrop(const CropBox &box);
// The crop a detector's reading ("lavfi.cropdetect.w", ".h", ".x", ".y") asks
// of a picture of width × height: none when the reading is missing or out of
// the picture, when it would keep less than kLeastKeptShare of the width or
// of the height (a dark scene, not bars), or when nothing would be taken off.
// Bars differing by more than kEvenBarsShare of the side (at least
// kEvenBarsSlack pixels) from one edge to the other are no bars: that way
// the picture stays whole.
inline constexpr double kLeastKeptShare = 0.4;
inline constexpr double kEvenBarsShare = 0.02;
inline constexpr int kEvenBarsSlack = 4;
std::optional<CropBox> cropFromReading(const QVariantMap &reading, int width, int height);

} // namespace engine_filters

// Crops the black bars encoded into the pictures of the files that start
// with the detector in place (prepareFile): once the picture has run for
// kWatchMs, the detector's reading becomes a crop of the picture and the
// detector goes. While a crop is in force, what is left fills the view
// (croppedChanged), whatever the zoom mode says. A picture the detector has not seen yet is read again, up to
// kReadings times, before the detector goes without a crop.
class BlackBarCrop : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kWatchMs{1000};
    static constexpr int kReadings = 5;

    // Made with the engine and freed with it.
    BlackBarCrop(MpvCore *core, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~BlackBarCrop() override;

    // On the engine's thread, before a file is loaded: the last file's crop
    // and detector go, and the detector is put in place when `on`.
    static void prepareFile(MpvCore::Engine &engine, bool on);

    // A crop took the bars off the running file's picture.
    bool cropped() const { return m_cropped; }

signals:
    void croppedChanged(bool cropped);

private:
    enum class Step { waitingForPicture, watching, done };
    void onStartFile();
    void onPictureRunning();
    void read();
    void setCropped(bool cropped);

    MpvCore *m_core;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<Timer> m_watch;
    Step m_step = Step::done;
    int m_readings = 0;
    bool m_cropped = false;
};

} // namespace tarvo
