#pragma once

// Players beside the main one whose pictures windows draw: a stopped one is
// freed only once its picture has left every window. The window's render
// thread frees the picture's render context, and only then may the engine
// go: freed before, the context goes off its render thread and can abort
// inside libmpv.

#include <QObject>

#include <memory>
#include <vector>

namespace tarvo {

class RetirablePlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Stopped and its picture no longer drawn by any render thread: it may
    // be freed. mayRetire() tells when that may have changed.
    virtual bool retired() const { return true; }

signals:
    void mayRetire();
};

// Holds players until they are retired, each freed after the event in which
// it said it may be (a player is never freed inside its own call). Whatever
// is left goes with the holder: hold it as long as the windows.
class RetiringPlayers : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~RetiringPlayers() override;

    // Frees the player at once when it is retired, else keeps it until it is.
    void keep(std::unique_ptr<RetirablePlayer> player);
    // The players kept.
    int size() const { return int(m_players.size()); }

private:
    void prune();

    std::vector<std::unique_ptr<RetirablePlayer>> m_players;
};

} // namespace tarvo
