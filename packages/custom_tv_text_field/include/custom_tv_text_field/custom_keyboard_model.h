/*
 * Declares the model between a QML keyboard panel and the KeyboardController that holds the edited
 * text. Keys and taps come in through the invokable methods and act on private state; the panel
 * reads that state back through properties that share a few grouped signals. Search suggestions
 * make a round trip: suggestionsRequested goes out with a generation number, and the answer
 * returns through provideSuggestions() or failSuggestions() with the same number.
 */
#pragma once

#include "custom_tv_text_field/keyboard_layouts.h"
#include "custom_tv_text_field/tv_input_types.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class Clock;
class Timer;

// Only declared here; Q_MOC_INCLUDE below gives the generated meta-object code the full type that
// the controller property needs.
class KeyboardController;

// One context chip above the keys. Label and value are the same text here.
struct KeyboardChip {
    QString label;
    QString value;
    bool submitOnTap = false;
    bool replaceOnTap = false;
};

// State and behaviour of the on-screen keyboard: the selection on the key grid
// or the chip row, shift and key set, the alternates popup opened by holding
// Enter/Select, context chips by input purpose and debounced search
// suggestions. The panel only draws it and forwards keys and taps.
class CustomKeyboardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_MOC_INCLUDE("custom_tv_text_field/keyboard_controller.h")
    Q_PROPERTY(tarvo::KeyboardController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(tarvo::TvInput::KeyboardType keyboardType READ keyboardType WRITE setKeyboardType NOTIFY inputsChanged)
    Q_PROPERTY(tarvo::TvInput::InputPurpose inputPurpose READ inputPurpose WRITE setInputPurpose NOTIFY inputsChanged)
    Q_PROPERTY(QStringList recentSuggestions READ recentSuggestions WRITE setRecentSuggestions NOTIFY inputsChanged)
    Q_PROPERTY(bool hasSuggestionFetcher READ hasSuggestionFetcher WRITE setHasSuggestionFetcher NOTIFY inputsChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY inputsChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectionChanged)
    Q_PROPERTY(int selectedColumn READ selectedColumn NOTIFY selectionChanged)
    Q_PROPERTY(int selectedChip READ selectedChip NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY selectionChanged)
    Q_PROPERTY(bool shift READ shift NOTIFY layoutChanged)
    Q_PROPERTY(tarvo::TvInput::KeyboardType activeType READ activeType NOTIFY layoutChanged)
    Q_PROPERTY(tarvo::TvInput::KeyboardLayoutVariant layoutVariant READ layoutVariant NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList layout READ layoutRows NOTIFY layoutChanged)
    Q_PROPERTY(bool usesNumberPad READ usesNumberPad NOTIFY layoutChanged)
    Q_PROPERTY(double unitCount READ unitCount NOTIFY layoutChanged)
    Q_PROPERTY(QStringList alternates READ alternates NOTIFY alternatesChanged)
    Q_PROPERTY(int alternateIndex READ alternateIndex NOTIFY alternatesChanged)
    Q_PROPERTY(QStringList chips READ chipLabels NOTIFY chipsChanged)

public:
    static constexpr int kSuggestionDebounceMs = 280;
    static constexpr int kMaxChips = 5;

    // QML: on the clock of the engine's keyboard registry.
    explicit CustomKeyboardModel(QObject *parent = nullptr);
    // The suggestions' debounce waits on the clock.
    explicit CustomKeyboardModel(std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    // Defined out of line because m_debounce is a unique_ptr to Timer, which is incomplete in this
    // header.
    ~CustomKeyboardModel() override;

    // The QML engine calls this before it assigns the initial properties and componentComplete()
    // after them. Code that constructs the model itself has to make both calls to get the same
    // sequence.
    void classBegin() override;
    void componentComplete() override;

    KeyboardController *controller() const { return m_controller; }
    void setController(KeyboardController *controller);
    TvInput::KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(TvInput::KeyboardType type);
    TvInput::InputPurpose inputPurpose() const { return m_purpose; }
    void setInputPurpose(TvInput::InputPurpose purpose);
    QStringList recentSuggestions() const { return m_recent; }
    void setRecentSuggestions(const QStringList &recent);
    bool hasSuggestionFetcher() const { return m_hasFetcher; }
    void setHasSuggestionFetcher(bool has);
    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &name);

    int selectedRow() const { return m_row; }
    int selectedColumn() const { return m_column; }
    int selectedChip() const { return m_chip; }
    QString selectedKey() const;
    bool shift() const { return m_shift; }
    TvInput::KeyboardType activeType() const { return m_activeType; }
    TvInput::KeyboardLayoutVariant layoutVariant() const { return m_variant; }
    const KeyboardLayout &currentLayout() const;
    QVariantList layoutRows() const;
    // Depends on the purpose alone: keyboardType Numeric with purpose Text still gives false. The
    // property notifies through layoutChanged, so a change of purpose reaches its bindings only if
    // that signal is emitted besides inputsChanged.
    bool usesNumberPad() const { return m_purpose == TvInput::InputPurpose::Numeric; }
    double unitCount() const { return KeyboardLayouts::unitCount(currentLayout(), usesNumberPad()); }
    QStringList alternates() const { return m_alternates; }
    int alternateIndex() const { return m_alternateIndex; }
    // For C++ callers. The QML property `chips` reads chipLabels() instead, so the panel gets
    // plain strings and names a chip by its index in chipTapped().
    QList<KeyboardChip> chips() const { return m_chips; }
    QStringList chipLabels() const;
    QStringList searchSuggestions() const { return m_searchSuggestions; }
    int suggestionGeneration() const { return m_generation; }

    // Key events from the keyboard's focus item. Returns whether it was handled.
    bool handleKey(int key, TvInput::KeyPhase phase, const QString &text = {});
    // For QML, which passes the phase as a number: 0 is Down, 1 Repeat, 2 Up. The cast takes the
    // number as it is, so callers must keep to these three. C++ calls with a KeyPhase pick the
    // other overload, since a scoped enum does not convert to int.
    Q_INVOKABLE bool handleKey(int key, int phase, const QString &text = {})
    {
        return handleKey(key, static_cast<TvInput::KeyPhase>(phase), text);
    }

    // Pointer entry points of the panel.
    Q_INVOKABLE void keyTapped(int row, int column);
    Q_INVOKABLE void keyLongPressed(int row, int column);
    Q_INVOKABLE void alternateTapped(int index);
    Q_INVOKABLE void chipTapped(int index);
    Q_INVOKABLE void tapOutside();

    // Answers to `suggestionsRequested`; stale generations are dropped.
    Q_INVOKABLE void provideSuggestions(int generation, const QStringList &suggestions);
    Q_INVOKABLE void failSuggestions(int generation);

    // The same label can have another width on the number pad. As this is a method, a QML binding
    // that calls it is evaluated again only when a property it also reads changes, such as
    // usesNumberPad.
    Q_INVOKABLE double keySpan(const QString &label) const
    {
        return KeyboardLayouts::keyUnitSpan(label, usesNumberPad());
    }
    // The list of alternates starts with the key itself, so a list of one entry counts as having
    // none.
    Q_INVOKABLE bool keyHasAlternates(const QString &label) const { return KeyboardLayouts::hasAlternates(label); }

signals:
    void controllerChanged();
    void inputsChanged();
    // Also the only notification of selectedKey: when a layout switch puts another label under an
    // unmoved selection, bindings learn of it through this signal, not through layoutChanged.
    void selectionChanged();
    void layoutChanged();
    void alternatesChanged();
    void chipsChanged();
    // The receiver hands `generation` back unchanged. If request 5 follows request 4, an answer
    // carrying 4 is stale, whatever its query was.
    void suggestionsRequested(const QString &query, int generation);

private:
    void onMove(int rowDelta, int columnDelta);
    void onAction();
    void startSelectHold();
    void finishSelectHold();
    // Only disarms the hold; a popup that is already open stays open and needs
    // dismissAlternates().
    void cancelSelectHold() { m_holdArmed = false; }
    bool openAlternatesForKey(const QString &label);
    void handleAlternateMove(int delta);
    void commitAlternateSelection();
    void dismissAlternates();
    void switchType();
    void resetSelection();
    void pasteFromClipboard();
    void refreshSearchSuggestions(bool immediate);
    void fetchSuggestions();
    void onControllerChanged();
    void refreshChips();
    // Being const, it builds and returns a list without storing it in m_chips or emitting
    // chipsChanged.
    QList<KeyboardChip> computeChips() const;
    // The flags come in the opposite order to the fields of KeyboardChip, where submitOnTap is
    // first; both are bool, so a swap compiles silently.
    QList<KeyboardChip> recentChips(bool replaceOnTap, bool submitOnTap) const;
    void setSelection(int row, int column, int chip);
    bool selectedKeyRepeats() const;
    QString controllerText() const;

    // Not owned. The pointer turns null by itself when the controller is destroyed, so it has to
    // be checked before use.
    QPointer<KeyboardController> m_controller;
    TvInput::KeyboardType m_keyboardType = TvInput::KeyboardType::Alphabetic;
    TvInput::InputPurpose m_purpose = TvInput::InputPurpose::Text;
    QStringList m_recent;
    bool m_hasFetcher = false;
    QString m_localeName;
    bool m_complete = false;

    int m_row = 0;
    int m_column = 0;
    int m_chip = 0;
    bool m_shift = false;
    // Kept apart from m_keyboardType, which the host writes: this one is exposed read-only and
    // changes only from within the model.
    TvInput::KeyboardType m_activeType = TvInput::KeyboardType::Alphabetic;
    QStringList m_alternates;
    int m_alternateIndex = 0;
    bool m_holdArmed = false;
    bool m_alternatesOpenedByHold = false;
    TvInput::KeyboardLayoutVariant m_variant = TvInput::KeyboardLayoutVariant::Qwerty;
    std::shared_ptr<Clock> m_clock;
    // Declared after m_clock and so destroyed before it: the timer is gone before the model lets
    // go of its clock.
    std::unique_ptr<Timer> m_debounce;
    int m_generation = 0;
    QString m_lastText;
    QStringList m_searchSuggestions;
    QList<KeyboardChip> m_chips;
};

} // namespace tarvo
