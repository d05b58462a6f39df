#pragma once

// The modern layout's up-next card: the episode, film or collection entry to
// play next (or to resume), with its overview, image and played part. Its
// page chooses it on each rebuild and publishes it.

#include "ui/screens/detail/modern/modern_detail_texts.h"
#include "util/models/property_notifier.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class ModernUpNextCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of ModernDetailPage")

    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged FINAL)
    // A box set's poster look.
    Q_PROPERTY(bool minimal READ minimal NOTIFY minimalChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged FINAL)
    Q_PROPERTY(QString overview READ overview NOTIFY overviewChanged FINAL)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY imageUrlChanged FINAL)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged FINAL)
    Q_PROPERTY(QString remaining READ remaining NOTIFY remainingChanged FINAL)
    Q_PROPERTY(QString itemId READ itemId NOTIFY itemIdChanged FINAL)

public:
    explicit ModernUpNextCard(QObject *parent);

    bool shown() const { return m_choice.has_value(); }
    bool minimal() const { return m_choice && m_choice->minimal; }
    QString title() const { return m_choice ? m_choice->title : QString(); }
    QString overview() const { return m_overview; }
    QString imageUrl() const { return m_imageUrl; }
    double progress() const { return m_choice ? m_choice->progress : 0; }
    QString remaining() const { return m_choice ? m_choice->remaining.value_or(QString()) : QString(); }
    QString itemId() const { return m_choice ? m_choice->item.id() : QString(); }
    bool resumes() const { return m_choice && m_choice->resume; }
    const std::optional<UpNextChoice> &choice() const { return m_choice; }

    // The page's choice, with the overview and image it shows; publish()
    // tells what moved.
    void set(std::optional<UpNextChoice> choice, QString overview = {}, QString imageUrl = {});
    void publish() { m_notifier.publish(); }

signals:
    void shownChanged();
    void minimalChanged();
    void titleChanged();
    void overviewChanged();
    void imageUrlChanged();
    void progressChanged();
    void remainingChanged();
    void itemIdChanged();

private:
    std::optional<UpNextChoice> m_choice;
    QString m_overview;
    QString m_imageUrl;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
