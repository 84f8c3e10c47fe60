// quorvath-assets: turns the text sources under art/ into the asset tree.
//
//   quorvath-assets [ART OUT] [-j N]     regenerate (default: art .)
//   quorvath-assets preview ART DIR      grey art through every palette, into DIR
#include "tree.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> args;
  int threads = int(std::thread::hardware_concurrency());
  if (threads < 1) threads = 1;
  bool preview = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-j" && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else if (a == "preview" && args.empty() && !preview) {
      preview = true;
    } else if (a == "-h" || a == "--help") {
      std::puts("usage: quorvath-assets [ART OUT] [-j N]\n       quorvath-assets preview ART DIR");
      return 0;
    } else {
      args.push_back(a);
    }
  }
  if (args.size() != 0 && args.size() != 2) {
    std::fputs("usage: quorvath-assets [ART OUT] [-j N]\n       quorvath-assets preview ART DIR\n", stderr);
    return 2;
  }
  std::string art = args.empty() ? "art" : args[0];
  std::string out = args.empty() ? (preview ? "build/preview" : ".") : args[1];
  try {
    auto outputs = assetgen::generateTree(art, threads);
    if (preview) {
      assetgen::writePreview(out, outputs);
      std::printf("preview written to %s (contact sheet: palettes.png)\n", out.c_str());
    } else {
      int written = assetgen::writeTree(out, outputs);
      std::printf("%zu files, %d rewritten\n", outputs.size(), written);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
