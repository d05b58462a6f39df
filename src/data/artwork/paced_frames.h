#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

// Plays the frames of one image file decoded at a bound, pacing them itself:
// one frame is decoded ahead on the shared pool, and the host is asked for a
// frame only once the frame on screen has been shown for its full duration.
// A still image is shown once and its reader let go; an animation stops after
// its loops, and rests while nobody listens. UI thread.
class PacedFrames : public QObject {
    Q_OBJECT
public:
    // Calls `callback` once, at the host's next frame (asking for one).
    using FrameRequest = std::function<void(std::function<void()> callback)>;

    PacedFrames(QString path, std::optional<int> maxWidth, std::optional<int> maxHeight, FrameRequest requestFrame,
                QObject *parent = nullptr);
    ~PacedFrames() override;

    // Listeners: the places that show the frames (a widget on screen).
    void addListener();
    void removeListener();
    int listeners() const { return m_listeners; }

    int framesShown() const { return m_framesShown; }
    // False once the frames are over: a still image shown, an animation done
    // with its loops, or a frame that did not decode.
    bool holdsReader() const { return m_decoder != nullptr; }
    bool frameRequested() const { return m_frameRequested; }
    bool decoding() const { return m_decoding; }
    bool timerPending() const { return m_timer.isActive(); }

Q_SIGNALS:
    void frameShown(const QImage &image);
    // The image or one of its frames did not decode; the frames stop at the
    // one on screen.
    void failed(const QString &error);

private:
    struct Decoder;
    struct Frame {
        QImage image;
        int durationMs = 0;
        int frameCount = 0;
        int loopCount = 0;
        QString error;
    };

    void decodeNext();
    void decoded(Frame frame);
    void requestFrame();
    void showNext();
    void release();

    FrameRequest m_requestFrame;
    std::shared_ptr<Decoder> m_decoder;
    std::optional<Frame> m_next;
    int m_frameCount = 0;
    int m_loopCount = 0;
    int m_framesShown = 0;
    int m_durationMs = 0;
    QElapsedTimer m_stopwatch;
    QTimer m_timer;
    int m_listeners = 0;
    bool m_decoding = false;
    bool m_frameRequested = false;
};

} // namespace tarvo
