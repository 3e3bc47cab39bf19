// A private X server and a client of it that plays the window manager's and the panels' part:
// top-level windows, their properties and the root's client list, each in place on the server
// when the call returns.
#pragma once

#include "tests/platform/XvfbServer.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// A private X server with one client of its own that stands in for the window manager and the
// panels: the constructor points DISPLAY at the server and connects, and each setter changes a
// property, then waits on a round trip so that the change is on the server before it returns.
// Tests build windows with window(), give them properties, list them in the root's client list,
// and then read with property_changes_asked() which event masks other clients chose. When no
// server starts, no connection is made and ready() is false.
class PrivateDesk {
 public:
  // Sets DISPLAY to the private server, 1600x1200.
  PrivateDesk() {
    // With no display there is no connection: c_ stays null, ready() is false and the destructor
    // skips the disconnect.
    if (server_.Display().empty()) return;
    setenv("DISPLAY", server_.Display().c_str(), 1);
    c_ = xcb_connect(server_.Display().c_str(), nullptr);
    // The root of the first screen, where every window and root property here is set.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~PrivateDesk() {
    if (c_) xcb_disconnect(c_);
  }
  // A copy would share the connection and disconnect it twice.
  PrivateDesk(const PrivateDesk&) = delete;
  PrivateDesk& operator=(const PrivateDesk&) = delete;

  bool ready() const { return c_ && !xcb_connection_has_error(c_); }
  uint32_t root() const { return root_; }

  uint32_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
    // A failed intern gives XCB_ATOM_NONE rather than a null reply's field.
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
  }
  // A new unmapped top-level window.
  uint32_t window() {
    const xcb_window_t id = xcb_generate_id(c_);
    // A 10 x 10 window at the origin with no border and no attributes; it stays unmapped until
    // map().
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, id, root_, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    return id;
  }
  void set(uint32_t window, const char* property, uint32_t type, const std::vector<uint32_t>& values) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom(property), type, 32,
                        static_cast<uint32_t>(values.size()), values.data());
    // The reply to this request comes only after the server has handled the property change before
    // it, so the change is in place when the call returns.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }
  void set_clients(const std::vector<uint32_t>& clients) {
    set(root_, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, clients);
  }
  void set_strut_partial(uint32_t window, const std::vector<uint32_t>& values) {
    set(window, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, values);
  }
  void set_strut(uint32_t window, const std::vector<uint32_t>& values) {
    set(window, "_NET_WM_STRUT", XCB_ATOM_CARDINAL, values);
  }
  void set_name(uint32_t window, const char* name) {
    // Format 8 with the name's length without its terminating zero, typed UTF8_STRING as window
    // titles are.
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                        static_cast<uint32_t>(std::strlen(name)), name);
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }
  void map(uint32_t window) {
    xcb_map_window(c_, window);
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }
  void set_dock(uint32_t window) {
    set(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {atom("_NET_WM_WINDOW_TYPE_DOCK")});
  }
  // Whether any client has asked for the window's property changes.
  bool property_changes_asked(uint32_t window) {
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
    // all_event_masks joins the masks that every client chose on the window, so this tells whether
    // anyone asked, not who.
    const bool asked = reply && (reply->all_event_masks & XCB_EVENT_MASK_PROPERTY_CHANGE);
    std::free(reply);
    return asked;
  }

 private:
  XvfbServer server_{};
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};
