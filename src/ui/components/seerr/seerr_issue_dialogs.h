#pragma once

// The dialogs that act on a request-service title's issues and requests,
// each over the title's view model: the report-issue dialog (kind, season,
// episode, message; stays open while the service refuses), the cancel
// confirmation (the requests of one quality the user may cancel) and the
// manage sheet (approve or decline each request pending approval).

#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "ui/components/seerr/seerr_services.h"

#include <async_support/flow_guard.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tarvo {

class AppLocalizations;

// The kinds of problem, in the order they are offered: the value sent as
// "issueType" and its label.
struct SeerrIssueKind {
    int value = 0;
    QString label;
};
QList<SeerrIssueKind> seerrIssueKinds(const AppLocalizations &l10n);

class SeerrReportIssueDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int issueType READ issueType WRITE setIssueType NOTIFY changed FINAL)
    Q_PROPERTY(QStringList issueTypeLabels READ issueTypeLabels CONSTANT FINAL)
    Q_PROPERTY(bool showsSeasonRow READ showsSeasonRow NOTIFY changed FINAL)
    Q_PROPERTY(bool showsEpisodeRow READ showsEpisodeRow NOTIFY changed FINAL)
    Q_PROPERTY(QString seasonText READ seasonText NOTIFY changed FINAL)
    Q_PROPERTY(QString episodeText READ episodeText NOTIFY changed FINAL)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed FINAL)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed FINAL)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed FINAL)

public:
    explicit SeerrReportIssueDialogModel(QObject *parent = nullptr);

    // Opens the dialog's state for the title's view model (a
    // SeerrMediaDetailViewModel) with a season and an episode to preselect
    // (-1: none). The season list is read now and kept.
    Q_INVOKABLE void setUp(QObject *viewModel, int season, int episode);
    void setUpFor(SeerrMediaDetailViewModel *viewModel, std::optional<int> season, std::optional<int> episode);
    // The dialog closed: answers still running are dropped.
    Q_INVOKABLE void dismiss();

    int issueType() const { return m_issueType; }
    void setIssueType(int type);
    QStringList issueTypeLabels() const;
    bool showsSeasonRow() const { return m_isTv && !m_seasonNumbers.isEmpty(); }
    bool showsEpisodeRow() const { return showsSeasonRow() && m_season > 0; }
    QString seasonText() const;
    QString episodeText() const;
    QString message() const { return m_message; }
    void setMessage(const QString &message);
    bool submitting() const { return m_submitting; }
    bool canSubmit() const { return !m_submitting && !m_message.trimmed().isEmpty(); }
    int season() const { return m_season; }
    int episode() const { return m_episode; }

    // The pickers: their texts, the position marked, and the choice.
    Q_INVOKABLE QStringList seasonOptions() const;
    Q_INVOKABLE int seasonPosition() const;
    Q_INVOKABLE void chooseSeason(int position);
    Q_INVOKABLE QStringList episodeOptions() const;
    Q_INVOKABLE int episodePosition() const;
    Q_INVOKABLE void chooseEpisode(int position);
    // The episode count of the chosen season; none for all seasons or when
    // the service gave none.
    std::optional<int> episodeCount() const;

    // Sends the report; closeRequested follows once the service took it.
    Q_INVOKABLE void submit();

signals:
    void changed();
    void closeRequested();

private:
    QCoro::Task<void> send(SeerrMediaDetailViewModel::IssueReport report, FlowTicket ticket);

    QPointer<SeerrMediaDetailViewModel> m_viewModel;
    bool m_isTv = false;
    std::vector<SeerrSeason> m_seasons;
    QList<int> m_seasonNumbers;
    int m_issueType = 1;
    int m_season = 0;
    int m_episode = 0;
    QString m_message;
    bool m_submitting = false;
    FlowGeneration m_shown;
};

// What the cancel confirmation asks and which requests it deletes.
struct SeerrCancelPrompt {
    QString title;    // "Cancel Request" / "Cancel 4K Request"
    QString question; // "Cancel request for "X"?" / "Cancel 3 requests for "X"?"
    QList<qint64> requestIds;
};
// None when the user may cancel nothing of that quality.
std::optional<SeerrCancelPrompt> seerrCancelPromptFor(const SeerrMediaDetailState &state, bool is4k,
                                                      const AppLocalizations &l10n);
// Cancels the requests, then, when the title's state holds no error, asks
// the request service's discover rows to load again (refreshDiscover may be
// empty).
QCoro::Task<void> seerrCancelRequests(QPointer<SeerrMediaDetailViewModel> viewModel, QList<qint64> requestIds,
                                      std::function<QCoro::Task<void>()> refreshDiscover);

class SeerrCancelRequestDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString question READ question NOTIFY changed FINAL)
    // Where the discover rows come from, to refresh them after a cancel.
    Q_PROPERTY(tarvo::SeerrServices *services MEMBER m_services NOTIFY changed FINAL)

public:
    explicit SeerrCancelRequestDialogModel(QObject *parent = nullptr);

    // Takes the requests the user may cancel now; false when there are none
    // (the dialog does not open).
    Q_INVOKABLE bool setUp(QObject *viewModel, bool is4k);
    bool setUpFor(SeerrMediaDetailViewModel *viewModel, bool is4k);
    // The confirming button: cancels the requests taken at setUp, outliving
    // the dialog.
    Q_INVOKABLE void confirm();

    QString title() const { return m_prompt.title; }
    QString question() const { return m_prompt.question; }
signals:
    void changed();

private:
    QPointer<SeerrServices> m_services;
    QPointer<SeerrMediaDetailViewModel> m_viewModel;
    SeerrCancelPrompt m_prompt;
};

struct SeerrPendingRequestRow {
    qint64 id = 0;
    QString requestedBy; // "Requested by ada · 4K"
};

class SeerrManageRequestsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // One map per request pending approval: {id, requestedBy}.
    Q_PROPERTY(QVariantList requests READ requests NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)

public:
    explicit SeerrManageRequestsModel(QObject *parent = nullptr);

    Q_INVOKABLE void setUp(QObject *viewModel);
    void setUpFor(SeerrMediaDetailViewModel *viewModel);
    // The sheet closed: it follows the title no more.
    Q_INVOKABLE void dismiss();

    QVariantList requests() const;
    QList<SeerrPendingRequestRow> rows() const { return m_rows; }
    bool busy() const;

    Q_INVOKABLE void approve(qint64 requestId);
    Q_INVOKABLE void decline(qint64 requestId);

signals:
    void changed();
    // No request is left pending: the sheet closes.
    void closeRequested();

private:
    void follow();

    QPointer<SeerrMediaDetailViewModel> m_viewModel;
    QList<SeerrPendingRequestRow> m_rows;
    QMetaObject::Connection m_viewModelChanged;
};

} // namespace tarvo
