// Shared by the benchmarks: the shipped block catalogue when a benchmark runs from the build
// folder (or the one above it), else a small stand-in with every name the world looks up.
#pragma once

#include <cstdio>
#include <string>

namespace by::bench {

inline std::string Catalogue() {
  for (const char* path : {"assets/blocks/uvtable.txt", "../assets/blocks/uvtable.txt"}) {
    if (FILE* f = std::fopen(path, "rb")) {
      std::string text;
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
      std::fclose(f);
      return text;
    }
  }
  return "0,0;empty\n1,0,1,0,2,0,3,0,1,0,1,0;grass\n4,0;dirt_top\n3,0;dirt\n5,0;sand\n6,0;snow\n"
         "7,1;water\n8,0;trunk\n10,0;leaves\n11,0;leaves_2\n12,0;leaves_3\n13,0;window\n"
         "14,0;window_2\n1,2;plant_1\n1,3;plant_2\n2,3;plant_3\n3,3;plant_4\n4,4;chair\n"
         "5,4;table\n6,4;fence\n7,4;books\n";
}

}  // namespace by::bench
