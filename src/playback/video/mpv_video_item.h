#pragma once

#include <QPointer>
#include <QQuickFramebufferObject>

namespace tarvo {

class MpvVideoOutput;

// A Qt Quick item that shows an engine's video output (OpenGL only: the
// application selects OpenGL before its first window). Black until the first
// frame; several items may show the same output.
class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    Q_PROPERTY(QObject *output READ output WRITE setOutput NOTIFY outputChanged)
public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    QObject *output() const;
    void setOutput(QObject *output);
    MpvVideoOutput *videoOutput() const { return m_output; }

    Renderer *createRenderer() const override;

signals:
    void outputChanged();

private:
    QPointer<MpvVideoOutput> m_output;
};

} // namespace tarvo
