#pragma once

// The texts around the mini-player guide: the mini player's lines and image
// (always the playing channel), the information header beside it (the
// focused programme or channel) and the now/next lines of the focused, else
// the playing, channel. The guide's model fills them as the focus, the
// programmes and the clock move.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class GuideSidePanels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LiveTvGuideScreenModel")
    Q_PROPERTY(QString miniName READ miniName NOTIFY changed)
    Q_PROPERTY(QString miniSecondLine READ miniSecondLine NOTIFY changed)
    Q_PROPERTY(QString miniImageUrl READ miniImageUrl NOTIFY changed)
    Q_PROPERTY(QString infoTitle READ infoTitle NOTIFY changed)
    Q_PROPERTY(QString infoMeta READ infoMeta NOTIFY changed)
    Q_PROPERTY(QString infoEpisode READ infoEpisode NOTIFY changed)
    Q_PROPERTY(QString nowNextChannel READ nowNextChannel NOTIFY changed)
    Q_PROPERTY(bool nowNextLoading READ nowNextLoading NOTIFY changed)
    Q_PROPERTY(QString nowTitle READ nowTitle NOTIFY changed)
    Q_PROPERTY(QString nowTime READ nowTime NOTIFY changed)
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY changed)
    Q_PROPERTY(QString nextTime READ nextTime NOTIFY changed)

public:
    struct Texts {
        QString miniName, miniSecondLine, miniImageUrl;
        QString infoTitle, infoMeta, infoEpisode;
        QString nowNextChannel, nowTitle, nowTime, nextTitle, nextTime;
        bool nowNextLoading = true;
        bool operator==(const Texts &) const = default;
    };

    using QObject::QObject;

    QString miniName() const { return m_texts.miniName; }
    QString miniSecondLine() const { return m_texts.miniSecondLine; }
    QString miniImageUrl() const { return m_texts.miniImageUrl; }
    QString infoTitle() const { return m_texts.infoTitle; }
    QString infoMeta() const { return m_texts.infoMeta; }
    QString infoEpisode() const { return m_texts.infoEpisode; }
    QString nowNextChannel() const { return m_texts.nowNextChannel; }
    bool nowNextLoading() const { return m_texts.nowNextLoading; }
    QString nowTitle() const { return m_texts.nowTitle; }
    QString nowTime() const { return m_texts.nowTime; }
    QString nextTitle() const { return m_texts.nextTitle; }
    QString nextTime() const { return m_texts.nextTime; }

    // Takes new texts; `changed` only when one differs.
    void setTexts(const Texts &texts)
    {
        if (texts == m_texts)
            return;
        m_texts = texts;
        emit changed();
    }

signals:
    void changed();

private:
    Texts m_texts;
};

} // namespace tarvo
