#pragma once

#include "rinkwright/app/program/program.h"
#include "rinkwright/testing/program_fixture.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace rinkwright::ui::testing {

// Starts the whole program, clicks the start-up window away and answers the open dialog
// with `keyFile` (nothing: cancel).
std::unique_ptr<Program> StartAndOpen(ScriptedWorld& world,
                                      const std::optional<std::filesystem::path>& keyFile);

} // namespace rinkwright::ui::testing
