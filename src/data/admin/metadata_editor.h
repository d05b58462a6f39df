#pragma once

// The metadata editor's records and rules: the item document as loaded
// (held whole, so that keys the editor does not show go back untouched), the
// editor's form, the lists the server offers for it, and the pure rules of
// its tabs. Nothing here talks to the server.

#include <server_core/models/admin.h>
#include <server_core/models/image_type.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

// The item's JSON as the server sent it; read through its getters above the
// data layer.
class MetadataItem {
public:
    MetadataItem();

    bool isEmpty() const;
    QString id() const;
    QString type() const;
    QString name() const;
    std::optional<int> productionYear() const;
    std::optional<QString> path() const;
    // None when the item holds no "ProviderIds" map.
    std::optional<QHash<QString, QString>> providerIds() const;
    // "Type" exactly "Series", "BoxSet", "Person"; a video that is no TV channel.
    bool isSeries() const;
    bool isBoxSet() const;
    bool isPerson() const;
    bool isVideo() const;
    // "ImageTags"[kind], else "<Kind>ImageTag", else the first of
    // "<Kind>ImageTags"; none when all are empty.
    std::optional<QString> imageTag(ImageType type) const;

    struct Document;
    explicit MetadataItem(std::shared_ptr<const Document> document);
    const Document *document() const { return m_document.get(); }

private:
    std::shared_ptr<const Document> m_document;
};

// A choice of a code dropdown; either part may be missing.
struct MetadataCodeOption {
    std::optional<QString> code;
    std::optional<QString> name;
    bool operator==(const MetadataCodeOption &) const = default;
};

struct MetadataExternalIdInfo {
    QString key;       // "Key", else "Name", else "Type"
    QString label;     // "DisplayName", else "Key", "Name", "Type"
    QString urlFormat; // "UrlFormatString", else "Url"
    bool operator==(const MetadataExternalIdInfo &) const = default;
};

struct MetadataContentTypeOption {
    QString value; // the empty text is the default
    QString name;
    bool operator==(const MetadataContentTypeOption &) const = default;
};

// The "MetadataEditor" answer as the tabs use it.
struct MetadataEditorInfo {
    QList<MetadataCodeOption> parentalRatings;
    QList<MetadataCodeOption> cultures;
    QList<MetadataCodeOption> countries;
    QList<MetadataExternalIdInfo> externalIds;
    QString contentType;
    // The server's options, "Value" and "Name" (else "Value") as text.
    QList<MetadataContentTypeOption> contentTypeOptions;
};

struct MetadataPerson {
    QString name;
    QString role;
    QString type;
    bool operator==(const MetadataPerson &) const = default;
};

// What the editor's fields hold.
struct MetadataForm {
    QString name;
    QString sortName;
    QString originalTitle;
    QString premiereDate;
    QString endDate;
    QString productionYear;
    QString communityRating;
    QString criticRating;
    QString tagline;
    QString overview;
    QStringList genres;
    QStringList tags;
    QStringList studios;
    QList<MetadataPerson> people;
    QString displayOrder;
    QString officialRating;
    QString customRating;
    QString preferredMetadataLanguage;
    QString preferredMetadataCountryCode;
    QString status;
    QString video3DFormat;
    QStringList airDays;
    bool lockData = false;
    QStringList lockedFields;
    // By provider key.
    QHash<QString, QString> externalIds;
    bool operator==(const MetadataForm &) const = default;
};

// The form filled from the item; one external id per info key.
MetadataForm hydrateMetadataForm(const MetadataItem &item, const QList<MetadataExternalIdInfo> &infos);

// The seven weekday codes, Sunday first.
const QStringList &metadataWeekdays();
// Air days after a chip was toggled: weekday order, unknown codes dropped.
QStringList toggledAirDays(const QStringList &current, const QString &day, bool selected);
// The locked fields after a field's box was ticked (allowed) or cleared (locked).
QStringList toggledLockedField(const QStringList &current, const QString &field, bool allowed);
// Appends the trimmed text unless blank or already held; true when added.
bool addMetadataChip(QStringList &list, const QString &text);
// The 26 person kinds' codes, "Unknown" first; "Actor" is the default.
const QStringList &metadataPersonKinds();
// The kind a person dialog starts from: the stored one when known, else "Actor".
QString personKindOrActor(const QString &type);

// The content types offered: the server's, else the fallback list; the
// current type appended when none has it.
QList<MetadataContentTypeOption> resolvedContentTypeOptions(const MetadataEditorInfo &info,
                                                            const QList<MetadataContentTypeOption> &fallback);

// What a refresh request carries for the three boxes.
struct MetadataRefreshRequest {
    bool recursive = false;
    bool replaceAllMetadata = false;
    bool replaceAllImages = false;
    MetadataRefreshMode mode = MetadataRefreshMode::defaultRefresh;
    bool operator==(const MetadataRefreshRequest &) const = default;
};
MetadataRefreshRequest metadataRefreshRequest(bool recursive, bool replaceAllMetadata, bool replaceAllImages);

// One remote image offered by a provider.
struct RemoteImageChoice {
    QString url;
    QString thumbnailUrl;
    QString providerName;
    QString width; // as sent, empty when missing
    QString height;
    bool operator==(const RemoteImageChoice &) const = default;
    // "ThumbnailUrl", else "Url".
    QString previewUrl() const { return thumbnailUrl.isEmpty() ? url : thumbnailUrl; }
    // "1000 x 1500", one number when the other is missing, else empty.
    QString sizeText() const;
};

struct RemoteImagePage {
    QList<RemoteImageChoice> images;
    QStringList providers;
    qint64 total = 0;
};

constexpr int kRemoteImagePageSize = 24;
int remoteImagePageCount(qint64 total);
int remoteImageColumns(double width);
double remoteImageCellAspect(ImageType type, int columns);
double remoteImagePreviewAspect(ImageType type);

} // namespace tarvo
