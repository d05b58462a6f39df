// Realtime socket frames of both server kinds: parsing never crashes, frames
// nested too deeply are refused with a reason, and an Emby keep-alive request
// always gives a period of 1 to 3600 s.
#include <server_core/errors.h>
#include <server_core/models/server_websocket_message.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString frame = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString reason;
    (void)tarvo::parseServerWebSocketFrame(frame, &reason);
    QString tooDeep;
    const auto decoded = tarvo::parseWebSocketFrameJson(frame, &tooDeep);
    if (decoded && !tooDeep.isEmpty())
        std::abort();
    if (decoded && decoded->is_object()) {
        try {
            const auto seconds = tarvo::embyKeepAlivePeriod(*decoded).count();
            if (seconds < 1 || seconds > 3600)
                std::abort();
        } catch (const tarvo::FormatError &) {
            return 0; // a "Data" of the wrong kind is refused: a valid outcome
        }
    }
    return 0;
}
