#pragma once
// The binding kernel: include this in a wrap_X.cpp file (see README.md).

#include "src/lua/Class.h"
#include "src/lua/Core.h"
#include "src/lua/Function.h"
#include "src/lua/LuaException.h"
#include "src/lua/Ref.h"
#include "src/lua/Stack.h"
#include "src/lua/State.h"
