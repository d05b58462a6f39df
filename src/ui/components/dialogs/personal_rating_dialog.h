#pragma once

// The personal rating dialog: the rating being edited in the style the user
// chose (thumbs, stars in half steps, or a number from 0 to 10) and the
// dialog's state. The dialog never talks to the server: it runs the
// operation the user chose (set a like, set a number, clear) and closes
// once that succeeded; a failure keeps it open with its draft.

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tarvo {

class AppLocalizations;

// The rating being edited, always within 0 to 10; the stars show half of it.
struct PersonalRatingDraft {
    enum class Star { empty, half, full };

    double value = 0;
    // An edit happened (or the item had no rating, so Save sends 0 at once).
    bool changed = false;

    // 0 for none, a value that is not a finite number; else limited to 0..10.
    static double normalized(std::optional<double> rating);
    static PersonalRatingDraft start(std::optional<double> rating);

    // Star i (0..4): full from three quarters of it, half from a quarter.
    Star star(int index) const;
    // A tap on star i: its left half gives (i + 0.5) x 2, its right half (i + 1) x 2.
    void tapStar(int index, bool leftHalf);
    // Left (-1) or Right (+1) on the stars: half a point (a quarter star);
    // false at the end it moves towards (the key is not used).
    bool stepStars(int direction);
    // The numeric editor's buttons: to the next whole number below or above.
    bool canDecrease() const { return value > 0; }
    bool canIncrease() const { return value < 10; }
    void decrease();
    void increase();

    bool operator==(const PersonalRatingDraft &) const = default;
};

// The like shown: the like flag when known; else none without a rating;
// else whether the rating is at least 6.5.
std::optional<bool> displayedLike(std::optional<double> rating, std::optional<bool> likes);
// The number in the catalogue locale's decimal form: "7", "3.5", "1.75".
QString formatPersonalRating(double value, const AppLocalizations &l10n);

// What the dialog runs; each completes when the server answered and fails
// with its error.
struct PersonalRatingOperations {
    std::function<QCoro::Task<void>(bool likes)> setThumb;
    std::function<QCoro::Task<void>(double rating)> setNumeric;
    std::function<QCoro::Task<void>()> clear;
};

class PersonalRatingDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialog's opener")
    Q_PROPERTY(Style style READ style CONSTANT FINAL)
    Q_PROPERTY(bool hasClear READ hasClear CONSTANT FINAL)
    // The draft and what follows from it change together on every edit.
    Q_PROPERTY(double draft READ draft NOTIFY draftChanged FINAL)
    Q_PROPERTY(bool changed READ changed NOTIFY draftChanged FINAL)
    Q_PROPERTY(QList<int> stars READ stars NOTIFY draftChanged FINAL)
    Q_PROPERTY(QString draftText READ draftText NOTIFY draftChanged FINAL)
    Q_PROPERTY(bool canDecrease READ canDecrease NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canIncrease READ canIncrease NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool likeSelected READ likeSelected CONSTANT FINAL)
    Q_PROPERTY(bool dislikeSelected READ dislikeSelected CONSTANT FINAL)

public:
    enum Style { Thumbs, Stars, Numeric };
    Q_ENUM(Style)
    // The icon of one star.
    enum StarIcon { EmptyStar, HalfStar, FullStar };
    Q_ENUM(StarIcon)

    // Throws std::invalid_argument when an operation is missing.
    PersonalRatingDialogModel(Style style, std::optional<double> rating, std::optional<bool> likes,
                              PersonalRatingOperations operations, QObject *parent = nullptr);
    ~PersonalRatingDialogModel() override;

    // "thumbs", "stars", "numeric" (the preference's value names); thumbs otherwise.
    static Style styleNamed(const QString &name);

    Style style() const { return m_style; }
    bool hasClear() const { return m_rating.has_value(); }
    double draft() const { return m_draft.value; }
    bool changed() const { return m_draft.changed; }
    QList<int> stars() const;
    QString draftText() const;
    bool busy() const { return m_busy; }
    bool canDecrease() const { return !m_busy && m_draft.canDecrease(); }
    bool canIncrease() const { return !m_busy && m_draft.canIncrease(); }
    bool canSave() const { return !m_busy && m_draft.changed; }
    bool likeSelected() const { return m_like == std::optional<bool>(true); }
    bool dislikeSelected() const { return m_like == std::optional<bool>(false); }
    bool isOpen() const { return m_open; }

    // Edits; nothing while busy.
    Q_INVOKABLE void tapStar(int index, bool leftHalf);
    // Left and Right on the stars (DpadKeys directions: -1, +1); true when used.
    Q_INVOKABLE bool starKey(int direction);
    Q_INVOKABLE void decrease();
    Q_INVOKABLE void increase();
    // Submissions: one at a time; success closes, failure tells and stays.
    Q_INVOKABLE void like() { submitThumb(true); }
    Q_INVOKABLE void dislike() { submitThumb(false); }
    Q_INVOKABLE void save();
    Q_INVOKABLE void clear();
    // The dialog closed (any way): later answers change nothing.
    Q_INVOKABLE void dismissed();

signals:
    void draftChanged();
    void stateChanged();
    // The operation succeeded: the dialog closes.
    void closeRequested();
    // A transient message for the snack bar.
    void message(const QString &text);

private:
    void submitThumb(bool likes);
    void edited();
    void setBusy(bool busy);
    QCoro::Task<void> submit(std::function<QCoro::Task<void>()> operation);

    Style m_style;
    std::optional<double> m_rating;
    std::optional<bool> m_like;
    PersonalRatingOperations m_operations;
    PersonalRatingDraft m_draft;
    bool m_busy = false;
    bool m_open = true;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
