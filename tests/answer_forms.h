// SPDX-License-Identifier: GPL-3.0-or-later
// The ways a child may type an answer, from tests/data/answer-forms.txt as
// tests/e2e/answer_forms.py reads it (the build writes it out as C++), made
// for one quotient of the small table.
#pragma once

#include "tables.h"

#include <QList>
#include <QString>

// One line of the table made for one quotient: typed is the finished text, with no placeholder or
// escape left in it, and good is the verdict the table gives it.
struct AnswerForm {
    QString name;
    QString typed;
    bool good;
};

namespace answerforms {

inline QList<AnswerForm> forQuotient(int quotient)
{
    QList<AnswerForm> forms;
    for (const tables::FormRow &row : tables::answerForms())
        if (row.quotient == quotient)
            forms.append(
                {QString::fromUtf8(row.name), QString::fromStdU16String(row.typed), row.good});
    if (forms.isEmpty())
        qFatal("no answer forms made for the quotient %d", quotient);
    return forms;
}

} // namespace answerforms
