// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible.h"
#include "startup.h"
#include "unit1.h"

int main(int argc, char *argv[])
{
    prepareStartup();
    Application application(argc, argv);
    TForm1 Form1;
    // What a screen reader is told of the form, from before its first focus.
    accessible::install(&Form1);
    Form1.show();
    return application.exec();
}
