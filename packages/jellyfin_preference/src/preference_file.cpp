#include "preference_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <map>

namespace tarvo {

namespace {

std::string toStd(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), std::size_t(utf8.size()));
}

QString fromStd(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<PreferenceValue> fromJson(const nlohmann::json &value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        return PreferenceValue(value.get<bool>());
    case nlohmann::json::value_t::number_integer:
        return PreferenceValue(qint64(value.get<std::int64_t>()));
    case nlohmann::json::value_t::number_unsigned:
        if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return PreferenceValue(qint64(value.get<std::uint64_t>()));
    case nlohmann::json::value_t::number_float:
        return PreferenceValue(value.get<double>());
    case nlohmann::json::value_t::string:
        return PreferenceValue(fromStd(value.get_ref<const std::string &>()));
    case nlohmann::json::value_t::array: {
        QStringList list;
        for (const auto &item : value) {
            if (!item.is_string())
                return std::nullopt;
            list.append(fromStd(item.get_ref<const std::string &>()));
        }
        return PreferenceValue(list);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

LoadedPreferences decodePreferenceValues(const QByteArray &bytes)
{
    LoadedPreferences loaded;
    const nlohmann::json document = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        loaded.warning = QStringLiteral("not a JSON object");
        return loaded;
    }
    int skipped = 0;
    loaded.values.reserve(qsizetype(document.size()));
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (auto value = fromJson(it.value()))
            loaded.values.insert(fromStd(it.key()), std::move(*value));
        else
            ++skipped;
    }
    if (skipped > 0)
        loaded.warning = QStringLiteral("%1 entries of an unknown kind were skipped").arg(skipped);
    return loaded;
}

LoadedPreferences loadPreferenceFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        LoadedPreferences loaded;
        loaded.warning = QStringLiteral("Could not read preferences from %1: %2").arg(path, file.errorString());
        return loaded;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    LoadedPreferences loaded = decodePreferenceValues(bytes);
    if (loaded.warning == QLatin1String("not a JSON object")) {
        // Keep the unreadable file for inspection instead of overwriting it.
        const QString aside = path + QStringLiteral(".corrupt");
        QFile::remove(aside);
        QFile::rename(path, aside);
        loaded.warning = QStringLiteral("Preferences file %1 is unreadable; moved it to %2 and started empty")
                             .arg(path, aside);
    } else if (!loaded.warning.isEmpty()) {
        loaded.warning = QStringLiteral("Preferences file %1: %2").arg(path, loaded.warning);
    }
    return loaded;
}

QByteArray encodePreferenceValues(const QHash<QString, PreferenceValue> &values)
{
    nlohmann::json document = nlohmann::json::object();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        nlohmann::json &slot = document[toStd(it.key())];
        std::visit(
            [&slot](const auto &v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, QString>) {
                    slot = toStd(v);
                } else if constexpr (std::is_same_v<V, QStringList>) {
                    slot = nlohmann::json::array();
                    for (const QString &item : v)
                        slot.push_back(toStd(item));
                } else if constexpr (std::is_same_v<V, qint64>) {
                    slot = std::int64_t(v);
                } else {
                    slot = v;
                }
            },
            it.value());
    }
    const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString writePreferenceFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot create folder %1").arg(info.absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace tarvo
