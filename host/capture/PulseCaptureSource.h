// Capture from the monitor of the sink that is the default one at the start, on PulseAudio or
// PipeWire's pulse server, with libpulse's asynchronous API, driven by the caller's passes: nothing
// here blocks or starts a thread, and no sound server is ever spawned.
#pragma once

#include "host/capture/CaptureSource.h"
#include "host/capture/PacketCutter.h"

#include <string>

struct pa_context;
struct pa_mainloop;
struct pa_operation;
struct pa_stream;

namespace tolvaran {

// The default sink as the server describes it, once it has answered.
struct DefaultSink {
  double rate = 0.0;
  std::string monitor;  // the name of the sink's own monitor source
  bool answered = false;
};

class PulseCaptureSource final : public CaptureSource {
 public:
  PulseCaptureSource() = default;
  PulseCaptureSource(const PulseCaptureSource&) = delete;
  PulseCaptureSource& operator=(const PulseCaptureSource&) = delete;
  ~PulseCaptureSource() override { close(); }

  // Keeps the connection it asked on for the capture.
  double find_default_sink(std::chrono::milliseconds timeout) override;
  // Captures the sink find_default_sink named, else asks on its own connection.
  bool open(double rate, std::string& error) override;
  CaptureStatus pump(PacketSink& sink, std::string& error) override;
  void close() override;

 private:
  // Connects to the server; false when that fails at once, the reason in connect_error_.
  bool connect();
  // Asks which sink is the default one unless that was asked, and once answered records its monitor.
  CaptureStatus find_monitor(std::string& error);
  bool connect_stream(const std::string& monitor, std::string& error);
  CaptureStatus read_available(PacketSink& sink, std::string& error);

  pa_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  std::string connect_error_{};
  pa_operation* sink_query_ = nullptr;
  DefaultSink sink_{};
  pa_stream* stream_ = nullptr;
  double rate_ = 48000.0;
  PacketCutter cutter_{};
};

}  // namespace tolvaran
