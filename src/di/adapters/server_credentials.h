#pragma once

#include "data/artwork/artwork_rules.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <utility>

namespace tarvo {

class MediaServerClient;

// The Authorization header a request of an image or a trailer link carries:
// that of the signed-in server whose origin (scheme, host, port) the address
// has, the active session's first, else any other signed-in server's; none
// for any other address.
ImageHeaders serverCredentialsFor(const QUrl &url, const std::shared_ptr<MediaServerClient> &active,
                                 const QList<std::pair<QString, std::shared_ptr<MediaServerClient>>> &signedIn);

} // namespace tarvo
