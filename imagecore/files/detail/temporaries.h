#pragma once

// The temporary files of checked_file: ".vx<process number>-<serial>"
// beside the file they replace. Not part of the library's interface.

#include <string>

// ".vx<this process's number>-", which a serial number completes.
std::string temporary_stem();

// Removes the temporary files in `folder` whose writer no longer runs (a
// process that was killed before it could) and that were last written a
// few minutes ago or earlier, so that no running writer loses one, even one
// whose process this system cannot see. Links, folders and other names stay.
// A folder is looked through at most once a minute.
void remove_stale_temporaries(const std::string& folder);
