#pragma once

// Kept for the includes written before time parsing moved to models/.
#include "models/pb_time.h"
