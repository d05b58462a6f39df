/*
 * Evaluates a small script in a QJSEngine so that calls meant for a web page can be checked from
 * C++. The constructor creates the window object, and run, query and calls then work on that same
 * engine, so what one evaluation sets the next one sees. A script error ends the process through
 * qFatal.
 */
#pragma once

// The plugin's emulator page as far as the bridge reaches it, in a script
// engine: each page function records its call in window.calls; the state and
// settings it answers are window.state and window.settings.

#include "data/games/emulator/emulator_page_session.h"

#include <QJSEngine>
#include <QJSValue>
#include <QStringList>
#include <QUrl>

#include <stdexcept>

namespace tarvo::test {

inline const char *kStandInScript = R"(
var window = this;
window.calls = [];
['velkoraPause', 'velkoraGamepadInput', 'velkoraControlInput', 'velkoraSetOption', 'velkoraFastForward',
 'velkoraRestart', 'velkoraLoadState', 'velkoraRegisterGamepads'].forEach(function (name) {
    window[name] = function () { window.calls.push(name + JSON.stringify(Array.prototype.slice.call(arguments))); };
});
window.state = null;
window.settings = null;
window.velkoraGetState = function () { return window.state; };
window.velkoraGetSettings = function () { return window.settings; };
window.velkoraControlsApiVersion = 1;
window.velkoraOpenControls = function () { window.calls.push('open'); return true; };
)";

class StandInPage : public games::EmulatorPage {
public:
    explicit StandInPage(QUrl at) : url(std::move(at)) { evaluate(QString::fromUtf8(kStandInScript)); }

    void run(const QString &script) override { evaluate(script); }
    // The body becomes a function that is called at once, so it has to use return to give a value.
    // It is noted in bodies before the failure check, so a failed query is listed too.
    QCoro::Task<QVariant> query(QString body) override
    {
        bodies << body;
        if (failQueries)
            throw std::runtime_error("the page went away");
        co_return evaluate(QStringLiteral("(function () {") + body + QStringLiteral("})()")).toVariant();
    }
    QUrl currentUrl() const override { return url; }

    QJSValue evaluate(const QString &script)
    {
        QJSValue value = js.evaluate(script);
        if (value.isError())
            qFatal("stand-in page: %s in %s", qPrintable(value.toString()), qPrintable(script));
        return value;
    }
    // An entry is the function name followed by its arguments as a JSON array:
    // velkoraSetOption('a', 1) gives velkoraSetOption["a",1].
    QStringList calls()
    {
        return evaluate(QStringLiteral("window.calls")).toVariant().toStringList();
    }

    QJSEngine js;
    QUrl url;
    QStringList bodies;
    bool failQueries = false;
};

} // namespace tarvo::test
