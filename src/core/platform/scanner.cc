#include "core/platform/scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>

namespace wareloom {

static_assert(static_cast<int>(ScanStatus::kGood) == SANE_STATUS_GOOD);
static_assert(static_cast<int>(ScanStatus::kUnsupported) == SANE_STATUS_UNSUPPORTED);
static_assert(static_cast<int>(ScanStatus::kCancelled) == SANE_STATUS_CANCELLED);
static_assert(static_cast<int>(ScanStatus::kDeviceBusy) == SANE_STATUS_DEVICE_BUSY);
static_assert(static_cast<int>(ScanStatus::kInvalid) == SANE_STATUS_INVAL);
static_assert(static_cast<int>(ScanStatus::kEof) == SANE_STATUS_EOF);
static_assert(static_cast<int>(ScanStatus::kJammed) == SANE_STATUS_JAMMED);
static_assert(static_cast<int>(ScanStatus::kNoDocs) == SANE_STATUS_NO_DOCS);
static_assert(static_cast<int>(ScanStatus::kCoverOpen) == SANE_STATUS_COVER_OPEN);
static_assert(static_cast<int>(ScanStatus::kIoError) == SANE_STATUS_IO_ERROR);
static_assert(static_cast<int>(ScanStatus::kNoMem) == SANE_STATUS_NO_MEM);
static_assert(static_cast<int>(ScanStatus::kAccessDenied) == SANE_STATUS_ACCESS_DENIED);

namespace {

ScanStatus FromSane(SANE_Status status) { return static_cast<ScanStatus>(status); }

std::string Text(SANE_String_Const text) { return text != nullptr ? text : ""; }

// SANE started for one call and ended with it.
class SaneSession {
 public:
  SaneSession() : started_(sane_init(nullptr, nullptr) == SANE_STATUS_GOOD) {}
  ~SaneSession() {
    if (started_) sane_exit();
  }
  SaneSession(const SaneSession&) = delete;
  SaneSession& operator=(const SaneSession&) = delete;
  bool started() const { return started_; }

 private:
  bool started_;
};

// An open device, closed when it goes; a scan it started is cancelled first,
// which SANE also wants after a scan that completed.
class OpenDevice {
 public:
  explicit OpenDevice(SANE_Handle handle) : handle_(handle) {}
  ~OpenDevice() {
    if (scanning_) sane_cancel(handle_);
    sane_close(handle_);
  }
  OpenDevice(const OpenDevice&) = delete;
  OpenDevice& operator=(const OpenDevice&) = delete;

  SANE_Handle handle() const { return handle_; }
  void set_scanning() { scanning_ = true; }

 private:
  SANE_Handle handle_;
  bool scanning_ = false;
};

// The option called `name` when the device has it, it is in use and it can be
// set from here; else nothing.
std::optional<std::pair<SANE_Int, const SANE_Option_Descriptor*>> SettableOption(SANE_Handle handle, const char* name) {
  SANE_Int count = 0;
  if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return std::nullopt;
  for (SANE_Int i = 1; i < count; ++i) {
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, i);
    if (option == nullptr || option->name == nullptr || std::strcmp(option->name, name) != 0) continue;
    if (!SANE_OPTION_IS_ACTIVE(option->cap) || !SANE_OPTION_IS_SETTABLE(option->cap)) return std::nullopt;
    return std::pair{i, option};
  }
  return std::nullopt;
}

// The wishes of the request set where the device takes them; a device that
// refuses one keeps its own setting.
void ApplyWishes(SANE_Handle handle, const ScanRequest& request) {
  if (!request.mode.empty()) {
    const auto option = SettableOption(handle, SANE_NAME_SCAN_MODE);
    if (option && option->second->type == SANE_TYPE_STRING &&
        request.mode.size() < static_cast<size_t>(option->second->size)) {
      std::string value = request.mode;
      value.resize(option->second->size, '\0');
      sane_control_option(handle, option->first, SANE_ACTION_SET_VALUE, value.data(), nullptr);
    }
  }
  if (request.resolution_dpi > 0) {
    const auto option = SettableOption(handle, SANE_NAME_SCAN_RESOLUTION);
    if (option && option->second->size == sizeof(SANE_Word)) {
      SANE_Word value = 0;
      if (option->second->type == SANE_TYPE_INT) value = request.resolution_dpi;
      if (option->second->type == SANE_TYPE_FIXED) value = SANE_FIX(request.resolution_dpi);
      if (value != 0) sane_control_option(handle, option->first, SANE_ACTION_SET_VALUE, &value, nullptr);
    }
  }
}

// Puts the frames of one page together into RGB, one line at a time, so that
// only the page itself and one raw line are held.
class PageAssembler {
 public:
  // Checks the parameters of the next frame and makes room for it; kGood
  // when the frame can be taken.
  ScanStatus BeginFrame(const SANE_Parameters& parameters) {
    switch (parameters.format) {
      case SANE_FRAME_GRAY:
        channels_ = 1;
        target_ = -1;
        break;
      case SANE_FRAME_RGB:
        channels_ = 3;
        target_ = -1;
        break;
      case SANE_FRAME_RED:
      case SANE_FRAME_GREEN:
      case SANE_FRAME_BLUE:
        channels_ = 1;
        target_ = parameters.format - SANE_FRAME_RED;
        break;
      default:
        return ScanStatus::kUnsupportedFrame;
    }
    const int width = parameters.pixels_per_line;
    const int lines = parameters.lines;
    depth_ = parameters.depth;
    if (depth_ != 1 && depth_ != 8 && depth_ != 16) return ScanStatus::kUnsupportedFrame;
    if (width <= 0 || lines == 0 || lines < -1) return ScanStatus::kUnsupportedFrame;
    if (width > kMaxScanSide || lines > kMaxScanSide) return ScanStatus::kNoMem;
    const long long needed = depth_ == 1 ? (static_cast<long long>(width) * channels_ + 7) / 8
                                         : static_cast<long long>(width) * channels_ * (depth_ / 8);
    if (parameters.bytes_per_line < needed) return ScanStatus::kUnsupportedFrame;
    // One raw line: never more than a few times what its pixels need.
    if (parameters.bytes_per_line > needed + 4096) return ScanStatus::kNoMem;

    const bool first = frames_ == 0;
    if (first) {
      page_.width = width;
      page_.height = 0;
      known_lines_ = lines;
      // Three separate colour frames fill one page; a grey or RGB frame is the page.
      frames_expected_ = target_ >= 0 ? 3 : 1;
      if (lines > 0) page_.rgb.assign(static_cast<size_t>(width) * lines * 3, 0);
    } else if (target_ < 0 || width != page_.width || lines != known_lines_ || seen_[target_]) {
      // A later frame must be another colour of the same page.
      return ScanStatus::kUnsupportedFrame;
    }
    if (target_ >= 0) seen_[target_] = true;
    ++frames_;
    line_.assign(parameters.bytes_per_line, 0);
    filled_ = 0;
    row_ = 0;
    frame_bytes_ = lines > 0 ? static_cast<double>(parameters.bytes_per_line) * lines : 0;
    frame_done_ = 0;
    return ScanStatus::kGood;
  }

  // Takes the next bytes of the frame; kNoMem when a page of unknown length
  // grows too long.
  ScanStatus Add(const SANE_Byte* data, size_t length) {
    frame_done_ += static_cast<double>(length);
    while (length > 0) {
      const size_t take = std::min(length, line_.size() - filled_);
      std::memcpy(line_.data() + filled_, data, take);
      filled_ += take;
      data += take;
      length -= take;
      if (filled_ < line_.size()) break;
      filled_ = 0;
      if (known_lines_ > 0 && row_ >= known_lines_) continue;  // more than announced: not ours to keep
      if (known_lines_ < 0) {
        if (row_ >= kMaxScanSide) return ScanStatus::kNoMem;
        page_.rgb.resize(page_.rgb.size() + static_cast<size_t>(page_.width) * 3, 0);
      }
      StoreLine();
      ++row_;
    }
    return ScanStatus::kGood;
  }

  // Ends the frame; kEof when it brought no complete line.
  ScanStatus EndFrame() {
    if (row_ == 0) return ScanStatus::kEof;
    // A device may end a page early (a sheet shorter than the area): the page
    // is what came.
    if (frames_ == 1) page_.height = row_;
    return ScanStatus::kGood;
  }

  // The fraction of the page received, or 0 while its length is unknown.
  double Fraction() const {
    if (frame_bytes_ <= 0) return 0;
    return std::min(1.0, ((frames_ - 1) + frame_done_ / frame_bytes_) / frames_expected_);
  }

  // True when the frames seen make a whole page.
  bool Complete() const { return frames_ == frames_expected_; }

  ScannedPage TakePage() {
    page_.rgb.resize(static_cast<size_t>(page_.width) * page_.height * 3);
    return std::move(page_);
  }

 private:
  // The sample `index` of the raw line, reduced to 8 bits.
  std::uint8_t Sample(size_t index) const {
    switch (depth_) {
      case 1: {
        const bool set = (line_[index / 8] >> (7 - index % 8)) & 1;
        // Grey line art sets the bit for black; colour sets it for the colour.
        if (channels_ == 1 && target_ < 0) return set ? 0 : 255;
        return set ? 255 : 0;
      }
      case 16: {
        std::uint16_t value = 0;
        std::memcpy(&value, line_.data() + index * 2, 2);  // the machine's own byte order
        return static_cast<std::uint8_t>(value >> 8);
      }
      default:
        return line_[index];
    }
  }

  void StoreLine() {
    std::uint8_t* out = page_.rgb.data() + static_cast<size_t>(row_) * page_.width * 3;
    for (int x = 0; x < page_.width; ++x, out += 3) {
      if (channels_ == 3) {
        for (int c = 0; c < 3; ++c) out[c] = Sample(static_cast<size_t>(x) * 3 + c);
      } else if (target_ >= 0) {
        out[target_] = Sample(x);
      } else {
        out[0] = out[1] = out[2] = Sample(x);
      }
    }
  }

  ScannedPage page_;
  int known_lines_ = 0;  // -1 while the device does not say
  int frames_ = 0;
  int frames_expected_ = 1;
  std::array<bool, 3> seen_{};
  int channels_ = 1;
  int target_ = -1;  // the colour a single-colour frame fills, or -1
  int depth_ = 8;
  std::vector<std::uint8_t> line_;
  size_t filled_ = 0;
  int row_ = 0;
  double frame_bytes_ = 0;
  double frame_done_ = 0;
};

// Reads the frames of one page from a device that has been opened.
ScanStatus ReadPage(OpenDevice& device, const ScanProgress& progress, PageAssembler& page) {
  std::vector<SANE_Byte> buffer(64 * 1024);
  do {
    SANE_Status status = sane_start(device.handle());
    device.set_scanning();
    if (status != SANE_STATUS_GOOD) return FromSane(status);
    SANE_Parameters parameters{};
    status = sane_get_parameters(device.handle(), &parameters);
    if (status != SANE_STATUS_GOOD) return FromSane(status);
    if (const ScanStatus begun = page.BeginFrame(parameters); begun != ScanStatus::kGood) return begun;
    for (;;) {
      SANE_Int length = 0;
      status = sane_read(device.handle(), buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
      if (status == SANE_STATUS_EOF) break;
      if (status != SANE_STATUS_GOOD) return FromSane(status);
      if (const ScanStatus added = page.Add(buffer.data(), static_cast<size_t>(std::max(length, 0)));
          added != ScanStatus::kGood) {
        return added;
      }
      if (progress && !progress(page.Fraction())) return ScanStatus::kCancelled;
    }
    if (const ScanStatus ended = page.EndFrame(); ended != ScanStatus::kGood) return ended;
    if (parameters.last_frame) break;
  } while (!page.Complete());
  return page.Complete() ? ScanStatus::kGood : ScanStatus::kUnsupportedFrame;
}

}  // namespace

ScannerDeviceList SaneScanner::ListDevices() {
  const SaneSession sane;
  if (!sane.started()) return {ScanStatus::kNoScannerLibrary, {}};
  const SANE_Device** list = nullptr;
  const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
  if (status != SANE_STATUS_GOOD) return {FromSane(status), {}};
  ScannerDeviceList result;
  try {
    for (; list != nullptr && *list != nullptr; ++list) {
      const SANE_Device& device = **list;
      result.devices.push_back({Text(device.name), Text(device.vendor), Text(device.model), Text(device.type)});
    }
  } catch (const std::bad_alloc&) {
    return {ScanStatus::kNoMem, {}};
  }
  return result;
}

ScanResult SaneScanner::Scan(const ScanRequest& request, const ScanProgress& progress) {
  const SaneSession sane;
  if (!sane.started()) return {ScanStatus::kNoScannerLibrary, {}};
  SANE_Handle handle = nullptr;
  const SANE_Status opened = sane_open(request.device.c_str(), &handle);
  // SANE answers a name it does not know (and an empty one with no device at
  // all) as an invalid argument.
  if (opened == SANE_STATUS_INVAL) return {ScanStatus::kNoDevice, {}};
  if (opened != SANE_STATUS_GOOD) return {FromSane(opened), {}};
  OpenDevice device(handle);
  try {
    ApplyWishes(handle, request);
    PageAssembler page;
    const ScanStatus status = ReadPage(device, progress, page);
    if (status != ScanStatus::kGood) return {status, {}};
    return {ScanStatus::kGood, page.TakePage()};
  } catch (const std::bad_alloc&) {
    return {ScanStatus::kNoMem, {}};
  }
}

}  // namespace wareloom
