#include "host/capture/PulseCaptureSource.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/sample.h>
#include <pulse/stream.h>

#include <cmath>
#include <thread>

namespace tolvaran {

namespace {

constexpr const char* kClientName = "Tolvaran";
// Asked by name and recorded through its own monitor: PipeWire's pulse server hands
// "@DEFAULT_MONITOR@" on unresolved, and its session manager then links the default source, a
// microphone where there is one.
constexpr const char* kDefaultSink = "@DEFAULT_SINK@";
// The editor draws every 50 ms.
constexpr pa_usec_t kFragmentUsec = 50 * 1000;
// Events handled per pass at most, so that a flood cannot hold the pass.
constexpr int kMaxDispatchPerPass = 64;

std::string context_error(pa_context* context) { return pa_strerror(pa_context_errno(context)); }

// Dispatches whatever is ready without waiting; false when the loop has failed.
bool run_ready_events(pa_mainloop* mainloop) {
  for (int i = 0; i < kMaxDispatchPerPass; ++i) {
    const int dispatched = pa_mainloop_iterate(mainloop, 0, nullptr);
    if (dispatched < 0) return false;
    if (dispatched == 0) break;
  }
  return true;
}

bool connect_context(pa_mainloop* mainloop, pa_context*& context, std::string& error) {
  context = pa_context_new(pa_mainloop_get_api(mainloop), kClientName);
  if (!context) {
    error = "cannot create a client context";
    return false;
  }
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    error = context_error(context);
    return false;
  }
  return true;
}

pa_operation* ask_default_sink(pa_context* context, DefaultSink& sink) {
  return pa_context_get_sink_info_by_name(
      context, kDefaultSink,
      [](pa_context*, const pa_sink_info* info, int end, void* user) {
        auto* answer = static_cast<DefaultSink*>(user);
        if (info && !end) {
          answer->rate = info->sample_spec.rate;
          if (info->monitor_source_name) answer->monitor = info->monitor_source_name;
        }
        if (end) answer->answered = true;
      },
      &sink);
}

void drop_operation(pa_operation*& operation) {
  if (!operation) return;
  pa_operation_cancel(operation);
  pa_operation_unref(operation);
  operation = nullptr;
}

}  // namespace

bool PulseCaptureSource::connect() {
  mainloop_ = pa_mainloop_new();
  if (!mainloop_) {
    connect_error_ = "cannot create a main loop";
    return false;
  }
  return connect_context(mainloop_, context_, connect_error_);
}

double PulseCaptureSource::find_default_sink(std::chrono::milliseconds timeout) {
  close();
  if (!connect()) return 0.0;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!sink_.answered && std::chrono::steady_clock::now() < deadline && run_ready_events(mainloop_)) {
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) break;
    if (state == PA_CONTEXT_READY && !sink_query_) {
      sink_query_ = ask_default_sink(context_, sink_);
      if (!sink_query_) break;
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return sink_.answered ? sink_.rate : 0.0;
}

bool PulseCaptureSource::open(double rate, std::string& error) {
  rate_ = rate;
  cutter_.reset();
  // A question still open goes on: its answer names the sink.
  if (!mainloop_) connect();
  error = connect_error_;
  return connect_error_.empty();
}

CaptureStatus PulseCaptureSource::find_monitor(std::string& error) {
  if (!sink_query_ && !sink_.answered) {
    sink_query_ = ask_default_sink(context_, sink_);
    if (!sink_query_) {
      error = context_error(context_);
      return CaptureStatus::kEnded;
    }
  }
  if (!sink_.answered) {
    if (pa_operation_get_state(sink_query_) == PA_OPERATION_RUNNING) return CaptureStatus::kCapturing;
    error = "the sound server did not name its default sink";
    return CaptureStatus::kEnded;
  }
  drop_operation(sink_query_);
  if (sink_.monitor.empty()) {
    error = "no playback device";
    return CaptureStatus::kEnded;
  }
  return connect_stream(sink_.monitor, error) ? CaptureStatus::kCapturing : CaptureStatus::kEnded;
}

bool PulseCaptureSource::connect_stream(const std::string& monitor, std::string& error) {
  const uint32_t rate = std::isfinite(rate_) && rate_ >= 1.0 && rate_ <= PA_RATE_MAX
                            ? static_cast<uint32_t>(std::lround(rate_))
                            : 48000u;
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate, 2};
  pa_channel_map map{};
  pa_channel_map_init_stereo(&map);
  stream_ = pa_stream_new(context_, "Loopback", &spec, &map);
  if (!stream_) {
    error = context_error(context_);
    return false;
  }
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<uint32_t>(-1);
  attributes.tlength = static_cast<uint32_t>(-1);
  attributes.prebuf = static_cast<uint32_t>(-1);
  attributes.minreq = static_cast<uint32_t>(-1);
  // One fragment per picture: the server then runs no faster than the editor draws, and the
  // cutter makes the packets from it. Without ADJUST_LATENCY a player that asks for no latency of
  // its own leaves PulseAudio's monitor delivering seconds at once.
  attributes.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(kFragmentUsec, &spec));
  // Never moved elsewhere by the server: the stream ends with its sink.
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
  if (pa_stream_connect_record(stream_, monitor.c_str(), &attributes, flags) < 0) {
    error = context_error(context_);
    return false;
  }
  return true;
}

CaptureStatus PulseCaptureSource::read_available(PacketSink& sink, std::string& error) {
  while (pa_stream_readable_size(stream_) > 0) {
    const void* data = nullptr;
    size_t length = 0;
    if (pa_stream_peek(stream_, &data, &length) < 0) {
      error = context_error(context_);
      return CaptureStatus::kEnded;
    }
    if (length == 0) break;            // nothing queued after all
    cutter_.push(data, length, sink);  // null data with a length: a hole, read as silence
    pa_stream_drop(stream_);
  }
  return CaptureStatus::kCapturing;
}

CaptureStatus PulseCaptureSource::pump(PacketSink& sink, std::string& error) {
  if (!mainloop_ || !context_) {
    error = "not open";
    return CaptureStatus::kEnded;
  }
  if (!run_ready_events(mainloop_)) {
    error = "the main loop failed";
    return CaptureStatus::kEnded;
  }
  switch (pa_context_get_state(context_)) {
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      error = context_error(context_);
      return stream_ ? CaptureStatus::kEnded : CaptureStatus::kConnectionFailed;
    case PA_CONTEXT_READY:
      break;
    default:
      return CaptureStatus::kCapturing;  // still connecting
  }
  if (!stream_) {
    const CaptureStatus found = find_monitor(error);
    if (!stream_) return found;
  }
  switch (pa_stream_get_state(stream_)) {
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
      error = context_error(context_);
      return CaptureStatus::kEnded;
    case PA_STREAM_READY:
      return read_available(sink, error);
    default:
      return CaptureStatus::kCapturing;
  }
}

void PulseCaptureSource::close() {
  drop_operation(sink_query_);
  sink_ = DefaultSink{};
  connect_error_.clear();
  if (stream_) {
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  if (mainloop_) {
    pa_mainloop_free(mainloop_);
    mainloop_ = nullptr;
  }
}

}  // namespace tolvaran
