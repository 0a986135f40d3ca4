/*
 * Builds the small pieces of the analysis forms: fixed-size buttons, line edits whose validators
 * read numbers in the C locale, a check of typed numbers against a range, and the column that
 * holds a qimage_frame with its zoom buttons, readout and hint, plain or scrolled.
 */
#include "gui/foundation/forms/form_widgets.h"

#include <QBoxLayout>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/screen_fit.h"

namespace vx_form {

namespace {

// The C locale, in which "1,000" is no number either.
QLocale c_numbers()
{
    QLocale c = QLocale::c();
    // Group separators are neither written nor accepted, so "1,000" fails validation instead of
    // reading as 1000.
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}

// The line saying `hint` (a label "Frame Hint"), none for an empty hint.
void add_hint(QBoxLayout* column, QWidget* parent, const QString& hint)
{
    if (hint.isEmpty())
        return;
    auto* line = new QLabel(hint, parent);
    line->setObjectName(QStringLiteral("Frame Hint"));
    // Under a small picture it wraps rather than widen the window.
    line->setWordWrap(true);
    column->addWidget(line);
}

}  // namespace

QPushButton* fixedButton(const char* text, QWidget* parent, const char* objectName)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    if (objectName != nullptr)
        button->setObjectName(QString::fromLatin1(objectName));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

void acceptIntegers(QLineEdit* edit, int low, int high)
{
    // The validator is parented to the edit, which deletes it.
    auto* validator = new QIntValidator(low, high, edit);
    validator->setLocale(c_numbers());
    edit->setValidator(validator);
}

void acceptDecimals(QLineEdit* edit, double low, double high, int decimals)
{
    auto* validator = new QDoubleValidator(low, high, decimals, edit);
    // Standard notation refuses exponent forms such as "1e3".
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(c_numbers());
    edit->setValidator(validator);
}

QLineEdit* numberField(const QString& text, int low, int high, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    acceptIntegers(field, low, high);
    return field;
}

int numberInRange(const QString& text, int low, int high, int none)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Text that is no whole number or lies out of range gives none: with 0 .. 255, "12a" and "300"
    // both give none, "42" gives 42.
    return ok && value >= low && value <= high ? value : none;
}

void addFrameColumn(QBoxLayout* row, qimage_frame* frame, QWidget* parent, const QString& hint)
{
    // The zoom buttons sit left of the column; the readout label is created here, replacing any
    // earlier one of this frame.
    row->addWidget(frame->initResizeVButtons(parent));
    auto* column = new QVBoxLayout;
    row->addLayout(column);
    column->addWidget(frame);
    column->addWidget(frame->initCoordinateLabel(parent));
    add_hint(column, parent, hint);
    // The stretch keeps frame, readout and hint at the top.
    column->addStretch();
}

QVBoxLayout* addScrolledFrameColumn(QBoxLayout* row, qimage_frame* frame, QWidget* window,
                                    ButtonSide zoomSide, const QString& hint)
{
    // The buttons are made first and placed on the chosen side once the column is in the row.
    QWidget* zoom = frame->initResizeVButtons(window);
    if (zoomSide == ButtonSide::left)
        row->addWidget(zoom);
    auto* column = new QVBoxLayout;
    row->addLayout(column);
    auto* picture = new QVBoxLayout(vx_scrolled_part(window, column));
    picture->setContentsMargins(0, 0, 0, 0);
    // Top-left alignment keeps the frame at its own size inside the scroll area instead of
    // stretching it over it.
    picture->addWidget(frame, 0, Qt::AlignLeft | Qt::AlignTop);
    // The readout and hint go in the outer column, outside the scroll area, so they stay in view.
    column->addWidget(frame->initCoordinateLabel(window));
    add_hint(column, window, hint);
    if (zoomSide == ButtonSide::right)
        row->addWidget(zoom);
    return column;
}

QPlainTextEdit* textView(const char* name, QWidget* parent)
{
    auto* view = new QPlainTextEdit(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setReadOnly(true);
    return view;
}

}  // namespace vx_form
