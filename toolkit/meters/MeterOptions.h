#pragma once

#include <cstdint>

// A meter's frame options, named at the call site: MeterOptions().Id(kLevel).Flags(kAnchorLeft).
// Meters are always buffered, whatever the flags say.
struct MeterOptions {
  std::int32_t id{0};      // the frame's
  std::uint32_t flags{0};  // the frame's

  MeterOptions& Id(std::int32_t frameId) {
    id = frameId;
    return *this;
  }
  MeterOptions& Flags(std::uint32_t frameFlags) {
    flags = frameFlags;
    return *this;
  }
};
