/*
 * Three QObject classes lay a recording, a tuner and a provider form open to QML one property at a
 * time, over a base that carries the shown and busy flags. Getters read straight from the record
 * in m_form, so no second copy has to be kept in step, and edits come in through the setters. C++
 * takes or replaces a whole record through form() and setForm(). QML learns of any change through
 * the property's own signal alone, so a value stored without its signal leaves the screen stale.
 */
#pragma once

// The fields of the live TV page's dialogs as QML edits them: each a
// property of its own, held in the form record the data layer reads.

#include "data/admin/livetv/live_tv_admin.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// What each dialog of the live TV page shows whatever it edits: it is shown
// while `visible` and `busy` while the server has what it sent.
class LiveTvDialogState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
public:
    // A dialog starts hidden and idle. The parent, when given, owns the object in the usual Qt
    // way.
    explicit LiveTvDialogState(QObject *parent = nullptr) : QObject(parent) {}
    bool isVisible() const { return m_visible; }
    bool isBusy() const { return m_busy; }
    // Neither property has a WRITE and these two are plain methods, so QML can bind to the flags
    // but can't set them; showing and hiding is left to C++.
    void setVisible(bool on);
    void setBusy(bool on);
signals:
    // The signals carry no value: a binding calls isVisible() or isBusy() again when they arrive,
    // so the flag has to be stored before its signal goes out.
    void visibleChanged();
    void busyChanged();
protected:
    // Shown again for a new seed: what follows the showing is read anew,
    // even when the dialog was already up.
    void showAnew();
private:
    // Private, unlike the forms below, so a derived dialog changes the flags through the base's
    // methods and can't skip the signal by writing to them.
    bool m_visible = false;
    bool m_busy = false;
};

// The recording settings dialog's fields.
class LiveTvRecordingDialogFields : public LiveTvDialogState {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString prePadding READ prePadding WRITE setPrePadding NOTIFY prePaddingChanged)
    Q_PROPERTY(QString postPadding READ postPadding WRITE setPostPadding NOTIFY postPaddingChanged)
    Q_PROPERTY(int guideDays READ guideDays WRITE setGuideDays NOTIFY guideDaysChanged)
    Q_PROPERTY(QString recordingPath READ recordingPath WRITE setRecordingPath NOTIFY recordingPathChanged)
    Q_PROPERTY(QString seriesPath READ seriesPath WRITE setSeriesPath NOTIFY seriesPathChanged)
    Q_PROPERTY(QString moviePath READ moviePath WRITE setMoviePath NOTIFY moviePathChanged)
    Q_PROPERTY(QString postProcessor READ postProcessor WRITE setPostProcessor NOTIFY postProcessorChanged)
    Q_PROPERTY(QString postProcessorArguments READ postProcessorArguments WRITE setPostProcessorArguments NOTIFY postProcessorArgumentsChanged)
    Q_PROPERTY(bool saveNfo READ saveNfo WRITE setSaveNfo NOTIFY saveNfoChanged)
    Q_PROPERTY(bool saveImages READ saveImages WRITE setSaveImages NOTIFY saveImagesChanged)
public:
    // QML can use an object of this type but can't create one, since the type is registered as
    // anonymous; C++ makes it and hands it over.
    explicit LiveTvRecordingDialogFields(QObject *parent = nullptr) : LiveTvDialogState(parent) {}
    // A reference to the live record, not a snapshot: later edits show through it. Copy it where
    // the values must stay as they were, such as across an asynchronous call.
    const RecordingForm &form() const { return m_form; }
    // There is no signal for the form as a whole, so a new record reaches QML only through the
    // signals of the single fields.
    void setForm(const RecordingForm &form);
    // Padding is kept as text, so an empty or half-typed entry can be held as it stands. Whoever
    // reads the form has to turn it into a number.
    const QString &prePadding() const { return m_form.prePadding; }
    void setPrePadding(const QString &value);
    const QString &postPadding() const { return m_form.postPadding; }
    void setPostPadding(const QString &value);
    // A number here, unlike the paddings: there is no state for an empty entry, and 0 is a value
    // like any other.
    int guideDays() const { return m_form.guideDays; }
    void setGuideDays(int value);
    // Strings are returned by reference to spare C++ callers a copy; QML gets its own value
    // through the property system. The reference lasts no longer than this object.
    const QString &recordingPath() const { return m_form.recordingPath; }
    void setRecordingPath(const QString &value);
    const QString &seriesPath() const { return m_form.seriesPath; }
    void setSeriesPath(const QString &value);
    const QString &moviePath() const { return m_form.moviePath; }
    void setMoviePath(const QString &value);
    const QString &postProcessor() const { return m_form.postProcessor; }
    void setPostProcessor(const QString &value);
    const QString &postProcessorArguments() const { return m_form.postProcessorArguments; }
    void setPostProcessorArguments(const QString &value);
    bool saveNfo() const { return m_form.saveNfo; }
    void setSaveNfo(bool value);
    bool saveImages() const { return m_form.saveImages; }
    void setSaveImages(bool value);
signals:
    // Each name must match the NOTIFY of its property above, or moc rejects the class. A new field
    // needs a property, a getter, a setter, a signal and a member in the form record.
    void prePaddingChanged();
    void postPaddingChanged();
    void guideDaysChanged();
    void recordingPathChanged();
    void seriesPathChanged();
    void moviePathChanged();
    void postProcessorChanged();
    void postProcessorArgumentsChanged();
    void saveNfoChanged();
    void saveImagesChanged();
protected:
    // Open to derived classes, which can fill the record directly. Doing so passes by the setters,
    // so the derived class must then emit the signals of the fields it changed.
    RecordingForm m_form;
};

// The tuner dialog's fields. Shown while `visible`; `busy` while the server has it.
class LiveTvTunerDialogFields : public LiveTvDialogState {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString friendlyName READ friendlyName WRITE setFriendlyName NOTIFY friendlyNameChanged)
    Q_PROPERTY(QString userAgent READ userAgent WRITE setUserAgent NOTIFY userAgentChanged)
    Q_PROPERTY(QString tunerCount READ tunerCount WRITE setTunerCount NOTIFY tunerCountChanged)
    Q_PROPERTY(QString bitrateMbps READ bitrateMbps WRITE setBitrateMbps NOTIFY bitrateMbpsChanged)
    Q_PROPERTY(bool importFavoritesOnly READ importFavoritesOnly WRITE setImportFavoritesOnly NOTIFY importFavoritesOnlyChanged)
    Q_PROPERTY(bool allowHwTranscoding READ allowHwTranscoding WRITE setAllowHwTranscoding NOTIFY allowHwTranscodingChanged)
    Q_PROPERTY(bool allowFmp4 READ allowFmp4 WRITE setAllowFmp4 NOTIFY allowFmp4Changed)
    Q_PROPERTY(bool allowStreamSharing READ allowStreamSharing WRITE setAllowStreamSharing NOTIFY allowStreamSharingChanged)
    Q_PROPERTY(bool enableStreamLooping READ enableStreamLooping WRITE setEnableStreamLooping NOTIFY enableStreamLoopingChanged)
    Q_PROPERTY(bool ignoreDts READ ignoreDts WRITE setIgnoreDts NOTIFY ignoreDtsChanged)
    Q_PROPERTY(bool readAtNativeFramerate READ readAtNativeFramerate WRITE setReadAtNativeFramerate NOTIFY readAtNativeFramerateChanged)
public:
    explicit LiveTvTunerDialogFields(QObject *parent = nullptr) : LiveTvDialogState(parent) {}
    const TunerForm &form() const { return m_form; }
    // Replaces all thirteen fields at once, so switching from one tuner to another must leave no
    // binding on the old one's values.
    void setForm(const TunerForm &form);
    // The kind of tuner is held as a plain string, so the type system doesn't limit it to known
    // kinds.
    const QString &type() const { return m_form.type; }
    void setType(const QString &value);
    const QString &url() const { return m_form.url; }
    void setUrl(const QString &value);
    const QString &friendlyName() const { return m_form.friendlyName; }
    void setFriendlyName(const QString &value);
    const QString &userAgent() const { return m_form.userAgent; }
    void setUserAgent(const QString &value);
    // Text rather than int, so a cleared box stays an empty string and can be told from a typed
    // "0".
    const QString &tunerCount() const { return m_form.tunerCount; }
    void setTunerCount(const QString &value);
    // Also text, which leaves room for a fraction: "7.5" is kept as typed, where an int would lose
    // the half.
    const QString &bitrateMbps() const { return m_form.bitrateMbps; }
    void setBitrateMbps(const QString &value);
    // The switches are independent booleans: no getter here derives one from another or from
    // type().
    bool importFavoritesOnly() const { return m_form.importFavoritesOnly; }
    void setImportFavoritesOnly(bool value);
    bool allowHwTranscoding() const { return m_form.allowHwTranscoding; }
    void setAllowHwTranscoding(bool value);
    bool allowFmp4() const { return m_form.allowFmp4; }
    void setAllowFmp4(bool value);
    bool allowStreamSharing() const { return m_form.allowStreamSharing; }
    void setAllowStreamSharing(bool value);
    bool enableStreamLooping() const { return m_form.enableStreamLooping; }
    void setEnableStreamLooping(bool value);
    bool ignoreDts() const { return m_form.ignoreDts; }
    void setIgnoreDts(bool value);
    bool readAtNativeFramerate() const { return m_form.readAtNativeFramerate; }
    void setReadAtNativeFramerate(bool value);
signals:
    // One signal per field keeps an edit local: typing in the url box re-evaluates the bindings on
    // url and leaves those on the other fields alone.
    void typeChanged();
    void urlChanged();
    void friendlyNameChanged();
    void userAgentChanged();
    void tunerCountChanged();
    void bitrateMbpsChanged();
    void importFavoritesOnlyChanged();
    void allowHwTranscodingChanged();
    void allowFmp4Changed();
    void allowStreamSharingChanged();
    void enableStreamLoopingChanged();
    void ignoreDtsChanged();
    void readAtNativeFramerateChanged();
protected:
    // The only store behind the properties above; a getter that cached its value elsewhere could
    // drift from what form() hands out.
    TunerForm m_form;
};

// The guide provider dialog's fields. Shown while `visible`; `busy` while the server has it.
class LiveTvProviderDialogFields : public LiveTvDialogState {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(QString moviePrefix READ moviePrefix WRITE setMoviePrefix NOTIFY moviePrefixChanged)
    Q_PROPERTY(QString userAgent READ userAgent WRITE setUserAgent NOTIFY userAgentChanged)
    Q_PROPERTY(QString movieCategories READ movieCategories WRITE setMovieCategories NOTIFY movieCategoriesChanged)
    Q_PROPERTY(QString kidsCategories READ kidsCategories WRITE setKidsCategories NOTIFY kidsCategoriesChanged)
    Q_PROPERTY(QString newsCategories READ newsCategories WRITE setNewsCategories NOTIFY newsCategoriesChanged)
    Q_PROPERTY(QString sportsCategories READ sportsCategories WRITE setSportsCategories NOTIFY sportsCategoriesChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY countryChanged)
    Q_PROPERTY(QString zipCode READ zipCode WRITE setZipCode NOTIFY zipCodeChanged)
    Q_PROPERTY(QString listingsId READ listingsId WRITE setListingsId NOTIFY listingsIdChanged)
    Q_PROPERTY(bool enableAllTuners READ enableAllTuners WRITE setEnableAllTuners NOTIFY enableAllTunersChanged)
public:
    explicit LiveTvProviderDialogFields(QObject *parent = nullptr) : LiveTvDialogState(parent) {}
    // The whole record, including fields the dialog may not be showing, as no getter or property
    // here depends on which kind of provider is edited.
    const ProviderForm &form() const { return m_form; }
    // As with the other forms, the fields on screen follow only if their own signals are emitted
    // for the new record.
    void setForm(const ProviderForm &form);
    const QString &path() const { return m_form.path; }
    void setPath(const QString &value);
    const QString &moviePrefix() const { return m_form.moviePrefix; }
    void setMoviePrefix(const QString &value);
    // Shares its name with the tuner dialog's field but not its value: each class has its own
    // record, so setting one leaves the other alone.
    const QString &userAgent() const { return m_form.userAgent; }
    void setUserAgent(const QString &value);
    // The four category fields are each one string, not a list. Splitting them into single
    // categories is up to the reader of the form.
    const QString &movieCategories() const { return m_form.movieCategories; }
    void setMovieCategories(const QString &value);
    const QString &kidsCategories() const { return m_form.kidsCategories; }
    void setKidsCategories(const QString &value);
    const QString &newsCategories() const { return m_form.newsCategories; }
    void setNewsCategories(const QString &value);
    const QString &sportsCategories() const { return m_form.sportsCategories; }
    void setSportsCategories(const QString &value);
    const QString &username() const { return m_form.username; }
    void setUsername(const QString &value);
    const QString &password() const { return m_form.password; }
    void setPassword(const QString &value);
    const QString &country() const { return m_form.country; }
    void setCountry(const QString &value);
    // Text keeps a leading zero: "02134" stays five characters, where a number would become 2134.
    const QString &zipCode() const { return m_form.zipCode; }
    void setZipCode(const QString &value);
    const QString &listingsId() const { return m_form.listingsId; }
    void setListingsId(const QString &value);
    // The one boolean among strings, so it is returned by value.
    bool enableAllTuners() const { return m_form.enableAllTuners; }
    void setEnableAllTuners(bool value);
signals:
    // These fire for single fields, so a binding that combines two of them, such as country and
    // zipCode, may run once between the two changes.
    void pathChanged();
    void moviePrefixChanged();
    void userAgentChanged();
    void movieCategoriesChanged();
    void kidsCategoriesChanged();
    void newsCategoriesChanged();
    void sportsCategoriesChanged();
    void usernameChanged();
    void passwordChanged();
    void countryChanged();
    void zipCodeChanged();
    void listingsIdChanged();
    void enableAllTunersChanged();
protected:
    // Lives as long as the dialog object, so what was typed stays here after hiding unless a new
    // form is set.
    ProviderForm m_form;
};

} // namespace tarvo
