#pragma once

#include <cstdint>

#include "analyser/editor/scope/PhaseScopeLayers.h"
#include "analyser/editor/scope/PhaseScopeModel.h"
#include "analyser/editor/scope/PhaseScopePicture.h"
#include "toolkit/drawing/DrawContext.h"

// Paints the scope's picture in the scope's own coordinates: for XY plots a black ground with the
// grey axes, then the layers; for polar plots (over a background the caller drew) the dots, or
// the held bins' path as the picture traced it. Reads the model and the picture only; keeps the
// layers as last painted, so that a tick paints only its new one. Editor thread only.
class PhaseScopePainter {
 public:
  PhaseScopePainter(std::int32_t width, std::int32_t height) : mLayers(width, height) {}

  void Paint(DrawContext& context, const Rect& area, const PhaseScopeModel& model,
             const PhaseScopePicture& picture);

 private:
  PhaseScopeLayers mLayers;
};
