#pragma once

#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_files.h"

#include <string>

namespace rinkwright {

// "Use as default": the set's files copied into the game's default set at `prefix` (the
// typed path, file names appended directly), with the season rolled over first when
// asked. The roll-over works on copies in memory, so the set and its working copies are
// never touched. Every new file is written and flushed beside its target before any
// target is replaced, and the replacements land as one operation of the set: a failure
// leaves the default set as it was, and the message names the file and the reason.
Status CopySetIntoDefault(const SetFiles& set, const std::string& prefix, bool rollOver);

} // namespace rinkwright
