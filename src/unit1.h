// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the exercise, the answer box, the two buttons and the
// score panel. Its controls come from unit1.ui, named by kind and number:
//
//   control   role                         text
//   Button1   new exercise                 "Kezdés!", after the first press "Új számok!"
//   Button2   check                        "Ellenőrzés!"; enabled only while an answer is awaited
//   Edit1     answer box                   what the child types; no length limit (QLineEdit's
//                                          default would cut a long paste), no filter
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
// keeps the window centred while it is framed.
#pragma once

#include "system_tick.h"
// moc reads this header without the form's generated one: uic may or may
// not have written it yet when moc runs beside it, and moc adds includes
// for what it finds there, so its output, and with it the debug
// information, would depend on which came first.
#ifndef Q_MOC_RUN
#include "ui_unit1.h"
#endif

#include <QWidget>
#include <cstdint>
#include <functional>

// Run counters: attempts, good answers, wrong answers. They live as long as
// the program and are never reset or saved.
extern std::int32_t PROB;
extern std::int32_t JO;
extern std::int32_t ROSSZ;

class TForm1 : public QWidget, public Ui::TForm1
{
    Q_OBJECT

public:
    // The draw starts afresh from this tick at every press; tests pass a fixed one.
    using TickSource = std::function<std::uint32_t()>;

    explicit TForm1(TickSource tick = systemTick, QWidget *parent = nullptr);

    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Label2Click(QObject *Sender);

    // The controls by what they are for, the legend above as names.
    QPushButton *startButton() const { return Button1; }
    QPushButton *checkButton() const { return Button2; }
    QLineEdit *answerBox() const { return Edit1; }
    QLabel *dividend() const { return Label1; }
    QLabel *divisor() const { return Label3; }
    QLabel *verdict() const { return Label5; }
    QLabel *solution() const { return Label15; }
    QLabel *attempts() const { return Label6; }
    QLabel *goodCount() const { return Label7; }
    QLabel *wrongCount() const { return Label8; }
    QLabel *rating() const { return Label9; }
    QLabel *goodFace() const { return Image1; }
    QLabel *wrongFace() const { return Image2; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void loadFacesAfterFirstFrame();
    void loadFaces();

    TickSource tick_;
    bool painted_ = false;
};
