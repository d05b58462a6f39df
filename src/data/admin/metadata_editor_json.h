#pragma once

// The metadata editor's readers and writer of the server's JSON (data layer
// only).

#include "data/admin/metadata_editor.h"

#include <nlohmann/json.hpp>

namespace tarvo {

MetadataItem metadataItemFromJson(nlohmann::json item);
const nlohmann::json &metadataItemJson(const MetadataItem &item);
MetadataEditorInfo metadataEditorInfoFromJson(const nlohmann::json &editor);
// The update sent on save: the pass-through keys copied as stored, then
// every edited key with its type and empty rule.
nlohmann::json buildItemUpdate(const MetadataItem &item, const MetadataForm &form,
                               const QList<MetadataExternalIdInfo> &infos);
// The item with every entry of the update written over it.
MetadataItem mergedMetadataItem(const MetadataItem &item, const nlohmann::json &update);
RemoteImagePage remoteImagePageFromJson(const nlohmann::json &answer);

} // namespace tarvo
