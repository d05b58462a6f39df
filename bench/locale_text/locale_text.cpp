// bench/locale_text LOCALE: a ListView of the locale's every message, formatted
// with sample values, scrolled from top to bottom, beside the same page in English
// in the same program. Prints the p50 and p95 frame intervals of both (three runs
// each, alternating, medians); the last line is "ratio locale/en: X" on p95.
// Run it under Xvfb (xvfb-run -a -s "-screen 0 1920x1080x24").
#include "bench_figures.h"
#include "frame_clock.h"

#include "l10n/app_localizations.h"
#include "l10n/locale_tag.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringListModel>

#include <cstdio>

using namespace tarvo;

namespace {

// Measures what one language's text costs to lay out and scroll. pageTexts turns a catalogue into
// one string per message id, scroll shows such a list in a fresh window and returns its frame
// interval percentiles, and main compares the medians of both languages. The page starts still;
// scrollThrough must be called once the list has a height, since it fixes the end point at that
// moment. The animation always lasts 6 s, so longer text moves faster: a content height of 10000
// in a view of 752 (800 less two margins of 24) travels 9248 px, about 1541 px/s.
const char *kPage = R"(
import QtQuick
Window {
    required property var pageModel
    width: 1280; height: 800; visible: true; color: "#101014"
    property alias view: list
    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: 24
        model: pageModel
        spacing: 6
        delegate: Text {
            width: ListView.view.width
            text: model.display
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#e8e8ee"
            font.pixelSize: 22
        }
        NumberAnimation on contentY {
            id: scroll
            running: false
            from: 0
            duration: 6000
        }
        function scrollThrough() {
            scroll.to = Math.max(0, list.contentHeight - list.height)
            scroll.start()
        }
        function scrolling() { return scroll.running }
    }
}
)";

// Each id from 0 up to the message count yields exactly one row, so both languages scroll lists of
// equal length.
QStringList pageTexts(const AppLocalizations &catalogue)
{
    QStringList texts;
    for (int id = 0; id < AppLocalizations::messageCount(); ++id) {
        QVariantList values;
        const QStringList names = AppLocalizations::messageArgumentNames(id);
        // Values are matched to arguments by position, so they must be appended in the order of
        // the argument names.
        for (int a = 0; a < names.size(); ++a)
            values.append(AppLocalizations::messageArgumentIsNumber(id, a) ? QVariant(3) : QVariant(QStringLiteral("Name")));
        texts.append(catalogue.formatById(id, values));
    }
    return texts;
}

struct Figures {
    double p50 = 0;
    double p95 = 0;
};

// Builds its own engine, model and window on every call, so no run inherits delegates from the one
// before. The declaration order matters: the page holds a plain pointer to the model, and root,
// declared last, is destroyed first.
Figures scroll(const QStringList &texts)
{
    QQmlEngine engine;
    QStringListModel model(texts);
    QQmlComponent component(&engine);
    component.setData(kPage, QUrl());
    // pageModel is a required property, so it has to be given at creation; without it the
    // component creates nothing.
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("pageModel"), QVariant::fromValue(&model)}}));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "locale_text: %s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    auto *view = root->property("view").value<QQuickItem *>();
    bench::FrameClock clock(*window);
    QElapsedTimer settle;
    settle.start();
    // One second of event handling keeps window creation and first layout out of the measured
    // intervals.
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    clock.start();
    // The function is declared on the ListView, not on the window, hence the call through the view
    // alias.
    QMetaObject::invokeMethod(view, "scrollThrough");
    QElapsedTimer limit;
    limit.start();
    QVariant running = true;
    // The 20 s limit ends the loop even if the 6 s animation never reports that it stopped.
    while (running.toBool() && limit.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // An untyped QML function returns a QVariant, so the result must be received as one.
        QMetaObject::invokeMethod(view, "scrolling", Q_RETURN_ARG(QVariant, running));
    }
    const std::vector<double> intervals = clock.stop();
    return {bench::percentile(intervals, 0.5), bench::percentile(intervals, 0.95)};
}

} // namespace

// Exits with 2 for an unsupported locale and, through scroll, with 1 if the page can't be created.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString localeName = app.arguments().value(1, QStringLiteral("de"));
    const auto catalogue = tryLookupAppLocalizations(LocaleTag::parse(localeName));
    if (!catalogue) {
        std::fprintf(stderr, "locale_text: unsupported locale %s\n", qPrintable(localeName));
        return 2;
    }
    const QStringList ours = pageTexts(*catalogue);
    const QStringList english = pageTexts(lookupAppLocalizations(LocaleTag::parse(u"en"_qs)));
    std::vector<double> oursP50, oursP95, enP50, enP95;
    for (int run = 0; run < 3; ++run) {
        const Figures a = scroll(ours);
        const Figures b = scroll(english);
        oursP50.push_back(a.p50);
        oursP95.push_back(a.p95);
        enP50.push_back(b.p50);
        enP95.push_back(b.p95);
    }
    // With three runs, one disturbed run can't set the figure: 17, 40 and 18 ms give 18.
    const double p95 = bench::median(oursP95);
    const double enP95m = bench::median(enP95);
    std::printf("%s (%s): %lld messages, frame interval p50 %.2f ms, p95 %.2f ms\n", qPrintable(localeName),
                qPrintable(catalogue->localeName()), static_cast<long long>(ours.size()), bench::median(oursP50), p95);
    std::printf("en: %lld messages, frame interval p50 %.2f ms, p95 %.2f ms\n", static_cast<long long>(english.size()),
                bench::median(enP50), enP95m);
    // Above 1 the locale is slower: 18 ms against 16 ms prints 1.125. A zero English figure prints
    // 0.000 instead of dividing.
    std::printf("ratio locale/en: %.3f\n", enP95m > 0 ? p95 / enP95m : 0.0);
    return 0;
}
