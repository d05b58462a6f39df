/*
 * Drives one libretro core through call() and runFrame(). Loading resolves the core's functions,
 * registers static callbacks and creates the shared frame memory; each run then makes the core
 * call back with pixels, samples and input queries. The callbacks find their session through
 * g_current, which must be set before the library is loaded and stay set until the core is closed.
 * Pictures go to shared memory, while sound crosses a locked ring to SDL's audio thread.
 * closeCore() undoes whatever part of the loading was reached.
 */
#include "game_host/game_session.h"

#include "game_host/frame_channel.h"

#include <libretro.h>

#include <SDL.h>

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QList>
#include <QSharedMemory>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

namespace tarvo::gamehost {

// what() holds the message as UTF-8; the code stays a separate QString.
HostError::HostError(QString code, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_code(std::move(code))
{
}

namespace {

// SDL2's audio entry points, resolved when sound is first opened: the
// application links this session for its in-process host (which plays no
// sound) and must not map SDL at start; the host program links SDL2 itself,
// so the lookup finds the library it already has.
struct SdlAudioApi {
    // decltype takes only the type of each SDL declaration, so the signatures follow the header
    // without the functions being linked.
    decltype(&::SDL_WasInit) wasInit = nullptr;
    decltype(&::SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&::SDL_GetError) getError = nullptr;
    decltype(&::SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) closeAudioDevice = nullptr;
};

// The table, or none with the reason in `error`. Loads once.
const SdlAudioApi *sdlAudio(QString *error)
{
    // The outcome is kept, failures included: after a failed load each later call returns null
    // with the same reason and does not try again.
    static std::once_flag once;
    static SdlAudioApi api;
    static QString failure;
    std::call_once(once, [] {
        // The second argument is the library's major version, so on Linux Qt looks for
        // libSDL2-2.0.so.0.
        auto *library = new QLibrary(QStringLiteral("SDL2-2.0"), 0);
        if (!library->load()) {
            failure = QStringLiteral("SDL2 could not be loaded: ") + library->errorString();
            delete library;
            return;
        }
        // Kept loaded for the rest of the process: SDL's audio thread runs from it.
        auto resolve = [&](const char *symbol, auto &out) {
            // The lambda takes its slot by reference, so the reference is stripped to get the
            // function pointer type for the cast.
            out = reinterpret_cast<std::remove_reference_t<decltype(out)>>(library->resolve(symbol));
            // The first missing symbol is the one reported; the lookups after it still run.
            if (!out && failure.isEmpty())
                failure = QStringLiteral("SDL2 has no symbol ") + QLatin1String(symbol);
        };
        resolve("SDL_WasInit", api.wasInit);
        resolve("SDL_InitSubSystem", api.initSubSystem);
        resolve("SDL_GetError", api.getError);
        resolve("SDL_OpenAudioDevice", api.openAudioDevice);
        resolve("SDL_PauseAudioDevice", api.pauseAudioDevice);
        resolve("SDL_CloseAudioDevice", api.closeAudioDevice);
    });
    // call_once has finished by now and nothing writes these statics again, so they are read
    // without a lock.
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return nullptr;
    }
    return &api;
}

// The core's entry points, filled by loadLibrary(). closeCore() sets them back to null, as the
// addresses must not be called once the library is unloaded.
struct CoreApi {
    void (*init)() = nullptr;
    void (*deinit)() = nullptr;
    void (*getSystemInfo)(retro_system_info *) = nullptr;
    void (*getSystemAvInfo)(retro_system_av_info *) = nullptr;
    void (*setEnvironment)(retro_environment_t) = nullptr;
    void (*setVideoRefresh)(retro_video_refresh_t) = nullptr;
    void (*setAudioSample)(retro_audio_sample_t) = nullptr;
    void (*setAudioSampleBatch)(retro_audio_sample_batch_t) = nullptr;
    void (*setInputPoll)(retro_input_poll_t) = nullptr;
    void (*setInputState)(retro_input_state_t) = nullptr;
    void (*setControllerPortDevice)(unsigned, unsigned) = nullptr;
    void (*reset)() = nullptr;
    void (*run)() = nullptr;
    size_t (*serializeSize)() = nullptr;
    bool (*serialize)(void *, size_t) = nullptr;
    bool (*unserialize)(const void *, size_t) = nullptr;
    bool (*loadGame)(const retro_game_info *) = nullptr;
    void (*unloadGame)() = nullptr;
};

// One core option as reported to the caller. The id is the key the core asks for, and current is
// the value it is given for that key.
struct Option {
    QString id;
    QString label;
    QString current;
    QStringList choices;
};

// Stereo 16-bit samples between the core and SDL's audio thread.
class AudioRing {
public:
    // The capacity is given in stereo frames, but storage and counters work in single samples:
    // 22050 frames make 44100 slots.
    explicit AudioRing(size_t frames) : m_data(frames * 2) {}
    void push(const int16_t *samples, size_t frames)
    {
        std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < frames * 2; ++i) {
            // A full ring drops the incoming samples and keeps those already waiting, so the core
            // is never held up until there is room.
            if (m_size == m_data.size())
                break;
            // The write slot follows from the oldest sample and the fill: with 8 slots, a start of
            // 6 and 3 samples waiting, the next one goes to slot 1.
            m_data[(m_start + m_size) % m_data.size()] = samples[i];
            ++m_size;
        }
    }
    // Fills out; returns false when there was not enough (the rest silent).
    bool pull(int16_t *out, size_t samples)
    {
        std::lock_guard lock(m_mutex);
        size_t i = 0;
        for (; i < samples && m_size > 0; ++i) {
            out[i] = m_data[m_start];
            m_start = (m_start + 1) % m_data.size();
            --m_size;
        }
        // SDL2 does not clear the buffer before its callback, so the part without samples has to
        // be overwritten with silence.
        std::fill(out + i, out + samples, int16_t(0));
        return i == samples;
    }

private:
    // Guards the three members below: the core pushes while it runs a frame, and SDL pulls on its
    // own thread.
    std::mutex m_mutex;
    std::vector<int16_t> m_data;
    // Slot of the oldest waiting sample; only pull() moves it.
    size_t m_start = 0;
    // Number of samples waiting. It tells a full ring from an empty one, which a start and an end
    // position alone could not.
    size_t m_size = 0;
};

// The session the callbacks serve, not owned, or null. It is set before loadLibrary() because a
// core may call back as soon as it gets its environment function, and cleared after closeCore()
// because a core may still call back while it shuts down.
GameSession::Private *g_current = nullptr;

// 16-bit pixels to XRGB8888, one table per format.
const std::uint32_t *pixelTable(retro_pixel_format format)
{
    // Both tables are built on the first call, whichever format is asked for, and take 256 KiB
    // each.
    static const std::vector<std::uint32_t> rgb565 = [] {
        std::vector<std::uint32_t> t(65536);
        for (std::uint32_t p = 0; p < 65536; ++p) {
            std::uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
            // The top bits are repeated in the low ones so that full intensity reaches 255: red 31
            // gives 248 | 7 = 255, green 63 gives 252 | 3 = 255. A shift alone would leave white
            // slightly grey.
            r = (r << 3) | (r >> 2);
            g = (g << 2) | (g >> 4);
            b = (b << 3) | (b >> 2);
            t[p] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
        return t;
    }();
    static const std::vector<std::uint32_t> rgb1555 = [] {
        std::vector<std::uint32_t> t(65536);
        for (std::uint32_t p = 0; p < 65536; ++p) {
            // All three colours have five bits here and bit 15 is ignored: 0x7C00 has red 31 and
            // becomes 0xFFFF0000.
            std::uint32_t r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
            r = (r << 3) | (r >> 2);
            g = (g << 3) | (g >> 2);
            b = (b << 3) | (b >> 2);
            t[p] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
        return t;
    }();
    // Every format other than RGB565 gets the 1555 table. storeFrame() copies XRGB8888 itself and
    // does not ask for a table.
    return format == RETRO_PIXEL_FORMAT_RGB565 ? rgb565.data() : rgb1555.data();
}

} // namespace

// The state of a session together with the libretro callbacks. These are static members because
// the core takes plain C function pointers, which cannot carry an object.
struct GameSession::Private {
    SessionOptions options;
    EventSink events;
    QLibrary library;
    CoreApi api;
    // This flag and the next record how far loading got, so that closeCore() calls retro_deinit
    // and retro_unload_game only where their counterparts succeeded.
    bool initialised = false;
    bool loaded = false;
    // Started and paused are independent: frames run only with a loaded game that is started and
    // not paused, so resume alone does not start one.
    bool started = false;
    bool paused = false;
    // Remembers that the core asked for hardware rendering, whenever during loading that happens;
    // the load method then refuses the core.
    bool hardwareRequested = false;
    // The directories and the game path are kept as bytes because the core is handed pointers into
    // them. They must not change while a core is loaded.
    QByteArray systemDir;
    QByteArray saveDir;
    QByteArray romPath;
    // Kept after the load call, so the pointer given to the core stays valid while the game runs.
    QByteArray romData;
    // The format libretro assumes until the core sets another.
    retro_pixel_format pixelFormat = RETRO_PIXEL_FORMAT_0RGB1555;
    QList<Option> options_;
    QHash<QString, QByteArray> optionValues; // kept alive for GET_VARIABLE
    // Raised by setOption and lowered when the core asks whether its variables changed.
    bool optionsChanged = false;
    QVariantList controllerTypes;
    QVariantList descriptors;
    // Held buttons for each port; bit n stands for the joypad button with libretro id n.
    quint16 inputMask[4] = {0, 0, 0, 0};
    // A button press of limited length on the first port. It is counted in frames run, so it does
    // not run out while the game is paused.
    struct Pulse {
        int index;
        int framesLeft;
    };
    QList<Pulse> pulses;
    int fastForward = 1;
    double fps = 60;
    double sampleRate = 44100;
    double aspect = 4.0 / 3.0;
    int baseWidth = 0;
    int baseHeight = 0;
    qint64 textureId = 0;
    std::unique_ptr<QSharedMemory> frames;
    // The buffer the next picture is written to. storeFrame() flips it after publishing, so the
    // picture that follows does not overwrite the one readers were just pointed at.
    int back = 0;
    // The totals of frames and samples run on across loads; a new game does not set them back.
    quint64 frameCount = 0;
    quint64 sampleFrames = 0;
    double lastFramePeak = 0; // of the last run's samples, 0..1
    // Peak of the run in progress: runFrame() clears it, the sample callbacks raise it, and it
    // becomes lastFramePeak once the core returns.
    double runPeak = 0;
    // Atomic because SDL's audio thread counts up while the stats method reads.
    std::atomic<quint64> underruns{0};
    // The audio callback uses the ring without checking it, so the ring must exist before the
    // device starts and outlive it.
    std::unique_ptr<AudioRing> ring;
    SDL_AudioDeviceID audioDevice = 0;

    // ---- callbacks -----------------------------------------------------
    static bool environment(unsigned cmd, void *data);
    static void videoRefresh(const void *data, unsigned width, unsigned height, size_t pitch);
    static void audioSample(int16_t left, int16_t right);
    static size_t audioBatch(const int16_t *data, size_t frames);
    static void inputPoll() {}
    static int16_t inputState(unsigned port, unsigned device, unsigned index, unsigned id);
    static void log(enum retro_log_level level, const char *fmt, ...);

    void emitEvent(const QVariantMap &event)
    {
        // A session may have no event sink; calling an empty std::function would throw.
        if (events)
            events(event);
    }
    void loadLibrary(const QString &path);
    void closeCore();
    void openAudio();
    void closeAudio();
    void storeFrame(const void *data, unsigned width, unsigned height, size_t pitch);
    void takeSamples(const int16_t *data, size_t frames);
    QVariantList optionList() const;
    // An option of a core's v1 or v2 definitions; a value given at load wins over its default.
    template <class Definition>
    void declareOption(const Definition &def)
    {
        // One template serves both versions because their definitions share the member names used
        // here.
        Option o;
        o.id = QString::fromUtf8(def.key);
        o.label = QString::fromUtf8(def.desc ? def.desc : def.key);
        // The list of values ends at the first null value.
        for (const retro_core_option_value *v = def.values; v->value; ++v)
            o.choices << QString::fromUtf8(v->value);
        // Without a default the first choice is taken, or an empty string where there are no
        // choices.
        o.current = def.default_value ? QString::fromUtf8(def.default_value) : o.choices.value(0);
        if (optionValues.contains(o.id))
            o.current = QString::fromUtf8(optionValues.value(o.id));
        // Stored even when nobody set a value, so that GET_VARIABLE can answer with the default.
        optionValues.insert(o.id, o.current.toUtf8());
        options_.append(o);
    }
    quint16 maskOf(unsigned port) const;
};

// ---- libretro callbacks ----------------------------------------------------

void GameSession::Private::log(enum retro_log_level level, const char *fmt, ...)
{
    // Debug and info messages are dropped; warnings and errors go to stderr.
    if (level < RETRO_LOG_WARN)
        return;
    char line[512];
    va_list args;
    va_start(args, fmt);
    // Longer messages are cut to 511 characters. No newline is added, so the core's text has to
    // bring its own.
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    std::fprintf(stderr, "[core] %s", line);
}

bool GameSession::Private::environment(unsigned cmd, void *data)
{
    // True tells the core that a command was handled and false that it is not supported. Without a
    // current session everything is refused.
    Private *d = g_current;
    if (!d)
        return false;
    switch (cmd) {
    // A directory that was not given is reported as null together with true, which in libretro
    // means that none is defined. The bytes remain the session's.
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
        *static_cast<const char **>(data) = d->systemDir.isEmpty() ? nullptr : d->systemDir.constData();
        return true;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
        *static_cast<const char **>(data) = d->saveDir.isEmpty() ? nullptr : d->saveDir.constData();
        return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT: {
        const auto format = *static_cast<const retro_pixel_format *>(data);
        // Only the formats storeFrame() can convert are accepted; after a refusal the earlier
        // format stays in force.
        if (format != RETRO_PIXEL_FORMAT_0RGB1555 && format != RETRO_PIXEL_FORMAT_XRGB8888
            && format != RETRO_PIXEL_FORMAT_RGB565)
            return false;
        d->pixelFormat = format;
        return true;
    }
    case RETRO_ENVIRONMENT_SET_HW_RENDER:
        // The refusal alone is not enough, since a core may carry on and report a successful load.
        // The flag lets call() turn it down all the same.
        d->hardwareRequested = true;
        return false;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback *>(data)->log = &Private::log;
        return true;
    // Allows the core to pass null pixels for an unchanged picture; videoRefresh() then leaves the
    // last one standing.
    case RETRO_ENVIRONMENT_GET_CAN_DUPE:
        *static_cast<bool *>(data) = true;
        return true;
    // Version 2 is announced, but the older ways of declaring options are still handled below for
    // cores that use them.
    case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
        *static_cast<unsigned *>(data) = 2;
        return true;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2: {
        const auto *options = static_cast<const retro_core_options_v2 *>(data);
        d->options_.clear();
        // An empty declaration clears the list and still counts as handled.
        if (!options || !options->definitions)
            return true;
        for (const retro_core_option_v2_definition *def = options->definitions; def->key; ++def)
            d->declareOption(*def);
        return true;
    }
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS:
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_INTL: {
        const retro_core_option_definition *defs = cmd == RETRO_ENVIRONMENT_SET_CORE_OPTIONS
            ? static_cast<const retro_core_option_definition *>(data)
            : static_cast<const retro_core_options_intl *>(data)->us;
        d->options_.clear();
        // Both a null array and the entry with a null key end the loop.
        for (const retro_core_option_definition *def = defs; def && def->key; ++def)
            d->declareOption(*def);
        return true;
    }
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2_INTL:
        // Translations are not used: the `us` set goes through the plain v2 case, null checks
        // included.
        return environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, static_cast<retro_core_options_v2_intl *>(data)->us);
    case RETRO_ENVIRONMENT_SET_VARIABLES: {
        d->options_.clear();
        for (const retro_variable *v = static_cast<const retro_variable *>(data); v && v->key; ++v) {
            // "Label; a|b|c"
            const QString text = QString::fromUtf8(v->value ? v->value : "");
            // "Speed; slow|fast" gives the label "Speed" and the choices "slow" and "fast", the
            // first being the default. Without a semicolon the key serves as the label and the
            // whole text as the choices.
            const qsizetype semi = text.indexOf(QLatin1Char(';'));
            Option o;
            o.id = QString::fromUtf8(v->key);
            o.label = semi < 0 ? o.id : text.left(semi).trimmed();
            o.choices = (semi < 0 ? text : text.mid(semi + 1)).trimmed().split(QLatin1Char('|'));
            o.current = d->optionValues.contains(o.id) ? QString::fromUtf8(d->optionValues.value(o.id))
                                                        : o.choices.value(0);
            d->optionValues.insert(o.id, o.current.toUtf8());
            d->options_.append(o);
        }
        return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
        auto *v = static_cast<retro_variable *>(data);
        if (!v || !v->key)
            return false;
        const auto it = d->optionValues.constFind(QString::fromUtf8(v->key));
        if (it == d->optionValues.constEnd())
            return false;
        // The core receives a pointer, so it must refer to the stored bytes; a string converted
        // here would be gone by the time the core reads it.
        v->value = it->constData();
        return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool *>(data) = d->optionsChanged;
        // Asking clears the flag, so a change is reported once and the core does not read its
        // variables again on every frame.
        d->optionsChanged = false;
        return true;
    case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO: {
        d->controllerTypes.clear();
        int port = 0;
        // The array position is the port number, and an entry with null types ends the array.
        for (const retro_controller_info *info = static_cast<const retro_controller_info *>(data); info && info->types;
             ++info, ++port) {
            for (unsigned i = 0; i < info->num_types; ++i) {
                d->controllerTypes.append(QVariantMap{{QStringLiteral("port"), port},
                                                      {QStringLiteral("id"), int(info->types[i].id)},
                                                      {QStringLiteral("label"), QString::fromUtf8(info->types[i].desc)}});
            }
        }
        return true;
    }
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS: {
        d->descriptors.clear();
        // An entry with a null description ends the list.
        for (const retro_input_descriptor *desc = static_cast<const retro_input_descriptor *>(data);
             desc && desc->description; ++desc) {
            d->descriptors.append(QVariantMap{{QStringLiteral("port"), int(desc->port)},
                                              {QStringLiteral("device"), int(desc->device)},
                                              {QStringLiteral("index"), int(desc->index)},
                                              {QStringLiteral("id"), int(desc->id)},
                                              {QStringLiteral("description"), QString::fromUtf8(desc->description)}});
        }
        return true;
    }
    case RETRO_ENVIRONMENT_SET_GEOMETRY: {
        const auto *g = static_cast<const retro_game_geometry *>(data);
        // A core may change its picture in the middle of a game. An aspect of zero or less means
        // it follows from the size: 320 by 240 gives 1.333, and a height of zero falls back to
        // 4:3.
        d->baseWidth = int(g->base_width);
        d->baseHeight = int(g->base_height);
        d->aspect = g->aspect_ratio > 0 ? g->aspect_ratio
                                        : (g->base_height ? double(g->base_width) / g->base_height : 4.0 / 3.0);
        d->emitEvent({{QStringLiteral("event"), QStringLiteral("videoGeometry")}, {QStringLiteral("aspect"), d->aspect}});
        return true;
    }
    case RETRO_ENVIRONMENT_SET_MESSAGE: {
        const auto *m = static_cast<const retro_message *>(data);
        if (m && m->msg)
            d->emitEvent({{QStringLiteral("event"), QStringLiteral("coreMessage")},
                          {QStringLiteral("message"), QString::fromUtf8(m->msg)}});
        return true;
    }
    // Accepted without any action.
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
    case RETRO_ENVIRONMENT_SET_PERFORMANCE_LEVEL:
    case RETRO_ENVIRONMENT_SET_SUBSYSTEM_INFO:
    case RETRO_ENVIRONMENT_SET_MEMORY_MAPS:
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_DISPLAY:
        return true;
    default:
        return false;
    }
}

void GameSession::Private::videoRefresh(const void *data, unsigned width, unsigned height, size_t pitch)
{
    // Null pixels mean a repeated picture. The frame counter then stays as it is, so runFrame()
    // sends no frame event.
    if (g_current && data)
        g_current->storeFrame(data, width, height, pitch);
}

void GameSession::Private::audioSample(int16_t left, int16_t right)
{
    // A single stereo sample takes the same path as a batch of one.
    const int16_t frame[2] = {left, right};
    if (g_current)
        g_current->takeSamples(frame, 1);
}

size_t GameSession::Private::audioBatch(const int16_t *data, size_t frames)
{
    if (g_current)
        g_current->takeSamples(data, frames);
    // Reports everything as taken, even if the ring was full or sound is off, so that the core
    // does not offer the rest again.
    return frames;
}

int16_t GameSession::Private::inputState(unsigned port, unsigned device, unsigned index, unsigned id)
{
    // maskOf() indexes inputMask without a check of its own, so the port has to be limited here.
    if (!g_current || port >= 4)
        return 0;
    // The upper bits of a device number name a subclass; masking them off lets variants of the
    // joypad count as joypads.
    if ((device & RETRO_DEVICE_MASK) != RETRO_DEVICE_JOYPAD)
        return 0;
    const quint16 mask = g_current->maskOf(port);
    // The core may ask for all buttons in one call. With bit 15 set the result is negative, but
    // the bits are unchanged.
    if (id == RETRO_DEVICE_ID_JOYPAD_MASK)
        return int16_t(mask);
    // With a mask of 0x0009, ids 0 and 3 answer 1. The id is compared first so that the shift
    // stays within the mask's 16 bits.
    return id < 16 && (mask & (1u << id)) ? 1 : 0;
}

// ---- the session -----------------------------------------------------------

quint16 GameSession::Private::maskOf(unsigned port) const
{
    quint16 mask = inputMask[port];
    if (port == 0) {
        // Pulses are added to the held buttons, so a pulse that runs out does not release a button
        // that is also held.
        for (const Pulse &p : pulses)
            mask |= quint16(1u << p.index);
    }
    return mask;
}

void GameSession::Private::storeFrame(const void *data, unsigned width, unsigned height, size_t pitch)
{
    // There is no frame memory until the game has loaded, so pictures a core delivers during
    // loading are dropped.
    if (!frames || width == 0 || height == 0)
        return;
    // A buffer has room for 1024 by 1024 pixels; a larger picture is cropped to its top left part.
    width = std::min<unsigned>(width, kMaxFrameWidth);
    height = std::min<unsigned>(height, kMaxFrameHeight);
    void *memory = frames->data();
    std::uint32_t *out = frameBuffer(memory, back);
    const auto *in = static_cast<const std::uint8_t *>(data);
    for (unsigned y = 0; y < height; ++y) {
        const std::uint8_t *row = in + y * pitch;
        // Input rows are pitch bytes apart and may be padded, while output rows are packed. A
        // reader must step by the width in the header: at 320 pixels, row 2 starts at pixel 640.
        std::uint32_t *dst = out + y * width;
        if (pixelFormat == RETRO_PIXEL_FORMAT_XRGB8888) {
            std::memcpy(dst, row, width * 4);
            // The top byte of XRGB8888 has no defined content, so it is set to opaque.
            for (unsigned x = 0; x < width; ++x)
                dst[x] |= 0xFF000000u;
        } else {
            const auto *px = reinterpret_cast<const std::uint16_t *>(row);
            const std::uint32_t *table = pixelTable(pixelFormat);
            for (unsigned x = 0; x < width; ++x)
                dst[x] = table[px[x]];
        }
    }
    FrameHeader *header = frameHeader(memory);
    header->width = width;
    header->height = height;
    header->front = std::uint32_t(back);
    // Must come after the pixels, size and front index: the release order lets a reader that
    // acquires the new counter see those writes as well.
    header->counter.fetch_add(1, std::memory_order_release);
    back = 1 - back;
}

void GameSession::Private::takeSamples(const int16_t *data, size_t count)
{
    // Counted in stereo frames: a 60 Hz core at 44100 Hz delivers 735 a frame, which is 1470
    // single values.
    sampleFrames += count;
    for (size_t i = 0; i < count * 2; ++i)
        runPeak = std::max(runPeak, std::abs(double(data[i])) / 32768.0);
    // Fast forward makes more sound than the device can play in the same time, so none is queued.
    // The count and the peak go on, and the device runs into silence, which adds underruns.
    if (ring && fastForward == 1)
        ring->push(data, count);
}

void GameSession::Private::openAudio()
{
    // A second start finds the device open and changes nothing; SDL never gives an opened device
    // the id 0.
    if (!options.audioOutput || audioDevice)
        return;
    QString missing;
    const SdlAudioApi *sdl = sdlAudio(&missing);
    if (!sdl) {
        std::fprintf(stderr, "[host] no audio: %s\n", qPrintable(missing));
        return;
    }
    // SDL's audio is initialised only if nothing else in the process has done it. Any failure here
    // leaves the game running without sound.
    if (sdl->wasInit(SDL_INIT_AUDIO) == 0 && sdl->initSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "[host] no audio: %s\n", sdl->getError());
        return;
    }
    // Room for half a second of sound. It is created before the device because the callback uses
    // it.
    ring = std::make_unique<AudioRing>(size_t(sampleRate) / 2);
    SDL_AudioSpec want{};
    want.freq = int(sampleRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // Sample frames per callback, about 23 ms at 44100 Hz.
    want.samples = 1024;
    want.userdata = this;
    want.callback = [](void *user, Uint8 *stream, int len) {
        auto *self = static_cast<Private *>(user);
        // SDL gives the length in bytes: 4096 bytes are 2048 samples, or 1024 stereo frames. A
        // short pull counts as one underrun, however much was missing.
        if (!self->ring->pull(reinterpret_cast<int16_t *>(stream), size_t(len) / 2))
            self->underruns.fetch_add(1, std::memory_order_relaxed);
    };
    // A null name opens the default device. With no changes allowed, SDL converts to the
    // hardware's format itself, so the callback keeps to 16-bit stereo.
    audioDevice = sdl->openAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!audioDevice) {
        std::fprintf(stderr, "[host] no audio device: %s\n", sdl->getError());
        ring.reset();
        return;
    }
    // SDL opens devices paused, so nothing would be heard without this call.
    sdl->pauseAudioDevice(audioDevice, 0);
}

void GameSession::Private::closeAudio()
{
    if (audioDevice) {
        // Only an opened device gets here: the table is loaded.
        sdlAudio(nullptr)->closeAudioDevice(audioDevice);
        audioDevice = 0;
    }
    // Freed only after the device is closed, when no callback can pull from it any more.
    ring.reset();
}

void GameSession::Private::loadLibrary(const QString &path)
{
    // Checked first because QLibrary would go looking for a bare name in the system's library
    // paths.
    if (!QFileInfo(path).isFile())
        throw HostError(QStringLiteral("load_failed"), QStringLiteral("The core file does not exist"));
    library.setFileName(path);
    // Resolving everything now makes a core with missing dependencies fail here and not in the
    // middle of a game.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        throw HostError(QStringLiteral("load_failed"), QStringLiteral("The core could not be loaded: ") + library.errorString());
    // Throws at the first symbol the core lacks. Nothing is undone here; the callers in call()
    // catch the error and run closeCore().
    const auto need = [&](auto &slot, const char *name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library.resolve(name));
        if (!slot)
            throw HostError(QStringLiteral("load_failed"), QStringLiteral("The core lacks ") + QLatin1String(name));
    };
    need(api.init, "retro_init");
    need(api.deinit, "retro_deinit");
    need(api.getSystemInfo, "retro_get_system_info");
    need(api.getSystemAvInfo, "retro_get_system_av_info");
    need(api.setEnvironment, "retro_set_environment");
    need(api.setVideoRefresh, "retro_set_video_refresh");
    need(api.setAudioSample, "retro_set_audio_sample");
    need(api.setAudioSampleBatch, "retro_set_audio_sample_batch");
    need(api.setInputPoll, "retro_set_input_poll");
    need(api.setInputState, "retro_set_input_state");
    need(api.setControllerPortDevice, "retro_set_controller_port_device");
    need(api.reset, "retro_reset");
    need(api.run, "retro_run");
    need(api.serializeSize, "retro_serialize_size");
    need(api.serialize, "retro_serialize");
    need(api.unserialize, "retro_unserialize");
    need(api.loadGame, "retro_load_game");
    need(api.unloadGame, "retro_unload_game");
    // libretro wants the environment function before retro_init. The core may use it within this
    // very call, for instance to declare its options.
    api.setEnvironment(&Private::environment);
    api.setVideoRefresh(&Private::videoRefresh);
    api.setAudioSample(&Private::audioSample);
    api.setAudioSampleBatch(&Private::audioBatch);
    api.setInputPoll(&Private::inputPoll);
    api.setInputState(&Private::inputState);
    api.init();
    initialised = true;
}

void GameSession::Private::closeCore()
{
    // Takes things down in the reverse order of loading. Steps that were never reached are
    // skipped, so it may also be called with nothing loaded.
    closeAudio();
    if (loaded)
        api.unloadGame();
    if (initialised)
        api.deinit();
    loaded = initialised = started = false;
    if (library.isLoaded())
        library.unload();
    // After the unload the old addresses are invalid, and so are the two flags that were cleared
    // above.
    api = CoreApi{};
    frames.reset();
}

QVariantList GameSession::Private::optionList() const
{
    QVariantList list;
    for (const Option &o : options_) {
        QVariantList choices;
        for (const QString &c : o.choices)
            choices.append(QVariantMap{{QStringLiteral("value"), c}});
        list.append(QVariantMap{{QStringLiteral("id"), o.id},
                                {QStringLiteral("label"), o.label},
                                {QStringLiteral("current"), o.current},
                                {QStringLiteral("choices"), choices}});
    }
    return list;
}

GameSession::GameSession(SessionOptions options, EventSink events)
    : d(std::make_unique<Private>())
{
    d->options = std::move(options);
    d->events = std::move(events);
}

GameSession::~GameSession()
{
    // A session that is not the current one has no core open. The pointer is cleared last so that
    // callbacks during the shutdown still find the session.
    if (g_current == d.get()) {
        d->closeCore();
        g_current = nullptr;
    }
}

bool GameSession::running() const { return d->loaded && d->started && !d->paused; }

qint64 GameSession::frameIntervalNs() const
{
    if (d->options.unthrottled)
        return 0;
    // A 60 Hz core gives 16,666,667 ns, and 2,083,333 ns at a fast forward of 8. The floor of one
    // millisecond holds whatever rate a core reports.
    return std::max<qint64>(1'000'000, std::llround(1e9 / (d->fps * d->fastForward)));
}

void GameSession::runFrame()
{
    if (!running())
        return;
    d->runPeak = 0;
    // Comparing the counter around the run shows whether the core delivered a picture. Relaxed
    // loads are enough, as no pixels are read here.
    const quint64 before = d->frames ? frameHeader(d->frames->data())->counter.load(std::memory_order_relaxed) : 0;
    d->api.run();
    d->lastFramePeak = d->runPeak;
    ++d->frameCount;
    if (d->frames) {
        const quint64 after = frameHeader(d->frames->data())->counter.load(std::memory_order_relaxed);
        if (after != before)
            d->emitEvent({{QStringLiteral("event"), QStringLiteral("frame")}, {QStringLiteral("counter"), qint64(after)}});
    }
    // Counted down after the run, so a pulse of one frame is seen by exactly one run. erase()
    // returns the next element, which is why the step forward is in the other branch.
    for (auto it = d->pulses.begin(); it != d->pulses.end();) {
        if (--it->framesLeft <= 0)
            it = d->pulses.erase(it);
        else
            ++it;
    }
}

QVariant GameSession::call(const QString &method, const QVariantMap &args)
{
    // An argument that is missing reads as an empty string, or as 0 for numbers.
    const auto text = [&](const char *key) { return args.value(QLatin1String(key)).toString(); };
    const auto integer = [&](const char *key) { return args.value(QLatin1String(key)).toLongLong(); };

    if (method == QLatin1String("load")) {
        // Another session's core is not replaced, since the callbacks can serve one session only.
        if (g_current && g_current != d.get())
            throw HostError(QStringLiteral("busy"), QStringLiteral("Another game runs in this host"));
        // The old core has to be gone before the directories and paths it holds pointers to are
        // overwritten below.
        d->closeCore();
        g_current = d.get();
        d->hardwareRequested = false;
        d->options_.clear();
        d->controllerTypes.clear();
        d->descriptors.clear();
        d->pulses.clear();
        std::fill(std::begin(d->inputMask), std::end(d->inputMask), quint16(0));
        d->systemDir = text("systemDir").toUtf8();
        d->saveDir = text("saveDir").toUtf8();
        d->romPath = text("romPath").toUtf8();
        const QVariantMap given = args.value(QStringLiteral("options")).toMap();
        // Stored before the library is loaded: a core may declare its options while it gets its
        // callbacks, and the declaration looks these values up.
        for (auto it = given.cbegin(); it != given.cend(); ++it)
            d->optionValues.insert(it.key(), it.value().toString().toUtf8());
        try {
            d->loadLibrary(text("corePath"));
            // A first check for cores that ask during retro_init, before any game file is read.
            if (d->hardwareRequested)
                throw HostError(QStringLiteral("load_failed"), QStringLiteral("This core needs hardware rendering, which is not supported"));
            retro_system_info info{};
            d->api.getSystemInfo(&info);
            retro_game_info game{};
            game.path = d->romPath.constData();
            // A core that needs the full path opens the file itself; the others get the contents
            // in memory as well as the path.
            if (!info.need_fullpath) {
                QFile rom(QString::fromUtf8(d->romPath));
                if (!rom.open(QIODevice::ReadOnly))
                    throw HostError(QStringLiteral("load_failed"), QStringLiteral("The game file could not be read"));
                // The size is tested before reading, so a file above 512 MiB is never brought into
                // memory.
                if (rom.size() > 512LL * 1024 * 1024)
                    throw HostError(QStringLiteral("load_failed"), QStringLiteral("The game file is too large"));
                d->romData = rom.readAll();
                game.data = d->romData.constData();
                game.size = size_t(d->romData.size());
            }
            if (!d->api.loadGame(&game)) {
                throw HostError(QStringLiteral("load_failed"),
                                d->hardwareRequested ? QStringLiteral("This core needs hardware rendering, which is not supported")
                                                     : QStringLiteral("The core could not load the game"));
            }
            // Set before the checks that follow, so that closeCore() unloads the game if one of
            // them throws.
            d->loaded = true;
            // Frontends plug a RetroPad into the first ports; some cores read no input before.
            for (unsigned port = 0; port < 2; ++port)
                d->api.setControllerPortDevice(port, RETRO_DEVICE_JOYPAD);
            // Some cores ask for hardware rendering only while loading the game and still report
            // success.
            if (d->hardwareRequested)
                throw HostError(QStringLiteral("load_failed"), QStringLiteral("This core needs hardware rendering, which is not supported"));
        } catch (...) {
            // Every failure ends up here. Were g_current left pointing at this session, other
            // sessions would be told "busy" though no core is open.
            d->closeCore();
            g_current = nullptr;
            throw;
        }
        // Asked after the game is loaded, because size and timing can depend on the game.
        retro_system_av_info av{};
        d->api.getSystemAvInfo(&av);
        d->fps = av.timing.fps > 0 ? av.timing.fps : 60;
        d->sampleRate = av.timing.sample_rate > 0 ? av.timing.sample_rate : 44100;
        d->baseWidth = int(av.geometry.base_width);
        d->baseHeight = int(av.geometry.base_height);
        // The reply carries an aspect only if the core gave one; a value worked out from the size
        // shows up in the stats alone.
        const bool aspectGiven = av.geometry.aspect_ratio > 0;
        d->aspect = aspectGiven ? av.geometry.aspect_ratio
                                : (av.geometry.base_height ? double(av.geometry.base_width) / av.geometry.base_height
                                                           : 4.0 / 3.0);
        // Shared by all sessions in the process, so each load gets a new memory key and a reader
        // of the previous stream is not mixed up with this one.
        static std::atomic<qint64> nextTexture{1};
        d->textureId = nextTexture++;
        d->frames = std::make_unique<QSharedMemory>(frameMemoryKey(d->options.sessionName, d->textureId));
        if (!d->frames->create(kFrameMemoryBytes)) {
            d->closeCore();
            g_current = nullptr;
            throw HostError(QStringLiteral("load_failed"), QStringLiteral("No frame memory: ") + d->frames->errorString());
        }
        auto *header = frameHeader(d->frames->data());
        header->magic = kFrameMagic;
        header->width = header->height = 0;
        header->front = 0;
        header->counter.store(0);
        // Carries the native key of the memory, with which another process can attach to the
        // stream.
        QVariantMap reply{{QStringLiteral("textureId"), d->textureId},
                          {QStringLiteral("width"), d->baseWidth},
                          {QStringLiteral("height"), d->baseHeight},
                          {QStringLiteral("fps"), d->fps},
                          {QStringLiteral("sampleRate"), d->sampleRate},
                          {QStringLiteral("frameMemory"), d->frames->nativeKey()}};
        if (aspectGiven)
            reply.insert(QStringLiteral("aspect"), d->aspect);
        return reply;
    }
    if (method == QLatin1String("probeOptions")) {
        // With a game loaded its current options are the answer, and the core is not opened again.
        if (d->loaded)
            return d->optionList();
        try {
            g_current = d.get();
            d->systemDir = text("systemDir").toUtf8();
            // No game is needed: the list holds what the core declares while it receives its
            // callbacks or during retro_init.
            d->loadLibrary(text("corePath"));
        } catch (...) {
            d->closeCore();
            g_current = nullptr;
            throw;
        }
        const QVariantList list = d->optionList();
        d->closeCore();
        g_current = nullptr;
        return list;
    }
    if (method == QLatin1String("stop")) {
        // Stopping twice, or without a game, does nothing, and another session's core is left
        // alone.
        if (g_current == d.get()) {
            d->closeCore();
            g_current = nullptr;
        }
        return {};
    }
    // The methods above work without a game and those below need one. An unknown method therefore
    // reports "no_game" as long as nothing is loaded.
    if (!d->loaded)
        throw HostError(QStringLiteral("no_game"), QStringLiteral("No game is loaded"));

    if (method == QLatin1String("start")) {
        d->started = true;
        // The device is opened on start and not on load, so a game that is only loaded does not
        // occupy it.
        d->openAudio();
        return {};
    }
    if (method == QLatin1String("pause")) {
        // Only the frames stop. An open sound device goes on pulling, plays silence once the ring
        // is empty and counts underruns meanwhile.
        d->paused = true;
        return {};
    }
    if (method == QLatin1String("resume")) {
        d->paused = false;
        return {};
    }
    if (method == QLatin1String("restart")) {
        d->api.reset();
        return {};
    }
    if (method == QLatin1String("saveState")) {
        // Asked anew for every save. A size of 0, one above 256 MiB or a failing core gives an
        // empty reply instead of an error.
        const size_t size = d->api.serializeSize();
        if (size == 0 || size > 256u * 1024 * 1024)
            return {};
        QByteArray bytes(qsizetype(size), '\0');
        if (!d->api.serialize(bytes.data(), size))
            return {};
        return bytes;
    }
    if (method == QLatin1String("loadState")) {
        const QByteArray bytes = args.value(QStringLiteral("data")).toByteArray();
        // Empty data answers false without reaching the core.
        return !bytes.isEmpty() && d->api.unserialize(bytes.constData(), size_t(bytes.size()));
    }
    if (method == QLatin1String("setInput")) {
        const qint64 port = integer("port");
        // Ports outside 0 to 3 are ignored without an error, unlike in setControllerType.
        if (port >= 0 && port < 4)
            d->inputMask[port] = quint16(integer("mask") & 0xFFFF);
        return {};
    }
    if (method == QLatin1String("pulseButton")) {
        const qint64 index = integer("index");
        if (index >= 0 && index < 16) {
            const qint64 ms = std::clamp<qint64>(integer("durationMs"), 1, 10000);
            // 100 ms at 60 frames a second is 6 frames. 1 ms rounds to 0 and is raised to 1, as
            // the core would otherwise never see the press.
            d->pulses.append({int(index), std::max(1, int(std::lround(ms * d->fps / 1000.0)))});
        }
        return {};
    }
    if (method == QLatin1String("setFastForward")) {
        // Kept between 1 and 8; a missing factor reads as 0 and so means normal speed.
        d->fastForward = int(std::clamp<qint64>(integer("factor"), 1, 8));
        return {};
    }
    if (method == QLatin1String("getOptions"))
        return d->optionList();
    if (method == QLatin1String("getCurrentOptions")) {
        QVariantMap current;
        for (const Option &o : d->options_)
            current.insert(o.id, o.current);
        return current;
    }
    if (method == QLatin1String("setOption")) {
        const QString id = text("id");
        const QString value = text("value");
        for (Option &o : d->options_) {
            // A value the core did not offer, or an unknown id, is ignored without an error. An
            // accepted one reaches the core when it next asks for updates.
            if (o.id == id && o.choices.contains(value)) {
                o.current = value;
                d->optionValues.insert(id, value.toUtf8());
                d->optionsChanged = true;
            }
        }
        return {};
    }
    if (method == QLatin1String("getControllerTypes"))
        return d->controllerTypes;
    if (method == QLatin1String("setControllerType")) {
        const qint64 port = integer("port");
        if (port < 0 || port >= 4)
            throw HostError(QStringLiteral("bad_arguments"), QStringLiteral("No such port"));
        d->api.setControllerPortDevice(unsigned(port), unsigned(integer("deviceType")));
        return {};
    }
    if (method == QLatin1String("controllerCount"))
        return 0;
    if (method == QLatin1String("getInputDescriptors"))
        return d->descriptors;
    if (method == QLatin1String("stats")) {
        return QVariantMap{{QStringLiteral("frames"), qint64(d->frameCount)},
                           {QStringLiteral("samples"), qint64(d->sampleFrames)},
                           {QStringLiteral("underruns"), qint64(d->underruns.load())},
                           {QStringLiteral("lastFramePeak"), d->lastFramePeak},
                           {QStringLiteral("aspect"), d->aspect}};
    }
    if (method == QLatin1String("runFrames")) {
        // Runs frames at once (tests and the benchmark), whatever the pacing.
        const qint64 count = std::clamp<qint64>(integer("count"), 0, 100000);
        // runFrame() does nothing unless the game is running, so both flags are forced for the
        // loop and put back afterwards.
        const bool wasStarted = d->started;
        const bool wasPaused = d->paused;
        d->started = true;
        d->paused = false;
        for (qint64 i = 0; i < count; ++i)
            runFrame();
        d->started = wasStarted;
        d->paused = wasPaused;
        // The total of the session, not the number of frames run by this call.
        return qint64(d->frameCount);
    }
    throw HostError(QStringLiteral("unknown_method"), QStringLiteral("Unknown method ") + method);
}

} // namespace tarvo::gamehost
