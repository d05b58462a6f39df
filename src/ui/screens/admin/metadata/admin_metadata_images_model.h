/*
 * Declares what QML binds to while an item's images are edited: the kind numbers, the row records
 * and the two models that hold them. Each model keeps one list object for life and swaps just its
 * rows, which is why the list properties are CONSTANT. Other state is announced by busyKindChanged
 * for the cards and by the shared changed signal for the picker. Both models hold a
 * FlowGeneration, from which their coroutines take the tickets that reveal an await ending too
 * late.
 */
#pragma once

#include "data/admin/metadata_editor.h"
#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class AdminMetadataEditScreenModel;

// The image kinds the images tab shows, numbered as the server client's.
class AdminMetadataImageKind : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enum")
public:
    // The values are casts of ImageType, so a number from QML can be turned back with
    // ImageType(kind) and no table. None is what busyKind holds while no action runs.
    enum Kind {
        Primary = int(ImageType::primary),
        Backdrop = int(ImageType::backdrop),
        Banner = int(ImageType::banner),
        Thumb = int(ImageType::thumb),
        Logo = int(ImageType::logo),
        None = -1
    };
    Q_ENUM(Kind)
};

// rebuild() fills this by position, so the field order here and the braces there must change
// together.
struct AdminMetadataImageRow {
    int kind = 0;
    QString title;
    QString url;
    double aspect = 1;
    int maxWidth = 0; // 0: the card's width
    bool busy = false;
    bool operator==(const AdminMetadataImageRow &) const = default;
};

// The Images tab: five cards, each replaced from a file, from a provider's
// offer, or deleted. One kind is busy at a time; a finished action reloads
// the item's images only, so the form's unsaved edits stay.
class AdminMetadataImagesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the metadata editor")
    Q_PROPERTY(tarvo::RecordListModelBase *cards READ cards CONSTANT)
    Q_PROPERTY(int busyKind READ busyKind NOTIFY busyKindChanged)

public:
    // The editor becomes the QObject parent and supplies the item, the repository and the notices.
    // It is used without a null check, so it must be given.
    explicit AdminMetadataImagesModel(AdminMetadataEditScreenModel *editor);

    RecordListModelBase *cards() const { return m_cards; }
    const RecordListModel<AdminMetadataImageRow> &cardList() const { return *m_cards; }
    int busyKind() const { return m_busy; }

    Q_INVOKABLE QString kindName(int kind) const;
    Q_INVOKABLE void upload(int kind, const QUrl &file);
    Q_INVOKABLE void remove(int kind);
    // The picked offer's full address; empty downloads nothing.
    Q_INVOKABLE void download(int kind, const QString &url);

    // The constructor adds no rows, so the cards stay empty until the first call. It is also
    // needed when the editor's item changes by other means than an action here.
    void rebuild();

signals:
    void busyKindChanged();

private:
    enum class Action { upload, remove, download };
    QCoro::Task<void> run(Action action, int kind, QString argument);
    void setBusy(int kind);

    AdminMetadataEditScreenModel *m_editor;
    RecordListModel<AdminMetadataImageRow> *m_cards;
    int m_busy = AdminMetadataImageKind::None;
    FlowGeneration m_lifetime;
};

// Filled by position in runLoad(). All four fields are strings, so swapping two of them would
// still compile and show the wrong text.
struct AdminRemoteImageRow {
    QString url;
    QString previewUrl;
    QString provider;
    QString sizeText;
    bool operator==(const AdminRemoteImageRow &) const = default;
};

// The remote image picker: a provider's offers for one kind, 24 a page,
// narrowed to one provider; an answer for an older page or filter is dropped.
class AdminRemoteImagePickerModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY changed)
    Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QStringList providerChoices READ providerChoices NOTIFY changed)
    Q_PROPERTY(int providerIndex READ providerIndex NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(QString pageText READ pageText NOTIFY changed)
    Q_PROPERTY(bool canPrevious READ canPrevious NOTIFY changed)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(double previewAspect READ previewAspect NOTIFY changed)
    Q_PROPERTY(tarvo::RecordListModelBase *images READ images CONSTANT)

public:
    explicit AdminRemoteImagePickerModel(QObject *parent = nullptr);
    ~AdminRemoteImagePickerModel() override;

    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    int kind() const { return int(m_kind); }
    void setKind(int kind);
    QString title() const;
    bool loading() const { return m_loading; }
    QString errorText() const { return m_error; }
    // "All providers" first.
    QStringList providerChoices() const;
    int providerIndex() const;
    int page() const { return m_page; }
    QString pageText() const;
    bool canPrevious() const { return !m_loading && m_page > 0; }
    // m_page counts from 0: with three pages, page 2 is the last, as 2 + 1 < 3 is false.
    bool canNext() const { return !m_loading && m_page + 1 < remoteImagePageCount(m_total); }
    // Also true before the first answer and after a failure, so a "no images" text needs loading
    // and errorText checked too.
    bool empty() const { return m_images->rowCount() == 0; }
    double previewAspect() const { return remoteImagePreviewAspect(m_kind); }
    RecordListModelBase *images() const { return m_images; }
    const RecordListModel<AdminRemoteImageRow> &imageList() const { return *m_images; }

    // The first page, all providers.
    Q_INVOKABLE void start();
    Q_INVOKABLE void chooseProvider(int index);
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    // Repeats the request with the page and filter as they stand.
    Q_INVOKABLE void retry() { load(); }
    Q_INVOKABLE int columnsFor(double width) const { return remoteImageColumns(width); }
    Q_INVOKABLE double cellAspectFor(int columns) const { return remoteImageCellAspect(m_kind, columns); }

signals:
    void changed();

private:
    void load();
    QCoro::Task<void> runLoad();

    RecordListModel<AdminRemoteImageRow> *m_images;
    QString m_itemId;
    ImageType m_kind = ImageType::primary;
    bool m_loading = false;
    QString m_error;
    // Empty means all providers.
    QString m_provider;
    int m_page = 0;
    // The server's total, not the number of rows held; pageText and canNext derive the page count
    // from it.
    qint64 m_total = 0;
    // The names without the "all" entry, which providerChoices() puts in front.
    QStringList m_providers;
    FlowGeneration m_load;
};

} // namespace tarvo
