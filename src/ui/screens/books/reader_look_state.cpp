/*
 * Derives the reader's colours, sizes and tint opacities from the settings value, the invert flag
 * and the application's darkness, computing them anew at each read. The setters of the settings go
 * through change(), which builds a complete new value, and applyReaderSettings(), which installs
 * it, signals and then stores it. The invert flag has its own path and its own key.
 * appearanceChanged makes bindings read everything again, while chapterStyleChanged is kept for
 * changes that affect the chapters' style.
 */
#include "ui/screens/books/reader_look_state.h"

#include "ui/screens/books/book_reader_screen_model.h"
#include "ui/screens/books/reader_worker.h"

#include <async_support/detached_task.h>
#include <typed_preference_store/preference_store.h>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

constexpr const char *kInvertKey = "book_reader_fixed_layout_invert";

// Reads the value as 0xAARRGGBB and keeps its alpha, which QColor's plain QRgb constructor would
// ignore.
QColor lookArgb(quint32 value) { return QColor::fromRgba(value); }

ReaderThemeColors themeColors(ReaderPageTheme theme, bool appDark)
{
    switch (theme) {
    case ReaderPageTheme::paper: return {lookArgb(0xFFF4ECD8), lookArgb(0xFF3E3023), lookArgb(0xFF6B4E2A), false};
    case ReaderPageTheme::quiet: return {lookArgb(0xFFE8E4DA), lookArgb(0xFF413E37), lookArgb(0xFF5A4B33), false};
    case ReaderPageTheme::calm: return {lookArgb(0xFF2A2C2E), lookArgb(0xFFCBCED1), lookArgb(0xFF8AB4F8), true};
    case ReaderPageTheme::night: return {lookArgb(0xFF000000), lookArgb(0xFFB8B8B8), lookArgb(0xFF6FA8FF), true};
    // The original theme has no colours of its own: it leaves the switch and takes the dark or
    // light set by appDark.
    case ReaderPageTheme::original: break;
    }
    return appDark ? ReaderThemeColors{lookArgb(0xFF121212), lookArgb(0xFFE7E7E7), lookArgb(0xFF8AB4F8), true}
                   : ReaderThemeColors{lookArgb(0xFFFAFAFA), lookArgb(0xFF222222), lookArgb(0xFF1B4F9C), false};
}

} // namespace

ReaderLookState::ReaderLookState(BookReaderScreenModel &session) : QObject(&session), m_session(session) {}

void ReaderLookState::loadPreferences()
{
    BookReaderServices *services = m_session.services();
    PreferenceStore *store = services ? services->store.get() : nullptr;
    if (!store)
        return;
    // The invert flag is read first, so it stays loaded if reading the settings throws; m_settings
    // then keeps the value it had. The signal after the block is sent either way.
    try {
        m_invert = store->getBool(QString::fromLatin1(kInvertKey)).value_or(false);
        const QString settings = store->getString(QString::fromLatin1(kReaderSettingsKey)).value_or(QString());
        m_settings = settings.isEmpty() ? ReaderSettings() : ReaderSettings::decode(settings);
    } catch (const std::exception &error) {
        qCWarning(lcBookReader) << "reader preferences of another kind are ignored:" << error.what();
    }
    emit appearanceChanged();
}

ReaderThemeColors ReaderLookState::pageColors() const { return themeColors(m_settings.pageTheme, m_appDark); }

ReaderThemeColors ReaderLookState::chromeColors() const
{
    const BookReaderScreenModel::Mode mode = m_session.mode();
    // Fixed-layout books ignore the page theme: invert gives light bars with dark text, and
    // without it the bars are dark.
    if (mode == BookReaderScreenModel::Mode::Pdf || mode == BookReaderScreenModel::Mode::Comic)
        return m_invert ? ReaderThemeColors{lookArgb(0xFFF2F2F2), lookArgb(0xFF1A1A1A), lookArgb(0xFF6FA8FF), false}
                        : ReaderThemeColors{lookArgb(0xFF0A0A0A), lookArgb(0xFFFFFFFF), lookArgb(0xFF6FA8FF), true};
    return pageColors();
}

double ReaderLookState::lineHeight() const
{
    switch (m_settings.lineSpacing) {
    case ReaderLineSpacing::tight: return 1.4;
    case ReaderLineSpacing::relaxed: return 1.95;
    case ReaderLineSpacing::normal: break;
    }
    return 1.65;
}

int ReaderLookState::paddingPx() const
{
    return m_settings.margin == ReaderMargin::narrow ? 12 : m_settings.margin == ReaderMargin::wide ? 40 : 22;
}

QString ReaderLookState::fontFamilyName() const
{
    switch (m_settings.fontFamily) {
    case ReaderFontFamily::system: return {};
    case ReaderFontFamily::serif: return QStringLiteral("serif");
    case ReaderFontFamily::sans: return QStringLiteral("sans-serif");
    case ReaderFontFamily::mono: return QStringLiteral("monospace");
    }
    return {};
}

double ReaderLookState::dimOpacity() const
{
    // A brightness of 0.6 leaves 0.4, which gives an opacity of 0.28; even at brightness 0 the
    // tint stops at 0.7. Remainders up to 0.001, such as rounding leaves, count as no dimming.
    const double dim = 1.0 - brightness();
    return dim > 0.001 ? dim * 0.7 : 0.0;
}

double ReaderLookState::warmthOpacity() const
{
    // A warmth of 0.5 gives an opacity of 0.14.
    const double w = warmth();
    return w > 0.001 ? w * 0.28 : 0.0;
}

void ReaderLookState::setAppDark(bool dark)
{
    if (dark == m_appDark)
        return;
    m_appDark = dark;
    emit appearanceChanged();
    // Only the original theme takes its colours from appDark, so under the other themes the
    // chapters' style stays as it is.
    if (m_settings.pageTheme == ReaderPageTheme::original)
        emit chapterStyleChanged();
}

void ReaderLookState::applyReaderSettings(const ReaderSettings &settings)
{
    // Compared before m_settings is overwritten, since the old key is lost afterwards. Both sides
    // go through forLayout(), the same form styleKey() reports, so a change that leaves the key
    // alone, whatever else it alters, sends only appearanceChanged.
    const bool styleChanged = settings.forLayout().epubStyleKey() != m_settings.forLayout().epubStyleKey();
    m_settings = settings;
    emit appearanceChanged();
    if (styleChanged)
        emit chapterStyleChanged();
    m_session.writeString(QString::fromLatin1(kReaderSettingsKey), settings.encode());
}

void ReaderLookState::change(const std::function<void(ReaderSettings::Changes &)> &edit)
{
    // The edit works on a separate set of changes and m_settings stays untouched until
    // applyReaderSettings(), which still needs the old value for its comparison.
    ReaderSettings::Changes changes{};
    edit(changes);
    applyReaderSettings(m_settings.copyWith(changes));
}

void ReaderLookState::setPageTheme(int theme)
{
    // The number comes from the view and is clamped before the cast, so 7 becomes 4 and -1 becomes
    // 0. The other enum setters do the same with their own upper bounds.
    change([theme](auto &c) { c.pageTheme = ReaderPageTheme(std::clamp(theme, 0, 4)); });
}
void ReaderLookState::setFontFamily(int family)
{
    change([family](auto &c) { c.fontFamily = ReaderFontFamily(std::clamp(family, 0, 3)); });
}
void ReaderLookState::setFontScale(double scale)
{
    // Rounds to tenths, so 1.26 becomes 1.3 and the small errors of repeated steps don't build up.
    // No range is applied here; fontScale() reads the value through forLayout().
    change([scale](auto &c) { c.fontScale = std::round(scale * 10.0) / 10.0; });
}
void ReaderLookState::setLineSpacing(int spacing)
{
    change([spacing](auto &c) { c.lineSpacing = ReaderLineSpacing(std::clamp(spacing, 0, 2)); });
}
void ReaderLookState::setMargin(int margin)
{
    change([margin](auto &c) { c.margin = ReaderMargin(std::clamp(margin, 0, 2)); });
}
void ReaderLookState::setJustify(bool on)
{
    change([on](auto &c) { c.justify = on; });
}
void ReaderLookState::setBold(bool on)
{
    change([on](auto &c) { c.bold = on; });
}
void ReaderLookState::setBrightness(double value)
{
    change([value](auto &c) { c.brightness = value; });
}
void ReaderLookState::setWarmth(double value)
{
    change([value](auto &c) { c.warmth = value; });
}

void ReaderLookState::setInvert(bool on)
{
    if (on == m_invert)
        return;
    m_invert = on;
    BookReaderServices *services = m_session.services();
    // Without services or a store the choice still takes effect but isn't stored. The write runs
    // detached, so the signal below doesn't wait for its result.
    if (services && services->store)
        runDetached(services->store->setBool(QString::fromLatin1(kInvertKey), on), lcBookReader, "storing invert");
    emit appearanceChanged();
}

} // namespace tarvo
