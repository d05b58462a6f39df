#pragma once

// "/seerr/requests": the requests hub's two tabs over their view models (made
// when the page opens, disposed with it): the requests with their filter and
// sort chips, the issues with theirs (loaded when the tab is first shown),
// each card as the view draws it, the counts on the tabs and chips, paging
// near the end of a list, the grid's tile sizes and the scroll that brings a
// focused tile's row to the top. Coming back to the page refreshes the tab
// shown.

#include "ui/screens/seerr/seerr_hub_layout.h"
#include "ui/components/seerr/seerr_services.h"
#include "ui/screens/seerr/seerr_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>

namespace tarvo {

class SeerrIssuesViewModel;
class SeerrRequestsViewModel;
class SnackBarQueue;

struct SeerrRequestCard {
    qint64 id = 0;
    QString title;
    QString mediaType;
    bool is4k = false;
    QString posterUrl;
    QString statusLabel;
    int statusTone = 0; // SeerrStatusTone
    QString requester;
    QString date;
    int actions = 0; // SeerrCardActions
    bool downloading = false;
    double progress = 0; // 0 .. 1 while downloading
    bool importing = false; // nothing is left to fetch
    double downloadedBytes = 0;
    double totalBytes = 0;

    bool operator==(const SeerrRequestCard &other) const = default;
};

struct SeerrIssueCard {
    qint64 id = 0;
    QString title;
    QString kindLine;
    QString posterUrl;
    QString statusLabel;
    int statusTone = 0;
    int replies = 0;
    QString reporter;
    QString date;
    bool open = true;
    bool canResolve = false;
    bool busy = false;

    bool operator==(const SeerrIssueCard &other) const = default;
};

class SeerrRequestsScreenModel : public SeerrScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool initialising READ initialising NOTIFY changed)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY changed)
    Q_PROPERTY(bool issuesOpened READ issuesOpened NOTIFY changed)
    Q_PROPERTY(QObject *requests READ requests CONSTANT)
    Q_PROPERTY(QObject *issues READ issues CONSTANT)
    Q_PROPERTY(bool requestsLoading READ requestsLoading NOTIFY changed)
    Q_PROPERTY(QString requestsError READ requestsError NOTIFY changed)
    Q_PROPERTY(bool requestsHaveMore READ requestsHaveMore NOTIFY changed)
    Q_PROPERTY(bool requestsRefreshing READ requestsRefreshing NOTIFY changed)
    Q_PROPERTY(int requestFilter READ requestFilter NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(bool issuesLoading READ issuesLoading NOTIFY changed)
    Q_PROPERTY(QString issuesError READ issuesError NOTIFY changed)
    Q_PROPERTY(bool issuesHaveMore READ issuesHaveMore NOTIFY changed)
    Q_PROPERTY(bool issuesRefreshing READ issuesRefreshing NOTIFY changed)
    Q_PROPERTY(int issueFilter READ issueFilter NOTIFY changed)
    Q_PROPERTY(int openCount READ openCount NOTIFY changed)
    Q_PROPERTY(bool tileLayout READ tileLayout CONSTANT)
    Q_PROPERTY(bool isTV READ isTV CONSTANT)
    Q_PROPERTY(double scale READ scale NOTIFY changed)
    Q_PROPERTY(double leftInset READ leftInset NOTIFY changed)
    Q_PROPERTY(double tabsLeft READ tabsLeft NOTIFY changed)
    Q_PROPERTY(double tabsTop READ tabsTop NOTIFY changed)
    // Bound by the view: the grid's width; the tile sizes follow.
    Q_PROPERTY(double gridWidth READ gridWidth WRITE setGridWidth NOTIFY gridChanged)
    Q_PROPERTY(int columns READ columns NOTIFY gridChanged)
    Q_PROPERTY(double tileWidth READ tileWidth NOTIFY gridChanged)
    Q_PROPERTY(double tileHeight READ tileHeight NOTIFY gridChanged)
    Q_PROPERTY(double columnSpacing READ columnSpacing NOTIFY gridChanged)
    Q_PROPERTY(double rowSpacing READ rowSpacing NOTIFY gridChanged)

public:
    explicit SeerrRequestsScreenModel(QObject *parent = nullptr);
    ~SeerrRequestsScreenModel() override;

    bool initialising() const { return !m_requestsVm || !m_issuesVm; }
    int selectedTab() const { return m_tab; }
    bool issuesOpened() const { return m_issuesOpened; }
    QObject *requests() const { return m_requests; }
    QObject *issues() const { return m_issues; }
    const QList<SeerrRequestCard> &requestCards() const { return m_requestRows; }
    SeerrIssuesViewModel *issuesViewModel() const { return m_issuesVm.get(); }
    const QList<SeerrIssueCard> &issueCards() const { return m_issueRows; }
    bool requestsLoading() const;
    QString requestsError() const;
    bool requestsHaveMore() const;
    bool requestsRefreshing() const; // a pull's refresh: the list stays while it runs
    int requestFilter() const;
    QString sortLabel() const;
    int pendingCount() const; // -1: not shown
    bool issuesLoading() const;
    QString issuesError() const;
    bool issuesHaveMore() const;
    bool issuesRefreshing() const;
    int issueFilter() const; // 0 open, 1 resolved, 2 all (the chips' order)
    int openCount() const;   // -1: not known
    bool tileLayout() const { return !m_phone; }
    bool isTV() const { return m_tv; }
    double scale() const;
    double leftInset() const;
    double tabsLeft() const;
    double tabsTop() const;
    double gridWidth() const { return m_gridWidth; }
    void setGridWidth(double width);
    int columns() const { return m_grid.columns; }
    double tileWidth() const { return m_grid.tileWidth; }
    double tileHeight() const { return m_grid.tileHeight; }
    double columnSpacing() const { return m_grid.columnSpacing; }
    double rowSpacing() const { return m_grid.rowSpacing; }

    Q_INVOKABLE void selectTab(int tab);
    // The chips in order: all, pending, approved, processing, available, failed.
    Q_INVOKABLE void setRequestFilter(int chip);
    Q_INVOKABLE void toggleSort();
    // The chips in order: open, resolved, all.
    Q_INVOKABLE void setIssueFilter(int chip);
    Q_INVOKABLE void approve(qint64 requestId);
    Q_INVOKABLE void decline(qint64 requestId);
    Q_INVOKABLE void retryRequest(qint64 requestId);
    Q_INVOKABLE void toggleIssue(qint64 issueId);
    // The title's page of a request; empty for one without a movie-database id.
    Q_INVOKABLE QString requestLocation(int index) const;
    // A list scrolled; near its end the next page loads.
    Q_INVOKABLE void listScrolled(int tab, double offset, double maxExtent);
    // Where the grid scrolls so that tile `index`'s row sits at its top.
    Q_INVOKABLE double snapOffset(int index, double maxExtent) const;
    Q_INVOKABLE void retry(int tab);
    Q_INVOKABLE void refresh(int tab);
    // Whether a card coming into view plays its entrance: only the first
    // time its id shows while the page lives, and never with reduced motion.
    Q_INVOKABLE bool takeEntrance(int tab, qint64 id);

signals:
    void changed();
    void gridChanged();
    // An approve, decline or retry failed: the sentence the snack bar shows.
    void actionFailed(const QString &text);

protected:
    void servicesTaken(QQmlEngine *engine) override;
    void begin(const QVariantMap &args) override;

private:
    QCoro::Task<void> init();
    void rebuild();
    void updateGrid();
    void routeActiveChanged();
    pref::NavbarPosition navbar() const;
    QString posterUrl(const std::optional<QString> &path) const;

    void tellActionFailure(int action, const std::exception_ptr &failure);

    QPointer<SnackBarQueue> m_snackBars; // the window's, when QML made the screen
    std::shared_ptr<SeerrRequestsViewModel> m_requestsVm;
    std::shared_ptr<SeerrIssuesViewModel> m_issuesVm;
    RecordListModel<SeerrRequestCard> *m_requests;
    RecordListModel<SeerrIssueCard> *m_issues;
    QList<SeerrRequestCard> m_requestRows;
    QList<SeerrIssueCard> m_issueRows;
    QSet<qint64> m_enteredRequests;
    QSet<qint64> m_enteredIssues;
    int m_tab = 0;
    bool m_issuesOpened = false;
    bool m_tv = false;
    bool m_phone = false;
    bool m_wasInactive = false;
    double m_gridWidth = 0;
    seerr_hub::TileGrid m_grid;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
