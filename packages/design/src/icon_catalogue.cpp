#include "design/icon_catalogue.h"

#include <QHash>

namespace tarvo::IconCatalogue {

namespace {

struct Entry { const char *name; int code; const char *path; const char *substitute; const char *sf; };

// Filled glyphs.
const Entry kIcons[] = {
    {"home", 0xe88a, "M10 20v-6h4v6h5v-8h3L12 3 2 12h3v8z", "cup.house", "house.fill"},
    {"home_outlined", 0xf107, "M12 5.69l5 4.5V18h-2v-6H9v6H7v-7.81l5-4.5M12 3L2 12h3v8h6v-6h2v6h6v-8h3L12 3z", "cup.house", "house"},
    {"settings", 0xe8b8, "M19.14 12.94c.04-.3.06-.61.06-.94 0-.32-.02-.64-.07-.94l2.03-1.58c.18-.14.23-.41.12-.61l-1.92-3.32c-.12-.22-.37-.29-.59-.22l-2.39.96c-.5-.38-1.03-.7-1.62-.94l-.36-2.54c-.04-.24-.24-.41-.48-.41h-3.84c-.24 0-.43.17-.47.41l-.36 2.54c-.59.24-1.13.57-1.62.94l-2.39-.96c-.22-.08-.47 0-.59.22L2.74 8.87c-.12.21-.08.47.12.61l2.03 1.58c-.05.3-.09.63-.09.94s.02.64.07.94l-2.03 1.58c-.18.14-.23.41-.12.61l1.92 3.32c.12.22.37.29.59.22l2.39-.96c.5.38 1.03.7 1.62.94l.36 2.54c.05.24.24.41.48.41h3.84c.24 0 .44-.17.47-.41l.36-2.54c.59-.24 1.13-.56 1.62-.94l2.39.96c.22.08.47 0 .59-.22l1.92-3.32c.12-.22.07-.47-.12-.61l-2.01-1.58zM12 15.6c-1.98 0-3.6-1.62-3.6-3.6s1.62-3.6 3.6-3.6 3.6 1.62 3.6 3.6-1.62 3.6-3.6 3.6z", "cup.gear", "gearshape"},
    {"person", 0xe7fd, "M12 12c2.21 0 4-1.79 4-4s-1.79-4-4-4-4 1.79-4 4 1.79 4 4 4zm0 2c-2.67 0-8 1.34-8 4v2h16v-2c0-2.66-5.33-4-8-4z", "cup.person", "person.fill"},
    {"lock", 0xe897, "M18 8h-1V6c0-2.76-2.24-5-5-5S7 3.24 7 6v2H6c-1.1 0-2 .9-2 2v10c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V10c0-1.1-.9-2-2-2zm-6 9c-1.1 0-2-.9-2-2s.9-2 2-2 2 .9 2 2-.9 2-2 2zm3.1-9H8.9V6c0-1.71 1.39-3.1 3.1-3.1 1.71 0 3.1 1.39 3.1 3.1v2z", "cup.lock", "lock.fill"},
    {"play_arrow", 0xe037, "M8 5v14l11-7z", "cup.play", "play.fill"},
    {"pause", 0xe034, "M6 19h4V5H6v14zm8-14v14h4V5h-4z", "cup.pause", "pause.fill"},
    {"search", 0xe8b6, "M15.5 14h-.79l-.28-.27C15.41 12.59 16 11.11 16 9.5 16 5.91 13.09 3 9.5 3S3 5.91 3 9.5 5.91 16 9.5 16c1.61 0 3.09-.59 4.23-1.57l.27.28v.79l5 4.99L20.49 19l-4.99-5zm-6 0C7.01 14 5 11.99 5 9.5S7.01 5 9.5 5 14 7.01 14 9.5 11.99 14 9.5 14z", "cup.search", "magnifyingglass"},
    {"favorite", 0xe87d, "M12 21.35l-1.45-1.32C5.4 15.36 2 12.28 2 8.5 2 5.42 4.42 3 7.5 3c1.74 0 3.41.81 4.5 2.09C13.09 3.81 14.76 3 16.5 3 19.58 3 22 5.42 22 8.5c0 3.78-3.4 6.86-8.55 11.54L12 21.35z", "cup.heart", "heart.fill"},
    {"favorite_border", 0xe87e, "M16.5 3c-1.74 0-3.41.81-4.5 2.09C10.91 3.81 9.24 3 7.5 3 4.42 3 2 5.42 2 8.5c0 3.78 3.4 6.86 8.55 11.54L12 21.35l1.45-1.32C18.6 15.36 22 12.28 22 8.5 22 5.42 19.58 3 16.5 3zm-4.4 15.55l-.1.1-.1-.1C7.14 14.24 4 11.39 4 8.5 4 6.5 5.5 5 7.5 5c1.54 0 3.04.99 3.57 2.36h1.87C13.46 5.99 14.96 5 16.5 5c2 0 3.5 1.5 3.5 3.5 0 2.89-3.14 5.74-7.9 10.05z", "cup.heart", "heart"},
    {"star", 0xe838, "M12 17.27L18.18 21l-1.64-7.03L22 9.24l-7.19-.61L12 2 9.19 8.63 2 9.24l5.46 4.73L5.82 21z", "cup.star", "star.fill"},
    {"star_border", 0xe83a, "M22 9.24l-7.19-.62L12 2 9.19 8.63 2 9.24l5.46 4.73L5.82 21 12 17.27 18.18 21l-1.63-7.03L22 9.24zM12 15.4l-3.76 2.27 1-4.28-3.32-2.88 4.38-.38L12 6.1l1.71 4.04 4.38.38-3.32 2.88 1 4.28L12 15.4z", "cup.star", "star"},
    {"close", 0xe5cd, "M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 17.59 13.41 12z", nullptr, "xmark"},
    {"check", 0xe5ca, "M9 16.17L4.83 12l-1.42 1.41L9 19 21 7l-1.41-1.41z", nullptr, "checkmark"},
    {"add", 0xe145, "M19 13h-6v6h-2v-6H5v-2h6V5h2v6h6v2z", nullptr, "plus"},
    {"arrow_back", 0xe5c4, "M20 11H7.83l5.59-5.59L12 4l-8 8 8 8 1.41-1.41L7.83 13H20v-2z", nullptr, "chevron.left"},
    {"arrow_upward", 0xe5d8, "M4 12l1.41 1.41L11 7.83V20h2V7.83l5.58 5.59L20 12l-8-8-8 8z", nullptr, "arrow.up"},
    {"chevron_right", 0xe5cc, "M10 6L8.59 7.41 13.17 12l-4.58 4.59L10 18l6-6z", "cup.chevron_forward", "chevron.right"},
    {"more_vert", 0xe5d4, "M12 8c1.1 0 2-.9 2-2s-.9-2-2-2-2 .9-2 2 .9 2 2 2zm0 2c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 2-2-.9-2-2-2zm0 6c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 2-2-.9-2-2-2z", nullptr, "ellipsis"},
    {"folder", 0xe2c7, "M10 4H4c-1.1 0-1.99.9-1.99 2L2 18c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V8c0-1.1-.9-2-2-2h-8l-2-2z", "cup.folder", "folder.fill"},
    {"movie", 0xe02c, "M18 4l2 4h-3l-2-4h-2l2 4h-3l-2-4H8l2 4H7L5 4H4c-1.1 0-1.99.9-1.99 2L2 18c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V4h-4z", "cup.film", "film"},
    {"music_note", 0xe405, "M12 3v10.55c-.59-.34-1.27-.55-2-.55-2.21 0-4 1.79-4 4s1.79 4 4 4 4-1.79 4-4V7h4V3h-6z", "cup.music_note", "music.note"},
    {"tv", 0xe333, "M21 3H3c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h5v2h8v-2h5c1.1 0 1.99-.9 1.99-2L23 5c0-1.1-.9-2-2-2zm0 14H3V5h18v12z", "cup.tv", "tv"},
    {"live_tv", 0xe639, "M21 6h-7.59l3.29-3.29L16 2l-4 4-4-4-.71.71L10.59 6H3c-1.1 0-2 .89-2 2v12c0 1.1.9 2 2 2h18c1.1 0 2-.9 2-2V8c0-1.11-.9-2-2-2zm0 14H3V8h18v12zM9 10v8l7-4z", "cup.tv", "tv"},
    {"live_tv_outlined", 0xe63a, "M21 6h-7.59l3.29-3.29L16 2l-4 4-4-4-.71.71L10.59 6H3c-1.1 0-2 .89-2 2v12c0 1.1.9 2 2 2h18c1.1 0 2-.9 2-2V8c0-1.11-.9-2-2-2zm0 14H3V8h18v12zM9 10v8l7-4z", "cup.tv", "tv"},
    {"download", 0xf090, "M19 9h-4V3H9v6H5l7 7 7-7zM5 18v2h14v-2H5z", "cup.cloud_download", "arrow.down.circle"},
    {"download_for_offline", 0xf000, "M12 2C6.49 2 2 6.49 2 12s4.49 10 10 10 10-4.49 10-10S17.51 2 12 2zm-1 8V6h2v4h3l-4 4-4-4h3zm6 7H7v-2h10v2z", "cup.arrow_down_circle_fill", "arrow.down.circle.fill"},
    {"delete", 0xe872, "M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zM19 4h-3.5l-1-1h-5l-1 1H5v2h14V4z", "cup.bin", "trash"},
    {"visibility", 0xe8f4, "M12 4.5C7 4.5 2.73 7.61 1 12c1.73 4.39 6 7.5 11 7.5s9.27-3.11 11-7.5c-1.73-4.39-6-7.5-11-7.5zM12 17c-2.76 0-5-2.24-5-5s2.24-5 5-5 5 2.24 5 5-2.24 5-5 5zm0-8c-1.66 0-3 1.34-3 3s1.34 3 3 3 3-1.34 3-3-1.34-3-3-3z", "cup.eye", "eye"},
    {"visibility_off", 0xe8f5, "M12 7c2.76 0 5 2.24 5 5 0 .65-.13 1.26-.36 1.83l2.92 2.92c1.51-1.26 2.7-2.89 3.43-4.75-1.73-4.39-6-7.5-11-7.5-1.4 0-2.74.25-3.98.7l2.16 2.16C10.74 7.13 11.35 7 12 7zM2 4.27l2.28 2.28.46.46C3.08 8.3 1.78 10.02 1 12c1.73 4.39 6 7.5 11 7.5 1.55 0 3.03-.3 4.38-.84l.42.42L19.73 22 21 20.73 3.27 3 2 4.27zM7.53 9.8l1.55 1.55c-.05.21-.08.43-.08.65 0 1.66 1.34 3 3 3 .22 0 .44-.03.65-.08l1.55 1.55c-.67.33-1.41.53-2.2.53-2.76 0-5-2.24-5-5 0-.79.2-1.53.53-2.2z", "cup.eye_slash", "eye.slash"},
    {"notifications", 0xe7f4, "M12 22c1.1 0 2-.9 2-2h-4c0 1.1.89 2 2 2zm6-6v-5c0-3.07-1.64-5.64-4.5-6.32V4c0-.83-.67-1.5-1.5-1.5s-1.5.67-1.5 1.5v.68C7.63 5.36 6 7.92 6 11v5l-2 2v1h16v-1l-2-2z", "cup.bell", "bell.fill"},
    {"info_outline", 0xe88f, "M11 7h2v2h-2zm0 4h2v6h-2zm1-9C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 18c-4.41 0-8-3.59-8-8s3.59-8 8-8 8 3.59 8 8-3.59 8-8 8z", "cup.info", "info.circle"},
    {"help_outline", 0xe8fd, "M11 18h2v-2h-2v2zm1-16C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 18c-4.41 0-8-3.59-8-8s3.59-8 8-8 8 3.59 8 8-3.59 8-8 8zm0-14c-2.21 0-4 1.79-4 4h2c0-1.1.9-2 2-2s2 .9 2 2c0 2-3 1.75-3 5h2c0-2.25 3-2.5 3-5 0-2.21-1.79-4-4-4z", "cup.question_circle", "questionmark.circle"},
    {"shuffle", 0xe043, "M10.59 9.17L5.41 4 4 5.41l5.17 5.17 1.42-1.41zM14.5 4l2.04 2.04L4 18.59 5.41 20 17.96 7.46 20 9.5V4h-5.5zm.33 9.41l-1.41 1.41 3.13 3.13L14.5 20H20v-5.5l-2.04 2.04-3.13-3.13z", "cup.shuffle", "shuffle"},
    {"volume_up", 0xe050, "M3 9v6h4l5 5V4L7 9H3zm13.5 3c0-1.77-1.02-3.29-2.5-4.03v8.05c1.48-.73 2.5-2.25 2.5-4.02zM14 3.23v2.06c2.89.86 5 3.54 5 6.71s-2.11 5.85-5 6.71v2.06c4.01-.91 7-4.49 7-8.77s-2.99-7.86-7-8.77z", "cup.speaker_3", "speaker.wave.3.fill"},
    {"sync", 0xe627, "M12 4V1L8 5l4 4V6c3.31 0 6 2.69 6 6 0 1.01-.25 1.97-.7 2.8l1.46 1.46C19.54 15.03 20 13.57 20 12c0-4.42-3.58-8-8-8zm0 14c-3.31 0-6-2.69-6-6 0-1.01.25-1.97.7-2.8L5.24 7.74C4.46 8.97 4 10.43 4 12c0 4.42 3.58 8 8 8v3l4-4-4-4v3z", nullptr, "arrow.triangle.2.circlepath"},
    {"refresh", 0xe5d5, "M17.65 6.35C16.2 4.9 14.21 4 12 4c-4.42 0-7.99 3.58-7.99 8s3.57 8 7.99 8c3.73 0 6.84-2.55 7.73-6h-2.08c-.82 2.33-3.04 4-5.65 4-3.31 0-6-2.69-6-6s2.69-6 6-6c1.66 0 3.14.69 4.22 1.78L13 11h7V4l-2.35 2.35z", nullptr, "arrow.clockwise"},
    {"cloud_done", 0xe2bf, "M19.35 10.04C18.67 6.59 15.64 4 12 4 9.11 4 6.6 5.64 5.35 8.04 2.34 8.36 0 10.91 0 14c0 3.31 2.69 6 6 6h13c2.76 0 5-2.24 5-5 0-2.64-2.05-4.78-4.65-4.96zM10 17l-3.5-3.5 1.41-1.41L10 14.17 15.18 9l1.41 1.41L10 17z", nullptr, "checkmark.icloud"},
    {"sync_problem", 0xe629, "M3 12c0 2.21.91 4.2 2.36 5.64L3 20h6v-6l-2.24 2.24C5.68 15.15 5 13.66 5 12c0-2.61 1.67-4.83 4-5.65V4.26C5.55 5.15 3 8.27 3 12zm8 5h2v-2h-2v2zM21 4h-6v6l2.24-2.24C18.32 8.85 19 10.34 19 12c0 2.61-1.67 4.83-4 5.65v2.09c3.45-.89 6-4.01 6-7.74 0-2.21-.91-4.2-2.36-5.64L21 4zm-10 9h2V7h-2v6z", nullptr, "exclamationmark.arrow.triangle.2.circlepath"},
    {"exit_to_app", 0xe879, "M10.09 15.59L11.5 17l5-5-5-5-1.41 1.41L12.67 11H3v2h9.67l-2.58 2.59zM19 3H5c-1.11 0-2 .9-2 2v4h2V5h14v14H5v-4H3v4c0 1.1.89 2 2 2h14c1.1 0 2-.9 2-2V5c0-1.1-.9-2-2-2z", nullptr, "rectangle.portrait.and.arrow.right"},
    {"wifi", 0xe63e, "M1 9l2 2c4.97-4.97 13.03-4.97 18 0l2-2C16.93 2.93 7.08 2.93 1 9zm8 8l3 3 3-3c-1.65-1.66-4.34-1.66-6 0zm-4-4l2 2c2.76-2.76 7.24-2.76 10 0l2-2C15.14 9.14 8.87 9.14 5 13z", "cup.wifi", "wifi"},
    {"category", 0xe574, "M12 2l-5.5 9h11z M17.5 13.5a4 4 0 1 0 0 8 4 4 0 1 0 0-8z M3 13.5h8v8H3z", "cup.square_grid_2x2", "square.grid.2x2"},
    {"tune", 0xe429, "M3 17v2h6v-2H3zM3 5v2h10V5H3zm10 16v-2h8v-2h-8v-2h-2v6h2zM7 9v2H3v2h4v2h2V9H7zm14 4v-2H11v2h10zm-6-4h2V7h4V5h-4V3h-2v6z", "cup.slider_horizontal_3", "slider.horizontal.3"},
    {"subtitles", 0xe048, "M20 4H4c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V6c0-1.1-.9-2-2-2zM4 12h4v2H4v-2zm10 6H4v-2h10v2zm6 0h-4v-2h4v2zm0-4H10v-2h10v2z", "cup.captions_bubble", "captions.bubble"},
    {"calendar_today", 0xe935, "M20 3h-1V1h-2v2H7V1H5v2H4c-1.1 0-2 .9-2 2v16c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V5c0-1.1-.9-2-2-2zm0 18H4V8h16v13z", "cup.calendar", "calendar"},
    {"schedule", 0xe8b5, "M11.99 2C6.47 2 2 6.48 2 12s4.47 10 9.99 10C17.52 22 22 17.52 22 12S17.52 2 11.99 2zM12 20c-4.42 0-8-3.58-8-8s3.58-8 8-8 8 3.58 8 8-3.58 8-8 8zm.5-13H11v6l5.25 3.15.75-1.23-4.5-2.67z", "cup.clock", "clock"},
    {"devices", 0xe1b1, "M4 6h18V4H4c-1.1 0-2 .9-2 2v11H0v3h14v-3H4V6zm19 2h-6c-.55 0-1 .45-1 1v10c0 .55.45 1 1 1h6c.55 0 1-.45 1-1V9c0-.55-.45-1-1-1zm-1 9h-4v-7h4v7z", "cup.device_phone_portrait", "ipad.and.iphone"},
    {"palette", 0xe40a, "M12 3c-4.97 0-9 4.03-9 9s4.03 9 9 9c.83 0 1.5-.67 1.5-1.5 0-.39-.15-.74-.39-1.01-.23-.26-.38-.61-.38-.99 0-.83.67-1.5 1.5-1.5H16c2.76 0 5-2.24 5-5 0-4.42-4.03-8-9-8zm-5.5 9c-.83 0-1.5-.67-1.5-1.5S5.67 9 6.5 9 8 9.67 8 10.5 7.33 12 6.5 12zm3-4C8.67 8 8 7.33 8 6.5S8.67 5 9.5 5s1.5.67 1.5 1.5S10.33 8 9.5 8zm5 0c-.83 0-1.5-.67-1.5-1.5S13.67 5 14.5 5s1.5.67 1.5 1.5S15.33 8 14.5 8zm3 4c-.83 0-1.5-.67-1.5-1.5S16.67 9 17.5 9s1.5.67 1.5 1.5-.67 1.5-1.5 1.5z", "cup.paintbrush", "paintpalette"},
    {"format_size", 0xe245, "M9 4v3h5v12h3V7h5V4H9zm-6 8h3v7h3v-7h3V9H3v3z", "cup.textformat_size", "textformat.size"},
    {"list", 0xe896, "M3 13h2v-2H3v2zm0 4h2v-2H3v2zm0-8h2V7H3v2zm4 4h14v-2H7v2zm0 4h14v-2H7v2zM7 7v2h14V7H7z", nullptr, "list.bullet"},
    {"brightness_6", 0xe3ac, "M20 15.31L23.31 12 20 8.69V4h-4.69L12 .69 8.69 4H4v4.69L.69 12 4 15.31V20h4.69L12 23.31 15.31 20H20v-4.69zM12 18V6c3.31 0 6 2.69 6 6s-2.69 6-6 6z", nullptr, "sun.max"},
};

// Outline substitutes, stroked at 1.6 px in the 24 x 24 box.
struct Substitute { const char *name; const char *path; bool stroked; };
const Substitute kSubstitutes[] = {
    {"cup.house", "M3.5 11.5L12 4l8.5 7.5M6 9.5V20h4.5v-5.5h3V20H18V9.5", true},
    {"cup.gear", "M12 2.8v2.6M12 18.6v2.6M2.8 12h2.6M18.6 12h2.6M5.5 5.5l1.8 1.8M16.7 16.7l1.8 1.8M5.5 18.5l1.8-1.8M16.7 7.3l1.8-1.8M18 12a6 6 0 1 1-12 0a6 6 0 1 1 12 0zM14.5 12a2.5 2.5 0 1 1-5 0a2.5 2.5 0 1 1 5 0z", true},
    {"cup.person", "M15.5 8a3.5 3.5 0 1 1-7 0a3.5 3.5 0 1 1 7 0zM4.5 20.5c0-4 3.4-6.5 7.5-6.5s7.5 2.5 7.5 6.5z", true},
    {"cup.lock", "M6 10.5h12v10H6zM8.5 10.5V7.5a3.5 3.5 0 0 1 7 0v3", true},
    {"cup.paintbrush", "M19.5 3.5l-9 9M10.5 12.5c-2 0-3.5 1.5-3.5 3.5c0 1.5-1 2.5-2.5 3c3.5 1.5 8 .5 8-3.5c0-1-.8-2-2-3z", true},
    {"cup.textformat_size", "M3 19l4.5-11L12 19M4.8 15h5.4M12.5 19l5-14l5 14M14.5 14.5h6", true},
    {"cup.play", "M7.5 4.8v14.4a.8.8 0 0 0 1.2.7l11-7.2a.8.8 0 0 0 0-1.4l-11-7.2a.8.8 0 0 0-1.2.7z", true},
    {"cup.pause", "M8 5v14M16 5v14", true},
    {"cup.shuffle", "M3 7h3.5c4 0 6.5 10 11 10H21M18.5 14.5L21 17l-2.5 2.5M3 17h3.5c1.7 0 3-1.6 4-3.5M13.5 10.5c1-1.9 2.3-3.5 4-3.5H21M18.5 4.5L21 7l-2.5 2.5", true},
    {"cup.speaker_3", "M4 9.5h3.5L12 5.5v13l-4.5-4H4zM15 9.5a3.5 3.5 0 0 1 0 5M17.3 7.3a6.5 6.5 0 0 1 0 9.4M19.6 5a9.8 9.8 0 0 1 0 14", true},
    {"cup.wifi", "M2.5 9a13.5 13.5 0 0 1 19 0M5.5 12.3a9.2 9.2 0 0 1 13 0M8.6 15.5a4.8 4.8 0 0 1 6.8 0M12 19.2h.01", true},
    {"cup.bell", "M6 17V11a6 6 0 0 1 12 0v6l1.5 1.5h-15zM10 20.5a2 2 0 0 0 4 0", true},
    {"cup.info", "M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0zM12 11v6M12 7.5h.01", true},
    {"cup.question_circle", "M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0zM9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.6.3-1 .9-1 1.6v.6M12 17h.01", true},
    {"cup.folder", "M3 6.5h6.5l2 2H21V19H3z", true},
    {"cup.film", "M4 4.5h16v15H4zM8 4.5v15M16 4.5v15M4 9h4M4 15h4M16 9h4M16 15h4", true},
    {"cup.music_note", "M9 17.5V5.5l10-2v12M9 17.5a2.5 2.5 0 1 1-5 0a2.5 2.5 0 1 1 5 0zM19 15.5a2.5 2.5 0 1 1-5 0a2.5 2.5 0 1 1 5 0z", true},
    {"cup.tv", "M3 5h18v12H3zM8 20.5h8", true},
    {"cup.cloud_download", "M7 18a4.5 4.5 0 0 1-.5-9a6 6 0 0 1 11.5 1.5a3.8 3.8 0 0 1-.5 7.5M12 11v9M9 17l3 3l3-3", true},
    {"cup.arrow_down_circle_fill", "M12 2.5a9.5 9.5 0 1 0 0 19a9.5 9.5 0 1 0 0-19zM11 6.5h2v7.2l2.8-2.8l1.4 1.4L12 17.5l-5.2-5.2l1.4-1.4l2.8 2.8z", false},
    {"cup.bin", "M4 6.5h16M9.5 6.5V4h5v2.5M6 6.5l1 14h10l1-14M10 10.5v6M14 10.5v6", true},
    {"cup.search", "M17 10.5a6.5 6.5 0 1 1-13 0a6.5 6.5 0 1 1 13 0zM15.2 15.2l5.3 5.3", true},
    {"cup.heart", "M12 20s-8-4.8-8-10.5a4.5 4.5 0 0 1 8-2.8a4.5 4.5 0 0 1 8 2.8C20 15.2 12 20 12 20z", true},
    {"cup.star", "M12 3.5l2.6 5.4l5.9.8l-4.3 4.1l1.1 5.9L12 16.9l-5.3 2.8l1.1-5.9l-4.3-4.1l5.9-.8z", true},
    {"cup.eye", "M2 12s3.5-6.5 10-6.5S22 12 22 12s-3.5 6.5-10 6.5S2 12 2 12zM15 12a3 3 0 1 1-6 0a3 3 0 1 1 6 0z", true},
    {"cup.eye_slash", "M2 12s3.5-6.5 10-6.5S22 12 22 12s-3.5 6.5-10 6.5S2 12 2 12zM15 12a3 3 0 1 1-6 0a3 3 0 1 1 6 0zM4 4l16 16", true},
    {"cup.chevron_forward", "M9 5l7 7l-7 7", true},
    {"cup.square_grid_2x2", "M4 4h7v7H4zM13 4h7v7h-7zM4 13h7v7H4zM13 13h7v7h-7z", true},
    {"cup.slider_horizontal_3", "M3 6h18M3 12h18M3 18h18M8 4v4M15 10v4M10 16v4", true},
    {"cup.captions_bubble", "M3.5 4.5h17v12H9l-4.5 3.5v-3.5h-1zM7 9.5h4M13 9.5h4M7 13h7", true},
    {"cup.calendar", "M3.5 5.5h17v15h-17zM3.5 10h17M8 3v4M16 3v4", true},
    {"cup.clock", "M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0zM12 7v5l3.5 2", true},
    {"cup.device_phone_portrait", "M7 2.5h10v19H7zM10.5 18.5h3", true},
};

const QHash<QString, const Entry *> &iconIndex()
{
    static const QHash<QString, const Entry *> index = [] {
        QHash<QString, const Entry *> h;
        for (const Entry &e : kIcons)
            h.insert(QLatin1String(e.name), &e);
        return h;
    }();
    return index;
}

const QHash<QString, QRgb> &colorOverrides()
{
    static const QHash<QString, QRgb> overrides = [] {
        QHash<QString, QRgb> h;
        auto add = [&h](std::initializer_list<const char *> names, QRgb c) {
            for (const char *n : names)
                h.insert(QLatin1String(n), c);
        };
        add({"palette", "color_lens", "shuffle", "live_tv", "live_tv_outlined", "tv"}, 0xFFAF52DE);
        add({"brightness_6", "brightness_medium", "category"}, 0xFFFF9500);
        add({"text_fields", "format_size", "list", "wifi", "info_outline", "home", "folder", "view_sidebar"},
            0xFF007AFF);
        add({"play_arrow", "download", "download_for_offline"}, 0xFF34C759);
        add({"volume_up", "notifications", "notifications_none", "movie"}, 0xFFFF3B30);
        add({"lock", "lock_outline", "tune"}, 0xFF8E8E93);
        add({"help_outline"}, 0xFF5856D6);
        add({"music_note", "favorite"}, 0xFFFF2D55);
        add({"star"}, 0xFFFFCC00);
        add({"subtitles", "opacity"}, 0xFF5AC8FA);
        return h;
    }();
    return overrides;
}

} // namespace

bool contains(const QString &icon) { return iconIndex().contains(icon); }

QStringList names()
{
    QStringList out;
    for (const Entry &e : kIcons)
        out.append(QLatin1String(e.name));
    return out;
}

Glyph materialGlyph(const QString &icon)
{
    if (const Entry *e = iconIndex().value(icon))
        return {QLatin1String(e->path), false};
    return {};
}

QString cupertinoGlyphFor(const QString &icon)
{
    const Entry *e = iconIndex().value(icon);
    return e && e->substitute ? QString::fromLatin1(e->substitute) : icon;
}

Glyph glyph(const QString &glyphName)
{
    for (const Substitute &s : kSubstitutes)
        if (glyphName == QLatin1String(s.name))
            return {QLatin1String(s.path), s.stroked};
    return materialGlyph(glyphName);
}

QString sfSymbolNameFor(const QString &icon)
{
    const Entry *e = iconIndex().value(icon);
    return e && e->sf ? QString::fromLatin1(e->sf) : QString();
}

int codePoint(const QString &icon)
{
    const Entry *e = iconIndex().value(icon);
    return e ? e->code : 0;
}

QColor appleSettingsIconColor(const QString &icon)
{
    static const QRgb fallback[] = {0xFF34C759, 0xFF007AFF, 0xFFFF9500, 0xFFFF3B30, 0xFFAF52DE,
                                    0xFF5AC8FA, 0xFFFF2D55, 0xFF5856D6, 0xFFFFCC00, 0xFF30B0C7};
    if (auto it = colorOverrides().find(icon); it != colorOverrides().end())
        return QColor::fromRgba(*it);
    return QColor::fromRgba(fallback[codePoint(icon) % 10]);
}

} // namespace tarvo::IconCatalogue
