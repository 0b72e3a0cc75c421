#pragma once

#include "string_type.h"

namespace cairnworks::errors {

struct OpTag;

// The name of the operation that failed.
using Op = StringType<OpTag>;

} // namespace cairnworks::errors
