#include "platform/vorbis.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

namespace platform::audio {

struct VorbisDecoder::File {
  std::shared_ptr<const std::vector<uint8_t>> data;
  size_t at = 0;
  OggVorbis_File vf{};
  bool opened = false;

  ~File() {
    if (opened) ov_clear(&vf);
  }

  static size_t readFn(void* ptr, size_t size, size_t count, void* self) {
    auto* f = static_cast<File*>(self);
    const size_t want = size * count;
    const size_t left = f->data->size() - f->at;
    const size_t n = want < left ? want : left;
    if (n > 0) std::memcpy(ptr, f->data->data() + f->at, n);
    f->at += n;
    return size > 0 ? n / size : 0;
  }
  static int seekFn(void* self, ogg_int64_t offset, int whence) {
    auto* f = static_cast<File*>(self);
    const auto size = static_cast<ogg_int64_t>(f->data->size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
      base = static_cast<ogg_int64_t>(f->at);
    else if (whence == SEEK_END)
      base = size;
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    f->at = static_cast<size_t>(to);
    return 0;
  }
  static long tellFn(void* self) { return static_cast<long>(static_cast<File*>(self)->at); }
};

namespace {

std::string describe(int code) {
  switch (code) {
  case OV_ENOTVORBIS:
    return "not an Ogg Vorbis file";
  case OV_EBADHEADER:
    return "damaged Vorbis header";
  case OV_EVERSION:
    return "unsupported Vorbis version";
  case OV_EREAD:
    return "read error";
  case OV_HOLE:
    return "damaged or cut-short stream";
  case OV_EBADLINK:
    return "damaged stream link";
  default:
    return "damaged Ogg Vorbis file";
  }
}

// A whole stream ends with a complete page that carries the end-of-stream
// flag; a file cut short does not, though vorbisfile would play what is left.
bool endsWithLastPage(const std::vector<uint8_t>& b) {
  const size_t size = b.size();
  const size_t maxPage = 27 + 255 + 255 * 255;
  if (size < 27) return false;
  const size_t lowest = size > maxPage ? size - maxPage : 0;
  for (size_t p = size - 27;; --p) {
    if (b[p] == 'O' && b[p + 1] == 'g' && b[p + 2] == 'g' && b[p + 3] == 'S') {
      const size_t segments = b[p + 26];
      if (p + 27 + segments <= size) {
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
          body += b[p + 27 + i];
        if (p + 27 + segments + body == size) return (b[p + 5] & 0x04) != 0;
      }
    }
    if (p == lowest) break;
  }
  return false;
}

} // namespace

std::unique_ptr<VorbisDecoder> VorbisDecoder::open(std::shared_ptr<const std::vector<uint8_t>> data,
                                                   std::string& error) {
  std::unique_ptr<VorbisDecoder> d(new VorbisDecoder);
  if (!endsWithLastPage(*data)) {
    error = data->size() >= 4 && std::memcmp(data->data(), "OggS", 4) == 0 ? "cut short"
                                                                           : "not an Ogg Vorbis file";
    return nullptr;
  }
  d->file_ = std::make_unique<File>();
  d->file_->data = std::move(data);
  const ov_callbacks callbacks{&File::readFn, &File::seekFn, nullptr, &File::tellFn};
  const int rc = ov_open_callbacks(d->file_.get(), &d->file_->vf, nullptr, 0, callbacks);
  if (rc != 0) {
    error = describe(rc);
    return nullptr;
  }
  d->file_->opened = true;
  const vorbis_info* info = ov_info(&d->file_->vf, -1);
  const ogg_int64_t total = ov_pcm_total(&d->file_->vf, -1);
  if (!info || total < 0) {
    error = "damaged Ogg Vorbis file";
    return nullptr;
  }
  if (info->channels != 1 && info->channels != 2) {
    error = "unsupported channel count " + std::to_string(info->channels);
    return nullptr;
  }
  if (ov_streams(&d->file_->vf) != 1) {
    error = "chained Ogg streams are not supported";
    return nullptr;
  }
  d->channels_ = info->channels;
  d->rate_ = static_cast<int>(info->rate);
  d->frames_ = total;
  return d;
}

VorbisDecoder::~VorbisDecoder() = default;

long VorbisDecoder::read(int16_t* out, long maxFrames) {
  const long bytesPerFrame = 2L * channels_;
  long want = maxFrames * bytesPerFrame;
  long got = 0;
  char* dst = reinterpret_cast<char*>(out);
  while (want > 0) {
    int section = 0;
    const long n = ov_read(&file_->vf, dst + got, static_cast<int>(want), 0, 2, 1, &section);
    if (n == 0) break;
    if (n < 0) {
      error_ = describe(static_cast<int>(n));
      return -1;
    }
    got += n;
    want -= n;
  }
  return got / bytesPerFrame;
}

bool VorbisDecoder::rewind() { return ov_pcm_seek(&file_->vf, 0) == 0; }

std::unique_ptr<VorbisDecoder> openVorbisFile(const ReadBytes& read, const std::string& path,
                                              std::string& error) {
  auto bytes = read ? read(path) : std::nullopt;
  if (!bytes) {
    error = path + ": file not found or unreadable";
    return nullptr;
  }
  std::string fault;
  auto decoder = VorbisDecoder::open(std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)), fault);
  if (!decoder) error = path + ": " + fault;
  return decoder;
}

bool decodeWhole(std::shared_ptr<const std::vector<uint8_t>> data, Pcm& out, std::string& error) {
  auto d = VorbisDecoder::open(std::move(data), error);
  return d && decodeWhole(*d, out, error);
}

bool decodeWhole(VorbisDecoder& decoder, Pcm& out, std::string& error) {
  VorbisDecoder* d = &decoder;
  out.channels = d->channels();
  out.rate = d->rate();
  out.samples.assign(static_cast<size_t>(d->frames()) * d->channels(), 0);
  size_t at = 0;
  const size_t total = out.samples.size() / d->channels();
  while (at < total) {
    const long n = d->read(out.samples.data() + at * d->channels(), static_cast<long>(total - at));
    if (n < 0) {
      error = d->error();
      return false;
    }
    if (n == 0) break;
    at += static_cast<size_t>(n);
  }
  if (at < total) {
    error = "damaged or cut-short stream";
    return false;
  }
  return true;
}

} // namespace platform::audio
