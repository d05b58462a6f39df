#pragma once

// "/seerr/discover": the rows of the signed-in user's discover view model as
// the page lists them (each row's kind, sizes, remembered tile and tiles),
// the title the info panel shows and the backdrop behind it (each following
// the focus after a pause), the requests button's count, and where the keys
// take the focus between the rows, the requests button and the navigation bar.

#include "ui/screens/seerr/seerr_discover_layout.h"
#include "ui/components/seerr/seerr_services.h"
#include "ui/screens/seerr/seerr_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class Timer;
class SeerrDiscoverViewModel;

// One tile of a row: a title's card, a genre, studio or network, or a shortcut.
struct SeerrDiscoverTile {
    QString key;
    QString title;
    QString subtitle;
    QString imageUrl; // empty: none
    QString mediaType;
    int status = -1; // the title's request status; -1: none
    QString icon;    // shortcuts only

    bool operator==(const SeerrDiscoverTile &other) const = default;
};
using SeerrDiscoverTileModel = RecordListModel<SeerrDiscoverTile>;

struct SeerrDiscoverRowEntry {
    int index = 0;
    QString title;
    int kind = 0; // SeerrDiscoverRowKind
    QString hubKey;
    bool hidden = false;       // loaded without anything to focus: takes no space
    bool hasItems = false;     // the row itself shows (else a circle or "No items")
    bool loadingEmpty = false; // still loading its first page
    double itemWidth = 0;
    double rowHeight = 0;
    double spacing = 0;
    double bodyHeight = 0;
    double sidePadding = 0;
    double topPadding = 0;
    double bottomPadding = 0;
    QObject *tiles = nullptr;

    bool operator==(const SeerrDiscoverRowEntry &other) const = default;
};

class SeerrDiscoverScreenModel : public SeerrScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *rows READ rows CONSTANT)
    Q_PROPERTY(int initialRow READ initialRow NOTIFY rowsChanged)
    Q_PROPERTY(bool showError READ showError NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool showSkeleton READ showSkeleton NOTIFY stateChanged)
    Q_PROPERTY(bool initialFocusClaimed READ initialFocusClaimed NOTIFY initialFocusClaimedChanged)
    Q_PROPERTY(int badgeCount READ badgeCount NOTIFY badgeCountChanged)
    Q_PROPERTY(QString backdropUrl READ backdropUrl NOTIFY backdropUrlChanged)
    // The info panel's title; the panel is an empty box without one.
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedYear READ selectedYear NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedVote READ selectedVote NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedKind READ selectedKind NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedOverview READ selectedOverview NOTIFY selectionChanged)
    // Layout, from the form factor and the preferences.
    Q_PROPERTY(bool isTV READ isTV CONSTANT)
    Q_PROPERTY(bool isPhone READ isPhone CONSTANT)
    Q_PROPERTY(bool navbarLeft READ navbarLeft NOTIFY layoutChanged)
    Q_PROPERTY(bool backdropEnabled READ backdropEnabled NOTIFY layoutChanged)
    Q_PROPERTY(double scale READ scale NOTIFY layoutChanged)
    Q_PROPERTY(double panelTop READ panelTop NOTIFY layoutChanged)
    Q_PROPERTY(double panelLeftPadding READ panelLeftPadding NOTIFY layoutChanged)
    Q_PROPERTY(double contentLeftInset READ contentLeftInset NOTIFY layoutChanged)
    Q_PROPERTY(double entryTop READ entryTop NOTIFY layoutChanged)
    Q_PROPERTY(QColor focusColor READ focusColor NOTIFY layoutChanged)
    // Bound by the view: whether the requests button holds the focus.
    Q_PROPERTY(bool entryFocused MEMBER m_entryFocused NOTIFY entryFocusedChanged)

public:
    enum class Move { Row, RequestsEntry, NavigationBar, Stay, NotHandled };
    Q_ENUM(Move)

    static constexpr int kSelectionDelayMs = 150;
    static constexpr int kBackdropDelayMs = 200;
    static constexpr int kNavbarAttempts = 4;
    static constexpr int kFrameMs = 16;
    static constexpr double kLoadMoreRoom = 300;

    explicit SeerrDiscoverScreenModel(QObject *parent = nullptr);
    ~SeerrDiscoverScreenModel() override;

    QObject *rows() const { return m_rows; }
    const QList<SeerrDiscoverRowEntry> &entries() const { return m_entries; }
    int initialRow() const { return m_initialRow; }
    bool showError() const;
    QString errorText() const;
    bool showSkeleton() const;
    bool initialFocusClaimed() const { return m_claimed; }
    int badgeCount() const { return m_badge; }
    QString backdropUrl() const { return m_backdrop; }
    bool hasSelection() const { return m_selected.has_value(); }
    QString selectedKey() const;
    QString selectedTitle() const;
    QString selectedYear() const;
    QString selectedVote() const;
    QString selectedKind() const;
    QString selectedOverview() const;
    bool isTV() const { return m_device.tv; }
    bool isPhone() const { return m_device.phone; }
    bool navbarLeft() const;
    bool backdropEnabled() const;
    double scale() const;
    double panelTop() const { return m_geometry.panelTop; }
    double panelLeftPadding() const { return m_geometry.panelLeftPadding; }
    double contentLeftInset() const { return m_geometry.contentLeftInset; }
    double entryTop() const { return m_geometry.entryTop; }
    QColor focusColor() const;

    // A tile took the focus or the pointer: a title's card shows in the panel
    // 150 ms after the last such change, its backdrop 200 ms later.
    Q_INVOKABLE void tileFocused(int row, int index);
    // Where a tile leads (pushed by the view); empty for nothing.
    Q_INVOKABLE QString activate(int row, int index) const;
    // An up or down key on a row; the target row of a Row move is `moveTarget`.
    Q_INVOKABLE int verticalMove(int row, bool up);
    int moveTarget() const { return m_moveTarget; }
    Q_INVOKABLE int lastMoveTarget() const { return m_moveTarget; }
    // A left key on a row's first tile: true when the left navigation bar should take the focus.
    Q_INVOKABLE bool leftEdgeGoesToNavbar() const { return navbarLeft(); }
    // The initial row took the focus; from now on the loading hold gives it up.
    Q_INVOKABLE void claimInitialFocus();
    // A row's list scrolled: near its end the next page loads.
    Q_INVOKABLE void rowScrolled(int row, double contentX, double width, double contentWidth);
    // The requests button: the hub's location; its count is asked again,
    // past the cache, when the page shows again.
    Q_INVOKABLE QString openRequests();
    // The up key on the requests button: the navigation bar is asked to take
    // the focus up to four times, a frame apart, then the focus moves up.
    Q_INVOKABLE void entryUp();
    Q_INVOKABLE void retry();

signals:
    void rowsChanged();
    void stateChanged();
    void initialFocusClaimedChanged();
    void badgeCountChanged();
    void backdropUrlChanged();
    void selectionChanged();
    void layoutChanged();
    void entryFocusedChanged();
    // Ask the navigation bar to take the focus.
    void navigationBarWanted();
    // The bar did not take it: move the focus up from the requests button.
    void focusUpwardWanted();

protected:
    void begin(const QVariantMap &args) override;

private:
    QCoro::Task<void> obtainViewModel();
    QCoro::Task<void> loadBadgeCount(bool force);
    void rebuild();
    void updateLayout();
    void navbarAttempt(int attempt);
    void routeActiveChanged();
    QList<SeerrDiscoverTile> tilesFor(const SeerrDiscoverRow &row) const;
    SeerrDiscoverTileModel *tileModel(int index);
    std::optional<SeerrDiscoverItem> itemAt(int row, int index) const;

    std::shared_ptr<SeerrDiscoverViewModel> m_vm;
    RecordListModel<SeerrDiscoverRowEntry> *m_rows;
    std::vector<SeerrDiscoverTileModel *> m_tiles;
    QList<SeerrDiscoverRowEntry> m_entries;
    int m_initialRow = -1;
    bool m_claimed = false;
    bool m_obtaining = true;
    int m_badge = 0;
    bool m_requestsOpen = false;
    bool m_entryFocused = false;
    int m_moveTarget = -1;
    QString m_backdrop;
    std::optional<SeerrDiscoverItem> m_selected;
    std::optional<SeerrDiscoverItem> m_pending;
    std::unique_ptr<Timer> m_selectionTimer;
    std::unique_ptr<Timer> m_backdropTimer;
    std::unique_ptr<Timer> m_navbarTimer;
    seerr_discover::Device m_device;
    seerr_discover::Geometry m_geometry;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
