#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/PixelBuffer.h"

// An image in a System V shared memory segment that the X server maps too (MIT-SHM): a put names
// a rectangle of it instead of sending the pixels through the socket. Lives on its window's
// thread and connection.
class XcbSharedImage {
 public:
  // Pixels for width x height; null when the server lacks MIT-SHM, the connection is not a local
  // socket, or the segment cannot be made or attached. Nothing is left behind when the process
  // dies: the segment is removed as soon as both sides have attached it.
  static std::unique_ptr<XcbSharedImage> Create(xcb_connection_t* connection, std::int32_t width,
                                                std::int32_t height);
  ~XcbSharedImage();
  XcbSharedImage(const XcbSharedImage&) = delete;
  XcbSharedImage& operator=(const XcbSharedImage&) = delete;

  // Whether an image of width x height fits in the segment.
  bool Fits(std::int32_t width, std::int32_t height) const;
  // The pixels, or null while the server may still be reading the last put. Nothing here waits
  // for the server, which may be stopped: whether it is done is only looked for.
  std::uint32_t* Writable();
  // Shows areas of the image laid out width x height in the segment at the same places in target.
  void Put(xcb_drawable_t target, xcb_gcontext_t gc, std::uint8_t depth, std::int32_t width,
           std::int32_t height, const std::vector<PixelRect>& areas);

 private:
  XcbSharedImage(xcb_connection_t* connection, std::uint32_t segment, void* address, size_t bytes)
      : mConnection(connection), mSegment(segment), mAddress(address), mBytes(bytes) {}

  xcb_connection_t* mConnection = nullptr;
  std::uint32_t mSegment = 0;
  void* mAddress = nullptr;
  size_t mBytes = 0;
  bool mBeingRead = false;
  // A request made after the last put: the server carries out requests in order, so once it is
  // answered the put is done.
  std::uint32_t mAfterPuts = 0;
};
