/*
 * Implements the state shared by the live TV dialogs and the change-notifying setters of their
 * recording, tuner and provider forms. A single-field setter ignores an equal value; otherwise it
 * stores first and signals second, so a listener reads the new value. The setForm methods swap in
 * a whole form and then signal the fields that differ from the old one. Nothing here parses,
 * validates or sends the values; the setters touch just the form or the flags.
 */
#include "ui/screens/admin/livetv/live_tv_dialog_fields.h"

#include <utility>

namespace tarvo {

void LiveTvDialogState::setVisible(bool on)
{
    // std::exchange stores the new value and returns the old one, so the flag is already updated
    // when the signal goes out. With m_visible true, setVisible(true) compares true with true and
    // stays silent; setVisible(false) compares true with false and emits.
    if (std::exchange(m_visible, on) != on)
        emit visibleChanged();
}

void LiveTvDialogState::setBusy(bool on)
{
    // Independent of visibility: a dialog can be busy while it stays open, and hiding it does not
    // end the busy state.
    if (std::exchange(m_busy, on) != on)
        emit busyChanged();
}

// Emits even when the dialog is already visible, unlike setVisible(true). Properties such as
// editing, typeNames and countryOptions are notified by visibleChanged, so a dialog reopened on
// another item needs the signal to refresh them. Whatever they read must be set before this call.
void LiveTvDialogState::showAnew()
{
    m_visible = true;
    emit visibleChanged();
}

void LiveTvRecordingDialogFields::setForm(const RecordingForm &form)
{
    // The old form is copied because the next line overwrites it and the comparisons below still
    // need it.
    const RecordingForm before = m_form;
    // The whole form is in place before the first signal. A listener to prePaddingChanged that
    // also reads postPadding therefore gets the new value, never a mix of old and new fields.
    m_form = form;
    if (before.prePadding != m_form.prePadding)
        emit prePaddingChanged();
    // Compares with the live m_form, not with the argument. If a listener to the signal above
    // calls setPostPadding, that setter emits by itself and this line may emit once more, so
    // listeners must tolerate a repeated signal.
    if (before.postPadding != m_form.postPadding)
        emit postPaddingChanged();
    if (before.guideDays != m_form.guideDays)
        emit guideDaysChanged();
    if (before.recordingPath != m_form.recordingPath)
        emit recordingPathChanged();
    if (before.seriesPath != m_form.seriesPath)
        emit seriesPathChanged();
    if (before.moviePath != m_form.moviePath)
        emit moviePathChanged();
    if (before.postProcessor != m_form.postProcessor)
        emit postProcessorChanged();
    if (before.postProcessorArguments != m_form.postProcessorArguments)
        emit postProcessorArgumentsChanged();
    // A new field in RecordingForm needs its own comparison in this list; without one the value
    // would change here with no notice to QML.
    if (before.saveNfo != m_form.saveNfo)
        emit saveNfoChanged();
    if (before.saveImages != m_form.saveImages)
        emit saveImagesChanged();
}

// Padding is held as typed text, so "2x" is stored just as "2" is. The message about a bad number
// comes from the faults held by LiveTvRecordingDialog, not from this setter.
void LiveTvRecordingDialogFields::setPrePadding(const QString &value)
{
    // Ends the echo of a two-way binding: storing "5" emits, the text field writes "5" back, and
    // the second call returns here. Without the test the two could keep triggering each other.
    if (m_form.prePadding == value)
        return;
    m_form.prePadding = value;
    emit prePaddingChanged();
}

void LiveTvRecordingDialogFields::setPostPadding(const QString &value)
{
    if (m_form.postPadding == value)
        return;
    m_form.postPadding = value;
    emit postPaddingChanged();
}

// Takes the number as given, without comparing it with the guideDayChoices offered by the dialog.
void LiveTvRecordingDialogFields::setGuideDays(int value)
{
    if (m_form.guideDays == value)
        return;
    m_form.guideDays = value;
    emit guideDaysChanged();
}

void LiveTvRecordingDialogFields::setRecordingPath(const QString &value)
{
    if (m_form.recordingPath == value)
        return;
    m_form.recordingPath = value;
    emit recordingPathChanged();
}

void LiveTvRecordingDialogFields::setSeriesPath(const QString &value)
{
    // QString treats a null and an empty string as equal, so replacing one with the other neither
    // stores nor signals. Otherwise the comparison is exact: a difference in case or a trailing
    // space counts as a change.
    if (m_form.seriesPath == value)
        return;
    m_form.seriesPath = value;
    emit seriesPathChanged();
}

void LiveTvRecordingDialogFields::setMoviePath(const QString &value)
{
    if (m_form.moviePath == value)
        return;
    m_form.moviePath = value;
    emit moviePathChanged();
}

void LiveTvRecordingDialogFields::setPostProcessor(const QString &value)
{
    if (m_form.postProcessor == value)
        return;
    m_form.postProcessor = value;
    emit postProcessorChanged();
}

void LiveTvRecordingDialogFields::setPostProcessorArguments(const QString &value)
{
    if (m_form.postProcessorArguments == value)
        return;
    m_form.postProcessorArguments = value;
    emit postProcessorArgumentsChanged();
}

void LiveTvRecordingDialogFields::setSaveNfo(bool value)
{
    if (m_form.saveNfo == value)
        return;
    m_form.saveNfo = value;
    emit saveNfoChanged();
}

void LiveTvRecordingDialogFields::setSaveImages(bool value)
{
    if (m_form.saveImages == value)
        return;
    m_form.saveImages = value;
    emit saveImagesChanged();
}

void LiveTvTunerDialogFields::setForm(const TunerForm &form)
{
    const TunerForm before = m_form;
    m_form = form;
    // typeChanged also refreshes typeIndex and hdhomerun in LiveTvTunerDialog. It goes out first,
    // but the other fields already hold their new values by then.
    if (before.type != m_form.type)
        emit typeChanged();
    if (before.url != m_form.url)
        emit urlChanged();
    if (before.friendlyName != m_form.friendlyName)
        emit friendlyNameChanged();
    if (before.userAgent != m_form.userAgent)
        emit userAgentChanged();
    if (before.tunerCount != m_form.tunerCount)
        emit tunerCountChanged();
    if (before.bitrateMbps != m_form.bitrateMbps)
        emit bitrateMbpsChanged();
    if (before.importFavoritesOnly != m_form.importFavoritesOnly)
        emit importFavoritesOnlyChanged();
    if (before.allowHwTranscoding != m_form.allowHwTranscoding)
        emit allowHwTranscodingChanged();
    if (before.allowFmp4 != m_form.allowFmp4)
        emit allowFmp4Changed();
    if (before.allowStreamSharing != m_form.allowStreamSharing)
        emit allowStreamSharingChanged();
    if (before.enableStreamLooping != m_form.enableStreamLooping)
        emit enableStreamLoopingChanged();
    if (before.ignoreDts != m_form.ignoreDts)
        emit ignoreDtsChanged();
    if (before.readAtNativeFramerate != m_form.readAtNativeFramerate)
        emit readAtNativeFramerateChanged();
}

// Changes the type alone. The remaining fields keep what was typed, so switching to another type
// and back loses nothing here.
void LiveTvTunerDialogFields::setType(const QString &value)
{
    if (m_form.type == value)
        return;
    m_form.type = value;
    emit typeChanged();
}

void LiveTvTunerDialogFields::setUrl(const QString &value)
{
    if (m_form.url == value)
        return;
    m_form.url = value;
    emit urlChanged();
}

void LiveTvTunerDialogFields::setFriendlyName(const QString &value)
{
    if (m_form.friendlyName == value)
        return;
    m_form.friendlyName = value;
    emit friendlyNameChanged();
}

void LiveTvTunerDialogFields::setUserAgent(const QString &value)
{
    if (m_form.userAgent == value)
        return;
    m_form.userAgent = value;
    emit userAgentChanged();
}

// Kept as text like the paddings, so an unfinished or empty entry can stay in the field while it
// is being edited.
void LiveTvTunerDialogFields::setTunerCount(const QString &value)
{
    if (m_form.tunerCount == value)
        return;
    m_form.tunerCount = value;
    emit tunerCountChanged();
}

void LiveTvTunerDialogFields::setBitrateMbps(const QString &value)
{
    // Compares text, not numbers: going from "8" to "8.0" is a change and emits, though both have
    // the same numeric value.
    if (m_form.bitrateMbps == value)
        return;
    m_form.bitrateMbps = value;
    emit bitrateMbpsChanged();
}

void LiveTvTunerDialogFields::setImportFavoritesOnly(bool value)
{
    if (m_form.importFavoritesOnly == value)
        return;
    m_form.importFavoritesOnly = value;
    emit importFavoritesOnlyChanged();
}

void LiveTvTunerDialogFields::setAllowHwTranscoding(bool value)
{
    if (m_form.allowHwTranscoding == value)
        return;
    m_form.allowHwTranscoding = value;
    emit allowHwTranscodingChanged();
}

// The switches are independent of each other here: turning one on or off leaves the others as they
// were.
void LiveTvTunerDialogFields::setAllowFmp4(bool value)
{
    if (m_form.allowFmp4 == value)
        return;
    m_form.allowFmp4 = value;
    emit allowFmp4Changed();
}

void LiveTvTunerDialogFields::setAllowStreamSharing(bool value)
{
    if (m_form.allowStreamSharing == value)
        return;
    m_form.allowStreamSharing = value;
    emit allowStreamSharingChanged();
}

void LiveTvTunerDialogFields::setEnableStreamLooping(bool value)
{
    if (m_form.enableStreamLooping == value)
        return;
    m_form.enableStreamLooping = value;
    emit enableStreamLoopingChanged();
}

void LiveTvTunerDialogFields::setIgnoreDts(bool value)
{
    if (m_form.ignoreDts == value)
        return;
    m_form.ignoreDts = value;
    emit ignoreDtsChanged();
}

void LiveTvTunerDialogFields::setReadAtNativeFramerate(bool value)
{
    if (m_form.readAtNativeFramerate == value)
        return;
    m_form.readAtNativeFramerate = value;
    emit readAtNativeFramerateChanged();
}

// Replaces the provider form and announces the fields listed below. The form's kind is not among
// them: its signal, kindChanged, belongs to LiveTvProviderDialog, so code that brings in another
// kind has to raise it there.
void LiveTvProviderDialogFields::setForm(const ProviderForm &form)
{
    const ProviderForm before = m_form;
    m_form = form;
    if (before.path != m_form.path)
        emit pathChanged();
    if (before.moviePrefix != m_form.moviePrefix)
        emit moviePrefixChanged();
    if (before.userAgent != m_form.userAgent)
        emit userAgentChanged();
    if (before.movieCategories != m_form.movieCategories)
        emit movieCategoriesChanged();
    if (before.kidsCategories != m_form.kidsCategories)
        emit kidsCategoriesChanged();
    if (before.newsCategories != m_form.newsCategories)
        emit newsCategoriesChanged();
    if (before.sportsCategories != m_form.sportsCategories)
        emit sportsCategoriesChanged();
    if (before.username != m_form.username)
        emit usernameChanged();
    // The password is replaced like any other field: a form with an empty one wipes what was typed
    // and emits.
    if (before.password != m_form.password)
        emit passwordChanged();
    if (before.country != m_form.country)
        emit countryChanged();
    if (before.zipCode != m_form.zipCode)
        emit zipCodeChanged();
    // Announces the id only. The lineup selection has a separate signal, lineupIndexChanged, in
    // LiveTvProviderDialog.
    if (before.listingsId != m_form.listingsId)
        emit listingsIdChanged();
    if (before.enableAllTuners != m_form.enableAllTuners)
        emit enableAllTunersChanged();
}

void LiveTvProviderDialogFields::setPath(const QString &value)
{
    if (m_form.path == value)
        return;
    m_form.path = value;
    emit pathChanged();
}

void LiveTvProviderDialogFields::setMoviePrefix(const QString &value)
{
    if (m_form.moviePrefix == value)
        return;
    m_form.moviePrefix = value;
    emit moviePrefixChanged();
}

void LiveTvProviderDialogFields::setUserAgent(const QString &value)
{
    if (m_form.userAgent == value)
        return;
    m_form.userAgent = value;
    emit userAgentChanged();
}

// The categories are one string at this level; it is neither split nor trimmed, so the user's
// separators come back exactly as typed.
void LiveTvProviderDialogFields::setMovieCategories(const QString &value)
{
    if (m_form.movieCategories == value)
        return;
    m_form.movieCategories = value;
    emit movieCategoriesChanged();
}

void LiveTvProviderDialogFields::setKidsCategories(const QString &value)
{
    if (m_form.kidsCategories == value)
        return;
    m_form.kidsCategories = value;
    emit kidsCategoriesChanged();
}

void LiveTvProviderDialogFields::setNewsCategories(const QString &value)
{
    if (m_form.newsCategories == value)
        return;
    m_form.newsCategories = value;
    emit newsCategoriesChanged();
}

void LiveTvProviderDialogFields::setSportsCategories(const QString &value)
{
    if (m_form.sportsCategories == value)
        return;
    m_form.sportsCategories = value;
    emit sportsCategoriesChanged();
}

void LiveTvProviderDialogFields::setUsername(const QString &value)
{
    if (m_form.username == value)
        return;
    m_form.username = value;
    emit usernameChanged();
}

void LiveTvProviderDialogFields::setPassword(const QString &value)
{
    if (m_form.password == value)
        return;
    m_form.password = value;
    emit passwordChanged();
}

// Leaves the postal code and the chosen listings id untouched, so a caller that wants them reset
// must do that itself.
void LiveTvProviderDialogFields::setCountry(const QString &value)
{
    if (m_form.country == value)
        return;
    m_form.country = value;
    emit countryChanged();
}

// Being text, the code keeps leading zeros: "01234" and "1234" are different values, and changing
// one to the other emits.
void LiveTvProviderDialogFields::setZipCode(const QString &value)
{
    if (m_form.zipCode == value)
        return;
    m_form.zipCode = value;
    emit zipCodeChanged();
}

void LiveTvProviderDialogFields::setListingsId(const QString &value)
{
    if (m_form.listingsId == value)
        return;
    m_form.listingsId = value;
    emit listingsIdChanged();
}

// With two possible values, passing the test below means the switch was flipped, so each signal
// stands for one real toggle.
void LiveTvProviderDialogFields::setEnableAllTuners(bool value)
{
    if (m_form.enableAllTuners == value)
        return;
    m_form.enableAllTuners = value;
    emit enableAllTunersChanged();
}

} // namespace tarvo
