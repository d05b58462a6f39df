/*
 * Loads the display and icon fonts on a worker thread, started on construction and joined on
 * destruction, while a process-wide counter tells underway() whether any FontPreparation exists.
 */
#include "design/font_preparation.h"

#include "design/display_fonts.h"
#include "design/icon_catalogue.h"

#include <atomic>

namespace tarvo {

namespace {
std::atomic<int> g_preparations{0};
}

FontPreparation::FontPreparation()
{
    ++g_preparations;
    m_worker = std::thread([] {
        // Lists the system's fonts, then adds the application's own.
        DisplayFonts::ensureRegistered();
        IconCatalogue::fontFamily();
    });
}

FontPreparation::~FontPreparation()
{
    // Joins before counting down, so underway() stays true while the worker runs.
    wait();
    --g_preparations;
}

void FontPreparation::wait()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool FontPreparation::underway() { return g_preparations.load() > 0; }

} // namespace tarvo
