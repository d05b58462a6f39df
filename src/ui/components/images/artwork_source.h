#pragma once

#include <QImage>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <async_support/flow_guard.h>

#include <QCoroTask>

#include <memory>
#include <optional>

class QQuickItem;

namespace tarvo {

class ArtworkCancel;
class ArtworkPipeline;
struct ArtworkRequest;

// Which image an artwork widget asks the "art" provider for: its source, the
// decode bound that follows the widget's size (physical pixels, the ratio
// capped at 2, steps of 20, clamped), the corners cut into it for a centred
// crop to the widget's size, and the fetch priority. No address
// while the widget has no size yet, so that nothing is loaded at a bound
// that is about to change. Once complete, the address follows its inputs
// when control returns to the event loop, after all that moved together.
// A foreground image's address comes once the pipeline holds its decoded
// image (or failed it): the image item changes once, when there is something
// to show, and draws no frame on the processors the photo decodes on.
class ArtworkSource : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY inputsChanged)
    Q_PROPERTY(qreal displayWidth MEMBER m_displayWidth WRITE setDisplayWidth NOTIFY inputsChanged)
    Q_PROPERTY(qreal displayHeight MEMBER m_displayHeight WRITE setDisplayHeight NOTIFY inputsChanged)
    Q_PROPERTY(qreal devicePixelRatio MEMBER m_devicePixelRatio WRITE setDevicePixelRatio NOTIFY inputsChanged)
    Q_PROPERTY(BoundMode boundMode MEMBER m_boundMode WRITE setBoundMode NOTIFY inputsChanged)
    Q_PROPERTY(int decodeWidth MEMBER m_decodeWidth WRITE setDecodeWidth NOTIFY inputsChanged)
    Q_PROPERTY(qreal sourceAspectRatio MEMBER m_sourceAspectRatio WRITE setSourceAspectRatio NOTIFY inputsChanged)
    Q_PROPERTY(qreal scale MEMBER m_scale WRITE setScale NOTIFY inputsChanged)
    Q_PROPERTY(int minWidth MEMBER m_minWidth WRITE setMinWidth NOTIFY inputsChanged)
    Q_PROPERTY(int maxWidth MEMBER m_maxWidth WRITE setMaxWidth NOTIFY inputsChanged)
    Q_PROPERTY(Priority priority MEMBER m_priority WRITE setPriority NOTIFY inputsChanged)
    Q_PROPERTY(bool authorization MEMBER m_authorization WRITE setAuthorization NOTIFY inputsChanged)
    // The image the user waits to see on its own (a photo in the viewer): it
    // decodes at the interface's priority, not behind the frames, before its
    // address is given.
    Q_PROPERTY(bool foreground MEMBER m_foreground WRITE setForeground NOTIFY inputsChanged)
    // A Gaussian blur applied once on the decode worker (0: none).
    Q_PROPERTY(int blurSigma MEMBER m_blurSigma WRITE setBlurSigma NOTIFY inputsChanged)
    // Above 0: the image comes with these corners cut round (see ArtworkRounding).
    Q_PROPERTY(qreal cornerRadius MEMBER m_cornerRadius WRITE setCornerRadius NOTIFY inputsChanged)
    // False: no address (nothing is loaded); none for an empty source either.
    Q_PROPERTY(bool active MEMBER m_active WRITE setActive NOTIFY inputsChanged)
    Q_PROPERTY(QString url READ url NOTIFY urlChanged)
    Q_PROPERTY(int boundWidth READ boundWidth NOTIFY urlChanged)
    Q_PROPERTY(int boundHeight READ boundHeight NOTIFY urlChanged)
    Q_PROPERTY(bool local READ local NOTIFY inputsChanged)

public:
    // layout: the bound follows the size; none: full size unless decodeWidth.
    enum BoundMode { Layout, None };
    Q_ENUM(BoundMode)
    enum Priority { High, Normal, Low };
    Q_ENUM(Priority)

    explicit ArtworkSource(QObject *parent = nullptr);
    ~ArtworkSource() override;

    QString source() const { return m_source; }
    void setSource(const QString &source);
    void setDisplayWidth(qreal value);
    void setDisplayHeight(qreal value);
    void setDevicePixelRatio(qreal value);
    void setBoundMode(BoundMode value);
    void setDecodeWidth(int value);
    void setSourceAspectRatio(qreal value);
    void setScale(qreal value);
    void setMinWidth(int value);
    void setMaxWidth(int value);
    void setPriority(Priority value);
    void setAuthorization(bool value);
    void setForeground(bool value);
    void setBlurSigma(int value);
    void setCornerRadius(qreal value);
    void setActive(bool value);

    QString url() const { return m_url; }
    int boundWidth() const { return m_bound.width.value_or(0); }
    int boundHeight() const { return m_bound.height.value_or(0); }
    bool local() const;

    struct Bound {
        std::optional<int> width;
        std::optional<int> height;
        bool ready = true;
    };
    // The decode bound for the current inputs (ready false: no size yet).
    Bound bound() const;

    // A foreground image that arrived in `item` is drawn at once: its
    // window's next frame comes now rather than after the platform's delay
    // for gathering update requests (5 ms on X11), a fifth of the wait for
    // the next photo after its decode. Nothing for other images.
    Q_INVOKABLE void drawArrived(QQuickItem *item);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void inputsChanged();
    void urlChanged();

private:
    template <typename T>
    void assign(T &member, T value);
    void update();
    void publish(const QString &url, const Bound &bound);
    QCoro::Task<> decodeThenPublish(ArtworkPipeline &pipeline, ArtworkRequest request, QString url, Bound bound);
    void dropPendingDecode();

    QString m_source;
    qreal m_displayWidth = 0;
    qreal m_displayHeight = 0;
    qreal m_devicePixelRatio = 1.0;
    BoundMode m_boundMode = Layout;
    int m_decodeWidth = 0;
    qreal m_sourceAspectRatio = 0;
    qreal m_scale = 1.0;
    int m_minWidth = 64;
    int m_maxWidth = 1920;
    Priority m_priority = Normal;
    bool m_authorization = false;
    bool m_foreground = false;
    int m_blurSigma = 0;
    qreal m_cornerRadius = 0;
    bool m_active = true;
    bool m_complete = false;
    bool m_updateQueued = false;
    Bound m_bound;
    QString m_url;
    // The address whose image is being decoded before it is given.
    QString m_pendingUrl;
    std::shared_ptr<ArtworkCancel> m_pendingCancel;
    QImage m_decoded;
    FlowGeneration m_decodes;
};

} // namespace tarvo
