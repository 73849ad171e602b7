#pragma once
// Engine objects for scripts (Node, Component, Transform, value types, Time,
// Application, Debug); every tb::lua::State binds them.

namespace tb::lua {
class Binder;
void BindEngine(Binder& b);
} // namespace tb::lua
