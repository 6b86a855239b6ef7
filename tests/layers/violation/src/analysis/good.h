#pragma once
// The computations using the data below them.
#include "data/draw_history.h"
