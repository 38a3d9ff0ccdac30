// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the exercise, the answer box, the two buttons and the
// score panel. Its controls come from unit1.ui, named by kind and number:
//
//   control   role                         text
//   Button1   new exercise                 "Kezdés!", after the first press "Új számok!"
//   Button2   check                        "Ellenőrzés!"; enabled only while an answer is awaited
//   Edit1     answer box                   what the child types; no length limit (QLineEdit's
//                                          default would cut a long paste), no filter; it asks
//                                          on-screen keyboards for digits
//   Label1    dividend                     "0", then the drawn number
//   Label2    division sign                ":" (a click runs Label2Click, which does nothing)
//   Label3    divisor                      "0", then the drawn number
//   Label4    equals sign                  "="
//   Label5    verdict                      empty, "Jó válasz!" or "Rossz válasz!"
//   Label15   solution line, red           empty, then "56 : 8 = 7"
//   Label6    attempts (PROB)              "0", "1", ...
//   Label7    good answers (JO)            "0", ...
//   Label8    wrong answers (ROSSZ)        "0", ...
//   Label9    rating                       "0 %", then "57 %"
//   Label10   caption of Label6            "Próbálkozások száma:"
//   Label11   caption of Label7            "Jó válaszok száma:"
//   Label12   caption of Label8            "Rossz válaszok száma:"
//   Label13   caption of Label9            "Értékelés:"
//   Label14   credit line, silver          "Kelmaro osztásgyakorló · ..."
//   Image1    thumbs-up face               shown after a good answer
//   Image2    doubtful face                shown after a wrong answer
//
// Button1Click and Button2Click are the two handlers; the rest of the
// program's logic is in exercises, answer, placement and spoken; centring
// keeps the window centred while it is framed; onscreen_keyboard brings the
// desktop's on-screen keyboard up for a child who taps.
#pragma once

#include "system_tick.h"

#include <QList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

// Run counters: attempts, good answers, wrong answers. They live as long as
// the program and are never reset or saved.
extern std::int32_t PROB;
extern std::int32_t JO;
extern std::int32_t ROSSZ;

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    // The draw starts afresh from this tick at every press; tests pass a fixed one.
    using TickSource = std::function<std::uint32_t()>;

    explicit TForm1(TickSource tick = systemTick, QWidget *parent = nullptr);
    ~TForm1() override;

    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Label2Click(QObject *Sender);

    // The controls by what they are for, the legend above as names.
    QPushButton *startButton() const;
    QPushButton *checkButton() const;
    QLineEdit *answerBox() const;
    QLabel *dividend() const;
    QLabel *divisor() const;
    QLabel *verdict() const;
    QLabel *solution() const;
    QLabel *attempts() const;
    QLabel *goodCount() const;
    QLabel *wrongCount() const;
    QLabel *rating() const;
    QLabel *goodFace() const;
    QLabel *wrongFace() const;

    // The score panel's lines, each caption with its value.
    struct ScoreLine {
        QLabel *caption;
        QLabel *value;
    };
    std::array<ScoreLine, 4> scoreLines() const;

    // What a screen reader tells beyond the controls' own texts. The
    // lesson of a control is its accessible description: the program and
    // what to press with the start button, the exercise with the answer
    // box, and after a check the result with it.
    QList<QWidget *> lessonControls() const;
    // The result of the last check as it is told: verdict, what was typed
    // if it was wrong, the solution and the rating. Empty after a draw.
    QString result() const;
    // Where the result shows: verdict, solution and the faces (one of them
    // visible after a check).
    QList<QWidget *> resultShownIn() const;

signals:
    void lessonChanged(QWidget *control);
    void scoreChanged();
    void resultChanged();
    // After a check no control holds the focus: the window has taken it,
    // for the result.
    void tookFocusForResult();
    // A face is shown that was hidden.
    void faceShown(QWidget *face);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void afterFirstFrame();
    void loadPictures();
    void setLesson(QWidget *control, const QString &lesson);
    void setResult(const QString &result);

    Ui::TForm1 *ui;
    QString result_;
    TickSource tick_;
    bool painted_ = false;
};
