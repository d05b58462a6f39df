/*
 * Translates between the emulator page's JavaScript and native types. Messages, options and saved
 * states from the page are read into plain values, and commands and queries for the page are built
 * as script text that the caller has to run. Unexpected input does not throw: the readers answer
 * with a default, an empty list or nullopt. The velkora functions are tested before they are
 * called, so a page that lacks one ignores the command or answers a query with the fallback. No
 * state is kept between calls.
 */
#include "data/games/emulator/emulator_page_bridge.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <array>

namespace tarvo::games {

// The numbers are those of the Gamepad API's standard mapping, where 12 to 15 are the directional
// pad. An index without a case, such as 4, gives other.
EmulatorPadButton padButtonForPageIndex(int index)
{
    switch (index) {
    case 0: return EmulatorPadButton::confirm;
    case 1: return EmulatorPadButton::cancel;
    case 8: return EmulatorPadButton::select;
    case 9: return EmulatorPadButton::start;
    case 12: return EmulatorPadButton::up;
    case 13: return EmulatorPadButton::down;
    case 14: return EmulatorPadButton::left;
    case 15: return EmulatorPadButton::right;
    default: return EmulatorPadButton::other;
    }
}

EmulatorPadButton padButtonForLabel(const QString &label)
{
    // Labels match exactly, including letter case. Note the order: BUTTON_2 confirms and BUTTON_1
    // cancels.
    static const QHash<QString, EmulatorPadButton> labels{
        {QStringLiteral("DPAD_UP"), EmulatorPadButton::up},       {QStringLiteral("DPAD_DOWN"), EmulatorPadButton::down},
        {QStringLiteral("DPAD_LEFT"), EmulatorPadButton::left},   {QStringLiteral("DPAD_RIGHT"), EmulatorPadButton::right},
        {QStringLiteral("BUTTON_2"), EmulatorPadButton::confirm}, {QStringLiteral("BUTTON_1"), EmulatorPadButton::cancel},
        {QStringLiteral("START"), EmulatorPadButton::start},      {QStringLiteral("SELECT"), EmulatorPadButton::select},
    };
    return labels.value(label, EmulatorPadButton::other);
}

namespace {

// Tests the stored type, not whether it converts: a number would turn into text with toString()
// but is not accepted here.
bool isText(const QVariant &value) { return value.typeId() == QMetaType::QString; }

// A JSON number, whichever numeric type the bridge made of it.
bool isNumber(const QVariant &value) { return QJsonValue::fromVariant(value).isDouble(); }

// An object as the page's bridge hands it over: a map, or a JSON object.
std::optional<QVariantMap> asObject(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    if (value.typeId() == QMetaType::QJsonObject)
        return value.toJsonObject().toVariantMap();
    if (value.typeId() == QMetaType::QJsonValue && value.toJsonValue().isObject())
        return value.toJsonValue().toObject().toVariantMap();
    return std::nullopt;
}

// A missing key and a value that is not text both give an empty string, so a caller cannot tell
// them apart.
QString textField(const QVariantMap &object, const QString &key)
{
    const QVariant value = object.value(key);
    return isText(value) ? value.toString() : QString();
}

QString textField(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// The value is wrapped in an array, written out, and the outer brackets are cut off again. The
// text a"b becomes ["a\"b"] and then "a\"b", a quoted and escaped literal that can stand as a
// script argument.
QString jsonText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString jsonText(const QVariantMap &object)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(object)).toJson(QJsonDocument::Compact));
}

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// "window.f && window.f(args);"
QString call(const QString &function, const QString &arguments = QString())
{
    // Both texts go into one arg() call, which fills the places in a single pass. With chained
    // calls, a "%1" or "%2" inside the arguments would be replaced as well.
    return QStringLiteral("window.%1 && window.%1(%2);").arg(function, arguments);
}

// The fallback is script source, not a value: null gives the null literal, and a string has to
// bring its own quotes. The leading return means that the script must run as a function body.
QString queryWithFallback(const QString &function, const QString &fallback)
{
    return QStringLiteral("return window.%1 ? window.%1() : %2;").arg(function, fallback);
}

} // namespace

// Looks only at the first argument. Without an object that has a text "type", the message comes
// back as constructed. An unrecognised type gives Kind::unknown but keeps its text for the caller.
EmulatorPageMessage readPageMessage(const QVariantList &arguments)
{
    EmulatorPageMessage message;
    if (arguments.isEmpty())
        return message;
    const std::optional<QVariantMap> object = asObject(arguments.constFirst());
    if (!object || !isText(object->value(QStringLiteral("type"))))
        return message;
    message.type = object->value(QStringLiteral("type")).toString();
    using Kind = EmulatorPageMessage::Kind;
    if (message.type == QLatin1String("velkora-ready")) {
        message.kind = Kind::ready;
    } else if (message.type == QLatin1String("gamepad")) {
        message.kind = Kind::gamepad;
        const QVariant index = object->value(QStringLiteral("index"));
        // JavaScript numbers may arrive as doubles, so 12.0 becomes 12 and then up. A missing or
        // non-numeric index still yields a gamepad message, with the button other.
        message.button = isNumber(index) ? padButtonForPageIndex(int(index.toDouble())) : EmulatorPadButton::other;
        const QVariant pressed = object->value(QStringLiteral("pressed"));
        // Only a real boolean true counts as pressed; 1 or "true" reads as released.
        message.pressed = pressed.typeId() == QMetaType::Bool && pressed.toBool();
    } else if (message.type == QLatin1String("velkora-menu-request")) {
        message.kind = Kind::menuRequest;
    } else if (message.type == QLatin1String("velkora-controls-closed")) {
        message.kind = Kind::controlsClosed;
        const QVariant reason = object->value(QStringLiteral("reason"));
        // A message without a text reason is treated as an ordinary close.
        message.reason = isText(reason) ? reason.toString() : QStringLiteral("close");
    } else if (message.type == QLatin1String("velkora-emulator-contract-violation")) {
        message.kind = Kind::contractViolation;
        message.missing = textField(*object, QStringLiteral("missing"));
    } else {
        message.kind = Kind::unknown;
    }
    return message;
}

bool isToleratedContractGap(const QString &missing)
{
    // The names are compared whole, so the empty text of a message without "missing" is not
    // tolerated.
    return missing == QLatin1String("emu.gameManager") || missing == QLatin1String("emu.changeSettingOption");
}

// Text that is not a JSON array gives an empty list, and entries of the wrong type are passed over
// without losing the others.
QList<EmulatorOption> readEmulatorOptions(const QString &text)
{
    QList<EmulatorOption> options;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return options;
    for (const QJsonValue &entry : document.array()) {
        if (!entry.isObject())
            continue;
        const QJsonObject object = entry.toObject();
        EmulatorOption option{textField(object, "id"), textField(object, "label"), {}, 0};
        const QString current = textField(object, "current");
        for (const QJsonValue &choice : object.value(QLatin1String("choices")).toArray()) {
            if (!choice.isObject())
                continue;
            const QJsonObject c = choice.toObject();
            option.choices.append({textField(c, "value"), textField(c, "label")});
        }
        // Dropping options without choices, which includes those whose "choices" is no array,
        // keeps a rule for the caller: selected is a valid index in every option returned.
        if (option.choices.isEmpty())
            continue;
        const auto found = std::find_if(option.choices.cbegin(), option.choices.cend(),
                                        [&current](const EmulatorChoice &c) { return c.value == current; });
        // With the choices "a" and "b" and current "b" the result is 1. A current value that is
        // not among the choices selects the first one.
        option.selected = found == option.choices.cend() ? 0 : int(found - option.choices.cbegin());
        options.append(option);
    }
    return options;
}

namespace {

// Real digits run from 0 to 63. This value has higher bits set, so a single bad character shows in
// the combined check of readPageStateText().
constexpr quint8 kNotBase64 = 0xff;

constexpr std::array<quint8, 256> base64Digits()
{
    std::array<quint8, 256> digits{};
    digits.fill(kNotBase64);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (quint8 i = 0; i < 64; ++i)
        digits[static_cast<unsigned char>(alphabet[i])] = i;
    return digits;
}

constexpr std::array<quint8, 256> kBase64Digits = base64Digits();

// A UTF-16 unit can be far larger than the table, so the range test has to come before the lookup.
quint32 digitOf(char16_t c) { return c < 256 ? kBase64Digits[c] : kNotBase64; }

} // namespace

// Decodes with the table and gathers errors on the way, then falls back to Qt's decoder if the
// result cannot be used. Empty text gives an empty array, not nullopt.
std::optional<QByteArray> readPageStateText(QStringView text)
{
    const qsizetype size = text.size();
    // Whole groups of four with at most the last one padded: the table's way;
    // any other text (unpadded, or not Base64 at all) the general decoder's.
    if (size % 4 == 0) {
        const char16_t *in = text.utf16();
        qsizetype padding = 0;
        // The size is tested before each look back, so empty text is not indexed.
        if (size > 0 && in[size - 1] == u'=')
            padding = size > 1 && in[size - 2] == u'=' ? 2 : 1;
        // Each group of four gives three bytes, less one for each "=": "TWFu" gives 3, "TWE="
        // gives 2 and "TQ==" gives 1. The memory starts uninitialised, so the loops below must
        // fill exactly this many bytes.
        QByteArray bytes(size / 4 * 3 - padding, Qt::Uninitialized);
        char *out = bytes.data();
        const qsizetype whole = padding ? size - 4 : size;
        // Collects the bits of all digits, so the loop needs no branch for each character and one
        // test at the end is enough.
        quint32 invalid = 0;
        for (qsizetype i = 0; i < whole; i += 4) {
            const quint32 a = digitOf(in[i]), b = digitOf(in[i + 1]), c = digitOf(in[i + 2]), d = digitOf(in[i + 3]);
            invalid |= a | b | c | d;
            // Four digits of 6 bits make 24 bits. "TWFu" has the digits 19, 22, 5 and 46, which
            // join to 0x4D616E, the bytes of "Man".
            const quint32 group = (a << 18) | (b << 12) | (c << 6) | d;
            *out++ = char(group >> 16);
            *out++ = char(group >> 8);
            *out++ = char(group);
        }
        if (padding) {
            const qsizetype i = size - 4;
            // The third digit is read only with a single "=". With two, that place holds "=",
            // which is no digit and would mark the text as invalid.
            const quint32 a = digitOf(in[i]), b = digitOf(in[i + 1]), c = padding == 1 ? digitOf(in[i + 2]) : 0;
            invalid |= a | b | c;
            const quint32 group = (a << 18) | (b << 12) | (c << 6);
            *out++ = char(group >> 16);
            if (padding == 1)
                *out++ = char(group >> 8);
        }
        // Still below 64 means that every digit was valid. Otherwise the bytes are dropped and the
        // whole text is decoded again below.
        if (invalid < 64)
            return bytes;
    }
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

namespace emulator_page {

QString hideOnScreenGamepadScript()
{
    // In Object.assign the later source wins, so options already set on the page stay and only
    // this one is overridden. The empty first object makes it work when none are set yet.
    return QStringLiteral("window.EJS_defaultOptions = Object.assign({}, window.EJS_defaultOptions, "
                          "{'virtual-gamepad': 'disabled'});");
}

QString preloadSettingsScript(const QString &settings)
{
    // The settings text is stored as it is, quoted as a script string. The try is needed because
    // localStorage can throw, for example when storage is blocked or full.
    return QStringLiteral("try { localStorage.setItem('ejs-settings', %1); } catch (e) {}").arg(jsonText(settings));
}

QString pause(bool paused) { return call(QStringLiteral("velkoraPause"), boolText(paused)); }

QString gamepadInput(const QString &label, bool pressed, const QVariantMap &device)
{
    return call(QStringLiteral("velkoraGamepadInput"),
                jsonText(label) + QStringLiteral(", ") + boolText(pressed) + QStringLiteral(", ") + jsonText(device));
}

// Without a device the script passes null, where gamepadInput() requires an object.
QString controlInput(const QString &label, bool pressed, const std::optional<QVariantMap> &device)
{
    return call(QStringLiteral("velkoraControlInput"), jsonText(label) + QStringLiteral(", ") + boolText(pressed)
                                                           + QStringLiteral(", ")
                                                           + (device ? jsonText(*device) : QStringLiteral("null")));
}

QString setOption(const QString &id, const QString &value)
{
    return call(QStringLiteral("velkoraSetOption"), jsonText(id) + QStringLiteral(", ") + jsonText(value));
}

QString fastForward(bool on) { return call(QStringLiteral("velkoraFastForward"), boolText(on)); }

QString restart() { return call(QStringLiteral("velkoraRestart")); }

QString loadState(const QByteArray &state)
{
    // Base64 has no quotes or backslashes, so plain single quotes are enough without going through
    // jsonText().
    return call(QStringLiteral("velkoraLoadState"),
                QLatin1Char('\'') + QString::fromLatin1(state.toBase64()) + QLatin1Char('\''));
}

QString registerGamepads(const QVariantList &devices)
{
    return call(QStringLiteral("velkoraRegisterGamepads"),
                QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(devices)).toJson(QJsonDocument::Compact)));
}

QString settingsQuery() { return queryWithFallback(QStringLiteral("velkoraGetSettings"), QStringLiteral("null")); }

QString stateQuery() { return queryWithFallback(QStringLiteral("velkoraGetState"), QStringLiteral("null")); }

// The fallback is a script string holding [], not an array, because readEmulatorOptions() parses
// text. It then reads as no options.
QString optionsQuery() { return queryWithFallback(QStringLiteral("velkoraGetOptions"), QStringLiteral("\"[]\"")); }

QString controlsStillOpenQuery()
{
    // A page without this function counts as still having its controls open.
    return queryWithFallback(QStringLiteral("velkoraControlsOpen"), QStringLiteral("true"));
}

QString openControlsQuery()
{
    // The version must match exactly and the function must exist, otherwise the answer is false.
    // The === true turns any other return value, including undefined, into false as well.
    return QStringLiteral("if (window.velkoraControlsApiVersion !== %1 || typeof window.velkoraOpenControls "
                          "!== 'function') return false; return window.velkoraOpenControls() === true;")
        .arg(kControlsApiVersion);
}

} // namespace emulator_page

} // namespace tarvo::games
