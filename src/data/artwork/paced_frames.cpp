/*
 * Runs a cycle of decoding one frame off the thread, holding it until the shown frame's time is
 * up, asking the host for a frame and then showing it. Showing a frame starts the next decode, so
 * at most one decoded frame waits in m_next. The cycle pauses without listeners and ends when the
 * decoder is let go, after which a new listener cannot restart it.
 */
#include "data/artwork/paced_frames.h"

#include "data/artwork/artwork_async.h"
#include "data/artwork/artwork_rules.h"

#include <QImageReader>
#include <QPointer>

#include <algorithm>

namespace tarvo {

// The reader of the file. Used by one decode job at a time (the decoding
// flag), so it needs no lock.
struct PacedFrames::Decoder {
    QString path;
    std::optional<int> maxWidth;
    std::optional<int> maxHeight;
    std::unique_ptr<QImageReader> reader;
    QSize scaledSize;
    int frameCount = -1; // not read yet
    int loopCount = 0;
    // Frames read so far from the current reader.
    int index = 0;

    Frame next()
    {
        Frame frame;
        // After the last frame a loop starts over from a fresh reader.
        if (!reader || (frameCount > 0 && index >= frameCount)) {
            reader = std::make_unique<QImageReader>(path);
            if (frameCount < 0) {
                // Worked out from the first reader only; later loops reuse the size and the
                // counts.
                scaledSize = boundedDecodeSize(reader->size(), maxWidth, maxHeight);
                frameCount = reader->imageCount();
                loopCount = reader->loopCount();
            }
            // The size must be set before read() to affect the decode.
            if (scaledSize.isValid())
                reader->setScaledSize(scaledSize);
            index = 0;
        }
        frame.image = reader->read();
        frame.frameCount = frameCount;
        frame.loopCount = loopCount;
        if (frame.image.isNull()) {
            frame.error = reader->errorString();
            return frame;
        }
        ++index;
        // A negative delay counts as 0.
        frame.durationMs = std::max(0, reader->nextImageDelay());
        return frame;
    }
};

PacedFrames::PacedFrames(QString path, std::optional<int> maxWidth, std::optional<int> maxHeight,
                         FrameRequest requestFrame, QObject *parent)
    : QObject(parent)
    , m_requestFrame(std::move(requestFrame))
    , m_decoder(std::make_shared<Decoder>())
{
    m_decoder->path = std::move(path);
    m_decoder->maxWidth = maxWidth;
    m_decoder->maxHeight = maxHeight;
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PacedFrames::requestFrame);
}

PacedFrames::~PacedFrames() = default;

void PacedFrames::addListener()
{
    // Only the first listener wakes the cycle; the flags in decodeNext() and requestFrame() absorb
    // a wake-up while work is pending.
    if (++m_listeners > 1 || !m_decoder)
        return;
    if (!m_next)
        decodeNext();
    else
        requestFrame();
}

void PacedFrames::removeListener()
{
    // A surplus call is ignored, so the count never drops below zero.
    if (m_listeners == 0 || --m_listeners > 0)
        return;
    // The decoded frame waits for the next listener.
    m_timer.stop();
}

void PacedFrames::decodeNext()
{
    if (!m_decoder || m_decoding)
        return;
    m_decoding = true;
    // The job holds its own share of the decoder, which therefore outlives this object if it is
    // destroyed during the decode.
    artwork::runOffThread(
        this, [decoder = m_decoder] { return decoder->next(); }, [this](Frame frame) { decoded(std::move(frame)); });
}

void PacedFrames::decoded(Frame frame)
{
    m_decoding = false;
    if (!m_decoder)
        return; // let go meanwhile: the frame goes with it
    if (!frame.error.isEmpty()) {
        release();
        emit failed(frame.error);
        return;
    }
    m_frameCount = frame.frameCount;
    m_loopCount = frame.loopCount;
    m_next = std::move(frame);
    if (m_frameCount != 1) {
        // Time spent decoding counts towards the shown frame: at 100 ms with 30 ms elapsed the
        // timer runs for 70, and an overdue frame gets 0.
        if (m_framesShown == 0)
            requestFrame();
        else if (m_listeners > 0)
            m_timer.start(std::max<qint64>(0, m_durationMs - m_stopwatch.elapsed()));
    } else if (m_listeners > 0) {
        showNext();
    }
}

void PacedFrames::requestFrame()
{
    m_timer.stop();
    if (m_frameRequested || !m_requestFrame)
        return;
    m_frameRequested = true;
    // The host may call back after this object is gone, hence the guarded pointer. Without
    // listeners the frame stays in m_next.
    m_requestFrame([self = QPointer<PacedFrames>(this)] {
        if (!self)
            return;
        self->m_frameRequested = false;
        if (self->m_listeners > 0)
            self->showNext();
    });
}

void PacedFrames::showNext()
{
    if (!m_next || !m_decoder)
        return;
    // Emptied first, so the decode started below has a free place for its result.
    const Frame frame = *std::exchange(m_next, std::nullopt);
    ++m_framesShown;
    m_durationMs = frame.durationMs;
    m_stopwatch.restart();
    // Whole passes shown so far. Three frames with a loop count of 1 give 2 cycles at the sixth
    // frame, which ends the animation; -1 never ends it.
    const int cycles = m_framesShown / std::max(1, m_frameCount);
    if (m_frameCount < 2 || (m_loopCount != -1 && m_loopCount < cycles))
        release();
    else
        decodeNext();
    emit frameShown(frame.image); // last: a receiver may let go of this
}

void PacedFrames::release()
{
    m_decoder.reset();
    m_next.reset();
    m_timer.stop();
}

} // namespace tarvo
