#include "foundation/KelmBasic.h"

// ==== Arrays, splitting, enumerations, search and sort, text utilities, numbers ====

// ==== end of arrays, texts and numbers ====

// ==== Dates and durations ====

// ==== end of dates and durations ====

// ==== File names, paths and the command line ====

// ==== end of file names and paths ====
