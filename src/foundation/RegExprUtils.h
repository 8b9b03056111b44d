// Replace-all and whole-text match over the 8-bit and UTF-16 expression engines.
#pragma once

#include <string>

// ==== Regular-expression facade ====

// ==== end of regular-expression facade ====
