#pragma once

// What one piece of retro artwork on screen goes through: a start 100 ms
// after it appears (cells that only scroll past load nothing), the bytes
// through the transport under a load permit, the decode at a bounded width
// on a worker under a decode permit, then the image. Closing the gate, or
// either permit being cancelled, drops the image at once (no artwork pixels
// stay while a game plays) and starts again when the gate opens. The view
// item shows what this holds; it lives on the UI thread.

#include "data/games/retro_artwork_transport.h"

#include <QCoroTask>
#include <QImage>

#include <async_support/clock.h>

#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <optional>

namespace tarvo::games {

// The part of `source` with the box's aspect ratio, centred, drawn to fill
// `pixels`, its corners cut round by `radius` pixels.
QImage coverRounded(const QImage &source, QSize pixels, qreal radius);

// Decodes bytes to at most `width` pixels wide (never enlarged); a null
// image or an exception when they are no image.
using RetroArtworkDecoder = std::function<QCoro::Task<QImage>(QByteArray bytes, int width)>;
// On a worker, through QImageReader with a scaled size.
RetroArtworkDecoder workerRetroArtworkDecoder();

// The artwork a page decoded last, by its bytes and how they were decoded
// and cut: the same picture (a game scrolled past again, or one picture
// several games share) is decoded once, and its cards share one texture.
// Its page empties it whenever the gate closes or the page is covered, so no
// artwork pixels stay while a game plays. UI thread.
class RetroArtworkDecodedImages {
public:
    struct Key {
        QByteArray bytes;
        int width = 0;
        int blurSigma = 0;
        QSize shape;
        qreal radius = 0;
        qreal ratio = 1;
        bool operator==(const Key &o) const
        {
            return width == o.width && blurSigma == o.blurSigma && shape == o.shape && radius == o.radius
                && ratio == o.ratio && bytes == o.bytes;
        }
    };
    std::optional<QImage> find(const Key &key);
    void keep(Key key, QImage image);
    void clear();
    int count() const { return int(m_entries.size()); }

private:
    static constexpr std::size_t kEntries = 48;
    static constexpr qsizetype kBytes = 8 * 1024 * 1024;
    struct Entry {
        std::size_t hash;
        Key key;
        QImage image;
    };
    std::list<Entry> m_entries; // most recently used first
    qsizetype m_bytes = 0;
};

class RetroArtworkImageLoad : public std::enable_shared_from_this<RetroArtworkImageLoad> {
public:
    static constexpr std::chrono::milliseconds kStartDelay{100};
    enum class State { waiting, loading, decoding, shown, failed };

    struct Inputs {
        RetroArtworkSource source;
        std::shared_ptr<RetroArtworkTransport> transport;
        std::shared_ptr<RetroArtworkActivityGate> gate;
        int decodeWidth = 320;
        // A Gaussian blur of this sigma on the worker after decoding (0: none).
        int blurSigma = 0;
        // The box the image is shown in, in pixels, and its corner radius:
        // the image is cut to it on the worker (empty: as decoded). Another
        // box keeps the image shown and cuts the next one to it.
        QSize shape;
        qreal shapeRadius = 0;
        qreal shapeRatio = 1; // the device pixel ratio the cut image is shown at
        // Optional: the page's decoded images, looked in before decoding.
        std::shared_ptr<RetroArtworkDecodedImages> decoded;
    };

    static std::shared_ptr<RetroArtworkImageLoad> create(Inputs inputs, std::shared_ptr<Clock> clock,
                                                         RetroArtworkDecoder decoder = workerRetroArtworkDecoder());
    ~RetroArtworkImageLoad();

    // Called on every change of what is shown.
    std::function<void()> changed;
    // Called when the image is shown (the screen reports it loaded).
    std::function<void()> loaded;

    State state() const { return m_state; }
    const QImage &image() const { return m_image; }
    // The image was cut to this box (coverRounded) on the worker.
    bool isShaped(QSize pixels, qreal radius) const
    {
        return !m_image.isNull() && m_shaped && m_image.size() == pixels && qFuzzyCompare(m_shapedRadius + 1, radius + 1);
    }
    // The failure shown instead of the image (state failed).
    std::exception_ptr error() const { return m_error; }

    // Another source, transport, gate or width; nothing happens when all are the same.
    void setInputs(Inputs inputs);
    // The element left the screen: nothing loads any more.
    void remove();

private:
    RetroArtworkImageLoad(Inputs inputs, std::shared_ptr<Clock> clock, RetroArtworkDecoder decoder);
    void listenToGate();
    void scheduleStart();
    void start();
    QCoro::Task<void> load(int attempt);
    bool isCurrent(int attempt, const std::shared_ptr<RetroArtworkActivityPermit> &permit) const;
    void releasePermit(std::shared_ptr<RetroArtworkActivityPermit> &permit, int &listener,
                       const std::optional<QString> &reason);
    void cancelAndEvict(const QString &reason);
    void holdPermit(std::shared_ptr<RetroArtworkActivityPermit> &slot, int &listener,
                    std::shared_ptr<RetroArtworkActivityPermit> permit);
    void setState(State state);

    Inputs m_inputs;
    std::shared_ptr<Clock> m_clock;
    RetroArtworkDecoder m_decoder;
    std::unique_ptr<Timer> m_startTimer;
    int m_gateListener = -1;
    std::shared_ptr<RetroArtworkActivityPermit> m_loadPermit;
    int m_loadListener = -1;
    std::shared_ptr<RetroArtworkActivityPermit> m_decodePermit;
    int m_decodeListener = -1;
    QImage m_image;
    bool m_shaped = false;
    qreal m_shapedRadius = 0;
    std::exception_ptr m_error;
    int m_attempt = 0;
    bool m_removed = false;
    State m_state = State::waiting;
};

} // namespace tarvo::games
