#pragma once
// The interface's part of a frame: every canvas in drawing order (sorting order, then
// enabling order; a nested canvas that overrides sorting draws as a canvas of its own),
// each graphic's vertices in screen pixels with its tint and inherited alpha, clipped by
// the masks above it. Consecutive graphics of one material, texture and clip draw as one.

#include "engine/render/RenderFrame.h"

namespace tb {

void AppendInterfaceDraws(RenderFrame& frame, const ShaderInfo& defaultShader);

} // namespace tb
