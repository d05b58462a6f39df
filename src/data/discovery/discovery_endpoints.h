#pragma once

#include <QString>

namespace tarvo {

// The base addresses (scheme, host, port; no trailing "/") of the public
// services of book discovery; an empty one is not reachable and its requests
// fail unsent.
struct BookDiscoveryEndpoints {
    QString bookCatalogue;      // searches, works and editions
    QString coverService;       // cover images by id and ISBN
    QString bookSearch;         // the volume search of the description fallback
    QString audiobookCatalogue; // the audiobook feed
    QString archiveImages;      // the archive's item images
};

} // namespace tarvo
