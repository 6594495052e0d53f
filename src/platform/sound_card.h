#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/port_bus.h"

namespace platform {

// What the card reaches on the ISA bus besides its ports: its DMA channel
// and its interrupt line.
class IsaLines {
 public:
  virtual ~IsaLines() = default;
  virtual bool dmaRead(int channel, uint8_t& byte) = 0;
  virtual void raiseIrq(int line) = 0;
};

// A Sound Blaster 16 as it leaves the factory: base 0x220, interrupt 5,
// 8-bit DMA channel 1. The DSP on base + 6 (reset), + 0xA (read data),
// + 0xC (write command or data; reading gives the write status in bit 7),
// + 0xE (read-buffer status in bit 7; reading acknowledges the 8-bit
// interrupt); the mixer on base + 4 (index) and + 5 (data).
//
// Output: once 8-bit auto-initialised output runs (command 0x1C), the card
// takes one byte from its DMA channel per sample at the rate of its time
// constant and raises its interrupt after every block.
class SoundCard : public PortDevice {
 public:
  static constexpr uint16_t kBase = 0x220;
  static constexpr int kIrq = 5;
  static constexpr int kDmaChannel = 1;

  void reset();
  void attachTo(PortBus& bus, IsaLines& lines);
  uint8_t readPort(uint16_t port) override;
  void writePort(uint16_t port, uint8_t value) override;

  // Plays up to `count` samples into `out` (unsigned 8-bit, 128 silence)
  // and gives how many it played: it stops after the last sample of a
  // block, whose interrupt it has then raised, and plays nothing while
  // output is stopped or its DMA channel gives no data.
  size_t play(size_t count, uint8_t* out);

  bool outputRunning() const { return autoInit_ && !paused_; }
  // Samples a second, from the time constant.
  double rate() const { return 1000000.0 / (256 - timeConstant_); }
  // Samples played since output last started.
  uint64_t samplesPlayed() const { return played_; }
  // Host's note of when output last started (its clock, in seconds).
  double startedAt() const { return startedAt_; }
  void setStartedAt(double seconds) { startedAt_ = seconds; }
  bool outputJustStarted() { bool s = justStarted_; justStarted_ = false; return s; }

  bool speakerOn() const { return speaker_; }
  uint8_t timeConstant() const { return timeConstant_; }
  uint32_t blockLength() const { return uint32_t(blockSize_) + 1; }
  bool interruptPending() const { return irqPending_; }
  uint8_t mixerRegister(uint8_t index) const { return mixer_[index]; }
  // Every byte written to the DSP's write port and accepted, in order.
  const std::vector<uint8_t>& dspWrites() const { return dspWrites_; }

 private:
  void resetDsp();
  void resetMixer();
  void dspWrite(uint8_t value);
  void runCommand();
  size_t argumentCount(uint8_t command) const;

  IsaLines* lines_ = nullptr;
  bool resetHigh_ = false;
  std::deque<uint8_t> readBuffer_;
  uint8_t lastRead_ = 0xFF;
  bool writeBusy_ = false;
  std::vector<uint8_t> command_;
  std::vector<uint8_t> dspWrites_;
  bool speaker_ = false;
  uint8_t timeConstant_ = 0xA6;
  uint16_t blockSize_ = 0x07FF;
  bool autoInit_ = false;
  bool paused_ = false;
  bool exitAfterBlock_ = false;
  uint32_t blockDone_ = 0;
  bool irqPending_ = false;
  uint64_t played_ = 0;
  double startedAt_ = 0;
  bool justStarted_ = false;
  uint8_t mixerIndex_ = 0;
  uint8_t mixer_[256] = {};
};

}  // namespace platform
