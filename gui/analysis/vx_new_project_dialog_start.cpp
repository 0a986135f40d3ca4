// vx_new_project_dialog: Start, its refusals, and the dialog while the trees
// are computed.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>

#include "gui/analysis/computation_memory.h"
#include "gui/analysis/vx_analyse_control.h"
#include "gui/analysis/vx_new_project_dialog.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/memory/process_memory.h"
#include "gui/foundation/progress/vx_dual_tree_progress.h"
#include "gui/foundation/screen_fit.h"
#include "gui/foundation/vx_message_popup.h"

namespace {

// The title of every refusal pop-up from Start.
const QString not_started = QStringLiteral("Computation not started");

}  // namespace

// The checks run in order and stop at the first failure, so the user sees one pop-up at most;
// while working() is true a second Start is ignored.
void vx_new_project_dialog::accept()
{
    if (working() || !scalesAcceptable() || !imageAcceptable() || !memoryAcceptable())
        return;
    // 1.-3. Events run while the trees are computed: this dialog, or the
    //       controller, may go meanwhile.
    const QPointer<vx_new_project_dialog> alive(this);
    // Set inside work only when the computation succeeds; the lambda captures it by reference.
    bool computed = false;
    work([&] {
        progress->resetSteps(control->oscales());
        // Whatever conversion the user chose, the trees are computed from a Euclidean grey
        // picture.
        frame()->convertGreyEuclidean();
        computed = control->compute_scale_progress(progress, stepLabel);
    });
    // Events ran during the work, so the dialog may already be deleted; then no member may be
    // touched.
    if (!alive)
        return;
    // control is a QPointer and may have gone during the work, hence each test. The figure in the
    // pop-up comes from the picture's size and both counts.
    if (control && !computed && control->ranOutOfMemory()) {
        const image* picture = control->image();
        vx_message(QStringLiteral("Not enough memory"),
                   "Memory ran out while the trees were computed:\n" +
                       vx_tree_computation_need(picture->width, picture->height, control->oscales(),
                                                control->cscales()) +
                       ".\nNo trees were kept.");
        return;
    }
    // The controller's own rule failure text is shown when it has one, else a general line.
    if (control && !computed) {
        vx_message(not_started, control->ruleFailure().isEmpty()
                                    ? QStringLiteral("The trees could not be computed.")
                                    : control->ruleFailure());
        return;
    }
    // 4.-5. The dialog goes, its form disabled: no second Start meanwhile.
    //       Without a receiver nobody takes the controller over.
    setFormEnabled(false);
    if (control) {
        // handedOn is true only if something receives computationDone; with no receiver the
        // destructor deletes the controller.
        handedOn =
            isSignalConnected(QMetaMethod::fromSignal(&vx_new_project_dialog::computationDone));
        emit computationDone(control);
    }
    // The dialog is deleted on return to the event loop, also when the controller is gone and
    // nothing was emitted.
    deleteLater();
}

bool vx_new_project_dialog::scalesAcceptable()
{
    // For example, 1 is refused, while 2 and 1000000 are accepted.
    const auto inRange = [](int scales) { return scales >= 2 && scales <= largest_scale_count; };
    // The field must hold acceptable text and both counts must be in range, since either count can
    // be set on its own.
    if (scalesEdit->hasAcceptableInput() && inRange(control->oscales()) &&
        inRange(control->cscales()))
        return true;
    vx_message(not_started,
               QStringLiteral("The number of scales must be a whole number from 2 to %1.")
                   .arg(largest_scale_count));
    return false;
}

bool vx_new_project_dialog::imageAcceptable()
{
    const image* picture = frame()->get_t_image();
    // A loaded controller is not enough; its picture must also be at least 1 by 1.
    if (control->imageLoaded() && picture->width >= 1 && picture->height >= 1)
        return true;
    vx_message(not_started, "No image is loaded:\n" + QFile::decodeName(control->imagename()));
    return false;
}

bool vx_new_project_dialog::memoryAcceptable()
{
    // Both polarities are computed at once.
    const image* picture = frame()->get_t_image();
    const qint64 need = vx_tree_computation_bytes(picture->width, picture->height,
                                                  control->oscales(), control->cscales());
    const qint64 left = vx_memory_left();
    // A negative amount left lets Start go on; otherwise the need must fit in what is left.
    if (left < 0 || need <= left)
        return true;
    vx_message(not_started, vx_tree_computation_need(picture->width, picture->height,
                                                     control->oscales(), control->cscales()) +
                                ",\nmore than the " + vx_megabytes(left) +
                                " this program may still take.");
    return false;
}

void vx_new_project_dialog::setFormEnabled(bool enabled)
{
    // Only direct children of the window content are switched; widgets below them follow their
    // parent's enabled state, while the bars and step label stay live.
    for (QWidget* child :
         vx_window_content(this)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != progress && child != stepLabel)
            child->setEnabled(enabled);
}
