#include "platform/sound_card.h"

namespace platform {

namespace {
constexpr uint16_t kReset = 0x6, kReadData = 0xA, kWrite = 0xC, kReadStatus = 0xE,
                   kAck16 = 0xF, kMixerIndex = 0x4, kMixerData = 0x5;
}  // namespace

void SoundCard::reset() {
  resetDsp();
  resetMixer();
  resetHigh_ = false;
  readBuffer_.clear();
  lastRead_ = 0xFF;
  dspWrites_.clear();
  startedAt_ = 0;
  justStarted_ = false;
}

void SoundCard::attachTo(PortBus& bus, IsaLines& lines) {
  lines_ = &lines;
  for (uint16_t offset = 0; offset < 0x10; ++offset) bus.attach(uint16_t(kBase + offset), this);
}

void SoundCard::resetDsp() {
  writeBusy_ = false;
  command_.clear();
  speaker_ = false;
  timeConstant_ = 0xA6;
  blockSize_ = 0x07FF;
  autoInit_ = paused_ = exitAfterBlock_ = false;
  blockDone_ = 0;
  irqPending_ = false;
  played_ = 0;
}

void SoundCard::resetMixer() {
  mixerIndex_ = 0;
  for (uint8_t& r : mixer_) r = 0;
  mixer_[0x30] = mixer_[0x31] = 0xC0;  // master volume, left and right
  mixer_[0x32] = mixer_[0x33] = 0xC0;  // voice volume
  mixer_[0x80] = 0x02;                 // interrupt select: line 5
  mixer_[0x81] = 0x02;                 // DMA select: channel 1
}

uint8_t SoundCard::readPort(uint16_t port) {
  switch (port - kBase) {
    case kReadData:
      if (!readBuffer_.empty()) {
        lastRead_ = readBuffer_.front();
        readBuffer_.pop_front();
      }
      return lastRead_;
    case kWrite: {
      // Busy for one look after every byte, as the DSP takes a moment.
      bool busy = writeBusy_;
      writeBusy_ = false;
      return busy ? 0xFF : 0x7F;
    }
    case kReadStatus:
      irqPending_ = false;
      return readBuffer_.empty() ? 0x7F : 0xFF;
    case kAck16: return 0xFF;
    case kMixerIndex: return mixerIndex_;
    case kMixerData: return mixer_[mixerIndex_];
  }
  return 0xFF;
}

void SoundCard::writePort(uint16_t port, uint8_t value) {
  switch (port - kBase) {
    case kReset:
      if (value & 1) {
        resetHigh_ = true;
        resetDsp();
        readBuffer_.clear();
      } else if (resetHigh_) {
        resetHigh_ = false;
        readBuffer_.assign(1, 0xAA);
      }
      break;
    case kWrite:
      if (resetHigh_ || writeBusy_) break;  // lost, as on the card
      writeBusy_ = true;
      dspWrites_.push_back(value);
      dspWrite(value);
      break;
    case kMixerIndex: mixerIndex_ = value; break;
    case kMixerData:
      if (mixerIndex_ == 0x00) resetMixer();
      else if (mixerIndex_ != 0x80 && mixerIndex_ != 0x81) mixer_[mixerIndex_] = value;
      break;
  }
}

size_t SoundCard::argumentCount(uint8_t command) const {
  switch (command) {
    case 0x40: return 1;  // time constant
    case 0x10: return 1;  // direct output
    case 0x14: return 2;  // single-cycle 8-bit output, length - 1
    case 0x48: return 2;  // block size - 1
    case 0x41: case 0x42: return 2;  // sample rate, high byte first
    default: return 0;
  }
}

void SoundCard::dspWrite(uint8_t value) {
  command_.push_back(value);
  if (command_.size() > argumentCount(command_[0])) {
    runCommand();
    command_.clear();
  }
}

void SoundCard::runCommand() {
  const uint8_t* a = command_.data() + 1;
  switch (command_[0]) {
    case 0xD1: speaker_ = true; break;
    case 0xD3: speaker_ = false; break;
    case 0xD8: readBuffer_.push_back(speaker_ ? 0xFF : 0x00); break;
    case 0xE1: readBuffer_.push_back(4); readBuffer_.push_back(5); break;  // version 4.05
    case 0x40: timeConstant_ = a[0]; break;
    case 0x41:
    case 0x42: {
      unsigned hz = unsigned(a[0]) << 8 | a[1];
      if (hz >= 4000) timeConstant_ = uint8_t(256 - 1000000 / hz);
      break;
    }
    case 0x48: blockSize_ = uint16_t(a[0] | a[1] << 8); break;
    case 0x1C:
      autoInit_ = true;
      paused_ = exitAfterBlock_ = false;
      blockDone_ = 0;
      played_ = 0;
      justStarted_ = true;
      break;
    case 0xD0: paused_ = true; break;
    case 0xD4: paused_ = false; break;
    case 0xDA: exitAfterBlock_ = true; break;
  }
}

size_t SoundCard::play(size_t count, uint8_t* out) {
  if (!outputRunning()) return 0;
  size_t n = 0;
  while (n < count) {
    uint8_t byte;
    if (!lines_ || !lines_->dmaRead(kDmaChannel, byte)) break;  // the DSP waits for data
    out[n++] = speaker_ ? byte : 0x80;
    ++played_;
    if (++blockDone_ > blockSize_) {
      blockDone_ = 0;
      // The line stays up until the program reads the status port, so a
      // block that ends before then raises no new interrupt.
      if (!irqPending_) {
        irqPending_ = true;
        lines_->raiseIrq(kIrq);
      }
      if (exitAfterBlock_) autoInit_ = false;
      break;
    }
  }
  return n;
}

}  // namespace platform
