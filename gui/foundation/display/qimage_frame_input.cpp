// qimage_frame: mouse, wheel, the readout and the resize buttons.
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

#include "gui/foundation/display/qimage_frame.h"

void qimage_frame::mousePressEvent(QMouseEvent* event)
{
    // The press is marked ignored before any return, so Qt also passes it to the parent widget
    // even when a signal is sent.
    event->ignore();
    if (!mouseEnabled)
        return;
    const QPoint point = event->position().toPoint();
    // Only the viewport shows the image: a press beside it reports nothing.
    if (!insideViewport(point.x(), point.y()))
        return;
    // Viewport point to image pixel: at zoom 3 with zoomLeft 10, x 7 gives column 10 + 7/3 = 12.
    const int column = zoomLeft + point.x() / zoom;
    const int row = zoomTop + point.y() / zoom;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->button() == Qt::RightButton) {
        // The right-button anchor and last reported pixel are set even outside the image, so a
        // drag started there still has its starting point.
        lastRightX = point.x();
        lastRightY = point.y();
        lastReportedX = column;
        lastReportedY = row;
        if (!insideImage(column, row))
            return;
        if (ctrl)
            emit rightButtonCtlClickAt(column, row);
        else
            emit rightButtonClickAt(column, row);
        return;
    }
    // Left and middle presses outside the image send nothing.
    if (!insideImage(column, row))
        return;
    if (event->button() == Qt::LeftButton) {
        if (ctrl)
            emit leftButtonCtlClickAt(column, row);
        else
            emit leftButtonClickAt(column, row);
    } else if (event->button() == Qt::MiddleButton) {
        if (ctrl)
            emit midButtonCtlClickAt(column, row);
        else
            emit midButtonClickAt(column, row);
    }
}

void qimage_frame::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int x = point.x();
    const int y = point.y();
    // Outside the viewport horizontally the move is ignored; outside it vertically it is accepted
    // but changes nothing.
    if (x < 0 || x >= viewportWidth()) {
        event->ignore();
        return;
    }
    event->accept();
    const int column = zoomLeft + x / zoom;
    const int row = zoomTop + y / zoom;
    if (y < 0 || y >= viewportHeight() || !insideImage(column, row))
        return;
    // The readout follows the pointer even while the mouse is disabled; only the drag and the
    // signals need mouseEnabled.
    showReadout(x, y, column, row);
    if (!mouseEnabled)
        return;
    // Dragging right by 5 viewport pixels moves the window 5 image pixels left, so the picture
    // follows the pointer; applyZoomWindow keeps the origin inside the image.
    if (event->buttons() & Qt::RightButton) {
        // One viewport pixel of pointer travel moves the window by one image
        // pixel.
        applyZoomWindow(zoom, zoomLeft + lastRightX - x, zoomTop + lastRightY - y);
        // The anchor moves with the pointer so each move applies only its own step.
        lastRightX = x;
        lastRightY = y;
        display_image_zoomed();
    }
    if (event->buttons() & Qt::LeftButton) {
        // A signal is sent only when the image pixel changes: at zoom 4, moving within one 4 by 4
        // block sends nothing.
        if (column != lastReportedX || row != lastReportedY)
            emit leftButtonMoveto(column, row);
        lastReportedX = column;
        lastReportedY = row;
    }
}

void qimage_frame::showReadout(int x, int y, int column, int row)
{
    if (!coordinateLabel)
        return;
    // With a typed copy the readout shows its stored value at the image pixel, indexed row by row
    // in size_t; otherwise the colour of the screen at the viewport point itself.
    if (typedCopy) {
        const int value =
            typedCopy->pixels[static_cast<size_t>(row) * static_cast<size_t>(imageWidth) +
                              static_cast<size_t>(column)];
        coordinateLabel->setText(QString::asprintf("(%d X %d) (%d)", column, row, value));
        return;
    }
    const QRgb pixel = screen.pixel(x, y);
    coordinateLabel->setText(QString::asprintf("(%d X %d) (%d, %d, %d)", column, row, qRed(pixel),
                                               qGreen(pixel), qBlue(pixel)));
}

void qimage_frame::wheelEvent(QWheelEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int turn = event->angleDelta().y();
    // A purely horizontal turn has angleDelta().y() of 0 and is ignored, as is any turn while
    // disabled or outside the viewport.
    if (!mouseEnabled || !insideViewport(point.x(), point.y()) || turn == 0) {
        event->ignore();
        return;
    }
    event->accept();
    // Only Control alone with no button pressed sends the wheel signals; Ctrl+Shift or a held
    // button zooms instead.
    if (event->modifiers() == Qt::ControlModifier && event->buttons() == Qt::NoButton) {
        if (turn > 0)
            emit wheelCtlUp();
        else
            emit wheelCtlDown();
        return;
    }
    // Turning up zooms in around the pointer; turning down zooms out about the window centre,
    // never below 1.
    if (turn > 0)
        ZoomFactorUp(point.x(), point.y());
    else if (zoom > 1)
        ZoomFactorDown();
    emitZoomFactor();
    display_image_zoomed();
}

QLabel* qimage_frame::initCoordinateLabel(QWidget* parent)
{
    // A second call replaces the old label, deleting it.
    if (coordinateLabel)
        delete coordinateLabel;
    coordinateLabel = new QLabel(QStringLiteral("(xPos X yPos) (Color)"), parent);
    // Tracking makes moves without a button reach mouseMoveEvent, which keeps the readout current.
    setMouseTracking(true);
    return coordinateLabel;
}

void qimage_frame::addResizeButtons(QWidget* parent, QBoxLayout* box)
{
    auto* plus = new QPushButton(QStringLiteral("+"), parent);
    plus->setObjectName(QStringLiteral("Resize Image View Bigger"));
    plus->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // "+" grows and "-" shrinks the viewport by resizeStep each click.
    connect(plus, &QPushButton::clicked, this, &qimage_frame::bigger);
    auto* minus = new QPushButton(QStringLiteral("-"), parent);
    minus->setObjectName(QStringLiteral("Make Image View Smaller"));
    minus->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(minus, &QPushButton::clicked, this, &qimage_frame::smaller);
    box->addWidget(plus);
    box->addWidget(minus);
}

QWidget* qimage_frame::resizeButtonsWidget(QWidget* parent, bool horizontal)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("Resize Buttons"));
    // The layout is installed on holder, which then owns it and the buttons.
    QBoxLayout* box =
        horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(holder)) : new QVBoxLayout(holder);
    if (horizontal)
        box->setSpacing(5);
    addResizeButtons(holder, box);
    // The stretch keeps both buttons packed at the start of the box.
    box->addStretch();
    return holder;
}

QWidget* qimage_frame::initResizeHButtons(QWidget* parent)
{
    return resizeButtonsWidget(parent, true);
}

QWidget* qimage_frame::initResizeVButtons(QWidget* parent)
{
    return resizeButtonsWidget(parent, false);
}

QBoxLayout* qimage_frame::initControls(QWidget* parent)
{
    // Here the layout is installed on parent itself, with the readout after the buttons.
    auto* box = new QHBoxLayout(parent);
    box->setSpacing(5);
    addResizeButtons(parent, box);
    box->addWidget(initCoordinateLabel(parent));
    return box;
}
