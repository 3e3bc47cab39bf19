// The struts that the panels among the top-level clients reserve, read over xcb once per client and
// again when a panel says it changed them.
#pragma once

#include "host/app/PluginWindowGeometry.h"

#include <QSize>

#include <xcb/xcb.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tolvaran {

// UI thread, on X11Placement's connection. Only panels (docks, and clients that reserve a strut
// when met) are asked for their property changes: other clients' titles and user times never
// wake the program.
class X11PanelStruts {
 public:
  struct Atoms {
    xcb_atom_t strut_partial = XCB_ATOM_NONE;
    xcb_atom_t strut = XCB_ATOM_NONE;
    xcb_atom_t window_type = XCB_ATOM_NONE;
    xcb_atom_t dock = XCB_ATOM_NONE;
  };

  X11PanelStruts(xcb_connection_t* connection, const Atoms& atoms) : connection_(connection), atoms_(atoms) {}

  // The struts among these clients on a screen of this size. Clients not met before are all asked
  // before any answer is read; clients no longer listed are forgotten.
  std::vector<Strut> of(const std::vector<uint32_t>& clients, const QSize& screen);

  // Whether this property change may change a strut; the client is then asked again next time.
  bool changes(const xcb_property_notify_event_t& event);

  // Every client is asked again next time.
  void read_all_again();

 private:
  // _NET_WM_STRUT_PARTIAL's and _NET_WM_STRUT's values as the client last published them;
  // whether its property changes are asked for, and whether it said they changed since.
  struct Reserved {
    std::vector<uint32_t> partial;
    std::vector<uint32_t> whole;
    bool watched = false;
    bool stale = false;
  };

  xcb_connection_t* connection_;
  Atoms atoms_;
  std::unordered_map<xcb_window_t, Reserved> known_{};
};

}  // namespace tolvaran
