/*
 * Builds the labelling view for one repository image. The constructor first opens a separate,
 * parentless "Integrated View" window from the controller's display. It then takes as active the
 * first class whose mode matches the view's type, and adds one radio button per class, an edit
 * line and two buttons. Every button click goes through setClass, which keeps `active` and the
 * checked button in step. Renaming and validation hand the active class to the owner through
 * signals.
 */
#include "gui/repository/vx_select_regions_from_tree.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/analysis/vx_analyse_control.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/forms/form_parts.h"
#include "gui/foundation/forms/form_widgets.h"
#include "gui/foundation/screen_fit.h"
#include "gui/foundation/window_flags.h"
#include "imagecore/report.h"

namespace {

constexpr char blocked[] = "BlockedMode";

}  // namespace

VxSelectRegionsFromTree::VxSelectRegionsFromTree(vx_analyse_control* pmsacControl, int mode,
                                                 const int* modes, int buttonIndex, int imageIndex,
                                                 int classCount, char** classNames, QWidget* parent,
                                                 const char* name, int flags)
    : vx_analyse_scales(pmsacControl, mode, parent, name, flags),
      buttonIndex(buttonIndex),
      imageIndex(imageIndex),
      classCount(classCount),
      classNames(classNames)
{
    makeIntegratedView();
    // Stops at the first class k ≥ 1 whose mode equals the view's type, since class 0 has no
    // button. With modes {0, 2, 1, 1} and type 1, active becomes 2. With no match it stays 0,
    // which means no active class.
    for (int k = 1; k < classCount && active == 0; ++k)
        if (modes[k] == type)
            active = k;
    // Needs `active` already chosen: the initially checked button is active - 1, which is -1 when
    // no class matched.
    makeClassControls(modes);
    // A QLabel named "Frame Hint" must already exist here, because the lookup's result is used
    // without a null check.
    findChild<QLabel*>(QStringLiteral("Frame Hint"))
        ->setText(QStringLiteral("Ctrl + right click adds a region to the checked class"));
    // Taken over last: a view that could not be built leaves the controller
    // to the caller.
    ownedControl.reset(pmsacControl);
}

VxSelectRegionsFromTree::~VxSelectRegionsFromTree()
{
    // Emitted from the body, before any member is destroyed, so receivers still find the view, its
    // controller and the integrated window alive.
    emit closedID(imageIndex);
}

void VxSelectRegionsFromTree::makeIntegratedView()
{
    // Parentless, so it is a top-level window of its own, and its lifetime is that of this
    // unique_ptr.
    integratedView = std::make_unique<QWidget>(nullptr, vx_qt_window_flags(0x100));
    integratedView->setObjectName(QStringLiteral("Integrated View"));
    qimage_frame* frame = control->init_display(integratedView.get());
    frame->setDisplayMode(1);
    integratedView->setWindowTitle("Validate: " + QString::fromLatin1(control->imagename()));
    auto* row = new QHBoxLayout(vx_scrolled_content(integratedView.get()));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setSizeConstraint(QLayout::SetFixedSize);
    vx_form::addFrameColumn(row, frame, integratedView.get());
    control->displaymode(1);
    integratedView->show();
    // Whenever the controller asks for its display, the integrated window is shown again, also
    // after the user has closed it.
    connect(control, &vx_analyse_control::displayVxAnalyseControl, integratedView.get(),
            &QWidget::show);
}

void VxSelectRegionsFromTree::makeClassControls(const int* modes)
{
    QVBoxLayout* layout = windowLayout();
    QStringList labels;
    // Labels cover classes 1..classCount-1, so button id i names class i + 1. setClass recognises
    // a blocked button by its "BlockedMode" text alone.
    for (int k = 1; k < classCount; ++k)
        labels << (modes[k] == type ? nameOf(k) : QString::fromLatin1(blocked));
    classButtons =
        vx_form::addRadioGroup(this, layout, QStringLiteral("Classes"), labels, 0, active - 1);
    // Relies on the group's parent being a QGroupBox.
    static_cast<QGroupBox*>(classButtons->parent())->setTitle(QStringLiteral("Classes"));
    connect(classButtons, &QButtonGroup::idClicked, this, &VxSelectRegionsFromTree::setClass);

    // Shows class 0's name when no class is active.
    classEdit = new QLineEdit(nameOf(active), this);
    classEdit->setObjectName(QStringLiteral("Class Display and Edit"));
    connect(classEdit, &QLineEdit::returnPressed, this, &VxSelectRegionsFromTree::resetClassName);
    layout->addWidget(classEdit);

    QPushButton* clearButton = vx_form::fixedButton("Clear Class", this);
    QPushButton* validateButton = vx_form::fixedButton("Validate", this);
    connect(clearButton, &QPushButton::clicked, this, &VxSelectRegionsFromTree::clear);
    connect(validateButton, &QPushButton::clicked, this, &VxSelectRegionsFromTree::validateRegions);
    layout->addWidget(clearButton);
    layout->addWidget(validateButton);
    layout->addStretch();
}

QString VxSelectRegionsFromTree::nameOf(int cls) const
{
    // cls must lie in 0..classCount-1. The caller's array is read on each call, so names stored
    // there after a rename show up.
    return QString::fromLatin1(classNames[cls]);
}

void VxSelectRegionsFromTree::clear()
{
    control->clear_open_objects();
    control->clear_close_objects();
}

void VxSelectRegionsFromTree::validateRegions()
{
    if (active == 0)
        return;
    integratedView->show();
    emit validate(control, active, buttonIndex, imageIndex);
}

void VxSelectRegionsFromTree::setClass(int iClass)
{
    // Button ids start at 0 for class 1, so id 2 selects class 3. With classCount 4, only ids 0..2
    // pass the check.
    const int cls = iClass + 1;
    vx_report("Class %d\n", cls);
    if (cls < 1 || cls >= classCount)
        return;
    QAbstractButton* clicked = classButtons->button(iClass);
    if (clicked->text() != QLatin1String(blocked)) {
        classEdit->setText(nameOf(cls));
        active = cls;
        clicked->setChecked(true);
    } else if (active != 0) {
        // Re-checking the active class's button in the exclusive group undoes the click on the
        // blocked one.
        classButtons->button(active - 1)->setChecked(true);
    } else {
        // An exclusive group keeps its checked button.
        classButtons->setExclusive(false);
        clicked->setChecked(false);
        classButtons->setExclusive(true);
    }
}

void VxSelectRegionsFromTree::resetClassName()
{
    if (active == 0) {
        classEdit->setText(QStringLiteral("Irrelevant"));
        return;
    }
    // The Latin-1 bytes live in `name` until this method returns, which is why the pointer in the
    // signal is valid only during delivery.
    const QByteArray name = classEdit->text().toLatin1();
    vx_report("Changing Class %s to Class %s\n", classNames[active], name.constData());
    emit renameClass(active, name.constData());
    // The name is read back from the caller's array after the signal, so a receiver that stored
    // nothing leaves the old label.
    classButtons->button(active - 1)->setText(nameOf(active));
}
