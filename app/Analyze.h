// kovelin-sim's `analyze`: one wizard analysis of a folder, printed as the wizard's list shows its
// proposals, with the number of items each proposed tab would show.
#pragma once

#include <functional>
#include <string>

#include "Simulator.h"

namespace kov::sim {

// Runs the folder's analyzer in `mode` (its number from 0, or its caption; "All Views" for the
// views mode) and prints through `print`. Raises std::invalid_argument for a mode the analyzer
// does not have or a folder it does not analyse.
void Analyze(Simulator& simulator, const host::FolderPtr& folder, const std::string& mode,
             const std::string& bar, const std::function<void(const std::string&)>& print);

}  // namespace kov::sim
