#pragma once

#include <array>
#include <cstdint>

#include "analyser/editor/scope/PhaseScopeModel.h"
#include "analyser/editor/scope/PhaseScopeOutline.h"
#include "toolkit/drawing/DrawContext.h"

// What the picture reads of the configuration besides the model.
struct ScopeLook {
  Color colour{0, 0xFFFF, 0};
  std::int32_t density{8};  // as stored
  std::int32_t decay{2};
};

// The scope's picture as the last tick or configuration change left it, which Draw paints with
// the model's layers: the draw mode and look, and the polar plot's path as traced. Taking a new
// one tells whether it may differ from the one before, so that a tick asks for a redraw only when
// its picture changed; layers that repeat the ones shown change nothing. Editor thread only.
class PhaseScopePicture {
 public:
  struct Look {
    PhaseScopeModel::DrawMode mode{PhaseScopeModel::kPolarLines};
    bool centred{false};
    Color colour{};
    std::int32_t points{0};  // per layer
    std::int32_t decay{0};   // the most layers shown
    std::int32_t bins{0};
    bool operator==(const Look& o) const {
      return mode == o.mode && centred == o.centred && colour == o.colour && points == o.points &&
             decay == o.decay && bins == o.bins;
    }
  };

  // Takes the picture of the model and look now; true when it may differ from the one before.
  bool Take(const PhaseScopeModel& model, const ScopeLook& look);

  const Look& GetLook() const { return mLook; }
  bool IsPolar() const { return mLook.mode >= PhaseScopeModel::kPolarRays; }
  // How many times the look changed, so that what keeps pixels drawn for one can tell.
  std::uint32_t GetLookChanges() const { return mLookChanges; }
  // The held bins' path in the polar rays and lines modes.
  const PhaseScopeOutline& GetOutline() const { return mOutlines[mTraced]; }

 private:
  bool mKnown{false};
  Look mLook{};
  std::uint32_t mLookChanges{0};
  std::int32_t mLayers{0};       // shown
  std::uint32_t mMade{0};        // the model's count of layers made
  std::uint32_t mBinChanges{0};  // the model's, when last traced
  std::array<PhaseScopeOutline, 2> mOutlines{};
  std::int32_t mTraced{0};  // the outline of the last take; the other one is the one before
};
