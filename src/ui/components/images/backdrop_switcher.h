#pragma once

#include <QObject>
#include <QString>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// The full-screen backdrop's two layers: a new source fades in over the one
// shown; a source that arrives during a fade waits, and only the latest
// waiting one fades in next. The layers keep their sources when their roles
// change, so the image that has faded in is never loaded again.
class BackdropSwitcher : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int fadeDuration READ fadeDuration WRITE setFadeDuration NOTIFY fadeDurationChanged)
    Q_PROPERTY(QString firstLayer READ firstLayer NOTIFY layersChanged)
    Q_PROPERTY(QString secondLayer READ secondLayer NOTIFY layersChanged)
    // The layer that is fully shown (0 or 1); the other one fades in above it.
    Q_PROPERTY(int currentLayer READ currentLayer NOTIFY layersChanged)
    Q_PROPERTY(qreal fadeProgress READ fadeProgress NOTIFY fadeProgressChanged)
    Q_PROPERTY(bool fading READ fading NOTIFY layersChanged)

public:
    explicit BackdropSwitcher(QObject *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    int fadeDuration() const { return m_fadeDuration; }
    void setFadeDuration(int ms);

    QString current() const { return m_layers[m_current]; }
    QString incoming() const { return m_layers[1 - m_current]; }
    QString pending() const { return m_pending; }
    QString firstLayer() const { return m_layers[0]; }
    QString secondLayer() const { return m_layers[1]; }
    int currentLayer() const { return m_current; }
    qreal fadeProgress() const { return m_progress; }
    bool fading() const { return m_fade.state() == QAbstractAnimation::Running; }

    // Ends the running fade at once, as if its time had passed.
    Q_INVOKABLE void completeFade();

signals:
    void sourceChanged();
    void fadeDurationChanged();
    void layersChanged();
    void fadeProgressChanged();

private:
    void startFade(const QString &source);
    void fadeFinished();
    void setProgress(qreal progress);

    QString m_source;
    int m_fadeDuration = 800;
    QString m_layers[2];
    int m_current = 0;
    QString m_pending;
    qreal m_progress = 0;
    bool m_started = false;
    QVariantAnimation m_fade;
};

} // namespace tarvo
