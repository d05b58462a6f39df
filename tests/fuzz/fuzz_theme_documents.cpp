// Theme documents: reading never crashes and refuses with the theme's own
// exception; a document read once is written back in a form that reads again.
#include <design/theme_spec.h>

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const tarvo::ThemeSpec spec = tarvo::ThemeSpec::fromJsonText(text);
        try {
            (void)tarvo::ThemeSpec::fromJsonText(spec.toJsonText());
        } catch (const tarvo::ThemeSpecParseException &) {
            std::abort();
        }
    } catch (const tarvo::ThemeSpecParseException &) {
        return 0; // refused with the parser's own error: a valid outcome
    }
    return 0;
}
