// vx_analyse_main_dialog: the sketch tools, whose exported rules become the
// object rules.
#include <QFile>

#include "filter/polarity.h"
#include "gui/analysis/sketch_opening.h"
#include "gui/analysis/vx_analyse_control.h"
#include "gui/analysis/vx_analyse_main_dialog.h"
#include "gui/analysis/vx_draw_region.h"
#include "gui/foundation/memory/memory_refusal.h"
#include "gui/foundation/rules/vx_edit_dialog.h"
#include "imagecore/handles.h"

void vx_analyse_main_dialog::openSketch(bool bright)
{
    // A reference to the polarity's slot, so the tool made below lands in the right member.
    std::unique_ptr<VxDrawRegion>& tool = bright ? brightSketch : darkSketch;
    const image* picture = control->image();
    // Built inside the action and moved into `tool` only after it succeeds, so a refusal leaves an
    // existing tool untouched.
    std::unique_ptr<VxDrawRegion> made;
    image_handle regions;
    // If the action is refused, the function returns and no tool is shown.
    if (!vx_user_action(
            vx_sketch_opening(),
            [&] {
                if (!tool)
                    made = std::make_unique<VxDrawRegion>(
                        paths, picture, nullptr,
                        bright ? "Draw Bright Region from Main Dialog"
                               : "Draw Dark Region  from Main Dialog",
                        0);
                // A fresh image of the active regions is made on every call; the handle frees it
                // when this function returns.
                regions.reset(bright ? control->bright_regions_image()
                                     : control->dark_regions_image());
            },
            [&] {
                // The need is sized from the working image, and is 0 x 0 without one.
                return vx_sketch_need(picture != nullptr ? picture->width : 0,
                                      picture != nullptr ? picture->height : 0);
            }))
        return;
    // 1. Made once; closing it only hides it.
    if (made) {
        // The connection is made only once, with the tool, so each exported rule reaches the
        // dialog exactly once.
        tool = std::move(made);
        connect(tool.get(), &VxDrawRegion::validSketchQueryRule, this,
                bright ? &vx_analyse_main_dialog::UpdateBrightRuleNames
                       : &vx_analyse_main_dialog::UpdateDarkRuleNames);
        // The tool's exports are named after the image.
        tool->setExportFileStem(QFile::decodeName(control->imagename()));
        tool->setUpdateMode(bright ? POLARITY_BRIGHT : POLARITY_DARK);
    }
    // 2. The active regions are the sketch.
    tool->setSketch(regions.get());
    // Shown on every call, so reopening a hidden tool shows it with the current regions.
    tool->show();
}

void vx_analyse_main_dialog::drawBrightRegionDialog()
{
    openSketch(true);
}

void vx_analyse_main_dialog::drawDarkRegionDialog()
{
    openSketch(false);
}

void vx_analyse_main_dialog::useSketchRule(VxEditDialog* editor, QString queryRule,
                                           const QString& updateRule)
{
    // The update rule goes straight to the controller; only the query rule passes through the
    // editor.
    control->setUpdateRule(updateRule);
    // The editor announces the rule file, which the next query runs.
    editor->readText(queryRule);
}

void vx_analyse_main_dialog::UpdateDarkRuleNames(QString qstQueryRule, QString qstUpdateRule)
{
    // The signal's first argument is the query rule file, the second the update rule.
    useSketchRule(darkRuleEditor, qstQueryRule, qstUpdateRule);
}

void vx_analyse_main_dialog::UpdateBrightRuleNames(QString qstQueryRule, QString qstUpdateRule)
{
    useSketchRule(brightRuleEditor, qstQueryRule, qstUpdateRule);
}
