/*
 * Runs the capture thread: it raises its own priority, opens the source at the engine's sample
 * rate, then pumps the source every 10 ms until the source stops capturing or the done flag is
 * raised. Each pump hands packets to take, which fills whichever of the two blocks is not current
 * and runs the engine on it on this thread. stop_capture raises the flag and joins.
 */
#include "host/capture/TvSpeakerLoopback.h"

#include "host/audio/HostEngine.h"
#include "host/capture/PulseCaptureSource.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace tolvaran {

namespace {

constexpr auto kPassInterval = std::chrono::milliseconds(10);
constexpr auto kRateQueryTimeout = std::chrono::milliseconds(1000);
constexpr double kFallbackRate = 48000.0;

// As high as the system lets this thread go without asking: real-time round robin at its lowest
// level, else a better nice value. A refusal changes nothing.
void raise_capture_priority() {
  sched_param parameters{};
  parameters.sched_priority = sched_get_priority_min(SCHED_RR);
  // Success returns at once; only a refused real-time request falls back to nice -10.
  if (pthread_setschedparam(pthread_self(), SCHED_RR, &parameters) == 0) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -10);
}

void print_line(const char* text) {
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

TvSpeakerLoopback::TvSpeakerLoopback(std::unique_ptr<CaptureSource> source)
    : QThread(nullptr), source_(source ? std::move(source) : std::make_unique<PulseCaptureSource>()) {}

TvSpeakerLoopback::~TvSpeakerLoopback() { stop_capture(); }

void TvSpeakerLoopback::start_capture() {
  done_.store(false);
  start(QThread::InheritPriority);
}

void TvSpeakerLoopback::stop_capture() {
  done_.store(true);
  wait();
}

double TvSpeakerLoopback::query_mix_sample_rate() {
  const double rate = source_->find_default_sink(kRateQueryTimeout);
  // Any non-positive answer, a timeout among them, becomes 48000.
  return rate > 0.0 ? rate : kFallbackRate;
}

int TvSpeakerLoopback::swap_capture_buffer(const float* frames, int count) {
  // Alternates blocks: from first_ to second_, then back.
  current_ = current_ == &first_ ? &second_ : &first_;
  current_->resize(count);
  float* left = current_->left();
  float* right = current_->right();
  for (int i = 0; i < count; ++i) {
    left[i] = frames[2 * i];
    right[i] = frames[2 * i + 1];
  }
  return count;
}

void TvSpeakerLoopback::take(const CapturePacket& packet) {
  // Packets with no frames are dropped without running the engine.
  if (packet.count <= 0) return;
  // A silent packet, or one without frame data, still runs the engine on a zeroed block of its
  // length.
  if (packet.silent || !packet.frames) {
    current_ = current_ == &first_ ? &second_ : &first_;
    current_->resize(packet.count);
    current_->clear();
  } else {
    swap_capture_buffer(packet.frames, packet.count);
  }
  if (packet.count != kBlockFrames) print_line(u8"采样位数不一样了");
  HostEngine::instance().process_captured(current_);
  current_->clear();
}

void TvSpeakerLoopback::run() {
  raise_capture_priority();
  std::string error;
  if (!source_->open(HostEngine::instance().sample_rate(), error)) {
    print_line(("Unable to connect to the sound server: " + error).c_str());
    source_->close();
    return;
  }
  CaptureStatus status = CaptureStatus::kCapturing;
  // Sleeping before each pump means even the first pass waits 10 ms.
  while (status == CaptureStatus::kCapturing && !done_.load()) {
    std::this_thread::sleep_for(kPassInterval);
    status = source_->pump(*this, error);
  }
  // What arrived before the flag went up is still processed.
  if (status == CaptureStatus::kCapturing) status = source_->pump(*this, error);
  // Other statuses that end capture are not reported.
  if (status == CaptureStatus::kConnectionFailed)
    print_line(("Unable to connect to the sound server: " + error).c_str());
  source_->close();
}

}  // namespace tolvaran
