#pragma once
// The report reaching into a screen instead of the computations beneath it.
#include "analyses/frequency_analyzer.h"
