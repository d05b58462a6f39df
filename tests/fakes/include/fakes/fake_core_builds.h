#pragma once

// A loopback stand-in for the emulator cores' nightly build server, served on
// one FakeHttpServer: every core's Linux x86-64 build
// ("/nightly/linux/x86_64/latest/<core>_libretro.so.zip") is a ZIP holding
// "<core>_libretro.so" with the given bytes (the test core, or a few bytes
// that pass for a shared object). Other paths answer 404.

#include "fakes/fake_http_server.h"

#include <QByteArray>
#include <QString>

namespace tarvo::test {

class FakeCoreBuilds {
public:
    FakeCoreBuilds(FakeHttpServer &server, QByteArray coreBytes);

    // The ZIP served for a core ("fceumm").
    QByteArray buildOf(const QString &coreId) const;
    // The base the application is pointed at ("http://127.0.0.1:<port>/").
    QString base() const { return m_server.origin() + QLatin1Char('/'); }

private:
    FakeHttpServer &m_server;
    QByteArray m_coreBytes;
};

} // namespace tarvo::test
