#pragma once

// What the request dialog shows and does for one title: the title line, the
// 4K switch, the season choice, the advanced options' controller, the quota
// line, and the submit through the title's view model (not awaited: the
// dialog closes at once and the title's state reports the outcome).

#include "util/models/record_list_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class SeerrAdvancedRequestController;
class SeerrMediaDetailViewModel;

struct SeerrSeasonChip {
    int number = 0;
    QString label;      // "S1"
    bool selected = false;
    bool available = false; // shows the check mark
    bool choosable = true;  // not yet available or requested
    bool operator==(const SeerrSeasonChip &) const = default;
};

class SeerrRequestDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Everything below follows the title's state and the dialog's own
    // choices, and is rebuilt together on every change of either.
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(bool isTv READ isTv NOTIFY changed FINAL)
    Q_PROPERTY(bool hasQualityToggle READ hasQualityToggle NOTIFY changed FINAL)
    Q_PROPERTY(bool is4k READ is4k NOTIFY changed FINAL)
    Q_PROPERTY(bool showsContinuingNote READ showsContinuingNote NOTIFY changed FINAL)
    Q_PROPERTY(bool allSeasons READ allSeasons NOTIFY changed FINAL)
    Q_PROPERTY(bool showsSeasonChips READ showsSeasonChips NOTIFY changed FINAL)
    Q_PROPERTY(tarvo::RecordListModelBase *seasonChips READ seasonChips CONSTANT FINAL)
    Q_PROPERTY(bool showsAdvanced READ showsAdvanced NOTIFY changed FINAL)
    // The advanced options' panel: loading, servers to show, and the values
    // of its rows ("server", "profile", "rootFolder").
    Q_PROPERTY(bool advancedLoading READ advancedLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool advancedHasServers READ advancedHasServers NOTIFY changed FINAL)
    Q_PROPERTY(QString serverText READ serverText NOTIFY changed FINAL)
    Q_PROPERTY(QString profileText READ profileText NOTIFY changed FINAL)
    Q_PROPERTY(QString rootFolderText READ rootFolderText NOTIFY changed FINAL)
    Q_PROPERTY(QString quotaText READ quotaText NOTIFY changed FINAL)
    Q_PROPERTY(bool quotaBlocked READ quotaBlocked NOTIFY changed FINAL)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed FINAL)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed FINAL)

public:
    explicit SeerrRequestDialogModel(QObject *parent = nullptr);
    ~SeerrRequestDialogModel() override;

    // Sets the dialog up for the title's view model (a SeerrMediaDetailViewModel):
    // the quality it opens with, whether it may switch, a running series, and
    // a season to preselect (-1: none, all seasons).
    Q_INVOKABLE void setUp(QObject *viewModel, bool is4k, bool qualityToggle, bool isContinuing, int season);
    void setUpFor(SeerrMediaDetailViewModel *viewModel, bool is4k, bool qualityToggle, bool isContinuing,
               std::optional<int> season);

    QString title() const { return m_title; }
    bool isTv() const;
    bool hasQualityToggle() const;
    bool is4k() const { return m_is4k; }
    bool showsContinuingNote() const;
    bool allSeasons() const { return m_allSeasons; }
    bool showsSeasonChips() const;
    RecordListModel<SeerrSeasonChip> *seasonChips() const { return m_chips.get(); }
    bool showsAdvanced() const;
    bool advancedLoading() const;
    bool advancedHasServers() const;
    QString serverText() const;
    QString profileText() const;
    QString rootFolderText() const;
    // A row's picker: its labels and the place to mark; a choice by place
    // (a server clears the profile and folder it had).
    Q_INVOKABLE QStringList advancedOptions(const QString &row) const;
    Q_INVOKABLE int advancedPosition(const QString &row) const;
    Q_INVOKABLE void chooseAdvanced(const QString &row, int index);
    QString quotaText() const;
    bool quotaBlocked() const;
    bool submitting() const { return m_submitting; }
    bool canSubmit() const { return !m_submitting && !quotaBlocked(); }
    int seasonsNeeded() const;
    SeerrAdvancedRequestController *advanced() const { return m_advanced.get(); }

    // The 4K switch: the saved choices of the new quality replace the old.
    Q_INVOKABLE void setIs4k(bool is4k);
    // On empties the chosen seasons; off chooses none.
    Q_INVOKABLE void setAllSeasons(bool all);
    Q_INVOKABLE void toggleSeason(int number);
    // True when the request went out and the dialog closes; false when
    // nothing happens (submitting, blocked, or a series without a season).
    Q_INVOKABLE bool submit();

signals:
    void changed();

private:
    void applySavedPreferences(bool resetSelection);
    void refresh();

    QPointer<SeerrMediaDetailViewModel> m_viewModel;
    bool m_qualityToggle = false;
    bool m_isContinuing = false;
    bool m_is4k = false;
    bool m_allSeasons = true;
    QSet<int> m_selected;
    QList<int> m_seasonNumbers;
    bool m_submitting = false;
    QString m_title;
    std::unique_ptr<SeerrAdvancedRequestController> m_advanced;
    std::unique_ptr<RecordListModel<SeerrSeasonChip>> m_chips;
    QMetaObject::Connection m_viewModelChanged;
};

} // namespace tarvo
