#include "foundation/RegExprUtils.h"

// ==== Regular-expression facade ====

// ==== end of regular-expression facade ====
