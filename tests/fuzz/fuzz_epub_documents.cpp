// EPUB archives from anywhere: any bytes give a table of contents (or an
// empty one) and chapter documents or an EpubError, within the archive's
// size limits; the path and escape functions take any text.
#include "kindle_unpack/book_document_service.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace tarvo::kindle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)BookDocumentService::extractEpubTocEntries(bytes);
    try {
        (void)BookDocumentService::extractEpubChapterHtml(bytes, BookDocumentStyle{}, BookDocumentTheme::light);
    } catch (const std::exception &) {
    }
    if (size < 512) {
        const QString text = QString::fromUtf8(bytes);
        (void)BookDocumentService::resolveZipPath(text.left(text.size() / 2), text.mid(text.size() / 2));
        (void)decodeUriComponent(text);
        (void)BookDocumentService::imageMimeFor(text);
    }
    return 0;
}
