// SPDX-License-Identifier: GPL-3.0-or-later
// The floor any Qt Widgets program pays: one window of 800 x 500 with one
// label, started by Qt alone. It leaves out what kelmaro adds before its
// window (the environment it sets, its embedded fonts, its form), which is
// what the comparison measures.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(800, 500);
    QLabel label(QStringLiteral("0"), &window);
    label.move(128, 32);
    window.show();
    return application.exec();
}
