/* A libretro core for the host tests. The game file's first word picks a
 * behaviour: "FAIL" refuses to load, "HWRENDER" asks for hardware rendering,
 * "CRASH" crashes on its first frame, "NOASPECT" reports no aspect ratio;
 * anything else plays. The frame (64x48, XRGB8888) is coloured by the
 * joypad mask of port 0 and a 4-byte state; a 440 Hz square tone plays
 * while A is held. Options v2, controller info and input descriptors are
 * declared. */

#include <libretro.h>

#include <signal.h>
#include <stdint.h>
#include <string.h>

#define W 64
#define H 48
#define RATE 48000
// 48000 / 60 gives 800 stereo frames for a run, so samples holds 1600 values.
#define FRAMES_PER_RUN (RATE / 60)

static retro_environment_t env;
static retro_video_refresh_t video;
static retro_audio_sample_batch_t audio;
static retro_input_poll_t poll_input;
static retro_input_state_t input_state;
static uint32_t frame[W * H];
static int16_t samples[FRAMES_PER_RUN * 2];
// The whole saved state: serializing copies these four bytes, and init and reset set them to zero.
static uint32_t state_seed;
static int crash_on_run;
static int no_aspect;
// Runs on from one frame to the next so the tone has no jump at a frame border; it advances only
// while the tone sounds.
static unsigned phase;

RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t cb)
{
    env = cb;
    // Static, because the host is handed pointers into these tables and may read them after this
    // function has returned.
    static struct retro_core_option_v2_definition defs[] = {
        {"fake_palette", "Palette", NULL, "Colour palette", NULL, NULL,
         {{"warm", "Warm"}, {"cold", "Cold"}, {NULL, NULL}}, "warm"},
        {"fake_single", "Single", NULL, "Only one choice", NULL, NULL, {{"only", NULL}, {NULL, NULL}}, "only"},
        {NULL, NULL, NULL, NULL, NULL, NULL, {{NULL, NULL}}, NULL},
    };
    static struct retro_core_options_v2 options = {NULL, defs};
    // Stays 0 when the host does not answer, so the v2 options are declared only to a host that
    // reports at least version 2.
    unsigned version = 0;
    if (env(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version) && version >= 2)
        env(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &options);
    // The subclass macro gives 257 for id 0, so the second entry is 513; its low byte is still the
    // joypad's 1.
    static const struct retro_controller_description port0[] = {
        {"Pad", RETRO_DEVICE_JOYPAD},
        {"Fancy Pad", RETRO_DEVICE_SUBCLASS(RETRO_DEVICE_JOYPAD, 0) + 256},
    };
    static const struct retro_controller_info info[] = {{port0, 2}, {NULL, 0}};
    env(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, (void *)info);
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t cb) { video = cb; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t cb) { (void)cb; }
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) { audio = cb; }
RETRO_API void retro_set_input_poll(retro_input_poll_t cb) { poll_input = cb; }
RETRO_API void retro_set_input_state(retro_input_state_t cb) { input_state = cb; }
RETRO_API void retro_set_controller_port_device(unsigned port, unsigned device) { (void)port; (void)device; }
RETRO_API void retro_init(void) { state_seed = 0; }
RETRO_API void retro_deinit(void) {}

RETRO_API void retro_get_system_info(struct retro_system_info *info)
{
    memset(info, 0, sizeof *info);
    info->library_name = "fake";
    info->library_version = "1";
    info->valid_extensions = "fake";
    info->need_fullpath = 0;
}

RETRO_API void retro_get_system_av_info(struct retro_system_av_info *info)
{
    memset(info, 0, sizeof *info);
    info->timing.fps = 60.0;
    info->timing.sample_rate = RATE;
    info->geometry.base_width = W;
    info->geometry.base_height = H;
    info->geometry.max_width = W;
    info->geometry.max_height = H;
    // Zero leaves the host to work the ratio out from the base size, 64 / 48. The flag is set by
    // retro_load_game, so the answer counts only after loading.
    info->geometry.aspect_ratio = no_aspect ? 0.0f : 16.0f / 9.0f;
}

RETRO_API void retro_reset(void) { state_seed = 0; }

RETRO_API void retro_run(void)
{
    // Raised before any callback runs, so the crashing frame delivers neither picture nor sound.
    if (crash_on_run)
        raise(SIGSEGV);
    poll_input();
    uint32_t mask = 0;
    for (unsigned id = 0; id < 16; ++id)
        if (input_state(0, RETRO_DEVICE_JOYPAD, 0, id))
            mask |= 1u << id;
    // Asked anew in each frame, so a changed option shows in the next picture. No answer or a null
    // value counts as not cold.
    struct retro_variable palette = {"fake_palette", NULL};
    const int cold = env(RETRO_ENVIRONMENT_GET_VARIABLE, &palette) && palette.value && strcmp(palette.value, "cold") == 0;
    // Ids 0 to 7 go to red, 8 to 15 to green, the seed's low byte to blue. With B (0) and A (8)
    // held and seed 2 the pixel is 0xFF010102; cold sets blue's top bit, making it 0xFF010182.
    const uint32_t colour = 0xFF000000u | ((mask & 0xFFu) << 16) | (((mask >> 8) & 0xFFu) << 8) | (state_seed & 0xFFu)
                            | (cold ? 0x80u : 0u);
    for (int i = 0; i < W * H; ++i)
        frame[i] = colour;
    video(frame, W, H, W * 4);
    const int tone = (mask >> RETRO_DEVICE_ID_JOYPAD_A) & 1;
    for (int i = 0; i < FRAMES_PER_RUN; ++i) {
        int16_t v = 0;
        // The integer division gives 54 samples for each half wave.
        if (tone)
            v = ((phase++ / (RATE / 880)) & 1) ? 8000 : -8000;
        samples[2 * i] = samples[2 * i + 1] = v;
    }
    audio(samples, FRAMES_PER_RUN);
    // Counted after the frame is drawn, so a held Start changes the colour from the next run on.
    if (mask & (1u << RETRO_DEVICE_ID_JOYPAD_START))
        state_seed++;
}

RETRO_API size_t retro_serialize_size(void) { return 4; }
// A larger buffer is accepted here and only its first four bytes are written, while loading
// insists on exactly four.
RETRO_API bool retro_serialize(void *data, size_t size)
{
    if (size < 4)
        return false;
    memcpy(data, &state_seed, 4);
    return true;
}
RETRO_API bool retro_unserialize(const void *data, size_t size)
{
    if (size != 4)
        return false;
    memcpy(&state_seed, data, 4);
    return true;
}
RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned index, bool enabled, const char *code) { (void)index; (void)enabled; (void)code; }

RETRO_API bool retro_load_game(const struct retro_game_info *game)
{
    // Cleared before the first word is looked at, so a crash or aspect setting from an earlier
    // game does not carry over.
    crash_on_run = 0;
    no_aspect = 0;
    const char *data = game && game->data ? (const char *)game->data : "";
    // Without a game the size is 0, which skips every comparison below and loads an ordinary game.
    const size_t size = game ? game->size : 0;
    if (size >= 4 && memcmp(data, "FAIL", 4) == 0)
        return false;
    if (size >= 8 && memcmp(data, "HWRENDER", 8) == 0) {
        struct retro_hw_render_callback hw;
        memset(&hw, 0, sizeof hw);
        hw.context_type = RETRO_HW_CONTEXT_OPENGL;
        // Loading goes on only when the host accepts the request; the frames are drawn in software
        // either way.
        if (!env(RETRO_ENVIRONMENT_SET_HW_RENDER, &hw))
            return false;
    }
    if (size >= 5 && memcmp(data, "CRASH", 5) == 0)
        crash_on_run = 1;
    if (size >= 8 && memcmp(data, "NOASPECT", 8) == 0)
        no_aspect = 1;
    enum retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    env(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format);
    // The third label is only blanks, a case for the host's label handling; the entry with a null
    // description ends the list.
    static const struct retro_input_descriptor descriptors[] = {
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "Jump"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Fire"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "  "},
        {0, 0, 0, 0, NULL},
    };
    env(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, (void *)descriptors);
    return true;
}

RETRO_API bool retro_load_game_special(unsigned type, const struct retro_game_info *info, size_t num)
{
    (void)type; (void)info; (void)num;
    return false;
}
RETRO_API void retro_unload_game(void) {}
RETRO_API unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }
RETRO_API void *retro_get_memory_data(unsigned id) { (void)id; return NULL; }
RETRO_API size_t retro_get_memory_size(unsigned id) { (void)id; return 0; }
