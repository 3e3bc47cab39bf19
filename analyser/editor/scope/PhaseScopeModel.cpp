/*
 * Turns each tick's stereo samples into a layer of pixel points in a ring of kMaxLayers slots, and
 * for the polar rays and lines modes into angle bins that jump to new peaks and fall back by a
 * release coefficient. Advance is the one entry per tick: it updates the draw mode, scales the
 * samples and adds a layer unless every layer already holds the same silence. Clear zeroes the
 * fill count but leaves mLayersMade counting.
 */
#include "analyser/editor/scope/PhaseScopeModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/metering/Decibels.h"

using namespace phasescope;

namespace {

// Every sample zero, of either sign; the plain reduction vectorises.
bool AllZero(const float* samples, std::int32_t count) {
  // Only the magnitude bits are ORed, so -0.0 counts as zero while any other value, NaN included,
  // leaves a bit set.
  std::uint32_t bits = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint32_t b = 0;
    std::memcpy(&b, &samples[i], sizeof b);
    bits |= b & 0x7FFFFFFFu;
  }
  return bits == 0;
}

}  // namespace

PhaseScopeModel::PhaseScopeModel(std::int32_t width, std::int32_t height)
    : mWidth(width),
      mHeight(height),
      mLeft(kFrames, 0.0f),
      mRight(kFrames, 0.0f),
      mMagnitudes(kFrames, 0.0f),
      mRatios(kFrames, 0.0f) {
  for (std::int32_t slot = 0; slot < kMaxLayers; ++slot) {
    mXs[slot].assign(kFrames, 0);
    mYs[slot].assign(kFrames, 0);
  }
  Clear();
}

void PhaseScopeModel::Clear() {
  mFilled = 0;
  // A hold of -1 lies below any positive sum, so the next sum is taken at once.
  mBinHold.fill(-1.0f);
  mBinSum.fill(0.0f);
  ++mBinChanges;
}

std::int32_t PhaseScopeModel::GetLayerCount(std::int32_t decay) const {
  return std::min(Effective(decay), mFilled);
}

void PhaseScopeModel::UpdateDrawMode(const ScopeSettings& settings) {
  // Plot type 0 is XY, 1 the same centred, 2 polar; xyStyle 0 gives points, any other value lines.
  // A polar style outside 0 to 2, or another plot type, keeps the previous mode.
  switch (settings.plotType) {
    case 0:
    case 1:
      mDrawMode = settings.xyStyle == 0 ? kXYPoints : kXYLines;
      mCentred = settings.plotType == 1;
      break;
    case 2:
      if (settings.polarStyle == 0) mDrawMode = kPolarPoints;
      if (settings.polarStyle == 1) mDrawMode = kPolarRays;
      if (settings.polarStyle == 2) mDrawMode = kPolarLines;
      break;
    default:
      break;
  }
}

void PhaseScopeModel::Advance(const ScopeSettings& settings, const float* left, const float* right) {
  UpdateDrawMode(settings);
  // Every bin starts slightly above zero, so all pass the positive test in AccumulateBins and a
  // bin no sample reaches falls toward that floor.
  mBinSum.fill(1.0e-6f);
  if (!settings.enabled) return;
  const std::int32_t count = PointsPerLayer(settings.density);
  const LayerSource source{mDrawMode, mCentred, count, TakeSamples(settings, left, right, count)};
  const bool xy = mDrawMode == kXYLines || mDrawMode == kXYPoints;
  // Once every layer is the silence this tick holds, another one would change nothing.
  const bool repeat =
      source.silent && source == mNewest && mFilled == kMaxLayers && mSameLayers >= std::uint32_t(kMaxLayers);
  if (!repeat) {
    // TakeSamples writes nothing for silence, so the buffers are zeroed here; otherwise the layer
    // would map the previous tick's samples.
    if (source.silent) {
      std::fill_n(mLeft.begin(), count, 0.0f);
      std::fill_n(mRight.begin(), count, 0.0f);
    }
    NewLayer();
    if (xy)
      MakeXYLayer(count);
    else
      MakePolarLayer(count);
    CountSameLayers(source);
  }
  // Silence adds nothing to the bins, which still fall.
  if (!xy && mDrawMode != kPolarPoints) AccumulateBins(settings, repeat ? 0 : count);
}

void PhaseScopeModel::CountSameLayers(const LayerSource& source) {
  const std::int32_t count = source.count;
  const std::int32_t* xs = mXs[Slot(0)].data();
  const std::int32_t* ys = mYs[Slot(0)].data();
  // The count must match the previous source's, read before mNewest is replaced. A run of
  // identical layers counts up, saturating at UINT32_MAX; a differing layer restarts it at 1.
  const bool same = count == mNewest.count && std::equal(xs, xs + count, mXs[Slot(1)].data()) &&
                    std::equal(ys, ys + count, mYs[Slot(1)].data());
  mNewest = source;
  if (!same)
    mSameLayers = 1;
  else if (mSameLayers < UINT32_MAX)
    ++mSameLayers;
}

bool PhaseScopeModel::TakeSamples(const ScopeSettings& settings, const float* left, const float* right,
                                  std::int32_t count) {
  // Silence stays silence whatever the gain, and the automatic gain leaves it alone.
  const bool silent = AllZero(left, count) && AllZero(right, count);
  float gain = 1.0f;
  // Automatic gain scales the largest finite magnitude to 1: a peak of 0.25 gives a gain of 4. A
  // zero peak keeps a gain of 1.
  if (settings.autoGain && !silent) {
    float peak = 0.0f;
    for (std::int32_t i = 0; i < count; ++i) {
      if (std::isfinite(left[i])) peak = std::max(peak, std::fabs(left[i]));
      if (std::isfinite(right[i])) peak = std::max(peak, std::fabs(right[i]));
    }
    // A subnormal peak would give an infinite gain.
    if (peak > 0.0f && std::isfinite(1.0f / peak)) gain = 1.0f / peak;
  } else if (!settings.autoGain) {
    gain = static_cast<float>(DbToLinear(settings.gainDb));
    if (!std::isfinite(gain)) gain = 1.0f;
  }
  mLastGain = gain;
  if (silent) return true;
  // A scaled sample that is not finite becomes 0, so NaN or infinity never reaches the point
  // mapping.
  auto take = [gain](float x) {
    const float y = gain == 1.0f ? x : x * gain;
    return std::isfinite(y) ? y : 0.0f;
  };
  for (std::int32_t i = 0; i < count; ++i) {
    mLeft[i] = take(left[i]);
    mRight[i] = take(right[i]);
  }
  return false;
}

void PhaseScopeModel::NewLayer() {
  ++mLayersMade;
  // Steps back one slot, wrapping from 0 to kMaxLayers - 1; once the ring is full, that slot holds
  // the oldest layer, which the new one overwrites.
  mHead = (mHead + kMaxLayers - 1) % kMaxLayers;
  mFilled = std::min(mFilled + 1, kMaxLayers);
}

void PhaseScopeModel::MakeXYLayer(std::int32_t count) {
  std::int32_t* xs = mXs[mHead].data();
  std::int32_t* ys = mYs[mHead].data();
  for (std::int32_t i = 0; i < count; ++i) {
    const Point p = MapPoint(mLeft[i], mRight[i], mCentred, mWidth, mHeight);
    xs[i] = p.x;
    ys[i] = p.y;
  }
}

void PhaseScopeModel::MakePolarLayer(std::int32_t count) {
  const float radius = float(Radius(mWidth, mHeight));
  const Point centre = PolarCentre(mWidth, mHeight);
  std::int32_t* xs = mXs[mHead].data();
  std::int32_t* ys = mYs[mHead].data();
  for (std::int32_t i = 0; i < count; ++i) {
    // Clamped values are stored back, so the repeat test compares them: 1.5 then 2.0 both become
    // 1.0 and the second copies the first's point.
    const float l = std::clamp(mLeft[i], -1.0f, 1.0f);
    const float r = std::clamp(mRight[i], -1.0f, 1.0f);
    mLeft[i] = l;
    mRight[i] = r;
    // A sample like the one before lands where it did: silence costs no trigonometry.
    if (i > 0 && l == mLeft[i - 1] && r == mRight[i - 1]) {
      mMagnitudes[i] = mMagnitudes[i - 1];
      mRatios[i] = mRatios[i - 1];
      xs[i] = xs[i - 1];
      ys[i] = ys[i - 1];
      continue;
    }
    mMagnitudes[i] = std::max(std::fabs(l), std::fabs(r));
    mRatios[i] = Ratio(l, r);
    const float a = Fold(Angle(mRatios[i]));
    const float d = radius - radius * mMagnitudes[i] * kFullLength;
    xs[i] = std::int32_t(float(centre.x) + d * std::cos(a));
    ys[i] = std::int32_t(float(centre.y) - d * std::sin(a));
  }
}

void PhaseScopeModel::AccumulateBins(const ScopeSettings& settings, std::int32_t count) {
  const std::int32_t bins = BinCount(settings.density);
  const float release = static_cast<float>(SmoothingCoefficient(Effective(settings.decay) * 0.2, 15.0));
  float largest = 0.0f;
  for (std::int32_t i = 0; i < count; ++i) {
    const float m = mMagnitudes[i];
    if (!(m > 0.0f)) continue;
    const float unfolded = Angle(mRatios[i]);
    const float a = Fold(unfolded);
    const float weight = a != unfolded ? 0.5f : 1.0f;
    // With 36 bins, an angle of pi gives bin 18; the clamp keeps the index in range.
    const std::int32_t b = std::clamp<std::int32_t>(std::int32_t(a * float(bins) / k2Pi) % bins, 0, bins - 1);
    if (mBinSum[b] < 0.0f) mBinSum[b] = 0.0f;
    mBinSum[b] += weight * m;
    largest = std::max(largest, mBinSum[b]);
  }
  // The largest bin touched this tick scales to 1; with none touched the scale stays 1.
  const float scale = largest > 0.0f ? 1.0f / largest : 1.0f;
  bool changed = false;
  for (std::int32_t b = 0; b < bins; ++b) {
    if (!(mBinSum[b] > 0.0f)) continue;
    const float sum = mBinSum[b] * scale;
    const float before = mBinHold[b];
    // A hold rises to a larger sum at once, otherwise falls by the release fraction: hold 0.8, sum
    // 0.2, release 0.1 gives 0.74.
    if (sum > mBinHold[b])
      mBinHold[b] = sum;
    else
      mBinHold[b] += (sum - mBinHold[b]) * release;
    changed = changed || mBinHold[b] != before;
  }
  if (changed) ++mBinChanges;
}
