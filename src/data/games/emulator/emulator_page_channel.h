#pragma once

// The emulator page's end of the web view: the object the view registers on
// its web channel, and the script that the view injects before the page's own
// so that the page's handler "velkoraPlayer" reaches it (messages sent before
// the channel is up wait in a queue). Calls into the page leave through
// scriptRequested (the view runs the script); a query's answer comes back
// over the channel once a returned promise has settled.

#include "data/games/emulator/emulator_page_session.h"

#include <QHash>
#include <QObject>
#include <QPromise>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace tarvo::games {

class EmulatorPageChannel : public QObject, public EmulatorPage {
    Q_OBJECT
    // Where the view is now; the view writes it on every change.
    Q_PROPERTY(QUrl pageUrl READ currentUrl WRITE setPageUrl NOTIFY pageUrlChanged)

public:
    // The name the object is registered under on the web channel.
    static constexpr const char *kChannelObject = "velkoraHost";
    // What the page calls with its messages.
    static constexpr const char *kPageEntryPoint = "window.velkoraPlayer.postMessage";

    explicit EmulatorPageChannel(QObject *parent = nullptr);
    ~EmulatorPageChannel() override;

    // The messages go to this session (nullptr: nowhere).
    void setSession(EmulatorPageSession *session) { m_session = session; }

    // Injected at document creation, after the web channel's own library.
    static QString pageShimScript();
    // The script, run only on a document of the page address's origin.
    static QString onOriginOnly(const QString &script, const QUrl &page);
    // The script a query runs as.
    static QString queryScript(int id, const QString &functionBody);

    void run(const QString &script) override;
    QCoro::Task<QVariant> query(QString functionBody) override;
    QUrl currentUrl() const override { return m_pageUrl; }
    void setPageUrl(const QUrl &url);
    // The page is gone (renderer lost, view removed): open queries fail.
    Q_INVOKABLE void pageLost();

    // From the page, over the channel.
    Q_INVOKABLE void receive(const QVariantList &arguments);
    Q_INVOKABLE void answer(int id, const QVariant &value, const QString &error);

Q_SIGNALS:
    void scriptRequested(const QString &script);
    void pageUrlChanged();

private:
    void failPending(const QString &why);

    EmulatorPageSession *m_session = nullptr;
    QUrl m_pageUrl;
    int m_nextQuery = 1;
    QHash<int, std::shared_ptr<QPromise<QVariant>>> m_pending;
};

} // namespace tarvo::games
