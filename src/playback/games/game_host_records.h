#pragma once

// What the native game host's replies decode to.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace tarvo::games {

struct GameLoadInfo {
    qint64 textureId = 0;
    double aspect = 4.0 / 3.0;
    // The shared memory the frames arrive in (the host's own member).
    QString frameMemory;
    bool operator==(const GameLoadInfo &) const = default;
};

struct GameCoreOption {
    QString id;
    QString label;
    QString current;
    QStringList choices;
    bool operator==(const GameCoreOption &) const = default;
};

struct CoreControllerType {
    int port = -1;
    int id = 1;
    QString label = QStringLiteral("Unknown controller type");
    // Type 1 everywhere; "fbneo" also 5, 261 and 517.
    bool isSupportedForCore(const QString &coreId) const;
    bool operator==(const CoreControllerType &) const = default;
};

class CoreInputDescriptors {
public:
    static CoreInputDescriptors fromChannelPayload(const QVariant &payload);
    // The core's name of a button: the port's, then port 0's; the device
    // type's, then the RetroPad's. None when the core gave none.
    std::optional<QString> describe(int port, int buttonId, int deviceType) const;
    bool isEmpty() const { return !m_table || m_table->isEmpty(); }

private:
    using Table = QHash<int, QHash<int, QHash<int, QString>>>;
    std::shared_ptr<const Table> m_table;
};

// Throws std::runtime_error (a "load_failed" GameHostError in the player)
// when "textureId" is missing or a number member is not a number.
GameLoadInfo decodeLoadReply(const QVariant &reply);
QList<GameCoreOption> decodeOptions(const QVariant &reply);
QList<CoreControllerType> decodeControllerTypes(const QVariant &reply);

} // namespace tarvo::games
