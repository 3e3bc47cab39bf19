/*
 * Sends property requests and reads their replies as vectors of 32-bit values, so callers can send
 * several requests before waiting on any reply.
 */
#include "host/app/X11Properties.h"

#include <cstdlib>

namespace tolvaran {

xcb_get_property_cookie_t ask_values32(xcb_connection_t* connection, xcb_window_t window,
                                       xcb_atom_t property) {
  // Reads at most 4096 32-bit units and does not delete the property.
  return xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
}

std::vector<uint32_t> values32(xcb_connection_t* connection, xcb_get_property_cookie_t asked) {
  std::vector<uint32_t> values;
  // An error (a window gone) is read here and dropped.
  xcb_generic_error_t* error = nullptr;
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, asked, &error)) {
    if (reply->format == 32) {
      const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      // The value length is in bytes: 48 bytes give the twelve values of a partial strut.
      values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
  }
  std::free(error);
  return values;
}

std::vector<uint32_t> values32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  return values32(connection, ask_values32(connection, window, property));
}

}  // namespace tolvaran
