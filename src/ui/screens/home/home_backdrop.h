#pragma once

// Home's backdrop behind the rows: the image the background service last
// published for the selected item, whether the setting shows it, the
// browsing blur setting's amount (0: sharp) and the width the image is
// decoded at for the window and that blur. QML reads it as
// `screenModel.backdrop`.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class BackgroundService;

class HomeBackdrop : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of HomeScreenModel")
    Q_PROPERTY(bool enabled READ enabled NOTIFY settingsChanged)
    Q_PROPERTY(int blur READ blur NOTIFY settingsChanged)
    Q_PROPERTY(int decodeWidth READ decodeWidth NOTIFY settingsChanged)
    Q_PROPERTY(QString url READ url NOTIFY urlChanged)

public:
    explicit HomeBackdrop(QObject *parent = nullptr) : QObject(parent) {}

    // Follows what the service publishes from now on.
    void follow(BackgroundService &background);
    // The settings and the window, as read again.
    void set(bool enabled, int blur, double viewportWidth, double devicePixelRatio);

    bool enabled() const { return m_enabled; }
    int blur() const { return m_blur; }
    int decodeWidth() const;
    QString url() const { return m_url; }

signals:
    void settingsChanged();
    void urlChanged();

private:
    bool m_enabled = true;
    int m_blur = 10;
    double m_viewportWidth = 1280;
    double m_dpr = 1;
    QString m_url;
};

} // namespace tarvo
