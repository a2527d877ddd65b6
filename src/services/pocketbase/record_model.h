#pragma once

// Kept for the includes written before the record type moved to models/.
#include "models/record_model.h"
