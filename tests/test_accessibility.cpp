// What a screen reader gets from the window, through Qt's accessibility
// interfaces: names in Hungarian and captions tied to their values. (That
// changes are announced is seen on the accessibility bus, end to end.)
#include "window_fixture.h"

#include <QAccessible>
#include <QLineEdit>

namespace {
QString nameOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void names();
    void captionsLabelValues_data();
    void captionsLabelValues();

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

KELMARO_WINDOW_TEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
