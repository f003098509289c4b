/*
 * Builds a Program on the scripted world's services, lets ClickThroughStartUp drive it past its
 * opening windows, and hands ownership to the caller.
 */
#include "rinkwright/testing/whole_program_fixture.h"

namespace rinkwright::ui::testing {

std::unique_ptr<Program> StartAndOpen(ScriptedWorld& world,
                                      const std::optional<std::filesystem::path>& keyFile) {
    auto program = std::make_unique<Program>(world.services, 19200, 14400);
    ClickThroughStartUp(world, *program, keyFile);
    return program;
}

} // namespace rinkwright::ui::testing
