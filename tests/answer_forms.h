// SPDX-License-Identifier: GPL-3.0-or-later
// The ways a child may type an answer, from tests/data/answer-forms.txt
// (which the end-to-end scenarios and the fuzzer read too), made for one
// quotient.
#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>

struct AnswerForm {
    QString name;
    QString typed;
    bool good;
};

namespace answerforms {

inline QString inDigits(int number, char16_t zero)
{
    QString out;
    const QString digits = QString::number(number);
    for (const QChar digit : digits)
        out += QChar(char16_t(zero + digit.digitValue()));
    return out;
}

// The form with its placeholders and escapes replaced; anything else in
// braces or after a backslash is a fault in the table.
inline QString made(const QString &form, int quotient)
{
    QString out;
    for (qsizetype i = 0; i < form.size(); ++i) {
        if (form[i] == u'{') {
            const qsizetype end = form.indexOf(u'}', i);
            if (end < 0)
                qFatal("answer-forms.txt: unclosed placeholder in %s", qPrintable(form));
            const QString key = form.mid(i + 1, end - i - 1);
            if (key == u"q")
                out += QString::number(quotient);
            else if (key == u"q+1")
                out += QString::number(quotient + 1);
            else if (key == u"fullwidth")
                out += inDigits(quotient, 0xFF10);
            else if (key == u"arabic-indic")
                out += inDigits(quotient, 0x0660);
            else
                qFatal("answer-forms.txt: unknown placeholder {%s}", qPrintable(key));
            i = end;
        } else if (form[i] == u'\\') {
            const QChar kind = i + 1 < form.size() ? form[++i] : QChar();
            bool ok = true;
            if (kind == u's') {
                out += u' ';
            } else if (kind == u't') {
                out += u'\t';
            } else if (kind == u'u') {
                // Four hex digits, no sign or prefix.
                const QString hex = form.mid(i + 1, 4);
                ok = hex.size() == 4 && std::all_of(hex.begin(), hex.end(), [](QChar c) {
                         return isxdigit(c.toLatin1());
                     });
                out += QChar(char16_t(hex.toUShort(nullptr, 16)));
                i += 4;
            } else {
                ok = false;
            }
            if (!ok)
                qFatal("answer-forms.txt: a backslash with no known escape in %s",
                       qPrintable(form));
        } else {
            out += form[i];
        }
    }
    return out;
}

inline QList<AnswerForm> forQuotient(int quotient, const QString &table
                                                   = QStringLiteral(KELMARO_SOURCE_DIR
                                                                    "/tests/data/answer-forms.txt"))
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QList<AnswerForm> forms;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 3 || (fields[2] != u"good" && fields[2] != u"wrong"))
            qFatal("answer-forms.txt: not a name, a form and good or wrong: %s", qPrintable(line));
        forms.append({fields[0], made(fields[1], quotient), fields[2] == u"good"});
    }
    return forms;
}

} // namespace answerforms
