#pragma once
// The engine's own access to a parsed expression: its result kind and value.

#include "platform/codebase/CodeBase.h"

#include <string>

namespace vx::codebase {

// 'N' number, 'C' text, 'L' logical.
VX_CODEBASE_EXPORT char expressionKind(Expression* expression);
VX_CODEBASE_EXPORT double expressionNumber(Expression* expression);
VX_CODEBASE_EXPORT std::string expressionText(Expression* expression);

} // namespace vx::codebase
