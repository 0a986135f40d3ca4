// vx_analyse_main_dialog: the result image, tables, region images, the
// project, the selection editors and the blob windows.
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <string>

#include "automation/projects/project_file.h"
#include "filter/polarity.h"
#include "gui/analysis/vx_analyse_control.h"
#include "gui/analysis/vx_analyse_main_dialog.h"
#include "gui/foundation/dialog_service.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/memory/memory_refusal.h"
#include "gui/foundation/rules/vx_edit_dialog.h"
#include "gui/foundation/screen_fit.h"
#include "gui/foundation/vx_base_paths.h"
#include "gui/foundation/vx_message_popup.h"
#include "imagecore/handles.h"
#include "imagecore/report.h"

namespace {

// The title of every warning pop-up this file raises.
const QString warning = QStringLiteral("!Warning!");
// A regions image of each polarity, their merge and its closing, and the
// frame that writes it with its screen and the picture written.
constexpr qint64 regions_export_bytes_per_pixel = 32;
// The blank image, the frame's copy of it and its screen.
constexpr qint64 blob_bytes_per_pixel = 12;
// Every image save dialog here offers PNG only, and the chosen name is used exactly as the dialog
// returns it.
const char image_filter[] = "Images (*.png)";

// Names reach the controller in the platform's file-name encoding and come back through
// QFile::decodeName, so a name with non-ASCII characters survives the round trip.
QByteArray file_bytes(const QString& name)
{
    return QFile::encodeName(name);
}

}  // namespace

// Each export dialog starts in the working directory with `start` as the proposed name. An empty
// result means Cancel, and every caller then writes nothing.
QString vx_analyse_main_dialog::saveName(const char* filter, const QString& start,
                                         const char* caption)
{
    return paths->getSaveFileNameWorkDir(QString::fromLatin1(filter), start,
                                         QString::fromLatin1(caption));
}

// ---- the result image ----

void vx_analyse_main_dialog::write_result_image()
{
    // A failed write has said so.
    control->pdisplay()->write_image(QFile::decodeName(control->resultname()));
}

// The proposal is the current result name. The chosen name is stored in the controller before
// writing, so write_result_image uses it and later plain writes keep it.
void vx_analyse_main_dialog::write_result_image_dialog()
{
    const QString file = saveName(image_filter, QFile::decodeName(control->resultname()),
                                  "Save Result Regions Image");
    // On Cancel the controller keeps its old result name.
    if (file.isEmpty())
        return;
    set_write_result_image(file);
    write_result_image();
}

void vx_analyse_main_dialog::set_write_result_image(QString Input)
{
    // The temporary QByteArray lives until the end of this statement, so its constData stays valid
    // while resultname runs.
    control->resultname(file_bytes(Input).constData());
}

// The names for the bright and dark tables are set here; tableExport itself takes its name from a
// save dialog.
void vx_analyse_main_dialog::set_write_bright_objects_results(QString Input)
{
    control->brightresultname(file_bytes(Input).constData());
}

void vx_analyse_main_dialog::set_write_dark_objects_results(QString Input)
{
    control->darkresultname(file_bytes(Input).constData());
}

// ---- tables and region images ----

void vx_analyse_main_dialog::tableExport(bool bright)
{
    // Used only to build the pop-up text, e.g. "Export Bright Regions Table".
    const QString polarity = bright ? QStringLiteral("Bright") : QStringLiteral("Dark");
    // With no active region of the polarity, the pop-up comes before any dialog opens, so an empty
    // table is never offered.
    if ((bright ? control->activeBrightNodes() : control->activeDarkNodes()) == 0) {
        vx_message(warning, "\nExport " + polarity +
                                " Regions Table\n\nNo Regions Selected\nWont write anything");
        return;
    }
    // The start name comes from the image's stem, e.g. "cells.tif" with bright gives
    // "cells.bright.regions.csv".
    const QString file =
        saveName("tables (*.csv)", imageStem() + (bright ? ".bright" : ".dark") + ".regions.csv",
                 bright ? "Save bright regions table" : "Save dark regions table");
    // Cancel writes no table.
    if (file.isEmpty())
        return;
    if (bright)
        control->write_bright_result_table(file);
    else
        control->write_dark_result_table(file);
}

// This wrapper and the dark one below only choose the polarity.
void vx_analyse_main_dialog::write_bright_objects_table_dialog()
{
    tableExport(true);
}

void vx_analyse_main_dialog::write_dark_objects_table_dialog()
{
    tableExport(false);
}

// Shared by the four region-image exports. The start name is stem + infix + extension, e.g.
// "cells.tif" with ".dual.regions." gives "cells.dual.regions.tif", since every infix ends in a
// dot.
void vx_analyse_main_dialog::regionsExport(const char* infix, const char* caption, bool warnEmpty,
                                           int outputLines, RegionsExport write)
{
    // The warning does not stop the export: the user abandons it by cancelling the save dialog
    // that follows.
    if (warnEmpty)
        vx_message(warning, QStringLiteral("You are about to write an empty images\n"
                                           "To abandon cancel the following save dialog"));
    const QString start = imageStem() + QString::fromLatin1(infix) + imageExtension();
    // The image name is printed only when at least one output line follows. The dark export passes
    // 0 and prints nothing; the dual closed export prints its start name twice.
    if (outputLines > 0)
        vx_report("Imagename %s\n", control->imagename());
    for (int line = 0; line < outputLines; ++line)
        vx_report("Output %s\n", file_bytes(start).constData());
    // A failed write has said so.
    const QString file = saveName(image_filter, start, caption);
    // Cancel writes nothing and skips the memory check.
    if (file.isEmpty())
        return;
    // The working image's size feeds only the third callable, which states the memory the write
    // needs at regions_export_bytes_per_pixel.
    const ::image* working = control->image();
    // The message names the chosen file. The write runs through the member pointer on the owned
    // controller.
    vx_user_action(
        "the regions image was exported to\n" + file, [&] { (control.get()->*write)(file); },
        [&] {
            return vx_needs(
                QStringLiteral("a %1 x %2 regions image").arg(working->width).arg(working->height),
                vx_picture_bytes(working->width, working->height, regions_export_bytes_per_pixel));
        });
}

void vx_analyse_main_dialog::write_bright_regions()
{
    // Bright warns when no bright region is active and prints one output line.
    regionsExport(".bright.regions.", "Save Bright Regions Image",
                  control->activeBrightNodes() == 0, 1,
                  &vx_analyse_control::export_bright_result_regions);
}

void vx_analyse_main_dialog::write_dark_regions()
{
    // Dark warns like bright but prints nothing to the report.
    regionsExport(".dark.regions.", "Save Dark Regions Image", control->activeDarkNodes() == 0, 0,
                  &vx_analyse_control::export_dark_result_regions);
}

void vx_analyse_main_dialog::write_dual_regions_dialog()
{
    // The dual exports never warn, whatever the selection holds.
    regionsExport(".dual.regions.", "Save Bright Regions Image", false, 1,
                  &vx_analyse_control::export_dual_regions);
}

// Two output lines, both the same start name.
void vx_analyse_main_dialog::write_dual_closed_regions_dialog()
{
    regionsExport(".dual.closed.regions.", "Save Bright Regions Image", false, 2,
                  &vx_analyse_control::export_dual_closed_regions);
}

// ---- the project ----

void vx_analyse_main_dialog::ownTreeName(QLineEdit* field, const char* defaultName,
                                         const QString& name, const QString& project)
{
    // A field holding the default name is renamed even inside the project's folder. For example,
    // with project "/p/a.vxp", a field "/q/x.bright.tree" lies outside "/p" and becomes `name`.
    if (field->text() == QString::fromLatin1(defaultName) ||
        !in_project_folder(file_bytes(field->text()).toStdString(),
                           file_bytes(project).toStdString()))
        field->setText(name);
}

// The order matters: the project name first, then the tree names, a check that the controller took
// them, then the rule names. The rule names are swapped in only around the write and restored if
// it fails.
void vx_analyse_main_dialog::writeProject()
{
    const QString caption = QStringLiteral("Set Project File");
    QString file = vx_dialogs().saveFileName(this, caption, caption, QStringLiteral("./*.vxp"),
                                             QStringLiteral("Corvella Projects (*.vxp)"), false);
    if (file.isEmpty())
        return;
    // The test is case-sensitive: "a.b" becomes "a.b.vxp", and "x.VXP" becomes "x.VXP.vxp".
    if (!file.endsWith(QLatin1String(".vxp")))
        file += QLatin1String(".vxp");
    // The project keeps its files beside it, named after it: trees under
    // the default names would be every project's of this working folder,
    // and trees outside the project's folder (a copied project's, or any a
    // project file named) another's. Its tables follow its trees.
    const QString stem = VxBasePaths::truncateFormatPart(file);
    // Changing a field is expected to rename the controller's tree; the comparison below catches a
    // name the controller did not take.
    ownTreeName(brightTreeField, vx_default_opening_tree, stem + ".bright.tree", file);
    ownTreeName(darkTreeField, vx_default_closing_tree, stem + ".dark.tree", file);
    // Names the controller refused are not written under the old ones.
    if (brightTreeField->text() != QFile::decodeName(control->openingtreename()) ||
        darkTreeField->text() != QFile::decodeName(control->closingtreename())) {
        // The project file is named in the pop-up, and nothing has been written yet.
        vx_write_error(file);
        return;
    }
    // Rules under the default names are every analysis' of this working
    // folder: the editors' rules go beside the project, written with it.
    const std::string keptBright = control->brightrulesname();
    const std::string keptDark = control->darkrulesname();
    // Collects (file, text) pairs for the controller to write together with the project.
    vx_analyse_control::TextFiles rules;
    const QString brightRule =
        ownRule(brightRuleEditor, vx_default_bright_rule, stem + ".bright.rule", &rules);
    const QString darkRule =
        ownRule(darkRuleEditor, vx_default_dark_rule, stem + ".dark.rule", &rules);
    // Only an editor on its default file gets a new name; an editor on any other file keeps the
    // controller's name.
    if (!brightRule.isEmpty())
        control->brightrulesname(file_bytes(brightRule).constData());
    if (!darkRule.isEmpty())
        control->darkrulesname(file_bytes(darkRule).constData());
    // After a failed write the editors were never changed, so they already show their old files;
    // only the controller's names need restoring.
    if (!control->writeProject(file_bytes(file).constData(), rules)) {
        control->brightrulesname(keptBright.c_str());
        control->darkrulesname(keptDark.c_str());
        return;
    }
    // Read back, the rules written become the editors' and the rules.
    for (auto [editor, rule] :
         {qMakePair(brightRuleEditor, brightRule), qMakePair(darkRuleEditor, darkRule)})
        if (!rule.isEmpty())
            editor->readText(rule);
}

// ---- the selection ----

void vx_analyse_main_dialog::edit_bright_selection()
{
    control->edit_selection(POLARITY_BRIGHT);
}

void vx_analyse_main_dialog::edit_dark_selection()
{
    control->edit_selection(POLARITY_DARK);
}

// ---- blob windows ----

void vx_analyse_main_dialog::showBlobs(bool bright)
{
    // References to the polarity's members, so one body serves both windows.
    std::unique_ptr<QWidget>& window = bright ? brightBlobWindow : darkBlobWindow;
    qimage_frame*& frame = bright ? brightBlobFrame : darkBlobFrame;
    const ::image* working = control->image();
    // Without a working image, both the blank and the stated need are 0 x 0.
    const int width = working != nullptr ? working->width : 0;
    const int height = working != nullptr ? working->height : 0;
    // False when the action was refused or failed. The window is then not shown, and if it was
    // being made, it is not kept.
    const bool drawn = vx_user_action(
        bright ? QStringLiteral("the bright blobs were drawn")
               : QStringLiteral("the dark blobs were drawn"),
        [&] {
            // 1. Made once: the frame over an image of the working image's
            //    size; kept only once it is whole.
            if (!window) {
                // Built in a local owner and moved into `window` only at the end of the block, so
                // a failure part way leaves `window` empty and the next call starts again.
                auto made = std::make_unique<QWidget>();
                made->setWindowTitle(bright ? QStringLiteral("Bright Blobs")
                                            : QStringLiteral("Dark Blobs"));
                made->setFocusPolicy(Qt::ClickFocus);
                // The handle frees the blank when the block ends; per the constant above, the
                // frame works on its own copy.
                const image_handle blank(create_image(width, height, 0));
                auto* madeFrame = new qimage_frame(blank.get(), made.get());
                auto* box = new QVBoxLayout(vx_scrolled_content(made.get()));
                auto* row = new QHBoxLayout;
                box->addLayout(row);
                row->addWidget(madeFrame->initResizeVButtons(made.get()));
                row->addWidget(madeFrame);
                box->addWidget(madeFrame->initCoordinateLabel(made.get()));
                // The palette is sized from the polarity's node list as it stood when the window
                // was made; later calls reuse it.
                madeFrame->createRandomDisplayPalette(
                    (bright ? control->onodelistsize() : control->cnodelistsize()) + 2);
                madeFrame->setDisplayMode(1);
                // Only this dialog asks where to save.
                madeFrame->CTL_S_SaveDialog(1);
                // Ctrl+S in the frame reaches this dialog's blob save for the same polarity.
                connect(madeFrame, &qimage_frame::ctlSpressed, this,
                        bright ? &vx_analyse_main_dialog::write_bright_blob_dialog
                               : &vx_analyse_main_dialog::write_dark_blob_dialog);
                window = std::move(made);
                frame = madeFrame;
            }
            // 2. Every time: the blobs of the current selection.
            if (bright)
                control->draw_bright_blobs(frame->get_t_image());
            else
                control->draw_dark_blobs(frame->get_t_image());
            // Redisplays after the blobs were drawn into the frame's image; without this, the old
            // picture would stay on screen.
            frame->display_image_zoomed();
        },
        [&] {
            return vx_needs(QStringLiteral("a %1 x %2 picture of blobs").arg(width).arg(height),
                            vx_picture_bytes(width, height, blob_bytes_per_pixel));
        });
    // `window` is set here, because a drawn result means step 1 completed or had run before.
    if (drawn)
        window->show();
}

void vx_analyse_main_dialog::show_bright_blobs()
{
    showBlobs(true);
}

void vx_analyse_main_dialog::show_dark_blobs()
{
    showBlobs(false);
}

// The proposal is the result image's name, not a blob-specific one. Cancel writes nothing.
void vx_analyse_main_dialog::writeBlobs(qimage_frame* frame, const char* caption)
{
    // A failed write has said so.
    const QString file = saveName(image_filter, QFile::decodeName(control->resultname()), caption);
    if (!file.isEmpty())
        frame->write_image(file);
}

void vx_analyse_main_dialog::write_bright_blob_dialog()
{
    writeBlobs(brightBlobFrame, "Save Bright Blob Image");
}

void vx_analyse_main_dialog::write_dark_blob_dialog()
{
    writeBlobs(darkBlobFrame, "Save Dark Blob Image");
}
