// The peer figure of the audio benchmarks: python3 mutagen's time to read one file's
// tags and stream information, warm, in one process, printed before the benchmark table.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline void PrintMutagenPerFile(const std::string& AName, const std::string& APath,
                                int ARepeats = 200) {
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys,time\n"
      "import mutagen\n"
      "name,f,n=sys.argv[1],sys.argv[2],int(sys.argv[3])\n"
      "try:\n"
      "  if mutagen.File(f) is None: raise ValueError('not recognised')\n"
      "  t=time.perf_counter()\n"
      "  for i in range(n): mutagen.File(f)\n"
      "  print('mutagen.File(f), %s: %.4f ms per file' % (name,(time.perf_counter()-t)*1000/n))\n"
      "except Exception as e: print('mutagen, %s: cannot read (%s)' % (name,e))\n"
      "\" '" +
      AName + "' '" + APath + "' " + std::to_string(ARepeats);
  std::fflush(stdout);
  if (std::system(cmd.c_str()) != 0) std::printf("mutagen: not available\n");
  std::fflush(stdout);
}
