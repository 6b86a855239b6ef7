#pragma once
// The window layer reaching up into a backend.
#include "platform/backend/sdl_backend.h"
