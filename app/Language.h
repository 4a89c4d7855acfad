// installLanguage() for the window's code and outside tools that build on
// the kt9100 target: the set-up itself is below the window, shared with
// kt9100ctl.
#pragma once

#include "core/Language.h"
