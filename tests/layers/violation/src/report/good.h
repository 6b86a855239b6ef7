#pragma once
// The report reading the computations.
#include "analysis/period_counts.h"
