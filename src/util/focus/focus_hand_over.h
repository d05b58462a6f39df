#pragma once

#include <QObject>
#include <QPointer>

class QCoreApplication;
class QQuickItem;

namespace tarvo {

// Keeps the keys on a control when the one holding them turns disabled (an
// offer the score no longer covers, a button switched off by its own
// action): once nothing else has taken them, they go to the next enabled
// control in its row, else in its page (the traversal scope or popup around
// it), else to the fallback the page names (`FocusTraversal.fallback`, its
// back button). A control disabled inside no such scope and no page with a
// fallback is left as it was: the screen around it places the keys itself.
// A control enabled again (a refresh button while its list loaded) takes
// the keys back while they still rest where they were handed.
class FocusHandOver : public QObject {
    Q_OBJECT

public:
    explicit FocusHandOver(QObject *parent = nullptr);

    // Watches the application's focus changes.
    void installOn(QCoreApplication *application);

    // Where the keys go from `disabled`; null when they stay where they are.
    static QQuickItem *successorOf(QQuickItem *disabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handOver(const QPointer<QQuickItem> &disabled);
    void handedTo(QQuickItem *disabled, QQuickItem *target);
    void takeBack();

    QPointer<QQuickItem> m_from;
    QPointer<QQuickItem> m_to;
    QMetaObject::Connection m_watch;
};

} // namespace tarvo
