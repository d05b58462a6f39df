#pragma once

// The request service's pages of a movie collection and of a person: the
// collection's films with what is shown, available and still requestable in
// HD or 4K, and a run that requests the chosen films one after another; the
// person's details with the titles they appeared in or worked on.

#include "data/repositories/seerr_proxy_client.h"
#include "data/requests/seerr_records.h"
#include "data/requests/seerr_title_records.h"

#include "data/viewmodels/seerr_view_state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class SeerrRepository;

struct SeerrCollectionState {
    bool isLoading = false;
    std::exception_ptr error;
    std::optional<SeerrCollection> collection;
    std::optional<SeerrUser> currentUser;
    std::optional<SeerrQuota> quota;
    bool isRequesting = false;
    int requestProgressCurrent = 0; // 1-based film of the running request run
    int requestProgressTotal = 0;

    // The films that are not blocklisted.
    std::vector<SeerrDiscoverItem> visibleParts() const;
    // Films available (HD status 4 or 5).
    int availableCount() const;
    // Films still to request in that quality: no media entry, or a status
    // of that quality that is unknown (1, also when absent) or deleted (7);
    // never a blocklisted one.
    std::vector<SeerrDiscoverItem> requestableParts(bool is4k) const;
};

// How one request run ended: films requested (refused duplicates count),
// the films of the run, and the kind of the first other refusal.
struct SeerrCollectionRequestResult {
    int done = 0;
    int total = 0;
    std::optional<SeerrRequestErrorKind> errorKind;
};

class SeerrCollectionViewModel : public QObject, public SeerrViewState<SeerrCollectionViewModel, SeerrCollectionState> {
    Q_OBJECT
public:
    // Throws std::invalid_argument without a repository.
    SeerrCollectionViewModel(std::shared_ptr<SeerrRepository> repository, qint64 collectionId, QObject *parent = nullptr);
    ~SeerrCollectionViewModel() override;

    QCoro::Task<void> load();
    // The load as a value the page's Retry button keeps: each call starts a
    // load; a call after the model is gone does nothing.
    std::function<void()> loadCallback();

    struct RequestChoices {
        bool is4k = false;
        std::optional<int> profileId;
        std::optional<QString> rootFolder;
        std::optional<int> serverId;
    };
    // Requests the films one by one: a duplicate counts as done, a quota
    // refusal ends the run, any other failure skips the film.
    QCoro::Task<SeerrCollectionRequestResult> requestParts(QList<qint64> tmdbIds, RequestChoices choices);

    bool canRequestMovies() const;
    bool canRequest4kMovies() const;
    bool canRequestAdvanced() const;
    void dispose();

signals:
    void changed();

private:
    QCoro::Task<void> loadQuota();

    qint64 m_collectionId;
};

struct SeerrPersonState {
    bool isLoading = false;
    std::exception_ptr error;
    std::optional<SeerrPersonDetails> person;
    std::vector<SeerrDiscoverItem> cast;
    std::vector<SeerrDiscoverItem> crew;
};

// A person's credits as the person page lists them: with a poster, not
// blocklisted, by title (else name) in character order; one entry a job.
std::vector<SeerrDiscoverItem> seerrPersonRow(std::vector<SeerrDiscoverItem> credits);

class SeerrPersonViewModel : public QObject, public SeerrViewState<SeerrPersonViewModel, SeerrPersonState> {
    Q_OBJECT
public:
    // Throws std::invalid_argument without a repository.
    explicit SeerrPersonViewModel(std::shared_ptr<SeerrRepository> repository, QObject *parent = nullptr);
    ~SeerrPersonViewModel() override;

    QCoro::Task<void> load(qint64 personId);
    void dispose();

signals:
    void changed();

};

} // namespace tarvo
