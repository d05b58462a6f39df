/*
 * Serves QML with an item's image cards and with the paged remote offers that can replace one of
 * them. A card action enters run(), which marks the kind busy, awaits the repository, shows a
 * notice and, on success, reloads the item so that rebuild() can build addresses from its image
 * tags. In the picker, start(), the provider filter and the paging calls end in load(), and
 * runLoad() turns the answer into rows. Both coroutines test a ticket after awaiting and before
 * touching members, because the model may be gone or the request outdated by then.
 */
#include "ui/screens/admin/metadata/admin_metadata_images_model.h"

#include "data/admin/metadata_editor_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_request.h"
#include "ui/screens/admin/metadata/admin_metadata_edit_screen_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminMetadataImagesCategory, "tarvotv.ui.admin.metadata.images")
const QLoggingCategory &lcAdminMetadataImages() { return lcAdminMetadataImagesCategory(); }

// aspect is width over height: 2.0 / 3.0 stands upright, 16.0 / 9.0 lies wide.
struct CardKind {
    ImageType type;
    double aspect;
    int maxWidth;
};

// The order of this list is the order of the cards on the tab, as rebuild() walks it from front to
// back. The list is built on the first call and shared afterwards, so the returned reference stays
// valid.
const QList<CardKind> &cardKinds()
{
    static const QList<CardKind> kinds = {{ImageType::primary, 2.0 / 3.0, 200},
                                          {ImageType::backdrop, 16.0 / 9.0, 0},
                                          {ImageType::logo, 3.2, 400},
                                          {ImageType::banner, 5.0, 0},
                                          {ImageType::thumb, 16.0 / 9.0, 320}};
    return kinds;
}

QString cardTitle(const AppLocalizations &t, ImageType type)
{
    switch (type) {
    case ImageType::primary: return t.adminMetadataImagePrimary();
    case ImageType::backdrop: return t.adminMetadataImageBackdrop();
    case ImageType::logo: return t.adminMetadataImageLogo();
    case ImageType::banner: return t.adminMetadataImageBanner();
    // Takes thumb, and would also title any kind added to cardKinds() without a case here as a
    // thumb.
    default: return t.adminMetadataImageThumb();
    }
}

} // namespace

AdminMetadataImagesModel::AdminMetadataImagesModel(AdminMetadataEditScreenModel *editor)
    : QObject(editor)
    , m_editor(editor)
    , m_cards(new RecordListModel<AdminMetadataImageRow>(
          {RecordListModel<AdminMetadataImageRow>::field("kind", &AdminMetadataImageRow::kind),
           RecordListModel<AdminMetadataImageRow>::field("title", &AdminMetadataImageRow::title),
           RecordListModel<AdminMetadataImageRow>::field("url", &AdminMetadataImageRow::url),
           RecordListModel<AdminMetadataImageRow>::field("aspect", &AdminMetadataImageRow::aspect),
           RecordListModel<AdminMetadataImageRow>::field("maxWidth", &AdminMetadataImageRow::maxWidth),
           RecordListModel<AdminMetadataImageRow>::field("busy", &AdminMetadataImageRow::busy)},
          this))
{
}

QString AdminMetadataImagesModel::kindName(int kind) const { return imageTypeServerName(ImageType(kind)); }

// Joins the fixed card list with the editor's current item and m_busy, so it has to run after
// either changes. Without a repository the cards still appear, with an empty url.
void AdminMetadataImagesModel::rebuild()
{
    const AppLocalizations t = currentAppLocalizations();
    const std::shared_ptr<MetadataEditorRepository> metadata = m_editor->metadataRepository();
    QList<AdminMetadataImageRow> rows;
    for (const CardKind &k : cardKinds()) {
        const QString url = metadata ? metadata->imageUrl(m_editor->itemId(), k.type, m_editor->item().imageTag(k.type))
                                     : QString();
        rows.append({int(k.type), cardTitle(t, k.type), url, k.aspect, k.maxWidth, m_busy == int(k.type)});
    }
    m_cards->setRows(rows);
}

// The rows are rebuilt before the signal goes out, so a handler that reads the cards finds their
// busy flags in step with busyKind.
void AdminMetadataImagesModel::setBusy(int kind)
{
    if (kind == m_busy)
        return;
    m_busy = kind;
    rebuild();
    emit busyKindChanged();
}

void AdminMetadataImagesModel::upload(int kind, const QUrl &file)
{
    if (!file.isValid() || file.isEmpty())
        return;
    runDetached(run(Action::upload, kind, file.isLocalFile() ? file.toLocalFile() : file.toString()),
                lcAdminMetadataImages, "uploading an image");
}

void AdminMetadataImagesModel::remove(int kind)
{
    runDetached(run(Action::remove, kind, QString()), lcAdminMetadataImages, "deleting an image");
}

void AdminMetadataImagesModel::download(int kind, const QString &url)
{
    if (url.isEmpty())
        return;
    runDetached(run(Action::download, kind, url), lcAdminMetadataImages, "downloading a remote image");
}

// argument is the file for an upload, the address for a download and unused for a removal. It is
// taken by value because the coroutine outlives the call that started it.
QCoro::Task<void> AdminMetadataImagesModel::run(Action action, int kind, QString argument)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MetadataEditorRepository> metadata = m_editor->metadataRepository();
    // Read before the first await, so the reload further down asks for the same item the action
    // changed.
    const QString itemId = m_editor->itemId();
    const ImageType type = ImageType(kind);
    const QString name = imageTypeServerName(type);
    setBusy(kind);
    // Kept rather than handled in the catch, so that success and failure both pass the ticket
    // check before any member is touched.
    std::exception_ptr failure;
    try {
        // Thrown inside the try, so a missing repository is reported like a failed request. It
        // also means metadata is set wherever the code gets past the failure branch.
        if (!metadata)
            throw UnsupportedOperationError("Admin not supported on Emby yet");
        switch (action) {
        case Action::upload: co_await metadata->uploadImage(itemId, type, argument); break;
        case Action::remove: co_await metadata->deleteImage(itemId, type); break;
        case Action::download: co_await metadata->downloadRemoteImage(itemId, type, argument); break;
        }
    } catch (...) {
        failure = std::current_exception(); // told below
    }
    if (!alive)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    if (failure) {
        setBusy(AdminMetadataImageKind::None);
        try {
            // Rethrown to sort it by type: a problem with the picked file has texts of its own,
            // anything else is described inside the message of the action that failed.
            std::rethrow_exception(failure);
        } catch (const MetadataImageFileError &e) {
            m_editor->showNotice(e.kind == MetadataImageFileError::unsupportedFormat ? t.adminUnsupportedImageFormat()
                                                                                 : t.adminMetadataImageReadFailed(),
                             true);
        } catch (...) {
            const QString why = describeError(std::current_exception(), t);
            m_editor->showNotice(action == Action::upload   ? t.adminMetadataImageUploadFailed(why)
                             : action == Action::remove ? t.adminMetadataImageDeleteFailed(why)
                                                        : t.adminMetadataImageDownloadFailed(why),
                             true);
        }
        co_return;
    }
    m_editor->showNotice(action == Action::upload   ? t.adminMetadataImageUploaded(name)
                     : action == Action::remove ? t.adminMetadataImageDeleted(name)
                                                : t.adminMetadataImageUpdated(name),
                     false);
    // The new tags only: the form keeps what was typed.
    std::optional<MetadataItem> reloaded;
    // A failed reload is only logged. The action itself succeeded and its notice is already out;
    // the cards then keep the tags they had.
    try {
        reloaded = co_await metadata->reloadItem(itemId);
    } catch (...) {
        qCWarning(lcAdminMetadataImages) << "the item's images were not read again:" << failureReason(std::current_exception());
    }
    if (!alive)
        co_return;
    // Has to come before rebuild(), which reads the image tags from the editor's item.
    if (reloaded)
        m_editor->takeReloadedItem(*reloaded);
    // Set directly, not through setBusy(): that returns early when m_busy is already None and
    // would leave the reloaded tags out of the rows.
    m_busy = AdminMetadataImageKind::None;
    rebuild();
    emit busyKindChanged();
}

// ---- the remote image picker ----

AdminRemoteImagePickerModel::AdminRemoteImagePickerModel(QObject *parent)
    : AdminScreenModel(parent)
    , m_images(new RecordListModel<AdminRemoteImageRow>(
          {RecordListModel<AdminRemoteImageRow>::field("url", &AdminRemoteImageRow::url),
           RecordListModel<AdminRemoteImageRow>::field("previewUrl", &AdminRemoteImageRow::previewUrl),
           RecordListModel<AdminRemoteImageRow>::field("provider", &AdminRemoteImageRow::provider),
           RecordListModel<AdminRemoteImageRow>::field("sizeText", &AdminRemoteImageRow::sizeText)},
          this))
{
}

// Closes the generation before the members go, so a runLoad() still awaiting finds its ticket
// void.
AdminRemoteImagePickerModel::~AdminRemoteImagePickerModel() { m_load.close(); }

// Stores the id without loading anything; start() has to follow once both id and kind are set.
void AdminRemoteImagePickerModel::setItemId(const QString &id)
{
    m_itemId = id;
    m_notifier.publish();
}

void AdminRemoteImagePickerModel::setKind(int kind)
{
    // QML passes a plain int, so it is brought into the enum's range before the cast: -1 becomes
    // 0.
    m_kind = ImageType(std::clamp(kind, 0, int(ImageType::menu)));
    m_notifier.publish();
}

QString AdminRemoteImagePickerModel::title() const
{
    return currentAppLocalizations().adminMetadataChooseImage(imageTypeServerName(m_kind));
}

QStringList AdminRemoteImagePickerModel::providerChoices() const
{
    return QStringList{currentAppLocalizations().adminAllProviders()} + m_providers;
}

int AdminRemoteImagePickerModel::providerIndex() const
{
    // Entry 0 is the "all" choice, so the provider at position 2 of m_providers has index 3. A
    // provider missing from the list gives -1 + 1 = 0, the "all" entry again.
    return m_provider.isEmpty() ? 0 : int(m_providers.indexOf(m_provider)) + 1;
}

QString AdminRemoteImagePickerModel::pageText() const
{
    return QStringLiteral("%1 / %2").arg(m_page + 1).arg(remoteImagePageCount(m_total));
}

// Clearing m_providers matters as much as the page: runLoad() takes a new provider list only while
// this one is empty.
void AdminRemoteImagePickerModel::start()
{
    m_provider.clear();
    m_providers.clear();
    m_page = 0;
    m_total = 0;
    m_images->setRows({});
    load();
}

void AdminRemoteImagePickerModel::chooseProvider(int index)
{
    // Undoes the shift of providerIndex(): index 1 is m_providers[0]. An index past the end yields
    // an empty string, which means all providers.
    m_provider = index <= 0 ? QString() : m_providers.value(index - 1);
    m_page = 0;
    load();
}

void AdminRemoteImagePickerModel::previous()
{
    if (!canPrevious())
        return;
    --m_page;
    load();
}

// canNext() is false during a load, so quick repeated presses move one page, not several. If the
// load fails, m_page stays advanced and retry() asks for that same page.
void AdminRemoteImagePickerModel::next()
{
    if (!canNext())
        return;
    ++m_page;
    load();
}

void AdminRemoteImagePickerModel::load()
{
    m_loading = true;
    m_error.clear();
    m_notifier.publish();
    runDetached(runLoad(), lcAdminMetadataImages, "listing remote images");
}

QCoro::Task<void> AdminRemoteImagePickerModel::runLoad()
{
    // Each start() outdates the tickets before it. An outdated answer returns without clearing
    // m_loading, which by then belongs to the newer load.
    const FlowTicket ticket = m_load.start(this);
    const auto [answer, failure] = co_await adminRequest<UnsupportedOperationError>(
        m_services.metadata, &MetadataEditorRepository::remoteImages, m_itemId, m_kind, m_page, m_provider);
    if (!ticket)
        co_return;
    m_loading = false;
    if (failure) {
        m_error = describeError(failure, currentAppLocalizations());
        m_notifier.publish();
        co_return;
    }
    QList<AdminRemoteImageRow> rows;
    for (const RemoteImageChoice &c : answer.images)
        rows.append({c.url, c.previewUrl(), c.providerName, c.sizeText()});
    m_images->setRows(rows);
    // Filled from the first successful answer after start() and then kept, so answers narrowed to
    // one provider do not replace the choices or shift their indexes.
    if (m_providers.isEmpty())
        m_providers = answer.providers;
    m_total = answer.total;
    m_notifier.publish();
}

} // namespace tarvo
