#pragma once

// The identify dialog: matches an item (an episode's or a season's series)
// to an entry of the server's metadata providers. It shows what the item
// holds now beside an eight-row search form, searches the item's own server
// (the typed form first, narrower searches while nothing was found), lists
// the candidates and applies the chosen one, replacing the item's images
// when asked. Focus moves of the TV layout are decided here and carried out
// by the view (focusRequested).

#include "data/repositories/remote_identify.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class HomeReloader;
class MediaServerClient;

struct IdentifyFormRow {
    QString label;
    QString current; // what the item holds now, trimmed; empty: nothing
    bool numeric = false;
    bool operator==(const IdentifyFormRow &other) const = default;
};

struct IdentifyResultRow {
    QString title;
    QString provider;
    QString overview;
    QString imageUrl;
    bool operator==(const IdentifyResultRow &other) const = default;
};

// What the opener knows of the item.
struct IdentifyRequest {
    QString itemId;
    QString itemName;
    QString itemType;
    std::optional<int> productionYear;
    QString itemPath;
    QMap<QString, QString> providerIds;
};

class IdentifyDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ItemActionDialogs")
    Q_PROPERTY(tarvo::RecordListModelBase *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(tarvo::RecordListModelBase *results READ results CONSTANT FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged FINAL)
    Q_PROPERTY(bool applying READ applying NOTIFY applyingChanged FINAL)
    Q_PROPERTY(bool showingResults READ showingResults NOTIFY showingResultsChanged FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)
    Q_PROPERTY(QString itemPath READ itemPath NOTIFY itemPathChanged FINAL)

public:
    enum Control { NoControl, RowField, RowArrow, CloseButton, CancelButton, SearchButton, Result };
    Q_ENUM(Control)
    enum Direction { Up, Down, Left, Right };
    Q_ENUM(Direction)

    // client: the item's own server client (required).
    IdentifyDialogModel(std::shared_ptr<MediaServerClient> client, QPointer<HomeReloader> home, IdentifyRequest request,
                        QObject *parent = nullptr);
    ~IdentifyDialogModel() override;

    RecordListModel<IdentifyFormRow> *rows() const { return m_rows; }
    RecordListModel<IdentifyResultRow> *results() const { return m_results; }
    bool loading() const { return m_loading; }
    bool searching() const { return m_searching; }
    bool applying() const { return m_applying; }
    bool showingResults() const { return !m_candidates.isEmpty(); }
    QString errorText() const { return m_error; }
    QString itemPath() const { return m_path; }
    const QString &targetItemId() const { return m_targetId; }
    const QString &searchType() const { return m_searchType; }
    const QList<remote_identify::RemoteCandidate> &candidates() const { return m_candidates; }

    // Loads the item (its series for an episode or season), once.
    void start();
    // Searches with the form's eight typed texts; nothing while one runs.
    Q_INVOKABLE void search(const QStringList &typed);
    // The trimmed current value of a row (what its arrow copies).
    Q_INVOKABLE QString currentValue(int row) const;
    // The candidate's name for the confirmation.
    Q_INVOKABLE QString candidateName(int index) const;
    // Applies a candidate after the confirmation; nothing while one runs.
    Q_INVOKABLE void apply(int index, bool replaceAllImages);
    Q_INVOKABLE void backToForm();
    // A key on a TV control: true when handled, with focusRequested naming
    // the target of a move.
    Q_INVOKABLE bool navigate(int control, int direction, int index = 0);
    Q_INVOKABLE void dismissed(const QVariant &result);

signals:
    void loadingChanged();
    void searchingChanged();
    void applyingChanged();
    void showingResultsChanged();
    void errorTextChanged();
    void itemPathChanged();
    void focusRequested(tarvo::IdentifyDialogModel::Control target, int index);
    void message(const QString &text);
    void closeRequested(bool result);
    void closed(std::optional<bool> result);

private:
    QCoro::Task<void> loadDetails();
    QCoro::Task<void> runSearch(QList<remote_identify::SearchStep> steps);
    QCoro::Task<void> runApply(remote_identify::RemoteCandidate candidate, bool replaceAllImages);
    void setCurrent(const remote_identify::RowValues &values);
    void setFlag(bool &flag, bool value, void (IdentifyDialogModel::*changed)());
    void setCandidates(QList<remote_identify::RemoteCandidate> candidates);

    std::shared_ptr<MediaServerClient> m_client;
    QPointer<HomeReloader> m_home;
    IdentifyRequest m_request;
    QString m_targetId;
    QString m_searchType;
    QString m_path;
    remote_identify::RowValues m_current;
    bool m_loading = false;
    bool m_searching = false;
    bool m_applying = false;
    bool m_started = false;
    bool m_open = true;
    QString m_error;
    QList<remote_identify::RemoteCandidate> m_candidates;
    RecordListModel<IdentifyFormRow> *m_rows;
    RecordListModel<IdentifyResultRow> *m_results;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
