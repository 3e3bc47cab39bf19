/*
 * Reads the struts of panels among a list of top-level clients in batched rounds. Clients that are
 * new or marked stale have all three properties requested before any reply is read. Docks and
 * clients that set a strut are then selected for property changes and read a second time. changes
 * and read_all_again only mark entries stale, so the next call to of asks again; each call
 * replaces the cache with exactly the clients it was given.
 */
#include "host/app/X11PanelStruts.h"

#include "host/app/X11Properties.h"

#include <algorithm>

namespace tolvaran {

namespace {

// Reinterprets the unsigned property value as signed 32-bit, so a value with the high bit set
// becomes negative.
int as_int(uint32_t value) { return static_cast<int32_t>(value); }

// _NET_WM_STRUT_PARTIAL's twelve values, or _NET_WM_STRUT's four, whose spans are whole edges.
bool read_strut(const std::vector<uint32_t>& v, const QSize& screen, Strut* strut) {
  if (v.size() >= 12) {
    *strut = Strut{as_int(v[0]), as_int(v[1]), as_int(v[2]), as_int(v[3]), as_int(v[4]),  as_int(v[5]),
                   as_int(v[6]), as_int(v[7]), as_int(v[8]), as_int(v[9]), as_int(v[10]), as_int(v[11])};
  } else if (v.size() >= 4) {
    // With four values each span covers its whole edge: on a 1920x1080 screen the left and right
    // spans run 0..1079 and the top and bottom spans 0..1919.
    const int last_x = screen.width() - 1;
    const int last_y = screen.height() - 1;
    *strut = Strut{as_int(v[0]), as_int(v[1]), as_int(v[2]), as_int(v[3]), 0, last_y, 0, last_y, 0, last_x, 0,
                   last_x};
  } else {
    return false;
  }
  // A strut whose four widths are all zero reports false, so an all-zero partial strut lets the
  // caller try the whole-edge one.
  return strut->left || strut->right || strut->top || strut->bottom;
}

}  // namespace

std::vector<Strut> X11PanelStruts::of(const std::vector<uint32_t>& clients, const QSize& screen) {
  struct Asked {
    xcb_window_t client;
    xcb_get_property_cookie_t partial, whole, type;
  };
  std::unordered_map<xcb_window_t, Reserved> listed;
  std::vector<Asked> asked;
  for (const xcb_window_t client : clients) {
    // A client listed twice is handled once.
    if (listed.count(client)) continue;
    const auto known = known_.find(client);
    Reserved& reserved = listed[client];
    // Moving the cached entry keeps its watched flag, so a client is selected for events only
    // once.
    if (known != known_.end()) reserved = std::move(known->second);
    if (known == known_.end() || reserved.stale)
      asked.push_back(Asked{client, ask_values32(connection_, client, atoms_.strut_partial),
                            ask_values32(connection_, client, atoms_.strut),
                            ask_values32(connection_, client, atoms_.window_type)});
  }
  const uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
  std::vector<Asked> watched;
  for (const Asked& a : asked) {
    Reserved& reserved = listed[a.client];
    reserved.partial = values32(connection_, a.partial);
    reserved.whole = values32(connection_, a.whole);
    reserved.stale = false;
    const std::vector<uint32_t> types = values32(connection_, a.type);
    const bool dock = std::find(types.begin(), types.end(), atoms_.dock) != types.end();
    // A panel that changes its struts later says so on its own window.
    if (!reserved.watched && (dock || !reserved.partial.empty() || !reserved.whole.empty())) {
      xcb_change_window_attributes(connection_, a.client, XCB_CW_EVENT_MASK, events);
      reserved.watched = true;
      watched.push_back(Asked{a.client,
                              ask_values32(connection_, a.client, atoms_.strut_partial),
                              ask_values32(connection_, a.client, atoms_.strut),
                              {}});
    }
  }
  // A strut set between the first answer and the selection would tell nothing: a panel is read
  // again once the server has its selection.
  for (const Asked& a : watched) {
    Reserved& reserved = listed[a.client];
    reserved.partial = values32(connection_, a.partial);
    reserved.whole = values32(connection_, a.whole);
  }
  // Clients missing from this call's list are dropped here.
  known_ = std::move(listed);

  std::vector<Strut> struts;
  for (const xcb_window_t client : clients) {
    // Every listed client has an entry after the move, so this lookup inserts nothing.
    const Reserved& reserved = known_[client];
    Strut strut;
    if (read_strut(reserved.partial, screen, &strut) || read_strut(reserved.whole, screen, &strut))
      struts.push_back(strut);
  }
  return struts;
}

bool X11PanelStruts::changes(const xcb_property_notify_event_t& event) {
  // Returns true even for a window not in the cache.
  if (event.atom != atoms_.strut_partial && event.atom != atoms_.strut) return false;
  const auto known = known_.find(event.window);
  if (known != known_.end()) known->second.stale = true;
  return true;
}

void X11PanelStruts::read_all_again() {
  for (auto& client : known_) client.second.stale = true;
}

}  // namespace tolvaran
