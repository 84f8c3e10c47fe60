#include "tree.h"

#include "stages.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace assetgen {

Outputs generate(const Source& source) {
  std::string kind = source.kind();
  if (kind == "sprite") return generateSprite(source);
  if (kind == "palette") return generatePalette(source);
  if (kind == "font") return generateFont(source);
  if (kind == "sound") return generateSound(source);
  if (kind == "music") return generateMusic(source);
  // The stage tables are read by the stage pass of generateTree.
  if (kind == "tilesets" || kind == "events") return {};
  Reader in(source);
  in.next();
  in.fail(kind.empty() ? "empty source" : "unknown kind of source '" + kind + "'");
}

namespace {

struct Job {
  fs::path file;
  std::string name;
  Outputs outputs;
  std::exception_ptr error;
};

} // namespace

namespace {

// Stage maps and their tilesets, once the font they label the events tiles
// with has been made.
void addStages(const fs::path& artDir, Outputs& all,
               std::map<std::string, std::pair<std::string, int>>& owner) {
  std::error_code ec;
  if (!fs::is_directory(artDir / "stages", ec)) return;
  stages::Tables tables;
  std::vector<stages::StageOutput> maps = stages::compileAll(artDir, &tables);
  auto add = [&](Output out) {
    auto [it, fresh] = owner.emplace(out.path, std::make_pair(std::string("art/stages"), 0));
    if (!fresh) throw AssetError("art/stages", 0, out.path + " is also written by " + it->second.first);
    all.push_back(std::move(out));
  };
  for (auto& m : maps) {
    Output out;
    out.path = m.path;
    out.bytes.assign(m.bytes.begin(), m.bytes.end());
    add(std::move(out));
  }
  std::string bdf;
  for (const auto& out : all)
    if (out.path == "assets/fonts/quorvath.bdf") bdf.assign(out.bytes.begin(), out.bytes.end());
  stages::Picture pic = stages::drawEventsImage(tables, bdf);
  Output png;
  png.path = "assets/worlds/tiles/events.png";
  png.role = Output::Role::GreyImage;
  png.image = Image(pic.w, pic.h);
  png.image.rgba = pic.rgba;
  png.bytes = encodePng(png.image);
  add(std::move(png));
}

} // namespace

Outputs generateTree(const fs::path& artDir, int threads) {
  std::vector<Job> jobs;
  std::error_code ec;
  if (!fs::is_directory(artDir, ec)) throw AssetError(artDir.string(), 0, "no such art folder");
  for (auto it = fs::recursive_directory_iterator(artDir); it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_regular_file() || it->path().extension() != ".txt") continue;
    jobs.push_back({it->path(), fs::relative(it->path(), artDir).generic_string(), {}, nullptr});
  }
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.name < b.name; });

  std::atomic<size_t> nextJob{0};
  auto work = [&] {
    for (size_t i; (i = nextJob++) < jobs.size();) {
      Job& job = jobs[i];
      try {
        std::ifstream file(job.file, std::ios::binary);
        if (!file) throw AssetError("art/" + job.name, 0, "cannot read the source");
        std::stringstream text;
        text << file.rdbuf();
        job.outputs = generate(Source("art/" + job.name, text.str()));
      } catch (...) {
        job.error = std::current_exception();
      }
    }
  };
  int n = std::clamp(threads, 1, 64);
  std::vector<std::thread> pool;
  for (int t = 1; t < n; ++t)
    pool.emplace_back(work);
  work();
  for (auto& t : pool)
    t.join();

  std::map<std::string, std::pair<std::string, int>> owner; // output -> source, line
  Outputs all;
  for (auto& job : jobs) {
    if (job.error) std::rethrow_exception(job.error);
    for (auto& out : job.outputs) {
      std::string where = "art/" + job.name;
      auto [it, fresh] = owner.emplace(out.path, std::make_pair(where, out.line));
      if (!fresh)
        throw AssetError(where, out.line,
                         out.path + " is also written by " + it->second.first + ":" +
                             std::to_string(it->second.second));
      all.push_back(std::move(out));
    }
  }
  addStages(artDir, all, owner);
  std::sort(all.begin(), all.end(), [](const Output& a, const Output& b) { return a.path < b.path; });
  return all;
}

namespace {

bool sameBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != bytes.size()) return false;
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> have(bytes.size());
  in.read(reinterpret_cast<char*>(have.data()), std::streamsize(have.size()));
  return bool(in) && have == bytes;
}

void writeFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  fs::path temp = file;
  temp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      throw AssetError(file.string(), 0, "cannot write");
    }
  }
  fs::rename(temp, file);
}

} // namespace

int writeTree(const fs::path& outDir, const Outputs& outputs) {
  int written = 0;
  for (const auto& out : outputs) {
    fs::path file = outDir / out.path;
    if (sameBytes(file, out.bytes)) continue;
    writeFile(file, out.bytes);
    ++written;
  }
  return written;
}

void writePreview(const fs::path& previewDir, const Outputs& outputs) {
  std::vector<const Output*> palettes, greys;
  for (const auto& out : outputs) {
    if (out.role == Output::Role::Palette) palettes.push_back(&out);
    if (out.role == Output::Role::GreyImage) greys.push_back(&out);
  }
  auto stem = [](std::string path) {
    if (path.size() > 4 && path.substr(path.size() - 4) == ".png") path.resize(path.size() - 4);
    std::replace(path.begin(), path.end(), '/', '_');
    return path;
  };
  for (const Output* pal : palettes) {
    for (const Output* grey : greys) {
      Image img = grey->image;
      for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
          uint8_t* p = img.at(x, y);
          int row = int(p[0] * 127 / 255.0 + 0.5);
          const uint8_t* c = pal->image.at(0, row);
          p[0] = c[0], p[1] = c[1], p[2] = c[2];
        }
      writeFile(previewDir / stem(pal->path) / grey->path, encodePng(img));
    }
  }
  // Contact sheet: per palette, the four art greys as swatches over its ramp
  // and glitch column, two pixels per row.
  const int band = 52, swatch = 12, artRows[4] = {0, 42, 85, 127};
  Image sheet(int(palettes.size()) * band, 4 * swatch + 4 + 256);
  for (size_t i = 0; i < palettes.size(); ++i) {
    const Image& pal = palettes[i]->image;
    int x0 = int(i) * band;
    for (int s = 0; s < 4; ++s)
      for (int y = 0; y < swatch; ++y)
        for (int x = 0; x < band - 4; ++x) {
          uint8_t* p = sheet.at(x0 + x, s * swatch + y);
          const uint8_t* c = pal.at(0, artRows[s]);
          p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    for (int row = 0; row < 128; ++row)
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < band - 4; ++x) {
          uint8_t* p = sheet.at(x0 + x, 4 * swatch + 4 + row * 2 + y);
          const uint8_t* c = pal.at(x < (band - 4) * 2 / 3 ? 0 : 32, row);
          p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
  }
  writeFile(previewDir / "palettes.png", encodePng(sheet));
}

} // namespace assetgen
