// vx_analyse_main_dialog: the window, the trees, the scale browsers and the
// display mode.
#include "gui/analysis/vx_analyse_main_dialog.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyse/trees/region_types.h"
#include "filter/polarity.h"
#include "gui/analysis/detail/tree_files.h"
#include "gui/analysis/vx_analyse_control.h"
#include "gui/analysis/vx_analyse_scales.h"
#include "gui/analysis/vx_draw_region.h"
#include "gui/foundation/dialog_service.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/forms/form_widgets.h"
#include "gui/foundation/memory/memory_refusal.h"
#include "gui/foundation/rules/vx_edit_dialog.h"
#include "gui/foundation/vx_base_paths.h"
#include "gui/foundation/vx_message_popup.h"
#include "gui/foundation/window_flags.h"
#include "imagecore/report.h"

namespace {

// Captions arrive as char pointers and become QStrings for the file dialog.
QString latin1(const char* text)
{
    return QString::fromLatin1(text);
}

// Names kept by the controller are in the local file encoding. They are decoded here and encoded
// again with QFile::encodeName when they go back.
QString file_text(const char* name)
{
    return QFile::decodeName(name);
}

// Size in pixels of the fixed spacers and of the empty rows in the export grid.
const int gap_size = 10;

void add_gap(QBoxLayout* layout)
{
    // Fixed in both directions, so a gap never grows with the window.
    layout->addSpacerItem(
        new QSpacerItem(gap_size, gap_size, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

}  // namespace

// VX_DELETE_ON_CLOSE is added to the caller's flags, so the dialog is deleted when it closes. The
// parent is kept to become the parent of the scale browsers.
vx_analyse_main_dialog::vx_analyse_main_dialog(VxBasePaths* shared, vx_analyse_control* control,
                                               QWidget* parent, const char* name, int flags)
    : VxBaseDialog(shared, parent, name, flags | VX_DELETE_ON_CLOSE),
      control(control),
      parentWindow(parent)
{
    // 2.-3. The announcement, the size and the title.
    vx_report("Setting up the Analyse Main Window\n");
    setMinimumSize(100, 200);
    // The title carries the whole image path, which the Processing label may cut short.
    setWindowTitle("Analyse Image " + file_text(control->imagename()));
    // 4. Active regions drawn filled, not inverted; the result named after
    //    the image.
    control->displaymode(1);
    control->invert(0);
    // The result name is the image stem and extension joined around ".result.".
    const QByteArray result = QFile::encodeName(imageStem() + ".result." + imageExtension());
    control->resultname(result.constData());
    // 5.-6. The controls and the display.
    makeLayout();
}

vx_analyse_main_dialog::~vx_analyse_main_dialog() = default;

// The order of the calls is the order on screen: image rows, tree rows, a gap, tools with display
// and exports, a gap, then the two query columns.
void vx_analyse_main_dialog::makeLayout()
{
    // Only the picture scrolls, in its own area: the rows of controls above
    // and below it and the columns beside it stay in view whatever the size
    // of the picture.
    auto* box = new QVBoxLayout(this);
    // With a minimum-size constraint and a fixed policy, the window follows the minimum size of
    // its contents.
    box->setSizeConstraint(QLayout::SetMinimumSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    addImageRows(box);
    addTreeRows(box);
    add_gap(box);
    auto* row = new QHBoxLayout;
    box->addLayout(row);
    addToolColumn(row);
    addDisplay(row);
    addExportButtons(row);
    add_gap(box);
    row = new QHBoxLayout;
    box->addLayout(row);
    addQueryColumn(row, true);
    addQueryColumn(row, false);

    // Every change of the selection ends in a redraw.
    connect(control.get(), &vx_analyse_control::displayVxAnalyseControl, this,
            &vx_analyse_main_dialog::showSelectedCounts);
    // The count labels are made by addQueryColumn, so this first fill and the connection must come
    // after both columns exist.
    showSelectedCounts();
}

void vx_analyse_main_dialog::addImageRows(QBoxLayout* box)
{
    processingLabel = new QLabel("Processing: " + file_text(control->imagename()), this);
    processingLabel->setObjectName(QStringLiteral("Processing"));
    // A long path is cut rather than widen the window past the screen; the
    // title holds it whole.
    processingLabel->setMinimumWidth(1);
    box->addWidget(processingLabel);

    auto* row = new QHBoxLayout;
    box->addLayout(row);
    row->addWidget(new QLabel("Bright Scales: " + QString::number(control->oscales()), this));
    row->addWidget(new QLabel("Dark Scales: " + QString::number(control->cscales()), this));
    QPushButton* quit = vx_form::fixedButton("Quit", this, "Quit");
    row->addWidget(quit);
    // Quit stays beside the counts however wide a picture makes the window.
    row->addStretch();
    // Quit ends the dialog through destroyDialog.
    connect(quit, &QPushButton::clicked, this, &vx_analyse_main_dialog::quit_analyse);
}

void vx_analyse_main_dialog::addTreeRows(QBoxLayout* box)
{
    auto* row = new QHBoxLayout;
    box->addLayout(row);
    // Each field starts from the controller's current tree name.
    brightTreeField = new QLineEdit(file_text(control->openingtreename()), this);
    brightTreeField->setObjectName(QStringLiteral("Bright Tree Name"));
    QPushButton* writeBright = vx_form::fixedButton("Write", this, "Write Bright Tree");
    darkTreeField = new QLineEdit(file_text(control->closingtreename()), this);
    darkTreeField->setObjectName(QStringLiteral("Dark Tree Name"));
    QPushButton* writeDark = vx_form::fixedButton("Write", this, "Write Dark Tree");
    row->addWidget(brightTreeField);
    row->addWidget(writeBright);
    row->addWidget(darkTreeField);
    row->addWidget(writeDark);
    row->addStretch();
    // Each edit hands the name to the controller at once; writeTree later checks whether the
    // controller kept it.
    connect(brightTreeField, &QLineEdit::textChanged, this,
            &vx_analyse_main_dialog::set_write_opening_tree);
    connect(brightTreeField, &QLineEdit::returnPressed, this,
            &vx_analyse_main_dialog::write_opening_tree);
    // The Write buttons go through a save dialog first, while Return in a field writes under the
    // typed name directly.
    connect(writeBright, &QPushButton::clicked, this,
            &vx_analyse_main_dialog::write_opening_tree_dialog);
    connect(darkTreeField, &QLineEdit::textChanged, this,
            &vx_analyse_main_dialog::set_write_closing_tree);
    connect(darkTreeField, &QLineEdit::returnPressed, this,
            &vx_analyse_main_dialog::write_closing_tree);
    connect(writeDark, &QPushButton::clicked, this,
            &vx_analyse_main_dialog::write_closing_tree_dialog);

    row = new QHBoxLayout;
    box->addLayout(row);
    QPushButton* browseBright = vx_form::fixedButton("Browse Bright", this, "Browse Bright");
    QPushButton* browseDark = vx_form::fixedButton("Browse Dark", this, "Browse Dark");
    row->addWidget(browseBright);
    row->addWidget(browseDark);
    row->addStretch();
    connect(browseBright, &QPushButton::clicked, this, &vx_analyse_main_dialog::analyse_bright);
    connect(browseDark, &QPushButton::clicked, this, &vx_analyse_main_dialog::analyse_dark);
}

void vx_analyse_main_dialog::addToolColumn(QBoxLayout* row)
{
    auto* tools = new QVBoxLayout;
    row->addLayout(tools);
    // One table drives the tool buttons, and each button's object name equals its text.
    const struct {
        const char* text;
        void (vx_analyse_main_dialog::*slot)();
    } toolButtons[] = {
        {"Write VXP", &vx_analyse_main_dialog::writeProject},
        {"Draw Bright", &vx_analyse_main_dialog::drawBrightRegionDialog},
        {"Draw Dark", &vx_analyse_main_dialog::drawDarkRegionDialog},
        {"Save Image", &vx_analyse_main_dialog::write_result_image_dialog},
    };
    for (const auto& tool : toolButtons) {
        QPushButton* made = vx_form::fixedButton(tool.text, this, tool.text);
        tools->addWidget(made);
        connect(made, &QPushButton::clicked, this, tool.slot);
    }
    // The label "Contours" goes with display mode 1, set in the constructor; switch_display_mode
    // keeps the label and the mode in step.
    modeButton = vx_form::fixedButton("Contours", this, "Display Mode");
    tools->addWidget(modeButton);
    tools->addStretch();
    connect(modeButton, &QPushButton::clicked, this, &vx_analyse_main_dialog::switch_display_mode);
}

void vx_analyse_main_dialog::addDisplay(QBoxLayout* row)
{
    // The controller makes the frame with this dialog as parent; the frame is then placed in a
    // scrolled column.
    qimage_frame* display = control->init_display(this);
    display->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    display->setResizeStep(20);
    display->setDisplayMode(1);
    display->setZoomOnWheel(true);
    vx_form::addScrolledFrameColumn(row, display, this);
}

void vx_analyse_main_dialog::addExportButtons(QBoxLayout* row)
{
    // The bright exports beside the dark ones and those of both beneath: in
    // one column they would make the window taller than a laptop's screen.
    auto* exports = new QGridLayout;
    row->addLayout(exports);
    // Rows 0 to 3 hold one polarity per column, row 4 stays empty as a gap, and row 5 holds the
    // exports of both.
    const int gapRow = 4;
    const int bothRow = 5;
    const struct {
        const char* text;
        void (vx_analyse_main_dialog::*slot)();
        int row;
        int column;
    } exportButtons[] = {
        {"Export Bright Table", &vx_analyse_main_dialog::write_bright_objects_table_dialog, 0, 0},
        {"Export Bright Regions", &vx_analyse_main_dialog::write_bright_regions, 1, 0},
        {"Edit Bright Selection", &vx_analyse_main_dialog::edit_bright_selection, 2, 0},
        {"Bright Blobs", &vx_analyse_main_dialog::show_bright_blobs, 3, 0},
        {"Export Regions", &vx_analyse_main_dialog::write_dual_regions_dialog, bothRow, 0},
        {"Export wo Gaps", &vx_analyse_main_dialog::write_dual_closed_regions_dialog, bothRow, 1},
        {"Export Dark Table", &vx_analyse_main_dialog::write_dark_objects_table_dialog, 0, 1},
        {"Export Dark Regions", &vx_analyse_main_dialog::write_dark_regions, 1, 1},
        {"Edit Dark Selection", &vx_analyse_main_dialog::edit_dark_selection, 2, 1},
        {"Dark Blobs", &vx_analyse_main_dialog::show_dark_blobs, 3, 1},
    };
    // Each button is placed by its own row and column, so the order of the table does not matter.
    for (const auto& entry : exportButtons) {
        QPushButton* made = vx_form::fixedButton(entry.text, this, entry.text);
        exports->addWidget(made, entry.row, entry.column);
        connect(made, &QPushButton::clicked, this, entry.slot);
    }
    exports->setRowMinimumHeight(gapRow, gap_size);
    // A gap below, then the room to spare.
    exports->setRowMinimumHeight(bothRow + 1, gap_size);
    exports->setRowStretch(bothRow + 1, 1);
}

// One path builds both columns. The flag chooses the texts, the rule file, the slots, and the
// members that keep the label, the count label and the editor.
void vx_analyse_main_dialog::addQueryColumn(QBoxLayout* row, bool bright)
{
    auto* column = new QVBoxLayout;
    row->addLayout(column);
    auto* label = new QLabel(
        bright ? QStringLiteral("Bright Objects Query") : QStringLiteral("Dark Objects Query"),
        this);
    column->addWidget(label);
    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    QPushButton* apply = vx_form::fixedButton("Apply Query", this,
                                              bright ? "Apply Bright Query" : "Apply Dark Query");
    QPushButton* clear =
        vx_form::fixedButton("Clear", this, bright ? "Clear Bright Query" : "Clear Dark Query");
    buttons->addWidget(apply);
    buttons->addWidget(clear);
    auto* selected = new QLabel(this);
    selected->setObjectName(bright ? QStringLiteral("Bright Selected Regions")
                                   : QStringLiteral("Dark Selected Regions"));
    buttons->addWidget(selected);
    buttons->addStretch();
    column->addWidget(new QLabel(bright ? QStringLiteral("Bright Objects Query Rule")
                                        : QStringLiteral("Dark Objects Query Rule"),
                                 this));
    // The editor opens the controller's rule file for this polarity, and a file chosen in it is
    // passed to set_load_bright_object_rule or set_load_dark_object_rule.
    auto* editor = new VxEditDialog(
        sharedPaths, file_text(bright ? control->brightrulesname() : control->darkrulesname()),
        this, bright ? "Bright Rule Edit" : "Dark Rule Edit", 0);
    column->addWidget(editor);
    connect(apply, &QPushButton::clicked, this,
            bright ? &vx_analyse_main_dialog::apply_bright_objects_rule
                   : &vx_analyse_main_dialog::apply_dark_objects_rule);
    connect(clear, &QPushButton::clicked, this,
            bright ? &vx_analyse_main_dialog::clear_bright_objects
                   : &vx_analyse_main_dialog::clear_dark_objects);
    connect(editor, &VxEditDialog::changedFile, this,
            bright ? &vx_analyse_main_dialog::set_load_bright_object_rule
                   : &vx_analyse_main_dialog::set_load_dark_object_rule);
    (bright ? brightQueryLabel : darkQueryLabel) = label;
    (bright ? brightSelectedLabel : darkSelectedLabel) = selected;
    (bright ? brightRuleEditor : darkRuleEditor) = editor;
}

// Runs on every displayVxAnalyseControl signal and needs both count labels to exist.
void vx_analyse_main_dialog::showSelectedCounts()
{
    brightSelectedLabel->setText(
        QStringLiteral("Selected regions: %1").arg(control->activeBrightNodes()));
    darkSelectedLabel->setText(
        QStringLiteral("Selected regions: %1").arg(control->activeDarkNodes()));
}

// The directory part plus the file name with its format part cut.
QString vx_analyse_main_dialog::imageStem() const
{
    const QString name = file_text(control->imagename());
    return VxBasePaths::PathNamePart(name) +
           VxBasePaths::truncateFormatPart(VxBasePaths::FileNamePart(name));
}

QString vx_analyse_main_dialog::imageExtension() const
{
    return VxBasePaths::FormatPart(VxBasePaths::FileNamePart(file_text(control->imagename())));
}

// ---- scales and the trees ----

void vx_analyse_main_dialog::set_oscales(QString Input)
{
    // toInt gives 0 for text that is not a number, and prepareComputation refuses fewer than one
    // scale.
    control->oscales(Input.toInt());
}

void vx_analyse_main_dialog::set_cscales(QString Input)
{
    control->cscales(Input.toInt());
}

void vx_analyse_main_dialog::compute_trees()
{
    // The browsers work on the old trees, which the computation drops, so they go first.
    brightBrowser.reset();
    darkBrowser.reset();
    control->compute_scales();
}

void vx_analyse_main_dialog::quit_analyse()
{
    destroyDialog();
}

void vx_analyse_main_dialog::set_write_opening_tree(QString Input)
{
    control->openingtreename(QFile::encodeName(Input).constData());
}

void vx_analyse_main_dialog::set_write_closing_tree(QString Input)
{
    control->closingtreename(QFile::encodeName(Input).constData());
}

// The field differs from the controller's name when the controller refused it; the error then
// names the refused text.
void vx_analyse_main_dialog::writeTree(region_tree* tree, QLineEdit* field, const char* name)
{
    // A name the controller refused is not written under the old one.
    if (field->text() != file_text(name)) {
        vx_write_error(field->text());
        return;
    }
    // Written under the name the controller holds, which equals the field.
    vx_write_tree_file(tree, file_text(name));
}

void vx_analyse_main_dialog::write_opening_tree()
{
    writeTree(control->openingtree(), brightTreeField, control->openingtreename());
}

void vx_analyse_main_dialog::write_closing_tree()
{
    writeTree(control->closingtree(), darkTreeField, control->closingtreename());
}

void vx_analyse_main_dialog::treeDialog(QLineEdit* field, const char* caption,
                                        void (vx_analyse_main_dialog::*write)())
{
    // An empty answer means the dialog was cancelled, and nothing is written.
    const QString file = vx_dialogs().saveFileName(this, latin1(caption), latin1(caption),
                                                   field->text(), QString(), false);
    if (file.isEmpty())
        return;
    // setText fires textChanged, so the controller takes the new name before the write compares
    // it.
    field->setText(file);
    (this->*write)();
}

void vx_analyse_main_dialog::write_opening_tree_dialog()
{
    treeDialog(brightTreeField, "Write Bright Tree", &vx_analyse_main_dialog::write_opening_tree);
}

void vx_analyse_main_dialog::write_closing_tree_dialog()
{
    treeDialog(darkTreeField, "Write Dark Tree", &vx_analyse_main_dialog::write_closing_tree);
}

// ---- scale browsers and the display ----

void vx_analyse_main_dialog::showBrowser(int type)
{
    // A reference to the member, so a browser made below is kept for later calls.
    std::unique_ptr<vx_analyse_scales>& browser =
        type == POLARITY_BRIGHT ? brightBrowser : darkBrowser;
    const region_tree* tree =
        type == POLARITY_BRIGHT ? control->openingtree() : control->closingtree();
    // A browser is made once, and only while its tree exists. vx_user_action is given the making
    // and the memory need from the tree's size; when it refuses, nothing is shown.
    if (!browser && tree != nullptr &&
        !vx_user_action(
            QStringLiteral("the scales were opened for browsing"),
            [&] {
                browser = std::make_unique<vx_analyse_scales>(
                    control.get(), type, parentWindow,
                    type == POLARITY_BRIGHT ? "Browse Bright Scales" : "Browse Dark Scales", 0);
            },
            [&] { return vx_scales_need(tree->width, tree->height); }))
        return;
    // An existing browser is shown again instead of being rebuilt.
    if (browser)
        browser->show();
}

void vx_analyse_main_dialog::analyse_bright()
{
    showBrowser(POLARITY_BRIGHT);
}

void vx_analyse_main_dialog::analyse_dark()
{
    showBrowser(POLARITY_DARK);
}

void vx_analyse_main_dialog::switch_display_mode()
{
    // Only modes 0 and 1 swap; any other mode keeps its label and value, and the display is still
    // refreshed.
    if (control->displaymode() == 0) {
        modeButton->setText(QStringLiteral("Contours"));
        control->displaymode(1);
    } else if (control->displaymode() == 1) {
        modeButton->setText(QStringLiteral("Regions"));
        control->displaymode(0);
    }
    control->dva_update_output();
}

void vx_analyse_main_dialog::invert_display()
{
    // Swaps 0 and 1.
    control->invert(1 - control->invert());
}
