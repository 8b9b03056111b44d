#include "foundation/KelmBasic.h"
