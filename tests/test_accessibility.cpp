// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader gets from the window, through Qt's accessibility
// interfaces: names in Hungarian, captions tied to their values, and the
// lesson told through the description of whatever takes the focus. (What
// Orca makes of it is heard end to end.)
#include "spoken.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QLineEdit>

#include <vector>

namespace {
// Qt sends accessibility events only while a screen reader may listen.
const bool accessibilityOn = qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

QString nameOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

QString descriptionOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Description);
}

// Records the accessibility events the window sends, in order, instead of
// passing them to the bus.
struct EventLog {
    struct Entry {
        QObject *object;
        QAccessible::Event type;
    };
    static inline std::vector<Entry> entries;
    static void record(QAccessibleEvent *event) { entries.push_back({event->object(), event->type()}); }

    EventLog()
    {
        entries.clear();
        QAccessible::installUpdateHandler(&EventLog::record);
    }
    ~EventLog() { QAccessible::installUpdateHandler(nullptr); }

    // Index of the first event of one of the types for the object; -1 if none.
    static qsizetype first(QObject *object, std::initializer_list<QAccessible::Event> types)
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].object == object
                && std::find(types.begin(), types.end(), entries[i].type) != types.end())
                return qsizetype(i);
        return -1;
    }
};
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void names();
    void captionsLabelValues_data();
    void captionsLabelValues();
    void lessonIsTold_data();
    void lessonIsTold();
    void toldBeforeTheFocusMoves();
    void spokenFormsHaveNoColon();

private:
    WindowFixture w;
};

void TestAccessibility::init()
{
    QVERIFY(w.open());
}

void TestAccessibility::names()
{
    TForm1 &f = *w.form;
    w.startExercise({56, 8});
    // The exercise is read as it is shown.
    QCOMPARE(nameOf(f.Label1), QStringLiteral("56"));
    QCOMPARE(nameOf(f.Label2), QStringLiteral(":"));
    QCOMPARE(nameOf(f.Label3), QStringLiteral("8"));
    QCOMPARE(nameOf(f.Label4), QStringLiteral("="));
    QCOMPARE(nameOf(f.Edit1), QStringLiteral("Válasz"));
    QCOMPARE(nameOf(f.Button1), QStringLiteral("Új számok!"));
    QCOMPARE(nameOf(f.Button2), QStringLiteral("Ellenőrzés!"));
    QVERIFY(nameOf(f.Image1).startsWith(QStringLiteral("Jó válasz")));
    QVERIFY(nameOf(f.Image2).startsWith(QStringLiteral("Rossz válasz")));

    w.check("7");
    QCOMPARE(nameOf(f.Label15), QStringLiteral("56 : 8 = 7"));
    QCOMPARE(nameOf(f.Label5), QStringLiteral("Jó válasz!"));
    auto *answer = QAccessible::queryAccessibleInterface(f.Edit1)->textInterface();
    QVERIFY(answer);
    QCOMPARE(answer->text(0, answer->characterCount()), QStringLiteral("7"));
    QVERIFY(!QAccessible::queryAccessibleInterface(f.Image1)->state().invisible);
    QVERIFY(QAccessible::queryAccessibleInterface(f.Image2)->state().invisible);
}

void TestAccessibility::captionsLabelValues_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    QTest::newRow("attempts") << "Label10" << "Label6";
    QTest::newRow("good") << "Label11" << "Label7";
    QTest::newRow("wrong") << "Label12" << "Label8";
    QTest::newRow("rating") << "Label13" << "Label9";
}

void TestAccessibility::captionsLabelValues()
{
    QFETCH(QString, caption);
    QFETCH(QString, value);
    auto *captionWidget = w.form->findChild<QWidget *>(caption);
    auto *valueWidget = w.form->findChild<QWidget *>(value);
    const auto relations =
        QAccessible::queryAccessibleInterface(valueWidget)->relations(QAccessible::Label);
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.first().first->object(), captionWidget);
}

void TestAccessibility::lessonIsTold_data()
{
    QTest::addColumn<int>("dividend");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("exercise");
    QTest::addColumn<QString>("afterCheck");
    QTest::newRow("good") << 56 << 8 << "7" << "56 osztva 8"
                          << "Jó válasz! 56 osztva 8 egyenlő 7. Értékelés 100 %";
    QTest::newRow("wrong") << 56 << 8 << " 7" << "56 osztva 8"
                           << "Rossz válasz! 56 osztva 8 egyenlő 7. Értékelés 0 %";
    QTest::newRow("quotient 1") << 49 << 49 << "1" << "49 osztva 49"
                                << "Jó válasz! 49 osztva 49 egyenlő 1. Értékelés 100 %";
    QTest::newRow("two-digit divisor") << 20 << 10 << "" << "20 osztva 10"
                                       << "Rossz válasz! 20 osztva 10 egyenlő 2. Értékelés 0 %";
    QTest::newRow("nine") << 9 << 3 << "3" << "9 osztva 3"
                          << "Jó válasz! 9 osztva 3 egyenlő 3. Értékelés 100 %";
}

void TestAccessibility::lessonIsTold()
{
    QFETCH(int, dividend);
    QFETCH(int, divisor);
    QFETCH(QString, typed);
    QFETCH(QString, exercise);
    QFETCH(QString, afterCheck);
    TForm1 &f = *w.form;

    w.startExercise({dividend, divisor});
    QCOMPARE(descriptionOf(f.Edit1), exercise);
    QVERIFY(descriptionOf(&f).isEmpty());

    w.check(typed);
    QCOMPARE(QApplication::focusWidget(), &f);
    QCOMPARE(descriptionOf(&f), afterCheck);
    // The box still holds this exercise; its name stays what it is.
    QCOMPARE(descriptionOf(f.Edit1), exercise);
    QCOMPARE(nameOf(f.Edit1), QStringLiteral("Válasz"));

    // A new exercise leaves no verdict behind.
    w.startExercise({81, 9});
    QVERIFY(descriptionOf(&f).isEmpty());
    QCOMPARE(descriptionOf(f.Edit1), QStringLiteral("81 osztva 9"));
}

void TestAccessibility::toldBeforeTheFocusMoves()
{
    // Qt's bridge turns on once it has reached the accessibility bus.
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "no accessibility bus (run in a D-Bus session)", 10000);
    TForm1 &f = *w.form;
    w.startExercise({56, 8});
    w.check("6");
    w.type("12"); // typed while the window holds the focus: it goes nowhere
    f.Edit1->setText(QStringLiteral("6"));

    // Screen readers read the description of the newly focused object as
    // the focus arrives, so it must be in place first; and the box is
    // emptied only once it holds the focus, or its caret move would pass
    // for the focus change.
    {
        EventLog log;
        w.startExercise({42, 7});
        const auto described = log.first(f.Edit1, {QAccessible::DescriptionChanged});
        const auto focused = log.first(f.Edit1, {QAccessible::Focus});
        const auto emptied = log.first(f.Edit1, {QAccessible::TextRemoved, QAccessible::TextCaretMoved,
                                                 QAccessible::TextUpdated});
        QVERIFY(described >= 0 && focused >= 0 && emptied >= 0);
        QVERIFY2(described < focused, "the exercise is described after the focus arrived");
        QVERIFY2(focused < emptied, "the box is emptied before it takes the focus");
    }
    {
        EventLog log;
        w.check("6");
        const auto described = log.first(&f, {QAccessible::DescriptionChanged});
        const auto focused = log.first(&f, {QAccessible::Focus});
        QVERIFY(described >= 0 && focused >= 0);
        QVERIFY2(described < focused, "the verdict is described after the window took the focus");
        // Once told, nothing else takes the focus (a click gives the button
        // the focus before it acts: that comes earlier).
        for (auto i = std::size_t(described); i < EventLog::entries.size(); ++i)
            if (EventLog::entries[i].type == QAccessible::Focus)
                QCOMPARE(EventLog::entries[i].object, &f);
    }
}

void TestAccessibility::spokenFormsHaveNoColon()
{
    // Speech reads ":" as nothing or as the punctuation's name; the spoken
    // forms carry the numbers in words' company instead, in screen order.
    for (const auto &e : exercises::allExercises()) {
        const QString d = QString::number(e.dividend), v = QString::number(e.divisor);
        const QString q = QString::number(e.dividend / e.divisor);
        const QString told = spoken::exercise(d, v);
        const QString summary = spoken::checkSummary(QStringLiteral("Jó válasz!"), d, v, q,
                                                     QStringLiteral("100 %"));
        QVERIFY2(!told.contains(u':') && !summary.contains(u':'), qPrintable(summary));
        QCOMPARE(told, d + QStringLiteral(" osztva ") + v);
        QVERIFY2(summary.startsWith(QStringLiteral("Jó válasz! ") + told + QStringLiteral(" egyenlő ") + q + u'.'),
                 qPrintable(summary));
    }
}

KELMARO_WINDOW_TEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
