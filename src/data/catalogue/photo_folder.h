#pragma once

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace tarvo {

class MediaServerClient;

// A photo and the photos the viewer steps through: the first `limit` photos
// of its folder by name (the photo alone when it has no folder), and where
// the photo stands among them (0 when the folder does not list it).
struct PhotoFolder {
    QList<AggregatedItem> photos;
    int index = 0;
};

// Raises what the requests raise, and when the photo's answer is no object.
// The client must outlive the task.
QCoro::Task<PhotoFolder> loadPhotoFolder(MediaServerClient &client, QString itemId, int limit);

} // namespace tarvo
