#pragma once
// The shell using the layers below it and its own folder.
#include "data/draw_history.h"
#include "platform/ui/backend.h"
#include "shell/shared_state.h"
