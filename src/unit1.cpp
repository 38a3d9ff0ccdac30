// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit1.h"

#include "accessible_form.h"
#include "answer.h"
#include "centring.h"
#include "embedded_image.h"
#include "exercises.h"
#include "spoken.h"

#include <QMouseEvent>
#include <QTimer>

// At module level, not in the window, as the design has them: one score for
// the whole run of the program.
std::int32_t PROB = 0;
std::int32_t JO = 0;
std::int32_t ROSSZ = 0;

namespace {
// The form's fonts are in pixels, which uic cannot store; set here rather
// than through a style sheet, which would have every control polished by
// the style sheet engine at start-up for the same pixels.
void setPixelFont(QWidget *widget, int pixels, const QString &family = QString())
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    if (!family.isEmpty()) {
        font.setFamilies({family});
        // The credit line's text is fixed, and the face standing in for
        // Cambria has all its glyphs: no fallback faces to look up.
        font.setStyleStrategy(QFont::NoFontMerging);
    }
    widget->setFont(font);
}

void setTextColour(QWidget *widget, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Labels fit their text, as the layout expects.
void setLabel(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}
} // namespace

TForm1::TForm1(TickSource tick, QWidget *parent) : QWidget(parent), tick_(std::move(tick))
{
    // The labels are made below, and read only once a screen reader asks.
    accessible::attach(this, [this] {
        return spoken::score({{Label10->text(), Label6->text()},
                              {Label11->text(), Label7->text()},
                              {Label12->text(), Label8->text()},
                              {Label13->text(), Label9->text()}});
    });
    setupUi(this);
    accessible::setLessonControls(this, {Edit1, Button1});
    // Ready pixels: no image decoder is started for the icon.
    setWindowIcon(QPixmap::fromImage(windowIconImage.image()));
    for (QWidget *big : std::initializer_list<QWidget *>{Label1, Label2, Label3, Label4, Edit1})
        setPixelFont(big, 100);
    setPixelFont(Label5, 16);
    setPixelFont(Label15, 24);
    setTextColour(Label15, QColor(255, 0, 0));
    setPixelFont(Label14, 13, QStringLiteral("Cambria"));
    setTextColour(Label14, QColor(192, 192, 192));

    // The empty ones keep their stored size: measuring them would load
    // their fonts before the first frame, which does not show them.
    for (QLabel *label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9,
                          Label10, Label11, Label12, Label13, Label14, Label15})
        if (!label->text().isEmpty())
            label->adjustSize();
    // The answer box is one line of its font high, plus the border.
    Edit1->resize(Edit1->width(), Edit1->fontMetrics().height() + 8);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
    Label2->installEventFilter(this);
    new Centring(this);

    // Told with the start button, the first thing a screen reader meets.
    accessible::setLesson(Button1, spoken::startHelp());
    Button1->setFocus();
}

void TForm1::Button1Click(QObject *)
{
    Button1->setText(QStringLiteral("Új számok!"));

    ++PROB;
    setLabel(Label6, QString::number(PROB));
    accessible::scoreChanged(this);

    exercises::Generator generator(tick_());
    const exercises::Exercise exercise = exercises::draw(generator);
    setLabel(Label1, QString::number(exercise.dividend));
    setLabel(Label3, QString::number(exercise.divisor));

    // A screen reader tells the answer box's lesson when the box takes the
    // focus, so the exercise is heard, and read in braille, with it. Focus moves before this
    // button is disabled, so it never rests on a disabled control, and before
    // the box is emptied: emptying it first moves its caret, which screen
    // readers take for the focus arriving, and the real focus change is
    // then not told.
    accessible::setLesson(Edit1, spoken::exercise(Label1->text(), Label3->text()));
    Edit1->setFocus();
    Edit1->clear();
    // The last verdict goes with its exercise; the start help has been told.
    accessible::setResult(this, QString());
    accessible::setLesson(Button1, QString());

    setLabel(Label5, QString());
    setLabel(Label15, QString());
    Label15->setAccessibleName(QString());

    Button1->setEnabled(false);
    Button2->setEnabled(true);

    Image1->hide();
    Image2->hide();
}

void TForm1::Button2Click(QObject *)
{
    const QString expected = answer::expected(Label1->text(), Label3->text());
    setLabel(Label15, answer::solutionLine(Label1->text(), Label3->text(), expected));
    // Read with words, as the exercise is: a voice reads ":" as nothing.
    Label15->setAccessibleName(spoken::solution(Label1->text(), Label3->text(), expected));

    loadFaces(); // in case the check comes before the first frame's decode
    const bool good = answer::isGood(Edit1->text(), expected);
    setLabel(Label5, good ? QStringLiteral("Jó válasz!") : QStringLiteral("Rossz válasz!"));
    if (good) {
        ++JO;
        setLabel(Label7, QString::number(JO));
        Image1->show();
        accessible::shownAnew(Image1);
    } else {
        ++ROSSZ;
        setLabel(Label8, QString::number(ROSSZ));
        Image2->show();
        accessible::shownAnew(Image2);
    }

    // The rating is worked out from what the score panel shows, not from the
    // counters: the panel is the score's record, and the two always agree.
    setLabel(Label9, answer::ratingText(Label7->text().toInt(), Label6->text().toInt()));
    accessible::scoreChanged(this);

    // Screen readers do not read out label changes, but they do tell what
    // takes the focus: the result, here, with the verdict, what was typed if
    // it was wrong, the solution and the rating once, in that order. The
    // answer box tells the same from now on: the exercise it held is solved,
    // and Tab back to it hears the result again.
    const QString summary
        = spoken::checkSummary(Label5->text(), good, Edit1->text(), Label1->text(), Label3->text(),
                               expected, Label9->text());
    accessible::setLesson(Edit1, summary);
    accessible::setResult(this, summary, {Label5, Label15, good ? Image1 : Image2});
    // After a check no control holds the focus: the window takes it before
    // the button disables itself, otherwise Qt would pass it on to the answer box.
    setFocus(Qt::OtherFocusReason);
    accessible::resultTakesFocus(this);
    Button2->setEnabled(false);
    Button1->setEnabled(true);
}

void TForm1::loadFaces()
{
    if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap(QStringLiteral(":/art/good.png")));
    if (Image2->pixmap().isNull())
        Image2->setPixmap(QPixmap(QStringLiteral(":/art/wrong.png")));
}

// A click on the ":" comes here, through the event filter below (labels
// have no click signal), and does nothing: clicking a label never changes
// anything, this one included.
void TForm1::Label2Click(QObject *)
{
}

bool TForm1::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Label2 && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
        Label2Click(Label2);
    return QWidget::eventFilter(watched, e);
}

void TForm1::loadFacesAfterFirstFrame()
{
    // The faces are hidden until the first check: decode them once the
    // first frame is out, not before it.
    if (painted_)
        return;
    painted_ = true;
    QTimer::singleShot(0, this, &TForm1::loadFaces);
}

bool TForm1::event(QEvent *e)
{
    const bool paint = e->type() == QEvent::Paint;
    const bool handled = QWidget::event(e);
    if (paint)
        loadFacesAfterFirstFrame();
    return handled;
}
