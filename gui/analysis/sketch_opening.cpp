#include "gui/analysis/sketch_opening.h"

#include "gui/analysis/vx_draw_region.h"
#include "gui/foundation/images/image_loading.h"
#include "gui/foundation/memory/memory_refusal.h"
#include "gui/foundation/vx_message_popup.h"
#include "gui/foundation/window_flags.h"
#include "imagecore/handles.h"

namespace {

// The picture as read and its grey record, the tool's template, display
// grey, label, undo and work images and fill queue, and the display's copy
// and screen.
constexpr qint64 sketch_bytes_per_pixel = 40;

}  // namespace

QString vx_sketch_opening()
{
    return QStringLiteral("the sketch tool was opened");
}

QString vx_sketch_need(int width, int height)
{
    return vx_needs(QStringLiteral("sketching on a %1 x %2 picture").arg(width).arg(height),
                    vx_picture_bytes(width, height, sketch_bytes_per_pixel));
}

VxDrawRegion* vx_open_sketch_tool(VxBasePaths* paths, const QString& file, const QString& title,
                                  const QString& exportStem)
{
    QString failure;
    image_handle picture;
    VxDrawRegion* tool = nullptr;
    const bool opened = vx_user_action(
        vx_sketch_opening(),
        [&] {
            picture.reset(vx_read_grey_image(file, VxGreyRule::GreyEuclidean, &failure));
            if (picture)
                tool = new VxDrawRegion(paths, picture.get(), nullptr, title.toLatin1().constData(),
                                        VX_DELETE_ON_CLOSE);
        },
        [&] {
            const QSize size =
                picture ? QSize(picture->width, picture->height) : vx_picture_size(file);
            return vx_sketch_need(size.width(), size.height());
        });
    if (!opened)
        return nullptr;
    if (!picture) {
        vx_read_error(file, failure);
        return nullptr;
    }
    // The title as given, also beyond Latin-1.
    tool->setWindowTitle(title);
    tool->setExportFileStem(exportStem);
    return tool;
}
