/*
 * Feeds the discovery tab from a subject row store, a genre row store and a cover resolver, which
 * share one DiscoveryHttp client. The constructor wires them together, start() brings in the
 * stored choices and begins the first load pass, apply() later replaces a choice, and the retry
 * methods reload a single row. Loads run as detached tasks, so their callers never wait; news
 * reaches the view through the changed() signal, which the three parts raise through a common
 * callback. The destructor calls close(), so the parts are shut down before any of them is
 * destroyed.
 */
#include "data/viewmodels/book_discover_view_model.h"

#include "data/discovery/discovery_http.h"
#include "data/discovery/discovery_log.h"
#include "data/discovery/discovery_requests.h"
#include "preference/user_preferences.h"

#include <async_support/detached_task.h>

namespace tarvo {

using discovery_choices::Catalogue;

BookDiscoverViewModel::BookDiscoverViewModel(Collaborators collaborators, bool audiobookMode, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators)), m_audiobookMode(audiobookMode)
{
    Q_ASSERT(m_c.preferences);
    DiscoveryHttp::Options options;
    options.connectTimeout = std::chrono::seconds(7);
    options.receiveTimeout = std::chrono::seconds(12);
    options.userAgent = m_c.userAgent;
    m_http = DiscoveryHttp::create(std::move(options));

    // The request lambdas below capture copies of the client pointer and the endpoints instead of
    // this, so they never read m_c and keep the client alive for as long as they exist.
    const std::shared_ptr<DiscoveryHttp> http = m_http;
    const BookDiscoveryEndpoints endpoints = m_c.endpoints;
    // The local name hides the signal, hence this->changed() inside. This lambda does hold a bare
    // this, so it must not be called once the view model is gone.
    auto changed = [this] { emit this->changed(); };
    m_covers = std::make_unique<DiscoveryCoverResolver>(
        [endpoints](const LibrivoxBook &book) {
            // The archive address wins; the ISBN address is asked for only when the first gives
            // none.
            std::optional<QString> address = discovery_requests::archiveCoverUrl(book, endpoints);
            return address ? address : discovery_requests::isbnCoverUrl(book, endpoints);
        },
        [http, endpoints](LibrivoxBook book) { return discovery_requests::searchCover(http, endpoints, std::move(book)); },
        changed);
    m_subjects = std::make_unique<DiscoveryRowStore<DiscoverBook>>(
        discovery_choices::defaults(Catalogue::subjects),
        [http, endpoints](QString slug) { return discovery_requests::subjectRow(http, endpoints, std::move(slug)); },
        changed);
    // A raw pointer is enough here: m_covers is declared before m_genres, so it is destroyed after
    // the store whose callback uses it. Swapping the two members would break that.
    DiscoveryCoverResolver *covers = m_covers.get();
    m_genres = std::make_unique<DiscoveryRowStore<LibrivoxBook>>(
        discovery_choices::defaults(Catalogue::genres),
        [http, endpoints](QString genre) { return discovery_requests::genreRow(http, endpoints, std::move(genre)); },
        changed,
        [covers](const QList<LibrivoxBook> &books) {
            runDetached(covers->resolve(books), lcDiscovery, "audiobook covers");
        });
}

BookDiscoverViewModel::~BookDiscoverViewModel() { close(); }

void BookDiscoverViewModel::start()
{
    // A second call would read the preferences again and start another pass over the same rows.
    if (m_started)
        return;
    m_started = true;
    // Both stored choices are read; only this tab's catalogue loads.
    const QStringList subjects =
        discovery_choices::readStored(Catalogue::subjects, *m_c.preferences, m_subjects->choice());
    // The store already holds the defaults. Applying a choice starts the rows afresh, so it is
    // done only when the stored choice differs.
    if (!discovery_choices::sameChoice(m_subjects->choice(), subjects))
        m_subjects->applyChoice(subjects);
    const QStringList genres = discovery_choices::readStored(Catalogue::genres, *m_c.preferences, m_genres->choice());
    if (!discovery_choices::sameChoice(m_genres->choice(), genres))
        m_genres->applyChoice(genres);
    if (m_audiobookMode)
        runDetached(m_genres->loadPass(), lcDiscovery, "audiobook rows");
    else
        runDetached(m_subjects->loadPass(), lcDiscovery, "subject rows");
}

// The users of the client are closed before the client itself. An explicit close() is followed by
// another from the destructor, so each part has to bear being closed twice.
void BookDiscoverViewModel::close()
{
    m_subjects->close();
    m_genres->close();
    m_covers->close();
    m_http->close();
}

bool BookDiscoverViewModel::apply(Catalogue catalogue, QStringList result)
{
    if (result.isEmpty() || m_http->isClosed())
        return false;
    // Sorting comes before the comparison, so the list that is applied and stored has the
    // catalogue's order and not the one the panel gave.
    result = discovery_choices::sorted(catalogue, std::move(result));
    const QStringList &current = catalogue == Catalogue::subjects ? m_subjects->choice() : m_genres->choice();
    if (discovery_choices::sameChoice(current, result))
        return false;
    // The new choice must be in the store before loadPass(), which takes no list of its own.
    // Neither the write nor the pass is awaited: true says that the choice changed, not that it is
    // saved or loaded.
    if (catalogue == Catalogue::subjects)
        m_subjects->applyChoice(result);
    else
        m_genres->applyChoice(result);
    runDetached(discovery_choices::store(catalogue, *m_c.preferences, result), lcDiscovery, "the discovery choice");
    // The pass follows the catalogue given, not m_audiobookMode as in start().
    if (catalogue == Catalogue::subjects)
        runDetached(m_subjects->loadPass(), lcDiscovery, "subject rows");
    else
        runDetached(m_genres->loadPass(), lcDiscovery, "audiobook rows");
    return true;
}

bool BookDiscoverViewModel::applySubjects(const QStringList &result) { return apply(Catalogue::subjects, result); }
bool BookDiscoverViewModel::applyGenres(const QStringList &result) { return apply(Catalogue::genres, result); }

void BookDiscoverViewModel::retrySubject(const QString &slug)
{
    runDetached(m_subjects->loadRow(slug), lcDiscovery, "a subject row");
}

void BookDiscoverViewModel::retryGenre(const QString &genre)
{
    runDetached(m_genres->loadRow(genre), lcDiscovery, "an audiobook row");
}

// The client is shared, so subject, genre and cover requests all count toward this peak.
int BookDiscoverViewModel::peakRequestsPerHost() const { return m_http->peakPerHost(); }

QList<LibrivoxBook> BookDiscoverViewModel::loadedAudiobooks() const
{
    QList<LibrivoxBook> out;
    // Maps a book id to its position in out; positions stay valid because out only grows at the
    // end. With rows [A, B] and [C, A'], where A and A' have the same id, the result is [A', B,
    // C].
    QHash<QString, qsizetype> at;
    for (const QString &genre : m_genres->choice()) {
        for (const LibrivoxBook &book : m_genres->rowOf(genre)) {
            if (const auto it = at.constFind(book.id); it != at.constEnd()) {
                out[*it] = book;
            } else {
                at.insert(book.id, out.size());
                out.append(book);
            }
        }
    }
    return out;
}

} // namespace tarvo
