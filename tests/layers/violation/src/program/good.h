#pragma once
// The program may use every layer.
#include "platform/backend/sdl_backend.h"
#include "report/report_command.h"
