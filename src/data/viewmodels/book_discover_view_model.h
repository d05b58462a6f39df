#pragma once

// The book library's discovery tab: rows of the public book catalogue by the
// chosen subjects, or, in an audiobook library, of the public audiobook feed
// by the chosen genres, with the audiobooks' covers. Lives as long as the
// tab; closing it aborts what is in flight.

#include "data/discovery/catalogue_records.h"
#include "data/discovery/discovery_choices.h"
#include "data/discovery/discovery_endpoints.h"
#include "data/discovery/discovery_rows.h"

#include <QObject>

#include <memory>

namespace tarvo {

class Clock;
class DiscoveryHttp;
class UserPreferences;

class BookDiscoverViewModel : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        BookDiscoveryEndpoints endpoints;
        std::shared_ptr<UserPreferences> preferences; // required
        QByteArray userAgent;
    };
    BookDiscoverViewModel(Collaborators collaborators, bool audiobookMode, QObject *parent = nullptr);
    ~BookDiscoverViewModel() override;

    bool audiobookMode() const { return m_audiobookMode; }
    // Reads the stored choices, then loads the rows of this tab's catalogue.
    void start();
    // Aborts the requests in flight; later answers change nothing.
    void close();

    const DiscoveryRowStore<DiscoverBook> &subjects() const { return *m_subjects; }
    const DiscoveryRowStore<LibrivoxBook> &genres() const { return *m_genres; }
    const DiscoveryCoverResolver &covers() const { return *m_covers; }

    // A panel's result: nothing when empty or no change (a reordering is
    // none); else the rows start afresh, the sorted choice is stored and a
    // pass loads it. Answers whether the choice changed.
    bool applySubjects(const QStringList &result);
    bool applyGenres(const QStringList &result);
    void retrySubject(const QString &slug);
    void retryGenre(const QString &genre);

    // Every audiobook of the genre rows, one per id: the order of the first
    // appearance, the record met last.
    QList<LibrivoxBook> loadedAudiobooks() const;

    // The endpoints, for the detail screens' own loads.
    const BookDiscoveryEndpoints &endpoints() const { return m_c.endpoints; }
    int peakRequestsPerHost() const;

signals:
    void changed();

private:
    bool apply(discovery_choices::Catalogue catalogue, QStringList result);

    Collaborators m_c;
    bool m_audiobookMode;
    std::shared_ptr<DiscoveryHttp> m_http;
    std::unique_ptr<DiscoveryCoverResolver> m_covers;
    std::unique_ptr<DiscoveryRowStore<DiscoverBook>> m_subjects;
    std::unique_ptr<DiscoveryRowStore<LibrivoxBook>> m_genres;
    bool m_started = false;
};

} // namespace tarvo
