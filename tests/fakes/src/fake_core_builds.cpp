/*
 * Serves core builds under the nightly download path, making each ZIP in memory when it is asked
 * for. The core id comes from the requested file name, while the bytes inside are the ones given
 * to the constructor, whatever the id. The handler captures this, so the object must outlive the
 * last request.
 */
#include "fakes/fake_core_builds.h"

#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

namespace tarvo::test {

namespace {

// One file in a ZIP, written in memory.
QByteArray zipOfOne(const QString &name, const QByteArray &bytes)
{
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    // libarchive writes into this buffer and cannot enlarge it, so it gets 4096 bytes beyond the
    // content for the ZIP's own records.
    QByteArray out(bytes.size() + 4096, '\0');
    size_t used = 0;
    archive_write_open_memory(writer, out.data(), size_t(out.size()), &used);
    archive_entry *entry = archive_entry_new();
    const QByteArray path = name.toUtf8();
    archive_entry_set_pathname(entry, path.constData());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The entry's type and size have to be set before the header is written, as the header carries
    // them.
    archive_entry_set_size(entry, bytes.size());
    archive_write_header(writer, entry);
    archive_write_data(writer, bytes.constData(), size_t(bytes.size()));
    archive_entry_free(entry);
    // Closing writes the ZIP's directory at the end and so still raises used. The truncate below
    // must come after it, or the archive would be cut short.
    archive_write_close(writer);
    archive_write_free(writer);
    out.truncate(qsizetype(used));
    return out;
}

} // namespace

FakeCoreBuilds::FakeCoreBuilds(FakeHttpServer &server, QByteArray coreBytes)
    : m_server(server)
    , m_coreBytes(std::move(coreBytes))
{
    m_server.route("GET", QStringLiteral("/nightly/linux/x86_64/latest/{file}"), [this](const FakeRequest &request) {
        // For "my_core_libretro.so.zip" the captured id is "my_core". Capitals, dashes or another
        // ending do not match and get a 404.
        static const QRegularExpression build(QStringLiteral("^([a-z0-9_]+)_libretro\\.so\\.zip$"));
        const QRegularExpressionMatch m = build.match(request.params.value(QStringLiteral("file")));
        if (!m.hasMatch())
            return FakeResponse::text("no such build", 404);
        return FakeResponse::text(buildOf(m.captured(1)), 200, "application/zip");
    });
}

QByteArray FakeCoreBuilds::buildOf(const QString &coreId) const
{
    return zipOfOne(coreId + QStringLiteral("_libretro.so"), m_coreBytes);
}

} // namespace tarvo::test
