#include "world/GlobalVars.h"
