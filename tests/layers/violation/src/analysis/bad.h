#pragma once
// The computations reaching up into the screens' drawing.
#include "shell/chart_kit.h"
