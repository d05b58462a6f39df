#pragma once

// Where the classic detail layout puts focus: where a key or a request on a
// section leads (up and down the chain, off it, the action row, the
// navigation bar), the track row a moved or dropped entry lands on, and the
// Play button an album or playlist gives the focus to on TV (once per item,
// retried on the screen's timers while the row builds). The view asks for a
// move and carries it out in one place (`carryOut` of ClassicDetailContent.qml).

#include "ui/screens/detail/classic_detail_page.h"
#include "ui/screens/detail/detail_sections.h"

#include <QList>
#include <QObject>
#include <memory>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class ClassicDetailMove;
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

// The page's chain as the moves read it: its sections in the view's order,
// the section Down from the action row leads to (empty: none), and whether
// the navigation bar stands at the left.
struct ClassicChain {
    QList<ClassicSection> sections;
    QString firstStop;
    bool navbarLeft = false;
};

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

    // What a move gives the focus to.
    enum class Target {
        None,    // nothing
        ActionRow,     // the action row's first button
        Section,       // a section, entered at its start
        NavigationBar, // the navigation bar
    };
    Q_ENUM(Target)
    // What the view asks for; `index` is the section it is asked from.
    enum class Request {
        Primary,       // the action row's first button, the page at its top
        Navbar,        // the navigation bar, the page at its top
        Sidebar,       // the navigation bar when it stands at the left
        FirstStop,     // the chain's first section (an album's Down)
        BelowRow,      // the chain's first section, else the first below (the action row's Down)
        ChainUp,       // the chain's section above
        ChainDown,     // the chain's section below
        Up,            // the chain's section above, else the one above off the chain
        Down,          // the chain's section below, else the one below off the chain
        NeighbourUp,   // off the chain: the section above, else the action row
        NeighbourDown, // off the chain: the section below
    };
    Q_ENUM(Request)
    using KeyMove = ClassicDetailPage::KeyMove;

    // The move for `request` from the section at `index` of `chain`;
    // `fromActionRow`: the action row holds the focus.
    static ClassicDetailMove move(Request request, const classic_placement::ClassicChain &chain, int index,
                                  bool fromActionRow);
    // The move a key on the section at `index` leads to, as the page
    // decided it (`fromRow`: on a card of its row, which is reset before
    // the chain is followed); `used` tells whether the key is taken.
    static ClassicDetailMove keyMove(KeyMove key, const classic_placement::ClassicChain &chain, int index,
                                     bool fromRow);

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
    // The moves for the page shown (nothing without a page).
    Q_INVOKABLE tarvo::ClassicDetailMove moveFor(tarvo::ClassicDetailPlacement::Request request, int index,
                                                 bool fromActionRow) const;
    // A key on card `cardIndex` of the `count` of the row of the section at
    // `index`, or on the next-up card there.
    Q_INVOKABLE tarvo::ClassicDetailMove rowKeyFor(int index, int cardIndex, int count, QObject *event) const;
    Q_INVOKABLE tarvo::ClassicDetailMove nextUpKeyFor(int index, QObject *event) const;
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
    classic_placement::ClassicChain chain() const;

    QPointer<ClassicDetailPage> m_page;
    QPointer<ItemDetailScreenModel> m_screenModel;
    bool m_routeActive = true;
    std::unique_ptr<Timer> m_albumTimer;
    QString m_albumPendingId;
    QString m_albumFocusedId;
    int m_albumAttempt = 0;
};

// What the view does for a move: resets the row of the section it was asked
// from when `resetFrom`, scrolls the page to its top when `scrollTop`, and
// gives the focus to `target`: a section (`section`, placed at `alignment`
// of the view's height; when `waitsForLayout`, a section not laid out yet
// is entered once the column had its turn). `used`: the key or request is
// taken even where the target takes no focus.
class ClassicDetailMove {
    Q_GADGET
    QML_VALUE_TYPE(classicDetailMove)
    Q_PROPERTY(tarvo::ClassicDetailPlacement::Target target MEMBER target)
    Q_PROPERTY(int section MEMBER section)
    Q_PROPERTY(double alignment MEMBER alignment)
    Q_PROPERTY(bool waitsForLayout MEMBER waitsForLayout)
    Q_PROPERTY(bool scrollTop MEMBER scrollTop)
    Q_PROPERTY(bool resetFrom MEMBER resetFrom)
    Q_PROPERTY(bool used MEMBER used)

public:
    ClassicDetailPlacement::Target target = ClassicDetailPlacement::Target::None;
    int section = -1;
    double alignment = 0;
    bool waitsForLayout = false;
    bool scrollTop = false;
    bool resetFrom = false;
    bool used = false;
    bool operator==(const ClassicDetailMove &) const = default;
};

} // namespace tarvo
