/*
 * Loads a book author's details once and turns them into what the page shows. componentComplete
 * queues load, which finds the server's client, awaits loadBookAuthor, fills the name, biography,
 * photo address and the rows built by rowsOf, then emits loaded. A missing client or a blank
 * author name ends in failed instead. The object can be destroyed while the load waits, so after
 * the await the ticket is tested before a member is touched.
 */
#include "ui/screens/detail/book_author_screen_model.h"

#include "data/viewmodels/book_author_loader.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/detail/item_detail_screen_model.h"

#include <async_support/detached_task.h>
#include <async_support/flow_guard.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcAuthorScreen, "tarvotv.detail.authorscreen")

namespace tarvo {

BookAuthorScreenModel::BookAuthorScreenModel(QObject *parent)
    : QObject(parent)
{
    using M = RecordListModel<AuthorBookRow>;
    m_books = std::make_unique<M>(QList<M::Role>{M::field("itemId", &AuthorBookRow::id),
                                                 M::field("title", &AuthorBookRow::title),
                                                 M::field("published", &AuthorBookRow::published),
                                                 M::field("imageUrl", &AuthorBookRow::imageUrl),
                                                 M::field("route", &AuthorBookRow::route)});
}

BookAuthorScreenModel::~BookAuthorScreenModel() = default;

QObject *BookAuthorScreenModel::booksObject() const { return m_books.get(); }

int BookAuthorScreenModel::columnsFor(double width)
{
    // A bound belongs to the larger count: 1200 gives 6, 1199.5 gives 5. NaN fails the comparisons
    // and gives 3.
    return width >= 1500 ? 7 : width >= 1200 ? 6 : width >= 900 ? 5 : width >= 700 ? 4 : 3;
}

QList<AuthorBookRow> BookAuthorScreenModel::rowsOf(const BookAuthorDetails &details, const QString &serverId)
{
    const AppLocalizations l10n = currentAppLocalizations();
    QList<AuthorBookRow> rows;
    for (const AuthorBook &book : details.books) {
        AuthorBookRow row;
        row.id = book.id;
        row.title = book.title;
        row.published = book.year ? l10n.published(*book.year) : l10n.publicationDateUnknown();
        row.imageUrl = book.imageUrl;
        Destinations::ItemOptions options;
        if (!serverId.isEmpty())
            options.serverId = serverId;
        // A book without an id still gets its row, with an empty route.
        row.route = book.id.isEmpty() ? QString() : Destinations::item(book.id, options);
        rows.append(row);
    }
    return rows;
}

void BookAuthorScreenModel::componentComplete()
{
    // The route's values may come just after the page is made: the load
    // starts on the next turn, with what is set by then.
    QMetaObject::invokeMethod(this, [this] { runDetached(load(), lcAuthorScreen, "author page"); }, Qt::QueuedConnection);
}

QCoro::Task<void> BookAuthorScreenModel::load()
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    ItemDetailServices *services = qmlSingleton<ItemDetailServices>(qmlEngine(this));
    const std::shared_ptr<MediaServerClient> client =
        services && services->session ? services->session->clientFor(m_serverId) : nullptr;
    // Nothing is requested in this case; loading and failed change together before the one signal
    // that announces both.
    if (!client || m_authorName.trimmed().isEmpty()) {
        m_loading = false;
        m_failed = true;
        emit loaded();
        co_return;
    }
    // Copied before the wait, so the rows' routes name the server that was asked even if serverId
    // changes meanwhile.
    const QString serverId = m_serverId;
    BookAuthorRequest request{m_authorName, m_personId, serverId};
    const BookAuthorDetails details = co_await loadBookAuthor(client, request);
    if (!alive)
        co_return;
    m_name = details.name;
    m_biography = details.biography;
    m_photoUrl = details.photoUrl;
    m_books->setRows(rowsOf(details, serverId));
    m_loading = false;
    emit loaded();
}

} // namespace tarvo
