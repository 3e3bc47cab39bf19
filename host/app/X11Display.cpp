/*
 * Keeps a second xcb connection of its own, apart from Qt's, to read and set what Qt does not
 * expose. That covers exact device-pixel geometry and size hints, the current desktop's work area
 * with the panels' struts, the on-top and task-bar window states, the show-desktop mode and the
 * window manager's name. connected() opens the connection on first use and interns every atom
 * once; every other method returns early without it. watch() subscribes to root property changes
 * and reads them from the socket. Methods that wait for replies afterwards drain the events that
 * arrived meanwhile and post the change callback, so changes read during a reply are still
 * reported.
 */
#include "host/app/X11Display.h"

#include "host/app/PluginWindowGeometry.h"
#include "host/app/X11PanelStruts.h"
#include "host/app/X11Properties.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace tolvaran {

namespace {

// xcb_connect returns a connection object even on failure, and that object must still be
// disconnected; screen_number receives the screen DISPLAY names.
xcb_connection_t* connect_to_display(int* screen_number = nullptr) {
  xcb_connection_t* connection = xcb_connect(nullptr, screen_number);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  const int fd = xcb_get_file_descriptor(connection);
  // FD_CLOEXEC keeps this socket out of any program the process executes.
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  return connection;
}

}  // namespace

// Returns an empty string when a connection can be made; otherwise a message that quotes DISPLAY's
// value.
std::string x_display_problem() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return "Tolvaran: no X display is set (DISPLAY is empty).";
  xcb_connection_t* connection = connect_to_display();
  if (!connection) return std::string("Tolvaran: cannot connect to the X display \"") + display + "\".";
  xcb_disconnect(connection);
  return std::string();
}

// Filled once per connection; an atom whose request got no reply stays XCB_ATOM_NONE.
struct X11Placement::Atoms {
  xcb_window_t root = XCB_WINDOW_NONE;
  xcb_atom_t work_area = XCB_ATOM_NONE;
  xcb_atom_t current_desktop = XCB_ATOM_NONE;
  xcb_atom_t client_list = XCB_ATOM_NONE;
  xcb_atom_t showing_desktop = XCB_ATOM_NONE;
  xcb_atom_t wm_state = XCB_ATOM_NONE;
  xcb_atom_t state = XCB_ATOM_NONE;
  xcb_atom_t skip_taskbar = XCB_ATOM_NONE;
  xcb_atom_t skip_pager = XCB_ATOM_NONE;
  xcb_atom_t above = XCB_ATOM_NONE;
  xcb_atom_t stays_on_top = XCB_ATOM_NONE;
  xcb_atom_t supporting_wm_check = XCB_ATOM_NONE;
  xcb_atom_t wm_name = XCB_ATOM_NONE;
  X11PanelStruts::Atoms panels{};
};

namespace {

// Every name's atom, all asked before any answer is read.
template <size_t N>
void intern(xcb_connection_t* connection, const char* const (&names)[N], xcb_atom_t* const (&atoms)[N]) {
  // Sending every request before reading any reply costs one round trip instead of N.
  xcb_intern_atom_cookie_t asked[N];
  for (size_t i = 0; i < N; ++i) asked[i] = xcb_intern_atom(connection, 0, std::strlen(names[i]), names[i]);
  for (size_t i = 0; i < N; ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, asked[i], nullptr);
    *atoms[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
  }
}

}  // namespace

X11Placement::X11Placement() = default;

X11Placement::~X11Placement() {
  notifier_.reset();
  if (connection_) xcb_disconnect(connection_);
}

bool X11Placement::connected() {
  if (!connect_tried_) {
    connect_tried_ = true;
    connection_ = connect_to_display(&screen_number_);
    if (connection_) {
      xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
      // Steps to the screen DISPLAY names; with fewer screens, root stays none and connected()
      // returns false.
      for (int i = 0; i < screen_number_ && screens.rem; ++i) xcb_screen_next(&screens);
      atoms_ = std::make_unique<Atoms>();
      atoms_->root = screens.rem ? screens.data->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
      Atoms& a = *atoms_;
      intern(connection_,
             {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "_NET_CLIENT_LIST", "_NET_SHOWING_DESKTOP", "WM_STATE",
              "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
              "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STAYS_ON_TOP", "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT",
              "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME"},
             {&a.work_area, &a.current_desktop, &a.client_list, &a.showing_desktop, &a.wm_state, &a.state,
              &a.skip_taskbar, &a.skip_pager, &a.above, &a.stays_on_top, &a.panels.strut_partial,
              &a.panels.strut, &a.panels.window_type, &a.panels.dock, &a.supporting_wm_check, &a.wm_name});
      panels_ = std::make_unique<X11PanelStruts>(connection_, a.panels);
    }
  }
  // connect_tried_ means a failed connect is never tried again. atoms_ exists whenever connection_
  // does, and connected() turns false once the connection breaks.
  return connection_ && !xcb_connection_has_error(connection_) && atoms_->root != XCB_WINDOW_NONE;
}

void X11Placement::place(unsigned long window, const QRect& device) {
  if (!connected() || !device.isValid()) return;
  // Qt sends its requests when its event loop next waits; a round trip on its connection puts
  // them before ours.
  QGuiApplication::sync();
  // The hints go first, so the window manager reads a position and size that match the configure
  // request.
  update_size_hints(static_cast<xcb_window_t>(window), device);
  const uint32_t values[] = {static_cast<uint32_t>(device.x()), static_cast<uint32_t>(device.y()),
                             static_cast<uint32_t>(device.width()), static_cast<uint32_t>(device.height())};
  const uint16_t mask =
      XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
  const xcb_void_cookie_t cookie =
      xcb_configure_window_checked(connection_, static_cast<xcb_window_t>(window), mask, values);
  // Waiting for the answer puts the window in place before Qt goes on; a refusal changes nothing.
  std::free(xcb_request_check(connection_, cookie));
  hand_on_waiting_changes();
}

// Rewrites WM_NORMAL_HINTS to state the exact device geometry. It also drops the increment and
// base-size flags, which otherwise let a window manager round the size.
void X11Placement::update_size_hints(unsigned long window, const QRect& device) {
  // WM_SIZE_HINTS: flags, then x, y, width, height, minimum, maximum, increment, aspects, base, gravity.
  constexpr uint32_t kPosition = 1 | 4;
  constexpr uint32_t kResizeIncrement = 64;
  constexpr uint32_t kBaseSize = 256;
  constexpr uint32_t kFields = 18;
  const auto id = static_cast<xcb_window_t>(window);
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection_, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kFields);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
  if (!reply) return;
  // Only a full property of 18 32-bit fields, 72 bytes, is rewritten; missing or shorter hints are
  // left alone.
  if (reply->format == 32 && xcb_get_property_value_length(reply) == static_cast<int>(4 * kFields)) {
    uint32_t hints[kFields];
    std::memcpy(hints, xcb_get_property_value(reply), sizeof hints);
    const uint32_t place[] = {static_cast<uint32_t>(device.x()), static_cast<uint32_t>(device.y()),
                              static_cast<uint32_t>(device.width()), static_cast<uint32_t>(device.height())};
    const bool placed = (hints[0] & kPosition) == kPosition && std::equal(place, place + 4, hints + 1);
    // The property is written only when the position flags or the four values differ, or an
    // increment or base flag is set, which spares a write and the property event it brings.
    if (!placed || (hints[0] & (kResizeIncrement | kBaseSize))) {
      hints[0] = (hints[0] & ~(kResizeIncrement | kBaseSize)) | kPosition;
      std::copy(place, place + 4, hints + 1);
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS,
                          XCB_ATOM_WM_SIZE_HINTS, 32, kFields, hints);
    }
  }
  std::free(reply);
}

QRect X11Placement::work_area(const QRect& monitor) {
  if (!connected()) return QRect();
  const xcb_window_t root = atoms_->root;
  // One pass sends all its requests before it reads any answer. The root's size follows the
  // monitors; the connection's set-up tells it as it was at connect.
  const xcb_get_geometry_cookie_t geometry_asked = xcb_get_geometry(connection_, root);
  const xcb_get_property_cookie_t clients_asked = ask_values32(connection_, root, atoms_->client_list);
  const xcb_get_property_cookie_t areas_asked = ask_values32(connection_, root, atoms_->work_area);
  const xcb_get_property_cookie_t desktop_asked = ask_values32(connection_, root, atoms_->current_desktop);
  QSize screen;
  if (xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection_, geometry_asked, nullptr)) {
    screen = QSize(geometry->width, geometry->height);
    std::free(geometry);
  }
  const std::vector<uint32_t> clients = values32(connection_, clients_asked);
  const std::vector<uint32_t> areas = values32(connection_, areas_asked);
  const std::vector<uint32_t> desktop = values32(connection_, desktop_asked);
  const std::vector<Strut> struts = panels_->of(clients, screen);
  QRect area;
  if (areas.size() >= 4) {
    // With current desktop 2, at is 8 and areas 8 to 11 are read. If only two desktops are listed,
    // that is 8 values, 12 runs past them, so desktop 0's area is used.
    size_t at = desktop.empty() ? 0 : 4 * static_cast<size_t>(desktop[0]);
    if (at + 4 > areas.size()) at = 0;
    // Going through int32_t keeps a negative origin negative.
    const auto at_int = [&areas](size_t i) { return static_cast<int>(static_cast<int32_t>(areas[i])); };
    area = QRect(at_int(at), at_int(at + 1), at_int(at + 2), at_int(at + 3));
  }
  hand_on_waiting_changes();
  // area stays null when the property is missing or shorter than one desktop's four values.
  return monitor_work_area(monitor, screen, struts, area);
}

void X11Placement::watch(std::function<void()> changed) {
  if (!connected()) return;
  changed_ = std::move(changed);
  // Panels and window managers say what they reserve in properties of the root and the docks.
  const uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
  // Event masks belong to each client, so this sets only this connection's interest in the root
  // and leaves Qt's mask alone.
  xcb_change_window_attributes(connection_, atoms_->root, XCB_CW_EVENT_MASK, events);
  xcb_flush(connection_);
  notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    // Reading from the socket here takes in every event the server has sent so far.
    const bool changed = changes_arrived(true);
    // A broken connection brings no more events, and its socket would stay readable.
    if (xcb_connection_has_error(connection_)) notifier_->setEnabled(false);
    if (changed && changed_) changed_();
  });
  hand_on_waiting_changes();
}

bool X11Placement::changes_arrived(bool from_socket) {
  bool changed = false;
  while (xcb_generic_event_t* event =
             from_socket ? xcb_poll_for_event(connection_) : xcb_poll_for_queued_event(connection_)) {
    // Masking with 0x7f clears the bit that marks events sent by another client, so those count as
    // well.
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      const xcb_atom_t a = notify->atom;
      const bool root = notify->window == atoms_->root;
      // A client that is no panel may reserve a strut later: the window manager then moves the
      // work area, and every client's struts are read again.
      if (root && a == atoms_->work_area) panels_->read_all_again();
      const bool moves =
          root ? a == atoms_->work_area || a == atoms_->current_desktop || a == atoms_->client_list
               : panels_->changes(*notify);
      changed = changed || moves;
    }
    std::free(event);
  }
  return changed;
}

void X11Placement::hand_on_waiting_changes() {
  // xcb_poll_for_queued_event only takes events already read while waiting for a reply, and leaves
  // the socket alone. Those events would no longer wake the notifier. Deferring the callback also
  // lets the caller finish first, and parenting the call to notifier_ drops it if the notifier is
  // gone.
  if (notifier_ && changes_arrived(false))
    QTimer::singleShot(0, notifier_.get(), [this] {
      if (changed_) changed_();
    });
}

void X11Placement::keep_on_top(unsigned long window, bool in_task_bars) {
  if (!connected()) return;
  const auto id = static_cast<xcb_window_t>(window);
  // Qt's stay-on-top hint asks for the first two.
  const xcb_atom_t on_top[] = {atoms_->above, atoms_->stays_on_top};
  const xcb_atom_t off_task_bars[] = {atoms_->skip_taskbar, atoms_->skip_pager};
  // The property belongs to the window manager while it manages the window (WM_STATE set, not
  // withdrawn); before that it counts at the next map.
  const std::vector<uint32_t> managed = values32(connection_, id, atoms_->wm_state);
  // A missing WM_STATE, or state 0, means the window is not managed, so the property itself is
  // written for the next map.
  if (managed.empty() || managed[0] == 0) {
    // Other states stay; the task-bar pair is there or not as asked.
    std::vector<uint32_t> states;
    // For example, states {X, above} with in_task_bars false become {X, above, stays_on_top,
    // skip_taskbar, skip_pager}: above is not doubled and X is kept.
    for (const uint32_t state : values32(connection_, id, atoms_->state))
      if (std::find(std::begin(on_top), std::end(on_top), state) == std::end(on_top) &&
          std::find(std::begin(off_task_bars), std::end(off_task_bars), state) == std::end(off_task_bars))
        states.push_back(state);
    states.insert(states.end(), std::begin(on_top), std::end(on_top));
    if (!in_task_bars) states.insert(states.end(), std::begin(off_task_bars), std::end(off_task_bars));
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atoms_->state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
  }
  // A window manager that withdrew the window deletes the property, possibly after it was written
  // for the next map; once it manages the window it takes changes only as requests, and ignores
  // requests for a window it does not manage yet: Qt's map goes to the server first.
  QGuiApplication::sync();
  // remove or add, two states, from an application
  ask_window_manager(id, atoms_->state, {in_task_bars ? 0u : 1u, off_task_bars[0], off_task_bars[1], 1});
  ask_window_manager(id, atoms_->state, {1, on_top[0], on_top[1], 1});
}

bool X11Placement::showing_desktop() {
  if (!connected()) return false;
  const std::vector<uint32_t> showing = values32(connection_, atoms_->root, atoms_->showing_desktop);
  hand_on_waiting_changes();
  return !showing.empty() && showing[0] != 0;
}

void X11Placement::ask_to_leave_showing_desktop() {
  // The single value 0 asks the window manager to end show-desktop mode.
  if (connected()) ask_window_manager(atoms_->root, atoms_->showing_desktop, {0});
}

bool X11Placement::tells_showing_desktop_changed(const void* event) {
  const auto* notify = static_cast<const xcb_property_notify_event_t*>(event);
  if ((notify->response_type & 0x7f) != XCB_PROPERTY_NOTIFY || !connected()) return false;
  return notify->window == atoms_->root && notify->atom == atoms_->showing_desktop;
}

bool X11Placement::tells_window_state_set(const void* event, unsigned long window) {
  const auto* notify = static_cast<const xcb_property_notify_event_t*>(event);
  // Both tests take a raw xcb event, which the property-notify check reads before anything else.
  if ((notify->response_type & 0x7f) != XCB_PROPERTY_NOTIFY || !connected()) return false;
  // Only a new value counts; a deleted WM_STATE, as left after a withdraw, does not.
  return notify->window == window && notify->atom == atoms_->wm_state &&
         notify->state == XCB_PROPERTY_NEW_VALUE;
}

std::string X11Placement::window_manager_name() {
  if (!connected()) return std::string();
  // The window manager names itself on the window the root's check property names.
  const std::vector<uint32_t> check = values32(connection_, atoms_->root, atoms_->supporting_wm_check);
  std::string name;
  if (!check.empty()) {
    const xcb_get_property_cookie_t asked =
        xcb_get_property(connection_, 0, check[0], atoms_->wm_name, XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, asked, nullptr)) {
      if (reply->format == 8)
        name.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    xcb_get_property_value_length(reply));
      std::free(reply);
    }
  }
  hand_on_waiting_changes();
  return name;
}

// Sent to the root with the substructure masks, the message reaches the window manager. Data words
// past the list stay zero from the value-initialised event.
void X11Placement::ask_window_manager(uint32_t window, uint32_t type, std::initializer_list<uint32_t> data) {
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = window;
  request.type = type;
  std::copy(data.begin(), data.end(), request.data.data32);
  xcb_send_event(connection_, 0, atoms_->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(connection_);
  hand_on_waiting_changes();
}

bool X11Placement::viewable(unsigned long window) {
  if (!connected()) return false;
  xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
      connection_, xcb_get_window_attributes(connection_, static_cast<xcb_window_t>(window)), nullptr);
  // An unmapped window, or one mapped under an unmapped parent, is not viewable; a missing reply
  // counts as hidden.
  const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(reply);
  hand_on_waiting_changes();
  return shown;
}

}  // namespace tolvaran
