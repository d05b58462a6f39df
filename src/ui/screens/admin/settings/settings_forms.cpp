// The definition of each server settings form: its documents, the lists its
// choices offer, and its rows in order.

#include "ui/screens/admin/settings/settings_forms.h"

#include "l10n/app_localizations.h"

namespace tarvo {

namespace {

using Model = SettingsFormModel;
using Spec = SettingsFormModel::RowSpec;
using Kind = SettingsFieldKind;
using Options = QList<std::pair<QString, QString>>;

// Builds a heading row. It never touches s.field, so the row is tied to no setting. The id is made
// from the translated label, so it changes with the language, and two sections in one form need
// different labels to keep their ids apart.
Spec section(const QString &label, const QString &icon)
{
    Spec s;
    // The prefix keeps heading ids out of the way of value rows, whose id is the bare setting key,
    // and of captions, which may carry the same label.
    s.id = QStringLiteral("section:") + label;
    s.kind = Model::Section;
    s.label = label;
    s.icon = icon;
    return s;
}

// Builds a lesser heading by taking a section without an icon and replacing its id and kind. Both
// must be replaced: with the old kind it would remain a section, and with the old id it would
// clash with a section of the same label.
Spec caption(const QString &label)
{
    Spec s = section(label, {});
    s.id = QStringLiteral("caption:") + label;
    s.kind = Model::Caption;
    return s;
}

// Common base of the rows that hold a value. The key serves both as the row id and as the name
// looked up in the document. The row kind and the field kind are independent: a Kind::Text value
// is used by Field, Path and MultiLine rows alike.
Spec keyed(const QString &key, Model::RowKind kind, Kind field, const QString &label)
{
    Spec s;
    s.id = key;
    s.kind = kind;
    s.label = label;
    // The key has to match the server's name for the setting letter for letter, since no
    // translation between the two takes place here.
    s.field.key = key;
    s.field.kind = field;
    return s;
}

// The subtitle travels in helper, the same slot that number() and slider() use for their
// explanatory text.
Spec toggle(const QString &key, const QString &label, const QString &subtitle = {})
{
    Spec s = keyed(key, Model::Switch, Kind::Switch, label);
    s.helper = subtitle;
    return s;
}

// Sets the kind of the stored value and the kind of input separately. The networking ports share
// this Number input but store their value under another field kind, which is why they don't use
// this builder.
Spec number(const QString &key, const QString &label, const QString &helper = {})
{
    Spec s = keyed(key, Model::Field, Kind::WholeNumber, label);
    s.input = Model::Number;
    s.helper = helper;
    return s;
}

// Differs from number() in both field kind and input kind. The two belong together, so change them
// as a pair.
Spec decimal(const QString &key, const QString &label)
{
    Spec s = keyed(key, Model::Field, Kind::Decimal, label);
    s.input = Model::DecimalNumber;
    return s;
}

// The optional third text goes to hint, not to helper as in number(), so the same argument
// position ends up in a different slot depending on the builder.
Spec text(const QString &key, const QString &label, const QString &hint = {})
{
    Spec s = keyed(key, Model::Field, Kind::Text, label);
    s.hint = hint;
    return s;
}

// The value is plain text, as with text(); just the row kind marks it as a path.
Spec path(const QString &key, const QString &label) { return keyed(key, Model::Path, Kind::Text, label); }

// The list argument is a position in the form's own lists, not a SettingsCodeList value. A form
// that uses this builder must therefore fill d.lists in the matching order: in general(), 2 means
// LocalizationOptions, while metadata() declares two lists and may use just 0 and 1.
Spec code(const QString &key, const QString &label, int list, const QString &emptyListHint = {})
{
    Spec s = keyed(key, Model::Choice, Kind::Code, label);
    s.codeList = list;
    s.emptyListHint = emptyListHint;
    return s;
}

// Builds a row with a fixed set of options, each a pair of stored value and shown label. The
// fallback is optional and should be one of the stored values, not a label: ChapterImageResolution
// passes "MatchSource", not its translated text.
Spec choice(const QString &key, const QString &label, const Options &options, const QString &fallback = {})
{
    Spec s = keyed(key, Model::Choice, Kind::Choice, label);
    s.options = options;
    // The field gets the stored values without their labels, in option order. For ScanBehavior
    // that gives NonBlocking, Blocking. Rows that assign options by hand skip this step and leave
    // field.values as it was.
    for (const auto &option : options)
        s.field.values.append(option.first);
    // An empty argument means that no fallback was given, so field.fallback keeps its default
    // state instead of being set to an empty string.
    if (!fallback.isEmpty())
        s.field.fallback = fallback;
    return s;
}

// Kind::Percent is used here for any whole number between two bounds, not just percentages: the
// trickplay Qscale runs from 2 to 31. For that reason no percent sign is set here; callers that
// want one add the suffix themselves.
Spec slider(const QString &key, const QString &label, int minimum, int maximum, const QString &helper = {})
{
    Spec s = keyed(key, Model::Slider, Kind::Percent, label);
    s.field.minimum = minimum;
    s.field.maximum = maximum;
    s.helper = helper;
    return s;
}

// The help text is a required argument here, unlike in the other builders that accept one.
Spec listEditor(const QString &key, const QString &title, const QString &help)
{
    Spec s = keyed(key, Model::List, Kind::List, title);
    s.helper = help;
    return s;
}

// Turns plain values into options whose label is the value itself, for names that need no
// translation: "slow" becomes the pair slow, slow.
Options sameLabels(const QStringList &values)
{
    Options out;
    for (const QString &value : values)
        out.append({value, value});
    return out;
}

// Reads the hardware acceleration chosen in the form's first document. The visibility tests of the
// playback form go through it, so its key must stay equal to the key of the acceleration row
// there.
QString accelerationOf(const QList<SettingsDocument> &documents)
{
    SettingsField field;
    field.key = QStringLiteral("HardwareAccelerationType");
    // The emptiness test has to come first, because constFirst() must not be called on an empty
    // list. With no document, or one lacking the key, the answer is "none", so rows that depend on
    // an acceleration method stay hidden.
    if (documents.isEmpty() || !documents.constFirst().contains(field.key))
        return QStringLiteral("none");
    return documents.constFirst().text(field);
}

// Makes a visibility test that holds when the current acceleration is one of the given kinds. With
// qsv and vaapi as kinds, it is true for "qsv" and false for "nvenc" or for a document without the
// key.
std::function<bool(const QList<SettingsDocument> &)> whenAcceleration(const QStringList &kinds)
{
    // The list is captured by value because the returned function outlives this call; a reference
    // to the parameter would dangle. The documents are read at each call, so the answer follows
    // their current content.
    return [kinds](const QList<SettingsDocument> &documents) { return kinds.contains(accelerationOf(documents)); };
}

// A form's head: the documents it edits, its title and icon, and the texts of
// a failed load and of a save.
Model::Definition form(const QStringList &documents, const QString &title, const QString &icon,
                       const QString &loadFailed, const QString &saved, const QString &subtitle = {})
{
    // Designated initializers must follow the order in which Definition declares its members, so a
    // reordering there has to be repeated here. Lists, rows and the other members not named keep
    // their defaults and are filled in by the caller.
    return {.documents = documents, .title = title, .subtitle = subtitle, .icon = icon, .loadFailed = loadFailed,
            .saved = saved};
}

// Shares its unnamed document with several other forms, and two of its keys,
// PreferredMetadataLanguage and MetadataCountryCode, are also edited by metadata(). A change to
// either of those rows usually concerns both forms.
Model::Definition general(const AppLocalizations &t)
{
    // The document name is a default-constructed QString, while other forms name theirs, such as
    // "branding" or "network".
    Model::Definition d = form({QString()}, t.adminGeneralSettingsTitle(), QStringLiteral("settings"),
                               t.adminSettingsLoadFailed(), t.adminSettingsSaved());
    // The order matters: the code() rows below refer to these by position, with 0 for cultures, 1
    // for countries and 2 for localization options. Inserting a list anywhere but at the end
    // shifts the numbers.
    d.lists = {SettingsCodeList::Cultures, SettingsCodeList::Countries, SettingsCodeList::LocalizationOptions};
    d.rows = {
        section(t.adminGeneralSectionServer(), QStringLiteral("dns")),
        text(QStringLiteral("ServerName"), t.adminGeneralServerName()),
        code(QStringLiteral("UICulture"), t.adminGeneralDisplayLanguage(), 2),
        toggle(QStringLiteral("QuickConnectAvailable"), t.adminGeneralQuickConnect()),
        section(t.adminGeneralSectionMetadata(), QStringLiteral("language")),
        code(QStringLiteral("PreferredMetadataLanguage"), t.adminGeneralMetadataLanguage(), 0, t.adminGeneralMetadataLanguageHint()),
        code(QStringLiteral("MetadataCountryCode"), t.adminGeneralMetadataCountry(), 1, t.adminGeneralMetadataCountryHint()),
        section(t.adminGeneralSectionPaths(), QStringLiteral("folder")),
        path(QStringLiteral("CachePath"), t.adminGeneralCachePath()),
        path(QStringLiteral("MetadataPath"), t.adminGeneralMetadataPath()),
        section(t.adminGeneralSectionPerformance(), QStringLiteral("speed")),
        number(QStringLiteral("LibraryScanFanoutConcurrency"), t.adminGeneralLibraryScanConcurrency()),
        number(QStringLiteral("ParallelImageEncodingLimit"), t.adminGeneralImageEncodingLimit()),
        number(QStringLiteral("SlowResponseThresholdMs"), t.adminGeneralSlowResponseThreshold()),
        toggle(QStringLiteral("EnableSlowResponseWarning"), t.adminGeneralEnableSlowResponse()),
    };
    return d;
}

// Both texts start as ordinary text() rows and are then adjusted, so each keeps its hint and its
// plain text value and changes just in how it is edited.
Model::Definition branding(const AppLocalizations &t)
{
    Model::Definition d = form({QStringLiteral("branding")}, t.adminBrandingTitle(), QStringLiteral("brush"),
                               t.adminBrandingLoadFailed(), t.adminBrandingSaved());
    Spec disclaimer = text(QStringLiteral("LoginDisclaimer"), t.adminBrandingLoginDisclaimer(), t.adminBrandingLoginDisclaimerHint());
    // Replaces the row kind while field.kind stays Kind::Text. The line count on the next line
    // goes with this kind.
    disclaimer.kind = Model::MultiLine;
    disclaimer.lines = 5;
    Spec css = text(QStringLiteral("CustomCss"), t.adminBrandingCustomCss(), t.adminBrandingCustomCssHint());
    css.kind = Model::MultiLine;
    css.lines = 10;
    // Monospace is an input kind, so it can be combined with the MultiLine row kind set above.
    css.input = Model::Monospace;
    d.rows = {
        section(t.adminBrandingLoginDisclaimer(), QStringLiteral("gavel")),
        disclaimer,
        section(t.adminBrandingCustomCss(), QStringLiteral("code")),
        css,
        section(t.adminBrandingEnableSplash(), QStringLiteral("image")),
        toggle(QStringLiteral("SplashscreenEnabled"), t.adminBrandingEnableSplash()),
    };
    return d;
}

// The restart warning is passed as the form's subtitle, so it belongs to the form's head and not
// to any single row.
Model::Definition networking(const AppLocalizations &t)
{
    Model::Definition d = form({QStringLiteral("network")}, t.adminNetworkingTitle(), QStringLiteral("lan"),
                               t.adminNetworkingLoadFailed(), t.adminNetworkingSaved(), t.adminNetworkingRestartWarning());
    // This is the one form that sets savedMs; the others leave it at the default.
    d.savedMs = 5000;
    // Builds a port row that knows two names for one setting: the key, which is also the row id,
    // and a legacy key. The HTTP row pairs InternalHttpPort with HttpServerPortNumber. The public
    // ports have a single name and therefore use number().
    const auto port = [](const QString &key, const QString &legacy, const QString &label) {
        Spec s = keyed(key, Model::Field, Kind::PortPair, label);
        s.input = Model::Number;
        s.field.legacyKey = legacy;
        return s;
    };
    Spec secret = text(QStringLiteral("CertificatePassword"), t.adminNetworkingCertPassword());
    // Changes the input kind alone; the password is still an ordinary text field as far as its
    // document value is concerned.
    secret.input = Model::Secret;
    // A yes-or-no setting presented as two named chips instead of a switch, since neither side
    // reads naturally as "on". The key asks whether the filter is a blacklist, so "true" must stay
    // paired with the blacklist label.
    Spec filter = keyed(QStringLiteral("IsRemoteIPFilterBlacklist"), Model::Chips, Kind::TruthChoice, t.adminNetworkingRemoteIpFilter());
    // The values are the words "false" and "true" as strings, to go with Kind::TruthChoice. They
    // are assigned directly, so field.values is not filled as it would be by choice().
    filter.options = {{QStringLiteral("false"), t.adminNetworkingWhitelist()}, {QStringLiteral("true"), t.adminNetworkingBlacklist()}};
    d.rows = {
        section(t.adminNetworkingRemoteAccess(), QStringLiteral("public")),
        toggle(QStringLiteral("EnableRemoteAccess"), t.adminNetworkingRemoteAccess()),
        section(t.adminNetworkingPorts(), QStringLiteral("settings_ethernet")),
        port(QStringLiteral("InternalHttpPort"), QStringLiteral("HttpServerPortNumber"), t.adminNetworkingHttpPort()),
        port(QStringLiteral("InternalHttpsPort"), QStringLiteral("HttpsPortNumber"), t.adminNetworkingHttpsPort()),
        number(QStringLiteral("PublicHttpPort"), t.adminNetworkingPublicHttpPort()),
        number(QStringLiteral("PublicHttpsPort"), t.adminNetworkingPublicHttpsPort()),
        text(QStringLiteral("BaseUrl"), t.adminNetworkingBaseUrl(), t.adminNetworkingBaseUrlHint()),
        section(t.adminNetworkingIpSettings(), QStringLiteral("settings_input_antenna")),
        toggle(QStringLiteral("EnableIPv4"), t.adminNetworkingEnableIpv4()),
        toggle(QStringLiteral("EnableIPv6"), t.adminNetworkingEnableIpv6()),
        toggle(QStringLiteral("AutoDiscovery"), t.adminNetworkingAutoDiscovery()),
        section(t.adminNetworkingHttps(), QStringLiteral("lock")),
        toggle(QStringLiteral("EnableHttps"), t.adminNetworkingEnableHttps()),
        toggle(QStringLiteral("RequireHttps"), t.adminNetworkingRequireHttps()),
        path(QStringLiteral("CertificatePath"), t.adminNetworkingCertPath()),
        secret,
        section(t.adminNetworkingLocalNetwork(), QStringLiteral("router")),
        listEditor(QStringLiteral("LocalNetworkAddresses"), t.adminNetworkingLocalAddresses(), t.adminNetworkingAddressHint()),
        listEditor(QStringLiteral("LocalNetworkSubnets"), t.adminNetworkingLocalSubnets(), t.adminNetworkingLocalSubnetsHint()),
        listEditor(QStringLiteral("KnownProxies"), t.adminNetworkingKnownProxies(), t.adminNetworkingProxyHint()),
        section(t.adminNetworkingPublishedUris(), QStringLiteral("link")),
        listEditor(QStringLiteral("PublishedServerUriBySubnet"), t.adminNetworkingPublishedUris(), t.adminNetworkingPublishedUriHint()),
        section(t.adminNetworkingRemoteIpFilter(), QStringLiteral("filter_list")),
        filter,
        listEditor(QStringLiteral("RemoteIPFilter"), t.adminNetworkingRemoteIpFilterLabel(), t.adminNetworkingAddressHint()),
    };
    return d;
}

// The video and audiobook thresholds come as pairs of sliders. The lower threshold of each pair
// may go down to 0, while the upper one starts at 1.
Model::Definition resume(const AppLocalizations &t)
{
    Model::Definition d = form({QString()}, t.adminDrawerResume(), QStringLiteral("play_circle_outline"),
                               t.adminResumeLoadFailed(), t.adminResumeSaved(), t.adminResumeDescription());
    // Fixes the upper bound at 100 and leaves the lower one to the caller, so MinResumePct spans 0
    // to 100 and MaxResumePct 1 to 100.
    const auto percent = [](const QString &key, const QString &label, int minimum, const QString &helper = {}) {
        Spec s = slider(key, label, minimum, 100, helper);
        s.suffix = QStringLiteral("%");
        return s;
    };
    d.rows = {
        section(t.adminResumeVideo(), QStringLiteral("movie")),
        percent(QStringLiteral("MinResumePct"), t.adminMinResumePercentage(), 0, t.adminMinResumeSubtitle()),
        percent(QStringLiteral("MaxResumePct"), t.adminMaxResumePercentage(), 1, t.adminMaxResumeSubtitle()),
        number(QStringLiteral("MinResumeDurationSeconds"), t.adminMinResumeDuration(), t.adminMinResumeDurationSubtitle()),
        section(t.adminResumeAudiobooks(), QStringLiteral("headphones")),
        percent(QStringLiteral("MinAudiobookResume"), t.adminResumeMinAudiobookPct(), 0),
        percent(QStringLiteral("MaxAudiobookResume"), t.adminResumeMaxAudiobookPct(), 1),
    };
    return d;
}

Model::Definition streaming(const AppLocalizations &t)
{
    Model::Definition d = form({QString()}, t.adminPlaybackStreaming(), QStringLiteral("stream"),
                               t.adminStreamingLoadFailed(), t.adminStreamingSaved(), t.adminStreamingDescription());
    // Set up by hand because decimal() would fix the field kind to Kind::Decimal, and this value
    // needs Kind::Mbps. The input still accepts decimals, and the suffix shows the unit next to
    // the number.
    Spec limit = keyed(QStringLiteral("RemoteClientBitrateLimit"), Model::Field, Kind::Mbps, t.adminStreamingBitrateLimit());
    limit.input = Model::DecimalNumber;
    limit.helper = t.adminStreamingBitrateLimitHint();
    limit.suffix = QStringLiteral("Mbps");
    d.rows = {section(t.adminStreamingBitrateLimit(), QStringLiteral("speed")), limit};
    return d;
}

// The rows are added in four steps, since the codec rows come from a loop. Row order is the order
// of these steps, and rows fall under the heading before them, so moving a step also moves its
// rows to another section.
Model::Definition playback(const AppLocalizations &t)
{
    Model::Definition d = form({QStringLiteral("encoding")}, t.adminPlaybackTranscoding(), QStringLiteral("swap_horiz"),
                               t.adminPlaybackLoadFailed(), t.adminPlaybackSaved(), t.adminPlaybackHwAccel());
    // The two methods under which the Intel low-power encoder rows and the VPP tone mapping rows
    // are shown.
    const QStringList intel = {QStringLiteral("qsv"), QStringLiteral("vaapi")};
    // Wraps any finished row with a visibility test. It takes the row by value and returns the
    // changed copy, so it can be put around a builder call inside a row list. Rows not wrapped
    // this way keep the default state of shown.
    const auto when = [](Spec s, std::function<bool(const QList<SettingsDocument> &)> shown) {
        s.shown = std::move(shown);
        return s;
    };
    Spec vaapi = text(QStringLiteral("VaapiDevice"), t.adminPlaybackVaapiDevice(), QStringLiteral("/dev/dri/renderD128"));
    // The stored values double as the names that whenAcceleration() and accelerationOf() compare.
    // Renaming one, say "nvenc", means changing each test that mentions it, or its dependent rows
    // will no longer appear.
    Spec acceleration = choice(QStringLiteral("HardwareAccelerationType"), t.adminPlaybackHwAccelLabel(),
                               {{QStringLiteral("none"), t.none()},
                                {QStringLiteral("amf"), QStringLiteral("AMD AMF")},
                                {QStringLiteral("vaapi"), QStringLiteral("VA-API")},
                                {QStringLiteral("qsv"), t.intelQuickSync()},
                                {QStringLiteral("nvenc"), QStringLiteral("NVIDIA NVENC")},
                                {QStringLiteral("v4l2m2m"), QStringLiteral("V4L2")},
                                {QStringLiteral("rkmpp"), t.rockchipMpp()},
                                {QStringLiteral("videotoolbox"), QStringLiteral("VideoToolbox")}});
    // The list ends with a caption that introduces the codec switches appended by the loop below,
    // so nothing should be added after it.
    d.rows = {section(t.adminPlaybackHwAccel(), QStringLiteral("memory")), acceleration,
              when(vaapi, whenAcceleration({QStringLiteral("vaapi")})),
              toggle(QStringLiteral("EnableHardwareEncoding"), t.adminPlaybackEnableHwEncoding()),
              caption(t.adminPlaybackEnableHwDecoding())};
    const Options codecs = {{QStringLiteral("h264"), QStringLiteral("H.264")}, {QStringLiteral("hevc"), QStringLiteral("HEVC")},
                            {QStringLiteral("mpeg2video"), QStringLiteral("MPEG-2")}, {QStringLiteral("vc1"), QStringLiteral("VC-1")},
                            {QStringLiteral("vp8"), QStringLiteral("VP8")}, {QStringLiteral("vp9"), QStringLiteral("VP9")},
                            {QStringLiteral("av1"), QStringLiteral("AV1")}};
    // Each codec becomes its own switch, but all seven share the single key
    // HardwareDecodingCodecs. Kind::CodecSet together with entry tells which member of the set a
    // switch stands for.
    for (const auto &[value, label] : codecs) {
        Spec s = keyed(QStringLiteral("HardwareDecodingCodecs"), Model::Switch, Kind::CodecSet, label);
        // keyed() has set the id to the shared key, which would give seven rows the same id.
        // Adding the codec makes them distinct, as in "HardwareDecodingCodecs:h264"; field.key
        // must stay as it is.
        s.id = QStringLiteral("HardwareDecodingCodecs:") + value;
        // Holds the stored codec name, such as "mpeg2video", not the label "MPEG-2".
        s.entry = value;
        d.rows.append(s);
    }
    // With "nvenc" chosen, the enhanced NVDEC and native decoder switches show, while the QSV,
    // Intel, VPP and VideoToolbox rows are hidden. The native decoder switch needs its own test
    // because it applies to everything except "none", and whenAcceleration() can just test for
    // listed kinds. The closing section heading belongs to the rows appended further down.
    d.rows += {
        when(text(QStringLiteral("QsvDevice"), t.adminPlaybackQsvDevice()), whenAcceleration({QStringLiteral("qsv")})),
        when(toggle(QStringLiteral("EnableEnhancedNvdecDecoder"), t.adminPlaybackEnhancedNvdec()), whenAcceleration({QStringLiteral("nvenc")})),
        when(toggle(QStringLiteral("PreferSystemNativeHwDecoder"), t.adminPlaybackPreferNativeDecoder()),
             [](const QList<SettingsDocument> &docs) { return accelerationOf(docs) != QLatin1String("none"); }),
        caption(t.adminPlaybackColorDepth()),
        toggle(QStringLiteral("EnableDecodingColorDepth10Hevc"), t.adminPlaybackColorDepth10Hevc()),
        toggle(QStringLiteral("EnableDecodingColorDepth10Vp9"), t.adminPlaybackColorDepth10Vp9()),
        toggle(QStringLiteral("EnableDecodingColorDepth10HevcRext"), t.adminPlaybackColorDepth10HevcRext()),
        toggle(QStringLiteral("EnableDecodingColorDepth12HevcRext"), t.adminPlaybackColorDepth12HevcRext()),
        section(t.adminPlaybackHwEncodingSection(), QStringLiteral("video_settings")),
        toggle(QStringLiteral("AllowHevcEncoding"), t.adminPlaybackAllowHevcEncoding()),
        toggle(QStringLiteral("AllowAv1Encoding"), t.adminPlaybackAllowAv1Encoding()),
        when(toggle(QStringLiteral("EnableIntelLowPowerH264HwEncoder"), t.adminPlaybackIntelLowPowerH264()), whenAcceleration(intel)),
        when(toggle(QStringLiteral("EnableIntelLowPowerHevcHwEncoder"), t.adminPlaybackIntelLowPowerHevc()), whenAcceleration(intel)),
        section(t.adminPlaybackToneMapping(), QStringLiteral("hdr_on")),
        toggle(QStringLiteral("EnableTonemapping"), t.adminPlaybackEnableTonemapping()),
        when(toggle(QStringLiteral("EnableVppTonemapping"), t.adminPlaybackEnableVppTonemapping()), whenAcceleration(intel)),
        when(toggle(QStringLiteral("EnableVideoToolboxTonemapping"), t.adminPlaybackEnableVtTonemapping()),
             whenAcceleration({QStringLiteral("videotoolbox")})),
        choice(QStringLiteral("TonemappingAlgorithm"), t.adminPlaybackTonemappingAlgorithm(),
               {{QStringLiteral("none"), QStringLiteral("None")}, {QStringLiteral("clip"), QStringLiteral("Clip")},
                {QStringLiteral("linear"), QStringLiteral("Linear")}, {QStringLiteral("gamma"), QStringLiteral("Gamma")},
                {QStringLiteral("reinhard"), QStringLiteral("Reinhard")}, {QStringLiteral("hable"), QStringLiteral("Hable")},
                {QStringLiteral("mobius"), QStringLiteral("Mobius")}, {QStringLiteral("bt2390"), QStringLiteral("BT.2390")}}),
        choice(QStringLiteral("TonemappingMode"), t.adminPlaybackTonemappingMode(),
               {{QStringLiteral("auto"), QStringLiteral("Auto")}, {QStringLiteral("max"), QStringLiteral("Max")},
                {QStringLiteral("rgb"), QStringLiteral("RGB")}, {QStringLiteral("lum"), QStringLiteral("Luminance")},
                {QStringLiteral("itp"), QStringLiteral("ITP")}}),
        choice(QStringLiteral("TonemappingRange"), t.adminPlaybackTonemappingRange(),
               {{QStringLiteral("auto"), QStringLiteral("Auto")}, {QStringLiteral("tv"), QStringLiteral("TV")},
                {QStringLiteral("pc"), QStringLiteral("PC")}}),
        decimal(QStringLiteral("TonemappingDesat"), t.adminPlaybackTonemappingDesat()),
        decimal(QStringLiteral("TonemappingPeak"), t.adminPlaybackTonemappingPeak()),
        decimal(QStringLiteral("TonemappingParam"), t.adminPlaybackTonemappingParam()),
        when(decimal(QStringLiteral("VppTonemappingBrightness"), t.adminPlaybackVppTonemappingBrightness()), whenAcceleration(intel)),
        when(decimal(QStringLiteral("VppTonemappingContrast"), t.adminPlaybackVppTonemappingContrast()), whenAcceleration(intel)),
        section(t.adminPlaybackPresetsQuality(), QStringLiteral("high_quality")),
    };
    // Starts with an "Auto" entry whose stored value is a default-constructed QString, so leaving
    // the preset to the server is an ordinary option in the list and needs no fallback.
    Options presets = {{QString(), QStringLiteral("Auto")}};
    const QStringList presetNames{QStringLiteral("veryslow"), QStringLiteral("slower"),   QStringLiteral("slow"),
                                  QStringLiteral("medium"),   QStringLiteral("fast"),     QStringLiteral("faster"),
                                  QStringLiteral("veryfast"), QStringLiteral("superfast"), QStringLiteral("ultrafast")};
    // Appending puts the nine preset names after "Auto", giving ten options. The names run from
    // slowest to fastest and are shown untranslated.
    presets += sameLabels(presetNames);
    Spec fallbackFont = path(QStringLiteral("FallbackFontPath"), t.adminPlaybackFallbackFontPath());
    // Ties the font path to the EnableFallbackFont switch in the same form. The probe field
    // carries just the key, which must match that of the switch. The emptiness test again guards
    // constFirst().
    fallbackFont.shown = [](const QList<SettingsDocument> &docs) {
        SettingsField field;
        field.key = QStringLiteral("EnableFallbackFont");
        return !docs.isEmpty() && docs.constFirst().checked(field);
    };
    // Continues under the presets heading that ended the previous step. Stored values are
    // case-sensitive strings and differ between settings: the downmix choice uses "None", while
    // tone mapping and acceleration use "none", so they can't be swapped or normalised.
    d.rows += {
        choice(QStringLiteral("EncoderPreset"), t.adminPlaybackEncoderPreset(), presets),
        number(QStringLiteral("H264Crf"), t.adminPlaybackH264Crf()),
        number(QStringLiteral("H265Crf"), t.adminPlaybackH265Crf()),
        choice(QStringLiteral("DeinterlaceMethod"), t.adminPlaybackDeinterlaceMethod(),
               {{QStringLiteral("yadif"), QStringLiteral("YADIF")}, {QStringLiteral("bwdif"), QStringLiteral("BWDIF")}}),
        toggle(QStringLiteral("DeinterlaceDoubleRate"), t.adminPlaybackDeinterlaceDoubleRate()),
        section(t.adminPlaybackAudioSection(), QStringLiteral("graphic_eq")),
        toggle(QStringLiteral("EnableAudioVbr"), t.adminPlaybackEnableAudioVbr()),
        decimal(QStringLiteral("DownMixAudioBoost"), t.adminPlaybackDownmixBoost()),
        choice(QStringLiteral("DownMixStereoAlgorithm"), t.adminPlaybackDownmixAlgorithm(),
               {{QStringLiteral("None"), QStringLiteral("None")}, {QStringLiteral("Dave750"), QStringLiteral("Dave750")},
                {QStringLiteral("NightmodeDialogue"), QStringLiteral("Nightmode Dialogue")},
                {QStringLiteral("Rfc7845"), QStringLiteral("RFC 7845")}, {QStringLiteral("Ac4"), QStringLiteral("AC-4")}}),
        number(QStringLiteral("MaxMuxingQueueSize"), t.adminPlaybackMaxMuxingQueue()),
        section(t.adminPlaybackEncoding(), QStringLiteral("tune")),
        number(QStringLiteral("EncodingThreadCount"), t.adminPlaybackEncodingThreads(), t.adminPlaybackAutomatic()),
        path(QStringLiteral("TranscodingTempPath"), t.adminPlaybackTranscodeTempPath()),
        toggle(QStringLiteral("EnableFallbackFont"), t.adminPlaybackFallbackFont()),
        fallbackFont,
        toggle(QStringLiteral("EnableSubtitleExtraction"), t.adminPlaybackEnableSubtitleExtraction()),
        section(t.adminPlaybackStreaming(), QStringLiteral("stream")),
        toggle(QStringLiteral("EnableSegmentDeletion"), t.adminPlaybackSegmentDeletion()),
        number(QStringLiteral("SegmentKeepSeconds"), t.adminPlaybackSegmentKeep()),
        toggle(QStringLiteral("EnableThrottling"), t.adminPlaybackThrottleBuffering()),
        number(QStringLiteral("ThrottleDelaySeconds"), t.adminPlaybackThrottleDelay()),
    };
    return d;
}

// Unlike the other forms, this one gives most of its rows a fallback, and its settings sit one
// level down, under a common key prefix.
Model::Definition trickplay(const AppLocalizations &t)
{
    Model::Definition d = form({QString()}, t.adminDrawerTrickplay(), QStringLiteral("view_comfortable"),
                               t.adminTrickplayLoadFailed(), t.adminTrickplaySaved(), t.adminTrickplayDescription());
    // Put in front of each key in this form, so the interval row's key and id are both
    // "TrickplayOptions/Interval". A row added without it would address a setting outside that
    // group.
    const QString o = QStringLiteral("TrickplayOptions/");
    // Pairs a fallback with emptyWritesFallback, so a number field that is cleared has a defined
    // value to write: 10000 for the interval, 10 for a tile side. Capturing the prefix by
    // reference is fine because the lambda is used just within this function.
    const auto whole = [&o](const QString &key, const QString &label, qint64 fallback, const QString &helper = {}) {
        Spec s = number(o + key, label, helper);
        s.field.fallback = fallback;
        s.field.emptyWritesFallback = true;
        return s;
    };
    // Bounds and fallback come in one call so they can be checked against each other. The fallback
    // must lie inside the range, as 4 does in 2 to 31 for Qscale and 90 in 1 to 100 for
    // JpegQuality.
    const auto ranged = [&o](const QString &key, const QString &label, int minimum, int maximum, int fallback,
                             const QString &helper = {}) {
        Spec s = slider(o + key, label, minimum, maximum, helper);
        s.field.fallback = fallback;
        return s;
    };
    // Has its own field kind, since the setting covers a set of widths instead of one number. The
    // row therefore doesn't use number(), and its input kind is left at the default.
    Spec widths = keyed(o + QStringLiteral("WidthResolutions"), Model::Field, Kind::Widths, t.adminTrickplayWidthResolutions());
    widths.helper = t.adminTrickplayWidthResolutionsHint();
    // The fallback is text, not a number as in whole() and ranged().
    widths.field.fallback = QStringLiteral("320");
    // In the two choices the last argument is the fallback and must repeat one of the stored
    // values exactly; "BelowNormal" would not be matched by its translated label.
    d.rows = {
        section(t.general(), QStringLiteral("tune")),
        toggle(o + QStringLiteral("EnableHwAcceleration"), t.adminTrickplayHwAccel()),
        toggle(o + QStringLiteral("EnableHwEncoding"), t.adminTrickplayHwEncoding()),
        toggle(o + QStringLiteral("EnableKeyFrameOnlyExtraction"), t.adminTrickplayKeyFrameOnly(), t.adminTrickplayKeyFrameOnlySubtitle()),
        choice(o + QStringLiteral("ScanBehavior"), t.adminTrickplayScanBehavior(),
               {{QStringLiteral("NonBlocking"), t.adminTrickplayNonBlocking()}, {QStringLiteral("Blocking"), t.adminTrickplayBlocking()}},
               QStringLiteral("NonBlocking")),
        choice(o + QStringLiteral("ProcessPriority"), t.adminTrickplayProcessPriority(),
               {{QStringLiteral("High"), t.adminTrickplayPriorityHigh()},
                {QStringLiteral("AboveNormal"), t.adminTrickplayPriorityAboveNormal()},
                {QStringLiteral("Normal"), t.adminTrickplayPriorityNormal()},
                {QStringLiteral("BelowNormal"), t.adminTrickplayPriorityBelowNormal()},
                {QStringLiteral("Idle"), t.adminTrickplayPriorityIdle()}},
               QStringLiteral("BelowNormal")),
        section(t.adminTrickplayImageSettings(), QStringLiteral("image")),
        whole(QStringLiteral("Interval"), t.adminTrickplayInterval(), 10000, t.adminTrickplayIntervalSubtitle()),
        widths,
        whole(QStringLiteral("TileWidth"), t.adminTrickplayTileWidth(), 10),
        whole(QStringLiteral("TileHeight"), t.adminTrickplayTileHeight(), 10),
        section(t.adminTrickplayQuality(), QStringLiteral("high_quality")),
        ranged(QStringLiteral("Qscale"), t.adminTrickplayQScale(), 2, 31, 4, t.adminTrickplayQScaleSubtitle()),
        ranged(QStringLiteral("JpegQuality"), t.adminTrickplayJpegQuality(), 1, 100, 90),
        section(t.adminTrickplayProcessing(), QStringLiteral("memory")),
        whole(QStringLiteral("ProcessThreads"), t.adminTrickplayProcessThreads(), 1, t.adminPlaybackAutomatic()),
    };
    return d;
}

// The one form that edits two documents at once. Their order in the list is significant, because
// rows select a document by position.
Model::Definition display(const AppLocalizations &t)
{
    Model::Definition d = form({QString(), QStringLiteral("metadata")}, t.adminLibDisplayTitle(), QStringLiteral("grid_view"),
                               t.adminSettingsLoadFailed(), t.adminSettingsSaved());
    Spec dateAdded = keyed(QStringLiteral("UseFileCreationTimeForDateAdded"), Model::Choice, Kind::TruthChoice, t.adminLibDateAddedLabel());
    // Points this row at the second document, "metadata". The other rows leave the index at its
    // default; without this line the key would be looked up in the wrong document.
    dateAdded.field.document = 1;
    // As the key asks whether the file's creation time is used, "true" goes with the file label
    // and "false" with the import label.
    dateAdded.options = {{QStringLiteral("false"), t.adminLibDateAddedImport()}, {QStringLiteral("true"), t.adminLibDateAddedFile()}};
    d.rows = {
        section(t.adminLibDisplaySection(), QStringLiteral("tune")),
        toggle(QStringLiteral("EnableFolderView"), t.adminLibFolderView()),
        toggle(QStringLiteral("DisplaySpecialsWithinSeasons"), t.adminLibSpecialsInSeasons()),
        toggle(QStringLiteral("EnableGroupingMoviesIntoCollections"), t.adminLibGroupMovies()),
        toggle(QStringLiteral("EnableGroupingShowsIntoCollections"), t.adminLibGroupShows()),
        toggle(QStringLiteral("EnableExternalContentInSuggestions"), t.adminLibExternalSuggestions()),
        section(t.adminLibDateAddedSection(), QStringLiteral("calendar_today")),
        dateAdded,
    };
    return d;
}

Model::Definition metadata(const AppLocalizations &t)
{
    Model::Definition d = form({QString()}, t.adminLibMetadataTitle(), QStringLiteral("description"),
                               t.adminSettingsLoadFailed(), t.adminSettingsSaved());
    // Just two lists are declared, so the code() rows below may use 0 for cultures and 1 for
    // countries. The positions agree with those in general(), which keeps the shared rows alike.
    d.lists = {SettingsCodeList::Cultures, SettingsCodeList::Countries};
    // The two language rows edit the same keys as in general() but pass no hint for an empty list.
    // The resolution values carry a leading P, as in "P720", while the label reads "720p"; the
    // fallback uses the stored form.
    d.rows = {
        section(t.adminLibMetadataLangSection(), QStringLiteral("language")),
        code(QStringLiteral("PreferredMetadataLanguage"), t.adminGeneralMetadataLanguage(), 0),
        code(QStringLiteral("MetadataCountryCode"), t.adminGeneralMetadataCountry(), 1),
        section(t.adminLibChaptersSection(), QStringLiteral("bookmark")),
        number(QStringLiteral("DummyChapterDuration"), t.adminLibDummyChapterDuration(), t.adminLibDummyChapterDurationHint()),
        choice(QStringLiteral("ChapterImageResolution"), t.adminLibChapterImageResolution(),
               {{QStringLiteral("MatchSource"), t.adminLibChapterImageResolutionMatchSource()},
                {QStringLiteral("P144"), QStringLiteral("144p")}, {QStringLiteral("P240"), QStringLiteral("240p")},
                {QStringLiteral("P360"), QStringLiteral("360p")}, {QStringLiteral("P480"), QStringLiteral("480p")},
                {QStringLiteral("P720"), QStringLiteral("720p")}, {QStringLiteral("P1080"), QStringLiteral("1080p")},
                {QStringLiteral("P1440"), QStringLiteral("1440p")}, {QStringLiteral("P2160"), QStringLiteral("2160p")}},
               QStringLiteral("MatchSource")),
    };
    return d;
}

Model::Definition nfo(const AppLocalizations &t)
{
    Model::Definition d = form({QStringLiteral("xbmcmetadata")}, t.adminLibNfoTitle(), QStringLiteral("text_snippet"),
                               t.adminSettingsLoadFailed(), t.adminSettingsSaved(), t.adminLibNfoHelp());
    // The user row below offers no options and names no code list, so its choices have to come
    // from elsewhere; this flag, set by no other form, asks for the users.
    d.users = true;
    // Names a key that has no row in this form, together with the value to fill in before a save.
    // The pattern is year, month, day, as in 2024-03-09.
    d.fillBeforeSave = {{QStringLiteral("ReleaseDateFormat"), QStringLiteral("yyyy-MM-dd")}};
    // The id may be absent, which Kind::NullableId allows for, and noneCaption supplies the text
    // for that case.
    Spec user = keyed(QStringLiteral("UserId"), Model::Choice, Kind::NullableId, t.adminLibKodiUser());
    user.noneCaption = t.adminLibKodiUserNone();
    d.rows = {
        section(t.adminLibKodiUser(), QStringLiteral("person")),
        user,
        section(t.adminLibNfoTitle(), QStringLiteral("tune")),
        toggle(QStringLiteral("SaveImagePathsInNfo"), t.adminLibSaveImagePaths()),
        toggle(QStringLiteral("EnablePathSubstitution"), t.adminLibPathSubstitution()),
        toggle(QStringLiteral("EnableExtraThumbsDuplication"), t.adminLibExtraThumbs()),
    };
    return d;
}

} // namespace

// The one function here visible outside the file. It builds a new definition at each call and
// caches nothing, so a language change shows up in the next definition, while one already built
// keeps its old texts and section ids.
SettingsFormModel::Definition settingsFormDefinition(SettingsFormModel::Form form)
{
    // The builders receive this local object by reference, so a definition must not hold on to it.
    // They copy out finished strings, and no visibility test captures it; keep it so when adding
    // rows.
    const AppLocalizations t = currentAppLocalizations();
    // There is no default label, so a compiler with switch warnings turned on can point out a
    // newly added form that has no case here.
    switch (form) {
    case Model::General: return general(t);
    case Model::Branding: return branding(t);
    case Model::Networking: return networking(t);
    case Model::Resume: return resume(t);
    case Model::Streaming: return streaming(t);
    case Model::Playback: return playback(t);
    case Model::Trickplay: return trickplay(t);
    case Model::Display: return display(t);
    case Model::Metadata: return metadata(t);
    case Model::Nfo: return nfo(t);
    }
    // Reached when the value matches none of the cases. The function must return something on this
    // path too, and the general form is what it gives.
    return general(t);
}

} // namespace tarvo
