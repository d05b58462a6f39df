#pragma once

#include "server_core/server_type.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

// The one canonical form of a typed server address: host in lower-case ASCII
// (IDNA for internationalised names), no port 80 or 443, no empty path
// segments, no trailing "web" or "web/index.html", no trailing "/". An address
// typed without a scheme stays without one. Every comparison of addresses goes
// through this.
QString normalizeServerBaseUrl(const QString &address);

// The addresses worth probing for a normalised address, in order. A typed
// scheme comes first and is never replaced by a weaker one when it was https.
QStringList serverAddressCandidates(const QString &normalizedAddress);

// "host:port/path" with the scheme's default port filled in; two stored
// servers with the same identity are the same server.
QString serverEndpointIdentity(const QString &address);

} // namespace tarvo
