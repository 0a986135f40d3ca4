#pragma once

// The exports of the repository browsers and the classification view load
// the trees of one repository image after the other: memory that runs out
// ends the export, not the program (memory_refusal.h). Internal to vxgui.

#include <QString>
#include <functional>

class VxRepository;

namespace vx_browser {

// Runs the export; true when it ran through. When memory ran out, one
// pop-up "Memory ran out while <doing>:" with what the trees of the
// repository's largest image need; false.
bool exportWithinMemory(VxRepository* repository, const QString& doing,
                        const std::function<void()>& run);

}  // namespace vx_browser
