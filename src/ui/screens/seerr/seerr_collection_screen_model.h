#pragma once

// "/seerr/collection/:collectionId": a movie collection of the request
// service over a collection view model the page makes when it opens: its
// poster, name, counts and overview, the films as cards, whether the user can
// request what is missing, and the message after a request run. The request
// sheet (one object per opening) picks the films and the quality, keeps the
// choice within the movie quota and sends one request a film.

#include "data/repositories/seerr_proxy_client.h"
#include "data/requests/seerr_records.h"
#include "ui/screens/seerr/seerr_browse_screen_model.h"
#include "ui/components/seerr/seerr_services.h"
#include "ui/screens/seerr/seerr_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class SeerrAdvancedRequestController;
class SeerrCollectionViewModel;
class SeerrRepository;
class SnackBarQueue;
struct SeerrCollectionRequestResult;

namespace seerr_collection {
// How many films may be chosen: the remaining movie requests (within 0 and
// the requestable films) under a quota with a limit, else every requestable film.
int selectionCap(const std::optional<SeerrQuotaDetail> &quota, int requestable);
// More films chosen than the quota allows.
bool overQuota(const std::optional<SeerrQuotaDetail> &quota, int cap, int selected);
// "Requested 3 movies", or "Requested 1 of 3 movies (Request limit reached)".
struct ResultMessage {
    QString text;
    bool complete = false;
};
ResultMessage resultMessage(const SeerrCollectionRequestResult &result, const AppLocalizations &l10n);
} // namespace seerr_collection

class SeerrCollectionScreenModel : public SeerrScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showSkeleton READ showSkeleton NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool noResults READ noResults NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString overview READ overview NOTIFY changed)
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY changed)
    Q_PROPERTY(QString backdropUrl READ backdropUrl NOTIFY changed)
    Q_PROPERTY(bool showRequestButton READ showRequestButton NOTIFY changed)
    Q_PROPERTY(bool showAllRequested READ showAllRequested NOTIFY changed)
    Q_PROPERTY(bool requesting READ requesting NOTIFY changed)
    Q_PROPERTY(QObject *parts READ parts CONSTANT)
    Q_PROPERTY(int partCount READ partCount NOTIFY changed)
    Q_PROPERTY(double leftInset READ leftInset CONSTANT)
    Q_PROPERTY(QColor focusColor READ focusColor NOTIFY changed)

public:
    explicit SeerrCollectionScreenModel(QObject *parent = nullptr);
    ~SeerrCollectionScreenModel() override;

    bool showSkeleton() const;
    QString errorText() const;
    bool noResults() const;
    QString name() const;
    QString summary() const;
    QString overview() const;
    QString posterUrl() const;
    QString backdropUrl() const;
    bool showRequestButton() const;
    bool showAllRequested() const;
    bool requesting() const;
    QObject *parts() const { return m_parts; }
    const QList<SeerrBrowseCard> &partCards() const { return m_rows; }
    int partCount() const { return int(m_rows.size()); }
    double leftInset() const { return m_phone ? 16 : 48; }
    QColor focusColor() const;
    SeerrCollectionViewModel *viewModel() const { return m_vm.get(); }
    std::shared_ptr<SeerrCollectionViewModel> sharedViewModel() const { return m_vm; }
    std::shared_ptr<SeerrRepository> repository() const { return m_repository; }
    SeerrServices *services() const { return m_services; }
    // The message of the last run shown; empty before one.
    QString lastMessage() const { return m_lastMessage; }

    Q_INVOKABLE QString activate(int index) const;
    Q_INVOKABLE void retry();
    // A run ended with its sheet still open: its message.
    void showResult(const SeerrCollectionRequestResult &result);

signals:
    void changed();
    void resultShown(const QString &text, bool complete);

protected:
    void servicesTaken(QQmlEngine *engine) override;
    void begin(const QVariantMap &args) override;

private:
    QCoro::Task<void> init(QString collectionId);
    void rebuild();
    QString image(const char *size, const std::optional<QString> &path) const;

    QPointer<SnackBarQueue> m_snackBars;
    std::shared_ptr<SeerrRepository> m_repository;
    std::shared_ptr<SeerrCollectionViewModel> m_vm;
    RecordListModel<SeerrBrowseCard> *m_parts;
    QList<SeerrBrowseCard> m_rows;
    bool m_initialising = true;
    bool m_phone = false;
    QString m_lastMessage;
    FlowGeneration m_lifetime;
};

class SeerrCollectionSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::SeerrCollectionScreenModel *collection READ collection WRITE setCollection NOTIFY changed)
    Q_PROPERTY(bool is4k READ is4k NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool show4kToggle READ show4kToggle NOTIFY changed)
    Q_PROPERTY(int requestableCount READ requestableCount NOTIFY changed)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    // {id, label, requestable, selected, status, statusTone (1 requested, 2 available)}
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QString quotaText READ quotaText NOTIFY changed)
    Q_PROPERTY(bool overQuota READ overQuota NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY changed)
    // The advanced options' panel, for a user with the advanced-request
    // right: loading, servers to show, and the values of its rows
    // ("server", "profile", "rootFolder").
    Q_PROPERTY(bool showsAdvanced READ showsAdvanced NOTIFY changed)
    Q_PROPERTY(bool advancedLoading READ advancedLoading NOTIFY changed)
    Q_PROPERTY(bool advancedHasServers READ advancedHasServers NOTIFY changed)
    Q_PROPERTY(QString serverText READ serverText NOTIFY changed)
    Q_PROPERTY(QString profileText READ profileText NOTIFY changed)
    Q_PROPERTY(QString rootFolderText READ rootFolderText NOTIFY changed)

public:
    explicit SeerrCollectionSheetModel(QObject *parent = nullptr);
    ~SeerrCollectionSheetModel() override;

    SeerrCollectionScreenModel *collection() const { return m_collection; }
    void setCollection(SeerrCollectionScreenModel *collection);
    bool is4k() const { return m_is4k; }
    bool submitting() const { return m_submitting; }
    bool show4kToggle() const;
    int requestableCount() const;
    int selectionCap() const;
    bool allSelected() const;
    int selectedCount() const { return int(m_selected.size()); }
    const QList<qint64> &selected() const { return m_selected; }
    QVariantList tiles() const;
    QString quotaText() const;
    bool overQuota() const;
    bool canSubmit() const;
    QString submitLabel() const;
    QString progressLabel() const;

    Q_INVOKABLE void setAllSelected(bool on);
    Q_INVOKABLE void toggle(qint64 tmdbId);
    Q_INVOKABLE void setIs4k(bool on);
    Q_INVOKABLE void submit();

    bool showsAdvanced() const;
    bool advancedLoading() const;
    bool advancedHasServers() const;
    QString serverText() const;
    QString profileText() const;
    QString rootFolderText() const;
    Q_INVOKABLE QStringList advancedOptions(const QString &row) const;
    Q_INVOKABLE int advancedPosition(const QString &row) const;
    Q_INVOKABLE void chooseAdvanced(const QString &row, int index);
    SeerrAdvancedRequestController *advanced() const { return m_advanced.get(); }

signals:
    void changed();
    // The run ended: the sheet closes (the page shows its message).
    void closeWanted();

private:
    QList<qint64> requestableIds() const;
    std::optional<SeerrQuotaDetail> movieQuota() const;
    void selectAll();
    void applySavedPreferences(bool resetSelection);
    QCoro::Task<void> run(QList<qint64> ids);

    QPointer<SeerrCollectionScreenModel> m_collection;
    std::unique_ptr<SeerrAdvancedRequestController> m_advanced;
    bool m_is4k = false;
    bool m_submitting = false;
    QList<qint64> m_selected;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
