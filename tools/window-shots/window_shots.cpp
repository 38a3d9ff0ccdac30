// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots of the real window, as the X server shows it, at fixed points
// of a session with a fixed tick: to check that a change meant to be
// invisible changes no pixel (scripts/window-shots, then compare -metric AE).
//   window_shots FOLDER
#include "startup.h"
#include "unit1.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {
bool shoot(TForm1 &form, const QString &path)
{
    QTest::qWait(200);
    QApplication::processEvents();
    return form.screen()->grabWindow(form.winId()).save(path);
}
} // namespace

int main(int argc, char *argv[])
{
    prepareStartup();
    Application application(argc, argv);
    if (argc != 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    std::uint32_t tick = 7; // any fixed tick: the same draw, so the same pixels, every run
    TForm1 form([&tick] { return tick; });
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    bool ok = shoot(form, folder.filePath(QStringLiteral("1-start.png")));
    form.startButton()->click();
    ok = ok && shoot(form, folder.filePath(QStringLiteral("2-exercise.png")));
    const QString quotient
        = QString::number(form.dividend()->text().toInt() / form.divisor()->text().toInt());
    form.answerBox()->setText(quotient);
    form.checkButton()->click();
    ok = ok && shoot(form, folder.filePath(QStringLiteral("3-good.png")));
    tick = 1234;
    form.startButton()->click();
    form.answerBox()->setText(QStringLiteral("x"));
    form.checkButton()->click();
    ok = ok && shoot(form, folder.filePath(QStringLiteral("4-wrong.png")));
    return ok ? 0 : 1;
}
