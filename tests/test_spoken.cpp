// SPDX-License-Identifier: GPL-3.0-or-later
// The words a screen reader gets for the lesson, without a window: a
// control's name with the lesson after it, a typed answer as it is told,
// and the exercise and result in words, without a colon.
#include "exercises.h"
#include "spoken.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestSpoken : public QObject
{
    Q_OBJECT

private slots:
    void withLesson_data();
    void withLesson();
    void typedAnswer_data();
    void typedAnswer();
    void spokenFormsHaveNoColon();
};

void TestSpoken::withLesson_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<QString>("told");
    // A braille line reads name, lesson, then the box's text: the comma
    // keeps "Válasz" apart from the numbers; after "!" a space is enough.
    const QString help = u"Osztást gyakorolhatsz, nyomj Entert az első feladatért!"_s;
    const QString result = u"Jó válasz! 9 osztva 3 egyenlő 3."_s;
    QTest::newRow("answer box") << u"Válasz"_s << u"56 osztva 8"_s << u"Válasz, 56 osztva 8"_s;
    QTest::newRow("start button") << u"Kezdés!"_s << help << u"Kezdés! "_s + help;
    QTest::newRow("result after a name") << u"Válasz"_s << result << u"Válasz, "_s + result;
    QTest::newRow("name ends a sentence") << u"Kész."_s << u"9 : 3"_s << u"Kész. 9 : 3"_s;
    QTest::newRow("question") << u"Mennyi?"_s << u"9 : 3"_s << u"Mennyi? 9 : 3"_s;
    QTest::newRow("no name") << QString() << u"9 osztva 3"_s << u"9 osztva 3"_s;
}

void TestSpoken::withLesson()
{
    QFETCH(QString, name);
    QFETCH(QString, lesson);
    QFETCH(QString, told);
    QCOMPARE(spoken::withLesson(name, lesson), told);
}

void TestSpoken::typedAnswer_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told");
    // Spaces at either end are dropped by a voice, so they are named.
    QTest::newRow("plain") << u"8,0"_s << u"A válaszod 8,0 volt."_s;
    QTest::newRow("empty") << QString() << u"Nem írtál választ."_s;
    QTest::newRow("only spaces") << u"   "_s << u"Csak szóközt írtál."_s;
    QTest::newRow("leading space") << u" 7"_s << u"A válaszod szóköz, 7 volt."_s;
    QTest::newRow("trailing tab") << u"7\t"_s << u"A válaszod 7, szóköz volt."_s;
    QTest::newRow("both ends") << u" 7 "_s << u"A válaszod szóköz, 7, szóköz volt."_s;
    QTest::newRow("inner space kept") << u"7 0"_s << u"A válaszod 7 0 volt."_s;
    // Cut after 20 characters, never inside one.
    const QString twenty(20, u'7'), nineteen(19, u'7');
    QTest::newRow("20 characters") << twenty << u"A válaszod "_s + twenty + u" volt."_s;
    QTest::newRow("21 characters") << twenty + u'7' << u"A válaszod "_s + twenty + u"… volt."_s;
    QTest::newRow("long, trailing space")
        << twenty + u"77777 "_s << u"A válaszod "_s + twenty + u"… volt."_s;
    QTest::newRow("long, leading space")
        << u" 77777"_s + twenty << u"A válaszod szóköz, "_s + twenty + u"… volt."_s;
    QTest::newRow("surrogate pair at the cut")
        << nineteen + u"😀😀"_s << u"A válaszod "_s + nineteen + u"… volt."_s;
}

void TestSpoken::typedAnswer()
{
    QFETCH(QString, typed);
    QFETCH(QString, told);
    QCOMPARE(spoken::typedAnswer(typed), told);
}

void TestSpoken::spokenFormsHaveNoColon()
{
    // Speech reads ":" as nothing or as the punctuation's name; the spoken
    // forms carry the numbers in words' company instead, in screen order.
    for (const auto &e : exercises::allExercises()) {
        const QString d = QString::number(e.dividend), v = QString::number(e.divisor);
        const QString q = QString::number(e.dividend / e.divisor);
        const QString told = spoken::exercise(d, v);
        const QString summary = spoken::checkSummary(u"Jó válasz!"_s, true, q, d, v, q, u"100 %"_s);
        QVERIFY2(!told.contains(u':') && !summary.contains(u':'), qPrintable(summary));
        QCOMPARE(told, d + u" osztva "_s + v);
        QVERIFY2(summary.startsWith(u"Jó válasz! "_s + told + u" egyenlő "_s + q + u'.'),
                 qPrintable(summary));
    }
}

QTEST_APPLESS_MAIN(TestSpoken)
#include "test_spoken.moc"
