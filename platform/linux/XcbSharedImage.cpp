/*
 * Shares a SysV memory segment between this process and the X server through MIT-SHM, so pixels
 * are drawn from memory instead of being sent through the socket. Create works only when the
 * extension is present and the connection is a Unix socket; it marks the segment for removal at
 * once, so it disappears when both sides detach. Put queues one put per area, then a round-trip
 * request whose answer can only come after the server has handled them. Writable returns the
 * memory only once that answer has arrived, which is how the caller knows the server has finished
 * reading.
 */
#include "platform/linux/XcbSharedImage.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <cstdlib>

#include "platform/linux/XcbCheck.h"

namespace {

// The server maps a segment only from a client on the same machine: a Unix socket.
bool IsLocal(xcb_connection_t* connection) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  // getsockname on the connection's socket tells its address family; a failure counts as not
  // local.
  return getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address), &length) ==
             0 &&
         address.ss_family == AF_UNIX;
}

}  // namespace

std::unique_ptr<XcbSharedImage> XcbSharedImage::Create(xcb_connection_t* connection, std::int32_t width,
                                                       std::int32_t height) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
  if (!extension || !extension->present || !IsLocal(connection)) return nullptr;
  // Four bytes per pixel, the size Convert writes.
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* address = shmat(id, nullptr, 0);
  const xcb_shm_seg_t segment = xcb_generate_id(connection);
  const bool attached = address != reinterpret_cast<void*>(-1) &&
                        Succeeded(connection, xcb_shm_attach_checked(connection, segment, id, 1)) &&
                        !xcb_connection_has_error(connection);
  // From here the segment lives only as long as someone has it attached.
  shmctl(id, IPC_RMID, nullptr);
  if (!attached) {
    if (address != reinterpret_cast<void*>(-1)) shmdt(address);
    return nullptr;
  }
  return std::unique_ptr<XcbSharedImage>(new XcbSharedImage(connection, segment, address, bytes));
}

XcbSharedImage::~XcbSharedImage() {
  if (!xcb_connection_has_error(mConnection)) {
    // The answer to the last round trip would otherwise stay owed by xcb; discarding lets xcb drop
    // it.
    if (mBeingRead) xcb_discard_reply(mConnection, mAfterPuts);
    xcb_shm_detach(mConnection, mSegment);
  }
  shmdt(mAddress);
}

bool XcbSharedImage::Fits(std::int32_t width, std::int32_t height) const {
  // E.g. a segment for 800 x 600 also fits a 100 x 20 edit field, but not 801 x 600.
  return static_cast<size_t>(width) * static_cast<size_t>(height) * 4 <= mBytes;
}

std::uint32_t* XcbSharedImage::Writable() {
  if (mBeingRead) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // Reads what the socket holds without waiting; the events read stay queued for the pump.
    if (!xcb_poll_for_reply(mConnection, mAfterPuts, &reply, &error)) return nullptr;
    std::free(reply);
    std::free(error);
    // The answer, or an error in its place, means the server has handled every put before it.
    mBeingRead = false;
  }
  return static_cast<std::uint32_t*>(mAddress);
}

void XcbSharedImage::Put(xcb_drawable_t target, xcb_gcontext_t gc, std::uint8_t depth, std::int32_t width,
                         std::int32_t height, const std::vector<PixelRect>& areas) {
  for (const PixelRect& area : areas) {
    xcb_shm_put_image(mConnection, target, gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(area.left),
                      static_cast<std::uint16_t>(area.top), static_cast<std::uint16_t>(area.Width()),
                      static_cast<std::uint16_t>(area.Height()), static_cast<std::int16_t>(area.left),
                      static_cast<std::int16_t>(area.top), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, mSegment, 0);
  }
  // The server handles requests in order, so the answer to this GetInputFocus arrives only after
  // the puts above have been read.
  mAfterPuts = xcb_get_input_focus(mConnection).sequence;
  mBeingRead = true;
}
