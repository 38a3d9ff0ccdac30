// SPDX-License-Identifier: GPL-3.0-or-later
// How the program starts, shared by the program itself, the tests that open
// its window, the fuzzer, the benchmarks and the screenshot tool, so that
// all of them see the window as a user does.
#pragma once

#include <QApplication>

class ReaderKeys;

// The steps before Qt's application object, which reads the environment
// as it is made: the environment the program runs in (startup.cpp lists
// every setting and why), and Qt's messages held while it connects to a
// window system. Called first, then Application is made.
void prepareStartup();

// Qt's application object, made the program's way, once prepareStartup()
// has run: tied to the installed desktop entry and its icon, then the
// embedded typefaces (Open Sans as the default; Caladea standing in for
// the Cambria the credit line asks for, where the system has none). A
// screen reader's commands press no button in any of its windows
// (reader_keys.h).
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    ReaderKeys *readerKeys_ = nullptr;
};
