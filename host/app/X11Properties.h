// Window properties of 32-bit values (cardinals, windows, atoms) over xcb: asked one at a time, or
// many sent before any reply is read.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace tolvaran {

// Sends the request; values32 reads its reply.
xcb_get_property_cookie_t ask_values32(xcb_connection_t* connection, xcb_window_t window,
                                       xcb_atom_t property);

// The values of the property asked for; empty where it is not set, not of 32-bit values or the
// window is gone.
std::vector<uint32_t> values32(xcb_connection_t* connection, xcb_get_property_cookie_t asked);

// Asks and waits.
std::vector<uint32_t> values32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property);

}  // namespace tolvaran
