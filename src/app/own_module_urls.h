#pragma once

#include <QQmlAbstractUrlInterceptor>

class QQmlEngine;

namespace tarvo {

// Leaves the URLs of the application's own QML modules (qrc:/TarvoTV/...)
// as they are and hands every other URL to the engine's file selector, which
// it takes the place of: Qt's modules keep their style variants
// ("+Fusion/..."), while our resources have no selector folders, so their
// selection always gave the URL back. Asking the file selector for each of
// our files (whether a "+selector" folder exists beside it, for every
// selector) took about 40 ms of the QML loader thread's start under the
// sanitizers, and more with each screen's files.
class OwnModuleUrls : public QQmlAbstractUrlInterceptor {
public:
    // Takes the place of the engine's interceptors, before the engine loads
    // anything (its extra file selectors set before); the engine must go
    // first (it keeps no ownership).
    explicit OwnModuleUrls(QQmlEngine &engine);

    QUrl intercept(const QUrl &url, DataType type) override;

private:
    QList<QQmlAbstractUrlInterceptor *> m_others;
};

} // namespace tarvo
