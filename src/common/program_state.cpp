/*
 * Holds the one shared state; a reset overwrites it, keeping references valid.
 */
#include "common/program_state.h"

namespace {
ProgramState& instance()
{
    static ProgramState state;
    return state;
}
} // namespace

ProgramState& programState() { return instance(); }

void resetProgramState() { instance() = ProgramState{}; }
