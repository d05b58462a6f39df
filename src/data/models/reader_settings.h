#pragma once

#include "server_core/json_readers.h"

#include <QColor>
#include <QString>

#include <optional>

namespace tarvo {

enum class ReaderPageTheme { original, paper, quiet, calm, night };
enum class ReaderFontFamily { system, serif, sans, mono };
enum class ReaderLineSpacing { tight, normal, relaxed };
enum class ReaderMargin { narrow, normal, wide };

inline constexpr const char *kReaderSettingsKey = "book_reader_settings_v1";

// How the book reader shows text; stored as JSON text.
struct ReaderSettings {
    ReaderPageTheme pageTheme = ReaderPageTheme::original;
    ReaderFontFamily fontFamily = ReaderFontFamily::serif;
    double fontScale = 1.0;
    ReaderLineSpacing lineSpacing = ReaderLineSpacing::normal;
    ReaderMargin margin = ReaderMargin::normal;
    bool justify = false;
    bool bold = false;
    double brightness = 1.0;
    double warmth = 0.0;

    static ReaderSettings decode(const QString &text);
    static ReaderSettings fromJson(const Json &object);
    QString encode() const;
    Json toJson() const;

    struct Changes {
        std::optional<ReaderPageTheme> pageTheme;
        std::optional<ReaderFontFamily> fontFamily;
        std::optional<double> fontScale;
        std::optional<ReaderLineSpacing> lineSpacing;
        std::optional<ReaderMargin> margin;
        std::optional<bool> justify;
        std::optional<bool> bold;
        std::optional<double> brightness;
        std::optional<double> warmth;
    };
    ReaderSettings copyWith(const Changes &changes = {}) const;

    // The settings as the page is laid out with them: a stored font scale,
    // brightness or warmth out of its range (or not a number) is brought into
    // it; the stored value itself is kept.
    ReaderSettings forLayout() const;

    int fontSizePx() const;
    QString epubStyleKey() const;

    bool operator==(const ReaderSettings &) const = default;
};

size_t qHash(const ReaderSettings &settings, size_t seed = 0);

struct ReaderThemeColors {
    QColor background;
    QColor foreground;
    QColor link;
    bool isDark = false;

    QString backgroundCss() const;
    QString foregroundCss() const;
    QString linkCss() const;
};

QString cssColor(const QColor &color);

} // namespace tarvo
