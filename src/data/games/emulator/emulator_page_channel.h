#pragma once

// The emulator page's end of the web view: the object the view registers on
// its web channel, and the script that the view injects before the page's own
// so that the page's handler "velkoraPlayer" reaches it (messages sent before
// the channel is up wait in a queue). Calls into the page leave through
// scriptRequested (the view runs the script). Once a query's returned promise
// has settled the page says so over the channel, and its value comes back as
// the result of the script answerRequested gives the view, which hands it to
// take(): a state of megabytes as the channel's JSON text was serialised and
// parsed again on the way, which took about twice as long.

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
    // The script whose result is the settled value of query `id` as [value], or null.
    static QString takeAnswerScript(int id);

    void run(const QString &script) override;
    QCoro::Task<QVariant> query(QString functionBody) override;
    QUrl currentUrl() const override { return m_pageUrl; }
    void setPageUrl(const QUrl &url);
    // The page is gone (renderer lost, view removed): open queries fail.
    Q_INVOKABLE void pageLost();

    // From the page, over the channel.
    Q_INVOKABLE void receive(const QVariantList &arguments);
    // Query `id` settled: with an error it failed, else its value waits in the page.
    Q_INVOKABLE void settled(int id, const QString &error);
    // From the view: the result of query `id`'s answer script.
    Q_INVOKABLE void take(int id, const QVariant &held);

Q_SIGNALS:
    void scriptRequested(const QString &script);
    // The view runs the script and hands its result to take(id, result).
    void answerRequested(int id, const QString &script);
    void pageUrlChanged();

private:
    void failPending(const QString &why);
    void settle(int id, QVariant value, const QString &error);

    EmulatorPageSession *m_session = nullptr;
    QUrl m_pageUrl;
    int m_nextQuery = 1;
    QHash<int, std::shared_ptr<QPromise<QVariant>>> m_pending;
};

} // namespace tarvo::games
