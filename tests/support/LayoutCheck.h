// What a person would find wrong with a form's layout as it is shown at the moment: a visible
// control the form has not placed, one that reaches outside the client area (outside the page
// area, for a control of an embedded page), two visible controls on top of each other (a frame
// may hold controls whole, as a tab strip holds its page), or a caption that
// does not fit its control in the dialog font. Sizes are measured with the Tahoma 8 pt table
// the strips use, converted from dialog units with the dialog font's base units.
#pragma once

#include <string>
#include <vector>

#include "forms/Form.h"

namespace kov::testing {

std::vector<std::string> LayoutProblems(const forms::Form& form);

}  // namespace kov::testing
