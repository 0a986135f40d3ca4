/*
 * Browses one region tree of an analysis controller, picked by polarity, scale by scale over the
 * tree's base image. Each drawn scale also fills the label image with the region label at every
 * pixel, and each click reads that label to pick a region, so the picture and the label image must
 * come from the same draw. Edits of the scale field reach set_scale(QString), which stores the
 * scale, and set_scale() redraws either the contours of that scale (scale mode) or the current
 * path region alone (region path mode). fdRegion holds the last picked region for the FD view, and
 * Ctrl+right-click writes picked nodes into the controller's active-region array.
 */
#include "gui/analysis/vx_analyse_scales.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "analyse/attributes/attributes.h"
#include "analyse/display/region_texts.h"
#include "analyse/display/scale_selection.h"
#include "analyse/tables/featureio.h"
#include "analyse/trees/regiontree.h"
#include "analyse/trees/tree_walk.h"
#include "automation/programs/run_program.h"
#include "filter/polarity.h"
#include "gui/analysis/vx_analyse_contour_fds.h"
#include "gui/analysis/vx_analyse_control.h"
#include "gui/foundation/dialog_service.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/forms/form_parts.h"
#include "gui/foundation/forms/form_widgets.h"
#include "gui/foundation/forms/vx_attribute_selection.h"
#include "gui/foundation/images/image_loading.h"
#include "gui/foundation/memory/memory_refusal.h"
#include "gui/foundation/sofm/vx_gui_som.h"
#include "gui/foundation/vx_message_popup.h"
#include "gui/foundation/window_flags.h"
#include "imagecore/neighbourhood.h"
#include "imagecore/report.h"

namespace {

// The word written for contours and picked regions: palette index 1530.
constexpr int picked_value = 1530;

// A null name becomes empty text, so titles and file names built from it never read through a null
// pointer.
QString latin1(const char* text)
{
    return QString::fromLatin1(text != nullptr ? text : "");
}

// The browser's label image and grey picture, the display's copy and
// screen, and a view of the analysis with its screen.
constexpr qint64 browser_bytes_per_pixel = 24;

}  // namespace

// The estimate is vx_picture_bytes for the picture with the per-pixel figure above, wrapped by
// vx_needs into the message that starts with the phrase below.
QString vx_scales_need(int width, int height)
{
    return vx_needs(
        QStringLiteral("browsing the scales of a %1 x %2 picture").arg(width).arg(height),
        vx_picture_bytes(width, height, browser_bytes_per_pixel));
}

vx_analyse_scales::vx_analyse_scales(vx_analyse_control* control, int type, QWidget* parent,
                                     const char* name, int flags)
    : QWidget(parent, vx_qt_window_flags(flags)), control(control), type(type), parentWindow(parent)
{
    vx_apply_close_flag(this, flags);
    setObjectName(latin1(name));
    setWindowTitle(latin1(name) + ": " + imageFilePart());

    // 1. The tree and the active regions of this polarity.
    if (control != nullptr) {
        // Any type other than bright or dark leaves tree null, and every slot that needs the tree
        // then returns at once.
        tree = type == POLARITY_BRIGHT ? control->openingtree()
               : type == POLARITY_DARK ? control->closingtree()
                                       : nullptr;
        // This is the same polarity test as for the tree, so the active regions always belong to
        // the tree browsed here.
        activeRegions = type == POLARITY_BRIGHT ? control->opennodelist()
                        : type == POLARITY_DARK ? control->closenodelist()
                                                : nullptr;
    }

    // 2. Buffers.
    const int width = tree != nullptr ? tree->width : 0;
    // Without a tree all sizes are 0, so the label image and the region count are empty and
    // regionNode rejects every index.
    const int height = tree != nullptr ? tree->height : 0;
    // regionCount bounds every region index: regionNode accepts only 1 .. regionCount - 1.
    regionCount = tree != nullptr ? tree->regions : 0;
    const attrib_array* attributes = tree != nullptr ? get_root_attrib_vector(tree) : nullptr;
    // One slot per attribute of the root's vector; write_c4_5_data replaces this with the chosen
    // indices.
    selectedAttributes.assign(attributes != nullptr ? static_cast<size_t>(attributes->capacity) : 0,
                              0);
    // One class name per region index 0 .. regionCount - 1, so the C4.5 export can pass them as an
    // array of regionCount labels.
    classNames.assign(static_cast<size_t>(std::max(regionCount, 0)), std::string());
    // A zero-filled label image of the tree's size; until a scale is drawn every pixel reads label
    // 0, which regionNode rejects.
    labelImage.reset(create_image(width, height, 0));
    // For example, a tree of 5 scales gives 7 slots; the walk in midButtonClickAt stops once they
    // are full.
    regionPath.assign(static_cast<size_t>(tree != nullptr ? std::max(tree->scales, 0) + 2 : 2), 0);

    // 3. The frame on the tree's base image, in values that leave room for
    //    the picked value above them.
    const image* base = baseImage();
    // Without a base image shownGrey stays null, and drawScale and set_single_region then paint
    // nothing.
    if (base != nullptr)
        shownGrey.reset(vx_display_grey(base));
    display = new qimage_frame(shownGrey.get(), this);
    display->setDisplayMode(1);

    buildLayout();
    // currentScale is still 0 and mode is scale_mode here, so the first picture is scale 0's
    // contours.
    set_scale();
}

vx_analyse_scales::~vx_analyse_scales()
{
    // Views opened by analyse_fds are connected to closed(), so they close with the browser.
    emit closed();
}

void vx_analyse_scales::buildLayout()
{
    // Only the picture scrolls, in its own area: the buttons and the
    // attributes beside it stay in view whatever the size of the picture.
    outerLayout = new QVBoxLayout(this);
    outerLayout->setSizeConstraint(QLayout::SetMinimumSize);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(0);
    auto* row = new QHBoxLayout;
    outerLayout->addLayout(row);

    auto* buttons = new QVBoxLayout;
    row->addLayout(buttons);
    QPushButton* up = vx_form::fixedButton("Up", this);
    buttons->addWidget(up);
    auto* scaleRow = new QHBoxLayout;
    buttons->addLayout(scaleRow);
    scaleRow->addWidget(new QLabel(QStringLiteral("Scale"), this));
    // A tree with no scales still gets the range 0 .. 0 instead of a negative upper bound.
    const int lastScale = tree != nullptr ? std::max(tree->scales - 1, 0) : 0;
    scaleField = vx_form::numberField(QStringLiteral("0"), 0, lastScale, this);
    scaleField->setFixedWidth(40);
    scaleField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    scaleRow->addWidget(scaleField);
    QPushButton* down = vx_form::fixedButton("Down", this);
    QPushButton* fds = vx_form::fixedButton("FDS", this);
    QPushButton* table = vx_form::fixedButton("Write Tree .csv", this);
    QPushButton* c4_5 = vx_form::fixedButton("Write C4.5 Data", this);
    QPushButton* som = vx_form::fixedButton("SOM", this);
    QPushButton* view = vx_form::fixedButton("Export View", this);
    for (QPushButton* button : {down, fds, table, c4_5, som, view})
        buttons->addWidget(button);
    buttons->addStretch();

    vx_form::addScrolledFrameColumn(
        row, display, this, vx_form::ButtonSide::left,
        QStringLiteral("Ctrl + right click adds a region to the selected regions"));
    row->addSpacing(10);
    attributesView = vx_form::textView("Attributes", this);
    // Beside a picture wider than the screen its lines keep room.
    attributesView->setMinimumWidth(attributesView->fontMetrics().horizontalAdvance(
        QStringLiteral("Decomposition Entropyy 0.125000  ")));
    row->addWidget(attributesView);

    connect(up, &QPushButton::clicked, this, &vx_analyse_scales::scale_up);
    connect(down, &QPushButton::clicked, this, &vx_analyse_scales::scale_down);
    connect(fds, &QPushButton::clicked, this, &vx_analyse_scales::analyse_fds);
    connect(table, &QPushButton::clicked, this, &vx_analyse_scales::write_tree_csv);
    connect(c4_5, &QPushButton::clicked, this, &vx_analyse_scales::write_c4_5_data);
    connect(som, &QPushButton::clicked, this, &vx_analyse_scales::compute_som);
    connect(view, &QPushButton::clicked, this, &vx_analyse_scales::export_view);
    // Each edit that gives a valid number redraws at once; qOverload picks the QString overload of
    // set_scale.
    connect(scaleField, &QLineEdit::textChanged, this,
            qOverload<QString>(&vx_analyse_scales::set_scale));
    // Return redraws at the stored scale, for example after text that set_scale(QString) rejected.
    connect(scaleField, &QLineEdit::returnPressed, this,
            qOverload<>(&vx_analyse_scales::set_scale));
    connect(display, &qimage_frame::leftButtonClickAt, this, &vx_analyse_scales::leftButtonClickAt);
    connect(display, &qimage_frame::midButtonClickAt, this, &vx_analyse_scales::midButtonClickAt);
    connect(display, &qimage_frame::rightButtonCtlClickAt, this,
            &vx_analyse_scales::rightButtonCtlClickAt);
    connect(display, &qimage_frame::wheelCtlDown, this, &vx_analyse_scales::wheelCTLDown);
    connect(display, &qimage_frame::wheelCtlUp, this, &vx_analyse_scales::wheelCTLUp);
}

// ---- helpers ----

QString vx_analyse_scales::imageFilePart() const
{
    const QString name = control != nullptr ? latin1(control->imagename()) : QString();
    // Without a '/' lastIndexOf gives -1 and the whole name is kept; "dir/pic.png" gives
    // "pic.png".
    return name.mid(name.lastIndexOf('/') + 1);
}

const image* vx_analyse_scales::baseImage() const
{
    const vx_image* scales = tree != nullptr ? tree->attr_image : nullptr;
    // Only scale 0 is used, and only when the attribute image has at least one scale.
    return scales != nullptr && scales->nscales > 0 ? &scales->scales[0] : nullptr;
}

tregionnode* vx_analyse_scales::regionNode(int r) const
{
    // Label 0 and negative labels (such as labelAt's -1) give null. Without a tree regionCount is
    // 0, so the range test fails before tree is read.
    return r >= 1 && r < regionCount && tree->nodes != nullptr ? tree->nodes[r] : nullptr;
}

int vx_analyse_scales::labelAt(int x, int y) const
{
    if (!inside_image(x, y, labelImage->width, labelImage->height))
        return -1;
    // Row-major index in size_t, so large pictures do not overflow int: x 3, y 2, width 10 gives
    // 23.
    return labelImage->pixels[static_cast<size_t>(y) * static_cast<size_t>(labelImage->width) +
                              static_cast<size_t>(x)];
}

int* vx_analyse_scales::framePixels() const
{
    return display->get_t_image()->pixels;
}

void vx_analyse_scales::drawScale(int scale)
{
    // Writes both the frame and the label image for the scale, which is why clicks must follow a
    // drawScale of the scale they mean.
    if (shownGrey)
        select_scale_over(display->get_t_image(), labelImage.get(), shownGrey.get(), tree, scale,
                          picked_value);
}

void vx_analyse_scales::paintRegion(int r)
{
    const tregionnode* node = regionNode(r);
    // A region without a pixel list is skipped, but the frame is still redrawn.
    if (node != nullptr && node->pixels != nullptr)
        paint_region(display->get_t_image(), node, picked_value);
    display->display_image_zoomed();
}

void vx_analyse_scales::set_region(int r)
{
    // Redrawing the scale first wipes the previous picked region, so only r stands out.
    drawScale(currentScale);
    paintRegion(r);
}

void vx_analyse_scales::set_single_region(int r)
{
    const image* frame = display->get_t_image();
    // Only the grey is copied, bounded by the smaller pixel count: grey 100 x 100 into a 100 x 80
    // frame copies 8000 values. The label image keeps the labels of the last drawScale.
    if (shownGrey)
        std::copy_n(shownGrey->pixels,
                    std::min(static_cast<long long>(shownGrey->width) * shownGrey->height,
                             static_cast<long long>(frame->width) * frame->height),
                    framePixels());
    fdRegion = r;
    paintRegion(r);
}

void vx_analyse_scales::showAttributes(int r)
{
    // The text is copied into the view and then freed with std::free.
    char* text = va_fixed_attribute_output(regionNode(r));
    attributesView->setPlainText(latin1(text));
    std::free(text);
}

void vx_analyse_scales::showScale(int scale)
{
    // set_scale(QString) draws once, whether the text changes or not.
    const QString text = QString::number(scale);
    {
        const QSignalBlocker blocker(scaleField);
        // With signals blocked, setText cannot start a draw of its own; the call below draws once.
        scaleField->setText(text);
    }
    set_scale(text);
}

// ---- scales and the region path ----

void vx_analyse_scales::scale_up()
{
    if (tree == nullptr)
        return;
    // In region path mode the arrows step along the path and the scale follows the region's birth.
    if (mode == region_path_mode)
        pathStep(1);
    else if (currentScale < tree->scales - 1)
        showScale(currentScale + 1);
}

void vx_analyse_scales::scale_down()
{
    if (tree == nullptr)
        return;
    if (mode == region_path_mode)
        pathStep(-1);
    else if (currentScale > 0)
        showScale(currentScale - 1);
}

void vx_analyse_scales::pathStep(int step)
{
    // With pathIndex 0 and pathLength 3, a step of +1 gives index 1, the picked region's father;
    // steps past either end are ignored.
    const int index = pathIndex + step;
    if (index < 0 || index >= pathLength)
        return;
    pathIndex = index;
    currentRegion = regionPath[static_cast<size_t>(index)];
    // The field shows the birth scale, but in path mode set_scale draws the region alone and not
    // that scale's contours.
    showScale(regionNode(currentRegion)->birth);
}

void vx_analyse_scales::set_scale(QString text)
{
    if (tree == nullptr)
        return;
    // -1 is the fallback passed for rejected text: with 4 scales, "7" or "x" leaves currentScale
    // unchanged.
    const int scale = vx_form::numberInRange(text, 0, tree->scales - 1, -1);
    if (scale < 0)
        return;
    currentScale = scale;
    set_scale();
}

void vx_analyse_scales::set_scale()
{
    if (tree == nullptr)
        return;
    // In region path mode currentScale only shows in the field; the drawing is the current region
    // alone.
    if (mode == region_path_mode) {
        showAttributes(currentRegion);
        set_single_region(currentRegion);
    } else {
        drawScale(currentScale);
        display->display_image_zoomed();
    }
}

void vx_analyse_scales::wheelCTLDown()
{
    // The Ctrl+wheel goes through the same steps as the buttons, including the path steps in
    // region path mode.
    scale_down();
}

void vx_analyse_scales::wheelCTLUp()
{
    scale_up();
}

// ---- clicks ----

void vx_analyse_scales::leftButtonClickAt(int iX, int iY)
{
    if (tree == nullptr)
        return;
    // Redrawing in scale mode refills the label image with the current scale's labels (path mode
    // left scale 0's there), so the pixel below reads the region the user sees.
    if (mode == region_path_mode) {
        mode = scale_mode;
        set_scale();
    }
    const int r = labelAt(iX, iY);
    if (regionNode(r) == nullptr)
        return;
    fdRegion = r;
    showAttributes(r);
    set_region(r);
}

void vx_analyse_scales::midButtonClickAt(int iX, int iY)
{
    if (tree == nullptr)
        return;
    // 1. The labels of the finest scale.
    erase_image(labelImage.get(), 0);
    drawScale(0);

    // 2. The region under the pixel, or of its first labelled neighbour.
    int r = labelAt(iX, iY);
    // Neighbours are tried only while the label is 0; a pixel outside the picture keeps -1 and
    // picks nothing.
    for (int d = 0; r == 0 && d < 8; ++d) {
        const int label = labelAt(iX + nb_order.dx[d], iY + nb_order.dy[d]);
        if (label > 0)
            r = label;
    }
    tregionnode* picked = regionNode(r);
    if (picked == nullptr)
        return;

    // 3. The path: the region, then its fathers below the root. A damaged
    //    tree's longer chain (or a father outside the node array) ends it.
    mode = region_path_mode;
    // The path starts at the picked region; the walk below appends its fathers, finest first.
    regionPath[0] = r;
    pathLength = 1;
    // Returning false ends the walk: at the root, when the path is full, or at a father whose
    // label does not lead back to it in the node array.
    walk_to_root(picked->father, [this](tregionnode* father) {
        if (father == tree->root || pathLength == static_cast<int>(regionPath.size()) ||
            regionNode(father->label) != father)
            return false;
        regionPath[static_cast<size_t>(pathLength++)] = father->label;
        return true;
    });
    // The path starts at its first entry, so Up goes next to the picked region's father.
    pathIndex = 0;
    currentRegion = r;
    fdRegion = r;

    // 4. The region alone, with its attributes.
    showScale(0);
}

void vx_analyse_scales::rightButtonCtlClickAt(int iX, int iY)
{
    if (tree == nullptr)
        return;
    // In region path mode the click position is ignored and the current path region is taken.
    const int r = mode == region_path_mode ? currentRegion : labelAt(iX, iY);
    tregionnode* node = regionNode(r);
    if (node == nullptr)
        return;
    fdRegion = r;
    showAttributes(r);
    if (mode == region_path_mode)
        set_single_region(r);
    else
        set_region(r);
    if (activeRegions != nullptr) {
        // The node is stored at its own index in the controller's array, and the controller is
        // told to update its output.
        activeRegions[r] = node;
        control->dva_update_output();
    }
}

void vx_analyse_scales::closeEvent(QCloseEvent* e)
{
    // The signal closes the FD views, and the window is only hidden, so its state stays for the
    // next showing.
    emit vx_analyse_scales_hidden();
    hide();
    e->accept();
}

// ---- windows and exports ----

void vx_analyse_scales::analyse_fds()
{
    // fdRegion starts at 1 and follows the last picked region; a contour needs at least 2 points
    // to be resampled.
    tregionnode* node = tree != nullptr ? regionNode(fdRegion) : nullptr;
    if (node == nullptr || node->contour == nullptr || node->contour_size < 2) {
        vx_report("No contour to resample for node %d\n", fdRegion);
        return;
    }
    const std::string title =
        "Node " + std::to_string(fdRegion) + " Image:" + std::string(control->imagename());
    auto* view = vx_analyse_contour_fds::open(labelImage->width, labelImage->height, node,
                                              shownGrey.get(), parentWindow, title.c_str());
    // A null view means the FD window did not open, so nothing is connected.
    if (view == nullptr)
        return;
    // The FD view closes both when the browser is hidden and when it is destroyed.
    connect(this, &vx_analyse_scales::vx_analyse_scales_hidden, view, &QWidget::close);
    connect(this, &vx_analyse_scales::closed, view, &QWidget::close);
    fdWindow = view;
}

void vx_analyse_scales::compute_som()
{
    const QString caption = QStringLiteral("Select Table");
    const QString file = vx_dialogs().openFileName(this, caption, caption, QStringLiteral("*.csv"),
                                                   QStringLiteral("Table (*.csv)"), false);
    // An empty name from the dialog means Cancel, so no SOM window opens.
    if (!file.isEmpty())
        somWindow = new VxGUISOM(file, QStringLiteral("SOM for Tree Analysis"), parentWindow,
                                 "SOMAnalysis");
}

void vx_analyse_scales::write_tree_csv()
{
    if (tree == nullptr)
        return;
    const QString caption = QStringLiteral("Set filename for regionfeatures table");
    // For example, "dir/pic.png" in the bright tree proposes "pic.png_bright.csv".
    const QString start =
        imageFilePart() + (type == POLARITY_BRIGHT ? "_bright" : "_dark") + ".csv";
    const QString file =
        vx_form::withEnding(vx_dialogs().saveFileName(this, caption, caption, start,
                                                      QStringLiteral("(CSV Table) *.csv"), false),
                            QStringLiteral(".csv"));
    // A result of 0 from the writer is reported as a write error on that file.
    if (!file.isEmpty() && fio_writeEntireTreeTable_csv(QFile::encodeName(file).constData(),
                                                        control->imagename(), tree) == 0)
        vx_write_error(file);
}

void vx_analyse_scales::export_view()
{
    const QString caption = QStringLiteral("Export view filename");
    // This proposal uses the whole image name, directory included: scale 3 of the dark tree gives
    // "<name>_dark_scale_3.png".
    const QString start = (control != nullptr ? latin1(control->imagename()) : QString()) +
                          (type == POLARITY_BRIGHT ? "_bright_scale_" : "_dark_scale_") +
                          QString::number(currentScale) + ".png";
    const QString file =
        vx_form::withEnding(vx_dialogs().saveFileName(this, caption, caption, start,
                                                      QStringLiteral("(png) *.png"), false),
                            QStringLiteral(".png"));
    if (!file.isEmpty())
        display->write_image(file);
}

void vx_analyse_scales::write_c4_5_data()
{
    if (tree == nullptr)
        return;
    // 1. The attributes to write.
    int count = 0;
    char** names = get_attribs_from_node(tree->root, &count);
    VxAttributeSelection selection(count, names, QStringLiteral("Select Region Atributes "), this,
                                   "Select Region Atributes ", 1);
    delete_attribute_names(names, count);
    // The dialog's result is not read; the stem dialog below decides whether the export goes on.
    selection.exec();

    // 2. The file stem; Cancel ends the export.
    const QString caption = QStringLiteral("Set filename for C4.5 .name and .data");
    const QString stem = vx_dialogs().saveFileName(this, caption, caption, QString(),
                                                   QStringLiteral("(C4.5 Input)"), false);
    if (stem.isEmpty())
        return;

    // 3. The chosen attributes and each region's class.
    int chosen = 0;
    // The chosen indices are copied into the member vector, so they stay available for runC4_5 and
    // for later exports.
    const int* indices = selection.getSelection(&chosen);
    selectedAttributes.assign(indices, indices + chosen);
    selectedAttributeCount = chosen;
    // Every region index with a node in the controller's active array is "Object"; the others,
    // including index 0, are "Irrelevant".
    for (int i = 0; i < regionCount; ++i)
        classNames[static_cast<size_t>(i)] =
            activeRegions != nullptr && activeRegions[i] != nullptr ? "Object" : "Irrelevant";
    runC4_5(stem);
}

void vx_analyse_scales::runC4_5(const QString& stem)
{
    // 1. The learner's input; without it the learner does not run.
    std::vector<char*> labels;
    // The pointers point into classNames' strings and stay valid while classNames is unchanged,
    // which holds through the write call below.
    for (std::string& name : classNames)
        labels.push_back(name.data());
    // QFile::encodeName gives the name in the file system's encoding, and the same bytes serve as
    // the stem for the writer and the programs.
    const std::string base = QFile::encodeName(stem).toStdString();
    // A result of 0 is reported as a write error, and neither program is run.
    if (writeClassifiedTreeC4_5(base.c_str(), tree, tree->nodes, labels.data(), regionCount,
                                selectedAttributes.data(), selectedAttributeCount,
                                "Object, Irrelevant") == 0) {
        vx_write_error(stem);
        return;
    }
    // 2. Each program gets the stem as one argument; no shell reads it.
    run_program({"c4.5", "-f", base});
    run_program({"c4.5rules", "-c", "99", "-f", base});
}
