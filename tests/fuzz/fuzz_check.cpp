// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer harness for the check: arbitrary text in the answer box, the
// check pressed, and the verdict, counters and rating held to their rules.
//
// Input: 4 bytes tick (picks the exercise), 1 byte how the text is made
// (0: the payload; 1: expected answer, then payload; 2: payload, then
// expected answer), 1 byte repeat exponent (the payload is repeated up to
// 2^n times, n up to 20, capped at a million characters), then the payload
// as UTF-16LE.
#include "../judged_truth.h"
#include "startup.h"
#include "unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
TForm1 *form = nullptr;
std::uint32_t tick = 0;
ScoreTruth score;
constexpr qsizetype kLongest = 1000000;

[[noreturn]] void fail(const char *what, const QString &typed)
{
    std::fprintf(stderr, "fuzz_check: %s (answer of %lld characters)\n", what,
                 static_cast<long long>(typed.size()));
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: libFuzzer leaves through exit(), after Qt's
    // per-thread data is gone.
    prepareStartup();
    new Application(*argc, *argv);
    form = new TForm1([] { return tick; });
    form->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 6)
        return 0;
    std::memcpy(&tick, data, sizeof tick);
    const std::uint8_t mode = data[4] % 3;
    // Mostly short answers, and now and then a very long one: a million
    // characters takes seconds in the answer box.
    const int exponent = data[5] < 235 ? data[5] % 8 : 8 + (data[5] - 235) % 13;

    QString payload((size - 6) / 2, Qt::Uninitialized);
    std::memcpy(payload.data(), data + 6, payload.size() * sizeof(QChar));
    // The payload up to 2^exponent times, within kLongest; an empty one
    // stays empty.
    QString repeated;
    if (!payload.isEmpty()) {
        const qsizetype times
            = std::min<qsizetype>(qsizetype(1) << exponent, kLongest / payload.size());
        repeated = payload.repeated(times);
    }

    form->startButton()->click();
    ++score.attempts;
    const QString expected
        = truth::quotient(form->dividend()->text().toInt(), form->divisor()->text().toInt());
    const QString typed = mode == 0 ? repeated
                        : mode == 1 ? expected + repeated
                                    : repeated + expected;
    form->answerBox()->setText(typed);
    if (form->answerBox()->text() != typed)
        fail("the answer box changed the text", typed);
    form->checkButton()->click();

    const QString mismatch = truth::judgedMismatch(*form, typed, score);
    if (!mismatch.isEmpty())
        fail(qPrintable(mismatch), typed);
    return 0;
}
