#pragma once
// The shell reaching up into the program that uses it.
#include "program/program.h"
