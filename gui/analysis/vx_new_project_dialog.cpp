// vx_new_project_dialog: the form, loading, converting, preprocessing and
// saving the image.
#include "gui/analysis/vx_new_project_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "automation/preprocessing/process_image.h"
#include "gui/analysis/vx_analyse_control.h"
#include "gui/foundation/dialog_service.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/forms/form_widgets.h"
#include "gui/foundation/images/image_open_filter.h"
#include "gui/foundation/preprocessing/vx_preprocess_selection.h"
#include "gui/foundation/progress/vx_dual_tree_progress.h"
#include "gui/foundation/vx_base_paths.h"
#include "gui/foundation/vx_message_popup.h"
#include "gui/foundation/window_flags.h"
#include "imagecore/report.h"

// Flags always gain VX_DELETE_ON_CLOSE, so every close deletes the dialog. The order matters:
// makeLayout reads the controller's image name and scale count and makes its display, so the
// controller must be stored and given its update rule first.
vx_new_project_dialog::vx_new_project_dialog(VxBasePaths* shared, vx_analyse_control* control,
                                             QWidget* parent, const char* name, int flags)
    : VxWorkingDialog(shared, parent, name, flags | VX_DELETE_ON_CLOSE), control(control)
{
    // 1.-2. The title; the controller takes the shared update rule and its
    //       changes.
    setWindowTitle(QStringLiteral("Create RAVAZ"));
    // The controller starts with the current shared rule, and the connection keeps it following
    // later changes; qOverload picks the QString overload of setUpdateRule.
    control->setUpdateRule(shared->UpdateRule());
    connect(shared, &VxBasePaths::changedUpdateRule, control,
            qOverload<const QString&>(&vx_analyse_control::setUpdateRule));
    // 3. The form.
    makeLayout();
    // 4. The button names the mode the controller computes with.
    control->generateTreeMode(treeGenerationMode);
    // frame() is the display made by init_display inside makeLayout, so this must come after it;
    // the empty tip clears any text left on the frame.
    frame()->setTip(QString());
}

// handedOn is set in accept only when computationDone had a receiver; otherwise the dialog still
// owns the controller. control is a QPointer, so a controller deleted elsewhere reads as null here
// and nothing is deleted twice.
vx_new_project_dialog::~vx_new_project_dialog()
{
    if (!handedOn)
        delete control;
}

namespace {

// A line edit owned by the dialog, under the given object name.
QLineEdit* named_edit(const QString& text, const char* objectName, QWidget* parent)
{
    auto* made = new QLineEdit(text, parent);
    made->setObjectName(QString::fromLatin1(objectName));
    return made;
}

}  // namespace

// The rows appear top to bottom in call order. The image row and the save row both start with the
// controller's image name, decoded from its 8-bit file-name form.
void vx_new_project_dialog::makeLayout()
{
    // Only the picture scrolls, in its own area: the rows above and below it
    // stay in view whatever the size of the picture.
    auto* box = new QVBoxLayout(this);
    // The dialog cannot be made smaller than its layout's minimum size.
    box->setSizeConstraint(QLayout::SetMinimumSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QString imageName = QFile::decodeName(control->imagename());
    addImageRow(box, imageName);
    addScalesRow(box);
    addStartRow(box);
    addImageView(box);
    addSaveRow(box, imageName);
    addProgressRow(box);
}

// 1. The image file.
void vx_new_project_dialog::addImageRow(QBoxLayout* box, const QString& imageName)
{
    auto* row = new QHBoxLayout;
    box->addLayout(row);
    QPushButton* load = vx_form::fixedButton("Load", this, "Infiledialog");
    imageNameEdit = named_edit(imageName, "Resultnameedit", this);
    row->addWidget(load);
    row->addWidget(imageNameEdit);
    // Every edit writes the name straight into the controller (set_load_image); Return reaches
    // only load_image, which reads no file, so a typed name is not loaded until Load or Clear.
    connect(imageNameEdit, &QLineEdit::textChanged, this, &vx_new_project_dialog::set_load_image);
    connect(imageNameEdit, &QLineEdit::returnPressed, this, &vx_new_project_dialog::load_image);
    connect(load, &QPushButton::clicked, this, &vx_new_project_dialog::load_image_dialog);
}

// 2. The scale count.
void vx_new_project_dialog::addScalesRow(QBoxLayout* box)
{
    auto* row = new QHBoxLayout;
    box->addLayout(row);
    row->addWidget(new QLabel(QStringLiteral("Scales:"), this));
    // The field's text starts as the bright scale count; 2 to largest_scale_count are the bounds
    // passed to the field. Start checks the field and both counts again in scalesAcceptable.
    scalesEdit =
        vx_form::numberField(QString::number(control->oscales()), 2, largest_scale_count, this);
    scalesEdit->setObjectName(QStringLiteral("Scales"));
    scalesEdit->setFixedWidth(50);
    row->addWidget(scalesEdit);
    row->addStretch();
    // Each keystroke sets both the bright and dark counts, so a half-typed value such as "1"
    // briefly reaches the controller.
    connect(scalesEdit, &QLineEdit::textChanged, this, &vx_new_project_dialog::set_scales);
}

// 3. Start and the denoising mode.
void vx_new_project_dialog::addStartRow(QBoxLayout* box)
{
    auto* row = new QHBoxLayout;
    box->addLayout(row);
    QPushButton* start = vx_form::fixedButton("Start", this, "Start");
    // As the default button, Start is pressed by Enter in the dialog.
    start->setDefault(true);
    denoiseButton = vx_form::fixedButton("Remove Noise", this, "Remove Noise Selection");
    row->addWidget(start);
    row->addWidget(new QLabel(QStringLiteral("Computation Mode: "), this));
    row->addWidget(denoiseButton);
    row->addStretch();
    connect(start, &QPushButton::clicked, this, &vx_new_project_dialog::accept);
    // Each press flips the mode between its two values and relabels this button.
    connect(denoiseButton, &QPushButton::clicked, this,
            &vx_new_project_dialog::changeGenerateTreeMode);
}

// 4. Conversions and preprocessing beside the display frame.
void vx_new_project_dialog::addImageView(QBoxLayout* box)
{
    auto* row = new QHBoxLayout;
    box->addLayout(row);
    auto* column = new QVBoxLayout;
    row->addLayout(column);
    QPushButton* euclidean = vx_form::fixedButton("EuclideanGrey", this, "Convert2EuclideanGrey");
    QPushButton* value = vx_form::fixedButton("ValueGrey", this, "Convert2ValueGrey");
    auto* preprocessing = new VxPreprocessSelection("IProcessing", this, "IProcessing");
    preprocessing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QPushButton* clear = vx_form::fixedButton("Clear", this, "Reload Image");
    column->addWidget(euclidean);
    column->addWidget(value);
    column->addWidget(preprocessing);
    column->addStretch();
    column->addWidget(clear);
    connect(euclidean, &QPushButton::clicked, this, &vx_new_project_dialog::convertEuclidean);
    connect(value, &QPushButton::clicked, this, &vx_new_project_dialog::convertValue);
    // A direct connection runs applyFunction during the emit, while the ProcessImage the signal
    // passes by reference is still there.
    connect(preprocessing, &VxPreprocessSelection::Function, this,
            &vx_new_project_dialog::applyFunction, Qt::DirectConnection);
    // Choosing no preprocessing rereads the image file, the same as Clear.
    connect(preprocessing, &VxPreprocessSelection::doNoPreProcessing, this,
            &vx_new_project_dialog::reloadImage);
    connect(clear, &QPushButton::clicked, this, &vx_new_project_dialog::reloadImage);

    // The controller's display frame is created here, parented to this dialog; from this point
    // frame() returns it.
    qimage_frame* display = control->init_display(this);
    display->setResizeStep(20);
    display->setZoomOnWheel(true);
    vx_form::addScrolledFrameColumn(row, display, this, vx_form::ButtonSide::right);
}

// 5. Saving the view.
void vx_new_project_dialog::addSaveRow(QBoxLayout* box, const QString& imageName)
{
    auto* row = new QHBoxLayout;
    box->addLayout(row);
    QPushButton* save = vx_form::fixedButton("Save", this, "Save");
    // Return in this field saves straight to the named file; only the Save button asks for a name
    // first.
    saveNameEdit = named_edit(imageName, "Save", this);
    row->addWidget(save);
    row->addWidget(saveNameEdit);
    connect(save, &QPushButton::clicked, this, &vx_new_project_dialog::saveDialog);
    connect(saveNameEdit, &QLineEdit::returnPressed, this, &vx_new_project_dialog::saveImage);
}

// 6. The bars, and the step label beside them.
void vx_new_project_dialog::addProgressRow(QBoxLayout* box)
{
    auto* row = new QHBoxLayout;
    box->addLayout(row);
    // The bars are sized for the bright count at build time; accept resets their steps with the
    // current count before computing.
    progress = new VxDualTreeProgress(control->oscales(), this, "New Project Progress", 0);
    stepLabel = new QLabel(this);
    stepLabel->setObjectName(QStringLiteral("Step Indicator"));
    row->addWidget(progress);
    row->addWidget(stepLabel);
    row->addStretch();
    // Both threads' step texts go to the one label, so it shows whichever arrived last.
    connect(progress, &VxDualTreeProgress::progressTextBrightThread, this,
            &vx_new_project_dialog::setStepIndicator);
    connect(progress, &VxDualTreeProgress::progressTextDarkThread, this,
            &vx_new_project_dialog::setStepIndicator);
}

// The frame belongs to the controller and exists only after init_display.
qimage_frame* vx_new_project_dialog::frame() const
{
    return control->pdisplay();
}

// This changes only the frame's picture; Start converts the picture to Euclidean grey again before
// computing anyway.
void vx_new_project_dialog::convertEuclidean()
{
    frame()->convertGreyEuclidean();
}

void vx_new_project_dialog::convertValue()
{
    frame()->convertMaxNormalized();
}

// toInt gives 0 for text that is not a number, so an empty field sets a count of 0, which
// scalesAcceptable later refuses.
void vx_new_project_dialog::set_oscales(QString Input)
{
    control->oscales(Input.toInt());
}

void vx_new_project_dialog::set_cscales(QString Input)
{
    control->cscales(Input.toInt());
}

// Both polarities always get the same count from the one field.
void vx_new_project_dialog::set_scales(QString Input)
{
    set_oscales(Input);
    set_cscales(Input);
}

void vx_new_project_dialog::load_image()
{}

// The encoded byte array lives only until the end of this statement, so its pointer is valid just
// during the call.
void vx_new_project_dialog::set_load_image(QString Input)
{
    control->imagename(QFile::encodeName(Input).constData());
}

// The dialog starts at the working directory with a slash added, then the highlighted file unless
// it is absolute. For example, "/data" with "a.png" gives "/data/a.png"; "/tmp/b.png" stays as it
// is; nothing highlighted gives "/data/".
void vx_new_project_dialog::load_image_dialog()
{
    const QString filter = vx_known_image_formats_filter();
    QString start = paths->WorkingDir();
    if (!start.endsWith('/'))
        start += '/';
    start = QDir::isAbsolutePath(highlighted) ? highlighted : start + highlighted;
    const QString file = vx_dialogs().openFileName(
        this, QStringLiteral("Load Image"), QStringLiteral("Load Image"), start, filter, true);
    // An empty result means the dialog was cancelled; nothing changes.
    if (file.isEmpty()) {
        vx_report("Canceled \n");
        return;
    }
    const QByteArray encoded = QFile::encodeName(file);
    // The analysis could not name the image it shows.
    if (static_cast<std::size_t>(encoded.size()) > vx_name_capacity) {
        vx_message(
            QStringLiteral("Image not loaded"),
            QStringLiteral("The file name is longer than %1 characters:\n").arg(vx_name_capacity) +
                file);
        return;
    }
    // A file no reader takes leaves the picture and its name as they were.
    QString failure;
    // On failure the controller fills failure with the reader's reason, which the pop-up shows.
    if (!control->load_image(encoded.constData(), failure)) {
        vx_read_error(file, failure);
        return;
    }
    // Setting the text fires textChanged, so set_load_image writes the same path into the
    // controller again.
    imageNameEdit->setText(file);
    vx_report("Loading %s\n", encoded.constData());
    // The file's directory becomes the working directory of the shared paths (when there are any)
    // and of this dialog's own paths.
    const QString directory = VxBasePaths::PathNamePart(file);
    if (sharedPaths)
        sharedPaths->WorkingDir(directory);
    paths->WorkingDir(directory);
    // Clears a preprocessing step's name left on the frame by applyFunction.
    frame()->setTip(QString());
}

void vx_new_project_dialog::setURLfromHighlight(QString qstHighlighted)
{
    // load_image_dialog starts its next dialog from this file.
    highlighted = qstHighlighted;
}

// The name read is the controller's current one, which follows the name field, so a name only
// typed there is what gets read. The result of loading is not checked; the display is redrawn
// either way.
void vx_new_project_dialog::reloadImage()
{
    control->load_image(control->imagename());
    control->display();
}

void vx_new_project_dialog::setStepIndicator(QString stSteps)
{
    vx_report("STEP INDICATOR %s\n\n", stSteps.toLocal8Bit().constData());
    // repaint draws the label immediately instead of waiting for the event loop.
    stepLabel->setText(stSteps);
    stepLabel->repaint();
    // Events run only where they cannot start anything: while busy.
    if (working())
        QCoreApplication::processEvents();
}

void vx_new_project_dialog::saveImage()
{
    // The write's result is not checked, and the image name stays as it was.
    frame()->write_image(saveNameEdit->text());
}

void vx_new_project_dialog::saveDialog()
{
    // The field's text is the suggested name; an empty result means cancel.
    const QString file =
        paths->getSaveFileNameWorkDir(QStringLiteral("Images (*.png)"), saveNameEdit->text(),
                                      QStringLiteral("Save Current Image"));
    if (file.isEmpty())
        return;
    // The field keeps the chosen name even if the write then fails.
    saveNameEdit->setText(file);
    // Only a file that was written becomes the analysis' image.
    if (frame()->write_image(file))
        imageNameEdit->setText(file);
}

void vx_new_project_dialog::changeGenerateTreeMode()
{
    // Any mode other than MMS_REMOVE_NOISE becomes MMS_REMOVE_NOISE, so the toggle recovers from
    // an unexpected value.
    treeGenerationMode =
        treeGenerationMode == MMS_REMOVE_NOISE ? MMS_NO_DENOISING : MMS_REMOVE_NOISE;
    denoiseButton->setText(treeGenerationMode == MMS_REMOVE_NOISE ? QStringLiteral("Remove Noise")
                                                                  : QStringLiteral("No Denoising"));
    control->generateTreeMode(treeGenerationMode);
}

// A picture of zero width or height is left alone. Otherwise the step's result goes to the
// controller as its new working image, and the frame's tip names the step.
void vx_new_project_dialog::applyFunction(ProcessImage& ipFunction)
{
    vx_report("Calling %s\n", ipFunction.FunctionName());
    const image* picture = frame()->get_t_image();
    if (picture->width < 1 || picture->height < 1)
        return;
    control->update_image(ipFunction.apply(picture));
    frame()->setTip(QString::fromLatin1(ipFunction.FunctionName()) + "\n");
}
