#pragma once

// The media bar's texts fitted to their room: a bookshelf spine's title in
// capitals, cut after its last whole word that fits the spine's width.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QFont;

namespace tarvo {

class MediaBarTextFit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the media bar's controller")
public:
    explicit MediaBarTextFit(QObject *parent) : QObject(parent) {}

    Q_INVOKABLE QString spineTitle(const QString &title, double maxWidth, const QFont &font) const;
};

} // namespace tarvo
