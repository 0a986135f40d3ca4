/*
 * Runs a repository export through vx_user_action and passes the memory need as a callable: the
 * width and height of the repository's largest image, given to vx_measured_trees_need. The headers
 * are read only when vx_user_action calls it.
 */
#include "gui/repository/detail/export_memory.h"

#include <QFile>

#include "automation/repository/vx_repository.h"
#include "gui/analysis/computation_memory.h"
#include "gui/foundation/images/image_loading.h"
#include "gui/foundation/memory/memory_refusal.h"

namespace vx_browser {

namespace {

// The size of the repository's largest image, as its header tells.
QSize largest_image(VxRepository* repository)
{
    QSize largest(0, 0);
    // A null repository gives 0 x 0. Unreadable images are skipped, and areas are compared in 64
    // bits so large sizes do not overflow int.
    for (int i = 0; repository != nullptr && i < repository->NumberOfImages(); ++i) {
        const QSize size = vx_picture_size(QFile::decodeName(repository->ImageFilename(i)));
        if (size.isValid() &&
            qint64{size.width()} * size.height() > qint64{largest.width()} * largest.height())
            largest = size;
    }
    return largest;
}

}  // namespace

bool exportWithinMemory(VxRepository* repository, const QString& doing,
                        const std::function<void()>& run)
{
    return vx_user_action(doing, run, [repository] {
        const QSize size = largest_image(repository);
        return vx_measured_trees_need(size.width(), size.height());
    });
}

}  // namespace vx_browser
