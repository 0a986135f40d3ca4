#pragma once

// Scoped handles for rule programs and rule machines (see
// imagecore/handles.h).

#include "analyse/rules/rule_program.h"
#include "analyse/rules/virtualmachine.h"
#include "imagecore/handles.h"

using program_handle = record_handle<program, delete_program>;
using vm_handle = record_handle<vm, delete_vm>;
