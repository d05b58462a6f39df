// Server messages shown as Markdown: whatever the server sends, the filtered
// text holds no image Qt's Markdown reader (the text view's) would load.
#include "data/text/markdown_images.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_message_markdown";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = new QGuiApplication(argc, argv); // fonts for the text layout
    (void)app;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString filtered = tarvo::markdownWithoutImages(text);
    if (tarvo::markdownHasImages(filtered)) {
        std::fprintf(stderr, "an image is left in the filtered message:\n%s\n", qPrintable(filtered));
        std::abort();
    }
    return 0;
}
