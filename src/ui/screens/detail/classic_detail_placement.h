#pragma once

// Where the classic detail layout puts focus: the section a key leaves for
// off the chain, the track row a moved or dropped entry lands on, and the
// Play button an album or playlist gives the focus to on TV (once per item,
// retried on the screen's timers while the row builds). The view asks, and
// carries out the answer.

#include <QList>
#include <QObject>
#include <memory>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class ClassicDetailPage;
class ItemDetailScreenModel;
class Timer;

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
    // The screen whose timers pace the tries (the event loop's without one).
    Q_PROPERTY(QObject *screenModel READ screenModelObject WRITE setScreenModelObject NOTIFY screenModelChanged FINAL)
    // The page's route is the one shown, as the view binds it.
    Q_PROPERTY(bool routeActive READ routeActive WRITE setRouteActive NOTIFY routeActiveChanged FINAL)

public:
    // The TV Play button's tries: every 50 ms, at most this many.
    static constexpr int kAlbumPlayTries = 60;

    explicit ClassicDetailPlacement(QObject *parent = nullptr);
    ~ClassicDetailPlacement() override;

    ClassicDetailPage *page() const { return m_page; }
    void setPage(ClassicDetailPage *page);
    QObject *screenModelObject() const;
    void setScreenModelObject(QObject *screenModel);
    bool routeActive() const { return m_routeActive; }
    void setRouteActive(bool active);

    // Off the chain: the section above or below `index` that takes the focus, -1 for none.
    Q_INVOKABLE int neighbourOf(int index, int step) const;
    Q_INVOKABLE int trackRowFor(int wanted, int count) const { return classic_placement::trackRow(wanted, count); }
    Q_INVOKABLE int droppedRowFor(int from, int dropIndex) const { return classic_placement::droppedRow(from, dropIndex); }

    // On TV an album's or playlist's Play button takes the focus once per
    // item: asked again (albumPlayFocusRequested) every 50 ms, at most
    // kAlbumPlayTries times, while the page's route is the one shown, until
    // the view reports it took it. Nothing off TV, on another page, or for
    // an item whose button had the focus already.
    Q_INVOKABLE void placeAlbumPlayFocus();
    // The button took the focus for the page's item: no more tries for it.
    Q_INVOKABLE void albumPlayFocusTaken();

signals:
    void pageChanged();
    void screenModelChanged();
    void routeActiveChanged();
    // The view gives the Play button the focus now (and reports albumPlayFocusTaken).
    void albumPlayFocusRequested();

private:
    void tryAlbumPlayFocus();

    QPointer<ClassicDetailPage> m_page;
    QPointer<ItemDetailScreenModel> m_screenModel;
    bool m_routeActive = true;
    std::unique_ptr<Timer> m_albumTimer;
    QString m_albumPendingId;
    QString m_albumFocusedId;
    int m_albumAttempt = 0;
};

} // namespace tarvo
