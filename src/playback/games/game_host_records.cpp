/*
 * Turns loosely typed replies of the game host into plain records for the player and the
 * controller code. Lists are read leniently: an element that is not a map or lacks a needed member
 * is dropped and the rest is kept. The load reply is strict and throws instead. The decoders keep
 * no state, and copies of the input descriptors share one read-only table.
 */
#include "playback/games/game_host_records.h"

#include <QVariantList>
#include <QVariantMap>

#include <stdexcept>

namespace tarvo::games {

namespace {

// Judges the stored type, not whether the value converts: the text "12" and the bool true are both
// refused.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

int intOr(const QVariant &v, int fallback) { return isNumber(v) ? int(v.toLongLong()) : fallback; }

QString textOf(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

} // namespace

bool CoreControllerType::isSupportedForCore(const QString &coreId) const
{
    if (id == 1)
        return true;
    return coreId == QLatin1String("fbneo") && (id == 5 || id == 261 || id == 517);
}

CoreInputDescriptors CoreInputDescriptors::fromChannelPayload(const QVariant &payload)
{
    CoreInputDescriptors out;
    const QVariantList list = payload.toList();
    // A payload that is not a list ends here too, because toList() then gives an empty list. The
    // table stays null, which isEmpty() and describe() both accept.
    if (list.isEmpty())
        return out;
    auto table = std::make_shared<Table>();
    for (const QVariant &element : list) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap m = element.toMap();
        const int port = intOr(m.value(QStringLiteral("port")), -1);
        const int device = intOr(m.value(QStringLiteral("device")), -1);
        const int id = intOr(m.value(QStringLiteral("id")), -1);
        // The fallback -1 stands for a missing or non-numeric member, so this one test drops those
        // together with negative values.
        if (port < 0 || device < 0 || id < 0)
            continue;
        const QString description = textOf(m.value(QStringLiteral("description"))).trimmed();
        if (description.isEmpty())
            continue;
        (*table)[port][device][id] = description;
    }
    if (!table->isEmpty())
        out.m_table = table;
    return out;
}

std::optional<QString> CoreInputDescriptors::describe(int port, int buttonId, int deviceType) const
{
    if (!m_table)
        return std::nullopt;
    // The port outranks the device type. For port 2 and type 5 the order is port 2 type 5, port 2
    // type 1, port 0 type 5, port 0 type 1.
    QList<int> ports{port};
    if (port != 0)
        ports.append(0);
    for (int p : ports) {
        const auto it = m_table->constFind(p);
        if (it == m_table->constEnd())
            continue;
        for (int device : {deviceType, 1}) {
            const auto d = it->constFind(device);
            if (d != it->constEnd() && d->contains(buttonId))
                return d->value(buttonId);
        }
    }
    return std::nullopt;
}

GameLoadInfo decodeLoadReply(const QVariant &reply)
{
    const QVariantMap m = reply.toMap();
    if (!isNumber(m.value(QStringLiteral("textureId"))))
        throw std::runtime_error("load reply without a texture id");
    // An absent or null member passes; a member of the wrong type, such as a width sent as text,
    // fails the load. Width, height, fps and sample rate are checked here but not kept.
    for (const char *key : {"width", "height", "aspect", "fps", "sampleRate"}) {
        const QVariant v = m.value(QLatin1String(key));
        if (v.isValid() && !v.isNull() && !isNumber(v))
            throw std::runtime_error("load reply with a member that is not a number");
    }
    GameLoadInfo info;
    info.textureId = m.value(QStringLiteral("textureId")).toLongLong();
    const QVariant aspect = m.value(QStringLiteral("aspect"));
    // Without a numeric aspect the record keeps its default of 4:3.
    if (isNumber(aspect))
        info.aspect = aspect.toDouble();
    info.frameMemory = textOf(m.value(QStringLiteral("frameMemory")));
    return info;
}

QList<GameCoreOption> decodeOptions(const QVariant &reply)
{
    QList<GameCoreOption> options;
    for (const QVariant &element : reply.toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap m = element.toMap();
        GameCoreOption o;
        o.id = textOf(m.value(QStringLiteral("id")));
        o.label = textOf(m.value(QStringLiteral("label")));
        o.current = textOf(m.value(QStringLiteral("current")));
        for (const QVariant &choice : m.value(QStringLiteral("choices")).toList()) {
            if (choice.typeId() != QMetaType::QVariantMap)
                continue;
            const QString value = textOf(choice.toMap().value(QStringLiteral("value")));
            // Empty values go before the choices are counted below: "on" plus an empty one counts
            // as one choice, so that option is dropped.
            if (!value.isEmpty())
                o.choices.append(value);
        }
        if (!o.id.isEmpty() && o.choices.size() >= 2)
            options.append(o);
    }
    return options;
}

QList<CoreControllerType> decodeControllerTypes(const QVariant &reply)
{
    QList<CoreControllerType> types;
    for (const QVariant &element : reply.toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap m = element.toMap();
        CoreControllerType t;
        t.port = intOr(m.value(QStringLiteral("port")), -1);
        // A missing id falls back to type 1, while a missing port gives -1 and drops the entry
        // below.
        t.id = intOr(m.value(QStringLiteral("id")), 1);
        // Assigned only when the key is there, so that a missing label keeps the default text of
        // the record.
        if (m.contains(QStringLiteral("label")))
            t.label = textOf(m.value(QStringLiteral("label")));
        if (t.port >= 0)
            types.append(t);
    }
    return types;
}

} // namespace tarvo::games
