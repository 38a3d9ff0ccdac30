// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the shared tables as the C++ tests read them, for
// check-table-readers to hold the Python and shell readers to:
//   table_readers answer-forms TABLE QUOTIENT...
//       QUOTIENT, name, the made form as UTF-16 units in hex, good|wrong
//   table_readers layout TABLE
//       name x y width height ("-" for a size that fits the text)
#include "answer_forms.h"
#include "layout.h"

#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    const QStringList args = [&] {
        QStringList out;
        for (int i = 1; i < argc; ++i)
            out << QString::fromLocal8Bit(argv[i]);
        return out;
    }();
    if (args.size() >= 3 && args[0] == u"answer-forms") {
        for (const QString &quotient : args.mid(2)) {
            for (const AnswerForm &form : answerforms::forQuotient(quotient.toInt(), args[1])) {
                QStringList units;
                for (const QChar unit : form.typed)
                    units << QString::number(unit.unicode(), 16).rightJustified(4, u'0');
                std::printf("%s\t%s\t%s\t%s\n", qPrintable(quotient), qPrintable(form.name),
                            qPrintable(units.join(u' ')), form.good ? "good" : "wrong");
            }
        }
        return 0;
    }
    if (args.size() == 2 && args[0] == u"layout") {
        const auto places = layout::places(args[1]);
        for (auto it = places.begin(); it != places.end(); ++it) {
            const QSize size = it->size;
            std::printf("%s %d %d %s %s\n", qPrintable(it.key()), it->pos.x(), it->pos.y(),
                        size.isValid() ? qPrintable(QString::number(size.width())) : "-",
                        size.isValid() ? qPrintable(QString::number(size.height())) : "-");
        }
        return 0;
    }
    std::fprintf(stderr, "usage: table_readers answer-forms TABLE QUOTIENT... | layout TABLE\n");
    return 2;
}
