#pragma once

// Where the classic detail layout puts focus: the section a key leaves for
// off the chain, the track row a moved or dropped entry lands on, and the
// Play button an album or playlist gives the focus to on TV (once per item,
// retried while the row builds). The view asks, and carries out the answer.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class ClassicDetailPage;

namespace classic_placement {

// The next section from `index` by `step` (-1 up, 1 down) that takes the
// focus; -1 when none does.
int neighbourSection(const QList<bool> &focusable, int index, int step);
// The track row for `wanted` among `count` rows (clamped); -1 without rows.
int trackRow(int wanted, int count);
// The row an entry dragged from `from` and dropped before row `dropIndex` lands on.
int droppedRow(int from, int dropIndex);

} // namespace classic_placement

class ClassicDetailPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::ClassicDetailPage *page READ page WRITE setPage NOTIFY pageChanged FINAL)

public:
    // The TV Play button's tries: every 50 ms, at most this many.
    static constexpr int kAlbumPlayTries = 60;

    explicit ClassicDetailPlacement(QObject *parent = nullptr);

    ClassicDetailPage *page() const { return m_page; }
    void setPage(ClassicDetailPage *page);

    // Off the chain: the section above or below `index` that takes the focus, -1 for none.
    Q_INVOKABLE int neighbourOf(int index, int step) const;
    Q_INVOKABLE int trackRowFor(int wanted, int count) const { return classic_placement::trackRow(wanted, count); }
    Q_INVOKABLE int droppedRowFor(int from, int dropIndex) const { return classic_placement::droppedRow(from, dropIndex); }

    // The TV Play button of an album's or playlist's page: true when the
    // page's item still waits for it (tries start again from the first).
    Q_INVOKABLE bool startAlbumPlayFocus();
    // A try is due for `itemId`: true while it is the page's item, the page
    // is shown and the button has not had the focus for it.
    Q_INVOKABLE bool albumPlayFocusDue(const QString &itemId, bool routeActive) const;
    // The button took the focus for `itemId`: no more tries for it.
    Q_INVOKABLE void albumPlayFocusTaken(const QString &itemId) { m_albumFocusedId = itemId; }
    // A try failed: true when another one is due.
    Q_INVOKABLE bool albumPlayFocusRetry() { return ++m_albumAttempt < kAlbumPlayTries; }

signals:
    void pageChanged();

private:
    QPointer<ClassicDetailPage> m_page;
    QString m_albumFocusedId;
    int m_albumAttempt = 0;
};

} // namespace tarvo
