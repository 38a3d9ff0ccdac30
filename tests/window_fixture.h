// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for tests that open the real window on an X server.
#pragma once

#include "accessible.h"
#include "exercises.h"
#include "judged_truth.h"
#include "startup.h"
#include "unit1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include <memory>
#include <random>
#include <string>

// A tick at which the draw yields the given exercise (the draw is a pure
// function of the tick, so a search finds one for each of the 58).
inline std::uint32_t tickFor(const exercises::Exercise &wanted)
{
    static const auto ticks = [] {
        std::map<std::pair<int, int>, std::uint32_t> found;
        // Bounded, so that a draw that can no longer reach some exercise
        // fails the test instead of hanging it.
        const std::size_t all = exercises::allExercises().size();
        for (std::uint32_t tick = 0; found.size() < all && tick < (1u << 20); ++tick) {
            exercises::Generator generator(tick);
            const auto e = exercises::draw(generator);
            found.try_emplace({e.dividend, e.divisor}, tick);
        }
        return found;
    }();
    return ticks.at({wanted.dividend, wanted.divisor});
}

// A label of the form by the name the design gives it, for those that no
// role names: the signs, the captions, the credit line.
inline QLabel *label(const TForm1 &form, const std::string &name)
{
    auto *found = form.findChild<QLabel *>(QString::fromStdString(name));
    if (!found)
        qFatal("the form has no label named %s", name.c_str());
    return found;
}

// One window with fresh counters, shown and active, drawing at a tick the
// test sets.
class WindowFixture
{
public:
    std::uint32_t tick = 0;
    std::unique_ptr<TForm1> form;

    bool open()
    {
        PROB = JO = ROSSZ = 0;
        form = std::make_unique<TForm1>([this] { return tick; });
        accessible::install(form.get()); // as the program does
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }

    QWindow *window() const { return form->windowHandle(); }

    // Keys go to the window as the window system would deliver them, so
    // they reach whatever holds the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) const
    {
        QTest::keyClick(window(), k, mods);
    }

    void type(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }

    void startExercise(const exercises::Exercise &e)
    {
        tick = tickFor(e);
        QTest::mouseClick(form->startButton(), Qt::LeftButton);
    }

    void check(const QString &answer)
    {
        form->answerBox()->setText(answer);
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
    }

    QList<QLabel *> textLabels() const
    {
        QList<QLabel *> labels;
        for (int number = 1; number <= 15; ++number)
            labels.append(label(*form, "Label" + std::to_string(number)));
        return labels;
    }
};

// Rounds as a script plays them, the same on every run: a draw at a random
// tick, the answer right or, one time in wrongOneIn, one too many, then
// the whole window judged against a score kept apart.
class ScriptedRounds
{
public:
    enum Input : std::uint8_t {
        RealClicks,
        DirectCalls
    }; // events as from a mouse, or calls (faster)

    ScriptedRounds(WindowFixture &w, std::uint32_t scriptNumber, unsigned wrongOneIn)
        : w_(w), script_(scriptNumber), wrongOneIn_(wrongOneIn)
    {
    }

    // Plays one round; empty when the window then shows what it must, else
    // what is wrong.
    QString play(Input input)
    {
        w_.tick = std::uint32_t(script_());
        if (input == RealClicks)
            QTest::mouseClick(w_.form->startButton(), Qt::LeftButton);
        else
            w_.form->startButton()->click();
        ++score_.attempts;
        const int divisor = w_.form->divisor()->text().toInt();
        if (divisor <= 0)
            return QStringLiteral("no exercise drawn");
        const int quotient = w_.form->dividend()->text().toInt() / divisor;
        const QString typed
            = QString::number(script_() % wrongOneIn_ == 0 ? quotient + 1 : quotient);
        if (input == RealClicks) {
            w_.check(typed);
        } else {
            w_.form->answerBox()->setText(typed);
            w_.form->checkButton()->click();
        }
        return truth::judgedMismatch(*w_.form, typed, score_);
    }

private:
    WindowFixture &w_;
    std::mt19937 script_;
    unsigned wrongOneIn_;
    ScoreTruth score_;
};

// The window tests run with the program's own start-up steps.
#define KELMARO_WINDOW_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        prepareStartup();                                                                          \
        Application application(argc, argv);                                                       \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
