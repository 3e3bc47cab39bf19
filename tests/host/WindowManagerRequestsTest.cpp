// The plug-in window on Qt's xcb platform against a private X server where the test is the window
// manager: what reaches it, and in which order, when the window is shown and brought back.
#include "host/app/QVstPluginItemWidget.h"
#include "host/app/TvDataBus.h"
#include "tests/host/PrivateDesk.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace tolvaran;

namespace {

// The one private server and the one application on it, for the whole program.
PrivateDesk& desk() {
  static PrivateDesk* desk = new PrivateDesk();
  return *desk;
}

QApplication& xcb_application() {
  static int argc = 1;
  static char name[] = "tolvaran_window_manager_requests_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    desk();
    qputenv("QT_QPA_PLATFORM", "xcb");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// A window manager that records the maps and the _NET_WM_STATE requests of top-level windows in the
// order they reach it, and manages a window it is asked to map.
class RecordingWindowManager {
 public:
  enum Kind { kMap, kStateRequest };
  struct Request {
    Kind kind;
    xcb_window_t window;
    std::vector<uint32_t> data;
  };

  RecordingWindowManager() : c_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const uint32_t events[] = {XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    redirected_ =
        !xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, events));
    state_ = atom("_NET_WM_STATE");
    wm_state_ = atom("WM_STATE");
  }
  ~RecordingWindowManager() { xcb_disconnect(c_); }

  bool ready() const { return redirected_; }
  uint32_t atom(const char* name) { return desk().atom(name); }

  // Whether what reached it so far, while the application's event loop runs, comes to hold
  // within two seconds: requests from other connections reach it in no set order with its own.
  bool comes_to(const std::function<bool(const std::vector<Request>&)>& holds) {
    for (int i = 0; i < 200; ++i) {
      xcb_application().processEvents();
      read();
      if (holds(requests_)) return true;
      QThread::msleep(10);
    }
    return false;
  }
  void forget() { requests_.clear(); }

 private:
  void read() {
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_MAP_REQUEST) {
        const auto* map = reinterpret_cast<xcb_map_request_event_t*>(event);
        requests_.push_back({kMap, map->window, {}});
        manage(map->window);
      } else if (type == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (message->type == state_)
          requests_.push_back({kStateRequest, message->window,
                               std::vector<uint32_t>(message->data.data32, message->data.data32 + 5)});
      }
      std::free(event);
    }
  }

  void manage(xcb_window_t window) {
    const uint32_t normal[] = {1, XCB_WINDOW_NONE};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, wm_state_, wm_state_, 32, 2, normal);
    xcb_map_window(c_, window);
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }

  xcb_connection_t* c_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  bool redirected_ = false;
  uint32_t state_ = 0;
  uint32_t wm_state_ = 0;
  std::vector<Request> requests_{};
};

bool asks_above(const RecordingWindowManager::Request& request, uint32_t above) {
  return request.kind == RecordingWindowManager::kStateRequest && request.data[0] == 1 &&
         (request.data[1] == above || request.data[2] == above);
}

// A window manager drops requests for a window it does not manage yet: the window's map reaches it
// before the requests that keep it on top, and a corner entry on a window that is still shown asks
// for on top again.
TEST(WindowManagerRequests, OnTopIsAskedAfterTheMapAndAgainByACornerEntry) {
  xcb_application();
  ASSERT_TRUE(desk().ready());
  RecordingWindowManager wm;
  ASSERT_TRUE(wm.ready());
  const uint32_t above = wm.atom("_NET_WM_STATE_ABOVE");
  QVstPluginItemWidget window(nullptr);
  window.show_plugin();
  const auto id = static_cast<xcb_window_t>(window.winId());

  using Requests = std::vector<RecordingWindowManager::Request>;
  const auto asked_after_the_map = [id, above](const Requests& seen) {
    bool mapped = false;
    for (const auto& request : seen) {
      if (request.window != id) continue;
      if (mapped && asks_above(request, above)) return true;
      mapped = mapped || request.kind == RecordingWindowManager::kMap;
    }
    return false;
  };
  EXPECT_TRUE(wm.comes_to(asked_after_the_map));

  wm.forget();
  emit TvDataBus::instance()->move_to_right_signal();
  EXPECT_TRUE(wm.comes_to([id, above](const Requests& seen) {
    for (const auto& request : seen)
      if (request.window == id && asks_above(request, above)) return true;
    return false;
  })) << "asked again";
}

}  // namespace
