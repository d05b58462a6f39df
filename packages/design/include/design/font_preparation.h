#pragma once

#include <thread>

namespace tarvo {

// Filling the font database (fontconfig reads its configuration and lists
// every system font) and registering the application's own fonts (the display
// fonts and the icon font) take tens of milliseconds before the first text can
// be laid out. Made once the GUI application exists, this does both on a
// worker while the start-up goes on. Whoever lays out text with those fonts
// first calls DisplayFonts::ensureRegistered() and IconCatalogue::fontFamily(),
// which wait for what the worker has left. Joined when it goes (before the
// application object).
class FontPreparation
{
public:
    FontPreparation();
    ~FontPreparation();
    FontPreparation(const FontPreparation &) = delete;
    FontPreparation &operator=(const FontPreparation &) = delete;

    // Waits until the fonts are ready.
    void wait();

    // Whether a preparation exists in this process: what only needs the fonts
    // before text is drawn leaves the registration to it.
    static bool underway();

private:
    std::thread m_worker;
};

} // namespace tarvo
