#pragma once

// The library a genre or studio grid is restricted to: the server's movie
// and series libraries offered as choices (asked once, `changed` when they
// arrive) and the one chosen, at first the route's own. No choice: the whole
// server.

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

class LibraryFilterScope final : public QObject {
    Q_OBJECT
public:
    struct Choice {
        QString id;   // text, or a number written as text; empty when the view has none
        QString name; // empty when the view has none
    };

    explicit LibraryFilterScope(QObject *parent = nullptr) : QObject(parent) {}

    const QList<Choice> &libraries() const { return m_libraries; }
    const std::optional<QString> &chosen() const { return m_chosen; }
    // The route's library becomes the choice at the first load only.
    void startOn(const QString &routeLibraryId);
    // True when it was another choice.
    bool choose(const std::optional<QString> &libraryId);
    // Asks the server for the choices; a failure leaves none (a debug line).
    QCoro::Task<void> loadChoices(std::shared_ptr<MediaServerClient> client);
    // Nothing arrives any more.
    void dispose() { m_disposed = true; }

signals:
    void changed();

private:
    QList<Choice> m_libraries;
    std::optional<QString> m_chosen;
    bool m_started = false;
    bool m_disposed = false;
};

} // namespace tarvo
