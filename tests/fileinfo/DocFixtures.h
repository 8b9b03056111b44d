// Office and e-book packages built for the document reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "common/TempFolder.h"
#include "foundation/KelmZIPObjects.h"

namespace doc_fixture {

// A ZIP package at APath holding the entries (name to bytes); the parts are
// written beside it first, in the folder APath + ".parts".
inline std::string WritePackage(const std::string& APath,
                                const std::map<std::string, std::string>& AEntries) {
  const std::string parts = APath + ".parts";
  TStrArray files;
  for (const auto& [name, bytes] : AEntries) {
    const std::string file = parts + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    WriteBytes(file, bytes);
    files.push_back(file);
  }
  TZipperFilelist zipper(files, APath);
  zipper.SetBaseFolder(parts);
  EXPECT_TRUE(zipper.CreateZip());
  return APath;
}

}  // namespace doc_fixture
