// The personal rating editor: the draft's steps, stars and bounds, which
// thumb shows as chosen, and the dialog's submissions through operations
// the test answers itself (one at a time, a failure keeps the dialog open).

#include "ui/components/dialogs/personal_rating_dialog.h"

#include "fakes/held_answers.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace tarvo;
using namespace tarvo::test;

// QTest::addColumn and QFETCH go through QMetaType, so both optional types are declared here at
// global scope, ahead of the data tables that use them as columns.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

using Draft = PersonalRatingDraft;

// What the dialog ran, and the answers it waits for (true: success).
struct RatingCalls {
    // Grows in step with the questions in answers: the text at index n belongs to the operation
    // that answer(n, ...) releases.
    QStringList sent;
    HeldAnswers<bool> answers;
};

// A coroutine whose frame holds the pointer and its own copy of the text, so what stays valid
// across the wait is only up to the RatingCalls object. Each test therefore declares its
// RatingCalls before the models that use it, and they are destroyed first.
QCoro::Task<void> answeredCall(RatingCalls *calls, QString what)
{
    // Noted before the wait, so a test can check what was sent while the answer is still held.
    calls->sent << what;
    // Suspends until the test answers. A false answer turns into an exception, which is how the
    // dialog learns of a failure; a true one ends the task normally.
    const bool ok = co_await calls->answers.ask();
    if (!ok)
        throw std::runtime_error("the server refused the rating");
}

PersonalRatingOperations heldOperations(RatingCalls &calls)
{
    PersonalRatingOperations ops;
    // The lambda is a plain function that hands its captured pointer on as an argument. Were it
    // the coroutine itself, its captures would have to outlive the wait.
    ops.setThumb = [calls = &calls](bool likes) {
        return answeredCall(calls, likes ? QStringLiteral("like") : QStringLiteral("dislike"));
    };
    ops.setNumeric = [calls = &calls](double rating) {
        // QString::arg writes a double in its short form, so 0.0 is sent as "rating 0" and 8.0 as
        // "rating 8".
        return answeredCall(calls, QStringLiteral("rating %1").arg(rating));
    };
    ops.clear = [calls = &calls] { return answeredCall(calls, QStringLiteral("clear")); };
    return ops;
}

// Gives the braced star constants a type: a bare braced list can't be the right operand of the <<
// that fills a row.
QList<int> starIcons(std::initializer_list<int> icons) { return QList<int>(icons); }

} // namespace

class PersonalRatingTest : public QObject {
    Q_OBJECT

private slots:
    // The like flag decides when it is there; otherwise the rating does, with 6.5 the lowest like.
    // So 9 with a false flag shows the dislike thumb, and with neither value no thumb is chosen.
    void thumbShown_data()
    {
        QTest::addColumn<std::optional<double>>("rating");
        QTest::addColumn<std::optional<bool>>("likes");
        QTest::addColumn<bool>("like");
        QTest::addColumn<bool>("dislike");
        QTest::newRow("nothing") << std::optional<double>() << std::optional<bool>() << false << false;
        QTest::newRow("6.5 is a like") << std::optional<double>(6.5) << std::optional<bool>() << true << false;
        QTest::newRow("6.4 is a dislike") << std::optional<double>(6.4) << std::optional<bool>() << false << true;
        QTest::newRow("the like flag wins") << std::optional<double>(9) << std::optional<bool>(false) << false << true;
        QTest::newRow("a like without rating") << std::optional<double>() << std::optional<bool>(true) << true << false;
    }
    void thumbShown()
    {
        QFETCH(std::optional<double>, rating);
        QFETCH(std::optional<bool>, likes);
        RatingCalls calls;
        PersonalRatingDialogModel model(PersonalRatingDialogModel::Thumbs, rating, likes, heldOperations(calls));
        QFETCH(bool, like);
        QCOMPARE(model.likeSelected(), like);
        QFETCH(bool, dislike);
        QCOMPARE(model.dislikeSelected(), dislike);
        // Clear is offered exactly when the item has a rating.
        QCOMPARE(model.hasClear(), rating.has_value());
    }

    // A star stands for two points and the rating is rounded to a whole point first: 7.4 becomes
    // 7, three full stars and a half, while 7.6 becomes 8, four full stars.
    void stars_data()
    {
        QTest::addColumn<double>("rating");
        QTest::addColumn<QList<int>>("icons");
        using M = PersonalRatingDialogModel;
        QTest::newRow("7") << 7.0 << starIcons({M::FullStar, M::FullStar, M::FullStar, M::HalfStar, M::EmptyStar});
        QTest::newRow("7.4") << 7.4 << starIcons({M::FullStar, M::FullStar, M::FullStar, M::HalfStar, M::EmptyStar});
        QTest::newRow("7.6") << 7.6 << starIcons({M::FullStar, M::FullStar, M::FullStar, M::FullStar, M::EmptyStar});
        QTest::newRow("0") << 0.0 << starIcons({M::EmptyStar, M::EmptyStar, M::EmptyStar, M::EmptyStar, M::EmptyStar});
        QTest::newRow("10") << 10.0 << starIcons({M::FullStar, M::FullStar, M::FullStar, M::FullStar, M::FullStar});
    }
    void stars()
    {
        QFETCH(double, rating);
        RatingCalls calls;
        PersonalRatingDialogModel model(PersonalRatingDialogModel::Stars, rating, std::nullopt, heldOperations(calls));
        QFETCH(QList<int>, icons);
        QCOMPARE(model.stars(), icons);
    }

    // Edits of the draft: taps on a star's halves, keys on the stars, the
    // numeric buttons; each sets the changed flag, and the ends refuse.
    void edits_data()
    {
        // The star number in an edit counts from 0, so "tapLeft2" hits the third star: two full
        // stars before it make 4, its left half adds 1 for 5, its right half 2 for 6. The keys
        // move by 0.5.
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("usedKey");
        QTest::newRow("left half of star 2") << 8.0 << "tapLeft2" << 5.0 << true;
        QTest::newRow("right half of star 2") << 8.0 << "tapRight2" << 6.0 << true;
        QTest::newRow("right key from 3") << 3.0 << "right" << 3.5 << true;
        QTest::newRow("left key from 3") << 3.0 << "left" << 2.5 << true;
        // At an end the key is reported as not used, and value and changed flag stay as they were.
        QTest::newRow("right key at 10") << 10.0 << "right" << 10.0 << false;
        QTest::newRow("left key at 0") << 0.0 << "left" << 0.0 << false;
        // The buttons go to the next whole number, not by a fixed amount: 7.5 rises by a half to
        // 8, but 7 rises by a full point to 8.
        QTest::newRow("plus from 7.5") << 7.5 << "plus" << 8.0 << true;
        QTest::newRow("minus from 7.5") << 7.5 << "minus" << 7.0 << true;
        QTest::newRow("plus from 7") << 7.0 << "plus" << 8.0 << true;
        QTest::newRow("minus from 7") << 7.0 << "minus" << 6.0 << true;
        QTest::newRow("plus from 9.5") << 9.5 << "plus" << 10.0 << true;
        QTest::newRow("minus from 0.5") << 0.5 << "minus" << 0.0 << true;
    }
    void edits()
    {
        QFETCH(double, start);
        QFETCH(QString, edit);
        Draft draft = Draft::start(start);
        QVERIFY(!draft.changed);
        // stepStars is the one edit here that reports whether it did anything; the other edits
        // keep this true, and their rows expect that.
        bool used = true;
        // The last character is the star and the prefix picks the half. A name that matches none
        // of the branches runs decrease(), so a misspelt edit in the table would be tested as a
        // minus.
        if (edit.startsWith(u"tap"))
            draft.tapStar(edit.right(1).toInt(), edit.startsWith(u"tapLeft"));
        else if (edit == u"right" || edit == u"left")
            used = draft.stepStars(edit == u"right" ? 1 : -1);
        else if (edit == u"plus")
            draft.increase();
        else
            draft.decrease();
        QFETCH(double, value);
        QCOMPARE(draft.value, value);
        QFETCH(bool, usedKey);
        QCOMPARE(used, usedKey);
        // A refused key must leave the flag clear, or Save would be offered for a draft nobody
        // changed.
        QCOMPARE(draft.changed, used);
    }

    void boundsAndStart_data()
    {
        QTest::addColumn<std::optional<double>>("rating");
        QTest::addColumn<double>("draft");
        QTest::addColumn<bool>("changed");
        // An unrated item starts as changed, which lets the user save the 0 shown without touching
        // it first.
        QTest::newRow("none: 0 and saved at once") << std::optional<double>() << 0.0 << true;
        QTest::newRow("not a number") << std::optional<double>(std::nan("")) << 0.0 << false;
        QTest::newRow("infinite") << std::optional<double>(INFINITY) << 0.0 << false;
        // Pulling 12 down to 10 doesn't count as an edit, so opening such an item leaves Save
        // disabled.
        QTest::newRow("above 10") << std::optional<double>(12) << 10.0 << false;
        QTest::newRow("below 0") << std::optional<double>(-3) << 0.0 << false;
        QTest::newRow("7.5") << std::optional<double>(7.5) << 7.5 << false;
    }
    void boundsAndStart()
    {
        QFETCH(std::optional<double>, rating);
        RatingCalls calls;
        PersonalRatingDialogModel model(PersonalRatingDialogModel::Numeric, rating, std::nullopt, heldOperations(calls));
        QFETCH(double, draft);
        QCOMPARE(model.draft(), draft);
        QFETCH(bool, changed);
        QCOMPARE(model.canSave(), changed);
        // Compared with the draft after bounding: a rating of 12 starts at 10, where increasing is
        // off and decreasing is on.
        QCOMPARE(model.canIncrease(), model.draft() < 10);
        QCOMPARE(model.canDecrease(), model.draft() > 0);
    }

    void texts()
    {
        RatingCalls calls;
        PersonalRatingDialogModel stars(PersonalRatingDialogModel::Stars, 3.0, std::nullopt, heldOperations(calls));
        // One key step takes 3.0 to 3.5 on the scale of ten; the star text halves that, giving
        // 1.75 of 5. The numeric text below shows the draft itself.
        QVERIFY(stars.starKey(1));
        QCOMPARE(stars.draftText(), QStringLiteral("1.75 / 5"));
        PersonalRatingDialogModel numbers(PersonalRatingDialogModel::Numeric, 7.0, std::nullopt, heldOperations(calls));
        QCOMPARE(numbers.draftText(), QStringLiteral("7 / 10"));
        numbers.increase();
        QCOMPARE(numbers.draftText(), QStringLiteral("8 / 10"));
    }

    // An unrated item saves 0 without an edit; the dialog closes only once
    // the operation answered, and a second press meanwhile sends nothing.
    void saveWaitsForTheAnswerAndRunsOnce()
    {
        RatingCalls calls;
        PersonalRatingDialogModel model(PersonalRatingDialogModel::Numeric, std::nullopt, std::nullopt,
                                        heldOperations(calls));
        QSignalSpy closed(&model, &PersonalRatingDialogModel::closeRequested);
        QVERIFY(model.canSave());
        model.save();
        // The first save has made the model busy, so this press and the increase after it are
        // dropped; the draft stays 0.
        model.save();
        model.increase();
        // QTRY_COMPARE runs the event loop while it waits, so the test holds whether the operation
        // starts inside save() or a little later.
        QTRY_COMPARE(calls.answers.asked(), 1);
        QCOMPARE(calls.sent, QStringList{QStringLiteral("rating 0")});
        QVERIFY(model.busy());
        QVERIFY(!model.canSave());
        QCOMPARE(model.draft(), 0.0);
        QCOMPARE(closed.count(), 0);
        calls.answers.answer(0, true);
        QTRY_COMPARE(closed.count(), 1);
        // Still one question after the close: the second press was dropped, not queued until the
        // first was answered.
        QCOMPARE(calls.answers.asked(), 1);
    }

    // A rated item opened and closed without an edit: Save stays disabled.
    void ratedItemSavesOnlyAfterAnEdit()
    {
        RatingCalls calls;
        PersonalRatingDialogModel model(PersonalRatingDialogModel::Stars, 6.0, std::nullopt, heldOperations(calls));
        QVERIFY(!model.canSave());
        // save() checks for itself whether there is something to save and doesn't rely on a
        // disabled button.
        model.save();
        model.dismissed();
        QCOMPARE(calls.answers.asked(), 0);
    }

    // A failed save keeps the dialog open with the draft, tells "Could not
    // save rating" and enables the controls again; a thumb press of another
    // dialog closes it once saved.
    void failureKeepsTheDialogOpen()
    {
        RatingCalls calls;
        PersonalRatingDialogModel model(PersonalRatingDialogModel::Stars, 4.0, std::nullopt, heldOperations(calls));
        QSignalSpy closed(&model, &PersonalRatingDialogModel::closeRequested);
        QSignalSpy told(&model, &PersonalRatingDialogModel::message);
        // The right half of star index 3 is the end of the fourth star, 4 times 2, hence "rating
        // 8".
        model.tapStar(3, false);
        model.save();
        QTRY_COMPARE(calls.answers.asked(), 1);
        QCOMPARE(calls.sent, QStringList{QStringLiteral("rating 8")});
        calls.answers.answer(0, false);
        QTRY_COMPARE(told.count(), 1);
        QCOMPARE(told.first().first().toString(), QStringLiteral("Could not save rating"));
        QCOMPARE(closed.count(), 0);
        QVERIFY(!model.busy());
        QCOMPARE(model.draft(), 8.0);
        // The changed flag outlives the failure, so the same draft can be sent again without a new
        // edit.
        QVERIFY(model.canSave());

        // Clear, then closed before the answer: nothing more happens.
        model.clear();
        // Clear is allowed because this item was opened with a rating. asked() counts over the
        // whole test, so this is question 2 and its answer has index 1.
        QTRY_COMPARE(calls.answers.asked(), 2);
        model.dismissed();
        calls.answers.answer(1, true);
        // A dismissed dialog gives no signal to wait for, so the test waits until the held answer
        // was delivered and then checks that both signal counts stood still.
        QTRY_COMPARE(calls.answers.answered(), 2);
        QCOMPARE(closed.count(), 0);
        QCOMPARE(told.count(), 1);

        // Shares calls with the first model, so its first question takes index 2.
        PersonalRatingDialogModel thumbs(PersonalRatingDialogModel::Thumbs, std::nullopt, std::nullopt,
                                         heldOperations(calls));
        QSignalSpy thumbClosed(&thumbs, &PersonalRatingDialogModel::closeRequested);
        thumbs.dislike();
        thumbs.like();
        QTRY_COMPARE(calls.answers.asked(), 3);
        QCOMPARE(calls.sent.last(), QStringLiteral("dislike"));
        // No Clear without a rating.
        thumbs.clear();
        calls.answers.answer(2, true);
        QTRY_COMPARE(thumbClosed.count(), 1);
        // Three in all: the like pressed while the dislike was running and the clear on an unrated
        // item sent nothing.
        QCOMPARE(calls.answers.asked(), 3);
    }
};

TARVO_TEST_MAIN(PersonalRatingTest)
#include "test_personal_rating.moc"
